/*
 * State behind CSystemStatusManager; a QObject so it can serve as receiver and context for queued
 * triggers and the sync signals, which makes triggers reach the reason sets on its thread.
 */
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

class CMonitorModule;
class CSystemStatusManager;

class CSystemStatusManagerPrivate : public QObject {
  Q_OBJECT
 public:
  explicit CSystemStatusManagerPrivate(CSystemStatusManager* owner);

  void handleShowLoadingMaskTrigger(const int& kEventType, bool show);
  void handleNetworkDisconnectTrigger(const int& kEventType, bool show);

  CSystemStatusManager* q;
  QSet<int> loadingMaskReasons;
  QSet<int> disconnectReasons;
  std::shared_ptr<CMonitorModule> monitorModule;
  QHash<int, std::function<void(const int&, bool)>> triggerTable;
  QHash<int, std::function<bool()>> getterTable;
};
