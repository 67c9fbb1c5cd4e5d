#pragma once

#include <QString>
#include <memory>

#include "CHyperExecutableRunner.h"
#include "CHyperUninstaller.h"

class CWindowsUninstallerPrivate;

// Runs the maker's uninstaller Cleanslate from Orbiscope's own folder with the product code
// as its one argument.
class CWindowsUninstaller : public CHyperUninstaller {
 public:
  CWindowsUninstaller(const QString& kProductCode, std::shared_ptr<CHyperExecutableRunner> pRunner);
  ~CWindowsUninstaller() override;

  int uninstall() override;

  // Cleanslate beside the module that holds this code (the program itself).
  static QString cleanslatePath();

 private:
  std::unique_ptr<CWindowsUninstallerPrivate> mpPrivate;
};
