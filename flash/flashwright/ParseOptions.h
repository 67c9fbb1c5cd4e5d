#pragma once

// The option language: runs the parser over one command line, acts on each option and
// hands the collected options to ValidateOptions.

#include <string>

namespace flashwright {

class IspOptionSet;
struct ParsedOptions;

// 1 success, 0 failure. argv[0] is the program-name token; argv is permuted in place.
int ParseOptions(IspOptionSet& set, int argc, char** argv);

// Registers the firmware file of index 0..9; a second path for one index fails.
bool AddFirmwarePath(IspOptionSet& set, int kIndex, const std::string& kText);

// Records the start bank (0..255) of index 0..9 in parsed and in the firmware map.
bool AddStartBank(IspOptionSet& set, ParsedOptions& parsed, int kIndex, const std::string& kText);

}  // namespace flashwright
