/*
 * Declares the relay that holds the manager and the public module's pointer; its fields are public
 * so the module can reach the manager.
 */
#pragma once

#include <QObject>
#include <memory>

class CSoftwareUpdateManager;
class CSoftwareUpdateModule;

class CSoftwareUpdateModulePrivate : public QObject {
  Q_OBJECT
 public:
  CSoftwareUpdateModulePrivate(CSoftwareUpdateModule* pPublic, std::shared_ptr<CSoftwareUpdateManager> pManager);

 public slots:
  void handleStatusChanged();
  void handleProgressChanged();

 public:
  CSoftwareUpdateModule* mpPublic;
  std::shared_ptr<CSoftwareUpdateManager> mpManager;
};
