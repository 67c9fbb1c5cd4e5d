/*
 * Tests for PrivateProfile, the INI reader and writer. They cover number parsing, defaults for
 * absent files, sections and keys, writes that keep the rest of the file and its mode, refused
 * writes, writes through a symbolic link, and writers running at the same time. Each test works in
 * its own TempDir: it writes a starting file with Write, then checks the results through Read,
 * stat and a listing of the folder. A temporary file left behind by a write therefore shows up as
 * an extra folder entry.
 */
#include "ini/PrivateProfile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <thread>

namespace {

using platform::PrivateProfile;

// One ParseInt case: the input text and the value expected from it.
struct IntCase {
  const char* pText;
  long long expected;
};

class ParseIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseIntTest, ReadsDecimalAndHexadecimal) {
  EXPECT_EQ(PrivateProfile::ParseInt(GetParam().pText), GetParam().expected)
      << GetParam().pText;
}

// The cases fix the parse rules. Leading blanks and a sign are accepted, and "0x" or "0X" switches
// to hexadecimal, while a leading zero stays decimal ("010" gives 10). Parsing stops at the first
// character that is not a digit ("12ab" gives 12, "0x1g" gives 1), and no digits at all gives 0.
// Values out of range clamp to LLONG_MAX or LLONG_MIN.
INSTANTIATE_TEST_SUITE_P(Cases, ParseIntTest,
                         ::testing::Values(IntCase{"10", 10}, IntCase{"0x1F", 31},
                                           IntCase{"0X1f", 31}, IntCase{"-5", -5},
                                           IntCase{"+3", 3}, IntCase{"  7", 7},
                                           IntCase{"010", 10}, IntCase{"12ab", 12},
                                           IntCase{"0x1g", 1}, IntCase{"abc", 0},
                                           IntCase{"0x", 0}, IntCase{"0xFFFFFFFF", 4294967295LL},
                                           IntCase{"99999999999999999999", LLONG_MAX},
                                           IntCase{"-9223372036854775808", LLONG_MIN},
                                           IntCase{"-99999999999999999999", LLONG_MIN}));

