/*
 * The entry owns raw Displayer pointers and one log that is shared with every link it creates.
 * Init releases the old displayers, loads the desk from the environment path and makes one
 * Displayer per active monitor on a video port. It records the mode so that ObtainControlHandler
 * can open control only after a successful Init of mode All.
 */
#include "screenkeep/ScreenkeepEntry.h"

#include "desk/DeskFile.h"
#include "screenkeep/ScreenkeepLink.h"
#include "text/TextConvert.h"

// The log is shared, so the stream and enable settings reach every displayer, including ones made
// later.
ScreenkeepEntry::ScreenkeepEntry() : mpLog(std::make_shared<ScreenkeepLog>()) {}

ScreenkeepEntry::~ScreenkeepEntry() { ReleaseDisplayers(); }

// The displayers are deleted and the flags cleared together, so ObtainControlHandler returns false
// until the next successful Init.
void ScreenkeepEntry::ReleaseDisplayers() {
  for (Displayer* displayer : displayers) delete displayer;
  displayers.clear();
  mReady = false;
  mControlOpen = false;
}

ScreenkeepInitResult ScreenkeepEntry::Init(ScreenkeepInit mode) {
  // The old displayers are released before any check, so every failure below leaves displayers
  // empty and the entry not ready.
  ReleaseDisplayers();
  ScreenkeepInitResult result;
  // The lambda captures result by reference and returns a copy, so each failure path ends with a
  // single return.
  const auto fail = [&](int error, const std::string& kWhy) {
    result.success = false;
    result.error = error;
    result.message = platform::Utf8ToWide(kWhy);
    mpLog->Write("Init failed: " + kWhy);
    return result;
  };
  // Any other mode, including None, is rejected before the desk is read.
  if (mode != ScreenkeepInit::All && mode != ScreenkeepInit::DisplayList) {
    return fail(ScreenkeepInitResult::kUnsupportedMode,
                "unsupported mode " + std::to_string(static_cast<int>(mode)));
  }
  const simdesk::DeskFile file(simdesk::DeskFile::PathFromEnvironment());
  simdesk::Desk desk;
  std::string error;
  if (!file.Load(desk, &error)) return fail(ScreenkeepInitResult::kNoDesk, error);
  if (desk.faults.screenkeepInitFails) {
    return fail(ScreenkeepInitResult::kRefused, "the desk refuses the display-control entry");
  }
  for (const simdesk::DeskMonitor& kMonitor : desk.monitors) {
    if (!kMonitor.videoPort || !kMonitor.active) continue;
    auto link = std::make_shared<ScreenkeepLink>();
    link->deskPath = file.Path();
    link->monitorId = kMonitor.id;
    // Only mode All grants DDC/CI, so GetVCP and GetFirmwareVersion return false for DisplayList
    // displayers.
    link->ddc = mode == ScreenkeepInit::All;
    link->pLog = mpLog;
    displayers.push_back(new Displayer(link));
  }
  mReady = true;
  // A new Init closes control, so ObtainControlHandler must be called again after it.
  mControlOpen = false;
  mMode = mode;
  mpLog->Write("Init: " + std::to_string(displayers.size()) + " displayers from " + file.Path());
  result.success = true;
  return result;
}

bool ScreenkeepEntry::ObtainControlHandler() {
  // mReady is set only by a successful Init, so this is false after a failed Init, after a
  // DisplayList Init and before any Init.
  mControlOpen = mReady && mMode == ScreenkeepInit::All;
  mpLog->Write(mControlOpen ? "ObtainControlHandler: open" : "ObtainControlHandler: not ready");
  return mControlOpen;
}

void ScreenkeepEntry::SetFileStream(std::shared_ptr<std::wofstream> pStream) {
  mpLog->SetStream(std::move(pStream));
}

void ScreenkeepEntry::EnableRuntimeLog(bool enable) {
  mpLog->Enable(enable);
  mpLog->Write("run-time log on");
}
