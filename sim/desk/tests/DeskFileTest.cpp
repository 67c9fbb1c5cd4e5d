/*
 * Tests DeskFile, which holds a desk on disk. Load parses it. Update loads it, runs a callback
 * that may change the desk and add journal lines, and writes the result back. ReadJournal,
 * JournalPath and Resolve find and read the journal. The tests show that updates from several
 * forked processes all land, that a file which fails to parse is neither edited nor passed to the
 * callback, and that journal lines are written even when the callback reports no change.
 */
#include "desk/DeskBuilder.h"
#include "desk/DeskFile.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using simdesk::Desk;
using simdesk::DeskBuilder;
using simdesk::DeskFile;

// Four children each apply 25 increments through Update on the same file. The final value of 100
// holds only if no process's read-modify-write overwrites another's.
TEST(DeskFileTest, ConcurrentProcessesLoseNoUpdate) {
  testsupport::TempDir folder;
  DeskBuilder builder;
  builder.AddMonitor("a", "LMR", "ZD5017", "S1").vcp[0x10] = {0, 1000, false};
  ASSERT_TRUE(builder.Write(folder.File("desk.json")));
  const DeskFile file(folder.File("desk.json"));

  constexpr int kProcesses = 4;
  constexpr int kIncrements = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int i = 0; i < kIncrements; ++i) {
        // Update is evaluated before && ok, so a failed update does not skip the later increments;
        // ok only remembers whether any failed.
        ok = file.Update(
                 [](Desk& desk, std::vector<std::string>&) {
                   ++desk.monitors[0].vcp[0x10].current;
                   return true;
                 },
                 nullptr) && ok;
      }
      // _exit ends the child without running atexit handlers or flushing the stdio buffers copied
      // from the parent.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  Desk desk;
  ASSERT_TRUE(file.Load(desk, nullptr));
  // The VCP maximum of 1000 leaves room for all 100 increments.
  EXPECT_EQ(desk.monitors[0].vcp[0x10].current, uint32_t(kProcesses * kIncrements));
}

TEST(DeskFileTest, ABrokenDeskIsReportedAndLeftAlone) {
  testsupport::TempDir folder;
  // Truncated JSON that cannot be parsed.
  const std::string path = folder.Write("desk.json", "{\"monitors\": [");
  const DeskFile file(path);
  std::string error;
  Desk desk;
  EXPECT_FALSE(file.Load(desk, &error));
  EXPECT_NE(error.find("desk.json"), std::string::npos);
  bool ran = false;
  // Update must fail while loading, before it calls the callback and without rewriting the file;
  // the file's bytes are checked below.
  EXPECT_FALSE(file.Update([&](Desk&, std::vector<std::string>&) { return ran = true; }, &error));
  EXPECT_FALSE(ran);
  EXPECT_EQ(folder.Read("desk.json"), "{\"monitors\": [");
  EXPECT_FALSE(DeskFile("").Load(desk, &error));
  EXPECT_FALSE(DeskFile(folder.File("missing.json")).Load(desk, &error));
}

TEST(DeskFileTest, JournalLinesAreAppendedEvenWithoutAChange) {
  testsupport::TempDir folder;
  DeskBuilder builder;
  builder.Journal("desk.journal");
  ASSERT_TRUE(builder.Write(folder.File("desk.json")));
  const DeskFile file(folder.File("desk.json"));
  // The callback returns false, meaning the desk did not change, yet Update still returns true and
  // appends each journal line.
  for (const char* line : {"first", "second"}) {
    ASSERT_TRUE(file.Update(
        [line](Desk&, std::vector<std::string>& journal) {
          journal.push_back(line);
          return false;
        },
        nullptr));
  }
  Desk desk;
  ASSERT_TRUE(file.Load(desk, nullptr));
  // A relative journal name resolves against the desk file's folder; Resolve passes an absolute
  // path through unchanged.
  EXPECT_EQ(file.JournalPath(desk), folder.File("desk.journal"));
  EXPECT_EQ(DeskFile::ReadJournal(file.JournalPath(desk)),
            (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(file.Resolve("/abs/x"), "/abs/x");
}

}  // namespace
