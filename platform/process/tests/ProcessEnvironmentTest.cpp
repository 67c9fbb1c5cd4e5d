/*
 * Checks that TempFolderOf accepts TMPDIR only when it names an absolute, existing, real folder
 * that the user owns and others cannot write. Otherwise it returns a fallback, which it creates
 * with mode 0700. It also checks that a fallback someone else controls is refused with a reason,
 * that TempFolder reads TMPDIR, and that the process and thread ids match the system's.
 */
#include "process/ProcessEnvironment.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace {

using platform::ProcessEnvironment;

// A folder of another user: made and given away when the test runs as root, else one of
// root's own.
std::string ForeignFolder(const testsupport::TempDir& kTemp, const std::string& kName) {
  if (geteuid() != 0) return "/";
  const std::string kFolder = kTemp.File(kName);
  EXPECT_EQ(mkdir(kFolder.c_str(), 0700), 0);
  // Gives the folder to another user id, so that ownership alone decides the case.
  EXPECT_EQ(chown(kFolder.c_str(), 65534, 65534), 0);
  return kFolder;
}

TEST(ProcessEnvironmentTest, TempFolderIsTmpdirOnlyWhenItIsTheUsersOwn) {
  testsupport::TempDir temp;
  const std::string kOwn = temp.File("own");
  ASSERT_EQ(mkdir(kOwn.c_str(), 0700), 0);
  const std::string kShared = temp.File("shared");
  ASSERT_EQ(mkdir(kShared.c_str(), 0700), 0);
  ASSERT_EQ(chmod(kShared.c_str(), 01777), 0);
  const std::string kLink = temp.File("link");
  ASSERT_EQ(symlink(kOwn.c_str(), kLink.c_str()), 0);
  const std::string kForeign = ForeignFolder(temp, "foreign");
  const std::string kFallback = temp.File("fallback");
  // Trailing slashes must normalise to the folder itself rather than counting as a different path.
  const std::string kOwnSlashes = kOwn + "//";
  const std::string kMissing = temp.File("missing");

  // Each entry is a TMPDIR value, with nullptr standing for unset, paired with the expected
  // result. Every refused value must yield the fallback, never an error result.
  const struct {
    const char* pTmpdir;
    std::string expected;
  } kCases[] = {{kOwn.c_str(), kOwn},
                {kOwnSlashes.c_str(), kOwn},
                {"relative", kFallback},
                {kMissing.c_str(), kFallback},
                {"", kFallback},
                {nullptr, kFallback},
                {kShared.c_str(), kFallback},
                {kLink.c_str(), kFallback},
                {kForeign.c_str(), kFallback}};
  for (const auto& kCase : kCases) {
    const std::string kName = kCase.pTmpdir != nullptr ? kCase.pTmpdir : "(unset)";
    std::string error;
    EXPECT_EQ(ProcessEnvironment::TempFolderOf(kCase.pTmpdir, kFallback, &error), kCase.expected)
        << kName << ": " << error;
  }
  struct stat info {};
  // The fallback was made by TempFolderOf, not the test. lstat shows it is a real directory rather
  // than a link, with exactly 0700 and no special bits.
  ASSERT_EQ(lstat(kFallback.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST(ProcessEnvironmentTest, FallbackFolderThatOthersControlIsRefused) {
  testsupport::TempDir temp;
  const std::string kTarget = temp.File("target");
  ASSERT_EQ(mkdir(kTarget.c_str(), 0700), 0);
  const std::string kPlanted = temp.File("planted");
  ASSERT_EQ(symlink(kTarget.c_str(), kPlanted.c_str()), 0);
  const std::string kOpen = temp.File("open");
  ASSERT_EQ(mkdir(kOpen.c_str(), 0700), 0);
  ASSERT_EQ(chmod(kOpen.c_str(), 0777), 0);
  const struct {
    std::string fallback;
    const char* pWhy;
  } kCases[] = {{kPlanted, "not a real folder"},
                {ForeignFolder(temp, "foreign"), "another user"},
                {kOpen, "writable by other users"}};
  for (const auto& kCase : kCases) {
    std::string error;
    // An empty result means refusal, and the error text must contain the reason given in the case.
    EXPECT_EQ(ProcessEnvironment::TempFolderOf(nullptr, kCase.fallback, &error), "")
        << kCase.fallback;
    EXPECT_NE(error.find(kCase.pWhy), std::string::npos) << error;
  }
}

TEST(ProcessEnvironmentTest, TempFolderReadsTmpdir) {
  testsupport::TempDir temp;
  // The variable is overwritten for this test and unset afterwards so that later tests see the
  // environment unchanged.
  setenv("TMPDIR", temp.Path().c_str(), 1);
  EXPECT_EQ(ProcessEnvironment::TempFolder(), temp.Path());
  unsetenv("TMPDIR");
}

TEST(ProcessEnvironmentTest, IdsOfProcessAndThread) {
  EXPECT_EQ(ProcessEnvironment::ProcessId(), static_cast<std::uint32_t>(getpid()));
  // The main thread's id is the process id; another thread has its own.
  EXPECT_EQ(ProcessEnvironment::ThreadId(), ProcessEnvironment::ProcessId());
  // Starts at 0, so a thread that never stored its id fails the first check.
  std::uint32_t other = 0;
  std::thread([&] { other = ProcessEnvironment::ThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, ProcessEnvironment::ThreadId());
}

}  // namespace
