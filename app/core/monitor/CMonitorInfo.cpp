/*
 * Answers a list-model role for one monitor by looking the role up in the private role table and
 * calling the value reader stored there.
 */
#include "CMonitorInfo.h"

#include <QDebug>

#include "CMonitorInfoPrivate.h"

CMonitorInfo::CMonitorInfo(const CMonitorBasicProperties& kProperties, QObject* parent)
    : QObject(parent), d(new CMonitorInfoPrivate(kProperties)) {}

CMonitorInfo::~CMonitorInfo() { delete d; }

QVariant CMonitorInfo::getListModelRoleValue(int role) {
  const auto kIt = d->roleTable.constFind(role);
  // Any role without an entry lands here, ControlKeyRole among them.
  if (kIt == d->roleTable.constEnd()) {
    qWarning() << "[" << "CMonitorInfo::getListModelRoleValue" << "]"
               << "Role:" << role << " not found in hash";
    return QVariant();
  }
  return kIt.value()();
}
