/*
 * Derives the device's analytics id from the first usable network interface, and keeps one
 * process-wide generator holding the id last set. generate reads the system's interfaces into
 * plain Interface records and passes them to generateFrom, which callers can also feed directly.
 */
#include "CDeviceIdGenerator.h"

#include <QCryptographicHash>
#include <QNetworkInterface>

CDeviceIdGenerator* CDeviceIdGenerator::instance() {
  // Never deleted, so it lasts to process exit; C++ makes this first-call initialisation
  // thread-safe.
  static CDeviceIdGenerator* const kInstance = new CDeviceIdGenerator();
  return kInstance;
}

QString CDeviceIdGenerator::generate(const QString& kApplicationName) {
  return generateFrom(systemInterfaces(), kApplicationName);
}

QString CDeviceIdGenerator::generateFrom(const QList<Interface>& kInterfaces,
                                         const QString& kApplicationName) {
  for (const Interface& kInterface : kInterfaces) {
    // Example: loopback lo, a down eth0, then an up wlan0 with an address. Only wlan0 is hashed,
    // with the application name appended directly and no separator.
    if (!kInterface.up || kInterface.loopback || kInterface.hardwareAddress.isEmpty()) continue;
    const QByteArray kDigest = QCryptographicHash::hash(
        (kInterface.hardwareAddress + kApplicationName).toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(kDigest.toHex());
  }
  return kUnknownDevice;
}

QList<CDeviceIdGenerator::Interface> CDeviceIdGenerator::systemInterfaces() {
  QList<Interface> interfaces;
  for (const QNetworkInterface& kInterface : QNetworkInterface::allInterfaces()) {
    const auto kFlags = kInterface.flags();
    interfaces.append({kFlags.testFlag(QNetworkInterface::IsUp),
                       kFlags.testFlag(QNetworkInterface::IsLoopBack),
                       kInterface.hardwareAddress()});
  }
  return interfaces;
}
