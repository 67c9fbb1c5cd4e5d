/*
 * Runs the serving side of the RPC runtime. UseEndpoint binds a private Unix socket, and Listen
 * accepts same-user peers on the calling thread and starts one Serve thread per connection. Each
 * Serve thread reads requests, waits for a call slot, runs Dispatch and answers. All shared state
 * is guarded by mMutex; mSlotFree wakes calls waiting for a slot, and an eventfd wakes Listen's
 * poll. StopListening only sets a flag and wakes the waiters; Listen closes the endpoint and joins
 * every connection thread before it returns.
 */
#include "rpc/RpcServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "rpc/EndpointName.h"
#include "rpc/FrameChannel.h"
#include "rpc/RpcCallContext.h"
#include "rpc/RpcException.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace platform {

// busy and done change only under mMutex; ShutdownIdleLocked uses them to pick connections that
// have no request in progress and still have an open channel.
struct RpcServer::Connection {
  std::unique_ptr<FrameChannel> channel;
  pid_t pid = 0;
  uid_t uid = 0;
  bool busy = false;  // a request was taken and its answer is not yet sent
  bool done = false;  // the thread has ended and closed the connection
  std::thread thread;
};

namespace {

void SetError(std::string* pError, const std::string& kText) {
  if (pError) *pError = kText;
}

std::string SystemText(const char* pWhat, int error) {
  return std::string(pWhat) + ": " + std::strerror(error);
}

sockaddr_un AddressOf(const std::string& kPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, kPath.c_str(), kPath.size() + 1);
  return address;
}

// True when a server still answers on kPath.
bool SomeoneListens(const sockaddr_un& kAddress) {
  // A connect that succeeds means a live server still owns the path; any failure, including
  // failing to make the probe socket, counts as nobody listening.
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool answered =
      connect(probe, reinterpret_cast<const sockaddr*>(&kAddress), sizeof kAddress) == 0;
  close(probe);
  return answered;
}

}  // namespace

RpcServer::RpcServer() = default;

RpcServer::~RpcServer() {
  std::unique_lock<std::mutex> lock(mMutex);
  CloseEndpointLocked();
  if (mWakeFd >= 0) close(mWakeFd);
}

void RpcServer::CloseEndpointLocked() {
  if (mListenFd < 0) return;
  close(mListenFd);
  mListenFd = -1;
  // Remove the socket only while it is still the one this server made.
  struct stat info {};
  // Device and inode were recorded in UseEndpoint, so a socket that another server later made at
  // this path is left in place.
  if (lstat(mPath.c_str(), &info) == 0 && info.st_dev == mSocketDevice &&
      info.st_ino == mSocketInode) {
    unlink(mPath.c_str());
  }
}

int RpcServer::UseEndpoint(const std::string& kEndpoint, unsigned maxCalls, std::string* pError) {
  std::unique_lock<std::mutex> lock(mMutex);
  if (mListening) {
    SetError(pError, "already listening");
    return RpcStatus::kAlreadyListening;
  }
  int status = RpcStatus::kOk;
  // An empty path means SocketPath failed and has already set status.
  const std::string path = EndpointName::SocketPath(kEndpoint, &status, pError);
  if (path.empty()) return status;
  CloseEndpointLocked();

  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetError(pError, SystemText("socket", errno));
    return RpcStatus::kSystemError;
  }
  const sockaddr_un address = AddressOf(path);
  const auto* pAddress = reinterpret_cast<const sockaddr*>(&address);
  if (bind(fd, pAddress, sizeof address) != 0) {
    struct stat info {};
    // Only EADDRINUSE on a socket file that nobody answers on counts as stale; anything else gives
    // kAddressInUse.
    if (errno != EADDRINUSE || lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) ||
        SomeoneListens(address)) {
      const int error = errno;
      close(fd);
      SetError(pError, "endpoint " + path + " is in use or cannot be made" +
                           (error != EADDRINUSE ? ": " + std::string(std::strerror(error)) : ""));
      return RpcStatus::kAddressInUse;
    }
    // A socket left behind by a server that has ended.
    unlink(path.c_str());
    if (bind(fd, pAddress, sizeof address) != 0) {
      const int error = errno;
      close(fd);
      SetError(pError, SystemText(("bind " + path).c_str(), error));
      return RpcStatus::kAddressInUse;
    }
  }
  struct stat info {};
  // The lstat after chmod records the identity that CloseEndpointLocked checks later; on any
  // failure the new socket file is removed again.
  if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &info) != 0 || listen(fd, 128) != 0) {
    const int error = errno;
    close(fd);
    unlink(path.c_str());
    SetError(pError, SystemText(("endpoint " + path).c_str(), error));
    return RpcStatus::kSystemError;
  }
  mListenFd = fd;
  mPath = path;
  mSocketDevice = info.st_dev;
  mSocketInode = info.st_ino;
  // A maxCalls of 0 becomes 1.
  mEndpointMaxCalls = std::max(1u, maxCalls);
  return RpcStatus::kOk;
}

