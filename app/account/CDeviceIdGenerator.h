#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The device's analytics identity: a hash of its first usable network hardware address and
// the application name, so that one adapter always gives one id and the address itself
// never leaves the machine.
class CDeviceIdGenerator : public QObject {
  Q_OBJECT
 public:
  // What the id needs to know of one network interface.
  struct Interface {
    bool up = false;
    bool loopback = false;
    QString hardwareAddress;  // "AA:BB:CC:DD:EE:FF", empty when it has none
  };

  static inline const QString kUnknownDevice = QStringLiteral("unknown-device");

  // The process-wide generator, created on first use and kept to the end of the process.
  static CDeviceIdGenerator* instance();

  // The id from this machine's interfaces, in the order the system lists them.
  QString generate(const QString& kApplicationName);
  // The id from the given interfaces: SHA-256 (64 lower-case hex digits) of the UTF-8 hardware
  // address of the first one that is up, not loopback and has an address, directly followed
  // by the application name; kUnknownDevice when none qualifies.
  static QString generateFrom(const QList<Interface>& kInterfaces, const QString& kApplicationName);
  static QList<Interface> systemInterfaces();

  QString id() const { return mId; }
  void setId(const QString& kId) { mId = kId; }

 private:
  CDeviceIdGenerator() = default;

  QString mId;
};
