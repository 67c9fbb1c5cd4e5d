/*
 * Binds a loopback TCP socket to a port the kernel picks, without listening, so connections to it
 * are refused; the destructor closes the socket and frees the port.
 */
#include "testsupport/RefusedPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

RefusedPort::RefusedPort() : mSocket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  // sin_port is left 0, so bind takes an ephemeral port and getsockname reads back which one; any
  // failure leaves mPort at 0.
  if (mSocket >= 0 && ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    mPort = ntohs(address.sin_port);
  }
}

RefusedPort::~RefusedPort() {
  if (mSocket >= 0) ::close(mSocket);
}

std::string RefusedPort::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(mPort); }

}  // namespace testsupport
