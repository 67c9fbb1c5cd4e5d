/*
 * Test helpers that talk raw HTTP/1.1 to a loopback port and parse the answer into head, body and
 * status, plus functions that redirect, read, write and clear the application's user-scope
 * settings, whose OAuth keys live under the lmaOAuth group.
 */
#include "SignInHarness.h"

#include <QHostAddress>
#include <QSettings>
#include <QTcpSocket>
#include <QTest>

// Returns the first header whose name matches case-insensitively, e.g. "Content-Type: text/html\r"
// asked for "content-type" gives "text/html", since trimming drops the trailing CR.
QByteArray HttpAnswer::header(const QByteArray& kName) const {
  for (const QByteArray& kLine : head.split('\n')) {
    const qsizetype kColon = kLine.indexOf(':');
    if (kColon > 0 && kLine.left(kColon).trimmed().compare(kName, Qt::CaseInsensitive) == 0) {
      return kLine.mid(kColon + 1).trimmed();
    }
  }
  return QByteArray();
}

HttpAnswer sendRaw(const QList<QByteArray>& kPieces, quint16 port, bool ipv6) {
  HttpAnswer answer;
  QTcpSocket socket;
  QByteArray received;
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
  socket.connectToHost(ipv6 ? QHostAddress(QHostAddress::LocalHostIPv6) : QHostAddress(QHostAddress::LocalHost), port);
  // Returns with connected false when no connection exists within 5 s.
  if (!QTest::qWaitFor([&] { return socket.state() != QAbstractSocket::ConnectingState &&
                                    socket.state() != QAbstractSocket::HostLookupState; }, 5000) ||
      socket.state() != QAbstractSocket::ConnectedState) {
    return answer;
  }
  answer.connected = true;
  for (int i = 0; i < kPieces.size(); ++i) {
    socket.write(kPieces[i]);
    socket.flush();
    // The listener must see each piece in a read of its own.
    if (i + 1 < kPieces.size()) QTest::qWait(50);
  }
  // closed records whether the peer hung up within 5 s; whatever arrived is parsed either way.
  answer.closed = QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
  received += socket.readAll();
  const qsizetype kEnd = received.indexOf("\r\n\r\n");
  answer.head = kEnd < 0 ? received : received.left(kEnd);
  answer.body = kEnd < 0 ? QByteArray() : received.mid(kEnd + 4);
  // The status is the second word of the first line, e.g. "HTTP/1.1 400 Bad Request" gives 400,
  // and stays 0 when that line has fewer than two words.
  const QList<QByteArray> kStatusLine = answer.head.left(answer.head.indexOf("\r\n")).split(' ');
  if (kStatusLine.size() >= 2) answer.status = kStatusLine[1].toInt();
  return answer;
}

HttpAnswer sendGet(const QString& kTarget, quint16 port) {
  return sendRaw({"GET " + kTarget.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:3000\r\nUser-Agent: test\r\n\r\n"}, port);
}

void useScratchSettings(QTemporaryDir& dir) { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }

QVariant storedSetting(const QString& kKey, const QVariant& kDefault) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Lumora", "Orbiscope");
  return settings.value("lmaOAuth/" + kKey, kDefault);
}

void storeSetting(const QString& kKey, const QVariant& kValue) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Lumora", "Orbiscope");
  settings.setValue("lmaOAuth/" + kKey, kValue);
}

// Removes every key of this settings scope, not only the lmaOAuth group.
void clearSettings() { QSettings(QSettings::NativeFormat, QSettings::UserScope, "Lumora", "Orbiscope").clear(); }
