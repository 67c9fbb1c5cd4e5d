#pragma once

// The call log of a stand-in library: one line per export call with its arguments, and a
// file per block lent to the call holding the block's bytes as the call saw them. Tests
// read it back to see exactly what the engine handed over.
//
// Log file lines: "<seq> <export> <key>=<value>..."; block files: "<log>.<seq>.<tag>".

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace simstandin {

struct LoggedCall {
  int seq = 0;
  std::string name;
  std::map<std::string, std::string> args;
  std::map<std::string, std::vector<uint8_t>> blocks;

  std::string Arg(const std::string& kKey) const {
    const auto found = args.find(kKey);
    return found == args.end() ? std::string() : found->second;
  }
};

class CallLog {
 public:
  // The log named by the environment variable kVariable; records nothing when unset.
  static CallLog FromEnvironment(const char* kVariable);
  explicit CallLog(std::string path) : mPath(std::move(path)) {}

  struct Block {
    std::string tag;
    const void* data;
    size_t size;
  };

  // Appends one call. Values must not hold blanks or line ends.
  void Record(const std::string& kName, const std::vector<std::pair<std::string, std::string>>& kArgs,
              const std::vector<Block>& kBlocks = {}) const;

  // Every call logged so far, with its blocks.
  static std::vector<LoggedCall> Read(const std::string& kPath);

 private:
  std::string mPath;
};

}  // namespace simstandin
