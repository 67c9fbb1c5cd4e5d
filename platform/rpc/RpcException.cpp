/*
 * Builds what() from the code and an optional detail, e.g. "RPC exception 1783: response does not
 * decode".
 */
#include "rpc/RpcException.h"

namespace platform {

RpcException::RpcException(int code) : RpcException(code, std::string()) {}

RpcException::RpcException(int code, std::string detail)
    : mCode(code), mText("RPC exception " + std::to_string(code)) {
  if (!detail.empty()) mText += ": " + detail;
}

}  // namespace platform
