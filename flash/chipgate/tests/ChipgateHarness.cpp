#include "ChipgateHarness.h"

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

#include "desk/DeskFile.h"

namespace {

// ORBIS_SIM_DESK is pointed at desk.json; each other variable is pointed at a .txt file named
// after itself. For example, ORBIS_PROBE_LOG becomes <dir>ORBIS_PROBE_LOG.txt, which ProbeCalls
// reads back.
const char* const kVariables[] = {"ORBIS_SPANLINK_LOG", "ORBIS_PROBE_LOG",   "ORBIS_PROBE_SCRIPT",
                                  "ORBIS_SIM_DESK",     "ORBIS_BURNPLUG_LOG", "ORBIS_COMMAND_LOG"};

// A missing export throws with the library's message. A harness that finishes constructing
// therefore has every mApi entry bound.
template <typename Function>
void BindExport(const platform::SharedLibrary& kLibrary, const char* pName, Function& target) {
  std::string error;
  target = kLibrary.Bind<Function>(pName, &error);
  if (target == nullptr) throw std::runtime_error(error);
}

// Keeps only the call names, in log order, so tests can compare them with an expected list.
std::vector<std::string> Names(const std::vector<simstandin::LoggedCall>& kCalls) {
  std::vector<std::string> names;
  for (const auto& call : kCalls) names.push_back(call.name);
  return names;
}

}  // namespace

std::string BuildBinDir() { return ORBIS_BUILD_BIN_DIR; }

// The monitor's VCP code 0x10 is set to 40, which ForwardersReachTheHubAndItsScaler reads back at
// reply[9]. The journal records the desk's transactions, and that test checks its first line.
simdesk::DeskBuilder ChipgateHarness::DefaultDesk() {
  simdesk::DeskBuilder builder;
  builder.AddHub("hub1", 1, "2817", "2109", 1, 3);
  builder.AddHubMonitor("right", "hub1", "Orbis 32", "s1", "s1.bin", "ORB32A000001").vcp[0x10] = {40, 100, false};
  builder.AddHub("hub2", 2, "0101", "1a40", 2, 1, Hid);
  builder.Journal("desk.journal");
  return builder;
}

ChipgateHarness::ChipgateHarness(const Layout& kLayout, const simdesk::DeskBuilder& kDesk)
    : mFolder(BuildBinDir()) {
  mFolder.Copy("libChipgate.so");
  if (!kLayout.spanlink.empty()) mFolder.Copy(kLayout.spanlink, "libSpanlink.so");
  if (!kLayout.bootferry.empty()) mFolder.Copy(kLayout.bootferry, "libBootferry.so");
  if (!kLayout.engine.empty()) mFolder.Copy(kLayout.engine, "libFlashwright.so");
  if (kLayout.plugIns) {
    mFolder.Copy("libSealcheck.so");
    mFolder.Copy("PlugIn/libBurnplug.so");
    mFolder.Copy("PlugIn/libWirepost.so");
  }
  // The desk file must exist before the variable naming it is set and before Chipgate loads.
  if (!kDesk.Write(DeskPath())) throw std::runtime_error("desk not written");
  for (const char* name : kVariables) {
    const std::string file = std::string(name) == "ORBIS_SIM_DESK" ? "desk.json" : std::string(name) + ".txt";
    ::setenv(name, (mFolder.Dir() + file).c_str(), 1);
  }
  std::string error;
  // Chipgate is opened by its full path inside the folder, not from the build directory.
  mChipgate = platform::SharedLibrary::Open(mFolder.Dir() + "libChipgate.so", &error);
  if (!mChipgate) throw std::runtime_error(error);
  const auto& lib = *mChipgate;
  BindExport(lib, "StartLoad", mApi.StartLoad);
  BindExport(lib, "SetLog", mApi.SetLog);
  BindExport(lib, "ConfigLog", mApi.ConfigLog);
  BindExport(lib, "InitLib", mApi.InitLib);
  BindExport(lib, "ListAllDev", mApi.ListAllDev);
  BindExport(lib, "IsDevInst", mApi.IsDevInst);
  BindExport(lib, "FreeList", mApi.FreeList);
  BindExport(lib, "OpenHub", mApi.OpenHub);
  BindExport(lib, "OpenHid", mApi.OpenHid);
  BindExport(lib, "CloseDev", mApi.CloseDev);
  BindExport(lib, "UpdateDev", mApi.UpdateDev);
  BindExport(lib, "UnInitLib", mApi.UnInitLib);
  BindExport(lib, "I2CConfig", mApi.I2CConfig);
  BindExport(lib, "I2CWrite", mApi.I2CWrite);
  BindExport(lib, "I2CRead", mApi.I2CRead);
  BindExport(lib, "ReadBinVersion", mApi.ReadBinVersion);
  BindExport(lib, "ReadDevVersion", mApi.ReadDevVersion);
  BindExport(lib, "UpdateUser", mApi.UpdateUser);
  BindExport(lib, "FinishLib", mApi.FinishLib);
}

ChipgateHarness::~ChipgateHarness() {
  // FinishLib runs while Chipgate is still mapped, so Chipgate can release what it loaded. The
  // null check covers an mApi that was never bound.
  if (mApi.FinishLib != nullptr) mApi.FinishLib();
  mChipgate.reset();
  // The variables are cleared last, so the next harness in the same process starts with none of
  // them set.
  for (const char* name : kVariables) ::unsetenv(name);
}

std::vector<std::string> ChipgateHarness::SpanlinkCallNames() const {
  return Names(simstandin::CallLog::Read(mFolder.Dir() + "ORBIS_SPANLINK_LOG.txt"));
}

std::vector<simstandin::LoggedCall> ChipgateHarness::ProbeCalls() const {
  return simstandin::CallLog::Read(mFolder.Dir() + "ORBIS_PROBE_LOG.txt");
}

std::vector<std::string> ChipgateHarness::ProbeCallNames() const { return Names(ProbeCalls()); }

bool ChipgateHarness::Loaded(const std::string& kName) const {
  // RTLD_NOLOAD returns a handle only when the library is already mapped and never loads it. The
  // dlclose balances the reference that the successful dlopen added.
  void* handle = ::dlopen((mFolder.Dir() + kName).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  ::dlclose(handle);
  return true;
}
