/*
 * Numbers the roles of the monitor list model, starting above Qt::UserRole.
 */
#pragma once

#include <QObject>

// Role numbers of the monitor list model.
class CMonitorInfoEnum : public QObject {
  Q_OBJECT
 public:
  enum ListModelRoles {
    ControlKeyRole = Qt::UserRole + 1,
    // RoleStart and ModelNameRole share one value, so the eight value roles run from RoleStart up
    // to RoleEnd, exclusive.
    RoleStart,
    ModelNameRole = RoleStart,
    ResolutionXRole,
    ResolutionYRole,
    VerticalFrequencyRole,
    SerialNumberRole,
    FirmwareVersionRole,
    PositionXRole,
    PositionYRole,
    RoleEnd
  };
  Q_ENUM(ListModelRoles)
};

// Qt::UserRole is 256, so these asserts pin the numbers 257, 258, 265 and 266.
static_assert(CMonitorInfoEnum::ControlKeyRole == 257);
static_assert(CMonitorInfoEnum::ModelNameRole == 258);
static_assert(CMonitorInfoEnum::PositionYRole == 265);
static_assert(CMonitorInfoEnum::RoleEnd == 266);
