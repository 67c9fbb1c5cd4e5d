/*
 * Builds a private install folder for one CHidlane. The chosen library is copied to
 * PlugIn/Hidlane/libNodewire.so, a desk file is written, and two environment variables give the
 * desk path and the library's call log path. Tests then write Setting.ini, edit desk.json, and
 * read back the call log and IspLog.txt through the helpers. The constructor sets the variables
 * and the destructor removes them, so they are process-wide for the harness's lifetime.
 */
#include "HidlaneHarness.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "ChipgateHarness.h"
#include "desk/DeskFile.h"

namespace {

// Names of the environment variables that carry the desk file path and the call log path.
const char* const kDeskVariable = "ORBIS_SIM_DESK";
const char* const kLogVariable = "ORBIS_NODEWIRE_LOG";

}  // namespace

simdesk::DeskBuilder HidlaneHarness::DefaultDesk() {
  simdesk::DeskBuilder builder;
  builder.AddHub("hub0", 10, "2817", "2109", 1, 3, U2Hub);
  builder.AddHub("hid1", 11, "0101", "1a40", 2, 1, Hid).extra["probeAddress"] = 0x64;
  builder.AddHubMonitor("m1", "hid1", "Orbis 27", "s1", "s1.bin", "ORB27A000001");
  builder.AddHub("hid2", 12, "0101", "1a40", 2, 2, Hid);
  builder.Journal("desk.journal");
  return builder;
}

HidlaneHarness::HidlaneHarness(const simdesk::DeskBuilder& kDesk, const std::string& kLibrary)
    : mFolder(BuildBinDir()) {
  // An empty library name copies nothing, so CHidlane finds no library at its path; this is the
  // NoLibrary binding case.
  if (!kLibrary.empty()) mFolder.Copy(kLibrary, HidlaneHarness::kNodewire);
  // Failing to write desk.json throws, which stops the test before CHidlane is made.
  if (!kDesk.Write(mFolder.Dir() + "desk.json")) throw std::runtime_error("desk not written");
  ::setenv(kDeskVariable, (mFolder.Dir() + "desk.json").c_str(), 1);
  ::setenv(kLogVariable, (mFolder.Dir() + "nodewire.log").c_str(), 1);
  // The fake clock is passed twice, as both clock and sleeper, so tests read the sleeps back
  // through Clock().
  mHidlane = std::make_unique<linkpost::CHidlane>(mFolder.Dir() + HidlaneHarness::kNodewire, mClock, mClock);
  mHidlane->SetSettingsPath(mFolder.Dir() + "Setting.ini");
  mHidlane->SetLogPath(mFolder.Dir() + "IspLog.txt");
}

// RemoveDevice runs before CHidlane is destroyed and before the variables are removed, so any
// closing call it makes still goes to the same call log.
HidlaneHarness::~HidlaneHarness() {
  mHidlane->RemoveDevice();
  mHidlane.reset();
  ::unsetenv(kDeskVariable);
  ::unsetenv(kLogVariable);
}

void HidlaneHarness::Settings(const std::string& kLines) const {
  mFolder.Write("Setting.ini", "[Linkpost]\n" + kLines);
}

void HidlaneHarness::ChangeDesk(const std::function<void(simdesk::Desk&)>& kChange) const {
  // The callback always accepts the change after running kChange; if Update reports failure, the
  // harness throws.
  const bool done = simdesk::DeskFile(mFolder.Dir() + "desk.json").Update(
      [&](simdesk::Desk& desk, std::vector<std::string>&) {
        kChange(desk);
        return true;
      },
      nullptr);
  if (!done) throw std::runtime_error("desk not changed");
}

std::vector<simstandin::LoggedCall> HidlaneHarness::Calls() const {
  return simstandin::CallLog::Read(mFolder.Dir() + "nodewire.log");
}

std::vector<std::string> HidlaneHarness::CallNames() const {
  std::vector<std::string> names;
  for (const auto& call : Calls()) names.push_back(call.name);
  return names;
}

std::vector<std::string> HidlaneHarness::Configs() const {
  std::vector<std::string> configs;
  for (const auto& call : Calls()) {
    if (call.name == "NW_I2CConfig") {
      configs.push_back(call.Arg("slave") + "/" + call.Arg("mode") + "/" + call.Arg("speed"));
    }
  }
  return configs;
}

// The call log is cleared by writing its file empty.
void HidlaneHarness::ClearCalls() const { mFolder.Write("nodewire.log", ""); }

// Lines are split on \n, a trailing \r is dropped, and everything up to the first "] " is cut, so
// "[stamp] two" becomes "two". A line without "] " is kept whole.
std::vector<std::string> HidlaneHarness::LogLines() const {
  std::vector<std::string> lines;
  std::istringstream in(mFolder.Read("IspLog.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t stamp = line.find("] ");
    lines.push_back(stamp == std::string::npos ? line : line.substr(stamp + 2));
  }
  return lines;
}
