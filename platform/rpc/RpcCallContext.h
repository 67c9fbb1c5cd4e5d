#pragma once

// What a procedure knows about the call it serves: the calling process as the socket
// reports it (never as the message claims), and the call's own connection for callbacks.
// A context lives for one call and is used only on the thread that serves it.

#include <sys/types.h>

#include <cstdint>

namespace platform {

class FrameChannel;
class RpcServer;
class WireWriter;

class RpcCallContext {
 public:
  RpcCallContext(RpcServer* pServer, FrameChannel* pChannel, pid_t peerPid, uid_t peerUid,
                 uint32_t procedure)
      : mpServer(pServer), mpChannel(pChannel), mPeerPid(peerPid), mPeerUid(peerUid),
        mProcedure(procedure) {}
  RpcCallContext(const RpcCallContext&) = delete;
  RpcCallContext& operator=(const RpcCallContext&) = delete;

  // Process and user id of the client, from the socket's credentials at connect time.
  pid_t PeerPid() const { return mPeerPid; }
  uid_t PeerUid() const { return mPeerUid; }
  uint32_t Procedure() const { return mProcedure; }
  // The server running this call, e.g. to stop listening from inside a procedure.
  RpcServer& Server() const { return *mpServer; }

  // Runs the client's callback routine `number` with kArguments and waits until it has
  // returned. False when the client has gone away, has no such routine or could not
  // decode the arguments; the procedure goes on either way. Once the client is lost,
  // every later callback returns false at once and no response is sent.
  bool Callback(uint32_t number, const WireWriter& kArguments);

  // The connection broke during this call (a callback could not be delivered).
  bool ClientLost() const { return mClientLost; }

 private:
  RpcServer* mpServer;
  FrameChannel* mpChannel;
  pid_t mPeerPid;
  uid_t mPeerUid;
  uint32_t mProcedure;
  bool mClientLost = false;
};

}  // namespace platform
