/*
 * Declares a thread task carrying an application index and an uninstaller; the index is stored as
 * given and returned unchanged with the result.
 */
#pragma once

#include <memory>

#include "CHyperThreadTask.h"

class CHyperUninstaller;

// Runs one uninstaller and waits for it.
class CApplicationUninstallTask : public CHyperThreadTask {
  Q_OBJECT
 public:
  CApplicationUninstallTask(const int& kApplicationIndex, std::shared_ptr<CHyperUninstaller> pUninstaller);
  ~CApplicationUninstallTask() override;

  void runTask() override;

 signals:
  // kResult is the uninstaller's return value; the signal reports uninstalls, despite its name.
  void installFinished(int kApplicationIndex, int kResult);

 private:
  int mApplicationIndex;
  std::shared_ptr<CHyperUninstaller> mpUninstaller;
};
