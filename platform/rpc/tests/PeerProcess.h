#pragma once

// rpc_test_peer running as a child process, its standard output on a pipe.

#include <sys/types.h>

#include <string>
#include <vector>

namespace rpctest {

class PeerProcess {
 public:
  explicit PeerProcess(const std::vector<std::string>& kArguments);
  // Kills the child when it still runs and reaps it.
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  pid_t Pid() const { return mPid; }
  // The next line the child prints, without its newline; empty at end of output.
  std::string ReadLine();
  void Kill();
  // Waits for the child; its wait status.
  int Wait();

 private:
  pid_t mPid = -1;
  int mOutput = -1;
  bool mReaped = false;
  int mStatus = 0;
};

}  // namespace rpctest
