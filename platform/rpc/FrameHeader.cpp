/*
 * Writes and checks the 20-byte frame header, with every multi-byte field little-endian whatever
 * the host's byte order. Decode checks magic, version, kind range, the zero reserved bytes and the
 * length limit in that order, returns the first failure, and fills *pHeader only after all of them
 * pass.
 */
#include "rpc/FrameHeader.h"

namespace platform {

namespace {

void PutU32(uint8_t* pOut, uint32_t value) {
  for (int i = 0; i < 4; ++i) pOut[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* kBytes) {
  return uint32_t(kBytes[0]) | uint32_t(kBytes[1]) << 8 | uint32_t(kBytes[2]) << 16 |
         uint32_t(kBytes[3]) << 24;
}

}  // namespace

void FrameHeader::Encode(uint8_t* pOut) const {
  PutU32(pOut, kMagic);
  pOut[4] = kVersion;
  pOut[5] = static_cast<uint8_t>(kind);
  pOut[6] = 0;
  pOut[7] = 0;
  PutU32(pOut + 8, number);
  // The status travels as its two's-complement bit pattern and Decode casts it back, so -1 goes
  // out as 0xFFFFFFFF and returns as -1.
  PutU32(pOut + 12, static_cast<uint32_t>(status));
  PutU32(pOut + 16, length);
}

HeaderCheck FrameHeader::Decode(const uint8_t* kBytes, FrameHeader* pHeader) {
  if (GetU32(kBytes) != kMagic) return HeaderCheck::kBadMagic;
  if (kBytes[4] != kVersion) return HeaderCheck::kBadVersion;
  if (kBytes[5] < static_cast<uint8_t>(FrameKind::kRequest) ||
      kBytes[5] > static_cast<uint8_t>(FrameKind::kFault)) {
    return HeaderCheck::kBadKind;
  }
  if (kBytes[6] != 0 || kBytes[7] != 0) return HeaderCheck::kBadReserved;
  const uint32_t length = GetU32(kBytes + 16);
  if (length > kMaxPayload) return HeaderCheck::kOversized;
  pHeader->kind = static_cast<FrameKind>(kBytes[5]);
  pHeader->number = GetU32(kBytes + 8);
  pHeader->status = static_cast<int32_t>(GetU32(kBytes + 12));
  pHeader->length = length;
  return HeaderCheck::kOk;
}

}  // namespace platform
