/*
 * Binds to a service's ncalrpc endpoint, starts the service program when its named mutex is free
 * and registers with procedure 0 to obtain an id. It also guards calls so that an RpcException
 * becomes -1. Run retries once, after a fresh bind and registration, but only when the error code
 * shows the call never reached a procedure. A mutex-guarded map counts live client objects per
 * endpoint in this process, so Release sends procedure 1 only from the last one. Init must succeed
 * before calls carry a valid id, and CheckService repeats bind and Init whenever the mutex is no
 * longer held.
 */
#include "servicelink/ServiceClient.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>

#include "clock/Sleeper.h"
#include "clock/SystemClock.h"
#include "module/ModuleFolder.h"
#include "process/NamedMutex.h"
#include "process/ProcessLauncher.h"
#include "rpc/RpcException.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "text/TextConvert.h"

namespace servicelink {

using platform::RpcException;
using platform::WireReader;
using platform::WireWriter;

namespace {

constexpr std::uint32_t kIpcGetID = 0;
constexpr std::uint32_t kIpcExit = 1;

// Flushing after each text keeps the console output in step with the retry loop even when stdout
// is buffered.
void Print(const char* kFormat, int value) {
  std::printf(kFormat, value);
  std::fflush(stdout);
}

// A call that failed with one of these never reached a procedure.
bool NeverRan(int code) {
  return code == platform::RpcStatus::kServerUnavailable || code == platform::RpcStatus::kCallFailedDne;
}

// Live client objects of this process, per endpoint.
std::mutex gLiveMutex;
// Each object adds one in its constructor and removes one exactly once, in Release or the
// destructor, whichever runs first.
std::map<std::string, int> gLive;

}  // namespace

ServiceClient::ServiceClient(ServiceClientOptions options) : mOptions(std::move(options)) {
  // This code lies in the client library, so its folder is the library's.
  if (mOptions.serviceFolder.empty()) mOptions.serviceFolder = ORBIS_THIS_MODULE_FOLDER();
  std::lock_guard<std::mutex> lock(gLiveMutex);
  ++gLive[mOptions.endpoint];
}

ServiceClient::~ServiceClient() {
  // Release already removed this object's count; a second decrement would end another live
  // object's share early.
  if (!mCounted) return;
  std::lock_guard<std::mutex> lock(gLiveMutex);
  auto it = gLive.find(mOptions.endpoint);
  if (it != gLive.end() && --it->second <= 0) gLive.erase(it);
}

platform::Sleeper& ServiceClient::TheSleeper() {
  return mOptions.pSleeper ? *mOptions.pSleeper : platform::SystemClock::Instance();
}

int ServiceClient::Guarded(const char* kStep, const std::function<int()>& kCall, int* pCode) {
  try {
    return kCall();
  } catch (const RpcException& kError) {
    std::printf("%s RPC Exception %d\n", kStep, kError.Code());
    std::fflush(stdout);
    if (pCode != nullptr) *pCode = kError.Code();
    return -1;
  }
}

int ServiceClient::Run(const char* kStep, const std::function<int()>& kCall) {
  int code = 0;
  const int kResult = Guarded(kStep, kCall, &code);
  // A procedure that itself returned -1 leaves code at 0 and is returned as is, so a call that
  // reached a procedure is never sent twice.
  if (kResult != -1 || !NeverRan(code)) return kResult;
  // BindEndpoint comes first because Init rebinds only before its first success. The second
  // attempt passes no code pointer, so it is not retried again.
  BindEndpoint();
  Init();
  return Guarded(kStep, kCall);
}

void ServiceClient::BindEndpoint() {
  // The old binding is dropped first, so if either step fails mBinding stays empty and Call throws
  // instead of using a stale binding.
  mBinding.reset();
  int status = platform::RpcBinding::ComposeStringBinding("ncalrpc", mOptions.endpoint, &mStringBinding);
  if (status != platform::RpcStatus::kOk) {
    Print("RpcStringBindingCompose() failed with status code %d\n", status);
  } else {
    status = platform::RpcBinding::FromStringBinding(mStringBinding, &mBinding, mOptions.interfaceId);
    if (status != platform::RpcStatus::kOk) {
      Print("RpcBindingFromStringBinding() failed with status code %d\n", status);
    }
  }
  // This is the value GetID registers with, refreshed on every bind.
  mProcessId = static_cast<std::uint32_t>(::getpid());
}

bool ServiceClient::EnsureService() {
  if (platform::NamedMutex::IsHeld(mOptions.mutexName)) return false;
  // Started even when a program of that name runs: it may serve another runtime folder,
  // and a second instance of ours ends at once.
  std::string error;
  // The launch error is ignored: true means a start was attempted, not that the program runs.
  platform::ProcessLauncher::StartDetachedInFolder(mOptions.serviceFolder, mOptions.programName, {},
                                                   nullptr, &error);
  return true;
}

std::vector<std::uint8_t> ServiceClient::Call(std::uint32_t procedure, const WireWriter& kRequest,
                                              const platform::RpcCallbacks* pCallbacks) {
  if (!mBinding) throw RpcException(platform::RpcStatus::kInvalidStringBinding, "no binding");
  return mBinding->Call(procedure, kRequest, pCallbacks);
}

bool ServiceClient::GetID() {
  return Guarded("GetID", [this] {
           WireWriter request;
           request.WriteI32(static_cast<std::int32_t>(mProcessId));
           const std::vector<std::uint8_t> kResponse = Call(kIpcGetID, request);
           WireReader reader(kResponse);
           const std::int32_t kId = reader.ReadI32();
           reader.FinishOrThrow();
           // mId changes only after the whole reply parsed, so a failed registration keeps the
           // previous id.
           mId = kId;
           return 0;
         }) == 0;
}

bool ServiceClient::Init() {
  if (!mInitialised) BindEndpoint();
  // Whether a start is under way that has not yet taken the mutex; one is enough.
  bool starting = EnsureService();
  const std::string kTryText = mOptions.clientName + " Init try count = %d\r\n";
  int tries = 1;
  int total = 0;
  // tries starts at 1 and is reset to 0 when it reaches 200, then printed and incremented. The
  // 200th, 400th and later failures therefore each trigger a fresh start. total counts every
  // failure for maxTries independently.
  while (!GetID()) {
    if (tries == kRestartEvery) {
      tries = 0;
      starting = EnsureService();
    } else if (platform::NamedMutex::IsHeld(mOptions.mutexName)) {
      starting = false;
    } else if (!starting) {
      // The service that held the mutex while closing down has gone since: start it again.
      starting = EnsureService();
    }
    Print(kTryText.c_str(), tries);
    ++tries;
    // With maxTries 3, the third failed GetID returns false at once without sleeping, and
    // mInitialised is left unchanged.
    if (mOptions.maxTries > 0 && ++total >= mOptions.maxTries) return false;
    TheSleeper().SleepFor(std::chrono::milliseconds(100));
  }
  Print((mOptions.clientName + " Init finish, this->m_n_id = %d\r\n").c_str(), mId);
  mInitialised = true;
  return true;
}

void ServiceClient::CheckService() {
  if (platform::NamedMutex::IsHeld(mOptions.mutexName)) return;
  // The service is gone: connections kept for it are dead, so bind afresh, start it and
  // register again.
  BindEndpoint();
  Init();
}

void ServiceClient::Release() {
  bool last = false;
  // The count is dropped under the lock, but the goodbye is sent after the lock is released, so
  // other threads creating or ending clients are not held up by the call.
  if (mCounted) {
    mCounted = false;
    std::lock_guard<std::mutex> lock(gLiveMutex);
    auto it = gLive.find(mOptions.endpoint);
    if (it != gLive.end() && --it->second <= 0) {
      gLive.erase(it);
      last = true;
    }
  }
  if (last) {
    // A failed goodbye is only printed; the binding is freed below either way.
    Guarded("Release", [this] {
      Call(kIpcExit, WireWriter());
      return 0;
    });
  }
  mBinding.reset();
  mStringBinding.clear();
}

WireWriter DisplayRequest(std::int32_t id, const std::wstring& kModel, const std::wstring& kSerial) {
  WireWriter request;
  request.WriteI32(id);
  const std::u16string kModel16 = platform::WideToUtf16(kModel);
  const std::u16string kSerial16 = platform::WideToUtf16(kSerial);
  // find gives npos when there is no NUL, and substr(0, npos) keeps the whole string; L"AB\0C" is
  // sent as "AB".
  request.WriteWideString(kModel16.substr(0, kModel16.find(u'\0')));
  request.WriteWideString(kSerial16.substr(0, kSerial16.find(u'\0')));
  return request;
}

std::wstring UpToNul(const std::u16string& kUnits) {
  return platform::Utf16ToWide(kUnits.substr(0, kUnits.find(u'\0')));
}

}  // namespace servicelink
