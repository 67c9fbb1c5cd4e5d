#pragma once

// The remote data module built the way the module builder does, pointed at a catalogue
// server, with a load runner that keeps the calling (GUI) thread's events flowing the way
// the controller does.

#include <QString>
#include <memory>

#include "CQTimerConnector.h"
#include "catalogue/CRemoteDataManager.h"
#include "catalogue/CRemoteDataModule.h"
#include "catalogue/CRemoteInfo.h"

class CQThreadPoolConnector;

// A resync timer that tests fire by hand.
class ManualTimerConnector : public CQTimerConnector {
 public:
  void start(int kMilliseconds) override {
    lastInterval = kMilliseconds;
    ++starts;
  }
  void fire() { emit timeout(); }
  int lastInterval = -1;
  int starts = 0;
};

struct RemoteCatalogue {
  RemoteCatalogue(const QString& kCatalogueBaseUrl, const QString& kContentApiBaseUrl,
                  int kStallTimeoutMs = 5000);

  // fetchRemoteData on another thread while this thread processes events.
  bool load();

  std::shared_ptr<CRemoteInfo> remoteInfo;
  std::shared_ptr<ManualTimerConnector> timer;
  std::shared_ptr<CQThreadPoolConnector> pool;
  std::shared_ptr<CRemoteDataManager> manager;
  std::shared_ptr<CRemoteDataModule> module;
};
