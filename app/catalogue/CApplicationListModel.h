#pragma once

#include <QAbstractListModel>
#include <memory>

class CApplicationManager;
class CApplicationListModelPrivate;

// The manager's entries as a list model for QML. It holds no rows of its own: every count and
// value is read from the manager when asked.
class CApplicationListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit CApplicationListModel(std::shared_ptr<CApplicationManager> pManager, QObject* pParent = nullptr);
  ~CApplicationListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  friend class CApplicationListModelPrivate;
  CApplicationListModelPrivate* mpPrivate;
};
