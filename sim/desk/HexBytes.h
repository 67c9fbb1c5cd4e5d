#pragma once

// Bytes as hex text, the form the desk file uses for EDIDs and flash data.

#include <cstdint>
#include <string>
#include <vector>

namespace simdesk {

class HexBytes {
 public:
  // Lower-case pairs without separators.
  static std::string Format(const std::vector<uint8_t>& kBytes);
  // Pairs of hex digits; blanks, tabs, line ends and ':' between pairs are skipped.
  // false on any other character or an odd digit count.
  static bool Parse(const std::string& kText, std::vector<uint8_t>& bytes);
};

}  // namespace simdesk
