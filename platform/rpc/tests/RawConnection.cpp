/*
 * Opens a Unix stream connection to a socket path and wraps it in a FrameChannel. Through it a
 * test can send frames with correct headers or byte sequences it made itself. Header and Request
 * build bytes without any connection, so a test can cut or alter them before passing them to
 * Write.
 */
#include "RawConnection.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace rpctest {

RawConnection::RawConnection(const std::string& kSocketPath) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, kSocketPath.c_str(), sizeof address.sun_path - 1);
  // On failure the fd is closed and mChannel stays null, which Connected() reports; the other
  // methods use mChannel, so callers check Connected first.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return;
  }
  mChannel = std::make_unique<platform::FrameChannel>(fd);
}

bool RawConnection::Write(const std::vector<uint8_t>& kBytes) {
  size_t done = 0;
  while (done < kBytes.size()) {
    // MSG_NOSIGNAL makes a peer that has closed yield false rather than SIGPIPE; the loop resends
    // what a short send left.
    const ssize_t put = send(mChannel->Fd(), kBytes.data() + done, kBytes.size() - done, MSG_NOSIGNAL);
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// Half-closes: the server reads end of stream, while responses can still be received.
void RawConnection::FinishWriting() { shutdown(mChannel->Fd(), SHUT_WR); }

bool RawConnection::SendFrame(platform::FrameKind kind, uint32_t number,
                              const std::vector<uint8_t>& kPayload) {
  // Status is always 0 in frames sent this way.
  return mChannel->Send(kind, number, 0, kPayload);
}

std::vector<uint8_t> RawConnection::Header(platform::FrameKind kind, uint32_t number,
                                           uint32_t length) {
  platform::FrameHeader header;
  header.kind = kind;
  header.number = number;
  header.length = length;
  std::vector<uint8_t> bytes(platform::FrameHeader::kSize);
  header.Encode(bytes.data());
  return bytes;
}

std::vector<uint8_t> RawConnection::Request(uint32_t number, const std::vector<uint8_t>& kArguments,
                                            const platform::RpcInterfaceId& kInterface) {
  // The length counts the interface identity and the arguments, for example kWireSize + 8 for two
  // int arguments.
  std::vector<uint8_t> bytes = Header(platform::FrameKind::kRequest, number,
                                      static_cast<uint32_t>(platform::RpcInterfaceId::kWireSize + kArguments.size()));
  const size_t kAt = bytes.size();
  bytes.resize(kAt + platform::RpcInterfaceId::kWireSize);
  kInterface.Encode(bytes.data() + kAt);
  bytes.insert(bytes.end(), kArguments.begin(), kArguments.end());
  return bytes;
}

}  // namespace rpctest
