#pragma once

// The cases of the services' interface-identity tests: which interface and version a client
// is built for, and whether the service must serve it.

#include <cstdint>
#include <ostream>

#include "rpc/RpcInterfaceId.h"

struct InterfaceCase {
  const char* name;
  platform::RpcInterfaceId id;  // what the client is built for
  bool served;
};

inline void PrintTo(const InterfaceCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

inline platform::RpcInterfaceId WithVersion(platform::RpcInterfaceId id, std::uint16_t major, std::uint16_t minor) {
  id.major = major;
  id.minor = minor;
  return id;
}
