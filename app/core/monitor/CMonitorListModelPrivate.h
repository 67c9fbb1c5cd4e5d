/*
 * Bridges the manager's list signals into a reset of the owning model.
 */
#pragma once

#include <QObject>
#include <memory>

class CMonitorListModel;
class CMonitorManager;

class CMonitorListModelPrivate : public QObject {
  Q_OBJECT
 public:
  CMonitorListModelPrivate(CMonitorListModel* model, std::shared_ptr<CMonitorManager> manager);

  CMonitorListModel* q;
  std::shared_ptr<CMonitorManager> manager;

 public slots:
  void handleMonitorListAboutToChange();
  void handleMonitorListChanged();

 private:
  /* True from the reset opened on monitorListAboutToChange until monitorListChanged closes it, so
     begin and end stay paired. */
  bool mResetOpen = false;
};
