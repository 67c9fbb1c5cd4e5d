/*
 * Decodes little-endian values from a borrowed byte range. Every read goes through Take. The first
 * read that runs short or meets a bad value sets a sticky failure, after which later reads return
 * zero or empty values. A procedure can therefore read all its arguments and test the outcome
 * once.
 */
#include "rpc/WireReader.h"

#include <cstring>

#include "rpc/RpcException.h"
#include "rpc/RpcStatus.h"

namespace platform {

// Comparing against mSize - mOffset, rather than adding size to mOffset, keeps a huge size from
// wrapping.
const uint8_t* WireReader::Take(uint64_t size) {
  if (mFailed || size > mSize - mOffset) {
    mFailed = true;
    return nullptr;
  }
  const uint8_t* bytes = mpData + mOffset;
  mOffset += static_cast<size_t>(size);
  return bytes;
}

uint8_t WireReader::ReadU8() {
  const uint8_t* bytes = Take(1);
  return bytes ? bytes[0] : 0;
}

uint16_t WireReader::ReadU16() {
  const uint8_t* bytes = Take(2);
  return bytes ? static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)) : 0;
}

uint32_t WireReader::ReadU32() {
  const uint8_t* bytes = Take(4);
  if (!bytes) return 0;
  uint32_t value = 0;
  // E.g. bytes 01 02 03 04 give 0x04030201.
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

uint64_t WireReader::ReadU64() {
  const uint8_t* bytes = Take(8);
  if (!bytes) return 0;
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

float WireReader::ReadFloat() {
  const uint32_t bits = ReadU32();
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double WireReader::ReadDouble() {
  const uint64_t bits = ReadU64();
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool WireReader::ReadBool() {
  const uint8_t value = ReadU8();
  // Any byte above 1 fails decoding; the value still reads as false.
  if (value > 1) mFailed = true;
  return value == 1;
}

// Checks the u32 count times the smallest element size against the bytes left, before any
// allocation. E.g. a count of 1000 two-byte units needs 2000 bytes. Returns 0 on failure.
size_t WireReader::ReadCount(size_t minElementSize) {
  const uint64_t count = ReadU32();
  const uint64_t each = minElementSize == 0 ? 1 : minElementSize;
  if (mFailed || count * each > mSize - mOffset) {
    mFailed = true;
    return 0;
  }
  return static_cast<size_t>(count);
}

std::vector<uint8_t> WireReader::ReadByteBuffer() {
  const size_t count = ReadCount(1);
  const uint8_t* bytes = Take(count);
  if (mFailed || count == 0) return {};
  return std::vector<uint8_t>(bytes, bytes + count);
}

std::u16string WireReader::ReadWideBuffer() {
  const size_t count = ReadCount(2);
  const uint8_t* bytes = Take(uint64_t(count) * 2);
  if (mFailed || count == 0) return {};
  std::u16string units(count, u'\0');
  for (size_t i = 0; i < count; ++i) {
    units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return units;
}

std::string WireReader::ReadString() {
  const size_t count = ReadCount(1);
  const uint8_t* bytes = Take(count);
  if (mFailed) return {};
  // The count includes a terminating NUL, and the result stops at the first NUL: e.g. bytes a, b,
  // 0 with count 3 give "ab".
  if (count == 0 || bytes[count - 1] != 0) {
    mFailed = true;
    return {};
  }
  return std::string(reinterpret_cast<const char*>(bytes));
}

std::u16string WireReader::ReadWideString() {
  std::u16string units = ReadWideBuffer();
  if (mFailed) return {};
  if (units.empty() || units.back() != u'\0') {
    mFailed = true;
    return {};
  }
  // Cut at the first NUL, which may come before the last unit.
  units.resize(units.find(u'\0'));
  return units;
}

bool WireReader::ReadFixed(void* pData, size_t size) {
  const uint8_t* bytes = Take(size);
  if (!bytes) {
    // On failure the destination is zeroed rather than left as it was.
    if (size > 0) std::memset(pData, 0, size);
    return false;
  }
  if (size > 0) std::memcpy(pData, bytes, size);
  return true;
}

void WireReader::FinishOrThrow() const {
  if (!Finish()) throw RpcException(RpcStatus::kBadStubData, "response does not decode");
}

}  // namespace platform
