/*
 * Tests RegistryStore in a fresh temporary folder per test. It covers how the 32-bit view sends
 * HKEY_LOCAL_MACHINE\SOFTWARE into WOW6432Node, case-insensitive names, typed values that
 * round-trip and replace each other, listing and deleting subkeys, refusing key paths that reach
 * outside the root, and how DefaultRoot reads the environment. The store's root is the "registry"
 * entry inside the temp folder, so the root-escape test can list the temp folder's top level
 * afterwards and expect nothing else there.
 */
#include "registry/RegistryStore.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using platform::RegistryStore;
using View = RegistryStore::View;

// Both constants name the same list of installed programs; the second is where the 32-bit view
// stores the first under HKEY_LOCAL_MACHINE\SOFTWARE.
const std::string kNativeUninstall =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kWowUninstall =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

class RegistryStoreTest : public ::testing::Test {
 protected:
  // mTemp is declared before mStore, so it is constructed first and its folder exists when the
  // store's root is taken from it.
  RegistryStoreTest() : mStore(mTemp.File("registry")) {}

  std::string Text(const std::string& kKey, View kView, const std::string& kName) {
    const auto value = mStore.GetValue(kKey, kView, kName);
    return value && value->type == RegistryStore::Type::kString ? value->text : "<none>";
  }

  testsupport::TempDir mTemp;
  RegistryStore mStore;
};

// Each case writes through writeKey in writeView, then reads readKey in readView; visible says
// whether the write must be seen there, and pName becomes the test name's suffix.
struct ViewCase {
  const char* pName;
  std::string writeKey;
  View writeView;
  std::string readKey;
  View readView;
  bool visible;
};

class RegistryViewTest : public RegistryStoreTest,
                         public ::testing::WithParamInterface<ViewCase> {};

// The value is written as "DisplayVersion" and read as "displayversion", so every case also checks
// case-insensitive value names.
TEST_P(RegistryViewTest, SeparatesTheThirtyTwoBitSoftwareTree) {
  const ViewCase& kCase = GetParam();
  std::string error;
  ASSERT_TRUE(mStore.SetString(kCase.writeKey, kCase.writeView, "DisplayVersion", "1.2", &error))
      << error;
  EXPECT_EQ(mStore.KeyExists(kCase.readKey, kCase.readView), kCase.visible);
  EXPECT_EQ(Text(kCase.readKey, kCase.readView, "displayversion"), kCase.visible ? "1.2" : "<none>");
}

// Writing SOFTWARE\X in the 32-bit view stores it at SOFTWARE\WOW6432Node\X, where the 64-bit view
// finds it but not at SOFTWARE\X. A WOW6432Node path written from the 32-bit view is not nested a
// second time. The shared HKCU case reads through the short hive name, other letter cases and a
// trailing backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryViewTest,
    ::testing::Values(
        ViewCase{"wow_root_32_seen_from_64", kWowUninstall + "\\App_is1", View::k32,
                 kWowUninstall + "\\App_is1", View::k64, true},
        ViewCase{"software_32_is_wow_in_64", kNativeUninstall + "\\App_is1", View::k32,
                 kWowUninstall + "\\App_is1", View::k64, true},
        ViewCase{"software_32_not_native_64", kNativeUninstall + "\\App_is1", View::k32,
                 kNativeUninstall + "\\App_is1", View::k64, false},
        ViewCase{"native_64_not_in_32", kNativeUninstall + "\\App_is1", View::k64,
                 kNativeUninstall + "\\App_is1", View::k32, false},
        ViewCase{"native_64_same_view", kNativeUninstall + "\\App_is1", View::k64,
                 kNativeUninstall + "\\App_is1", View::k64, true},
        ViewCase{"current_user_shared", "HKEY_CURRENT_USER\\Software\\Lumora\\Orbiscope",
                 View::k32, "HKCU\\software\\LUMORA\\orbiscope\\", View::k64, true},
        ViewCase{"names_ignore_case", "HKLM\\Software\\Vendor\\App", View::k64,
                 "hkey_local_machine\\SOFTWARE\\vendor\\APP", View::k64, true}),
    [](const auto& kInfo) { return std::string(kInfo.param.pName); });

