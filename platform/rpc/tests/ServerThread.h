#pragma once

// An RPC server listening on its own thread of the test process for the life of the
// object.

#include <atomic>
#include <string>
#include <thread>

#include "rpc/RpcServer.h"

namespace rpctest {

class ServerThread {
 public:
  ServerThread(const std::string& kEndpoint, platform::RpcInterface interface,
               unsigned maxCalls = 10);
  // Stops listening (when still listening) and waits for Listen to return.
  ~ServerThread();

  platform::RpcServer& Server() { return mServer; }
  // Waits for Listen to return (after a procedure stopped it) and gives its result.
  int Join();
  bool Finished() const { return mFinished; }

 private:
  platform::RpcServer mServer;
  std::atomic<bool> mFinished{false};
  int mResult = -1;
  std::thread mThread;
};

}  // namespace rpctest