int RpcServer::RegisterInterface(RpcInterface interface) {
  // Replaces any earlier table; calls already in progress keep the shared copy that Serve took.
  auto shared = std::make_shared<const RpcInterface>(std::move(interface));
  std::lock_guard<std::mutex> lock(mMutex);
  mInterface = std::move(shared);
  return RpcStatus::kOk;
}

int RpcServer::UnregisterInterface() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mInterface) return RpcStatus::kUnknownInterface;
  mInterface.reset();
  return RpcStatus::kOk;
}

std::string RpcServer::SocketPath() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mPath;
}

unsigned RpcServer::ActiveCalls() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mActive;
}

unsigned RpcServer::WaitingCalls() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mWaiting;
}

int RpcServer::StopListening() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mListening) return RpcStatus::kNotListening;
  // Only the first call acts. Shutting idle channels ends their threads' Receive, the notify lets
  // waiting calls be refused, and the eventfd write wakes Listen's poll.
  if (!mStopping) {
    mStopping = true;
    ShutdownIdleLocked();
    mSlotFree.notify_all();
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(mWakeFd, &one, sizeof one);
  }
  return RpcStatus::kOk;
}

void RpcServer::ShutdownIdleLocked() {
  for (auto& connection : mConnections) {
    // Busy connections stay open so their answer can still go out; Serve then ends its loop
    // because mStopping is set.
    if (!connection->busy && !connection->done) connection->channel->Shutdown();
  }
}

// The caller holds the lock. Ended connections are moved out under it and joined with it released,
// because each Serve thread takes mMutex to mark itself done. With all set, unfinished connections
// are taken too.
void RpcServer::ReapLocked(bool all, std::unique_lock<std::mutex>& lock) {
  std::list<std::unique_ptr<Connection>> ended;
  for (auto it = mConnections.begin(); it != mConnections.end();) {
    if (all || (*it)->done) {
      ended.push_back(std::move(*it));
      it = mConnections.erase(it);
    } else {
      ++it;
    }
  }
  if (ended.empty()) return;
  lock.unlock();
  for (auto& connection : ended) connection->thread.join();
  lock.lock();
}

int RpcServer::Listen(unsigned maxCalls, std::string* pError) {
  std::unique_lock<std::mutex> lock(mMutex);
  if (mListenFd < 0) {
    SetError(pError, "no endpoint to listen on");
    return RpcStatus::kNoEndpoint;
  }
  if (mListening) {
    SetError(pError, "already listening");
    return RpcStatus::kAlreadyListening;
  }
  if (mWakeFd < 0) {
    mWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (mWakeFd < 0) {
      SetError(pError, SystemText("eventfd", errno));
      return RpcStatus::kSystemError;
    }
  }
  // Counts left by an earlier StopListening are read off here; otherwise the wake descriptor stays
  // readable and poll returns at once on every pass.
  uint64_t drained;
  while (read(mWakeFd, &drained, sizeof drained) > 0) {
  }
  mListening = true;
  mStopping = false;
  // E.g. an endpoint limit of 10 with Listen(1234) gives 10; Listen(0) gives 1.
  mMaxCalls = std::max(1u, std::min(maxCalls, mEndpointMaxCalls));
  const int listenFd = mListenFd;
  const uid_t ownUid = geteuid();

  while (!mStopping) {
    // Polling without the lock lets Serve threads and StopListening run meanwhile; mStopping is
    // tested again after relocking.
    lock.unlock();
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {mWakeFd, POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    lock.lock();
    if (mStopping) break;
    // An interrupted poll, or a wake with no pending connection, loops back to the stop test.
    if (ready <= 0 || (fds[0].revents & POLLIN) == 0) continue;

    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: give running calls a moment to free some.
        lock.unlock();
        pollfd wake = {mWakeFd, POLLIN, 0};
        poll(&wake, 1, 100);
        lock.lock();
      }
      continue;
    }
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != ownUid) {
      close(fd);  // another user's process: refused without a word
      continue;
    }
    // Finished connections are joined first so they do not count toward kMaxConnections.
    ReapLocked(false, lock);
    auto channel = std::make_unique<FrameChannel>(fd);
    if (mConnections.size() >= kMaxConnections) {
      // The refused client gets a kServerTooBusy fault before its channel is dropped at the end of
      // this pass.
      channel->Send(FrameKind::kFault, 0, RpcStatus::kServerTooBusy, nullptr, 0);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->channel = std::move(channel);
    connection->pid = peer.pid;
    connection->uid = peer.uid;
    Connection* pConnection = connection.get();
    // The lock stays held until the connection is in mConnections, and Serve touches shared state
    // only under that lock.
    try {
      pConnection->thread = std::thread(&RpcServer::Serve, this, pConnection);
    } catch (const std::system_error&) {
      // No thread to serve it: the client hears so, the others are not affected.
      pConnection->channel->Send(FrameKind::kFault, 0, RpcStatus::kServerTooBusy, nullptr, 0);
      continue;
    }
    mConnections.push_back(std::move(connection));
  }

  // Stopping: idle connections are shut, calls in progress send their answers first.
  ShutdownIdleLocked();
  mSlotFree.notify_all();
  // Closing sets mListenFd to -1, so a later Listen needs UseEndpoint again. Joining all threads
  // means every call in progress has answered.
  CloseEndpointLocked();
  ReapLocked(true, lock);
  mListening = false;
  mStopping = false;
  return RpcStatus::kOk;
}

