/*
 * Runs one service's start-up and its two built-in procedures. Run takes a single-instance named
 * mutex, lets the caller create its manager, opens the local endpoint, and registers an interface.
 * That interface lists IpcGetID and IpcExit first, followed by the caller's procedures, and then
 * the server listens. Each failing step logs, prints and returns -1. When callMutex is set, every
 * procedure runs under one shared mutex. IpcGetID records callers in the registry, and IpcExit
 * stops the server when exactly one registered process is still running.
 */
#include "common/ServiceSkeleton.h"

#include <cstdio>
#include <memory>

#include "common/Logger.h"
#include "process/NamedMutex.h"
#include "process/ProcessList.h"
#include "rpc/RpcCallContext.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace services {

ServiceSkeleton::ServiceSkeleton(ServiceConfig config)
    : ServiceSkeleton(std::move(config), [] { return platform::ProcessList::RunningIds(); }) {}

ServiceSkeleton::ServiceSkeleton(ServiceConfig config, ProcessLister lister)
    : mConfig(std::move(config)), mLister(std::move(lister)) {}

ServiceSkeleton::~ServiceSkeleton() = default;

int ServiceSkeleton::Run(const std::function<void()>& kCreateManager,
                         std::vector<platform::RpcProcedure> procedures) {
  std::unique_ptr<platform::NamedMutex> held;
  int errorCode = 0;
  std::string error;
  switch (platform::NamedMutex::Create(mConfig.mutexName, &held, &errorCode, &error)) {
    case platform::NamedMutex::Status::kAcquired:
      break;
    case platform::NamedMutex::Status::kAlreadyExists: {
      const std::string kText = mConfig.serviceName + " is already running, exiting...";
      Logger::Write(kText);
      std::printf("%s\n", kText.c_str());
      std::fflush(stdout);
      // A second instance is not an error: it says so and returns 0.
      return 0;
    }
    case platform::NamedMutex::Status::kFailed:
      Logger::Write("CreateMutex() failed with error", errorCode);
      std::printf("CreateMutex() failed with error %d\n", errorCode);
      std::fflush(stdout);
      return -1;
  }
  // The mutex is kept for the skeleton's lifetime, so the single-instance claim lasts as long as
  // the object does.
  mInstance = std::move(held);

  // The manager is made before the endpoint opens and the interface is registered, so no call can
  // reach the procedures before it exists.
  kCreateManager();

  int status = platform::RpcStatus::kOk;
  // Only the local protocol sequence is served. Any other yields the not-supported status and
  // takes the same failure path as a failed endpoint.
  if (mConfig.protocolSequence != "ncalrpc") {
    status = platform::RpcStatus::kProtseqNotSupported;
  } else {
    status = mServer.UseEndpoint(mConfig.endpoint, mConfig.endpointMaxCalls, &error);
  }
  if (status != platform::RpcStatus::kOk) {
    Logger::Write("RpcServerUseProtseqEp() failed, status code =", status);
    std::printf("RpcServerUseProtseqEp() failed with status code %d\n", status);
    std::fflush(stdout);
    return -1;
  }

  platform::RpcInterface interface;
  interface.name = mConfig.serviceName;
  interface.id = mConfig.interfaceId;
  interface.procedures.push_back(
      Guarded([this](platform::RpcCallContext& context, platform::WireReader& request,
                     platform::WireWriter& response) { return IpcGetID(context, request, response); }));
  interface.procedures.push_back(
      Guarded([this](platform::RpcCallContext& context, platform::WireReader& request,
                     platform::WireWriter& response) { return IpcExit(context, request, response); }));
  // Caller procedures are wrapped like the built-ins, so with callMutex set, all procedures run
  // one at a time.
  for (platform::RpcProcedure& procedure : procedures) {
    interface.procedures.push_back(Guarded(std::move(procedure)));
  }
  status = mServer.RegisterInterface(std::move(interface));
  if (status != platform::RpcStatus::kOk) {
    Logger::Write("RpcServerRegisterIf() failed, status code =", status);
    std::printf("RpcServerRegisterIf() failed with status code %d\n", status);
    std::fflush(stdout);
    return -1;
  }

  status = mServer.Listen(mConfig.listenMaxCalls, &error);
  if (status != platform::RpcStatus::kOk) {
    Logger::Write("RpcServerListen() failed, status code =", status);
    std::printf("RpcServerListen() failed with status code %d\n", status);
    std::fflush(stdout);
    return -1;
  }
  return 0;
}

platform::RpcProcedure ServiceSkeleton::Guarded(platform::RpcProcedure procedure) {
  // An empty procedure stays empty instead of being wrapped.
  if (!procedure || !mConfig.callMutex) return procedure;
  return [this, procedure = std::move(procedure)](platform::RpcCallContext& context,
                                                  platform::WireReader& request,
                                                  platform::WireWriter& response) {
    std::lock_guard<std::mutex> lock(mCallMutex);
    return procedure(context, request, response);
  };
}

int ServiceSkeleton::IpcGetID(platform::RpcCallContext& context, platform::WireReader& request,
                              platform::WireWriter& response) {
  // The caller's claim is read to keep the wire layout, but the socket says who calls.
  request.ReadI32();
  if (!request.Finish()) return platform::RpcStatus::kBadStubData;
  const auto kPid = static_cast<std::uint32_t>(context.PeerPid());
  Logger::Write("[IpcGetID]", "PID =", kPid);
  // A process that calls again gets its earlier id back.
  const std::int32_t kId = mRegistry.Register(kPid);
  Logger::Write("[IpcGetID]", "id =", kId);
  response.WriteI32(kId);
  return platform::RpcStatus::kOk;
}

int ServiceSkeleton::IpcExit(platform::RpcCallContext& context, platform::WireReader& request,
                             platform::WireWriter& /*response*/) {
  if (!request.Finish()) return platform::RpcStatus::kBadStubData;
  Logger::Write("[IpcExit]");
  // Counts registered processes still among the running ones. Exactly one stops the server; zero
  // or several leave it serving.
  const std::size_t kCount = mRegistry.CountRunning(mLister());
  Logger::Write("[IpcExit]", "exist process count =", kCount);
  if (kCount == 1) {
    const int kStop = context.Server().StopListening();
    if (kStop != platform::RpcStatus::kOk) {
      Logger::Write("[IpcExit]", "RpcMgmtStopServerListening() failed, status code =", kStop);
      std::printf("RpcMgmtStopServerListening() failed with status code %d\n", kStop);
      std::fflush(stdout);
    }
    // A failure in either step is only logged and printed; the call still reports success.
    const int kUnregister = context.Server().UnregisterInterface();
    if (kUnregister != platform::RpcStatus::kOk) {
      Logger::Write("[IpcExit]", "RpcServerUnregisterIf failed, status code =", kUnregister);
      std::printf("RpcServerUnregisterIf() failed with status code %d\n", kUnregister);
      std::fflush(stdout);
    }
  }
  return platform::RpcStatus::kOk;
}

}  // namespace services
