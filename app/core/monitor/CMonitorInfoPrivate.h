/*
 * Holds one monitor's properties and the role-to-reader table built over them.
 */
#pragma once

#include <QHash>
#include <QVariant>
#include <functional>

#include "CMonitorBasicProperties.h"

class CMonitorInfoPrivate {
 public:
  explicit CMonitorInfoPrivate(const CMonitorBasicProperties& kProperties);

  CMonitorBasicProperties properties;
  QHash<int, std::function<QVariant()>> roleTable;
};
