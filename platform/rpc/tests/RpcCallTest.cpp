/*
 * End-to-end tests of calls made through RpcBinding to an RpcServer run by ServerThread, each test
 * in a fresh runtime folder from RuntimeFolderEnv. They cover arguments of every layout, peer
 * identity, faults and their status codes, string bindings, callbacks, stopping and unregistering,
 * the bound on concurrent calls, threads sharing one binding, server restarts and stale socket
 * files. CodeOf turns a call that fails into its status code.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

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
using rpctest::ServerThread;

class RpcCallTest : public ::testing::Test {
 protected:
  // Declared first, so it is built before mBinding and destroyed after it.
  rpctest::RuntimeFolderEnv mFolder;
  RpcBinding mBinding{"RpcTest"};
};

TEST_F(RpcCallTest, CallsCarryEveryArgumentKind) {
  ServerThread server("RpcTest", rpctest::MakeTestInterface());
  EXPECT_EQ(Add(mBinding, 40, 2), 42);
  EXPECT_EQ(Add(mBinding, -7, 3), -4);

  std::vector<uint8_t> block(64 * 1024);
  // i ^ (i >> 8) changes from one 256-byte block to the next, so shifted blocks would not compare
  // equal.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i ^ (i >> 8));
  WireWriter echo;
  echo.WriteByteBuffer(block);
  const std::vector<uint8_t> response = mBinding.Call(rpctest::kEcho, echo);
  WireReader reader(response);
  EXPECT_TRUE(reader.ReadByteBuffer() == block);
  EXPECT_TRUE(reader.Finish());

  WireWriter mixed;
  mixed.WriteWideString(u"ZD5017");
  mixed.WriteString("/tmp/fw.bin");
  mixed.WritePresence(true);
  const rpctest::Job job{7, 1, 50, 0, 40, 3, 0x10, 0x10, 1, 0};
  mixed.WriteRecord(job);
  mixed.WriteCount(2);
  mixed.WriteByteBuffer(std::vector<uint8_t>{});
  mixed.WriteByteBuffer(std::vector<uint8_t>{0xAA, 0x55});
  const std::vector<uint8_t> mixedResponse = mBinding.Call(rpctest::kMixed, mixed);
  // kMixed is expected to return its arguments byte for byte, so one comparison checks the wide
  // string, string, presence byte, record and array of buffers together.
  EXPECT_EQ(mixedResponse, mixed.Bytes());
}

TEST_F(RpcCallTest, PeerIdentityComesFromTheSocket) {
  ServerThread server("RpcTest", rpctest::MakeTestInterface());
  const std::vector<uint8_t> response = mBinding.Call(rpctest::kWhoAmI, WireWriter());
  WireReader reader(response);
  // The client is this process, so the identity the server reports must be this process's pid and
  // effective uid.
  EXPECT_EQ(reader.ReadI32(), getpid());
  EXPECT_EQ(reader.ReadU32(), geteuid());
  EXPECT_TRUE(reader.Finish());
}

struct FaultCase {
  const char* name;
  uint32_t procedure;
  std::vector<uint8_t> payload;
  int expected;
};

void PrintTo(const FaultCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class RpcFaultTest : public RpcCallTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RpcFaultTest, FaultReachesTheClientAndTheBindingGoesOn) {
  platform::RpcInterface interface = rpctest::MakeTestInterface();
  // Appended after the test interface, these entries get the numbers kCount (throws), kCount + 1
  // (ignores the reader) and kCount + 2 (null), as the cases below use them.
  interface.procedures.push_back([](platform::RpcCallContext&, WireReader&, WireWriter&) -> int {
    throw std::runtime_error("procedure failed");
  });
  interface.procedures.push_back([](platform::RpcCallContext&, WireReader& in, WireWriter&) {
    in.ReadI32();  // ignores the reader's verdict
    return RpcStatus::kOk;
  });
  interface.procedures.push_back(nullptr);
  ServerThread server("RpcTest", std::move(interface));

  WireWriter request;
  // WriteFixed sends the case's bytes as they are, with no count or layout added.
  request.WriteFixed(GetParam().payload.data(), GetParam().payload.size());
  EXPECT_EQ(CodeOf([&] { mBinding.Call(GetParam().procedure, request); }), GetParam().expected);
  // After every fault the same binding must still complete an ordinary call.
  EXPECT_EQ(Add(mBinding, 1, 2), 3);
}

// Add needs two 4-byte ints: 3 bytes is short and 9 leaves one byte over. The Echo case declares
// 0xFFFF = 65535 bytes with 2 left. The kCount + 1 case shows a failed reader still gives
// kBadStubData after the procedure returned kOk.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpcFaultTest,
    ::testing::Values(
        FaultCase{"unknown_procedure", 99, {}, RpcStatus::kProcnumOutOfRange},
        FaultCase{"empty_table_entry", rpctest::kCount + 2, {}, RpcStatus::kProcnumOutOfRange},
        FaultCase{"short_arguments", rpctest::kAdd, {1, 0, 0}, RpcStatus::kBadStubData},
        FaultCase{"trailing_arguments", rpctest::kAdd, {1, 0, 0, 0, 2, 0, 0, 0, 9},
                  RpcStatus::kBadStubData},
        FaultCase{"count_beyond_payload", rpctest::kEcho, {0xFF, 0xFF, 0, 0, 1, 2},
                  RpcStatus::kBadStubData},
        FaultCase{"procedure_throws", rpctest::kCount, {}, RpcStatus::kInternalError},
        FaultCase{"unchecked_bad_arguments", rpctest::kCount + 1, {1},
                  RpcStatus::kBadStubData}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RpcCallTest, NobodyListeningIsServerUnavailable) {
  // No ServerThread runs in this test, so nothing is listening.
  EXPECT_EQ(CodeOf([&] { Add(mBinding, 1, 2); }), RpcStatus::kServerUnavailable);
}

TEST_F(RpcCallTest, StringBindingsComposeAndParse) {
  std::string composed;
  ASSERT_EQ(RpcBinding::ComposeStringBinding("ncalrpc", "Portcourier", &composed), RpcStatus::kOk);
  EXPECT_EQ(composed, "ncalrpc:[Portcourier]");
  std::unique_ptr<RpcBinding> binding;
  ASSERT_EQ(RpcBinding::FromStringBinding(composed, &binding), RpcStatus::kOk);
  EXPECT_EQ(binding->Endpoint(), "Portcourier");

  EXPECT_EQ(RpcBinding::ComposeStringBinding("ncacn_ip_tcp", "Portcourier", &composed),
            RpcStatus::kProtseqNotSupported);
  EXPECT_EQ(RpcBinding::ComposeStringBinding("ncalrpc", "../etc", &composed),
            RpcStatus::kInvalidEndpointFormat);
  // An empty text, a missing separator or brackets, an unclosed bracket and an empty protocol
  // sequence are each refused, and the output stays null.
  for (const char* bad : {"", "ncalrpc", "ncalrpc:Portcourier", "ncalrpc:[Portcourier", ":[x]"}) {
    std::unique_ptr<RpcBinding> none;
    EXPECT_NE(RpcBinding::FromStringBinding(bad, &none), RpcStatus::kOk) << bad;
    EXPECT_EQ(none, nullptr);
  }
}

TEST_F(RpcCallTest, CallbacksRunOnTheCallingThreadBeforeTheResponse) {
  ServerThread server("RpcTest", rpctest::MakeTestInterface());
  std::vector<float> reports;
  std::vector<std::thread::id> threads;
  RpcCallbacks callbacks(1);
  callbacks[0] = [&](WireReader& arguments) {
    reports.push_back(arguments.ReadFloat());
    threads.push_back(std::this_thread::get_id());
  };
  WireWriter request;
  request.WriteI32(4);
  const std::vector<uint8_t> response = mBinding.Call(rpctest::kProgress, request, &callbacks);
  WireReader reader(response);
  EXPECT_EQ(reader.ReadI32(), 5);
  // An argument of 4 yields five reports in steps of a quarter and a result of 5.
  EXPECT_EQ(reports, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
  for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(RpcCallTest, AFailingCallbackRoutineDoesNotEndTheCall) {
  ServerThread server("RpcTest", rpctest::MakeTestInterface());
  WireWriter request;
  request.WriteI32(2);
  // No routines at all: each callback is refused, the call still completes.
  std::vector<uint8_t> response = mBinding.Call(rpctest::kProgress, request);
  // The result counts accepted callbacks: 0 when there are no routines, and 2 below when one of
  // the three throws.
  EXPECT_EQ(WireReader(response).ReadI32(), 0);

  int calls = 0;
  RpcCallbacks throwing(1);
  throwing[0] = [&](WireReader& arguments) {
    arguments.ReadFloat();
    if (++calls == 2) throw std::runtime_error("routine failed");
  };
  response = mBinding.Call(rpctest::kProgress, request, &throwing);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(WireReader(response).ReadI32(), 2);
}

TEST_F(RpcCallTest, AProcedureStopsListeningAndListenReturnsAfterItsAnswer) {
  ServerThread server("RpcTest", rpctest::MakeTestInterface());
  const std::string socketPath = server.Server().SocketPath();
  RpcBinding other("RpcTest");
  // This binding's connection stays open and idle, so stopping has to end it as well.
  EXPECT_EQ(Add(other, 1, 1), 2);  // an idle connection that stopping has to end

  const std::vector<uint8_t> response = mBinding.Call(rpctest::kExit, WireWriter());
  WireReader reader(response);
  EXPECT_EQ(reader.ReadI32(), RpcStatus::kOk);
  EXPECT_EQ(reader.ReadI32(), RpcStatus::kOk);
  EXPECT_EQ(server.Join(), RpcStatus::kOk);

  struct stat info {};
  // lstat failing shows the socket file was removed when listening stopped.
  EXPECT_NE(lstat(socketPath.c_str(), &info), 0);
  EXPECT_EQ(CodeOf([&] { Add(other, 1, 1); }), RpcStatus::kServerUnavailable);
  // A second stop after Listen has returned reports kNotListening.
  EXPECT_EQ(server.Server().StopListening(), RpcStatus::kNotListening);
}

TEST_F(RpcCallTest, UnregisteredInterfaceAnswersUnknownInterface) {
  ServerThread server("RpcTest", rpctest::MakeTestInterface());
  EXPECT_EQ(Add(mBinding, 2, 2), 4);
  EXPECT_EQ(server.Server().UnregisterInterface(), RpcStatus::kOk);
  EXPECT_EQ(CodeOf([&] { Add(mBinding, 2, 2); }), RpcStatus::kUnknownInterface);
  EXPECT_EQ(server.Server().RegisterInterface(rpctest::MakeTestInterface()), RpcStatus::kOk);
  EXPECT_EQ(Add(mBinding, 2, 2), 4);
}

TEST_F(RpcCallTest, ConcurrentCallsAreBoundedAndTheRestWait) {
  std::mutex mutex;
  std::condition_variable changed;
  int inside = 0;
  int mostInside = 0;
  bool open = false;
  platform::RpcInterface interface = rpctest::MakeTestInterface();
  // Each call holds its thread until open is set, so the count of calls inside shows how many run
  // at once.
  interface.procedures.push_back([&](platform::RpcCallContext&, WireReader&, WireWriter& out) {
    std::unique_lock<std::mutex> lock(mutex);
    mostInside = std::max(mostInside, ++inside);
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
    --inside;
    out.WriteI32(1);
    return RpcStatus::kOk;
  });
  // The third argument bounds running calls at 2.
  ServerThread server("RpcTest", std::move(interface), 2);

  std::vector<std::thread> callers;
  for (int i = 0; i < 3; ++i) {
    // Three callers against a bound of 2, so one must wait.
    callers.emplace_back([&] { mBinding.Call(rpctest::kCount, WireWriter()); });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return inside == 2; });
  }
  while (server.Server().WaitingCalls() != 1) std::this_thread::yield();
  EXPECT_EQ(server.Server().ActiveCalls(), 2u);
  {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(mostInside, 2);
}

TEST_F(RpcCallTest, StoppingLetsTheRunningCallAnswerAndTurnsAwayTheWaitingOne) {
  std::mutex mutex;
  std::condition_variable changed;
  bool inside = false;
  bool open = false;
  platform::RpcInterface interface = rpctest::MakeTestInterface();
  interface.procedures.push_back([&](platform::RpcCallContext&, WireReader&, WireWriter& out) {
    std::unique_lock<std::mutex> lock(mutex);
    inside = true;
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
    out.WriteI32(1);
    return RpcStatus::kOk;
  });
  // A bound of 1, so a second call has to wait behind the blocked one.
  ServerThread server("RpcTest", std::move(interface), 1);

  int runningCode = -1;
  int waitingCode = -1;
  std::thread running([&] { runningCode = CodeOf([&] { mBinding.Call(rpctest::kCount, WireWriter()); }); });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return inside; });
  }
  // Starting the second caller only once the first is inside makes it the queued call.
  std::thread waiting([&] { waitingCode = CodeOf([&] { Add(mBinding, 1, 1); }); });
  while (server.Server().WaitingCalls() != 1) std::this_thread::yield();

  // Stopping while one call is held and one waits: the waiting call is refused with kCallFailedDne
  // before the held one is released.
  EXPECT_EQ(server.Server().StopListening(), RpcStatus::kOk);
  waiting.join();
  EXPECT_EQ(waitingCode, RpcStatus::kCallFailedDne);
  {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
  running.join();
  EXPECT_EQ(runningCode, RpcStatus::kOk);
  // Join returns Listen's status, kOk once the held call has answered.
  EXPECT_EQ(server.Join(), RpcStatus::kOk);
}

TEST_F(RpcCallTest, ThreadsSharingABindingGetTheirOwnAnswersAndCallbacks) {
  ServerThread server("RpcTest", rpctest::MakeTestInterface());
  std::vector<std::thread> threads;
  std::vector<int> wrong(12, 0);
  for (int t = 0; t < 12; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        // Every third thread (t = 0, 3, 6, 9) makes Progress calls with callbacks, the others make
        // Adds with results unique to the thread.
        if (t % 3 != 0) {
          if (Add(mBinding, t * 1000, i) != t * 1000 + i) ++wrong[t];
          continue;
        }
        const std::thread::id caller = std::this_thread::get_id();
        int reports = 0;
        RpcCallbacks callbacks(1);
        callbacks[0] = [&](WireReader& arguments) {
          arguments.ReadFloat();
          // Only reports on the calling thread count, so a callback delivered to another caller's
          // thread would leave reports below t + 1.
          if (std::this_thread::get_id() == caller) ++reports;
        };
        WireWriter request;
        request.WriteI32(t);
        const std::vector<uint8_t> response = mBinding.Call(rpctest::kProgress, request, &callbacks);
        if (WireReader(response).ReadI32() != t + 1 || reports != t + 1) ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(12, 0));
}

TEST_F(RpcCallTest, ABindingOutlivesARestartedServer) {
  {
    ServerThread first("RpcTest", rpctest::MakeTestInterface());
    // The first server stops when its scope ends; the same binding then has to reach the second
    // server started on the same endpoint.
    EXPECT_EQ(Add(mBinding, 1, 2), 3);
  }
  ServerThread second("RpcTest", rpctest::MakeTestInterface());
  EXPECT_EQ(Add(mBinding, 3, 4), 7);
}

TEST_F(RpcCallTest, AStaleSocketIsReplacedAndALiveOneIsNot) {
  std::string error;
  int status = RpcStatus::kOk;
  platform::RpcServer probe;
  // Holds the RpcTest endpoint without calling Listen; its path is kept for the check below.
  ASSERT_EQ(probe.UseEndpoint("RpcTest", 1, &error), RpcStatus::kOk) << error;
  const std::string path = probe.SocketPath();
  // A socket file nobody listens on, as an ended server leaves it.
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string stalePath = mFolder.Path() + "/Stale.sock";
  std::strcpy(address.sun_path, stalePath.c_str());
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(stale);
  platform::RpcServer fresh;
  // A server can take the Stale endpoint although that socket file already exists.
  EXPECT_EQ(fresh.UseEndpoint("Stale", 1, &error), RpcStatus::kOk) << error;

  platform::RpcServer second;
  status = second.UseEndpoint("RpcTest", 1, &error);
  // The probe's socket is not replaced: the second server gets kAddressInUse, the probe keeps its
  // path, and Listen without an endpoint returns kNoEndpoint.
  EXPECT_EQ(status, RpcStatus::kAddressInUse);
  EXPECT_EQ(probe.SocketPath(), path);
  EXPECT_EQ(second.Listen(1), RpcStatus::kNoEndpoint);
}

}  // namespace
