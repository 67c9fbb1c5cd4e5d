#pragma once

// The client-side remote-procedure exception: a broken connection, a fault frame from
// the server or a response that does not decode. Callers catch it, print its code and
// return -1.

#include <exception>
#include <string>

namespace platform {

class RpcException : public std::exception {
 public:
  explicit RpcException(int code);
  RpcException(int code, std::string detail);

  // One of RpcStatus's codes.
  int Code() const noexcept { return mCode; }
  const char* what() const noexcept override { return mText.c_str(); }

 private:
  int mCode;
  std::string mText;
};

}  // namespace platform
