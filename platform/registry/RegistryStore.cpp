/*
 * Stores registry-style keys and values on disk. Each key is a folder under the root: first the
 * hive, then one escaped folder per key name. A key's values are entries in the Values section of
 * an INI file inside its folder, read and written through PrivateProfile. Each public call turns a
 * backslash key path into checked components, normalising the hive alias and adding the 32-bit
 * view's extra folder. It then resolves those components level by level, trying the exact name
 * first and then any name SameName accepts. Values are typed text, "sz:" plus escaped string or
 * "dword:" plus a number, and data that parses as neither is treated as absent.
 */
#include "registry/RegistryStore.h"

#include "ini/IniDocument.h"
#include "ini/PrivateProfile.h"

#include <errno.h>
#include <pwd.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr char kValuesFile[] = "%values.ini";  // "%v" is never produced by EscapeName
constexpr char kValuesSection[] = "Values";
// Type tags at the front of stored data. Data starting with neither is rejected by ParseValue.
constexpr char kStringPrefix[] = "sz:";
constexpr char kDwordPrefix[] = "dword:";

// Read-only methods pass nullptr for pError, which discards the text.
void SetError(std::string* pError, std::string kText) {
  if (pError != nullptr) *pError = std::move(kText);
}

// For example, '/' becomes "%2F". The 4-byte buffer holds the three characters and the NUL.
std::string Percent(unsigned char c) {
  char escaped[4];
  std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
  return escaped;
}

