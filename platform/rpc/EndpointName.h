#pragma once

// Where an endpoint's socket lives: "<endpoint>.sock" in the per-user runtime folder.

#include <string>

namespace platform {

class EndpointName {
 public:
  // Letters, digits, '.', '_' and '-', 1 to 64 characters, not starting with '.'.
  static bool IsValid(const std::string& kEndpoint);
  // The socket path, the runtime folder created and checked on the way. Empty with
  // *pStatus (kInvalidEndpointFormat or kAccessDenied) and *pError set on failure.
  static std::string SocketPath(const std::string& kEndpoint, int* pStatus, std::string* pError);
};

}  // namespace platform
