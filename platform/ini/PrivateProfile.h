#pragma once

// Private-profile INI files read and written by path, one value per call, with the rules of
// IniDocument. A missing file, section or key reads as the caller's default. A write replaces
// only its own key and keeps everything else; the file is rewritten atomically (a complete
// new file renamed over the old one), so a reader never sees half a file.

#include <optional>
#include <string>
#include <vector>

namespace platform {

class PrivateProfile {
 public:
  // Files larger than this are refused rather than read or rewritten.
  static constexpr size_t kMaxFileBytes = 16u << 20;

  static std::optional<std::string> Find(const std::string& kPath, const std::string& kSection,
                                         const std::string& kKey);
  static std::string ReadString(const std::string& kPath, const std::string& kSection,
                                const std::string& kKey, const std::string& kDefault);

  // A found, non-blank value read as an integer: optional sign, then "0x"/"0X" and
  // hexadecimal digits or decimal digits, up to the first other character ("12ab" is 12; a
  // value without digits is 0); saturated at the limits. A missing or blank value gives
  // kDefault.
  static long long ReadInt(const std::string& kPath, const std::string& kSection,
                           const std::string& kKey, long long kDefault);
  // The integer rule of ReadInt applied to a text.
  static long long ParseInt(const std::string& kText);

  // False with *pError set when the value cannot be stored (see IniDocument::Set), the
  // folder is missing or not writable, or the file cannot be read.
  static bool WriteString(const std::string& kPath, const std::string& kSection,
                          const std::string& kKey, const std::string& kValue,
                          std::string* pError);
  // Removing what is not there succeeds and leaves the file untouched.
  static bool DeleteKey(const std::string& kPath, const std::string& kSection,
                        const std::string& kKey, std::string* pError);
  static bool DeleteSection(const std::string& kPath, const std::string& kSection,
                            std::string* pError);

  static std::vector<std::string> Sections(const std::string& kPath);
  static std::vector<std::string> Keys(const std::string& kPath, const std::string& kSection);
};

}  // namespace platform
