#include "portcourier/PortcourierImpl.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

#include "clock/Sleeper.h"
#include "clock/SystemClock.h"
#include "common/IpcVcpJob.h"
#include "module/ModuleFolder.h"
#include "portwarden/PortwardenWire.h"
#include "process/NamedMutex.h"
#include "process/ProcessLauncher.h"
#include "rpc/RpcBinding.h"
#include "rpc/RpcException.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "text/TextConvert.h"

namespace {

using platform::RpcException;
using platform::WireReader;
using platform::WireWriter;

void Print(const char* kFormat, int value) {
  std::printf(kFormat, value);
  std::fflush(stdout);
}

// Runs kCall; a remote-procedure exception is printed with kStep's name and gives -1, its
// code in *pCode when asked.
int Guarded(const char* kStep, const std::function<int()>& kCall, int* pCode = nullptr) {
  try {
    return kCall();
  } catch (const RpcException& kError) {
    std::printf("%s RPC Exception %d\n", kStep, kError.Code());
    std::fflush(stdout);
    if (pCode != nullptr) *pCode = kError.Code();
    return -1;
  }
}

// A call that failed with one of these never reached a procedure.
bool NeverRan(int code) {
  return code == platform::RpcStatus::kServerUnavailable ||
         code == platform::RpcStatus::kCallFailedDne;
}

// Live client objects of this process, per endpoint. The service counts processes, not
// objects, so only the last object of a process tells it goodbye.
std::mutex gLiveMutex;
std::map<std::string, int> gLive;

WireWriter DisplayRequest(std::int32_t id, const Portcourier::DisplayEDIDInfo& kDisplay) {
  WireWriter request;
  request.WriteI32(id);
  // The texts are sent up to their first NUL, as C strings would be.
  const std::u16string kModel = platform::WideToUtf16(kDisplay.modelName);
  const std::u16string kSerial = platform::WideToUtf16(kDisplay.serialNumber);
  request.WriteWideString(kModel.substr(0, kModel.find(u'\0')));
  request.WriteWideString(kSerial.substr(0, kSerial.find(u'\0')));
  return request;
}

std::wstring UpToNul(const std::u16string& kUnits) {
  return platform::Utf16ToWide(kUnits.substr(0, kUnits.find(u'\0')));
}

}  // namespace

PortcourierImpl::PortcourierImpl(Options options) : mOptions(std::move(options)) {
  if (mOptions.serviceFolder.empty()) mOptions.serviceFolder = ORBIS_THIS_MODULE_FOLDER();
  {
    std::lock_guard<std::mutex> lock(gLiveMutex);
    ++gLive[mOptions.endpoint];
  }
  Init();
}

PortcourierImpl::~PortcourierImpl() {
  std::lock_guard<std::mutex> lock(mMutex);
  Release();
}

platform::Sleeper& PortcourierImpl::TheSleeper() {
  return mOptions.pSleeper ? *mOptions.pSleeper : platform::SystemClock::Instance();
}

void PortcourierImpl::BindEndpoint() {
  mBinding.reset();
  int status = platform::RpcBinding::ComposeStringBinding("ncalrpc", mOptions.endpoint, &mStringBinding);
  if (status != platform::RpcStatus::kOk) {
    Print("RpcStringBindingCompose() failed with status code %d\n", status);
  } else {
    status = platform::RpcBinding::FromStringBinding(mStringBinding, &mBinding);
    if (status != platform::RpcStatus::kOk) {
      Print("RpcBindingFromStringBinding() failed with status code %d\n", status);
    }
  }
  mProcessId = static_cast<std::uint32_t>(::getpid());
}

bool PortcourierImpl::EnsureService() {
  if (platform::NamedMutex::IsHeld(mOptions.mutexName)) return false;
  // Started even when a program of that name runs: it may serve another runtime folder,
  // and a second instance of ours ends at once.
  std::string error;
  platform::ProcessLauncher::StartDetachedInFolder(mOptions.serviceFolder, mOptions.programName,
                                                   {}, nullptr, &error);
  return true;
}

