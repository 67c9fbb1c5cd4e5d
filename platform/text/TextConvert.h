#pragma once

// Conversions between UTF-8 (narrow text), UTF-16 (every 16-bit wide field of records,
// exports and the RPC wire) and wchar_t text (std::wstring class interfaces).
// None of them throws: an invalid sequence becomes U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::u16string Utf8ToUtf16(std::string_view kText);
std::string Utf16ToUtf8(std::u16string_view kText);

std::wstring Utf8ToWide(std::string_view kText);
std::string WideToUtf8(std::wstring_view kText);

std::u16string WideToUtf16(std::wstring_view kText);
std::wstring Utf16ToWide(std::u16string_view kText);

// Copies kText into a fixed UTF-16 field of kCapacity units, always NUL-terminated.
// Returns false (and leaves an empty field) when the text does not fit with its terminator.
bool CopyToUtf16Field(std::u16string_view kText, char16_t* pField, size_t kCapacity);

// Reads a NUL-terminated UTF-16 field of at most kCapacity units.
std::u16string Utf16FromField(const char16_t* pField, size_t kCapacity);

// UTF-16LE bytes (a registry text value) up to the first NUL unit; an odd last byte is
// ignored.
std::u16string Utf16FromLittleEndian(const std::uint8_t* pData, size_t kSize);

// The non-empty parts of kText between kSeparator characters.
std::vector<std::wstring> SplitNonEmpty(std::wstring_view kText, wchar_t kSeparator);

}  // namespace platform
