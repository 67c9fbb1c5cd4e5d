/*
 * Checks that a named mutex admits one holder at a time, whether the rival is another object in
 * this process or a forked child. It checks that the name frees when the holder is destroyed or
 * killed, and that names which would leave the runtime folder are refused. SetUp points the
 * runtime-folder variable at a fresh temporary folder, so every test starts with no lock files.
 */
#include "process/NamedMutex.h"

#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

using platform::NamedMutex;

class NamedMutexTest : public ::testing::Test {
 protected:
  // Must run before any Create so that lock files land in the temporary folder. TearDown unsets
  // the variable so that it does not reach later tests.
  void SetUp() override { setenv("ORBIS_RUNTIME_DIR", mTemp.File("rt").c_str(), 1); }
  void TearDown() override { unsetenv("ORBIS_RUNTIME_DIR"); }

  // Keeps only the status. Tests that check the code and error text call NamedMutex::Create
  // directly.
  NamedMutex::Status Create(const std::string& kName, std::unique_ptr<NamedMutex>* pHeld) {
    int code = 0;
    std::string error;
    return NamedMutex::Create(kName, pHeld, &code, &error);
  }

  testsupport::TempDir mTemp;
};

TEST_F(NamedMutexTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  EXPECT_FALSE(NamedMutex::IsHeld("PortwardenMutex"));
  std::unique_ptr<NamedMutex> first;
  ASSERT_EQ(Create("PortwardenMutex", &first), NamedMutex::Status::kAcquired);
  ASSERT_TRUE(first);
  EXPECT_TRUE(NamedMutex::IsHeld("PortwardenMutex"));
  EXPECT_FALSE(NamedMutex::IsHeld("HubwardenMutex"));

  std::unique_ptr<NamedMutex> second;
  EXPECT_EQ(Create("PortwardenMutex", &second), NamedMutex::Status::kAlreadyExists);
  EXPECT_FALSE(second);
  // The check does not take the mutex: the holder keeps it, nobody else gets it.
  EXPECT_TRUE(NamedMutex::IsHeld("PortwardenMutex"));

  // Destroying the holder is what frees the name. The same `second` pointer is then reused for a
  // fresh acquisition.
  first.reset();
  EXPECT_FALSE(NamedMutex::IsHeld("PortwardenMutex"));
  EXPECT_EQ(Create("PortwardenMutex", &second), NamedMutex::Status::kAcquired);
}

TEST_F(NamedMutexTest, HeldByAnotherProcessUntilItIsKilled) {
  // `ready` carries the child's one-byte verdict on its Create. Nothing is ever written to
  // `release`, so the child blocks on it while holding the mutex until it is killed.
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<NamedMutex> held;
    const char result = Create("HubwardenMutex", &held) == NamedMutex::Status::kAcquired ? 'y' : 'n';
    (void)!write(ready[1], &result, 1);
    char byte;
    (void)!read(release[0], &byte, 1);
    _exit(0);
  }
  char result = 0;
  ASSERT_EQ(read(ready[0], &result, 1), 1);
  ASSERT_EQ(result, 'y');
  EXPECT_TRUE(NamedMutex::IsHeld("HubwardenMutex"));
  std::unique_ptr<NamedMutex> mine;
  EXPECT_EQ(Create("HubwardenMutex", &mine), NamedMutex::Status::kAlreadyExists);

  // SIGKILL gives the child no chance to release anything. The later success therefore shows that
  // the hold ends with the process itself.
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(NamedMutex::IsHeld("HubwardenMutex"));
  EXPECT_EQ(Create("HubwardenMutex", &mine), NamedMutex::Status::kAcquired);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(NamedMutexTest, RefusesNamesOutsideTheRuntimeFolder) {
  // The empty name must be refused too, not mapped to some default file.
  for (const char* pName : {"../escape", "a/b", ""}) {
    std::unique_ptr<NamedMutex> held;
    int code = 0;
    std::string error;
    EXPECT_EQ(NamedMutex::Create(pName, &held, &code, &error), NamedMutex::Status::kFailed)
        << pName;
    EXPECT_NE(code, 0);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(NamedMutex::IsHeld(pName));
  }
  // The check created nothing.
  struct stat info {};
  EXPECT_NE(stat(mTemp.File("rt/PortwardenMutex.lock").c_str(), &info), 0);
}

}  // namespace
