#pragma once

// Status codes of the local RPC runtime. 0 is success; the others are the codes that
// server set-up calls return and that RpcException carries to the client. The numbers
// follow the classic RPC runtime's codes, so a printed "RPC Exception %d" reads the same.

namespace platform {

struct RpcStatus {
  static constexpr int kOk = 0;
  static constexpr int kAccessDenied = 5;               // runtime folder or peer not ours
  static constexpr int kOutOfMemory = 14;
  static constexpr int kInvalidStringBinding = 1700;
  static constexpr int kProtseqNotSupported = 1703;
  static constexpr int kInvalidEndpointFormat = 1706;
  static constexpr int kNoEndpoint = 1714;              // Listen before UseEndpoint
  static constexpr int kAlreadyListening = 1713;
  static constexpr int kNotListening = 1715;
  static constexpr int kUnknownInterface = 1717;        // no interface registered
  static constexpr int kServerUnavailable = 1722;       // nobody listens on the endpoint
  static constexpr int kServerTooBusy = 1723;           // connection limit reached
  static constexpr int kCallFailed = 1726;              // connection lost during the call
  static constexpr int kCallFailedDne = 1727;           // call refused before it ran
  static constexpr int kProtocolError = 1728;           // malformed frame
  static constexpr int kProcnumOutOfRange = 1745;       // unknown procedure or callback
  static constexpr int kInternalError = 1766;           // a procedure threw
  static constexpr int kBadStubData = 1783;             // arguments did not decode
  static constexpr int kAddressInUse = 1740;            // another server owns the endpoint
  static constexpr int kSystemError = 1721;             // a system call failed at set-up
};

}  // namespace platform
