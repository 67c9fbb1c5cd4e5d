#pragma once

// The second half of the option stage: checks the combination of options and fills the
// option set's parameter block and signature request.

namespace flashwright {

class IspOptionSet;
struct ParsedOptions;

// 1 success, 0 failure (its message printed). Stops at the first failing step.
int ValidateOptions(IspOptionSet& set, const ParsedOptions& kParsed);

}  // namespace flashwright
