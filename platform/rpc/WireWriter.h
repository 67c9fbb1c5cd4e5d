#pragma once

// Builds the payload of a frame. Everything is little-endian; the layouts are:
//   integers       their bytes, least significant first; float as its IEEE-754 bits
//   byte buffer    u32 n, then n bytes                       (IpcByteBuffer)
//   wide buffer    u32 n, then n UTF-16 units of 2 bytes    (IpcWideBuffer)
//   string         a buffer whose n counts a terminating NUL, which is sent
//   array          u32 count (WriteCount), then the elements
//   optional       presence byte 0 or 1 (WritePresence), then the record when 1
//   fixed record   its raw bytes (WriteFixed), for records with a specified size
// Readers (WireReader) accept exactly these layouts.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

class WireWriter {
 public:
  WireWriter() = default;

  void WriteU8(uint8_t value) { mBytes.push_back(value); }
  void WriteI8(int8_t value) { WriteU8(static_cast<uint8_t>(value)); }
  void WriteU16(uint16_t value);
  void WriteI16(int16_t value) { WriteU16(static_cast<uint16_t>(value)); }
  void WriteU32(uint32_t value);
  void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
  void WriteU64(uint64_t value);
  void WriteI64(int64_t value) { WriteU64(static_cast<uint64_t>(value)); }
  void WriteFloat(float value);
  void WriteDouble(double value);
  void WriteBool(bool value) { WriteU8(value ? 1 : 0); }

  // Counted buffers, sent as they are (no terminator added).
  void WriteByteBuffer(const void* pData, size_t count);
  void WriteByteBuffer(const std::vector<uint8_t>& kData) { WriteByteBuffer(kData.data(), kData.size()); }
  void WriteWideBuffer(std::u16string_view kUnits);

  // Counted texts: n = length + 1, the terminating NUL is sent.
  void WriteString(std::string_view kText);
  void WriteWideString(std::u16string_view kText);

  // Element count of an array that follows.
  void WriteCount(size_t count) { WriteU32(static_cast<uint32_t>(count)); }
  // Presence byte of an optional record that follows when kPresent.
  void WritePresence(bool present) { WriteU8(present ? 1 : 0); }

  // Raw bytes of a fixed-size record.
  void WriteFixed(const void* pData, size_t size);
  template <typename Record>
  void WriteRecord(const Record& kRecord) {
    static_assert(std::is_trivially_copyable_v<Record>, "fixed records are plain bytes");
    WriteFixed(&kRecord, sizeof(Record));
  }

  const std::vector<uint8_t>& Bytes() const { return mBytes; }
  std::vector<uint8_t> Take() { return std::move(mBytes); }
  size_t Size() const { return mBytes.size(); }
  void Clear() { mBytes.clear(); }
  void Reserve(size_t size) { mBytes.reserve(size); }

 private:
  std::vector<uint8_t> mBytes;
};

}  // namespace platform
