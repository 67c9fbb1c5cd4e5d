/*
 * Defines field-by-field equality for the catalogue application record, with operator!= built on
 * top of it.
 */
#include "catalogue/CApplicationBasicProperties.h"

// Compares all 22 fields. The two QSet members match regardless of element order, while
// productCodeList and appSource must match in order.
bool CApplicationBasicProperties::operator==(const CApplicationBasicProperties& kOther) const {
  return displayName == kOther.displayName && processName == kOther.processName &&
         alternativeProcessName == kOther.alternativeProcessName &&
         description == kOther.description && iconUrl == kOther.iconUrl &&
         programFilePath == kOther.programFilePath && exeFileName == kOther.exeFileName &&
         downloadUrl == kOther.downloadUrl && type == kOther.type &&
         latestVersion == kOther.latestVersion &&
         isSupportAllMonitors == kOther.isSupportAllMonitors &&
         installedSupportMonitors == kOther.installedSupportMonitors &&
         latestSupportMonitors == kOther.latestSupportMonitors &&
         applicationName == kOther.applicationName &&
         installShieldProductCode == kOther.installShieldProductCode &&
         productCode == kOther.productCode && productCodeList == kOther.productCodeList &&
         forceUpdateVersion == kOther.forceUpdateVersion &&
         forceUpdateFileUrl == kOther.forceUpdateFileUrl && appSource == kOther.appSource &&
         link == kOther.link && descriptions == kOther.descriptions;
}
