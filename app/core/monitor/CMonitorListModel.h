#pragma once

#include <QAbstractListModel>
#include <memory>

class CMonitorManager;
class CMonitorListModelPrivate;

// The monitor manager's current list as a list model for QML. It holds no rows of its own;
// every scan resets it.
class CMonitorListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit CMonitorListModel(std::shared_ptr<CMonitorManager> manager, QObject* parent = nullptr);
  ~CMonitorListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  friend class CMonitorListModelPrivate;
  CMonitorListModelPrivate* d;
};
