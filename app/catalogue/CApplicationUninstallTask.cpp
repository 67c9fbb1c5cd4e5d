/*
 * runTask calls the uninstaller synchronously and emits its result through installFinished,
 * together with the index given at construction.
 */
#include "CApplicationUninstallTask.h"

#include "CHyperUninstaller.h"

CApplicationUninstallTask::CApplicationUninstallTask(const int& kApplicationIndex,
                                                     std::shared_ptr<CHyperUninstaller> pUninstaller)
    : mApplicationIndex(kApplicationIndex), mpUninstaller(std::move(pUninstaller)) {}

CApplicationUninstallTask::~CApplicationUninstallTask() = default;

void CApplicationUninstallTask::runTask() { emit installFinished(mApplicationIndex, mpUninstaller->uninstall()); }
