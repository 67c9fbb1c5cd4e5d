#pragma once

// Reads a payload written by WireWriter (the layouts are listed there). Every count is
// checked against the bytes left before anything is allocated. A failed read marks the
// reader failed and returns zero or empty; later reads also return zero or empty, so a
// procedure may decode all its arguments and test Finish() once before acting.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class WireReader {
 public:
  WireReader(const uint8_t* pData, size_t size) : mpData(pData), mSize(size) {}
  explicit WireReader(const std::vector<uint8_t>& kBytes) : WireReader(kBytes.data(), kBytes.size()) {}

  uint8_t ReadU8();
  int8_t ReadI8() { return static_cast<int8_t>(ReadU8()); }
  uint16_t ReadU16();
  int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
  uint32_t ReadU32();
  int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
  uint64_t ReadU64();
  int64_t ReadI64() { return static_cast<int64_t>(ReadU64()); }
  float ReadFloat();
  double ReadDouble();
  // A byte other than 0 or 1 fails.
  bool ReadBool();

  std::vector<uint8_t> ReadByteBuffer();
  std::u16string ReadWideBuffer();

  // Texts written by WriteString / WriteWideString: n must be at least 1 and the last
  // element NUL. The result ends at the first NUL.
  std::string ReadString();
  std::u16string ReadWideString();

  // Count of an array whose elements take at least minElementSize bytes each (1 when
  // given 0); fails when that many elements cannot fit in the bytes left.
  size_t ReadCount(size_t minElementSize);
  // Presence byte of an optional record: 0 or 1, anything else fails.
  bool ReadPresence() { return ReadBool(); }

  // Raw bytes of a fixed-size record; false (and zeros) when too few bytes are left.
  bool ReadFixed(void* pData, size_t size);
  template <typename Record>
  bool ReadRecord(Record* pRecord) {
    static_assert(std::is_trivially_copyable_v<Record>, "fixed records are plain bytes");
    return ReadFixed(pRecord, sizeof(Record));
  }

  // Marks the payload unusable (a value out of its range, for example).
  void Fail() { mFailed = true; }
  bool Ok() const { return !mFailed; }
  size_t Remaining() const { return mFailed ? 0 : mSize - mOffset; }
  // Every read succeeded and every byte was consumed.
  bool Finish() const { return !mFailed && mOffset == mSize; }
  // Finish(), else throws RpcException(RpcStatus::kBadStubData); for decoding responses.
  void FinishOrThrow() const;

 private:
  // Pointer to the next `size` bytes and advances, or null (and failed).
  const uint8_t* Take(uint64_t size);

  const uint8_t* mpData;
  size_t mSize;
  size_t mOffset = 0;
  bool mFailed = false;
};

}  // namespace platform