std::vector<std::uint8_t> PortcourierImpl::Call(std::uint32_t procedure, const WireWriter& kRequest) {
  if (!mBinding) throw RpcException(platform::RpcStatus::kInvalidStringBinding, "no binding");
  return mBinding->Call(procedure, kRequest);
}

bool PortcourierImpl::GetID() {
  return Guarded("GetID", [this] {
           WireWriter request;
           request.WriteI32(static_cast<std::int32_t>(mProcessId));
           const std::vector<std::uint8_t> kResponse = Call(portwarden::kIpcGetID, request);
           WireReader reader(kResponse);
           const std::int32_t kId = reader.ReadI32();
           reader.FinishOrThrow();
           mId = kId;
           return 0;
         }) == 0;
}

bool PortcourierImpl::Init() {
  if (!mInitialised) BindEndpoint();
  // Whether a start is under way that has not yet taken the mutex; one is enough.
  bool starting = EnsureService();
  int tries = 1;
  int total = 0;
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
    Print("Portcourier Init try count = %d\r\n", tries);
    ++tries;
    if (mOptions.maxTries > 0 && ++total >= mOptions.maxTries) return false;
    TheSleeper().SleepFor(std::chrono::milliseconds(100));
  }
  Print("Portcourier Init finish, this->m_n_id = %d\r\n", mId);
  mInitialised = true;
  return true;
}

void PortcourierImpl::CheckService() {
  if (platform::NamedMutex::IsHeld(mOptions.mutexName)) return;
  // The service is gone: connections kept for it are dead, so bind afresh, start it and
  // register again.
  BindEndpoint();
  Init();
}

int PortcourierImpl::Invoke(const char* kStep, const std::function<int()>& kCall) {
  CheckService();
  int code = 0;
  const int kResult = Guarded(kStep, kCall, &code);
  if (kResult != -1 || !NeverRan(code)) return kResult;
  // Refused before it ran: a service closing down after another process's last client
  // still held its mutex. Wait for the service (started again once the mutex is free),
  // register anew and send the request once more.
  BindEndpoint();
  Init();
  return Guarded(kStep, kCall);
}

void PortcourierImpl::Release() {
  bool last = false;
  {
    std::lock_guard<std::mutex> lock(gLiveMutex);
    auto it = gLive.find(mOptions.endpoint);
    if (it != gLive.end() && --it->second <= 0) {
      gLive.erase(it);
      last = true;
    }
  }
  if (last) {
    Guarded("Release", [this] {
      Call(portwarden::kIpcExit, WireWriter());
      return 0;
    });
  }
  mBinding.reset();
  mStringBinding.clear();
}

int PortcourierImpl::GetAllDisplayEDID(std::vector<Portcourier::DisplayEDIDInfo>& displays) {
  std::lock_guard<std::mutex> lock(mMutex);
  displays.clear();
  return Invoke("GetAllDisplayEDID", [&] {
    WireWriter request;
    request.WriteI32(mId);
    const std::vector<std::uint8_t> kResponse = Call(portwarden::kIpcGetAllDisplayEDID, request);
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    const std::size_t kCount = reader.ReadCount(3);
    std::vector<Portcourier::DisplayEDIDInfo> list(kCount);
    for (auto& display : list) {
      if (reader.ReadPresence()) {
        const std::vector<std::uint8_t> kEdid = reader.ReadByteBuffer();
        display.edid.assign(kEdid.begin(), kEdid.end());
      }
    }
    for (auto& display : list) {
      if (reader.ReadPresence()) display.modelName = UpToNul(reader.ReadWideBuffer());
    }
    for (auto& display : list) {
      if (reader.ReadPresence()) display.serialNumber = UpToNul(reader.ReadWideBuffer());
    }
    reader.FinishOrThrow();
    if (kResult == 0) displays = std::move(list);
    return kResult;
  });
}

