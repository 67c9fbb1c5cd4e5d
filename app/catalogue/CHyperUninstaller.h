#pragma once

// Removes one installed application.
class CHyperUninstaller {
 public:
  virtual ~CHyperUninstaller() = default;
  // The uninstaller's exit code, or -1 when it could not be started.
  virtual int uninstall() = 0;
};
