#pragma once

// How the service reaches Chipgate: a loaded module that hands out its exports by name.
// The real one is the shared library beside the program; tests hand in a module of fake
// exports. Each wrapper loads a fresh module and drops it when it goes, so every refresh
// of the display list brings the hub library up anew.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hubwarden/HubDeviceRecord.h"

namespace hubwarden {

using HubHandle = void*;
using ProgressFunction = void (*)(int percent);

// Chipgate's exports as this service calls them ("bool" results count by their low byte).
namespace chipgate {
using StartLoad = bool (*)();
using FinishLib = void (*)();
using CloseDev = bool (*)(HubHandle);
using OpenHub = HubHandle (*)(std::uint32_t);
using OpenHid = HubHandle (*)(std::uint32_t);
using ListAllDev = bool (*)(HubDeviceRecord**, std::uint32_t*);
using FreeList = void (*)(HubDeviceRecord*);
using UpdateDev = bool (*)(HubHandle, const char*, ProgressFunction);
using SetLog = bool (*)(std::intptr_t);
using ConfigLog = bool (*)(std::intptr_t, std::intptr_t);
using InitLib = bool (*)();
using UnInitLib = void (*)();
using IsDevInst = bool (*)(int);
using I2CConfig = int (*)(HubHandle, std::uint8_t, std::uint8_t, std::uint8_t);
using I2CWrite = int (*)(HubHandle, std::uint16_t, const std::uint8_t*, std::uint16_t);
using I2CRead = int (*)(HubHandle, std::uint16_t, std::uint8_t*, std::uint16_t);
using ReadBinVersion = void (*)();  // bound, never called
using ReadDevVersion = bool (*)(HubHandle, std::uint16_t*);
using UpdateUser = int (*)(const char16_t*, ProgressFunction, std::uint32_t, UserFlagDescriptor,
                           std::uint32_t, std::uint8_t, std::uint32_t, HubDeviceRecord);
}  // namespace chipgate

class ChipgateModule {
 public:
  virtual ~ChipgateModule() = default;
  // Address of the export kName; null when the module lacks it.
  virtual void* Symbol(const char* kName) = 0;
};

// Loads a new module; null when it cannot be loaded.
using ChipgateLoader = std::function<std::unique_ptr<ChipgateModule>()>;

// The library file "libChipgate.so" beside the running program, loaded by absolute path.
ChipgateLoader ChipgateBesideProgram(const std::string& kFolder);

}  // namespace hubwarden