int PortcourierImpl::GetCapabilityString(const Portcourier::DisplayEDIDInfo& kDisplay, std::string& text) {
  std::lock_guard<std::mutex> lock(mMutex);
  return Invoke("GetCapabilityString", [&] {
    const std::vector<std::uint8_t> kResponse =
        Call(portwarden::kIpcGetCapabilityString, DisplayRequest(mId, kDisplay));
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    std::vector<std::uint8_t> bytes;
    const bool kPresent = reader.ReadPresence();
    if (kPresent) bytes = reader.ReadByteBuffer();
    reader.FinishOrThrow();
    if (kResult == 0 && kPresent) text.assign(bytes.begin(), bytes.end());
    return kResult;
  });
}

int PortcourierImpl::GetMonitorRotationByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay,
                                               Portcourier::RotationAngle& angle) {
  std::lock_guard<std::mutex> lock(mMutex);
  return Invoke("GetMonitorRotationByOSApi", [&] {
    const std::vector<std::uint8_t> kResponse =
        Call(portwarden::kIpcGetMonitorRotationByOSApi, DisplayRequest(mId, kDisplay));
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    const bool kPresent = reader.ReadPresence();
    const std::int32_t kAngle = kPresent ? reader.ReadI32() : 0;
    reader.FinishOrThrow();
    if (kPresent) angle = static_cast<Portcourier::RotationAngle>(kAngle);
    return kResult;
  });
}

int PortcourierImpl::ProcessVCP(const Portcourier::DisplayEDIDInfo& kDisplay, Portcourier::JobData& job) {
  std::lock_guard<std::mutex> lock(mMutex);
  return Invoke("ProcessVCP", [&] {
    services::IpcVcpJob record;
    record.reserved = 0;
    record.operation = job.operation;
    record.value = job.value;
    record.maximum = job.maximum;
    record.retryInterval = job.retryInterval;
    record.retryCount = job.retryCount;
    record.vcpCode = job.vcpCode;
    record.checkVcpCode = job.checkVcpCode;
    record.check = job.check ? 1 : 0;
    WireWriter request = DisplayRequest(mId, kDisplay);
    request.WritePresence(true);
    request.WriteRecord(record);
    const std::vector<std::uint8_t> kResponse = Call(portwarden::kIpcProcessVCP, request);
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    const bool kPresent = reader.ReadPresence();
    if (kPresent) reader.ReadRecord(&record);
    reader.FinishOrThrow();
    if (kPresent) {
      job.operation = record.operation;
      job.value = record.value;
      job.maximum = record.maximum;
      job.retryInterval = record.retryInterval;
      job.retryCount = record.retryCount;
      job.vcpCode = record.vcpCode;
      job.checkVcpCode = record.checkVcpCode;
      job.check = record.check != 0;
    }
    return kResult;
  });
}

int PortcourierImpl::SetMonitorRotationByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay,
                                               Portcourier::RotationAngle angle) {
  std::lock_guard<std::mutex> lock(mMutex);
  return Invoke("SetMonitorRotationByOSApi", [&] {
    WireWriter request = DisplayRequest(mId, kDisplay);
    request.WriteI32(static_cast<std::int32_t>(angle));
    const std::vector<std::uint8_t> kResponse = Call(portwarden::kIpcSetMonitorRotationByOSApi, request);
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    reader.FinishOrThrow();
    return kResult;
  });
}

int PortcourierImpl::SetMonitorBrightnessByOSApi(const Portcourier::DisplayEDIDInfo& kDisplay, int level) {
  std::lock_guard<std::mutex> lock(mMutex);
  return Invoke("SetMonitorBrightnessByOSApi", [&] {
    WireWriter request = DisplayRequest(mId, kDisplay);
    request.WriteI32(level);
    const std::vector<std::uint8_t> kResponse =
        Call(portwarden::kIpcSetMonitorBrightnessByOSApi, request);
    WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    reader.FinishOrThrow();
    return kResult;
  });
}

void PortcourierImpl::UpdateDisplay() {
  std::lock_guard<std::mutex> lock(mMutex);
  Invoke("UpdateDisplay", [&] {
    const std::vector<std::uint8_t> kResponse = Call(portwarden::kIpcUpdateDisplay, WireWriter());
    WireReader reader(kResponse);
    reader.ReadI32();
    reader.FinishOrThrow();
    return 0;
  });
}
