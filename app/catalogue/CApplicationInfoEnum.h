/*
 * Each enum is registered with Q_ENUM, so QML can use it by name and debug output prints names
 * rather than numbers.
 */
#pragma once

// Enumerations shared by the catalogue entries, the list model and the QML interface.

#include <QObject>

class CApplicationInfoEnum : public QObject {
  Q_OBJECT

 public:
  // Status describes the install and version state, while ItemStatus describes which action the
  // card offers. Both are stored as plain ints in each entry.
  enum Status { NotInstalled = 0, HasNewVersion = 1, UpdateToDate = 2, NoLatest = 3 };
  Q_ENUM(Status)

  enum ItemStatus { Install = 0, Wait = 1, Progress = 2, Open = 3 };
  Q_ENUM(ItemStatus)

  enum ListModelRoles {
    // 257 is one above Qt's user role base of 256.
    ControlKeyRole = 257,
    // RoleStart and RoleEnd bound a half-open range: 258 up to, but not including, 271 covers the
    // thirteen data roles and leaves ControlKeyRole outside.
    RoleStart = 258,
    DisplayNameRole = 258,
    DescriptionRole = 259,
    CurrentVersionRole = 260,
    LatestVersionRole = 261,
    StatusRole = 262,
    IconPathRole = 263,
    TypeRole = 264,
    ItemStatusRole = 265,
    DownloadProgressRole = 266,
    IsSupportAllMonitors = 267,
    AppSource = 268,
    Link = 269,
    descriptions = 270,
    RoleEnd = 271
  };
  Q_ENUM(ListModelRoles)

  enum SupportMonitor { ZA = 1, ZB = 2, ZC = 4, ZD = 8, ZE = 16, All = 31 };
  Q_ENUM(SupportMonitor)

  enum Type { MonitorSeries = 1, Utilities = 2, Applications = 3 };
  Q_ENUM(Type)

  enum SupportMonitorStatus { NotSupport = 0, CurrentInstalledSupport = 1, LatestSupport = 2 };
  Q_ENUM(SupportMonitorStatus)

  enum ForceUpdateStatus {
    NoNeedUpdate = 0,
    NeedUpdateBecauseOfNewMonitor = 1,
    NeedUpdateBecauseOfOldVersion = 2,
    NeedUpdateBecauseOfRemote = 3
  };
  Q_ENUM(ForceUpdateStatus)

  enum EachAppsForceUpdateStatus {
    NoNeedForceUpdate = 0,
    NeedForceUpdate = 1,
    Downloading = 2,
    Installing = 3,
    FailInstall = 4
  };
  Q_ENUM(EachAppsForceUpdateStatus)

  explicit CApplicationInfoEnum(QObject* kParent = nullptr) : QObject(kParent) {}
};

// These asserts pin the numeric role values, so shifting the enum breaks the build instead of
// silently remapping roles.
static_assert(CApplicationInfoEnum::ControlKeyRole == 257, "first role after Qt's user role");
static_assert(CApplicationInfoEnum::descriptions == 270, "last list-model role");
