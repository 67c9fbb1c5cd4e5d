/*
 * A helper QObject owned by the list model. It holds the shared manager and a raw pointer back to
 * the model, and its slots receive the manager's change signals.
 */
#pragma once

#include <QObject>
#include <memory>

class CApplicationListModel;
class CApplicationManager;

class CApplicationListModelPrivate : public QObject {
  Q_OBJECT
 public:
  CApplicationListModelPrivate(std::shared_ptr<CApplicationManager> pManager, CApplicationListModel* pModel);

 public slots:
  void handleApplicationChanged(int kIndex);
  void handleApplicationListUpdated();

 public:
  std::shared_ptr<CApplicationManager> mpManager;
  CApplicationListModel* mpModel;
};
