// Vendor and product identification, manufacture date and structure version.

#include <cstdint>
#include <limits>

#include "edid/EDIDParser.h"
#include "edid/EdidLayout.h"

using namespace edid_layout;

namespace {

// Writes digits most significant first without padding; the do-while makes 0 give "0", and product
// bytes 2B 1A (0x1A2B) give "1A2B".
std::wstring UpperHex(unsigned int value) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  do {
    text.insert(text.begin(), kDigits[value & 0x0F]);
    value >>= 4;
  } while (value != 0);
  return text;
}

// Two's-complement reading of four bytes, so FF FF FF FF is -1 without overflowing.
int ToSigned(std::uint32_t value) {
  // Values up to the int32 maximum convert directly; larger ones go through the bitwise
  // complement, so 0x80000000 becomes the int minimum and 0xFFFFFFFF becomes -1.
  constexpr auto kMax = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());
  if (value <= kMax) return static_cast<int>(value);
  return -static_cast<int>(~value) - 1;
}

}  // namespace

// The byte is stored as decimal text, with no check that the version is one the decoder knows.
bool EDIDParser::FillEDIDVersion() {
  if (!CheckLength(kVersion)) return false;
  mEDIDVersion = std::to_wstring(Byte(kVersion));
  return true;
}

bool EDIDParser::FillEDIDRevision() {
  if (!CheckLength(kRevision)) return false;
  mEDIDRevision = std::to_wstring(Byte(kRevision));
  return true;
}

bool EDIDParser::FillProductCode() {
  if (!CheckLength(kProductCode + 1)) return false;
  // Little-endian: byte 10 is the low byte.
  const unsigned int code = Byte(kProductCode) + 256u * Byte(kProductCode + 1);
  mRawProductCode = static_cast<int>(code);
  mProductCode = UpperHex(code);
  return true;
}

// Three 5-bit letters packed big-endian into bytes 8-9, each ORed with 0x40 so 1 is 'A'. Example:
// bytes 04 43 give 1, 2 and 3, hence "ABC", and a raw code of 1091.
bool EDIDParser::FillVenderCode() {
  if (!CheckLength(kVendorCode + 1)) return false;
  const std::uint8_t high = Byte(kVendorCode);
  const std::uint8_t low = Byte(kVendorCode + 1);
  mRawVenderCode = high * 256 + low;
  mVenderCode.clear();
  mVenderCode += static_cast<wchar_t>(0x40 | ((high >> 2) & 0x1F));
  mVenderCode += static_cast<wchar_t>(0x40 | (((high & 0x03) << 3) | (low >> 5)));
  mVenderCode += static_cast<wchar_t>(0x40 | (low & 0x1F));
  return true;
}

bool EDIDParser::FillIDSerialNumber() {
  if (!CheckLength(kIDSerialNumber + 3)) return false;
  // Little-endian, assembled unsigned so the shift into the top byte cannot overflow.
  const std::uint32_t value = static_cast<std::uint32_t>(Byte(kIDSerialNumber)) |
                              static_cast<std::uint32_t>(Byte(kIDSerialNumber + 1)) << 8 |
                              static_cast<std::uint32_t>(Byte(kIDSerialNumber + 2)) << 16 |
                              static_cast<std::uint32_t>(Byte(kIDSerialNumber + 3)) << 24;
  mIDSerialNumber = ToSigned(value);
  return true;
}

bool EDIDParser::FillWeekOfManufacture() {
  if (!CheckLength(kWeek)) return false;
  mWeekOfManufacture = std::to_wstring(Byte(kWeek));
  return true;
}

// The byte counts years after kYearBase.
bool EDIDParser::FillYearOfManufacture() {
  if (!CheckLength(kYear)) return false;
  mYearOfManufacture = std::to_wstring(Byte(kYear) + kYearBase);
  return true;
}
