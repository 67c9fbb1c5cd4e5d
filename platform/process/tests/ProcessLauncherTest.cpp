/*
 * Checks process starting. StartDetachedInFolder runs the helper program from this test's folder,
 * and the helper's self-report, read through a FIFO, must show that it is not this process's child
 * and does not share or lead a session. The report must also show standard streams on /dev/null,
 * only descriptors 0 to 2 open, and arguments received verbatim. Detached starts that cannot run
 * must say why. Run must return the exit code, -1 for a killed program, -2 for a missing or
 * relatively named one, and pass arguments without a shell.
 */
#include "process/ProcessLauncher.h"
#include "process/ProcessList.h"

#include "module/ModuleFolder.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

using platform::ProcessLauncher;

const char kHelper[] = "platform_process_test_helper";

// The helper binary is expected to sit beside the test binary.
std::string HelperPath() { return ORBIS_THIS_MODULE_FOLDER() + "/" + kHelper; }

// Reads a FIFO until its writer closes it. The deadline only guards against a helper that
// never starts; it is not a timing assertion.
std::string ReadFifo(const std::string& kPath) {
  // O_NONBLOCK lets the open return at once, before the helper has opened the FIFO for writing.
  const int fd = open(kPath.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return "open failed";
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd entry{fd, POLLIN, 0};
    // The remaining time is recomputed each round, so the total wait stays within 30 seconds
    // however many reads happen. poll returning 0 means that time ran out.
    if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) == 0) {
      text += "<timed out>";
      break;
    }
    char buffer[4096];
    const ssize_t count = read(fd, buffer, sizeof(buffer));
    // A nonblocking read with no data yet fails with EAGAIN, which is not an end, so it retries.
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (count <= 0) break;
    text.append(buffer, static_cast<size_t>(count));
  }
  close(fd);
  return text;
}

