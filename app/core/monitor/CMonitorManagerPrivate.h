#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

#include "CMonitorManager.h"

class CMonitorInfo;

class CMonitorManagerPrivate : public QObject {
  Q_OBJECT
 public:
  using MonitorList = std::vector<std::shared_ptr<CMonitorInfo>>;

  CMonitorManagerPrivate(CMonitorManager* owner, std::shared_ptr<CConnectScreenkeepEntry> bridge,
                         std::shared_ptr<CMonitorFirmwareVersionConverter> firmwareConverter,
                         std::shared_ptr<CMonitorModelNameConverter> modelNameConverter,
                         std::shared_ptr<platform::Sleeper> sleeper);

  float getMonitorFrequency(int index);
  int getFirmwareVersionRawValue(int index);
  // Hands a finished scan to the manager's thread and swaps it in there.
  void publish(MonitorList list, QSet<QString> modelNames);
  // Carries the one analytics post of the first scan to the manager's thread.
  void postConnectedMonitors(const QStringList& kNames);

  CMonitorManager* q;
  std::shared_ptr<CConnectScreenkeepEntry> bridge;
  MonitorList monitorList;
  QSet<QString> modelNameSet;
  std::shared_ptr<CMonitorFirmwareVersionConverter> firmwareConverter;
  std::shared_ptr<CMonitorModelNameConverter> modelNameConverter;
  std::shared_ptr<CGoogleAnalyticsManager> analyticsManager;
  bool firstScan = true;
  std::shared_ptr<platform::Sleeper> sleeper;
  std::mutex mutex;  // guards monitorList, modelNameSet and analyticsManager

 private:
  void commit(MonitorList list, QSet<QString> modelNames);
};
