#pragma once

// The serving side of the local RPC runtime. A service
//   1. UseEndpoint("Portcourier", 10)      creates the endpoint's socket in the runtime folder
//   2. RegisterInterface(table)            sets the procedure table and the interface
//                                          identity that requests must name
//   3. Listen(1234)                        serves until StopListening, in the calling thread
// and a procedure (IpcExit) may call StopListening() and UnregisterInterface() on
// context.Server() while it runs; Listen then returns 0 once every call in progress has
// sent its answer.
//
// Each accepted connection is served by a thread of its own (made at connect time, never
// per call); at most min(endpoint, listen) procedures run at once, further calls wait for a
// slot. Only peers of this process's effective user id are accepted (SO_PEERCRED); others
// are disconnected at once. All functions return RpcStatus codes and, when pError is
// given, a text for the log.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "rpc/RpcInterface.h"

namespace platform {

class FrameChannel;
class RpcCallContext;
struct Frame;

class RpcServer {
 public:
  // Most connections served at once; one more is refused with kServerTooBusy.
  static constexpr size_t kMaxConnections = 256;

  RpcServer();
  // Must not run while Listen runs in another thread. Removes the endpoint's socket.
  ~RpcServer();
  RpcServer(const RpcServer&) = delete;
  RpcServer& operator=(const RpcServer&) = delete;

  // Creates "<kEndpoint>.sock" in the runtime folder (mode 0600). A stale socket left by
  // an ended server is replaced; one that still answers gives kAddressInUse. kEndpoint is
  // a plain name of letters, digits, '.', '_' and '-'.
  int UseEndpoint(const std::string& kEndpoint, unsigned maxCalls, std::string* pError = nullptr);

  int RegisterInterface(RpcInterface interface);
  // Later calls get a kUnknownInterface fault; calls in progress finish. Does not wait.
  int UnregisterInterface();

  // Serves until StopListening. kNoEndpoint without UseEndpoint, kAlreadyListening when
  // already serving. Returns with the endpoint's socket closed and removed.
  int Listen(unsigned maxCalls, std::string* pError = nullptr);
  // Safe from any thread, including a procedure. kNotListening when not serving.
  int StopListening();

  // The endpoint's socket path; empty before UseEndpoint.
  std::string SocketPath() const;
  // Calls running a procedure and calls waiting for a slot (for tests and diagnostics).
  unsigned ActiveCalls() const;
  unsigned WaitingCalls() const;

 private:
  struct Connection;

  void Serve(Connection* pConnection);
  int Dispatch(const RpcInterface* pInterface, RpcCallContext& context, const Frame& kRequest,
               std::vector<uint8_t>* pResponse);
  void ShutdownIdleLocked();
  void ReapLocked(bool all, std::unique_lock<std::mutex>& lock);
  void CloseEndpointLocked();

  mutable std::mutex mMutex;
  std::condition_variable mSlotFree;
  int mListenFd = -1;
  int mWakeFd = -1;
  std::string mPath;
  dev_t mSocketDevice = 0;
  ino_t mSocketInode = 0;
  unsigned mEndpointMaxCalls = 1;
  unsigned mMaxCalls = 1;
  unsigned mActive = 0;
  unsigned mWaiting = 0;
  bool mListening = false;
  bool mStopping = false;
  std::shared_ptr<const RpcInterface> mInterface;
  std::list<std::unique_ptr<Connection>> mConnections;
};

}  // namespace platform
