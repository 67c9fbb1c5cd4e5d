/*
 * Reads single values from INI-style files by a linear scan. Each line is converted to wide text
 * and trimmed, then compared with the section header, and after it split at '=' for the key.
 * Values are cut to the caller's limit by CopyLimited before being stored as UTF-8. GetIniInt
 * builds on GetIniString.
 */
#include "flashwright/IniReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "flashwright/TrimBlanks.h"
#include "text/TextConvert.h"

namespace flashwright {
namespace {

// The limit counts wide characters, not UTF-8 bytes: with kSize 4, a 5-character value keeps 3.
// kSize 0 leaves value as it was.
void CopyLimited(std::wstring_view kText, std::string& value, size_t kSize) {
  if (kSize == 0) return;
  if (kText.size() > kSize - 1) kText = kText.substr(0, kSize - 1);
  value = platform::WideToUtf8(kText);
}

}  // namespace

int GetIniString(const std::string& kFile, std::string_view kSection, std::string_view kKey,
                 std::string_view kDefault, std::string& value, size_t kSize) {
  std::ifstream in(kFile, std::ios::binary);
  if (!in) {
    CopyLimited(platform::Utf8ToWide(kDefault), value, kSize);
    return 0;
  }
  const std::wstring header = L"[" + platform::Utf8ToWide(kSection) + L"]";
  const std::wstring key = platform::Utf8ToWide(kKey);
  bool inSection = false;
  std::string raw;
  while (std::getline(in, raw)) {
    // Files written on the other platform end their lines with CR LF.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::wstring wide = platform::Utf8ToWide(raw);
    const std::wstring_view line = TrimBlanks(wide);
    if (!inSection) {
      inSection = line == header;
      continue;
    }
    const size_t equals = line.find(L'=');
    if (equals == std::wstring_view::npos) return 0;
    if (TrimBlanks(line.substr(0, equals)) != key) continue;
    // The key ends at the first '=' but the value starts after the last one, so "a = b = c" read
    // for key "a" yields "c".
    const std::wstring_view found = TrimBlanks(line.substr(line.rfind(L'=') + 1));
    CopyLimited(found, value, kSize);
    return static_cast<int>(kSize == 0 ? 0 : std::min(found.size(), kSize - 1));
  }
  CopyLimited(platform::Utf8ToWide(kDefault), value, kSize);
  return 0;
}

int GetIniInt(const std::string& kFile, std::string_view kSection, std::string_view kKey,
              int kDefault) {
  std::string text;
  if (GetIniString(kFile, kSection, kKey, "", text, 1024) == 0 || text.empty()) return kDefault;
  errno = 0;
  // Base 0 lets strtol pick the base from the prefix and stop at the first character that does not
  // fit, so "12ab" gives 12 and text with no digits gives 0.
  const long value = std::strtol(text.c_str(), nullptr, 0);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace flashwright
