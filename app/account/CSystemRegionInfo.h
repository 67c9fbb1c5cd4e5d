#pragma once

#include <QString>

// What the operating system says about the user's region. The fallback location is built
// from it when the geo-IP service gives nothing usable.
class CSystemRegionInfo {
 public:
  virtual ~CSystemRegionInfo() = default;

  // The user's nation as a two-letter ISO 3166-1 code set in the system's region settings.
  // Linux keeps no such setting apart from the locale, so this is empty here and the
  // locale's territory is used.
  virtual QString userNationCode();
  // The system locale's name, language and territory joined by "_" ("en_US").
  virtual QString systemLocaleName();
  // The system time-zone id in IANA form ("Europe/Berlin").
  virtual QString systemTimeZoneId();
};
