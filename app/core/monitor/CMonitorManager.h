#pragma once

#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QVariant>
#include <fstream>
#include <memory>

class CConnectScreenkeepEntry;
class CMonitorFirmwareVersionConverter;
class CMonitorModelNameConverter;
class CGoogleAnalyticsManager;
class CMonitorManagerPrivate;
namespace platform {
class Sleeper;
}

// Finds the maker's connected monitors and keeps them as the monitor list.
//
// A scan runs on a pool thread and builds its list aside; the new list is swapped in on the
// thread the manager lives on (the GUI thread), between monitorListAboutToChange and
// monitorListChanged, so readers there never see it change under them.
class CMonitorManager : public QObject {
  Q_OBJECT
 public:
  // sleeper: the pause between read retries (the system one when none is given).
  CMonitorManager(std::shared_ptr<CConnectScreenkeepEntry> bridge,
                  std::shared_ptr<CMonitorFirmwareVersionConverter> firmwareConverter,
                  std::shared_ptr<CMonitorModelNameConverter> modelNameConverter,
                  std::shared_ptr<platform::Sleeper> sleeper = nullptr);
  ~CMonitorManager() override;

  virtual void catchMonitors();
  virtual QVariant getMonitorListModelRoleValueByIndex(int index, int role);
  virtual int getMonitorCount();
  // A copy taken under the lock: a scan may swap the set at any time.
  virtual QSet<QString> getMonitorModelNameSet();
  virtual QSize getMinimumScreenAvailableSize();
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);
  virtual QVariant getFirstValidMonitorModelName(int role);

  void setFileStream(std::shared_ptr<std::wofstream> stream);

 signals:
  // Emitted on the manager's thread right before the scanned list replaces the current one.
  void monitorListAboutToChange();
  // Emitted on the manager's thread after every scan, once its list is in place.
  void monitorListChanged();

 private:
  friend class CMonitorManagerPrivate;
  CMonitorManagerPrivate* d;
};
