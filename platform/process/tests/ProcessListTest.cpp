/*
 * Checks ProcessList against this test process: it must be found by id and by its own executable
 * file name, matched exactly and case-sensitively. A child that has ended but not yet been reaped
 * must count as neither alive nor running, while the parent with the same name still does.
 */
#include "process/ProcessList.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

namespace {

using platform::ProcessList;

bool Contains(const std::vector<std::uint32_t>& kIds, pid_t pid) {
  return std::find(kIds.begin(), kIds.end(), static_cast<std::uint32_t>(pid)) != kIds.end();
}

std::string OwnFileName() {
  char path[PATH_MAX] = {};
  // readlink writes no terminating NUL, so only the returned length is used. On failure the length
  // is treated as 0.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  const std::string text(path, length > 0 ? static_cast<size_t>(length) : 0);
  // When there is no '/', npos + 1 wraps to 0 and the whole text is kept.
  return text.substr(text.find_last_of('/') + 1);
}

TEST(ProcessListTest, FindsRunningProcessesByIdAndName) {
  EXPECT_TRUE(ProcessList::IsAlive(static_cast<std::uint32_t>(getpid())));
  EXPECT_TRUE(Contains(ProcessList::RunningIds(), getpid()));
  EXPECT_TRUE(Contains(ProcessList::FindByName(OwnFileName()), getpid()));
  EXPECT_TRUE(ProcessList::IsRunning(OwnFileName()));

  // Exact, case-sensitive names only.
  std::string upper = OwnFileName();
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_FALSE(Contains(ProcessList::FindByName(upper), getpid()));
  // Dropping the first character shows that a suffix of the name does not match.
  EXPECT_FALSE(Contains(ProcessList::FindByName(OwnFileName().substr(1)), getpid()));
  EXPECT_TRUE(ProcessList::FindByName("").empty());

  EXPECT_FALSE(ProcessList::IsAlive(0));
  // 0 and the largest 32-bit signed value are both expected to report as not alive.
  EXPECT_FALSE(ProcessList::IsAlive(0x7FFFFFFF));
}

TEST(ProcessListTest, ZombieIsNotAlive) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  // Wait for the end without reaping: the child stays a zombie.
  siginfo_t info{};
  // WNOWAIT leaves the child waitable, so it stays a zombie during the checks. The waitpid at the
  // end reaps it.
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);

  EXPECT_FALSE(ProcessList::IsAlive(static_cast<std::uint32_t>(child)));
  EXPECT_FALSE(Contains(ProcessList::RunningIds(), child));
  EXPECT_FALSE(Contains(ProcessList::FindByName(OwnFileName()), child));
  EXPECT_TRUE(Contains(ProcessList::FindByName(OwnFileName()), getpid()));

  ASSERT_EQ(waitpid(child, nullptr, 0), child);
}

}  // namespace
