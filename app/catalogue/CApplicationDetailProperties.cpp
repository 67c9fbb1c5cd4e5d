/*
 * Compares two detail records field by field over all fourteen members, using QVariant equality
 * for the map and list fields.
 */
#include "catalogue/CApplicationDetailProperties.h"

bool CApplicationDetailProperties::operator==(const CApplicationDetailProperties& kOther) const {
  // The && chain stops at the first field that differs.
  return s3Path == kOther.s3Path && displayName == kOther.displayName && icon == kOther.icon &&
         compatibility == kOther.compatibility && version == kOther.version &&
         type == kOther.type && description == kOther.description &&
         userGuide == kOther.userGuide && content == kOther.content &&
         features == kOther.features && editor == kOther.editor && email == kOther.email &&
         updatedTime == kOther.updatedTime && size == kOther.size;
}
