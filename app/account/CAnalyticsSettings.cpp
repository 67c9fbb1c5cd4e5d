/*
 * Builds the analytics settings from their defaults, then lets each of four environment variables
 * replace one field through a member pointer. An unset or empty variable leaves that field's
 * default.
 */
#include "CAnalyticsSettings.h"

#include <QtGlobal>

CAnalyticsSettings CAnalyticsSettings::fromEnvironment() {
  CAnalyticsSettings settings;
  const struct {
    const char* name;
    QString CAnalyticsSettings::*value;
  } kOverrides[] = {
      {"ORBIS_ANALYTICS_BASE_URL", &CAnalyticsSettings::collectionBaseUrl},
      {"ORBIS_GEOIP_BASE_URL", &CAnalyticsSettings::geoIpBaseUrl},
      {"ORBIS_GA4_MEASUREMENT_ID", &CAnalyticsSettings::measurementId},
      {"ORBIS_GA4_API_SECRET", &CAnalyticsSettings::apiSecret},
  };
  for (const auto& kOverride : kOverrides) {
    const QString kSet = qEnvironmentVariable(kOverride.name);
    if (!kSet.isEmpty()) settings.*kOverride.value = kSet;
  }
  return settings;
}
