/*
 * Declares the item roles of the application detail list model, one per detail field, starting
 * just above Qt::UserRole.
 */
#pragma once

#include <QObject>

class CApplicationDetailEnum : public QObject {
  Q_OBJECT

 public:
  // The roles follow the order of the detail record's fields.
  enum DetailListModelRoles {
    // 257 is Qt::UserRole + 1. RoleStart aliases S3PathRole, and RoleEnd is one past SizeRole, so
    // the range holds 14 roles.
    ControlKeyRole = 257,
    RoleStart = 258,
    S3PathRole = 258,
    DisplayNameRole = 259,
    IconRole = 260,
    CompatibilityRole = 261,
    VersionRole = 262,
    TypeRole = 263,
    DescriptionRole = 264,
    UserGuideRole = 265,
    ContentRole = 266,
    FeaturesRole = 267,
    EditorRole = 268,
    EmailRole = 269,
    UpdatedTimeRole = 270,
    SizeRole = 271,
    RoleEnd = 272
  };

  explicit CApplicationDetailEnum(QObject* kParent = nullptr) : QObject(kParent) {}
};
