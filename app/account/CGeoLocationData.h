#pragma once

#include <QMetaType>
#include <QString>

// Roughly where the device is. Travels through queued signals by value.
struct CGeoLocationData {
  // 1: answered by the geo-IP service; 0: nothing known; -1: built from the operating system.
  int validity = 0;
  QString ip;
  QString countryCode;
  QString country;
  QString countryName;
  QString region;
  QString city;

  // Registers the type under its own name; safe to call more than once.
  static void registerMetaType();
};

Q_DECLARE_METATYPE(CGeoLocationData)
