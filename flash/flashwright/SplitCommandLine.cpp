#include "flashwright/SplitCommandLine.h"

#include <algorithm>

namespace flashwright {

// Every quoted span of a token is put back in place, also when one token holds several.
std::optional<std::vector<std::string>> SplitCommandLine(std::string_view kText) {
  if (std::count(kText.begin(), kText.end(), '"') % 2 != 0) return std::nullopt;
  std::vector<std::string> tokens;
  std::string token;
  bool inToken = false;
  bool quoted = false;
  size_t spanStart = 0;
  for (size_t i = 0; i < kText.size(); ++i) {
    const char c = kText[i];
    if (c == '"') {
      if (quoted && i == spanStart + 1) return std::nullopt;
      quoted = !quoted;
      spanStart = i;
      inToken = true;
    } else if (c == ' ' && !quoted) {
      if (inToken) tokens.push_back(std::move(token));
      token.clear();
      inToken = false;
    } else {
      token += c;
      inToken = true;
    }
  }
  if (inToken) tokens.push_back(std::move(token));
  return tokens;
}

}  // namespace flashwright
