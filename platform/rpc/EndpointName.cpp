/*
 * Checks endpoint names and turns a valid one into the path of its Unix socket in the per-user
 * runtime folder, reporting failures as RpcStatus codes. Since IsValid runs first, any name passed
 * to RuntimeDir has no slash and does not start with '.'.
 */
#include "rpc/EndpointName.h"

#include <sys/un.h>

#include "rpc/RpcStatus.h"
#include "runtime/RuntimeDir.h"

namespace platform {

bool EndpointName::IsValid(const std::string& kEndpoint) {
  if (kEndpoint.empty() || kEndpoint.size() > 64 || kEndpoint[0] == '.') return false;
  for (char c : kEndpoint) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

std::string EndpointName::SocketPath(const std::string& kEndpoint, int* pStatus, std::string* pError) {
  std::string error;
  if (!IsValid(kEndpoint)) {
    *pStatus = RpcStatus::kInvalidEndpointFormat;
    error = "invalid endpoint name \"" + kEndpoint + "\"";
  } else {
    std::string path = RuntimeDir::PathOf(kEndpoint + ".sock", &error);
    if (path.empty()) {
      *pStatus = RpcStatus::kAccessDenied;
    } else if (path.size() >= sizeof(sockaddr_un::sun_path)) {
      *pStatus = RpcStatus::kInvalidEndpointFormat;
      error = "endpoint path too long: " + path;
    } else {
      *pStatus = RpcStatus::kOk;
      return path;
    }
  }
  if (pError) *pError = error;
  return {};
}

}  // namespace platform
