/*
 * Presents the manager's monitor list as a flat QML list model without storing any rows. Row
 * counts and values are read from the manager on each call, and the private part brackets each
 * list swap in a model reset.
 */
#include "CMonitorListModel.h"

#include "CMonitorInfoEnum.h"
#include "CMonitorListModelPrivate.h"
#include "CMonitorManager.h"

CMonitorListModel::CMonitorListModel(std::shared_ptr<CMonitorManager> manager, QObject* parent)
    : QAbstractListModel(parent), d(new CMonitorListModelPrivate(this, std::move(manager))) {}

CMonitorListModel::~CMonitorListModel() { delete d; }

int CMonitorListModel::rowCount(const QModelIndex& parent) const {
  // A row has no children: a flat list answers 0 below any valid parent.
  if (parent.isValid()) return 0;
  // Reads the count under the manager's lock, so it matches the list swapped in last.
  return d->manager->getMonitorCount();
}

QVariant CMonitorListModel::data(const QModelIndex& index, int role) const {
  // An invalid index gives row -1, which the manager rejects with a warning and an empty QVariant.
  return d->manager->getMonitorListModelRoleValueByIndex(index.row(), role);
}

// Only the eight value roles get QML names; ControlKeyRole has none, so QML cannot ask for it.
QHash<int, QByteArray> CMonitorListModel::roleNames() const {
  static const QHash<int, QByteArray> kNames = {
      {CMonitorInfoEnum::ModelNameRole, "modelName"},
      {CMonitorInfoEnum::ResolutionXRole, "resolutionX"},
      {CMonitorInfoEnum::ResolutionYRole, "resolutionY"},
      {CMonitorInfoEnum::VerticalFrequencyRole, "verticalFrequency"},
      {CMonitorInfoEnum::SerialNumberRole, "serialNumber"},
      {CMonitorInfoEnum::FirmwareVersionRole, "firmwareVersion"},
      {CMonitorInfoEnum::PositionXRole, "positionX"},
      {CMonitorInfoEnum::PositionYRole, "positionY"}};
  return kNames;
}
