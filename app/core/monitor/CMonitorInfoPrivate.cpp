/*
 * Copies a monitor's properties and fills the role table with one reader per value role, eight in
 * all.
 */
#include "CMonitorInfoPrivate.h"

#include "CMonitorInfoEnum.h"

CMonitorInfoPrivate::CMonitorInfoPrivate(const CMonitorBasicProperties& kProperties)
    : properties(kProperties) {
  // Each reader holds a pointer to this object's own copy of the properties, so the readers stay
  // valid only while this object lives at this address; CMonitorInfo keeps it on the heap behind
  // its d pointer.
  const CMonitorBasicProperties* p = &properties;
  roleTable.insert(CMonitorInfoEnum::ModelNameRole, [p] { return QVariant(p->modelName); });
  roleTable.insert(CMonitorInfoEnum::ResolutionXRole, [p] { return QVariant(p->resolutionX); });
  roleTable.insert(CMonitorInfoEnum::ResolutionYRole, [p] { return QVariant(p->resolutionY); });
  roleTable.insert(CMonitorInfoEnum::VerticalFrequencyRole,
                   [p] { return QVariant(p->verticalFrequency); });
  roleTable.insert(CMonitorInfoEnum::SerialNumberRole, [p] { return QVariant(p->serialNumber); });
  roleTable.insert(CMonitorInfoEnum::FirmwareVersionRole,
                   [p] { return QVariant(p->firmwareVersion); });
  roleTable.insert(CMonitorInfoEnum::PositionXRole, [p] { return QVariant(p->positionX); });
  roleTable.insert(CMonitorInfoEnum::PositionYRole, [p] { return QVariant(p->positionY); });
}
