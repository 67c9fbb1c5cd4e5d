#pragma once

// Splits one command line of the option language into tokens.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flashwright {

// Tokens are separated by runs of blanks (0x20 only); a double-quoted span keeps its
// blanks and loses its quotes, and stays inside its token. Quotes cannot be escaped.
// Fails (nullopt) on an odd number of double quotes or an empty quoted span.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view kText);

}  // namespace flashwright
