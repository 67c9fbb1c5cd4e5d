#pragma once

// A private world for one end-to-end test of a service: a temporary folder holding the runtime folder
// (endpoint socket, lock files), the desk file and the temporary folder the service logs
// into. The environment points there for this process and the services it starts.
//
// A guard process outside the test's process tree ends every process started with this
// runtime folder once the test process has gone, however it went (a failed check, a crash,
// a time-out that kills it), so no service outlives its test.

#include <cstdint>
#include <string>
#include <vector>

#include "desk/Desk.h"
#include "desk/DeskBuilder.h"
#include "testsupport/TempDir.h"

namespace portcouriertest {

class ServiceDesk {
 public:
  // kService names the service whose log and single-instance mutex the desk watches.
  explicit ServiceDesk(std::string service = "Portwarden");
  ~ServiceDesk();

  simdesk::DeskBuilder& Builder() { return mBuilder; }
  // Writes the desk built so far.
  void Write();
  simdesk::Desk Load() const;

  std::string RuntimeFolder() const { return mTemp.File("run"); }
  std::string DeskPath() const { return mTemp.File("desk.json"); }
  // Every line of every service log file, in file-name order.
  std::vector<std::string> LogLines() const;
  // The process id of the service that logged the last registration; 0 when none.
  std::uint32_t ServicePid() const;
  // Waits (10 s at most) until no service holds the single-instance mutex.
  bool WaitForServiceEnd() const;

 private:
  void StartGuard();

  std::string mService;
  testsupport::TempDir mTemp;
  simdesk::DeskBuilder mBuilder;
  int mGuardPipe = -1;  // the guard acts when this, the only writing end, closes
};

}  // namespace portcouriertest
