/*
 * Holds the module's manager and notify table; a QObject so it can receive statusChanged in a
 * slot.
 */
#pragma once

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

class CSystemStatusManager;
class CSystemStatusModule;

class CSystemStatusModulePrivate : public QObject {
  Q_OBJECT
 public:
  CSystemStatusModulePrivate(CSystemStatusModule* owner,
                             std::shared_ptr<CSystemStatusManager> manager);

  std::shared_ptr<CSystemStatusManager> manager;
  CSystemStatusModule* q;
  QHash<int, std::function<void()>> notifyTable;

 public slots:
  void handleStatusChanged(int kStatusType);
};
