/*
 * Runs ServiceSkeleton on a background thread and calls it through an RpcBinding on the same
 * endpoint. It checks that IpcGetID registers the caller's real process, that IpcExit ends serving
 * only when exactly one registered process still runs, that a second instance or an endpoint clash
 * stops Run, and that service procedures start at number 2. The process lister is a lambda over a
 * vector the test changes between calls. Log text is read back from the file Logger opened in
 * SetUp.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include "clock/FakeClock.h"
#include "common/Logger.h"
#include "common/ServiceSkeleton.h"
#include "rpc/RpcBinding.h"
#include "rpc/RpcException.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "testsupport/TempDir.h"

namespace {

using platform::RpcBinding;
using platform::RpcException;
using platform::WireReader;
using platform::WireWriter;
using services::ServiceConfig;
using services::ServiceSkeleton;

ServiceConfig Config(const std::string& kEndpoint = "SkeletonTest") {
  ServiceConfig config;
  config.serviceName = "Portwarden";
  config.mutexName = "SkeletonTestMutex";
  config.endpoint = kEndpoint;
  return config;
}

int32_t GetId(RpcBinding& binding, int32_t claimedPid) {
  WireWriter request;
  request.WriteI32(claimedPid);
  const std::vector<uint8_t> kResponse = binding.Call(0, request);
  WireReader reader(kResponse);
  const int32_t kId = reader.ReadI32();
  reader.FinishOrThrow();
  return kId;
}

void Exit(RpcBinding& binding) { binding.Call(1, WireWriter()); }

// The endpoint comes up after the manager is made: call until it answers (10 s at most).
std::vector<uint8_t> CallWhenUp(RpcBinding& binding, uint32_t procedure, const WireWriter& kRequest) {
  const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    try {
      return binding.Call(procedure, kRequest);
    } catch (const RpcException&) {
      if (std::chrono::steady_clock::now() > kDeadline) throw;
      std::this_thread::yield();
    }
  }
}

WireWriter Pid(int32_t pid) {
  WireWriter request;
  request.WriteI32(pid);
  return request;
}

class ServiceSkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own ORBIS_RUNTIME_DIR, which TearDown removes again.
    setenv("ORBIS_RUNTIME_DIR", mRuntime.Path().c_str(), 1);
    services::Logger::Close();
    services::Logger::OpenIn(mTemp.Path(), "Portwarden", mClock);
  }
  void TearDown() override {
    services::Logger::Close();
    unsetenv("ORBIS_RUNTIME_DIR");
  }

  // Runs the skeleton in a thread; the future gives Run's result.
  std::future<int> Start(ServiceSkeleton& skeleton, std::vector<platform::RpcProcedure> procedures = {}) {
    // Start returns only once the manager function has run, that is once Run has got past the
    // single-instance mutex. The endpoint may still be coming up, so the first call goes through
    // CallWhenUp.
    std::promise<void> created;
    auto managerMade = created.get_future();
    // The lambda copies procedures and takes the promise by move; it is mutable so that set_value
    // can be called. The skeleton is captured by reference and must outlive the future.
    auto result = std::async(std::launch::async, [&skeleton, procedures, this, p = std::move(created)]() mutable {
      return skeleton.Run([&] { ++mManagers; p.set_value(); }, procedures);
    });
    managerMade.wait();
    return result;
  }

  std::string Log() const {
    std::ifstream in(services::Logger::FilePath());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  testsupport::TempDir mRuntime;
  testsupport::TempDir mTemp;
  platform::FakeClock mClock;
  std::atomic<int> mManagers{0};
  // This is the endpoint Config uses by default.
  RpcBinding mBinding{"SkeletonTest"};
};

TEST_F(ServiceSkeletonTest, IdsComeFromTheSocketsProcessNotTheMessage) {
  std::vector<uint32_t> running;
  ServiceSkeleton skeleton(Config(), [&running] { return running; });
  auto result = Start(skeleton);
  // The message claims pid 12345, but the registry ends up holding getpid(): the pid in the
  // message is not the one recorded.
  const std::vector<uint8_t> kFirst = CallWhenUp(mBinding, 0, Pid(12345));
  WireReader first(kFirst);
  EXPECT_EQ(first.ReadI32(), 0);
  EXPECT_EQ(GetId(mBinding, 777), 0);
  EXPECT_EQ(skeleton.Registry().Processes(), (std::vector<uint32_t>{static_cast<uint32_t>(getpid())}));
  // Two pids registered by hand get ids 1 and 2, so IpcExit has three registered processes to
  // count.
  EXPECT_EQ(skeleton.Registry().Register(100), 1);
  EXPECT_EQ(skeleton.Registry().Register(200), 2);

  // None of the registered processes runs (an unreadable list, or all gone): keep serving.
  Exit(mBinding);
  EXPECT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  // Two still run: keep serving.
  running = {1, 100, static_cast<uint32_t>(getpid())};
  Exit(mBinding);
  EXPECT_EQ(GetId(mBinding, 0), 0);
  // Only the caller still runs: serving ends and Run returns 0.
  running = {1, static_cast<uint32_t>(getpid())};
  Exit(mBinding);
  EXPECT_EQ(result.get(), 0);
  EXPECT_EQ(mManagers.load(), 1);

  const std::string kLog = Log();
  EXPECT_NE(kLog.find("] [IpcGetID] PID = " + std::to_string(getpid()) + "\n"), std::string::npos);
  EXPECT_EQ(kLog.find("PID = 12345"), std::string::npos);
  EXPECT_NE(kLog.find("] [IpcGetID] id = 0\n"), std::string::npos);
  EXPECT_NE(kLog.find("] [IpcExit] exist process count = 0\n"), std::string::npos);
  EXPECT_NE(kLog.find("] [IpcExit] exist process count = 2\n"), std::string::npos);
  EXPECT_NE(kLog.find("] [IpcExit] exist process count = 1\n"), std::string::npos);
}

TEST_F(ServiceSkeletonTest, SecondInstanceEndsAtOnceAndFailedStepsReturnMinusOne) {
  std::vector<uint32_t> running{static_cast<uint32_t>(getpid())};
  ServiceSkeleton first(Config(), [&running] { return running; });
  auto result = Start(first);

  // Same mutex name but another endpoint: Run stops at the mutex, prints and logs the notice, and
  // returns 0 without calling its manager function, so mManagers stays 1.
  ServiceSkeleton second(Config("Elsewhere"), [] { return std::vector<uint32_t>{}; });
  testing::internal::CaptureStdout();
  EXPECT_EQ(second.Run([this] { ++mManagers; }, {}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Portwarden is already running, exiting...\n");
  EXPECT_NE(Log().find("] Portwarden is already running, exiting...\n"), std::string::npos);
  EXPECT_EQ(mManagers.load(), 1);

  // Another mutex but the same endpoint: the endpoint cannot be had.
  ServiceConfig clash = Config();
  clash.mutexName = "OtherMutex";
  // Waiting until the first server answers makes sure its endpoint is taken before third tries for
  // it.
  CallWhenUp(mBinding, 0, Pid(0));
  ServiceSkeleton third(clash, [] { return std::vector<uint32_t>{}; });
  testing::internal::CaptureStdout();
  EXPECT_EQ(third.Run([] {}, {}), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("RpcServerUseProtseqEp() failed with status code ", 0), 0u);
  EXPECT_NE(Log().find("RpcServerUseProtseqEp() failed, status code ="), std::string::npos);

  Exit(mBinding);
  EXPECT_EQ(result.get(), 0);
}

TEST_F(ServiceSkeletonTest, ServiceProceduresFollowTheSkeletonsAndMalformedCallsFault) {
  ServiceSkeleton skeleton(Config(), [] { return std::vector<uint32_t>{static_cast<uint32_t>(getpid())}; });
  std::atomic<int> calls{0};
  // The first procedure in the list gets number 2. It doubles its int32 and answers kBadStubData
  // when request.Finish() fails.
  auto result = Start(skeleton, {[&calls](platform::RpcCallContext&, WireReader& request, WireWriter& response) {
    const int32_t kValue = request.ReadI32();
    if (!request.Finish()) return platform::RpcStatus::kBadStubData;
    ++calls;
    response.WriteI32(kValue * 2);
    return platform::RpcStatus::kOk;
  }});
  WireWriter request;
  request.WriteI32(21);
  const std::vector<uint8_t> kResponse = CallWhenUp(mBinding, 2, request);
  WireReader reader(kResponse);
  EXPECT_EQ(reader.ReadI32(), 42);
  int code = 0;
  try {
    // An IpcGetID call with no pid fails with kBadStubData. The GetId call after it shows the
    // server keeps serving.
    mBinding.Call(0, WireWriter());  // IpcGetID without its pid
  } catch (const RpcException& kError) {
    code = kError.Code();
  }
  EXPECT_EQ(code, platform::RpcStatus::kBadStubData);
  EXPECT_EQ(GetId(mBinding, 1), 0);  // still serving
  Exit(mBinding);
  EXPECT_EQ(result.get(), 0);
  EXPECT_EQ(calls.load(), 1);
}

}  // namespace
