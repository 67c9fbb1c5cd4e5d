#pragma once

// A registry of keys and typed values kept as a tree of folders under a root folder: one
// folder per key, its values in the key folder's INI file.
//
// Key paths name a hive first, then the keys, separated by backslashes:
// "HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\App" (hives: HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
// HKEY_CLASSES_ROOT, HKEY_USERS, HKEY_CURRENT_CONFIG, or HKCU, HKLM, HKCR, HKU, HKCC). Key and
// value names compare case-insensitively (ASCII). A key path can never leave the root: "."
// and ".." are refused, and every other name is stored escaped, so no name becomes a path.
//
// Views: the 64-bit view sees the tree as it is stored. The 32-bit view, as a 32-bit program
// sees it, finds HKEY_LOCAL_MACHINE\SOFTWARE\X under HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\X;
// all other keys are shared by both views.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class RegistryStore {
 public:
  enum class View { k64, k32 };
  enum class Type { kString, kDword };
  struct Value {
    Type type = Type::kString;
    std::string text;          // kString
    std::uint32_t dword = 0;   // kDword
  };

  // $ORBIS_REGISTRY_ROOT when set, else $XDG_CONFIG_HOME/orbis/registry (when absolute),
  // else $HOME/.config/orbis/registry.
  static std::string DefaultRoot();

  explicit RegistryStore(std::string root = DefaultRoot());
  const std::string& Root() const { return mRoot; }

  bool KeyExists(const std::string& kKeyPath, View kView) const;
  // Creates the key and its missing parents; true when it exists afterwards.
  bool CreateKey(const std::string& kKeyPath, View kView, std::string* pError);
  // Removes the key with its values and subkeys; removing a missing key succeeds. A hive
  // itself cannot be removed.
  bool DeleteKey(const std::string& kKeyPath, View kView, std::string* pError);

  // Names of the key's subkeys and values (the default value is the empty name); empty when
  // the key does not exist. Sorted case-insensitively.
  std::vector<std::string> SubKeys(const std::string& kKeyPath, View kView) const;
  std::vector<std::string> ValueNames(const std::string& kKeyPath, View kView) const;

  std::optional<Value> GetValue(const std::string& kKeyPath, View kView,
                                const std::string& kName) const;
  // Creates the key when missing; replaces a value of the same name whatever its type.
  bool SetString(const std::string& kKeyPath, View kView, const std::string& kName,
                 const std::string& kText, std::string* pError);
  bool SetDword(const std::string& kKeyPath, View kView, const std::string& kName,
                std::uint32_t kValue, std::string* pError);
  bool DeleteValue(const std::string& kKeyPath, View kView, const std::string& kName,
                   std::string* pError);

 private:
  // The stored components of a key path (hive first, view applied); nullopt with *pError set
  // when the path is not valid.
  static std::optional<std::vector<std::string>> Components(const std::string& kKeyPath,
                                                            View kView, std::string* pError);
  // The folder of an existing key, matching names case-insensitively; empty when missing.
  std::string FindFolder(const std::vector<std::string>& kComponents) const;
  std::string ValuesFile(const std::string& kKeyPath, View kView, bool kCreate,
                         std::string* pError);
  bool SetRaw(const std::string& kKeyPath, View kView, const std::string& kName,
              const std::string& kData, std::string* pError);

  std::string mRoot;
};

}  // namespace platform
