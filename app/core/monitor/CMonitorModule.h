#pragma once

#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QVariant>
#include <fstream>
#include <memory>

#include "CMonitorListModel.h"

class CMonitorManager;
class CGoogleAnalyticsManager;
struct CMonitorModulePrivate;

// The monitor list's face towards QML and the other modules: runs one scan at a time and
// announces its start and end.
class CMonitorModule : public QObject {
  Q_OBJECT
  Q_PROPERTY(CMonitorListModel* monitorListModel READ monitorListModel CONSTANT)
 public:
  CMonitorModule(std::shared_ptr<CMonitorManager> manager,
                 std::shared_ptr<CMonitorListModel> listModel, QObject* parent = nullptr);
  ~CMonitorModule() override;

  virtual void initialize();
  virtual void catchMonitors();
  // A copy: a scan may replace the set at any time.
  virtual QSet<QString> getMonitorModelNameSet();
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

  void setFileStream(std::shared_ptr<std::wofstream> stream);

  CMonitorListModel* monitorListModel() const;
  Q_INVOKABLE QSize getMinimumScreenAvailableSize();
  Q_INVOKABLE QVariant getFirstValidMonitorModelName();

 signals:
  void monitorSyncStarted();
  void monitorSyncEnded();
  void displayChanged();

 private:
  CMonitorModulePrivate* d;
};
