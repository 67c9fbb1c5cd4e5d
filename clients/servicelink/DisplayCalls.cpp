/*
 * Implements the two display calls that are not templates. Each runs through the client's Run, so
 * an attempt refused before reaching a procedure is sent again. Each reads the 32-bit result first
 * and calls FinishOrThrow on the reply.
 */
#include "servicelink/DisplayCalls.h"

namespace servicelink {

int GetDisplayText(ServiceClient& client, const char* kStep, std::uint32_t procedure,
                   const RequestBuilder& kBuildRequest, std::string& text) {
  return client.Run(kStep, [&] {
    const std::vector<std::uint8_t> kResponse = client.Call(procedure, kBuildRequest());
    platform::WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    std::vector<std::uint8_t> bytes;
    const bool kPresent = reader.ReadPresence();
    if (kPresent) bytes = reader.ReadByteBuffer();
    reader.FinishOrThrow();
    // Only a 0 result with a buffer present replaces the text, so a failed call leaves the
    // caller's string as it was even when the service sent bytes.
    if (kResult == 0 && kPresent) text.assign(bytes.begin(), bytes.end());
    return kResult;
  });
}

int CallForResult(ServiceClient& client, const char* kStep, std::uint32_t procedure,
                  const RequestBuilder& kBuildRequest, const platform::RpcCallbacks* pCallbacks) {
  return client.Run(kStep, [&] {
    const std::vector<std::uint8_t> kResponse = client.Call(procedure, kBuildRequest(), pCallbacks);
    platform::WireReader reader(kResponse);
    const std::int32_t kResult = reader.ReadI32();
    // The reply carries nothing but the result, and FinishOrThrow is still called on it.
    reader.FinishOrThrow();
    return kResult;
  });
}

}  // namespace servicelink
