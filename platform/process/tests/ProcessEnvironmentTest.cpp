#include "process/ProcessEnvironment.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace {

using platform::ProcessEnvironment;

TEST(ProcessEnvironmentTest, TempFolderComesFromTmpdirWhenUsable) {
  testsupport::TempDir temp;
  const struct {
    std::string value;
    std::string expected;
  } kCases[] = {{temp.Path(), temp.Path()},
                {temp.Path() + "//", temp.Path()},
                {"relative", "/tmp"},
                {temp.File("missing"), "/tmp"},
                {"", "/tmp"}};
  for (const auto& kCase : kCases) {
    setenv("TMPDIR", kCase.value.c_str(), 1);
    EXPECT_EQ(ProcessEnvironment::TempFolder(), kCase.expected) << kCase.value;
  }
  unsetenv("TMPDIR");
  EXPECT_EQ(ProcessEnvironment::TempFolder(), "/tmp");
}

TEST(ProcessEnvironmentTest, IdsOfProcessAndThread) {
  EXPECT_EQ(ProcessEnvironment::ProcessId(), static_cast<std::uint32_t>(getpid()));
  // The main thread's id is the process id; another thread has its own.
  EXPECT_EQ(ProcessEnvironment::ThreadId(), ProcessEnvironment::ProcessId());
  std::uint32_t other = 0;
  std::thread([&] { other = ProcessEnvironment::ThreadId(); }).join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, ProcessEnvironment::ThreadId());
}

}  // namespace
