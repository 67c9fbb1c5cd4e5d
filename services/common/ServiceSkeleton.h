#pragma once

// What both local services share: one instance at a time (a named mutex held for the life
// of the process), one remote-procedure interface on one endpoint, the registry of client
// processes (procedure 0, IpcGetID) and the end of serving when the last registered
// process still running leaves (procedure 1, IpcExit).
//
// A service gives its name, mutex, endpoint, whether a call mutex wraps every procedure,
// a function that builds its manager object, and its procedures from number 2 on.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/ClientRegistry.h"
#include "rpc/RpcInterface.h"
#include "rpc/RpcServer.h"

namespace platform {
class NamedMutex;
}

namespace services {

struct ServiceConfig {
  std::string serviceName;               // log texts: "Portwarden"
  std::string mutexName;                 // "PortwardenMutex"
  std::string protocolSequence = "ncalrpc";
  std::string endpoint;                  // "Portcourier"
  platform::RpcInterfaceId interfaceId;  // UUID and version the clients must name
  unsigned endpointMaxCalls = 10;
  unsigned listenMaxCalls = 1234;
  bool callMutex = true;                 // one procedure at a time
};

class ServiceSkeleton {
 public:
  // Ids of the processes running now; empty when they cannot be listed.
  using ProcessLister = std::function<std::vector<std::uint32_t>()>;

  explicit ServiceSkeleton(ServiceConfig config);
  ServiceSkeleton(ServiceConfig config, ProcessLister lister);
  ~ServiceSkeleton();
  ServiceSkeleton(const ServiceSkeleton&) = delete;
  ServiceSkeleton& operator=(const ServiceSkeleton&) = delete;

  // The start sequence: takes the named mutex, runs kCreateManager, registers the endpoint
  // and the interface (procedures 0 and 1 are the skeleton's; kProcedures are numbers 2
  // on), and serves until IpcExit stops it. 0 after serving or when another instance
  // runs, -1 when a step fails (logged and printed).
  int Run(const std::function<void()>& kCreateManager,
          std::vector<platform::RpcProcedure> procedures);

  ClientRegistry& Registry() { return mRegistry; }
  // Taken around every procedure when the configuration asks for it.
  std::mutex& CallMutex() { return mCallMutex; }

 private:
  int IpcGetID(platform::RpcCallContext& context, platform::WireReader& request,
               platform::WireWriter& response);
  int IpcExit(platform::RpcCallContext& context, platform::WireReader& request,
              platform::WireWriter& response);
  platform::RpcProcedure Guarded(platform::RpcProcedure procedure);

  ServiceConfig mConfig;
  ProcessLister mLister;
  ClientRegistry mRegistry;
  std::mutex mCallMutex;
  platform::RpcServer mServer;
  // The single-instance mark, held as long as the skeleton (the program's life).
  std::unique_ptr<platform::NamedMutex> mInstance;
};

}  // namespace services
