#pragma once

#include <QObject>
#include <memory>

class CRemoteDataModule;
class CRemoteDataManager;

// Lives on the GUI thread, so the manager's explore signal from the loading thread arrives
// queued and the module re-emits it where QML reads the properties.
class CRemoteDataModulePrivate : public QObject {
  Q_OBJECT
 public:
  CRemoteDataModulePrivate(CRemoteDataModule* kOwner, std::shared_ptr<CRemoteDataManager> kManager);

  CRemoteDataModule* mpOwner;
  std::shared_ptr<CRemoteDataManager> mpManager;

 public slots:
  void handleExploreContentChanged();
  void handleResyncDataTimeout();
};
