#pragma once

// The display-control entry (libScreenkeep.so, CMake target orbis_screenkeep).
// Backed by the simulated desk named by ORBIS_SIM_DESK, read at every Init.
//
// Use: Init(ScreenkeepInit::All); on success ObtainControlHandler(), then the displayers
// vector holds one Displayer per monitor on a video port, in desk order. The entry owns the
// displayers; each Init replaces them (pointers from an earlier Init become invalid).
// Not thread-safe: one thread at a time per entry.

#include "screenkeep/Displayer.h"
#include "screenkeep/ScreenkeepInit.h"
#include "screenkeep/ScreenkeepInitResult.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

struct ScreenkeepLog;

class ScreenkeepEntry {
 public:
  // Kept first: callers read it directly for its size and elements.
  std::vector<Displayer*> displayers;

  ScreenkeepEntry();
  ~ScreenkeepEntry();
  ScreenkeepEntry(const ScreenkeepEntry&) = delete;
  ScreenkeepEntry& operator=(const ScreenkeepEntry&) = delete;

  // Reads the desk and fills displayers. Failure (no desk, the desk's init switch, a mode
  // other than All or DisplayList) leaves displayers empty and success false.
  ScreenkeepInitResult Init(ScreenkeepInit mode);

  // Opens the DDC/CI control handlers of the displayers: true after a successful Init of
  // mode All, false otherwise.
  bool ObtainControlHandler();

  // The run-time log goes to pStream once EnableRuntimeLog(true) is called; a null stream
  // or EnableRuntimeLog(false) silences it. The stream is shared, never closed here.
  void SetFileStream(std::shared_ptr<std::wofstream> pStream);
  void EnableRuntimeLog(bool enable);

 private:
  void ReleaseDisplayers();

  std::shared_ptr<ScreenkeepLog> mpLog;
  bool mReady = false;
  bool mControlOpen = false;
  ScreenkeepInit mMode = ScreenkeepInit::None;
};
