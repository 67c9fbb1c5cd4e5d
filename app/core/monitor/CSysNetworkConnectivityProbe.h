#pragma once

#include <QSet>
#include <QString>

#include "CNetworkConnectivityProbe.h"

// Connected means: a network interface other than loopback is up and carries a default route
// (IPv4 or IPv6). Read from the kernel's interface folder and routing tables; no server is
// contacted.
class CSysNetworkConnectivityProbe : public CNetworkConnectivityProbe {
 public:
  explicit CSysNetworkConnectivityProbe(QString sysNetFolder = QStringLiteral("/sys/class/net"),
                                        QString procNetFolder = QStringLiteral("/proc/net"));

  bool isConnected() override;

 private:
  bool isInterfaceUp(const QString& kName) const;
  QSet<QString> defaultRouteInterfaces() const;

  QString mSysNetFolder;
  QString mProcNetFolder;
};
