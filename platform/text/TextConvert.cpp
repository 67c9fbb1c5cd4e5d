/*
 * Converts text between UTF-8, UTF-16 and wchar_t strings by decoding one code point at a time and
 * re-encoding it. Malformed input is replaced with U+FFFD instead of causing a failure. Other
 * helpers copy UTF-16 into and out of fixed NUL-terminated fields, read little-endian UTF-16
 * bytes, and split wide text on a separator.
 */
#include "text/TextConvert.h"

#include <algorithm>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Decodes one code point at text[pos], advancing pos; malformed input yields U+FFFD and
// consumes the bytes that cannot start a valid sequence.
char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  // pos is past the lead byte from here on, so every call consumes at least one byte and the
  // callers' loops always advance.
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  // C0 and C1 are left out because they can only start overlong two-byte forms, and leads above F4
  // would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1; cp = lead & 0x1F; minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2; cp = lead & 0x0F; minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3; cp = lead & 0x07; minimum = 0x10000;
  } else {
    return kReplacement;
  }
  // The second byte's range also rules out overlong forms, surrogates and values past
  // U+10FFFF, so a bad sequence is replaced at its first offending byte.
  unsigned char low = 0x80, high = 0xBF;
  // Narrowing the second byte's range rejects bad sequences at once. E0 80 80 would be an overlong
  // U+0000, and 80 fails the 0xA0 minimum. ED stays below D800, F0 needs at least U+10000, and F4
  // stays at or below U+10FFFF.
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  for (int i = 0; i < extra; ++i) {
    // A sequence cut off by the end of the text yields U+FFFD, and the bytes read so far stay
    // consumed.
    if (pos >= text.size()) return kReplacement;
    const auto next = static_cast<unsigned char>(text[pos]);
    // The offending byte is not consumed, so the next call decodes it as the start of a new
    // character.
    if (i == 0 ? (next < low || next > high) : (next & 0xC0) != 0x80) return kReplacement;
    // For E2 82 AC, cp goes from 0x2 to 0x82 and then to 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
    ++pos;
  }
  if (cp < minimum || cp > 0x10FFFF || IsSurrogate(cp)) return kReplacement;
  return cp;
}

// Callers pass only values from the decoders or SanitizeWide, which are at most U+10FFFF and never
// surrogates, so four bytes always suffice.
void EncodeUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t DecodeUtf16(std::u16string_view text, size_t& pos) {
  const char32_t unit = text[pos++];
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  // A low surrogate with no high one before it, or a high surrogate at the end, is replaced and
  // consumed alone.
  if (unit >= 0xDC00 || pos >= text.size()) return kReplacement;
  const char32_t low = text[pos];
  // An unpaired high surrogate consumes only itself, and the unit after it is decoded on its own
  // next time.
  if (low < 0xDC00 || low > 0xDFFF) return kReplacement;
  ++pos;
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

void EncodeUtf16(char32_t cp, std::u16string& out) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // 0x1F600 - 0x10000 = 0xF600, which splits into D800 + 0x3D and DC00 + 0x200.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// Where wchar_t is signed, a negative value becomes a huge char32_t here and is replaced as out of
// range.
char32_t SanitizeWide(wchar_t c) {
  const auto cp = static_cast<char32_t>(c);
  return (cp > 0x10FFFF || IsSurrogate(cp)) ? kReplacement : cp;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view kText) {
  std::u16string out;
  // Each UTF-8 byte yields at most one UTF-16 unit, so the input size is an upper bound.
  out.reserve(kText.size());
  for (size_t pos = 0; pos < kText.size();) EncodeUtf16(DecodeUtf8(kText, pos), out);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view kText) {
  std::string out;
  out.reserve(kText.size());
  for (size_t pos = 0; pos < kText.size();) EncodeUtf8(DecodeUtf16(kText, pos), out);
  return out;
}

std::wstring Utf8ToWide(std::string_view kText) {
  std::wstring out;
  out.reserve(kText.size());
  for (size_t pos = 0; pos < kText.size();) out += static_cast<wchar_t>(DecodeUtf8(kText, pos));
  return out;
}

std::string WideToUtf8(std::wstring_view kText) {
  std::string out;
  out.reserve(kText.size());
  for (wchar_t c : kText) EncodeUtf8(SanitizeWide(c), out);
  return out;
}

std::u16string WideToUtf16(std::wstring_view kText) {
  std::u16string out;
  out.reserve(kText.size());
  for (wchar_t c : kText) EncodeUtf16(SanitizeWide(c), out);
  return out;
}

std::wstring Utf16ToWide(std::u16string_view kText) {
  std::wstring out;
  out.reserve(kText.size());
  for (size_t pos = 0; pos < kText.size();) out += static_cast<wchar_t>(DecodeUtf16(kText, pos));
  return out;
}

bool CopyToUtf16Field(std::u16string_view kText, char16_t* pField, size_t kCapacity) {
  if (kCapacity == 0) return false;
  // Text that fills the field leaves no room for the NUL, so the field is emptied and the copy
  // fails; a capacity of 4 holds at most 3 units.
  if (kText.size() >= kCapacity) {
    pField[0] = u'\0';
    return false;
  }
  kText.copy(pField, kText.size());
  pField[kText.size()] = u'\0';
  return true;
}

// Reading stops at the first NUL or at kCapacity, so a field without a terminator still ends
// within its bounds.
std::u16string Utf16FromField(const char16_t* pField, size_t kCapacity) {
  size_t length = 0;
  while (length < kCapacity && pField[length] != u'\0') ++length;
  return std::u16string(pField, length);
}

std::u16string Utf16FromLittleEndian(const std::uint8_t* pData, size_t kSize) {
  std::u16string units;
  // An odd trailing byte is ignored, and a zero unit ends the text.
  for (size_t i = 0; i + 1 < kSize; i += 2) {
    const char16_t kUnit = static_cast<char16_t>(pData[i] | (pData[i + 1] << 8));
    if (kUnit == 0) break;
    units.push_back(kUnit);
  }
  return units;
}

std::vector<std::wstring> SplitNonEmpty(std::wstring_view kText, wchar_t kSeparator) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  // The <= lets the loop run once past a trailing separator. Empty pieces from adjacent or edge
  // separators are dropped, so ";a;;b" gives "a" and "b".
  while (start <= kText.size()) {
    const size_t kEnd = std::min(kText.find(kSeparator, start), kText.size());
    if (kEnd > start) parts.emplace_back(kText.substr(start, kEnd - start));
    // find returns npos when no separator is left, and min clamps it to the size. start then
    // exceeds the size, which ends the loop.
    start = kEnd + 1;
  }
  return parts;
}

}  // namespace platform
