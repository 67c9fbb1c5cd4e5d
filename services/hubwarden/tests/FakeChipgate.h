#pragma once

// Chipgate's 19 exports over a scripted hub: a test lists devices, answers each I2C read
// from a reply function and reads back every call made, in order. One fake at a time is
// installed (the exports are plain functions).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "hubwarden/ChipgateModule.h"
#include "hubwarden/DdcFraming.h"

namespace hubwarden::test {

HubDevInfo Record(std::uint32_t instance, std::uint32_t type);

struct FakeChipgate {
  FakeChipgate();
  ~FakeChipgate();

  // A loader of modules over this fake; null modules while `loadable` is false.
  ChipgateLoader Loader();

  // Names of the calls made, e.g. "StartLoad", "OpenHub 7", "CloseDev".
  std::vector<std::string> Calls() const;
  int CountCalls(const std::string& kPrefix) const;
  // Every message written over I2C, in order.
  std::vector<Bytes> Writes() const;

  // Script.
  bool loadable = true;
  std::set<std::string> missing;   // exports the module lacks
  bool startLoad = true, configLog = true, initLib = true, listAllDev = true;
  std::vector<HubDevInfo> devices;
  // The instance of the hub opened last.
  std::atomic<std::uint32_t> openedInstance{0};
  bool openHub = true;
  int i2cConfigResult = 0, i2cWriteResult = 0, i2cReadResult = 0;
  // The reply to a read of `size` bytes after the last write; zeros when not set.
  std::function<Bytes(const Bytes& kLastWrite, std::size_t size)> reply;
  std::uint16_t devVersion = 0;
  bool readDevVersion = true;

  // Firmware writes: the percent values reported, then the result. With `holdUpdates`
  // the write waits inside the call until Release() (a test watches it run).
  std::vector<int> updatePercents;
  int updateUserResult = 0;
  bool updateDevResult = true;
  bool holdUpdates = false;
  void WaitUntilUpdating();
  void Release();

  // What the last UpdateUser / UpdateDev received.
  std::u16string lastPath;
  std::string lastHubPath;
  std::uint32_t lastBank = 0, lastWp = 0, lastPp = 0, lastFlagAddr = 0;
  std::uint8_t lastControlBit = 0;
  std::vector<std::uint8_t> lastFlag;
  std::uint32_t lastDeviceInstance = 0;

  // Internals the plain exports use.
  void Note(const std::string& kCall);
  void Hold();
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> calls;
  std::vector<Bytes> writes;
  std::vector<HubDevInfo> listed;
  bool updating = false;
  bool released = false;
};

}  // namespace hubwarden::test
