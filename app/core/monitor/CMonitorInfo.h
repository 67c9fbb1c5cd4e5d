#pragma once

#include <QObject>
#include <QVariant>

#include "CMonitorBasicProperties.h"

class CMonitorInfoPrivate;

// One listed monitor: eight read-only values, each reachable by its list-model role.
class CMonitorInfo : public QObject {
  Q_OBJECT
 public:
  explicit CMonitorInfo(const CMonitorBasicProperties& kProperties, QObject* parent = nullptr);
  ~CMonitorInfo() override;

  virtual QVariant getListModelRoleValue(int role);

 private:
  CMonitorInfoPrivate* d;
};
