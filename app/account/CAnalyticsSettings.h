#pragma once

// Where usage events and the geo-IP lookup go, and the collection stream's credentials.
// Defaults are the deployment values; each can be replaced from the environment, so that
// tests and the demo serve both services from loopback:
//   ORBIS_ANALYTICS_BASE_URL     collection service origin (events go to "/mp/collect")
//   ORBIS_GEOIP_BASE_URL         geo-IP service origin (asked at "/json/")
//   ORBIS_GA4_MEASUREMENT_ID     measurement ID
//   ORBIS_GA4_API_SECRET         API secret (never written to a log)

#include <QString>

class CAnalyticsSettings {
 public:
  QString collectionBaseUrl = QStringLiteral("https://analytics.lumora.example");
  QString geoIpBaseUrl = QStringLiteral("https://geoip.lumora.example");
  QString measurementId = QStringLiteral("G-RM3N7BV2LP");
  QString apiSecret = QStringLiteral("QW7tRbnL2xYvUe-k9MzfAp");

  // The defaults with every value that the environment sets non-empty replaced.
  static CAnalyticsSettings fromEnvironment();
};
