/*
 * Serves the service's display procedures over RPC. Procedures turns seven member functions into
 * callbacks bound to this object, in the order of the kMethods table. Most handlers follow the
 * same steps: decode the display arguments with ReadDisplay, check that the request was fully
 * read, take the MonitorPort mutex only around the port call, then write the result code. Query
 * handlers add a presence flag and write the out value only when the result is kOk. Port()
 * dereferences the holder on every call, so each call uses whichever port the start sequence built
 * most recently.
 */
#include "portwarden/PortwardenIpc.h"

#include <mutex>

#include "common/DisplayProcedures.h"
#include "common/IpcVcpJob.h"
#include "common/Logger.h"
#include "common/ServiceResult.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "text/TextConvert.h"

namespace portwarden {

using platform::RpcCallContext;
using platform::RpcStatus;
using platform::WireReader;
using platform::WireWriter;
using services::IpcVcpJob;
using services::Logger;
using services::ServiceResult;

namespace {

// The arguments every display procedure starts with.
struct DisplayArguments {
  // Read first from every request; ServeProcessVCP receives it, while the other handlers only log
  // it.
  std::int32_t id = 0;
  MonitorIdentity display;
};

// Reads in wire order: the i32 id, then the model and serial as UTF-16 strings widened with
// Utf16ToWide. It does not call Finish, so callers can still read more arguments, such as an angle
// or level, before checking the end.
DisplayArguments ReadDisplay(WireReader& request) {
  DisplayArguments arguments;
  arguments.id = request.ReadI32();
  arguments.display.modelName = platform::Utf16ToWide(request.ReadWideString());
  arguments.display.serialNumber = platform::Utf16ToWide(request.ReadWideString());
  return arguments;
}

}  // namespace

// An entry's position in kMethods is its slot in the returned vector, which the header maps to
// wire numbers 2 to 8. Inserting or reordering entries changes which wire number reaches which
// handler.
std::vector<platform::RpcProcedure> PortwardenIpc::Procedures() {
  using Method = int (PortwardenIpc::*)(RpcCallContext&, WireReader&, WireWriter&);
  const Method kMethods[] = {
      &PortwardenIpc::IpcUpdateDisplay,             &PortwardenIpc::IpcGetAllDisplayEDID,
      &PortwardenIpc::IpcGetCapabilityString,       &PortwardenIpc::IpcProcessVCP,
      &PortwardenIpc::IpcGetMonitorRotationByOSApi, &PortwardenIpc::IpcSetMonitorRotationByOSApi,
      &PortwardenIpc::IpcSetMonitorBrightnessByOSApi};
  std::vector<platform::RpcProcedure> procedures;
  for (Method method : kMethods) {
    // Each lambda captures this and the member pointer by value, so this PortwardenIpc must
    // outlive any server holding these procedures.
    procedures.push_back([this, method](RpcCallContext& context, WireReader& request,
                                        WireWriter& response) {
      return (this->*method)(context, request, response);
    });
  }
  return procedures;
}

// No argument parsing or locking happens here; the shared helper receives the port and the raw
// reader.
int PortwardenIpc::IpcUpdateDisplay(RpcCallContext&, WireReader& request, WireWriter& response) {
  return services::ServeUpdateDisplay(Port(), request, response);
}

int PortwardenIpc::IpcGetAllDisplayEDID(RpcCallContext&, WireReader& request, WireWriter& response) {
  return services::ServeGetAllDisplayEDID(Port(), request, response);
}

int PortwardenIpc::IpcGetCapabilityString(RpcCallContext&, WireReader& request, WireWriter& response) {
  const DisplayArguments kArguments = ReadDisplay(request);
  // A short or overlong payload fails Finish, and the call is refused with kBadStubData before
  // anything is logged or the port is touched.
  if (!request.Finish()) return RpcStatus::kBadStubData;
  Logger::Write("[IpcGetCapabilityString]", "id =", kArguments.id, ", model name =",
                kArguments.display.modelName, ", sn =", kArguments.display.serialNumber);
  std::string text;
  int result;
  {
    // The lock covers only the port call, not decoding, logging or encoding, so other calls wait
    // only for the display access itself.
    std::lock_guard<std::mutex> lock(Port().Mutex());
    result = Port().GetCapabilityString(kArguments.display, &text);
  }
  response.WriteI32(result);
  // The presence byte tells the client whether a text follows; on any result other than kOk, only
  // the code and a false presence go out.
  response.WritePresence(result == ServiceResult::kOk);
  if (result == ServiceResult::kOk) response.WriteString(text);
  return RpcStatus::kOk;
}

int PortwardenIpc::IpcProcessVCP(RpcCallContext&, WireReader& request, WireWriter& response) {
  const DisplayArguments kArguments = ReadDisplay(request);
  // ServeProcessVCP receives the display already read and the reader positioned after it. The
  // lambda captures kArguments by reference, so it must be run before this function returns.
  return services::ServeProcessVCP(Port(), kArguments.id, kArguments.display, request, response,
                                   [&](IpcVcpJob& job) { return Port().ProcessVCP(job, kArguments.display); });
}

int PortwardenIpc::IpcGetMonitorRotationByOSApi(RpcCallContext&, WireReader& request,
                                                WireWriter& response) {
  const DisplayArguments kArguments = ReadDisplay(request);
  if (!request.Finish()) return RpcStatus::kBadStubData;
  Logger::Write("[IpcGetMonitorRotationByOSApi]", "id =", kArguments.id, ", model name =",
                kArguments.display.modelName, ", sn =", kArguments.display.serialNumber);
  std::int32_t angle = 0;
  int result;
  {
    std::lock_guard<std::mutex> lock(Port().Mutex());
    result = Port().GetMonitorRotation(kArguments.display, &angle);
  }
  response.WriteI32(result);
  response.WritePresence(result == ServiceResult::kOk);
  // The angle is written only on kOk; otherwise the response ends after a false presence byte.
  if (result == ServiceResult::kOk) response.WriteI32(angle);
  return RpcStatus::kOk;
}

int PortwardenIpc::IpcSetMonitorRotationByOSApi(RpcCallContext&, WireReader& request,
                                                WireWriter& response) {
  const DisplayArguments kArguments = ReadDisplay(request);
  // The angle is read before Finish so that the length check covers it; it is passed to
  // SetMonitorRotation unchanged.
  const std::int32_t kAngle = request.ReadI32();
  if (!request.Finish()) return RpcStatus::kBadStubData;
  Logger::Write("[IpcSetMonitorRotationByOSApi]", "id =", kArguments.id, ", model name =",
                kArguments.display.modelName, ", sn =", kArguments.display.serialNumber,
                ", angle =", kAngle);
  int result;
  {
    std::lock_guard<std::mutex> lock(Port().Mutex());
    result = Port().SetMonitorRotation(kAngle, kArguments.display);
  }
  // Setters return only the result code, with no presence byte.
  response.WriteI32(result);
  return RpcStatus::kOk;
}

int PortwardenIpc::IpcSetMonitorBrightnessByOSApi(RpcCallContext&, WireReader& request,
                                                  WireWriter& response) {
  const DisplayArguments kArguments = ReadDisplay(request);
  // Like the angle above, the level is read before Finish and reaches SetMonitorBrightness
  // unchanged.
  const std::int32_t kLevel = request.ReadI32();
  if (!request.Finish()) return RpcStatus::kBadStubData;
  Logger::Write("[IpcSetMonitorBrightnessByOSApi]", "id =", kArguments.id, ", model name =",
                kArguments.display.modelName, ", sn =", kArguments.display.serialNumber,
                ", brightness =", kLevel);
  int result;
  {
    std::lock_guard<std::mutex> lock(Port().Mutex());
    result = Port().SetMonitorBrightness(kLevel, kArguments.display);
  }
  response.WriteI32(result);
  return RpcStatus::kOk;
}

}  // namespace portwarden
