#pragma once

// The engine's texts lose leading and trailing blanks (0x20 only; tabs stay).

#include <string_view>

namespace flashwright {

template <typename Char>
std::basic_string_view<Char> TrimBlanksOf(std::basic_string_view<Char> text) {
  const size_t first = text.find_first_not_of(Char(' '));
  if (first == std::basic_string_view<Char>::npos) return {};
  const size_t last = text.find_last_not_of(Char(' '));
  return text.substr(first, last - first + 1);
}

inline std::string_view TrimBlanks(std::string_view text) { return TrimBlanksOf(text); }
inline std::wstring_view TrimBlanks(std::wstring_view text) { return TrimBlanksOf(text); }

}  // namespace flashwright
