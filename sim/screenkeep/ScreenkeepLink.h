#pragma once

// What a displayer and its control sets share: the desk, the monitor and the entry's log.

#include "screenkeep/ScreenkeepLog.h"

#include <memory>
#include <string>

struct ScreenkeepLink {
  std::string deskPath;
  std::string monitorId;
  bool ddc = false;  // the entry was initialised with DDC/CI (ScreenkeepInit::All)
  std::shared_ptr<ScreenkeepLog> pLog;
};
