#pragma once

// The interface the RPC tests serve, in this process or in rpc_test_peer.

#include <cstdint>
#include <functional>
#include <vector>

#include "rpc/RpcBinding.h"
#include "rpc/RpcInterface.h"

namespace rpctest {

enum Procedure : uint32_t {
  kEcho = 0,      // [in] byte buffer -> the same byte buffer
  kAdd = 1,       // [in] i32 a, i32 b -> i32 a + b
  kWhoAmI = 2,    // -> i32 peer pid, u32 peer uid (from the socket)
  kProgress = 3,  // [in] i32 steps -> callback 0 (float i / steps) per step, then 1.0;
                  //    -> i32 acknowledged callbacks
  kExit = 4,      // stops listening and unregisters, like a service's exit procedure
  kHang = 5,      // never returns (the process is killed meanwhile)
  kMixed = 6,     // [in] wide string, string, optional job, array of byte buffers -> same
  kCount = 7,
};

// A fixed record of 28 bytes, shaped like a VCP job.
struct Job {
  int32_t reserved;
  int32_t operation;
  int32_t value;
  int32_t maximum;
  int32_t retryInterval;
  int32_t retryCount;
  uint8_t code;
  uint8_t checkCode;
  uint8_t check;
  uint8_t padding;
};
static_assert(sizeof(Job) == 28, "a job travels as its 28 bytes");

platform::RpcInterface MakeTestInterface();

// The payload of kAdd.
std::vector<uint8_t> AddArguments(int32_t a, int32_t b);
// Client stub of kAdd; throws RpcException as every call does.
int32_t Add(platform::RpcBinding& binding, int32_t a, int32_t b);
// The code of the RpcException that kCall throws, or RpcStatus::kOk when it returns.
int CodeOf(const std::function<void()>& kCall);

}  // namespace rpctest
