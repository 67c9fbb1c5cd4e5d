#pragma once

// Linkpost's results: 0 for success, else one of these.

#include <cstdint>

namespace linkpost {

constexpr int kOk = 0;
constexpr int kCurrentReadTooLong = 7;     // also NativeRead/NativeWrite with a length
constexpr int kStoppedOnSeveral = 29;      // probing found several devices, bStopIsp set
constexpr int kNotSupported = 0x4C00;
constexpr int kListFailed = 0x4C01;        // log set-up or device listing
constexpr int kLoadFailed = 0x4C02;
constexpr int kEntryMissing = 0x4C03;
constexpr int kNoDevice = 0x4C04;
constexpr int kNoBuffer = 0x4C05;
constexpr int kTooLong = 0x4C06;
constexpr int kOpenFailed = 0x4C07;
constexpr int kConfigFailed = 0x4C08;
constexpr int kTransferFailed = 0x4C09;
constexpr int kCurrentReadFailed = 0x4C0A;
constexpr int kCopyFailed = 0x4C0E;
constexpr int kChoiceOutOfRange = 0x4C0F;
constexpr int kChoiceCancelled = 0x4C10;
constexpr int kSeveralMatch = 0x4C11;
constexpr int kEraseFailed = 0x4C12;
constexpr int kBlockWriteFailed = 0x4C13;
constexpr int kVerifyFailed = 0x4C14;
constexpr int kStatusFailed = 0x4C15;

constexpr int kCommId = 20;
constexpr int kPageLength = 64;
constexpr uint16_t kMaxTransfer = 64;

}  // namespace linkpost
