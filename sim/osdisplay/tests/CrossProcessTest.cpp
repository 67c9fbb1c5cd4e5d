/*
 * Checks that a VCP value set by a separate process through the same desk file is the value this
 * process then reads. It also checks that a failure in that process shows only in its exit status.
 * RunWriter starts osdisplay_vcp_writer from this module's folder, with ORBIS_SIM_DESK naming the
 * desk, and waits for it to end. The test builds a two-monitor desk, runs the writer, then reads
 * each monitor's VCP 0x10 through a new DisplaySystem.
 */
#include "desk/DeskBuilder.h"
#include "module/ModuleFolder.h"
#include "osdisplay/DisplaySystem.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using osdisplay::DisplaySystem;

// Returns the child's exit status. It returns -1 when the spawn fails, when the wait reports
// another pid, or when the child did not exit normally, so a crash can never pass for exit code 0
// or 1.
int RunWriter(const std::string& kDesk, const std::vector<std::string>& kArguments) {
  const std::string program = ORBIS_THIS_MODULE_FOLDER() + "/osdisplay_vcp_writer";
  std::vector<std::string> words = {program};
  words.insert(words.end(), kArguments.begin(), kArguments.end());
  std::vector<char*> argv;
  // argv points into the strings held by words, so words must outlive the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = {"ORBIS_SIM_DESK=" + kDesk};
  // Copies the rest of the environment but drops any inherited ORBIS_SIM_DESK, so the child sees
  // one entry and it names this desk; rfind at position 0 is a prefix test.
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("ORBIS_SIM_DESK=", 0) != 0) environment.push_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(CrossProcessTest, AValueWrittenByAnotherProcessIsReadHere) {
  testsupport::TempDir folder;
  simdesk::DeskBuilder builder;
  builder.AddMonitor("a", "LMR", "ZD5017", "S1").vcp[0x10] = {50, 100, false};
  builder.AddMonitor("b", "LMR", "ZE5391", "S2").vcp[0x10] = {20, 100, false};
  ASSERT_TRUE(builder.Write(folder.File("desk.json")));

  // Exit code 0 is required, and the reads below expect only the second monitor to change to 77
  // while the first keeps its 50.
  ASSERT_EQ(RunWriter(folder.File("desk.json"), {"1", "0x10", "77"}), 0);

  // Every call rereads the desk file, so the writer's change is visible here without any reload.
  const DisplaySystem system(folder.File("desk.json"));
  std::vector<osdisplay::DisplayMonitorInfo> monitors;
  ASSERT_TRUE(system.EnumDisplayMonitors(monitors));
  ASSERT_EQ(monitors.size(), 2u);
  uint32_t values[2] = {};
  for (size_t i = 0; i < 2; ++i) {
    osdisplay::PhysicalMonitor physical;
    // Each display has one active monitor, so a count of 1 is its current number of physical
    // monitors.
    ASSERT_TRUE(system.GetPhysicalMonitors(monitors[i].handle, 1, &physical));
    uint32_t maximum = 0;
    ASSERT_TRUE(system.GetVCPFeatureAndVCPFeatureReply(physical.handle, 0x10, nullptr, values[i], maximum));
    EXPECT_TRUE(system.DestroyPhysicalMonitor(physical.handle));
  }
  EXPECT_EQ(values[0], 50u);
  EXPECT_EQ(values[1], 77u);

  // The other process's failure is its own: a busy monitor refuses the write.
  simdesk::DeskBuilder busy;
  busy.AddMonitor("a", "LMR", "ZD5017", "S1").faults.busy = true;
  ASSERT_TRUE(busy.Write(folder.File("busy.json")));
  // Exit code 1, rather than 0 or the -1 of a failed spawn, shows that the writer ran and itself
  // reported the busy monitor's refusal.
  EXPECT_EQ(RunWriter(folder.File("busy.json"), {"0", "0x10", "1"}), 1);
}

}  // namespace
