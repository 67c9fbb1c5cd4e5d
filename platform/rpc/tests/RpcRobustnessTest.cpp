/*
 * Feeds the server malformed and random traffic through RawConnection, which writes bytes to the
 * socket directly, and checks the fault frames it answers with. SetUp starts a ServerThread on
 * "RpcTest" and proves a bystander binding works. TearDown checks that the bystander and a fresh
 * binding are both still answered before stopping the server, so every test also asserts that the
 * server kept serving. RpcBadInputTest runs a table of bad frames. RpcGatedTest adds two
 * procedures whose progress the test follows through a shared mutex, condition variable and flags.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <random>

#include "RawConnection.h"
#include "RuntimeFolderEnv.h"
#include "ServerThread.h"
#include "TestInterface.h"
#include "rpc/RpcBinding.h"
#include "rpc/RpcCallContext.h"
#include "rpc/RpcInterfaceId.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace {

using platform::Frame;
using platform::FrameKind;
using platform::ReceiveResult;
using platform::RpcStatus;
using platform::WireReader;
using platform::WireWriter;
using rpctest::Add;
using rpctest::AddArguments;
using rpctest::RawConnection;

class RpcRobustnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Interface() is virtual and called here, after construction, so RpcGatedTest's override
    // supplies the procedures.
    mServer = std::make_unique<rpctest::ServerThread>("RpcTest", Interface());
    // A client that was connected before the trouble and must keep its service.
    ASSERT_EQ(Add(mBystander, 1, 1), 2);
  }
  void TearDown() override {
    EXPECT_EQ(Add(mBystander, 20, 22), 42);
    platform::RpcBinding newcomer("RpcTest");
    EXPECT_EQ(Add(newcomer, 2, 3), 5);
    // The checks run before reset, while the server is still up.
    mServer.reset();
  }

  virtual platform::RpcInterface Interface() { return rpctest::MakeTestInterface(); }
  std::string SocketPath() { return mServer->Server().SocketPath(); }

  rpctest::RuntimeFolderEnv mFolder;
  platform::RpcBinding mBystander{"RpcTest"};
  std::unique_ptr<rpctest::ServerThread> mServer;
};

struct BadInputCase {
  const char* name;
  std::vector<uint8_t> bytes;
  int fault;            // the fault code the server answers with
  bool keepsConnection; // whether the same connection still serves afterwards
};

void PrintTo(const BadInputCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

// first is taken by value, so the caller's vector is left untouched and the result is returned by
// move.
std::vector<uint8_t> Concat(std::vector<uint8_t> first, const std::vector<uint8_t>& kSecond) {
  first.insert(first.end(), kSecond.begin(), kSecond.end());
  return first;
}

class RpcBadInputTest : public RpcRobustnessTest, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(RpcBadInputTest, ServerAnswersWithAFaultAndServesOthers) {
  RawConnection raw(SocketPath());
  ASSERT_TRUE(raw.Connected());
  ASSERT_TRUE(raw.Write(GetParam().bytes));
  Frame frame;
  ASSERT_EQ(raw.Receive(&frame), ReceiveResult::kOk);
  EXPECT_EQ(frame.kind, FrameKind::kFault);
  EXPECT_EQ(frame.status, GetParam().fault);

  // When the connection is expected to be dropped the send may fail, so it only has to succeed for
  // cases that keep the connection.
  ASSERT_TRUE(raw.SendRequest(rpctest::kAdd, AddArguments(5, 6)) ||
              !GetParam().keepsConnection);
  const ReceiveResult next = raw.Receive(&frame);
  if (GetParam().keepsConnection) {
    ASSERT_EQ(next, ReceiveResult::kOk);
    EXPECT_EQ(frame.kind, FrameKind::kResponse);
    EXPECT_EQ(WireReader(frame.payload).ReadI32(), 11);
  } else {
    EXPECT_NE(next, ReceiveResult::kOk);
  }
}

// Cases that keep the connection were rejected after a whole frame was read. The others declare a
// frame the reader refuses, or send a kind the server never accepts from a client; after these the
// connection is closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpcBadInputTest,
    ::testing::Values(
        BadInputCase{"count_exceeds_payload",
                     RawConnection::Request(rpctest::kEcho, {0x00, 0x00, 0x00, 0x40, 1, 2}),
                     RpcStatus::kBadStubData, true},
        BadInputCase{"array_count_exceeds_payload",
                     RawConnection::Request(rpctest::kMixed, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xFF}),
                     RpcStatus::kBadStubData, true},
        // Too short to name an interface: not a request of this protocol version.
        BadInputCase{"request_without_interface",
                     Concat(RawConnection::Header(FrameKind::kRequest, rpctest::kAdd, 19), std::vector<uint8_t>(19)),
                     RpcStatus::kProtocolError, true},
        BadInputCase{"request_for_another_interface",
                     RawConnection::Request(rpctest::kAdd, AddArguments(5, 6),
                                            platform::RpcInterfaceId::Make("b6ce316a-6ca8-42bc-9361-b8420c239dff", 1, 0)),
                     RpcStatus::kUnknownInterface, true},
        BadInputCase{"oversized_frame",
                     RawConnection::Header(FrameKind::kRequest, rpctest::kEcho, 0x7FFFFFFF),
                     RpcStatus::kProtocolError, false},
        BadInputCase{"not_a_frame", {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1',
                                     '.', '1', '\r', '\n', '\r', '\n', 0, 0},
                     RpcStatus::kProtocolError, false},
        BadInputCase{"response_sent_to_the_server",
                     RawConnection::Header(FrameKind::kResponse, rpctest::kAdd, 0),
                     RpcStatus::kProtocolError, false},
        BadInputCase{"stray_callback_acknowledgement",
                     RawConnection::Header(FrameKind::kCallbackDone, 0, 0),
                     RpcStatus::kProtocolError, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RpcRobustnessTest, RandomBytesNeverStopTheServer) {
  // Procedures that answer without waiting for anything; the last is unknown.
  const uint32_t procedures[] = {rpctest::kEcho, rpctest::kAdd, rpctest::kWhoAmI,
                                 rpctest::kMixed, rpctest::kCount};
  // The served interface's identity, without which a request reaches no procedure.
  std::vector<uint8_t> identity(platform::RpcInterfaceId::kWireSize);
  // A fresh Interface() has the same id as the served one, since both come from MakeTestInterface.
  Interface().id.Encode(identity.data());
  // A fixed seed sends the same bytes on every run, so a failure can be reproduced.
  std::mt19937 random(1214);
  int decoded = 0;  // answers only a procedure gives: a response or a fault of its decoder
  for (int round = 0; round < 60; ++round) {
    RawConnection raw(SocketPath());
    ASSERT_TRUE(raw.Connected());
    std::vector<uint8_t> bytes;
    // Odd rounds are pure random bytes; even rounds get a header and the identity.
    if (round % 2 == 0) {
      // A plausible header and the interface's identity in front of garbage reach the
      // procedures' decoders.
      const uint32_t kProcedure = procedures[random() % 5];
      const uint32_t kArguments = random() % 64;
      // The declared length counts the identity plus kArguments bytes. The random tail (0 to 199
      // bytes) need not match it, so frames may end short or run into trailing bytes.
      bytes = RawConnection::Header(FrameKind::kRequest, kProcedure,
                                    static_cast<uint32_t>(identity.size()) + kArguments);
      bytes.insert(bytes.end(), identity.begin(), identity.end());
    }
    const size_t extra = random() % 200;
    for (size_t i = 0; i < extra; ++i) bytes.push_back(static_cast<uint8_t>(random()));
    // round % 4 == 0 implies an even round, so these frames are cut to 20 to 31 bytes, inside or
    // just past the header.
    if (round % 4 == 0) bytes.resize(std::min<size_t>(bytes.size(), 20 + random() % 12));
    raw.Write(bytes);
    if (round % 3 == 0) {
      raw.Close();  // some leave at once, the others read whatever answers come
      continue;
    }
    // From here the client reads every frame until Receive stops returning kOk.
    raw.FinishWriting();
    Frame frame;
    int frames = 0;
    while (raw.Receive(&frame) == ReceiveResult::kOk) {
      // More than 19 answers to one connection fails the test rather than looping on.
      ASSERT_LT(++frames, 20);
      if (frame.kind == FrameKind::kResponse ||
          (frame.kind == FrameKind::kFault && frame.status == RpcStatus::kBadStubData)) {
        ++decoded;
      }
    }
  }
  // Garbage that only ever met the identity check (kUnknownInterface) or the frame reader
  // (kProtocolError) would leave the decoders untried.
  EXPECT_GT(decoded, 0);
}

// A procedure that stays inside until the test lets it go, and reports its end.
class RpcGatedTest : public RpcRobustnessTest {
 protected:
  // The new ids sit just past the test interface's procedures, so resizing to kChatty + 1 leaves
  // the existing ones in place.
  enum : uint32_t { kGated = rpctest::kCount, kChatty };

  platform::RpcInterface Interface() override {
    platform::RpcInterface interface = rpctest::MakeTestInterface();
    interface.procedures.resize(kChatty + 1);
    // It sets mInside, blocks until the test sets mOpen, then sets mFinished; all three flags are
    // guarded by mMutex.
    interface.procedures[kGated] = [this](platform::RpcCallContext&, WireReader&, WireWriter& out) {
      std::unique_lock<std::mutex> lock(mMutex);
      mInside = true;
      mChanged.notify_all();
      mChanged.wait(lock, [this] { return mOpen; });
      mFinished = true;
      mChanged.notify_all();
      out.WriteI32(7);
      return RpcStatus::kOk;
    };
    // Five callbacks whatever becomes of the client, then an answer.
    interface.procedures[kChatty] = [this](platform::RpcCallContext& context, WireReader&,
                                           WireWriter& out) {
      std::vector<bool> delivered;
      for (int i = 0; i < 5; ++i) {
        WireWriter arguments;
        arguments.WriteFloat(i / 4.0f);
        delivered.push_back(context.Callback(0, arguments));
      }
      std::lock_guard<std::mutex> lock(mMutex);
      mDelivered = delivered;
      // ClientLost is read after the five callbacks so it reflects any failure among them.
      mClientLost = context.ClientLost();
      mFinished = true;
      mChanged.notify_all();
      out.WriteI32(5);
      return RpcStatus::kOk;
    };
    return interface;
  }

  // kFlag refers to a member guarded by mMutex; the predicate rereads it under the lock on each
  // wakeup.
  void WaitFor(const bool& kFlag) {
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [&] { return kFlag; });
  }

  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mInside = false;
  bool mOpen = false;
  bool mFinished = false;
  bool mClientLost = false;
  std::vector<bool> mDelivered;
};

TEST_F(RpcGatedTest, AClientLeavingMidCallDoesNotStopTheWork) {
  {
    RawConnection raw(SocketPath());
    ASSERT_TRUE(raw.SendRequest(kGated, {}));
    // Waiting for mInside makes sure the procedure is running when the connection closes at the
    // end of this scope.
    WaitFor(mInside);
  }  // the client is gone while its procedure runs
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mOpen = true;
    mChanged.notify_all();
  }
  WaitFor(mFinished);
  // Calls go on meanwhile and afterwards (TearDown).
  EXPECT_EQ(Add(mBystander, 3, 3), 6);
}

TEST_F(RpcGatedTest, AClientLeavingMidCallbackLosesOnlyItsCallbacks) {
  {
    RawConnection raw(SocketPath());
    ASSERT_TRUE(raw.SendRequest(kChatty, {}));
    Frame frame;
    ASSERT_EQ(raw.Receive(&frame), ReceiveResult::kOk);
    ASSERT_EQ(frame.kind, FrameKind::kCallback);
    // Only the first callback is acknowledged; the second is received and left unanswered.
    ASSERT_TRUE(raw.Write(RawConnection::Header(FrameKind::kCallbackDone, 0, 0)));
    ASSERT_EQ(raw.Receive(&frame), ReceiveResult::kOk);
    ASSERT_EQ(frame.kind, FrameKind::kCallback);
  }  // leaves without acknowledging the second callback
  WaitFor(mFinished);
  // The first callback counts as delivered and the four after the client left do not.
  EXPECT_EQ(mDelivered, (std::vector<bool>{true, false, false, false, false}));
  EXPECT_TRUE(mClientLost);
}

TEST_F(RpcGatedTest, AWrongAcknowledgementCountsAsALostClient) {
  RawConnection raw(SocketPath());
  ASSERT_TRUE(raw.SendRequest(kChatty, {}));
  Frame frame;
  ASSERT_EQ(raw.Receive(&frame), ReceiveResult::kOk);
  // A new request where the first callback's acknowledgement belongs counts as a lost client: not
  // even the first callback counts as delivered.
  ASSERT_TRUE(raw.SendRequest(rpctest::kAdd, AddArguments(1, 2)));
  WaitFor(mFinished);
  EXPECT_EQ(mDelivered, (std::vector<bool>{false, false, false, false, false}));
  // No answer follows on a connection that fell out of step.
  EXPECT_NE(raw.Receive(&frame), ReceiveResult::kOk);
}

}  // namespace