// Serves one connection until it breaks, a frame is malformed, an answer is not delivered or the
// server stops.
void RpcServer::Serve(Connection* pConnection) {
  FrameChannel& channel = *pConnection->channel;
  Frame request;
  std::vector<uint8_t> response;
  for (;;) {
    const ReceiveResult received = channel.Receive(&request);
    // After a malformed frame the stream is out of step, so the connection ends after the fault.
    if (received == ReceiveResult::kMalformed) {
      channel.Send(FrameKind::kFault, 0, RpcStatus::kProtocolError, nullptr, 0);
      break;
    }
    if (received != ReceiveResult::kOk) break;
    if (request.kind != FrameKind::kRequest) {
      channel.Send(FrameKind::kFault, request.number, RpcStatus::kProtocolError, nullptr, 0);
      break;
    }

    std::shared_ptr<const RpcInterface> interface;
    {
      std::unique_lock<std::mutex> lock(mMutex);
      // Set before waiting so that ShutdownIdleLocked will not cut a request that is queued or
      // running.
      pConnection->busy = true;
      ++mWaiting;
      // E.g. with mMaxCalls 2 and two procedures running, a third call waits here until one of
      // them finishes.
      mSlotFree.wait(lock, [this] { return mStopping || mActive < mMaxCalls; });
      --mWaiting;
      if (mStopping) {
        lock.unlock();
        channel.Send(FrameKind::kFault, request.number, RpcStatus::kCallFailedDne, nullptr, 0);
        break;
      }
      ++mActive;
      // Copied under the lock, so an UnregisterInterface during the call does not affect it.
      interface = mInterface;
    }

    response.clear();
    RpcCallContext context(this, &channel, pConnection->pid, pConnection->uid, request.number);
    int status = RpcStatus::kInternalError;
    try {
      status = Dispatch(interface.get(), context, request, &response);
    } catch (...) {
      status = RpcStatus::kInternalError;
    }
    bool delivered = false;
    // A callback that lost the client leaves delivered false: no answer is sent, and the loop
    // ends.
    if (!context.ClientLost()) {
      delivered = status == RpcStatus::kOk
                      ? channel.Send(FrameKind::kResponse, request.number, 0, response)
                      : channel.Send(FrameKind::kFault, request.number, status, nullptr, 0);
    }
    interface.reset();

    std::lock_guard<std::mutex> lock(mMutex);
    --mActive;
    pConnection->busy = false;
    // One finished call frees one slot, so one waiter is woken.
    mSlotFree.notify_one();
    if (!delivered || mStopping) break;
  }
  // Done under the lock, so ShutdownIdleLocked, which skips done connections, never reaches a
  // freed channel.
  std::lock_guard<std::mutex> lock(mMutex);
  pConnection->done = true;
  pConnection->channel.reset();
}

// Checks the interface id, then the procedure number, then runs the procedure on the bytes after
// the id; fills pResponse only on kOk.
int RpcServer::Dispatch(const RpcInterface* pInterface, RpcCallContext& context,
                        const Frame& kRequest, std::vector<uint8_t>* pResponse) {
  RpcInterfaceId requested;
  if (!RpcInterfaceId::Decode(kRequest.payload.data(), kRequest.payload.size(), &requested)) {
    return RpcStatus::kProtocolError;
  }
  // A client of another interface, or of a version this one does not serve, reaches no
  // procedure, not even to learn how many there are.
  if (pInterface == nullptr || !pInterface->id.Accepts(requested)) return RpcStatus::kUnknownInterface;
  // An empty std::function entry counts as unknown, as does a number past the table's end.
  if (kRequest.number >= pInterface->procedures.size() ||
      !pInterface->procedures[kRequest.number]) {
    return RpcStatus::kProcnumOutOfRange;
  }
  // Decode succeeded, so the payload has at least kWireSize bytes and this size does not wrap.
  WireReader arguments(kRequest.payload.data() + RpcInterfaceId::kWireSize,
                       kRequest.payload.size() - RpcInterfaceId::kWireSize);
  WireWriter out;
  int status;
  try {
    status = pInterface->procedures[kRequest.number](context, arguments, out);
  } catch (const RpcException& kError) {
    status = kError.Code();
  } catch (const std::bad_alloc&) {
    status = RpcStatus::kOutOfMemory;
  }
  // A procedure that acted on arguments it could not decode is still answered with a fault.
  if (status == RpcStatus::kOk && !arguments.Finish()) status = RpcStatus::kBadStubData;
  // A response too large for one frame is answered with kInternalError.
  if (status == RpcStatus::kOk && out.Size() > FrameHeader::kMaxPayload) {
    status = RpcStatus::kInternalError;
  }
  if (status == RpcStatus::kOk) *pResponse = out.Take();
  return status;
}

}  // namespace platform
