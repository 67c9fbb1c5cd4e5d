#pragma once

// What both client libraries share: the binding to a service's endpoint, starting the
// service program from the library's folder when its mutex is not held, the registration
// loop (procedure 0, every 100 ms, the start again every 200 tries), the service check
// before each call, the release (procedure 1) and the guard that prints a remote-procedure
// exception with its step's name and turns it into -1.
//
// The services count client processes, not objects, so only the last live client object of
// an endpoint in this process sends the goodbye (procedure 1): several objects in one
// process do not end the service under each other.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rpc/RpcBinding.h"

namespace platform {
class Sleeper;
class WireWriter;
}  // namespace platform

namespace servicelink {

struct ServiceClientOptions {
  std::string clientName;                    // in the console texts: "Portcourier"
  std::string serviceFolder;                 // empty: the folder of the library holding this code
  std::string programName;                   // "Portwarden"
  std::string mutexName;                     // "PortwardenMutex"
  std::string endpoint;                      // "Portcourier"
  platform::RpcInterfaceId interfaceId;      // the service's interface, named in every call
  platform::Sleeper* pSleeper = nullptr;     // null: the system's
  int maxTries = 0;                          // 0: wait for the service for ever
};

class ServiceClient {
 public:
  static constexpr int kRestartEvery = 200;

  explicit ServiceClient(ServiceClientOptions options);
  ~ServiceClient();
  ServiceClient(const ServiceClient&) = delete;
  ServiceClient& operator=(const ServiceClient&) = delete;

  // Binds (first time), makes sure the service runs and registers; false only when
  // maxTries ran out.
  bool Init();
  // Before every call: a service that has gone is started and registered anew.
  void CheckService();
  // Procedure 1 when this is the process's last live client of the endpoint, then the
  // binding is freed.
  void Release();

  bool Initialised() const { return mInitialised; }
  std::int32_t Id() const { return mId; }

  // One call; throws platform::RpcException.
  std::vector<std::uint8_t> Call(std::uint32_t procedure, const platform::WireWriter& kRequest,
                                 const platform::RpcCallbacks* pCallbacks = nullptr);

  // Runs kCall; an RpcException is printed as "<kStep> RPC Exception <code>" and gives -1,
  // its code in *pCode when asked.
  static int Guarded(const char* kStep, const std::function<int()>& kCall, int* pCode = nullptr);
  // Guarded, and a call refused before it reached a procedure (a service closing down
  // after another process's last client still held its mutex) is sent once more after
  // the service is back and this client registered anew.
  int Run(const char* kStep, const std::function<int()>& kCall);

 private:
  void BindEndpoint();
  // Starts the service unless its mutex is held; true when a start was made.
  bool EnsureService();
  bool GetID();
  platform::Sleeper& TheSleeper();

  ServiceClientOptions mOptions;
  bool mInitialised = false;
  std::int32_t mId = 0;
  std::uint32_t mProcessId = 0;
  std::string mStringBinding;
  std::unique_ptr<platform::RpcBinding> mBinding;
  bool mCounted = true;  // still counted among the process's live clients
};

// The display arguments every display procedure starts with: the id, then model name and
// serial number sent up to their first NUL, as C strings would be.
platform::WireWriter DisplayRequest(std::int32_t id, const std::wstring& kModel, const std::wstring& kSerial);
// A wide text of a reply, up to its first NUL.
std::wstring UpToNul(const std::u16string& kUnits);

}  // namespace servicelink
