#pragma once

// HubControlIpc on the wire, written and read with the platform codec (integers
// little-endian; model and sn as counted UTF-16 texts whose n counts the NUL; file as a
// counted UTF-8 text whose n counts the NUL; an optional buffer behind a presence byte).
//
//  #  procedure                   request                                  response
//  0  IpcGetID                    i32 pid                                  i32 id
//  1  IpcExit                     -                                        -
//  2  IpcUpdateDisplay            -                                        i32 0
//  3  IpcGetAllDisplayEDID        i32 id                                   i32 result, u32 count,
//                                                                          count x (presence, bytes),
//                                                                          count x (presence, model),
//                                                                          count x (presence, sn)
//  4  IpcGetCapabilityString      i32 id, model, sn                        i32 result, presence, bytes
//  5  IpcProcessVCP               i32 id, model, sn, presence, IpcVcpJob   i32 result, presence, IpcVcpJob
//  6  IpcGetScalerVersion         i32 id, model, sn                        i32 result, presence, bytes
//  7  IpcGetHubVersion            i32 id, model, sn                        i32 result, presence, bytes
//  8  IpcScalerFirmwareUpdate     i32 id, model, sn, file, i32 wp, i32 pp,  i32 result
//                                 u16 startBank, u16 bankNum
//  9  IpcScalerFirmwareUpdateV2   i32 id, model, sn, file, i32 wp, i32 pp,  i32 result
//                                 i32 flagAddr, u16 startBank, u8 controlBit
// 10  IpcHubFirmwareUpdate        i32 id, model, sn, file                  i32 result
// 11  IpcWriteArray               i32 id, model, sn, i32 delay, i32 n,     i32 result
//                                 bytes data
// 12  IpcWriteAndReadArray        i32 id, model, sn, i32 delay, i32 n,     i32 result, presence, bytes
//                                 bytes data, i32 readSize
// 13  IpcScalerFirmwareUpdateV3   as 9, then bytes userFlagData            i32 result
//
// Callbacks during 8, 9, 13 (number 0) and 10 (number 1): f32 progress.

#include <cstdint>

#include "rpc/RpcInterfaceId.h"

namespace hubwarden {

enum HubwardenProcedure : std::uint32_t {
  kIpcGetID = 0,
  kIpcExit = 1,
  kIpcUpdateDisplay = 2,
  kIpcGetAllDisplayEDID = 3,
  kIpcGetCapabilityString = 4,
  kIpcProcessVCP = 5,
  kIpcGetScalerVersion = 6,
  kIpcGetHubVersion = 7,
  kIpcScalerFirmwareUpdate = 8,
  kIpcScalerFirmwareUpdateV2 = 9,
  kIpcHubFirmwareUpdate = 10,
  kIpcWriteArray = 11,
  kIpcWriteAndReadArray = 12,
  kIpcScalerFirmwareUpdateV3 = 13,
};

enum HubwardenCallback : std::uint32_t {
  kIpcScalerUpdateProgress = 0,
  kIpcHubUpdateProgress = 1,
};

// The interface both sides are built for; a request naming any other is refused.
inline constexpr platform::RpcInterfaceId kHubwardenInterface =
    platform::RpcInterfaceId::Make("c121dd04-3f46-4550-b989-2352fff2048e", 1, 0);

inline constexpr const char kHubwardenEndpoint[] = "Hubcourier";
inline constexpr const char kHubwardenMutex[] = "HubwardenMutex";
inline constexpr const char kHubwardenProgram[] = "Hubwarden";

// The fixed flag of the first two scaler update procedures.
inline constexpr std::uint32_t kDefaultUserFlagAddr = 0x1FF8FE;

}  // namespace hubwarden