// Key and value names as folder names and INI keys: nothing that separates paths, starts a
// hidden file, or means something to the INI reader survives unescaped.
std::string EscapeName(const std::string& kName) {
  // "@" cannot clash with a real name, because a literal '@' is always written as %40.
  if (kName.empty()) return "@";  // the default value
  std::string escaped;
  for (size_t i = 0; i < kName.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(kName[i]);
    // Only spaces at the edges are escaped, so " a b " becomes "%20a b%20". A dot is escaped only
    // at the start, so ".." becomes "%2E." and can never be a dot folder or a hidden file.
    const bool edge = i == 0 || i + 1 == kName.size();
    if (c < 0x20 || c == 0x7F || std::string_view("%/\\=;[]@\"'").find(static_cast<char>(c)) !=
                                     std::string_view::npos ||
        (i == 0 && c == '.') || (edge && c == ' ')) {
      escaped += Percent(c);
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

// String data as an INI value: no line breaks, no quotes or blanks the reader would cut.
std::string EscapeData(const std::string& kText) {
  std::string escaped;
  for (size_t i = 0; i < kText.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(kText[i]);
    const bool edge = i == 0 || i + 1 == kText.size();
    // Only characters that would break an INI line or be trimmed are escaped, so "50% off" becomes
    // "50%25 off", while ';' and '=' stay as they are.
    if (c < 0x20 || c == 0x7F || c == '%' || c == '"' || c == '\'' || (edge && c == ' ')) {
      escaped += Percent(c);
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decodes %XX with hex digits in either case. A '%' not followed by two hex digits stays literal,
// so "%zz" and a trailing "%4" pass through unchanged.
std::string Unescape(const std::string& kText) {
  std::string text;
  for (size_t i = 0; i < kText.size(); ++i) {
    if (kText[i] == '%' && i + 2 < kText.size() && HexDigit(kText[i + 1]) >= 0 &&
        HexDigit(kText[i + 2]) >= 0) {
      text += static_cast<char>(HexDigit(kText[i + 1]) * 16 + HexDigit(kText[i + 2]));
      i += 2;
    } else {
      text += kText[i];
    }
  }
  return text;
}

std::optional<RegistryStore::Value> ParseValue(const std::string& kData) {
  RegistryStore::Value value;
  if (kData.rfind(kStringPrefix, 0) == 0) {
    value.type = RegistryStore::Type::kString;
    value.text = Unescape(kData.substr(sizeof(kStringPrefix) - 1));
    return value;
  }
  if (kData.rfind(kDwordPrefix, 0) == 0) {
    // A number below 0 or above 32 bits makes the value unreadable, and callers then treat it as
    // absent.
    const long long number = PrivateProfile::ParseInt(kData.substr(sizeof(kDwordPrefix) - 1));
    if (number < 0 || number > 0xFFFFFFFFLL) return std::nullopt;
    value.type = RegistryStore::Type::kDword;
    value.dword = static_cast<std::uint32_t>(number);
    return value;
  }
  return std::nullopt;
}

bool IsFolder(const std::string& kPath) {
  struct stat info {};
  // lstat does not follow links, so a link named like a key never counts as a key folder.
  return lstat(kPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of kFolder named kEscaped, or one equal to it but for case.
std::string FindEntry(const std::string& kFolder, const std::string& kEscaped) {
  // The exact name is tried first to avoid a scan. The scan follows directory order, so if several
  // case variants exist, whichever is listed first wins. An unreadable folder yields an empty
  // result.
  if (IsFolder(kFolder + "/" + kEscaped)) return kEscaped;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kFolder, error)) {
    const std::string name = entry.path().filename().string();
    if (IniDocument::SameName(name, kEscaped) && IsFolder(kFolder + "/" + name)) return name;
  }
  return {};
}

void SortNames(std::vector<std::string>* pNames) {
  // Case-insensitive order. Names differing only in case keep no fixed order, because std::sort is
  // not stable.
  std::sort(pNames->begin(), pNames->end(), [](const std::string& kA, const std::string& kB) {
    return std::lexicographical_compare(kA.begin(), kA.end(), kB.begin(), kB.end(),
                                        [](char a, char b) {
                                          return std::tolower(static_cast<unsigned char>(a)) <
                                                 std::tolower(static_cast<unsigned char>(b));
                                        });
  });
}

}  // namespace

// The first usable source wins: a non-empty root variable, then an absolute XDG_CONFIG_HOME, then
// HOME, then the password entry of the real user.
std::string RegistryStore::DefaultRoot() {
  const char* pRoot = std::getenv("ORBIS_REGISTRY_ROOT");
  if (pRoot != nullptr && *pRoot != '\0') return pRoot;
  const char* pConfig = std::getenv("XDG_CONFIG_HOME");
  if (pConfig != nullptr && *pConfig == '/') return std::string(pConfig) + "/orbis/registry";
  const char* pHome = std::getenv("HOME");
  std::string home = pHome != nullptr ? pHome : "";
  if (home.empty()) {
    if (const passwd* pEntry = getpwuid(getuid())) home = pEntry->pw_dir;
  }
  return home + "/.config/orbis/registry";
}

RegistryStore::RegistryStore(std::string root) : mRoot(std::move(root)) {
  while (mRoot.size() > 1 && mRoot.back() == '/') mRoot.pop_back();
}

std::optional<std::vector<std::string>> RegistryStore::Components(const std::string& kKeyPath,
                                                                  View kView,
                                                                  std::string* pError) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    // "HKCU\\Software\\Foo" splits into HKCU, Software and Foo. A path with no backslash gives one
    // part.
    const auto separator = kKeyPath.find('\\', start);
    parts.push_back(kKeyPath.substr(start, separator == std::string::npos ? std::string::npos
                                                                          : separator - start));
    if (separator == std::string::npos) break;
    start = separator + 1;
  }
  // Only one trailing backslash is forgiven. "HKCU\\\\" still leaves an empty part and fails, as
  // does an empty path.
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();  // one trailing backslash
  for (const std::string& part : parts) {
    if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) {
      SetError(pError, "invalid key path \"" + kKeyPath + "\"");
      return std::nullopt;
    }
  }
  static const char* const kHives[][2] = {{"HKEY_CURRENT_USER", "HKCU"},
                                          {"HKEY_LOCAL_MACHINE", "HKLM"},
                                          {"HKEY_CLASSES_ROOT", "HKCR"},
                                          {"HKEY_USERS", "HKU"},
                                          {"HKEY_CURRENT_CONFIG", "HKCC"}};
  bool known = false;
  for (const auto& hive : kHives) {
    // Both spellings are rewritten to the long name, so HKCU and HKEY_CURRENT_USER share one
    // folder.
    if (IniDocument::SameName(parts[0], hive[0]) || IniDocument::SameName(parts[0], hive[1])) {
      parts[0] = hive[0];
      known = true;
      break;
    }
  }
  if (!known) {
    SetError(pError, "unknown hive in key path \"" + kKeyPath + "\"");
    return std::nullopt;
  }
  // In the 32-bit view, "HKLM\\SOFTWARE\\Foo" becomes
  // "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Foo". A path that already names WOW6432Node is
  // left as is, as are other hives and views.
  if (kView == View::k32 && parts[0] == "HKEY_LOCAL_MACHINE" && parts.size() >= 2 &&
      IniDocument::SameName(parts[1], "SOFTWARE") &&
      (parts.size() == 2 || !IniDocument::SameName(parts[2], "WOW6432Node"))) {
    parts.insert(parts.begin() + 2, "WOW6432Node");
  }
  return parts;
}

std::string RegistryStore::FindFolder(const std::vector<std::string>& kComponents) const {
  // The hive is used unescaped because Components only lets through the fixed long names.
  std::string folder = mRoot + "/" + kComponents[0];
  if (!IsFolder(folder)) return {};
  for (size_t i = 1; i < kComponents.size(); ++i) {
    const std::string entry = FindEntry(folder, EscapeName(kComponents[i]));
    // Any missing level yields an empty result, which callers read as "no such key".
    if (entry.empty()) return {};
    folder += "/" + entry;
  }
  return folder;
}

bool RegistryStore::KeyExists(const std::string& kKeyPath, View kView) const {
  const auto components = Components(kKeyPath, kView, nullptr);
  return components && !FindFolder(*components).empty();
}

bool RegistryStore::CreateKey(const std::string& kKeyPath, View kView, std::string* pError) {
  const auto components = Components(kKeyPath, kView, pError);
  if (!components) return false;
  std::error_code error;
  std::string folder = mRoot + "/" + (*components)[0];
  // The error code is ignored. Success is judged by IsFolder afterwards, which also rejects a
  // link.
  fs::create_directories(folder, error);
  if (!IsFolder(folder)) {
    SetError(pError, "cannot create registry folder " + folder);
    return false;
  }
  for (size_t i = 1; i < components->size(); ++i) {
    const std::string escaped = EscapeName((*components)[i]);
    std::string entry = FindEntry(folder, escaped);
    if (entry.empty()) {
      entry = escaped;
      // EEXIST is tolerated for an entry made between the scan and mkdir. The IsFolder check then
      // refuses it if that entry is a file or a link.
      if (mkdir((folder + "/" + entry).c_str(), 0700) != 0 && errno != EEXIST) {
        SetError(pError, "cannot create key " + kKeyPath + ": " + strerror(errno));
        return false;
      }
      if (!IsFolder(folder + "/" + entry)) {
        SetError(pError, "cannot create key " + kKeyPath);
        return false;
      }
    }
    // An existing case variant is reused, so "Software" and "SOFTWARE" lead to the same folder
    // rather than two.
    folder += "/" + entry;
  }
  return true;
}

bool RegistryStore::DeleteKey(const std::string& kKeyPath, View kView, std::string* pError) {
  const auto components = Components(kKeyPath, kView, pError);
  if (!components) return false;
  // A path of one component names only a hive.
  if (components->size() < 2) {
    SetError(pError, "a hive cannot be removed: \"" + kKeyPath + "\"");
    return false;
  }
  const std::string folder = FindFolder(*components);
  // A key that is already absent counts as deleted.
  if (folder.empty()) return true;
  std::error_code error;
  fs::remove_all(folder, error);
  if (error) {
    SetError(pError, "cannot remove key " + kKeyPath + ": " + error.message());
    return false;
  }
  return true;
}

std::vector<std::string> RegistryStore::SubKeys(const std::string& kKeyPath, View kView) const {
  std::vector<std::string> names;
  const auto components = Components(kKeyPath, kView, nullptr);
  if (!components) return names;
  const std::string folder = FindFolder(*components);
  if (folder.empty()) return names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // Only real folders are subkeys, so the values file is skipped. Names are unescaped back to
    // what callers wrote.
    if (IsFolder(folder + "/" + name)) names.push_back(Unescape(name));
  }
  SortNames(&names);
  return names;
}

std::vector<std::string> RegistryStore::ValueNames(const std::string& kKeyPath,
                                                   View kView) const {
  std::vector<std::string> names;
  const auto components = Components(kKeyPath, kView, nullptr);
  if (!components) return names;
  const std::string folder = FindFolder(*components);
  if (folder.empty()) return names;
  const std::string file = folder + "/" + kValuesFile;
  // Entries whose data does not parse are left out, matching GetValue, which returns nothing for
  // them.
  for (const std::string& key : PrivateProfile::Keys(file, kValuesSection)) {
    const auto data = PrivateProfile::Find(file, kValuesSection, key);
    if (!data || !ParseValue(*data)) continue;
    // The stored "@" stands for the default value and is reported as the empty name.
    names.push_back(key == "@" ? std::string() : Unescape(key));
  }
  SortNames(&names);
  return names;
}

std::optional<RegistryStore::Value> RegistryStore::GetValue(const std::string& kKeyPath,
                                                            View kView,
                                                            const std::string& kName) const {
  const auto components = Components(kKeyPath, kView, nullptr);
  if (!components) return std::nullopt;
  const std::string folder = FindFolder(*components);
  if (folder.empty()) return std::nullopt;
  const auto data =
      PrivateProfile::Find(folder + "/" + kValuesFile, kValuesSection, EscapeName(kName));
  return data ? ParseValue(*data) : std::nullopt;
}

std::string RegistryStore::ValuesFile(const std::string& kKeyPath, View kView, bool kCreate,
                                      std::string* pError) {
  // After creating, the path is resolved again, because FindFolder returns the spelling on disk,
  // which may differ in case from kKeyPath.
  if (kCreate && !CreateKey(kKeyPath, kView, pError)) return {};
  const auto components = Components(kKeyPath, kView, pError);
  if (!components) return {};
  const std::string folder = FindFolder(*components);
  if (folder.empty()) return {};
  return folder + "/" + kValuesFile;
}

bool RegistryStore::SetRaw(const std::string& kKeyPath, View kView, const std::string& kName,
                           const std::string& kData, std::string* pError) {
  const std::string file = ValuesFile(kKeyPath, kView, true, pError);
  if (file.empty()) return false;
  return PrivateProfile::WriteString(file, kValuesSection, EscapeName(kName), kData, pError);
}

bool RegistryStore::SetString(const std::string& kKeyPath, View kView, const std::string& kName,
                              const std::string& kText, std::string* pError) {
  // For example, "a\nb" is stored as "sz:a%0Ab".
  return SetRaw(kKeyPath, kView, kName, kStringPrefix + EscapeData(kText), pError);
}

bool RegistryStore::SetDword(const std::string& kKeyPath, View kView, const std::string& kName,
                             std::uint32_t kValue, std::string* pError) {
  char data[32];
  // For example, 255 is stored as "dword:0x000000ff". That is 16 characters, well within the
  // buffer.
  std::snprintf(data, sizeof(data), "%s0x%08x", kDwordPrefix, kValue);
  return SetRaw(kKeyPath, kView, kName, data, pError);
}

bool RegistryStore::DeleteValue(const std::string& kKeyPath, View kView,
                                const std::string& kName, std::string* pError) {
  // Checked first so that an invalid path fails with an error, while a missing key or values file
  // counts as success below.
  if (!Components(kKeyPath, kView, pError)) return false;
  const std::string file = ValuesFile(kKeyPath, kView, false, pError);
  if (file.empty()) return true;
  return PrivateProfile::DeleteKey(file, kValuesSection, EscapeName(kName), pError);
}

}  // namespace platform
