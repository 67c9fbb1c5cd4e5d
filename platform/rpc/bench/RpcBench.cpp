// Round trips through the RPC runtime beside plain Unix-socket request/response exchanges
// of the same sizes, on one machine in one run. Prints microseconds per round trip and,
// last, the ratio of a small RPC call to a small raw exchange.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "rpc/RpcBinding.h"
#include "rpc/RpcCallContext.h"
#include "rpc/RpcServer.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "testsupport/TempDir.h"

namespace {

using platform::RpcStatus;
using platform::WireReader;
using platform::WireWriter;

// Size of the large message in both the RPC and the raw runs, so their numbers compare.
constexpr size_t kBlock = 64 * 1024;
// An odd number of rounds, so the median is one middle round: index 3 of the 7 sorted times.
constexpr int kRounds = 7;

// A stream socket may return fewer bytes than asked, so this loops. It gives false on end of
// stream (0) or error, which is also how the echo thread learns that its client closed.
bool ReadAll(int fd, uint8_t* pData, size_t size) {
  while (size > 0) {
    const ssize_t got = read(fd, pData, size);
    if (got <= 0) return false;
    pData += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

// Loops over short writes; false on an error or a zero-byte write.
bool WriteAll(int fd, const uint8_t* pData, size_t size) {
  while (size > 0) {
    const ssize_t put = write(fd, pData, size);
    if (put <= 0) return false;
    pData += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// Median over rounds of the time per iteration, in microseconds.
double MicrosecondsPerCall(int iterations, const std::function<void()>& kOnce) {
  // An untimed warm-up of a tenth of the iterations, for example 2000 before timing 20000.
  for (int i = 0; i < iterations / 10; ++i) kOnce();
  std::vector<double> rounds;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) kOnce();
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    // Each round yields the average time of one iteration in that round.
    rounds.push_back(spent.count() / iterations);
  }
  std::sort(rounds.begin(), rounds.end());
  // Sorting and taking the middle keeps a single slow or fast round from moving the result.
  return rounds[rounds.size() / 2];
}

// A raw echo server of fixed-size messages on a Unix socket: the baseline.
class RawEcho {
 public:
  // The listener is bound and listening before the thread starts and before connect, so the
  // connect finds it; a backlog of 1 suffices for the one client.
  RawEcho(const std::string& kPath, size_t size) : mSize(size) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // address{} zeroed the whole path, and copying at most size-1 bytes keeps the last byte zero,
    // so the path stays terminated.
    std::strncpy(address.sun_path, kPath.c_str(), sizeof address.sun_path - 1);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0) {
      std::perror("raw socket");
      std::exit(1);
    }
    mThread = std::thread([this, listener] {
      // Takes exactly one connection, then closes the listener.
      const int fd = accept(listener, nullptr, nullptr);
      close(listener);
      std::vector<uint8_t> message(mSize);
      // Echoes fixed-size messages until a read or write fails, which happens once the client
      // socket is closed.
      while (ReadAll(fd, message.data(), mSize) && WriteAll(fd, message.data(), mSize)) {
      }
      close(fd);
    });
    mClient = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(mClient, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      std::perror("raw connect");
      std::exit(1);
    }
  }
  // The client is closed first so the echo thread's read returns 0 and the join can finish.
  ~RawEcho() {
    close(mClient);
    mThread.join();
  }
  void RoundTrip(std::vector<uint8_t>& message) {
    // One buffer is sent and then overwritten by the echoed reply.
    if (!WriteAll(mClient, message.data(), mSize) || !ReadAll(mClient, message.data(), mSize)) {
      std::fprintf(stderr, "raw exchange failed\n");
      std::exit(1);
    }
  }

 private:
  size_t mSize;
  int mClient = -1;
  std::thread mThread;
};

}  // namespace

int main() {
  testsupport::TempDir folder;
  setenv("ORBIS_RUNTIME_DIR", folder.Path().c_str(), 1);

  platform::RpcInterface interface;
  interface.name = "Bench";
  // Procedure 0 (its index in the vector, as Call(0) uses it): returns its one int plus one, or
  // kBadStubData when the arguments do not decode exactly.
  interface.procedures.push_back([](platform::RpcCallContext&, WireReader& in, WireWriter& out) {
    const int32_t value = in.ReadI32();
    if (!in.Finish()) return RpcStatus::kBadStubData;
    out.WriteI32(value + 1);
    return RpcStatus::kOk;
  });
  // Procedure 1 sends a decoded byte buffer back unchanged.
  interface.procedures.push_back([](platform::RpcCallContext&, WireReader& in, WireWriter& out) {
    const std::vector<uint8_t> bytes = in.ReadByteBuffer();
    if (!in.Finish()) return RpcStatus::kBadStubData;
    out.WriteByteBuffer(bytes);
    return RpcStatus::kOk;
  });
  platform::RpcServer server;
  std::string error;
  if (server.UseEndpoint("Bench", 10, &error) != RpcStatus::kOk ||
      server.RegisterInterface(interface) != RpcStatus::kOk) {
    std::fprintf(stderr, "cannot serve: %s\n", error.c_str());
    return 1;
  }
  // Listen runs on its own thread, since it returns only after StopListening below.
  std::thread listener([&] { server.Listen(1234); });
  platform::RpcBinding binding("Bench");

  int32_t counter = 0;
  // Each reply becomes the next request's argument (0, 1, 2, ...), so every call depends on the
  // answer of the one before.
  const double rpcSmall = MicrosecondsPerCall(20000, [&] {
    WireWriter request;
    request.WriteI32(counter);
    const std::vector<uint8_t> response = binding.Call(0, request);
    WireReader reader(response);
    counter = reader.ReadI32();
    reader.FinishOrThrow();
  });

  const std::vector<uint8_t> block(kBlock, 0x5A);
  const double rpcLarge = MicrosecondsPerCall(2000, [&] {
    WireWriter request;
    request.WriteByteBuffer(block);
    const std::vector<uint8_t> response = binding.Call(1, request);
    WireReader reader(response);
    // A short echo would time less work, so the benchmark stops at once.
    if (reader.ReadByteBuffer().size() != kBlock) std::exit(1);
    reader.FinishOrThrow();
  });

  double rawSmall;
  {
    // Each RawEcho lives in its own scope, so its destructor closes the client and joins the echo
    // thread before the next run starts. Each run uses its own socket file.
    RawEcho raw(folder.File("raw-small.sock"), sizeof(int32_t));
    std::vector<uint8_t> message(sizeof(int32_t));
    rawSmall = MicrosecondsPerCall(20000, [&] { raw.RoundTrip(message); });
  }
  double rawLarge;
  {
    RawEcho raw(folder.File("raw-large.sock"), kBlock);
    std::vector<uint8_t> message(kBlock, 0x5A);
    rawLarge = MicrosecondsPerCall(2000, [&] { raw.RoundTrip(message); });
  }

  // Stops the server before joining the thread that runs Listen.
  server.StopListening();
  listener.join();

  std::printf("small call (one int each way), rpc:     %8.2f us\n", rpcSmall);
  std::printf("small exchange (4 bytes each way), raw: %8.2f us\n", rawSmall);
  std::printf("64 KiB byte buffer each way, rpc:       %8.2f us\n", rpcLarge);
  std::printf("64 KiB each way, raw:                   %8.2f us\n", rawLarge);
  std::printf("64 KiB ratio rpc/raw:                   %8.2f\n", rpcLarge / rawLarge);
  // For example, 30 us per RPC call against 10 us per raw exchange prints 3.00.
  std::printf("ratio: %.2f\n", rpcSmall / rawSmall);
  return 0;
}
