#pragma once

// A number written to the service log in hexadecimal: prefix, upper-case digits zero-filled
// to a minimum count, suffix. VCP codes read "10h", VCP values "0x0032".

#include <cstdint>
#include <string>

namespace services {

struct HexValue {
  std::uint64_t value = 0;
  std::string prefix;
  std::string suffix;
  int minDigits = 1;

  static HexValue VcpCode(std::uint64_t value) { return {value, "", "h", 2}; }
  static HexValue VcpValue(std::uint64_t value) { return {value, "0x", "", 4}; }
  static HexValue Address(std::uint64_t value) { return {value, "0x", "", 8}; }
};

}  // namespace services
