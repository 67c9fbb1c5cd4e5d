#pragma once

// Result codes of the engine's run stage.

namespace flashwright {

constexpr int kResultSuccess = 0;
constexpr int kResultCommandLine = -1;
constexpr int kResultOptionalExportMissing = 6;
constexpr int kResultPlugInNotBound = 3431;      // 0xD67
constexpr int kResultBlockCopyFailed = 3433;     // 0xD69
constexpr int kResultBootBankTable = 3488;       // 0xDA0
constexpr int kResultReacquireFailed = 11021;    // 0x2B0D
constexpr int kResultSignFailed = 0x4002;
constexpr int kResultVerifyFailed = 0x4003;
constexpr int kResultSignLibraryMissing = 0x4004;

}  // namespace flashwright
