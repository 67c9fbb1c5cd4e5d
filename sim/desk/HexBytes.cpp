/*
 * Converts between byte vectors and hex text. Format writes two lower-case digits per byte, high
 * nibble first, so {0x0A, 0xFF} gives "0aff"; Parse reads either case.
 */
#include "desk/HexBytes.h"

namespace simdesk {
namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HexBytes::Format(const std::vector<uint8_t>& kBytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(kBytes.size() * 2);
  for (uint8_t b : kBytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0F]);
  }
  return text;
}

// high holds a pending first digit, or -1. bytes is assigned only on success, so a failed parse
// leaves it unchanged; empty text gives an empty vector.
bool HexBytes::Parse(const std::string& kText, std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> result;
  int high = -1;
  for (char c : kText) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ':') {
      if (high >= 0) return false;  // a separator may not split a pair
      continue;
    }
    const int value = DigitValue(c);
    if (value < 0) return false;
    if (high < 0) {
      high = value;
    } else {
      result.push_back(static_cast<uint8_t>(high << 4 | value));
      high = -1;
    }
  }
  if (high >= 0) return false;
  bytes = std::move(result);
  return true;
}

}  // namespace simdesk
