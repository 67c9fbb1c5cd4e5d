/*
 * Decides connectivity from kernel files alone. It collects the interfaces that carry an up
 * default route in the IPv4 and IPv6 routing tables, then accepts the first whose flags and
 * operational state show it up and not loopback. A file that cannot be read yields empty data,
 * which fails the matching check, so missing folders mean not connected.
 */
#include "CSysNetworkConnectivityProbe.h"

#include <QFile>
#include <QStringList>

namespace {

constexpr unsigned kInterfaceUpFlag = 0x1;    // IFF_UP
constexpr unsigned kLoopbackFlag = 0x8;       // IFF_LOOPBACK
constexpr unsigned kRouteUpFlag = 0x1;        // RTF_UP

// Reads at most 1 MiB (1 << 20 bytes); a file that cannot be opened gives an empty array.
QByteArray readSmallFile(const QString& kPath) {
  QFile file(kPath);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.read(1 << 20);
}

}  // namespace

CSysNetworkConnectivityProbe::CSysNetworkConnectivityProbe(QString sysNetFolder,
                                                           QString procNetFolder)
    : mSysNetFolder(std::move(sysNetFolder)), mProcNetFolder(std::move(procNetFolder)) {}

bool CSysNetworkConnectivityProbe::isConnected() {
  const QSet<QString> kRouted = defaultRouteInterfaces();
  for (const QString& kName : kRouted) {
    if (isInterfaceUp(kName)) return true;
  }
  return false;
}

bool CSysNetworkConnectivityProbe::isInterfaceUp(const QString& kName) const {
  // A name with a slash would point the path outside the interface's own folder, so it is refused
  // along with empty names and lo.
  if (kName.isEmpty() || kName.contains(QLatin1Char('/')) || kName == QLatin1String("lo")) {
    return false;
  }
  const QString kFolder = mSysNetFolder + QLatin1Char('/') + kName;
  bool ok = false;
  // Parsed as hex: e.g. 0x1003 passes (bit 0x1 set, 0x8 clear) while 0x9 fails as loopback; empty
  // or unparsable data leaves ok false.
  const unsigned kFlags = readSmallFile(kFolder + QStringLiteral("/flags")).trimmed().toUInt(&ok, 16);
  if (!ok || (kFlags & kLoopbackFlag) || !(kFlags & kInterfaceUpFlag)) return false;
  // "unknown" is what virtual and tunnel interfaces that are up report.
  const QByteArray kState = readSmallFile(kFolder + QStringLiteral("/operstate")).trimmed();
  return kState == "up" || kState == "unknown";
}

QSet<QString> CSysNetworkConnectivityProbe::defaultRouteInterfaces() const {
  QSet<QString> names;

  // IPv4: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
  const QList<QByteArray> kRoutes = readSmallFile(mProcNetFolder + QStringLiteral("/route")).split('\n');
  // Starts at 1 to skip the header line.
  for (int i = 1; i < kRoutes.size(); ++i) {
    const QList<QByteArray> kFields = kRoutes[i].simplified().split(' ');
    if (kFields.size() < 8) continue;
    bool flagsOk = false;
    const unsigned kFlags = kFields[3].toUInt(&flagsOk, 16);
    if (kFields[1] == "00000000" && kFields[7] == "00000000" && flagsOk && (kFlags & kRouteUpFlag)) {
      names.insert(QString::fromLatin1(kFields[0]));
    }
  }

  // IPv6: dest prefixlen src srcprefixlen nexthop metric refcnt use flags iface
  const QList<QByteArray> kRoutes6 =
      readSmallFile(mProcNetFolder + QStringLiteral("/ipv6_route")).split('\n');
  for (const QByteArray& kLine : kRoutes6) {
    const QList<QByteArray> kFields = kLine.simplified().split(' ');
    // ipv6_route has no header line; blank and short lines drop out here.
    if (kFields.size() < 10) continue;
    bool flagsOk = false;
    const unsigned kFlags = kFields[8].toUInt(&flagsOk, 16);
    // 32 zero hex digits with prefix length 00 is ::/0, the IPv6 default route.
    if (kFields[0] == QByteArray(32, '0') && kFields[1] == "00" && flagsOk && (kFlags & kRouteUpFlag)) {
      names.insert(QString::fromLatin1(kFields[9]));
    }
  }
  return names;
}