// The value name holds '=', ';', '@', brackets and a trailing space, and the text holds quotes,
// '%', a newline and a tab; both must come back unchanged from the key's INI file. The empty name
// is the default value.
TEST_F(RegistryStoreTest, TypedValuesRoundTripAndReplaceEachOther) {
  const std::string kKey = "HKCU\\Software\\Test";
  const std::string kAwkward = " \"quoted\" 50% a=b; [x]\nline2\t'end' ";
  std::string error;
  ASSERT_TRUE(mStore.SetString(kKey, View::k64, "", "default", &error)) << error;
  ASSERT_TRUE(mStore.SetString(kKey, View::k64, "=odd;name@[1] ", kAwkward, &error)) << error;
  // 0xFFFFFFFF is the largest DWORD, so storing it signed or in a narrower type would return a
  // different number.
  ASSERT_TRUE(mStore.SetDword(kKey, View::k64, "Count", 0xFFFFFFFFu, &error)) << error;

  EXPECT_EQ(Text(kKey, View::k64, ""), "default");
  EXPECT_EQ(Text(kKey, View::k64, "=ODD;NAME@[1] "), kAwkward);
  auto count = mStore.GetValue(kKey, View::k64, "count");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->type, RegistryStore::Type::kDword);
  EXPECT_EQ(count->dword, 0xFFFFFFFFu);
  // The list is sorted case-insensitively and each name keeps the case it was written with: ""
  // comes first, then '=' (0x3D) before any letter, then "Count".
  EXPECT_EQ(mStore.ValueNames(kKey, View::k64),
            (std::vector<std::string>{"", "=odd;name@[1] ", "Count"}));

  // A value changes type when written with another one.
  ASSERT_TRUE(mStore.SetString(kKey, View::k64, "COUNT", "seven", &error));
  EXPECT_EQ(Text(kKey, View::k64, "Count"), "seven");
  // Still three names: writing "COUNT" replaced "Count" rather than adding a value beside it.
  EXPECT_EQ(mStore.ValueNames(kKey, View::k64).size(), 3u);

  ASSERT_TRUE(mStore.DeleteValue(kKey, View::k64, "count", &error));
  EXPECT_FALSE(mStore.GetValue(kKey, View::k64, "Count"));
  // Deleting a value that is already gone succeeds, and so does deleting a value of a key that
  // does not exist.
  EXPECT_TRUE(mStore.DeleteValue(kKey, View::k64, "count", &error));
  EXPECT_TRUE(mStore.DeleteValue("HKCU\\Missing", View::k64, "x", &error));
}

TEST_F(RegistryStoreTest, EnumeratesAndDeletesSubkeys) {
  std::string error;
  // "a/b" and ".hidden" would be a nested folder and a hidden file if used as raw folder names;
  // they must still list as single ordinary subkeys.
  for (const char* pKey : {"HKCU\\Root\\beta", "HKCU\\Root\\Alpha\\deep", "HKCU\\Root\\a/b",
                           "HKCU\\Root\\.hidden"}) {
    ASSERT_TRUE(mStore.CreateKey(pKey, View::k64, &error)) << pKey << ": " << error;
  }
  ASSERT_TRUE(mStore.SetDword("HKCU\\Root", View::k64, "v", 1, &error));
  // In case-insensitive order, ".hidden" comes first ('.' is 0x2E), and "a/b" comes before "Alpha"
  // because '/' (0x2F) sorts before 'l'.
  EXPECT_EQ(mStore.SubKeys("HKCU\\Root", View::k64),
            (std::vector<std::string>{".hidden", "a/b", "Alpha", "beta"}));
  EXPECT_EQ(mStore.ValueNames("HKCU\\Root", View::k64), std::vector<std::string>{"v"});
  // Creating with another case reuses the key.
  ASSERT_TRUE(mStore.CreateKey("HKCU\\ROOT\\ALPHA", View::k64, &error));
  // Still four subkeys: "ROOT\ALPHA" matched the existing "Alpha" instead of creating a sibling.
  EXPECT_EQ(mStore.SubKeys("HKCU\\Root", View::k64).size(), 4u);

  // Deleting "alpha" takes its subkey "deep" with it and leaves the sibling "beta".
  ASSERT_TRUE(mStore.DeleteKey("HKCU\\root\\alpha", View::k64, &error)) << error;
  EXPECT_FALSE(mStore.KeyExists("HKCU\\Root\\Alpha\\deep", View::k64));
  EXPECT_TRUE(mStore.KeyExists("HKCU\\Root\\beta", View::k64));
  // Once "Alpha" is gone, deleting it again still succeeds, but a bare hive is refused.
  EXPECT_TRUE(mStore.DeleteKey("HKCU\\Root\\Alpha", View::k64, &error));
  EXPECT_FALSE(mStore.DeleteKey("HKCU", View::k64, &error));
  EXPECT_TRUE(mStore.SubKeys("HKCU\\Nothing", View::k64).empty());
}

