/*
 * Builds the three-monitor desk file in a temporary folder and points ORBIS_SIM_DESK at it for the
 * fixture's lifetime. Change rewrites that file through DeskFile::Update, so a test can alter
 * monitors after construction.
 */
#pragma once

// A desk of three monitors for Signalmast's tests: "left" alone on display 1, "middle" and
// "right" together on display 2 (one display monitor with two physical monitors).

#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "desk/DeskBuilder.h"
#include "desk/DeskFile.h"
#include "testsupport/TempDir.h"

namespace signalmasttest {

constexpr char kLeftCapabilities[] = "(prot(monitor)type(lcd)model(ZD5017)vcp(10 12))";

class SignalmastDesk {
 public:
  SignalmastDesk() {
    simdesk::DeskBuilder builder;
    simdesk::DeskMonitor& left = builder.AddMonitor("left", "LMR", "ZD5017", "L1");
    // The export test expects this monitor to report 100 as its maximum for VCP 0x10.
    left.vcp[0x10] = {40, 100, false};
    left.capabilities = kLeftCapabilities;
    // middle has no VCP 0x10, and the export test expects display 2's listed handle to fail
    // GetVCP.
    builder.AddMonitor("middle", "LMR", "ZD6180", "M1").display = 2;
    simdesk::DeskMonitor& right = builder.AddMonitor("right", "OTH", "Spare", "R1");
    right.display = 2;
    right.vcp[0x10] = {70, 80, false};
    std::string error;
    EXPECT_TRUE(builder.Write(Path(), &error)) << error;
    // The 1 overwrites any value already set by an earlier fixture.
    setenv("ORBIS_SIM_DESK", Path().c_str(), 1);
  }
  ~SignalmastDesk() { unsetenv("ORBIS_SIM_DESK"); }

  std::string Path() const { return mFolder.File("desk.json"); }

  void Change(const std::function<void(simdesk::Desk&)>& kChange) const {
    std::string error;
    EXPECT_TRUE(simdesk::DeskFile(Path()).Update(
        [&](simdesk::Desk& desk, std::vector<std::string>&) {
          kChange(desk);
          // Returning true lets Update write the changed desk back.
          return true;
        },
        &error))
        << error;
  }

 private:
  testsupport::TempDir mFolder;
};

}  // namespace signalmasttest
