/*
 * Runs calls between two processes. PeerProcess starts a helper with a mode such as "serve",
 * "whoami" or "progress-and-die" and an endpoint name. In "serve" mode the test reads the helper's
 * "ready" line before its first call. The tests cover four cases: a normal call with callbacks, a
 * server killed mid-call and then restarted, the server learning the caller's pid, and a client
 * killed during callbacks. Each fixture gets its own runtime folder from RuntimeFolderEnv. It also
 * gets one binding to "RpcPeer", which stays in use across server processes.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "PeerProcess.h"
#include "RuntimeFolderEnv.h"
#include "ServerThread.h"
#include "TestInterface.h"
#include "rpc/RpcBinding.h"
#include "rpc/RpcCallContext.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace {

using platform::RpcBinding;
using platform::RpcCallbacks;
using platform::RpcStatus;
using platform::WireReader;
using platform::WireWriter;
using rpctest::Add;
using rpctest::CodeOf;
using rpctest::PeerProcess;

class RpcProcessTest : public ::testing::Test {
 protected:
  rpctest::RuntimeFolderEnv mFolder;
  // One binding per test; the kill test keeps using it after the server it first reached is gone.
  RpcBinding mBinding{"RpcPeer"};
};

TEST_F(RpcProcessTest, AClientCallsAServerInAnotherProcess) {
  PeerProcess server({"serve", "RpcPeer"});
  // Waiting for "ready" keeps the first call from racing the server's setup.
  ASSERT_EQ(server.ReadLine(), "ready");

  EXPECT_EQ(Add(mBinding, 19, 23), 42);
  const std::vector<uint8_t> whoAmI = mBinding.Call(rpctest::kWhoAmI, WireWriter());
  // The procedure answers with the pid it saw for its caller, which must be this test process.
  EXPECT_EQ(WireReader(whoAmI).ReadI32(), getpid());

  std::vector<float> reports;
  // One callback slot; the progress procedure calls index 0.
  RpcCallbacks callbacks(1);
  callbacks[0] = [&](WireReader& arguments) { reports.push_back(arguments.ReadFloat()); };
  WireWriter request;
  // With 2 steps the procedure reports 0/2, 1/2 and 2/2, giving 0, 0.5 and 1, and answers 3.
  request.WriteI32(2);
  const std::vector<uint8_t> response = mBinding.Call(rpctest::kProgress, request, &callbacks);
  EXPECT_EQ(WireReader(response).ReadI32(), 3);
  EXPECT_EQ(reports, (std::vector<float>{0.0f, 0.5f, 1.0f}));

  // The exit procedure ends the other process normally, after its answer came back.
  const std::vector<uint8_t> exitResponse = mBinding.Call(rpctest::kExit, WireWriter());
  EXPECT_EQ(WireReader(exitResponse).ReadI32(), RpcStatus::kOk);
  const int status = server.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(RpcProcessTest, AKilledServerIsACallFailureAndARestartServesTheSameBinding) {
  {
    PeerProcess server({"serve", "RpcPeer"});
    ASSERT_EQ(server.ReadLine(), "ready");
    // Killed while it waits for the first callback's acknowledgement: mid-call for sure.
    RpcCallbacks callbacks(1);
    callbacks[0] = [&](WireReader& arguments) {
      arguments.ReadFloat();
      server.Kill();
      server.Wait();
    };
    WireWriter request;
    request.WriteI32(3);
    // The call in flight fails with kCallFailed; the next one finds nobody listening and gets
    // kServerUnavailable.
    EXPECT_EQ(CodeOf([&] { mBinding.Call(rpctest::kProgress, request, &callbacks); }),
              RpcStatus::kCallFailed);
    EXPECT_EQ(CodeOf([&] { Add(mBinding, 1, 1); }), RpcStatus::kServerUnavailable);
  }
  // A new server on the same endpoint name is reached by the same binding with no reset.
  PeerProcess restarted({"serve", "RpcPeer"});
  ASSERT_EQ(restarted.ReadLine(), "ready");  // over the socket the killed one left behind
  EXPECT_EQ(Add(mBinding, 2, 2), 4);
}

TEST_F(RpcProcessTest, TheServerTakesTheCallersPidFromTheSocket) {
  rpctest::ServerThread server("RpcPeer", rpctest::MakeTestInterface());
  // The helper calls the in-process server's whoami procedure and prints the pid it got back,
  // which must equal the helper's own pid.
  PeerProcess client({"whoami", "RpcPeer"});
  EXPECT_EQ(client.ReadLine(), std::to_string(client.Pid()));
  EXPECT_EQ(client.Wait(), 0);
}

TEST_F(RpcProcessTest, AClientKilledInACallbackLeavesTheServerServing) {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<bool> delivered;
  bool finished = false;
  platform::RpcInterface interface = rpctest::MakeTestInterface();
  // Replaces progress with a version that records, for each callback, whether Callback reported it
  // delivered, then publishes the list under the mutex.
  interface.procedures[rpctest::kProgress] = [&](platform::RpcCallContext& context, WireReader& in,
                                                 WireWriter& out) {
    const int32_t steps = in.ReadI32();
    if (!in.Finish()) return RpcStatus::kBadStubData;
    std::vector<bool> results;
    // Inclusive bound: 4 steps give five callbacks with 0, 0.25, 0.5, 0.75 and 1.
    for (int32_t i = 0; i <= steps; ++i) {
      WireWriter arguments;
      arguments.WriteFloat(float(i) / float(steps));
      results.push_back(context.Callback(0, arguments));
    }
    std::lock_guard<std::mutex> lock(mutex);
    delivered = results;
    finished = true;
    changed.notify_all();
    out.WriteI32(0);
    return RpcStatus::kOk;
  };
  rpctest::ServerThread server("RpcPeer", std::move(interface));

  PeerProcess client({"progress-and-die", "RpcPeer", "4", "2"});
  // The helper must have died by SIGKILL rather than exiting, so it was killed inside the callback
  // sequence.
  const int status = client.Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The procedure keeps running after the client dies; wait until it has tried every callback.
    changed.wait(lock, [&] { return finished; });
  }
  // Only the first callback counts as delivered; the rest fail, yet the procedure still finishes.
  EXPECT_EQ(delivered, (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(Add(mBinding, 5, 5), 10);
}

}  // namespace
