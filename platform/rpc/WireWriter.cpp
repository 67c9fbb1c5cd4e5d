/*
 * Appends each value to one byte vector in the layouts listed in the header. Integers are split
 * into bytes by shifting, least significant first. Floats and doubles travel as their IEEE-754 bit
 * patterns through the integer writers. Buffers and strings write a u32 count through WriteCount
 * and then their units. Strings count and send a terminating NUL, so "ab" becomes count 3, then
 * 'a', 'b' and a zero byte.
 */
#include "rpc/WireWriter.h"

#include <cstring>

namespace platform {

// WriteRecord sends a record's raw memory, which only matches the explicit byte order of the
// integer writers on a little-endian host.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "fixed records travel as their in-memory bytes, which must be little-endian");

void WireWriter::WriteU16(uint16_t value) {
  // For example, 0x1234 becomes the bytes 0x34, 0x12.
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  mBytes.insert(mBytes.end(), bytes, bytes + 2);
}

void WireWriter::WriteU32(uint32_t value) {
  uint8_t bytes[4];
  // Byte i holds bits 8i to 8i+7, and the cast keeps only those, so 0x01020304 goes out as 04 03
  // 02 01.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  mBytes.insert(mBytes.end(), bytes, bytes + 4);
}

void WireWriter::WriteU64(uint64_t value) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  mBytes.insert(mBytes.end(), bytes, bytes + 8);
}

void WireWriter::WriteFloat(float value) {
  uint32_t bits;
  // memcpy copies the bits without reading a float through an integer pointer.
  std::memcpy(&bits, &value, sizeof bits);
  WriteU32(bits);
}

void WireWriter::WriteDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  WriteU64(bits);
}

void WireWriter::WriteByteBuffer(const void* pData, size_t count) {
  WriteCount(count);
  WriteFixed(pData, count);
}

void WireWriter::WriteWideBuffer(std::u16string_view kUnits) {
  WriteCount(kUnits.size());
  // Each unit takes two bytes, so n units follow the count as 2n bytes.
  for (char16_t unit : kUnits) WriteU16(static_cast<uint16_t>(unit));
}

void WireWriter::WriteString(std::string_view kText) {
  // An empty text still sends count 1 and a single zero byte.
  WriteCount(kText.size() + 1);
  WriteFixed(kText.data(), kText.size());
  WriteU8(0);
}

void WireWriter::WriteWideString(std::u16string_view kText) {
  WriteCount(kText.size() + 1);
  for (char16_t unit : kText) WriteU16(static_cast<uint16_t>(unit));
  WriteU16(0);
}

void WireWriter::WriteFixed(const void* pData, size_t size) {
  // An empty vector's data() may be null, so a zero size returns before that pointer is used to
  // form a range.
  if (size == 0) return;
  const auto* bytes = static_cast<const uint8_t*>(pData);
  mBytes.insert(mBytes.end(), bytes, bytes + size);
}

}  // namespace platform
