/*
 * Fixed binary layout passed to the signature library's exports and pinned by the static_asserts:
 * five 32-bit ints, then seven text fields of kSignTextBytes each.
 */
#pragma once

// The request handed to the signature library: what to do, with which scheme and files.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace flashwright {

constexpr size_t kSignTextBytes = 260;

struct SignRequestBlock {
  int32_t action;  // 1 sign, 2 verify, 0 not set
  int32_t type;    // 1 sw, 2 hw
  int32_t swMode;
  int32_t hwMode;
  // Set by the checker from keyPairText (0..4) for sw mode 2, not copied from an option.
  int32_t keyPairIndex;
  char firmwareFile[kSignTextBytes];
  char signatureFile[kSignTextBytes];
  char keyPairText[kSignTextBytes];
  char verifyKeyFile[kSignTextBytes];
  char signKeyFile[kSignTextBytes];
  char subCertFile[kSignTextBytes];
  char nextVerifyKeyFile[kSignTextBytes];
};

static_assert(std::is_standard_layout_v<SignRequestBlock>);
static_assert(std::is_trivially_copyable_v<SignRequestBlock>);
// 5 × 4 bytes + 7 × 260 bytes = 1840, so there is no padding; each text field starts 260 bytes
// after the previous one, beginning at offset 20.
static_assert(sizeof(SignRequestBlock) == 1840);
static_assert(offsetof(SignRequestBlock, action) == 0);
static_assert(offsetof(SignRequestBlock, type) == 4);
static_assert(offsetof(SignRequestBlock, swMode) == 8);
static_assert(offsetof(SignRequestBlock, hwMode) == 12);
static_assert(offsetof(SignRequestBlock, keyPairIndex) == 16);
static_assert(offsetof(SignRequestBlock, firmwareFile) == 20);
static_assert(offsetof(SignRequestBlock, signatureFile) == 280);
static_assert(offsetof(SignRequestBlock, keyPairText) == 540);
static_assert(offsetof(SignRequestBlock, verifyKeyFile) == 800);
static_assert(offsetof(SignRequestBlock, signKeyFile) == 1060);
static_assert(offsetof(SignRequestBlock, subCertFile) == 1320);
static_assert(offsetof(SignRequestBlock, nextVerifyKeyFile) == 1580);

}  // namespace flashwright