TEST_F(RegistryStoreTest, KeyPathsNeverLeaveTheRoot) {
  // Each path tries a different way out: ".." or "." components, no hive or an unknown one, an
  // empty component, a leading backslash, or an empty string. Each must fail with an error in both
  // views and must not exist afterwards.
  const char* const kPaths[] = {
      "HKCU\\..\\..\\escaped", "HKCU\\a\\..",  "HKCU\\.",       "..\\escaped",
      "/tmp/escaped",          "HKCU\\a\\\\b", "NOPE\\escaped", "",
      "\\HKCU\\escaped",       "HKCU\\..",
  };
  for (const char* pPath : kPaths) {
    std::string error;
    EXPECT_FALSE(mStore.CreateKey(pPath, View::k64, &error)) << pPath;
    EXPECT_FALSE(error.empty()) << pPath;
    EXPECT_FALSE(mStore.SetString(pPath, View::k32, "x", "y", &error)) << pPath;
    EXPECT_FALSE(mStore.KeyExists(pPath, View::k64)) << pPath;
  }
  // Nothing was written beside the root, and nothing inside it.
  std::vector<std::string> entries;
  // After the refused calls, the temp folder may hold only the root itself, or nothing if none of
  // the calls created it.
  for (const auto& entry : std::filesystem::directory_iterator(mTemp.Path())) {
    entries.push_back(entry.path().filename().string());
  }
  EXPECT_TRUE(entries.empty() || entries == std::vector<std::string>{"registry"});

  // Slashes inside a name stay inside one key.
  std::string error;
  // A name full of "../" becomes one key named exactly that, and no "escaped" entry may appear
  // beside the root.
  ASSERT_TRUE(mStore.CreateKey("HKCU\\x/../../../escaped", View::k64, &error)) << error;
  EXPECT_EQ(mStore.SubKeys("HKCU", View::k64), std::vector<std::string>{"x/../../../escaped"});
  EXPECT_FALSE(std::filesystem::exists(mTemp.File("escaped")));
}

// DefaultRoot reads the variables on every call, so the result follows each change:
// ORBIS_REGISTRY_ROOT wins, then an absolute XDG_CONFIG_HOME, and a relative one falls back to
// HOME.
TEST(RegistryStoreRootTest, DefaultRootFollowsEnvironment) {
  setenv("ORBIS_REGISTRY_ROOT", "/x/reg", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("HOME", "/home/u", 1);
  EXPECT_EQ(RegistryStore::DefaultRoot(), "/x/reg");
  unsetenv("ORBIS_REGISTRY_ROOT");
  EXPECT_EQ(RegistryStore::DefaultRoot(), "/cfg/orbis/registry");
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(RegistryStore::DefaultRoot(), "/home/u/.config/orbis/registry");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RegistryStore::DefaultRoot(), "/home/u/.config/orbis/registry");
}

}  // namespace
