#pragma once

// Chipgate loaded from a private install folder, as the hub service loads it, with the
// hub library and Bootferry of the test's choosing beside it (real, stand-in variant,
// probe, or none), a desk with two hubs, and the stand-ins' logs inside the folder.

#include <memory>
#include <string>
#include <vector>

#include "burnplug/CallLog.h"
#include "chipgate/ChipgateApi.h"
#include "desk/DeskBuilder.h"
#include "module/SharedLibrary.h"
#include "testsupport/InstallFolder.h"

// The folder every binary of the build lands in.
std::string BuildBinDir();

struct ChipgateExports {
  StartLoadFn StartLoad;
  SetLogFn SetLog;
  ConfigLogFn ConfigLog;
  InitLibFn InitLib;
  ListAllDevFn ListAllDev;
  IsDevInstFn IsDevInst;
  FreeListFn FreeList;
  OpenHubFn OpenHub;
  OpenHidFn OpenHid;
  CloseDevFn CloseDev;
  UpdateDevFn UpdateDev;
  UnInitLibFn UnInitLib;
  I2CConfigFn I2CConfig;
  I2CWriteFn I2CWrite;
  I2CReadFn I2CRead;
  ReadBinVersionFn ReadBinVersion;
  ReadDevVersionFn ReadDevVersion;
  UpdateUserFn UpdateUser;
  FinishLibFn FinishLib;
};

class ChipgateHarness {
 public:
  struct Layout {
    // Below BuildBinDir(); empty leaves the file out.
    std::string spanlink = "libSpanlink.so";
    std::string bootferry = "StandInVariants/libBootferryProbe.so";
    // Copied as libFlashwright.so; empty leaves the engine out.
    std::string engine;
    // The engine's plug-ins (signature library, ISP plug-in, USB2-hub plug-in) beside it.
    bool plugIns = false;

    // The real chain: Bootferry, the engine and its plug-ins.
    static Layout WholeChain() {
      Layout layout;
      layout.bootferry = "libBootferry.so";
      layout.engine = "libFlashwright.so";
      layout.plugIns = true;
      return layout;
    }
  };

  // The desk: hub1 (instance 1, 2109:2817, level 1, port 3) with a monitor and scaler s1
  // behind it, and hub2 (instance 2, a HID device) with nothing behind it.
  static simdesk::DeskBuilder DefaultDesk();

  explicit ChipgateHarness(const Layout& kLayout, const simdesk::DeskBuilder& kDesk = DefaultDesk());
  ~ChipgateHarness();

  const ChipgateExports& Api() const { return mApi; }
  const testsupport::InstallFolder& Folder() const { return mFolder; }
  std::string DeskPath() const { return mFolder.Dir() + "desk.json"; }

  std::vector<std::string> SpanlinkCallNames() const;
  std::vector<simstandin::LoggedCall> ProbeCalls() const;
  std::vector<std::string> ProbeCallNames() const;
  // Whether the library kName of the folder is mapped into the process.
  bool Loaded(const std::string& kName) const;
  void ScriptProbe(const std::string& kScript) const { mFolder.Write("ORBIS_PROBE_SCRIPT.txt", kScript); }
  // The requests of the command runner so far.
  std::string CommandLog() const { return mFolder.Read("ORBIS_COMMAND_LOG.txt"); }

 private:
  testsupport::InstallFolder mFolder;
  std::unique_ptr<platform::SharedLibrary> mChipgate;
  ChipgateExports mApi{};
};

// A firmware request with sensible values: bank 1, flag 0xAA 0x55 at 0x1F000, pins 0x40/3/0x41.
struct UserRequest {
  std::u16string fwPath;
  uint32_t bank = 1;
  std::vector<uint8_t> flagBytes{0xAA, 0x55};
  UserFlagDesc flag{0x1F000, 2, {0, 0, 0}, nullptr};
  uint32_t pinRegister = 0x40;
  uint8_t controlBit = 3;
  uint32_t pinShare = 0x41;
  HubDevInfo dev{};

  int Send(UpdateUserFn updateUser, HubProgressFn progress) {
    if (flag.flagData == nullptr && !flagBytes.empty()) flag.flagData = flagBytes.data();
    return updateUser(fwPath.c_str(), progress, bank, flag, pinRegister, controlBit, pinShare, dev);
  }
};
