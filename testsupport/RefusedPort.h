#pragma once

// A loopback port bound but not listening: connections to it are refused, and no other test
// can take it while the object lives.

#include <cstdint>
#include <string>

namespace testsupport {

class RefusedPort {
 public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;

  // 0 when no port could be bound.
  std::uint16_t Port() const { return mPort; }
  std::string BaseUrl() const;  // "http://127.0.0.1:<port>"

 private:
  int mSocket = -1;
  std::uint16_t mPort = 0;
};

}  // namespace testsupport
