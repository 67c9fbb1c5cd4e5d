/*
 * Shows the manager's entries to views without copying them: the row count and cell values are
 * passed through to the manager on each query. A private helper object listens to the manager's
 * signals. It turns a change to one entry into dataChanged for that row, and a replaced list into
 * a model reset. The role table maps the info enum's roles to the property names that QML
 * delegates use.
 */
#include "CApplicationListModel.h"

#include "CApplicationInfoEnum.h"
#include "CApplicationListModelPrivate.h"
#include "CApplicationManager.h"

CApplicationListModelPrivate::CApplicationListModelPrivate(std::shared_ptr<CApplicationManager> pManager,
                                                           CApplicationListModel* pModel)
    : QObject(nullptr), mpManager(std::move(pManager)), mpModel(pModel) {}

void CApplicationListModelPrivate::handleApplicationChanged(int kIndex) {
  const QModelIndex kRow = mpModel->index(kIndex, 0);
  // An empty role vector tells views that any role of this row may have changed.
  emit mpModel->dataChanged(kRow, kRow, {});
}

void CApplicationListModelPrivate::handleApplicationListUpdated() {
  // Begin and end are called back to back because the manager has already replaced its list when
  // it signals. The reset only makes views drop their cached rows and ask rowCount and data again.
  mpModel->beginResetModel();
  mpModel->endResetModel();
}

CApplicationListModel::CApplicationListModel(std::shared_ptr<CApplicationManager> pManager, QObject* pParent)
    : QAbstractListModel(pParent), mpPrivate(new CApplicationListModelPrivate(std::move(pManager), this)) {
  CApplicationManager* pSource = mpPrivate->mpManager.get();
  connect(pSource, &CApplicationManager::applicationInfoChanged, mpPrivate,
          &CApplicationListModelPrivate::handleApplicationChanged);
  connect(pSource, &CApplicationManager::applicationListUpdated, mpPrivate,
          &CApplicationListModelPrivate::handleApplicationListUpdated);
}

// The private object is created with no Qt parent, so it has to be deleted here by hand.
CApplicationListModel::~CApplicationListModel() { delete mpPrivate; }

int CApplicationListModel::rowCount(const QModelIndex&) const { return mpPrivate->mpManager->getApplicationCount(); }

QVariant CApplicationListModel::data(const QModelIndex& index, int role) const {
  return mpPrivate->mpManager->getApplicationListModelRoleValueByIndex(index.row(), role);
}

QHash<int, QByteArray> CApplicationListModel::roleNames() const {
  // Built on the first call and shared by every model instance.
  static const QHash<int, QByteArray> kNames = {
      {CApplicationInfoEnum::DisplayNameRole, "displayName"},
      {CApplicationInfoEnum::DescriptionRole, "description"},
      {CApplicationInfoEnum::CurrentVersionRole, "currentVersion"},
      {CApplicationInfoEnum::LatestVersionRole, "latestVersion"},
      {CApplicationInfoEnum::StatusRole, "status"},
      {CApplicationInfoEnum::IconPathRole, "iconPath"},
      {CApplicationInfoEnum::TypeRole, "type"},
      {CApplicationInfoEnum::ItemStatusRole, "itemStatus"},
      {CApplicationInfoEnum::DownloadProgressRole, "downloadProgress"},
      {CApplicationInfoEnum::IsSupportAllMonitors, "isSupportAllMonitors"},
      {CApplicationInfoEnum::AppSource, "appSource"},
      {CApplicationInfoEnum::Link, "link"},
      {CApplicationInfoEnum::descriptions, "descriptions"},
  };
  return kNames;
}
