/*
 * Holds the module's manager and list model and relays three manager signals through mpPublic; it
 * has no Qt parent, and the module deletes it.
 */
#pragma once

#include <QObject>
#include <memory>

class CApplicationListModel;
class CApplicationManager;
class CApplicationModule;

class CApplicationModulePrivate : public QObject {
  Q_OBJECT
 public:
  CApplicationModulePrivate(std::shared_ptr<CApplicationManager> pManager,
                            std::shared_ptr<CApplicationListModel> pListModel, CApplicationModule* pPublic);

 public slots:
  void handleApplicationDownloadFailed();
  void handleEachAppsForceUpdateStatusChanged();
  void handleDownloadProgressEachAppsForceUpdateChanged();

 public:
  std::shared_ptr<CApplicationManager> mpApplicationManager;
  std::shared_ptr<CApplicationListModel> mpApplicationListModel;
  /* Not owned; the module outlives this object. */
  CApplicationModule* mpPublic;
};
