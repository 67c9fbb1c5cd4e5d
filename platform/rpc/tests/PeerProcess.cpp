/*
 * Starts the test peer with posix_spawn, its standard output joined to a close-on-exec pipe that
 * ReadLine reads one byte at a time. Kill and Wait act only while mReaped is false, so the
 * destructor kills and reaps a child that was not already waited for.
 */
#include "PeerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace rpctest {

PeerProcess::PeerProcess(const std::vector<std::string>& kArguments) {
  int pipeFds[2];
  // With O_CLOEXEC the pipe ends do not stay open in the child, apart from the write end that dup2
  // installs as its stdout.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  std::vector<std::string> arguments = {ORBIS_RPC_TEST_PEER};
  arguments.insert(arguments.end(), kArguments.begin(), kArguments.end());
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent keeps no write end, so reads see end of output once the child and its output are
  // gone.
  close(pipeFds[1]);
  mOutput = pipeFds[0];
}

PeerProcess::~PeerProcess() {
  if (mPid > 0 && !mReaped) {
    Kill();
    Wait();
  }
  if (mOutput >= 0) close(mOutput);
}

std::string PeerProcess::ReadLine() {
  std::string line;
  char c;
  for (;;) {
    const ssize_t got = read(mOutput, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    // At end of output or on an error it returns what was read, possibly an empty or partial line.
    if (got <= 0 || c == '\n') return line;
    line += c;
  }
}

void PeerProcess::Kill() {
  if (mPid > 0 && !mReaped) kill(mPid, SIGKILL);
}

int PeerProcess::Wait() {
  if (mPid > 0 && !mReaped) {
    // Retries when a signal interrupts the wait; mStatus then holds the wait status.
    while (waitpid(mPid, &mStatus, 0) < 0 && errno == EINTR) {
    }
    mReaped = true;
  }
  return mStatus;
}

}  // namespace rpctest
