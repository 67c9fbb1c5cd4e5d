#pragma once

// What the sign-in tests share: a browser that only records what it is asked to open, an
// attempt timer that fires when the test says so, a raw HTTP client for the loopback
// listener and a private settings folder.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include "CBrowserLauncher.h"
#include "CQTimerConnector.h"

class RecordingBrowser : public CBrowserLauncher {
 public:
  bool openUrl(const QUrl& kUrl) override {
    opened << kUrl;
    return true;
  }
  QString lastQueryItem(const QString& kKey) const {
    return opened.isEmpty() ? QString() : QUrlQuery(opened.last()).queryItemValue(kKey, QUrl::FullyDecoded);
  }
  QList<QUrl> opened;
};

class ManualTimer : public CQTimerConnector {
 public:
  void stop() override { active = false; }
  void setSingleShot(bool) override {}
  void start(int milliseconds) override {
    active = true;
    interval = milliseconds;
  }
  bool isActive() override { return active; }
  void fire() {
    active = false;
    emit timeout();
  }
  bool active = false;
  int interval = 0;
};

struct HttpAnswer {
  bool connected = false;
  bool closed = false;  // the listener ended the connection
  int status = 0;
  QByteArray head;  // status line and headers
  QByteArray body;
  QByteArray header(const QByteArray& kName) const;
};

// Sends each piece to 127.0.0.1:port (letting the event loop run between them) and
// collects the answer until the listener closes the connection.
HttpAnswer sendRaw(const QList<QByteArray>& kPieces, quint16 port = 3000, bool ipv6 = false);
// A GET of target with an ordinary header.
HttpAnswer sendGet(const QString& kTarget, quint16 port = 3000);

// Points the user's settings at a private folder for the life of the process; call before
// the first settings access.
void useScratchSettings(QTemporaryDir& dir);
QVariant storedSetting(const QString& kKey, const QVariant& kDefault = QVariant());
void clearSettings();
void storeSetting(const QString& kKey, const QVariant& kValue);
