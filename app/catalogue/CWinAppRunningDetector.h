#pragma once

#include <memory>
#include <string>

#include "CHyperAppRunningDetector.h"

class CWinAppRunningDetectorPrivate;

// Reads the running processes from the system's process list. A name matches a process
// whose executable file name (not the kernel's shortened process name) equals it exactly,
// bare or followed by ".exe": programs here usually carry no extension, while an application
// installed under its catalogue file name keeps it.
class CWinAppRunningDetector : public CHyperAppRunningDetector {
 public:
  CWinAppRunningDetector();
  ~CWinAppRunningDetector() override;

  void checkRunning(QHash<QString, bool>& names) override;
  bool isProcessRunning(const std::wstring& name);

 private:
  std::unique_ptr<CWinAppRunningDetectorPrivate> mpPrivate;
};
