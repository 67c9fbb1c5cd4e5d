/*
 * Runs an RPC server's Listen on a background thread for the object's life. The constructor binds
 * the endpoint and registers the interface before the thread starts. The destructor or Join waits
 * for that thread, and mFinished tells the destructor when stopping is no longer needed.
 */
#include "ServerThread.h"

#include <gtest/gtest.h>

#include "rpc/RpcStatus.h"

namespace rpctest {

ServerThread::ServerThread(const std::string& kEndpoint, platform::RpcInterface interface,
                           unsigned maxCalls) {
  std::string error;
  EXPECT_EQ(mServer.UseEndpoint(kEndpoint, maxCalls, &error), platform::RpcStatus::kOk) << error;
  EXPECT_EQ(mServer.RegisterInterface(std::move(interface)), platform::RpcStatus::kOk);
  mThread = std::thread([this] {
    mResult = mServer.Listen(1234);
    // This is set only after mResult is stored, so the destructor's loop ends once Listen has
    // returned by itself.
    mFinished = true;
  });
}

ServerThread::~ServerThread() {
  if (mThread.joinable()) {
    // Listen may not have started yet; stopping is only possible once it has.
    while (!mFinished && mServer.StopListening() != platform::RpcStatus::kOk) {
      std::this_thread::yield();
    }
    mThread.join();
  }
}

int ServerThread::Join() {
  if (mThread.joinable()) mThread.join();
  return mResult;
}

}  // namespace rpctest
