/*
 * Decodes each hub procedure's arguments from the wire, runs the display manager's operation under
 * the manager's mutex, and writes back the result code, sometimes followed by a value. Procedures
 * exposes the handlers as one list in a fixed order, each bound to this object. Firmware updates
 * report progress as callbacks over the calling connection while the mutex is held. A failed
 * decode ends the call with kBadStubData and no response body, while a refused size is answered
 * with kCommandFail under an ok status.
 */
#include "hubwarden/HubwardenIpc.h"

#include <limits>
#include <mutex>

#include "common/DisplayProcedures.h"
#include "common/HexValue.h"
#include "common/IpcVcpJob.h"
#include "common/Logger.h"
#include "common/ServiceResult.h"
#include "hubwarden/HubwardenWire.h"
#include "rpc/RpcCallContext.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "text/TextConvert.h"

namespace hubwarden {

using platform::RpcStatus;
using services::HexValue;
using services::IpcVcpJob;
using services::Logger;
using services::ServiceResult;

namespace {

struct DisplayArguments {
  std::int32_t id = 0;
  HubDisplayRecord key;
};

// Fields are read in wire order: the id, then the model name and serial number as UTF-16 strings
// that are widened. The id is carried along for logging and ServeProcessVCP, and the two strings
// form the manager key.
DisplayArguments ReadDisplay(platform::WireReader& request) {
  DisplayArguments arguments;
  arguments.id = request.ReadI32();
  arguments.key.modelName = platform::Utf16ToWide(request.ReadWideString());
  arguments.key.serialNumber = platform::Utf16ToWide(request.ReadWideString());
  return arguments;
}

// A transfer length the hub can carry: 0 to 65535.
bool IsTransferLength(std::int32_t n) {
  return n >= 0 && n <= std::numeric_limits<std::uint16_t>::max();
}

// The value is sent only with kOk, behind a presence flag, so clients read the text only when the
// flag is set.
void WriteOptionalText(platform::WireWriter& response, int result, const std::string& kText) {
  response.WriteI32(result);
  response.WritePresence(result == ServiceResult::kOk);
  if (result == ServiceResult::kOk) response.WriteString(kText);
}

// Progress reports of one update as callbacks over the call's own connection.
ProgressSink CallbackSink(platform::RpcCallContext& context, std::uint32_t callback) {
  // The context is held by reference, so the sink must not be used after the call returns; it is
  // handed out only for the locked manager call.
  return [&context, callback](float value) {
    platform::WireWriter arguments;
    arguments.WriteFloat(value);
    // A client that has gone away loses its reports; the update runs to its end.
    context.Callback(callback, arguments);
  };
}

}  // namespace

std::vector<platform::RpcProcedure> HubwardenIpc::Procedures() {
  using Method = int (HubwardenIpc::*)(Context&, Reader&, Writer&);
  // The position in this table fixes the slot each handler takes in the returned list, so the
  // entries must not be reordered; V3 sits last, after the array procedures.
  const Method kMethods[] = {
      &HubwardenIpc::IpcUpdateDisplay,          &HubwardenIpc::IpcGetAllDisplayEDID,
      &HubwardenIpc::IpcGetCapabilityString,    &HubwardenIpc::IpcProcessVCP,
      &HubwardenIpc::IpcGetScalerVersion,       &HubwardenIpc::IpcGetHubVersion,
      &HubwardenIpc::IpcScalerFirmwareUpdate,   &HubwardenIpc::IpcScalerFirmwareUpdateV2,
      &HubwardenIpc::IpcHubFirmwareUpdate,      &HubwardenIpc::IpcWriteArray,
      &HubwardenIpc::IpcWriteAndReadArray,      &HubwardenIpc::IpcScalerFirmwareUpdateV3};
  std::vector<platform::RpcProcedure> procedures;
  for (Method method : kMethods) {
    // Each entry captures this, so the list must not outlive the object.
    procedures.push_back([this, method](Context& context, Reader& request, Writer& response) {
      return (this->*method)(context, request, response);
    });
  }
  return procedures;
}

int HubwardenIpc::IpcUpdateDisplay(Context&, Reader& request, Writer& response) {
  // This procedure and the next are passed whole to the shared display helpers, together with the
  // manager.
  return services::ServeUpdateDisplay(Manager(), request, response);
}

int HubwardenIpc::IpcGetAllDisplayEDID(Context&, Reader& request, Writer& response) {
  return services::ServeGetAllDisplayEDID(Manager(), request, response);
}

int HubwardenIpc::IpcGetCapabilityString(Context&, Reader& request, Writer& response) {
  const DisplayArguments kArguments = ReadDisplay(request);
  // A failed Finish stops the call before the manager is touched.
  if (!request.Finish()) return RpcStatus::kBadStubData;
  Logger::Write("[IpcGetCapabilityString]", "id =", kArguments.id, ", model name =",
                kArguments.key.modelName, ", sn =", kArguments.key.serialNumber);
  std::string text;
  int result;
  {
    // The lock covers only the manager call, and the response is written after it is released.
    std::lock_guard<std::mutex> lock(Manager().Mutex());
    result = Manager().GetCapabilityString(kArguments.key, text);
  }
  WriteOptionalText(response, result, text);
  return RpcStatus::kOk;
}

int HubwardenIpc::IpcProcessVCP(Context&, Reader& request, Writer& response) {
  const DisplayArguments kArguments = ReadDisplay(request);
  // The rest of the request is passed on undecoded, together with the manager's ProcessVCP wrapped
  // in a lambda.
  return services::ServeProcessVCP(Manager(), kArguments.id, kArguments.key, request, response,
                                   [&](IpcVcpJob& job) { return Manager().ProcessVCP(kArguments.key, job); });
}

int HubwardenIpc::VersionProcedure(const char* kName, Reader& request, Writer& response, bool scaler) {
  const DisplayArguments kArguments = ReadDisplay(request);
  if (!request.Finish()) return RpcStatus::kBadStubData;
  Logger::Write(kName, "id =", kArguments.id, ", model name =", kArguments.key.modelName, ", sn =",
                kArguments.key.serialNumber);
  std::string version;
  int result;
  {
    std::lock_guard<std::mutex> lock(Manager().Mutex());
    // One body serves both version procedures; only the manager method differs.
    result = scaler ? Manager().GetScalerVersion(kArguments.key, version)
                    : Manager().GetHubVersion(kArguments.key, version);
  }
  WriteOptionalText(response, result, version);
  return RpcStatus::kOk;
}

int HubwardenIpc::IpcGetScalerVersion(Context&, Reader& request, Writer& response) {
  return VersionProcedure("[IpcGetScalerVersion]", request, response, true);
}

int HubwardenIpc::IpcGetHubVersion(Context&, Reader& request, Writer& response) {
  return VersionProcedure("[IpcGetHubVersion]", request, response, false);
}

int HubwardenIpc::ScalerUpdate(Context& context, const HubDisplayRecord& kKey,
                               const ScalerUpdateArguments& kArguments, Writer& response) {
  int result;
  {
    std::lock_guard<std::mutex> lock(Manager().Mutex());
    // The lock is held for the whole update, progress callbacks included, so every other procedure
    // that takes it waits until the update ends.
    result = Manager().UpdateScalerFirmware(kKey, kArguments, CallbackSink(context, kIpcScalerUpdateProgress));
  }
  response.WriteI32(result);
  return RpcStatus::kOk;
}

int HubwardenIpc::IpcScalerFirmwareUpdate(Context& context, Reader& request, Writer& response) {
  const DisplayArguments kArguments = ReadDisplay(request);
  ScalerUpdateArguments update;
  update.file = request.ReadString();
  update.wpAddr = request.ReadU32();
  update.ppAddr = request.ReadU32();
  update.startBank = request.ReadU16();
  // The bank count is read to keep the wire in step but is only logged.
  const std::uint16_t kBankNum = request.ReadU16();
  if (!request.Finish()) return RpcStatus::kBadStubData;
  Logger::Write("[IpcScalerFirmwareUpdate]", "id =", kArguments.id, ", model name =",
                kArguments.key.modelName, ", sn =", kArguments.key.serialNumber, ", file =", update.file,
                ", wp addr =", HexValue::Address(update.wpAddr), ", pp addr =",
                HexValue::Address(update.ppAddr), ", start bank =", update.startBank, ", bank num =",
                kBankNum);
  // This first form has no flag fields on the wire, so the flag goes to the default address with
  // the bytes 0xAA 0x55 and control bit 0.
  update.userFlagAddr = kDefaultUserFlagAddr;
  update.userFlagData = {0xAA, 0x55};
  update.controlBit = 0;
  return ScalerUpdate(context, kArguments.key, update, response);
}

namespace {

// The arguments procedures 9 and 13 share, and their entry line.
ScalerUpdateArguments ReadScalerUpdateV2(platform::WireReader& request) {
  ScalerUpdateArguments update;
  update.file = request.ReadString();
  update.wpAddr = request.ReadU32();
  update.ppAddr = request.ReadU32();
  update.userFlagAddr = request.ReadU32();
  update.startBank = request.ReadU16();
  // The control bit is the last shared field, and V3 reads its flag bytes after it.
  update.controlBit = request.ReadU8();
  return update;
}

void LogScalerUpdateV2(const char* kName, const DisplayArguments& kArguments,
                       const ScalerUpdateArguments& kUpdate) {
  Logger::Write(kName, "id =", kArguments.id, ", model name =", kArguments.key.modelName, ", sn =",
                kArguments.key.serialNumber, ", file =", kUpdate.file, ", wp addr =",
                HexValue::Address(kUpdate.wpAddr), ", pp addr =", HexValue::Address(kUpdate.ppAddr),
                ", user flag addr =", HexValue::Address(kUpdate.userFlagAddr), ", start bank =",
                kUpdate.startBank, ", control bit =", static_cast<unsigned>(kUpdate.controlBit));
}

}  // namespace

int HubwardenIpc::IpcScalerFirmwareUpdateV2(Context& context, Reader& request, Writer& response) {
  const DisplayArguments kArguments = ReadDisplay(request);
  ScalerUpdateArguments update = ReadScalerUpdateV2(request);
  if (!request.Finish()) return RpcStatus::kBadStubData;
  LogScalerUpdateV2("[IpcScalerFirmwareUpdateV2]", kArguments, update);
  // V2 takes the flag address and control bit from the client but keeps the fixed two flag bytes.
  update.userFlagData = {0xAA, 0x55};
  return ScalerUpdate(context, kArguments.key, update, response);
}

int HubwardenIpc::IpcScalerFirmwareUpdateV3(Context& context, Reader& request, Writer& response) {
  const DisplayArguments kArguments = ReadDisplay(request);
  ScalerUpdateArguments update = ReadScalerUpdateV2(request);
  // V3 also reads the flag bytes from the wire, after the shared fields.
  update.userFlagData = request.ReadByteBuffer();
  if (!request.Finish()) return RpcStatus::kBadStubData;
  LogScalerUpdateV2("[IpcScalerFirmwareUpdateV3]", kArguments, update);
  Logger::Write("[IpcScalerFirmwareUpdateV3] user flag data =", update.userFlagData);
  return ScalerUpdate(context, kArguments.key, update, response);
}

int HubwardenIpc::IpcHubFirmwareUpdate(Context& context, Reader& request, Writer& response) {
  const DisplayArguments kArguments = ReadDisplay(request);
  const std::string kFile = request.ReadString();
  if (!request.Finish()) return RpcStatus::kBadStubData;
  Logger::Write("[IpcHubFirmwareUpdate]", "id =", kArguments.id, ", model name =",
                kArguments.key.modelName, ", sn =", kArguments.key.serialNumber, ", file =", kFile);
  int result;
  {
    std::lock_guard<std::mutex> lock(Manager().Mutex());
    // Progress goes to the hub-update callback id, not the scaler one.
    result = Manager().UpdateHubFirmware(kArguments.key, kFile, CallbackSink(context, kIpcHubUpdateProgress));
  }
  response.WriteI32(result);
  return RpcStatus::kOk;
}

namespace {

struct ArrayArguments {
  DisplayArguments display;
  std::int32_t delayMs = 0;
  // n is the announced length and is kept apart from the buffer's own size so that the two can be
  // compared.
  std::int32_t n = 0;
  std::vector<std::uint8_t> data;
};

ArrayArguments ReadArray(platform::WireReader& request) {
  ArrayArguments arguments;
  arguments.display = ReadDisplay(request);
  arguments.delayMs = request.ReadI32();
  arguments.n = request.ReadI32();
  arguments.data = request.ReadByteBuffer();
  return arguments;
}

// The data must be exactly the n bytes announced (none for a refused n).
bool DataMatchesCount(const ArrayArguments& kArguments) {
  // For example, n = 3 needs three data bytes, while n = 0 or a negative n needs an empty buffer;
  // a negative n is then refused later as a length.
  return kArguments.data.size() == (kArguments.n > 0 ? static_cast<std::size_t>(kArguments.n) : 0u);
}

void LogArray(const char* kName, const ArrayArguments& kArguments) {
  Logger::Write(kName, "id =", kArguments.display.id, ", model name =", kArguments.display.key.modelName,
                ", sn =", kArguments.display.key.serialNumber, ", custom delay time =", kArguments.delayMs,
                ", write data size =", kArguments.n);
}

}  // namespace

int HubwardenIpc::IpcWriteArray(Context&, Reader& request, Writer& response) {
  const ArrayArguments kArguments = ReadArray(request);
  // A count mismatch is a malformed request (kBadStubData), whereas a count the hub cannot carry
  // gets an answered failure below.
  if (!request.Finish() || !DataMatchesCount(kArguments)) return RpcStatus::kBadStubData;
  LogArray("[IpcWriteArray]", kArguments);
  // An n above 65535 with matching data is refused here with kCommandFail.
  if (!IsTransferLength(kArguments.n)) {
    Logger::Write("[IpcWriteArray] write data size out of range");
    response.WriteI32(ServiceResult::kCommandFail);
    return RpcStatus::kOk;
  }
  int result;
  {
    std::lock_guard<std::mutex> lock(Manager().Mutex());
    result = Manager().WriteArray(kArguments.display.key, kArguments.data, kArguments.delayMs);
  }
  response.WriteI32(result);
  return RpcStatus::kOk;
}

int HubwardenIpc::IpcWriteAndReadArray(Context&, Reader& request, Writer& response) {
  const ArrayArguments kArguments = ReadArray(request);
  // The read size follows the array fields on the wire.
  const std::int32_t kReadSize = request.ReadI32();
  if (!request.Finish() || !DataMatchesCount(kArguments)) return RpcStatus::kBadStubData;
  LogArray("[IpcWriteAndReadArray]", kArguments);
  // The reply holds at least the source address and the checksum, and fits the hub's
  // 16-bit length.
  if (!IsTransferLength(kArguments.n) || kReadSize < 2 || !IsTransferLength(kReadSize)) {
    Logger::Write("[IpcWriteAndReadArray] write data size or read size out of range, read size =",
                  kReadSize);
    response.WriteI32(ServiceResult::kCommandFail);
    response.WritePresence(false);
    return RpcStatus::kOk;
  }
  // The manager receives a zero-filled buffer of exactly the requested size.
  std::vector<std::uint8_t> reply(static_cast<std::size_t>(kReadSize), 0);
  int result;
  {
    std::lock_guard<std::mutex> lock(Manager().Mutex());
    result = Manager().WriteAndReadArray(kArguments.display.key, kArguments.data, reply, kArguments.delayMs);
  }
  response.WriteI32(result);
  response.WritePresence(result == ServiceResult::kOk);
  // The reply bytes are sent only with kOk, behind the presence flag.
  if (result == ServiceResult::kOk) response.WriteByteBuffer(reply);
  return RpcStatus::kOk;
}

}  // namespace hubwarden