// Names in kFolder apart from "." and "..". When the folder cannot be opened, the loop never runs
// and the list is empty.
std::vector<std::string> FolderEntries(const std::string& kFolder) {
  std::vector<std::string> names;
  DIR* pDir = opendir(kFolder.c_str());
  while (pDir != nullptr) {
    const dirent* pEntry = readdir(pDir);
    if (pEntry == nullptr) break;
    const std::string name = pEntry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (pDir != nullptr) closedir(pDir);
  return names;
}

TEST(PrivateProfileTest, MissingFileSectionOrKeyGivesDefault) {
  testsupport::TempDir temp;
  const std::string kPath = temp.Write("Setting.ini", "[Linkpost]\nulPid=0x1234\nbStopIsp=\nx=abc\n");
  EXPECT_EQ(PrivateProfile::ReadInt(temp.File("missing.ini"), "Linkpost", "ulPid", 7), 7);
  EXPECT_EQ(PrivateProfile::ReadInt(kPath, "Other", "ulPid", 7), 7);
  EXPECT_EQ(PrivateProfile::ReadInt(kPath, "Linkpost", "ulVid", 7), 7);
  // An empty value counts as absent for ReadInt, so the default 7 comes back.
  EXPECT_EQ(PrivateProfile::ReadInt(kPath, "Linkpost", "bStopIsp", 7), 7);
  // A value that is present but not numeric parses to 0, not to the default.
  EXPECT_EQ(PrivateProfile::ReadInt(kPath, "Linkpost", "x", 7), 0);
  // Section and key names match without regard to case.
  EXPECT_EQ(PrivateProfile::ReadInt(kPath, "linkpost", "ULPID", 7), 0x1234);
  EXPECT_EQ(PrivateProfile::ReadString(kPath, "Linkpost", "none", "dflt"), "dflt");
  // ReadString returns an empty value as it is, not the default.
  EXPECT_EQ(PrivateProfile::ReadString(kPath, "Linkpost", "bStopIsp", "dflt"), "");
}

TEST(PrivateProfileTest, WriteKeepsOtherKeysSectionsAndModeWithoutLeftovers) {
  testsupport::TempDir temp;
  const std::string kPath =
      temp.Write("IspSetting.ini", "[Communication]\nenumCommID=6\n[Wirepost]\nulPid=0x9\n");
  // An unusual mode lets the stat check below show that the rewritten file keeps it.
  ASSERT_EQ(chmod(kPath.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(PrivateProfile::WriteString(kPath, "Communication", "enumCommID", "20", &error))
      << error;
  // A key in a section that does not exist yet appends that section at the end of the file.
  ASSERT_TRUE(PrivateProfile::WriteString(kPath, "Linkpost", "bStopIsp", "1", &error)) << error;
  EXPECT_EQ(temp.Read("IspSetting.ini"),
            "[Communication]\nenumCommID=20\n[Wirepost]\nulPid=0x9\n[Linkpost]\nbStopIsp=1\n");
  struct stat info {};
  ASSERT_EQ(stat(kPath.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // Only the ini file is left, so neither write left a temporary copy behind.
  EXPECT_EQ(FolderEntries(temp.Path()), std::vector<std::string>{"IspSetting.ini"});

  EXPECT_EQ(PrivateProfile::Sections(kPath),
            (std::vector<std::string>{"Communication", "Wirepost", "Linkpost"}));
  ASSERT_TRUE(PrivateProfile::DeleteKey(kPath, "Wirepost", "ulPid", &error));
  ASSERT_TRUE(PrivateProfile::DeleteSection(kPath, "Communication", &error));
  // Deleting the last key of a section keeps its empty header; deleting a section removes its
  // header and its keys.
  EXPECT_EQ(temp.Read("IspSetting.ini"), "[Wirepost]\n[Linkpost]\nbStopIsp=1\n");
  EXPECT_TRUE(PrivateProfile::Keys(kPath, "Wirepost").empty());
}

TEST(PrivateProfileTest, FailedWritesLeaveFilesAsTheyWere) {
  testsupport::TempDir temp;
  const std::string kText = "[A]\nk=1\n";
  const std::string kPath = temp.Write("a.ini", kText);
  std::string error;
  // A value holding a line break would start a new section, so the write is refused and the file
  // stays unchanged.
  EXPECT_FALSE(PrivateProfile::WriteString(kPath, "A", "k", "1\n[B]", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(temp.Read("a.ini"), kText);

  error.clear();
  EXPECT_FALSE(PrivateProfile::WriteString(temp.File("no/such/folder.ini"), "A", "k", "1", &error));
  // The error text names the path of the missing folder.
  EXPECT_NE(error.find("no/such"), std::string::npos) << error;

  // Removing from a file that does not exist creates nothing.
  EXPECT_TRUE(PrivateProfile::DeleteKey(temp.File("none.ini"), "A", "k", &error));
  EXPECT_EQ(FolderEntries(temp.Path()), std::vector<std::string>{"a.ini"});
}

TEST(PrivateProfileTest, WritesThroughLink) {
  testsupport::TempDir temp;
  const std::string kTarget = temp.Write("real.ini", "[A]\nx=1\n");
  const std::string kLink = temp.File("link.ini");
  ASSERT_EQ(symlink(kTarget.c_str(), kLink.c_str()), 0);
  std::string error;
  ASSERT_TRUE(PrivateProfile::WriteString(kLink, "A", "k", "v", &error)) << error;
  struct stat info {};
  // The link is still a link and the target received the key, so the write replaced the target's
  // contents and not the link.
  ASSERT_EQ(lstat(kLink.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(temp.Read("real.ini"), "[A]\nx=1\nk=v\n");
}

// Writers in several threads and processes must not lose each other's keys.
TEST(PrivateProfileTest, ConcurrentWritersLoseNoKey) {
  testsupport::TempDir temp;
  const std::string kPath = temp.File("shared.ini");
  constexpr int kWriters = 4;
  constexpr int kKeys = 25;
  // Writes kKeys keys named kPrefix plus an index. It keeps going after a failure and reports
  // whether every write succeeded.
  auto writeKeys = [&](const std::string& kPrefix) {
    bool ok = true;
    for (int i = 0; i < kKeys; ++i) {
      ok = PrivateProfile::WriteString(kPath, "S", kPrefix + std::to_string(i), "1", nullptr) && ok;
    }
    return ok;
  };
  std::vector<pid_t> children;
  for (int p = 0; p < kWriters; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child ends with _exit so it skips the exit handlers it shares with the test program;
    // status 0 means all its writes succeeded.
    if (child == 0) _exit(writeKeys("p" + std::to_string(p) + "_") ? 0 : 1);
    children.push_back(child);
  }
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kWriters; ++t) {
    threads.emplace_back([&, t] {
      if (!writeKeys("t" + std::to_string(t) + "_")) ++failures;
    });
  }
  for (auto& thread : threads) thread.join();
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(failures.load(), 0);
  // Four processes and four threads each write 25 distinct keys, so 2 * 4 * 25 = 200 keys must all
  // be present.
  EXPECT_EQ(PrivateProfile::Keys(kPath, "S").size(), size_t{2 * kWriters * kKeys});
}

}  // namespace
