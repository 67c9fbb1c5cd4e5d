#pragma once

// Procedures both services serve alike over their display managers: 2 (refresh the list)
// and 3 (the cached list as three arrays, then one log line per display), and procedure 5
// with the copies of a caller's VCP job in and out. A manager offers Mutex(), UpdateList()
// and GetDisplayEDID(); a display record offers edid, modelName and serialNumber.

#include <mutex>
#include <vector>

#include "common/IpcVcpJob.h"
#include "common/Logger.h"
#include "common/ServiceResult.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "text/TextConvert.h"

namespace services {

template <typename Manager>
int ServeUpdateDisplay(Manager& manager, platform::WireReader& request, platform::WireWriter& response) {
  if (!request.Finish()) return platform::RpcStatus::kBadStubData;
  Logger::Write("[IpcUpdateDisplay]");
  {
    std::lock_guard<std::mutex> lock(manager.Mutex());
    manager.UpdateList();
  }
  response.WriteI32(ServiceResult::kOk);
  return platform::RpcStatus::kOk;
}

template <typename Manager>
int ServeGetAllDisplayEDID(Manager& manager, platform::WireReader& request, platform::WireWriter& response) {
  const std::int32_t kId = request.ReadI32();
  if (!request.Finish()) return platform::RpcStatus::kBadStubData;
  Logger::Write("[IpcGetAllDisplayEDID]", "id =", kId);
  decltype(manager.GetDisplayEDID()) displays;
  {
    std::lock_guard<std::mutex> lock(manager.Mutex());
    displays = manager.GetDisplayEDID();
  }
  response.WriteI32(ServiceResult::kOk);
  response.WriteCount(displays.size());
  for (const auto& kDisplay : displays) {
    response.WritePresence(true);
    response.WriteByteBuffer(kDisplay.edid);
  }
  for (const auto& kDisplay : displays) {
    response.WritePresence(true);
    response.WriteWideString(platform::WideToUtf16(kDisplay.modelName));
  }
  for (const auto& kDisplay : displays) {
    response.WritePresence(true);
    response.WriteWideString(platform::WideToUtf16(kDisplay.serialNumber));
  }
  for (std::size_t i = 0; i < displays.size(); ++i) {
    Logger::Write("[IpcGetAllDisplayEDID]", i, ": model name =", displays[i].modelName, ", sn =",
                  displays[i].serialNumber, ", EDID size =", displays[i].edid.size());
  }
  return platform::RpcStatus::kOk;
}

// The manager's copy of a caller's job: reserved cleared, check as 0 or 1.
inline IpcVcpJob JobFromCaller(const IpcVcpJob& kCaller) {
  IpcVcpJob job = kCaller;
  job.reserved = 0;
  job.padding = 0;
  job.check = kCaller.check != 0 ? 1 : 0;
  return job;
}

// Every field back into the caller's record whatever the result; reserved goes back as it
// came.
inline void ReturnJob(const IpcVcpJob& kJob, IpcVcpJob& caller) {
  const std::int32_t kReserved = caller.reserved;
  const std::uint8_t kPadding = caller.padding;
  caller = kJob;
  caller.reserved = kReserved;
  caller.padding = kPadding;
}

// Procedure 5 after its display arguments: the caller's optional job record, the job run by
// run(job) under the manager's lock, and every field sent back whatever the result.
template <typename Manager, typename Display, typename Run>
int ServeProcessVCP(Manager& manager, std::int32_t id, const Display& kDisplay, platform::WireReader& request,
                    platform::WireWriter& response, Run run) {
  const bool kHasJob = request.ReadPresence();
  IpcVcpJob caller;
  if (kHasJob) request.ReadRecord(&caller);
  if (!request.Finish()) return platform::RpcStatus::kBadStubData;
  Logger::Write("[IpcProcessVCP]", "id =", id, ", model name =", kDisplay.modelName, ", sn =",
                kDisplay.serialNumber);
  if (!kHasJob) {
    // Nothing to do and nowhere to put a value.
    Logger::Write("[IpcProcessVCP]", "no job record");
    response.WriteI32(ServiceResult::kSystemCallFailed);
    response.WritePresence(false);
    return platform::RpcStatus::kOk;
  }
  IpcVcpJob job = JobFromCaller(caller);
  int result;
  {
    std::lock_guard<std::mutex> lock(manager.Mutex());
    result = run(job);
  }
  ReturnJob(job, caller);
  response.WriteI32(result);
  response.WritePresence(true);
  response.WriteRecord(caller);
  return platform::RpcStatus::kOk;
}

}  // namespace services
