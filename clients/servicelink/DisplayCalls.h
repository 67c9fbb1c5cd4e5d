#pragma once

// The calls both services answer alike: the display list (three arrays), a text returned
// as a counted byte buffer, and a VCP job sent and returned as its 28-byte record. The
// client's own record types (DisplayEDIDInfo, JobData) are template arguments.
//
// A call takes a builder of its request, not a request: ServiceClient::Run may send a call
// once more after the service came back, and each attempt must carry exactly one copy of
// the arguments, under the id of the registration it is sent with.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/IpcVcpJob.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "servicelink/ServiceClient.h"

namespace servicelink {

using RequestBuilder = std::function<platform::WireWriter()>;

// The list, cleared first; on result 0 one record per display in the service's order.
template <typename Display>
int GetAllDisplays(ServiceClient& client, const char* kStep, std::uint32_t procedure,
                   std::vector<Display>& displays) {
  displays.clear();
  return client.Run(kStep, [&] {
    platform::WireWriter request;
    request.WriteI32(client.Id());
    const std::vector<std::uint8_t> kResponse = client.Call(procedure, request);
    platform::WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    const std::size_t kCount = reader.ReadCount(3);
    std::vector<Display> list(kCount);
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

// A display procedure whose out value is a byte buffer: on 0 kText becomes exactly its
// bytes (the service's terminating zero included); otherwise kText is left as it was.
int GetDisplayText(ServiceClient& client, const char* kStep, std::uint32_t procedure,
                   const RequestBuilder& kBuildRequest, std::string& text);

// The job goes out as its record and comes back whatever the result; after a failed call
// it is left as it was.
template <typename Job>
int ProcessVcpJob(ServiceClient& client, const char* kStep, std::uint32_t procedure,
                  const RequestBuilder& kBuildRequest, Job& job) {
  return client.Run(kStep, [&] {
    platform::WireWriter request = kBuildRequest();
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
    request.WritePresence(true);
    request.WriteRecord(record);
    const std::vector<std::uint8_t> kResponse = client.Call(procedure, request);
    platform::WireReader reader(kResponse);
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

// A display procedure whose only out value is its result.
int CallForResult(ServiceClient& client, const char* kStep, std::uint32_t procedure,
                  const RequestBuilder& kBuildRequest, const platform::RpcCallbacks* pCallbacks = nullptr);

}  // namespace servicelink