// Splits "key=value" lines at the first '=', so "arg=a=b" yields key arg with value "a=b". Lines
// without '=' are dropped. Repeated keys such as arg stay in the order they were written.
std::multimap<std::string, std::string> Fields(const std::string& kReport) {
  std::multimap<std::string, std::string> fields;
  size_t start = 0;
  while (start < kReport.size()) {
    const auto end = kReport.find('\n', start);
    const std::string line = kReport.substr(start, end - start);
    const auto equals = line.find('=');
    if (equals != std::string::npos) fields.emplace(line.substr(0, equals), line.substr(equals + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return fields;
}

// Returns the first value for the key, or an empty string both when the key is missing and when
// its value is empty.
std::string Field(const std::multimap<std::string, std::string>& kFields, const std::string& kKey) {
  const auto found = kFields.find(kKey);
  return found == kFields.end() ? std::string() : found->second;
}

TEST(ProcessLauncherTest, StartsProgramDetachedFromModuleFolder) {
  testsupport::TempDir temp;
  const std::string kOut = temp.File("out");
  const std::string kHold = temp.File("hold");
  ASSERT_EQ(mkfifo(kOut.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(kHold.c_str(), 0600), 0);

  // An inheritable descriptor of the caller must not reach the program.
  const int inheritable = open("/dev/null", O_RDONLY);
  ASSERT_GE(inheritable, 3);

  pid_t pid = 0;
  std::string error;
  ASSERT_TRUE(ProcessLauncher::StartDetachedInFolder(
      ORBIS_THIS_MODULE_FOLDER(), kHelper, {"report", kOut, kHold, "a b", "$HOME;*", ""}, &pid,
      &error))
      << error;
  const auto fields = Fields(ReadFifo(kOut));
  // Closed only after the report was read, so it stayed open for the whole start.
  close(inheritable);

  EXPECT_EQ(Field(fields, "pid"), std::to_string(pid));
  // A different parent id means the program is not this process's child. The session checks show
  // it left this session without becoming a session leader.
  EXPECT_NE(Field(fields, "ppid"), std::to_string(getpid()));
  EXPECT_NE(Field(fields, "sid"), std::to_string(getsid(0)));
  EXPECT_NE(Field(fields, "sid"), std::to_string(pid));  // no session leader: no terminal
  for (const char* pStream : {"stdin", "stdout", "stderr"}) {
    EXPECT_EQ(Field(fields, pStream), "/dev/null") << pStream;
  }
  EXPECT_EQ(Field(fields, "fds"), "0,1,2");
  std::vector<std::string> arguments;
  for (auto [it, end] = fields.equal_range("arg"); it != end; ++it) arguments.push_back(it->second);
  EXPECT_EQ(arguments, (std::vector<std::string>{"a b", "$HOME;*", ""}));

  // Running, found by its file name, and not the caller's child.
  const auto running = platform::ProcessList::FindByName(kHelper);
  EXPECT_NE(std::find(running.begin(), running.end(), static_cast<std::uint32_t>(pid)),
            running.end());
  // WNOHANG with a pid that is not this process's child fails with ECHILD instead of reaping or
  // blocking.
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  // A nonblocking write-open of a FIFO succeeds only while a reader has it open. The helper opened
  // it before reporting, and closing it here hangs up the helper so it exits.
  const int release = open(kHold.c_str(), O_WRONLY | O_NONBLOCK);
  EXPECT_GE(release, 0);
  if (release >= 0) close(release);
}

// Each case pairs a folder and name with a substring that the error text must contain. Names with
// a path part, including "..", are refused before anything runs.
TEST(ProcessLauncherTest, DetachedStartReportsWhatCannotRun) {
  testsupport::TempDir temp;
  const std::string kNotExecutable = temp.Write("plain.txt", "x");
  const struct {
    std::string folder, name, expected;
  } kCases[] = {{ORBIS_THIS_MODULE_FOLDER(), "no_such_program", "No such file"},
                {temp.Path(), "plain.txt", "Permission denied"},
                {ORBIS_THIS_MODULE_FOLDER(), "../bin/x", "plain file name"},
                {ORBIS_THIS_MODULE_FOLDER(), "..", "plain file name"},
                {"relative/folder", kHelper, "not absolute"}};
  for (const auto& kCase : kCases) {
    pid_t pid = 0;
    std::string error;
    EXPECT_FALSE(ProcessLauncher::StartDetachedInFolder(kCase.folder, kCase.name, {}, &pid, &error))
        << kCase.name;
    EXPECT_NE(error.find(kCase.expected), std::string::npos) << error;
  }
  std::string error;
  // A relative program path, and an argument with an embedded NUL byte (a 3-character string),
  // must both be refused.
  EXPECT_FALSE(ProcessLauncher::StartDetached("bin/x", {}, nullptr, &error));
  EXPECT_FALSE(ProcessLauncher::StartDetached(HelperPath(), {std::string("a\0b", 3)}, nullptr, &error));
}

struct RunCase {
  const char* pName;
  std::string program;
  std::vector<std::string> arguments;
  int expected;
};

class ProcessRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(ProcessRunTest, ReturnsExitCode) {
  const RunCase& kCase = GetParam();
  std::string error;
  EXPECT_EQ(ProcessLauncher::Run(kCase.program, kCase.arguments, &error), kCase.expected) << error;
  // Every negative result must come with an error text.
  if (kCase.expected < 0) {
    EXPECT_FALSE(error.empty());
  }
}

// Each case is named after its pName. "name_from_path" and "missing_name" pass a bare name with no
// folder, while "relative_path" must fail like a missing program.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessRunTest,
    ::testing::Values(RunCase{"success", HelperPath(), {"exit", "0"}, 0},
                      RunCase{"exit_code", HelperPath(), {"exit", "3"}, 3},
                      RunCase{"high_exit_code", HelperPath(), {"exit", "255"}, 255},
                      RunCase{"killed", HelperPath(), {"kill"}, -1},
                      RunCase{"name_from_path", "true", {}, 0},
                      RunCase{"missing", "/no/such/program", {}, -2},
                      RunCase{"missing_name", "no_such_program_anywhere", {}, -2},
                      RunCase{"relative_path", "bin/true", {}, -2}),
    [](const auto& kInfo) { return std::string(kInfo.param.pName); });

TEST(ProcessLauncherTest, RunPassesArgumentsWithoutShell) {
  testsupport::TempDir temp;
  std::string error;
  // The helper writes each argument on its own line, so the exact file text shows no expansion,
  // splitting or second command.
  const std::vector<std::string> kArguments = {"stop", "kelvas; touch x", "$HOME", "a b", "*"};
  std::vector<std::string> all = {"args", temp.File("args")};
  all.insert(all.end(), kArguments.begin(), kArguments.end());
  ASSERT_EQ(ProcessLauncher::Run(HelperPath(), all, &error), 0) << error;
  EXPECT_EQ(temp.Read("args"), "stop\nkelvas; touch x\n$HOME\na b\n*\n");
}

}  // namespace
