#pragma once

// PortwardenIpc on the wire: the procedure numbers and each procedure's payloads, written
// and read with the platform codec (integers little-endian; model and sn as counted UTF-16
// texts whose n counts the NUL; an optional record behind a presence byte).
//
//  #  procedure                        request                    response
//  0  IpcGetID                         i32 pid                    i32 id
//  1  IpcExit                          -                          -
//  2  IpcUpdateDisplay                 -                          i32 0
//  3  IpcGetAllDisplayEDID             i32 id                     i32 result, u32 count,
//                                                                 count x (presence, bytes),
//                                                                 count x (presence, model),
//                                                                 count x (presence, sn)
//  4  IpcGetCapabilityString           i32 id, model, sn          i32 result, presence,
//                                                                 bytes (text and its NUL)
//  5  IpcProcessVCP                    i32 id, model, sn,         i32 result, presence,
//                                      presence, IpcVcpJob        IpcVcpJob
//  6  IpcGetMonitorRotationByOSApi     i32 id, model, sn          i32 result, presence, i32 angle
//  7  IpcSetMonitorRotationByOSApi     i32 id, model, sn, i32     i32 result
//  8  IpcSetMonitorBrightnessByOSApi   i32 id, model, sn, i32     i32 result

#include <cstdint>

#include "rpc/RpcInterfaceId.h"

namespace portwarden {

enum PortwardenProcedure : std::uint32_t {
  kIpcGetID = 0,
  kIpcExit = 1,
  kIpcUpdateDisplay = 2,
  kIpcGetAllDisplayEDID = 3,
  kIpcGetCapabilityString = 4,
  kIpcProcessVCP = 5,
  kIpcGetMonitorRotationByOSApi = 6,
  kIpcSetMonitorRotationByOSApi = 7,
  kIpcSetMonitorBrightnessByOSApi = 8,
};

// The interface both sides are built for; a request naming any other is refused.
inline constexpr platform::RpcInterfaceId kPortwardenInterface =
    platform::RpcInterfaceId::Make("b6ce316a-6ca8-42bc-9361-b8420c239dff", 1, 0);

// The service's identity on this machine.
inline constexpr const char kPortwardenEndpoint[] = "Portcourier";
inline constexpr const char kPortwardenMutex[] = "PortwardenMutex";
inline constexpr const char kPortwardenProgram[] = "Portwarden";

}  // namespace portwarden
