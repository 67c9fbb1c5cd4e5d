/*
 * Tests how RuntimeDir chooses, creates, tightens and refuses folders. ScopedEnv swaps the
 * environment variables, and each test restores what it found. Each test works inside its own
 * TempDir, so folders, links and files it makes do not touch the real runtime folder.
 */
#include "runtime/RuntimeDir.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace {

// Sets or clears one variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* pName, const char* pValue) : mName(pName) {
    // The old value is saved before the change so the destructor can put it back, or unset the
    // variable when there was none.
    if (const char* pOld = std::getenv(pName)) mOld = pOld;
    if (pValue != nullptr) setenv(pName, pValue, 1);
    else unsetenv(pName);
  }
  ~ScopedEnv() {
    if (mOld) setenv(mName.c_str(), mOld->c_str(), 1);
    else unsetenv(mName.c_str());
  }

 private:
  std::string mName;
  std::optional<std::string> mOld;
};

// A null pointer leaves the variable unset, while an empty string sets it to empty.
struct LocationCase {
  const char* pOrbis;
  const char* pXdg;
  std::string expected;
};

class RuntimeDirLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(RuntimeDirLocationTest, ChoosesFolderFromEnvironment) {
  const LocationCase& kCase = GetParam();
  ScopedEnv orbis("ORBIS_RUNTIME_DIR", kCase.pOrbis);
  ScopedEnv xdg("XDG_RUNTIME_DIR", kCase.pXdg);
  EXPECT_EQ(platform::RuntimeDir::Location(), kCase.expected);
}

// The default is built with the same geteuid that Location uses, so it matches whichever user runs
// the test.
const std::string kTmpDefault = "/tmp/orbis-" + std::to_string(geteuid());

// ORBIS_RUNTIME_DIR wins when nonempty, and an empty value acts like an unset one. A relative or
// empty XDG value falls back to /tmp.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeDirLocationTest,
    ::testing::Values(LocationCase{"/x/own", "/run/user/7", "/x/own"},
                      LocationCase{nullptr, "/run/user/7", "/run/user/7/orbis"},
                      LocationCase{"", "/run/user/7", "/run/user/7/orbis"},
                      LocationCase{nullptr, "relative/dir", kTmpDefault},
                      LocationCase{nullptr, "", kTmpDefault},
                      LocationCase{nullptr, nullptr, kTmpDefault}));

mode_t ModeOf(const std::string& kPath) {
  struct stat info {};
  EXPECT_EQ(lstat(kPath.c_str(), &info), 0) << kPath;
  // Only permission and special bits are kept, so 0700 compares directly; lstat keeps a link from
  // being followed.
  return info.st_mode & 07777;
}

TEST(RuntimeDirTest, CreatesPrivateFolderWithParentsAndNamesFilesInIt) {
  testsupport::TempDir temp;
  // Neither a nor b exists yet, so Ensure must create both parents before orbis.
  const std::string kFolder = temp.File("a/b/orbis");
  ScopedEnv orbis("ORBIS_RUNTIME_DIR", kFolder.c_str());
  std::string error;
  EXPECT_EQ(platform::RuntimeDir::Ensure(&error), kFolder) << error;
  EXPECT_EQ(ModeOf(kFolder), 0700u);
  EXPECT_EQ(platform::RuntimeDir::PathOf("Portcourier", &error), kFolder + "/Portcourier");
  // A second call finds the folder and keeps it.
  EXPECT_EQ(platform::RuntimeDir::Ensure(&error), kFolder);
}

TEST(RuntimeDirTest, TightensReadableFolderOfOwnUser) {
  testsupport::TempDir temp;
  const std::string kFolder = temp.File("rt");
  // 0755 gives group and others read and search, which EnsureFolder removes instead of refusing.
  ASSERT_EQ(mkdir(kFolder.c_str(), 0755), 0);
  std::string error;
  EXPECT_TRUE(platform::RuntimeDir::EnsureFolder(kFolder, &error)) << error;
  EXPECT_EQ(ModeOf(kFolder), 0700u);
}

TEST(RuntimeDirTest, RefusesFoldersOthersControl) {
  testsupport::TempDir temp;
  std::string error;

  const std::string kWritable = temp.File("writable");
  ASSERT_EQ(mkdir(kWritable.c_str(), 0700), 0);
  // chmod runs after mkdir because the umask would strip write bits from mkdir's mode.
  ASSERT_EQ(chmod(kWritable.c_str(), 0777), 0);
  EXPECT_FALSE(platform::RuntimeDir::EnsureFolder(kWritable, &error));
  EXPECT_NE(error.find("writable by other users"), std::string::npos) << error;

  const std::string kTarget = temp.File("target");
  ASSERT_EQ(mkdir(kTarget.c_str(), 0700), 0);
  const std::string kLink = temp.File("link");
  ASSERT_EQ(symlink(kTarget.c_str(), kLink.c_str()), 0);
  // The link fails because O_NOFOLLOW stops at it, even though its target alone would pass.
  EXPECT_FALSE(platform::RuntimeDir::EnsureFolder(kLink, &error));
  EXPECT_NE(error.find("not a real folder"), std::string::npos) << error;

  const std::string kFile = temp.Write("file", "x");
  // mkdir reports EEXIST for the file, and the O_DIRECTORY open then fails; only the failure
  // itself is checked.
  EXPECT_FALSE(platform::RuntimeDir::EnsureFolder(kFile, &error));

  EXPECT_FALSE(platform::RuntimeDir::EnsureFolder("relative/rt", &error));
  EXPECT_NE(error.find("absolute"), std::string::npos) << error;
}

TEST(RuntimeDirTest, RefusesFolderOfAnotherUser) {
  testsupport::TempDir temp;
  // When not root, / is refused by the ownership check, which comes before the mode check.
  std::string folder = "/";  // owned by root: another user unless the test runs as root
  if (geteuid() == 0) {
    folder = temp.File("foreign");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // As root, a fresh folder is given to a different uid so the ownership check has something to
    // refuse.
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  }
  std::string error;
  EXPECT_FALSE(platform::RuntimeDir::EnsureFolder(folder, &error));
  EXPECT_NE(error.find("another user"), std::string::npos) << error;
}

TEST(RuntimeDirTest, PathOfRefusesNamesThatLeaveTheFolder) {
  testsupport::TempDir temp;
  ScopedEnv orbis("ORBIS_RUNTIME_DIR", temp.File("rt").c_str());
  // Each name is empty, a dot entry, or contains a slash, so PathOf refuses it before the folder
  // is created.
  for (const char* pName : {"", ".", "..", "../x", "a/b", "/etc/passwd"}) {
    std::string error;
    EXPECT_EQ(platform::RuntimeDir::PathOf(pName, &error), "") << pName;
    EXPECT_FALSE(error.empty()) << pName;
  }
}

}  // namespace
