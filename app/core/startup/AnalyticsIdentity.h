#pragma once

#include <QString>

// What the analytics tracker is created from, in the order it takes them. The measurement ID
// and the API secret are settings of the build (ORBIS_GA4_MEASUREMENT_ID, ORBIS_GA4_API_SECRET).
struct AnalyticsIdentity {
  QString applicationName;
  QString measurementId;
  QString apiSecret;
  QString startEventName;
};

const AnalyticsIdentity& orbiscopeAnalyticsIdentity();
