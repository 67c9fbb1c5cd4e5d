/*
 * Holds all the state of one catalogue entry as public fields, which the entry reads and writes
 * directly. Until updateStatus runs, the defaults describe an entry that is not installed, offers
 * Install and has zero progress. The entry's constructor fills the role table with lambdas that
 * read these fields.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "CApplicationBasicProperties.h"
#include "CApplicationInfoEnum.h"

class CApplicationSupportMonitorHandler;
class CHyperApplicationDetector;
class CJsonObject;
class CQFileConnector;

class CApplicationInfoPrivate {
 public:
  // Both statuses are stored as plain ints holding the CApplicationInfoEnum values, and the
  // getters return them as ints.
  int mStatus = CApplicationInfoEnum::NotInstalled;
  int mItemStatus = CApplicationInfoEnum::Install;
  QString mCurrentVersion;
  QString mLatestVersion;
  int mIndex = 0;
  CApplicationBasicProperties mRecord;
  double mDownloadProgress = 0.0;
  std::shared_ptr<CHyperApplicationDetector> mpDetector;
  QString mInstallLocation;
  QString mProductCode;
  std::shared_ptr<CQFileConnector> mpFile;
  std::shared_ptr<CJsonObject> mpJson;
  std::shared_ptr<CApplicationSupportMonitorHandler> mpSupportHandler;
  QString mForceUpdateVersion;
  // Role number to value reader, used by getListModelRoleValue.
  QHash<int, std::function<QVariant()>> mRoleTable;

  // Replaces the installed support set with the installed copy's support file (empty when
  // the file is missing or malformed).
  void loadLocalSupportMonitor();
  // Judges installation from mCurrentVersion alone without asking the detector, so it reflects the
  // last successful updateStatus.
  bool isAppInstalled() const;
};
