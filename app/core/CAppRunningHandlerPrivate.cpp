/*
 * Serves the listening side of the single-instance guard: each connection is read without
 * blocking, judged once against the five bytes "raise" and counted, and a match raises the owner's
 * signal.
 */
#include "CAppRunningHandlerPrivate.h"

#include <QTimer>
#include <memory>

#include "CAppRunningHandler.h"

namespace {
const QByteArray kRaiseRequest = QByteArrayLiteral("raise");
}

CAppRunningHandlerPrivate::CAppRunningHandlerPrivate(CAppRunningHandler* pOwner)
    : QObject(nullptr), mpOwner(pOwner) {}

void CAppRunningHandlerPrivate::handleNewConnection() {
  QLocalSocket* pConnection = mServer.nextPendingConnection();
  if (pConnection == nullptr) return;
  connect(pConnection, &QLocalSocket::disconnected, pConnection, &QObject::deleteLater);

  struct Request {
    QByteArray received;
    bool judged = false;
  };
  auto request = std::make_shared<Request>();
  const auto kRead = [pConnection, request] {
    // Anything longer than the request can never match; keep no more than that.
    const QByteArray kBytes = pConnection->readAll();
    // The check comes before the append, so one chunk past five bytes still lands: "rai" then "se"
    // gives "raise", a further "x" gives "raisex", which fails, and later chunks are dropped.
    if (request->received.size() <= kRaiseRequest.size()) request->received.append(kBytes);
  };
  const auto kJudge = [this, kRead, request] {
    // Both the disconnect and the timer call this; the flag lets only the first one judge.
    if (request->judged) return;
    kRead();
    request->judged = true;
    ++mRequestsJudged;
    if (request->received == kRaiseRequest) emit mpOwner->receiveRaiseMainWindowRequest();
  };
  connect(pConnection, &QLocalSocket::readyRead, pConnection, kRead);
  // deleteLater was connected first, but the deletion is deferred, so the socket can still be read
  // here.
  connect(pConnection, &QLocalSocket::disconnected, this, kJudge);
  QTimer::singleShot(mReadTimeoutMs, pConnection, kJudge);
  // Bytes already buffered raise no further readyRead, so they are taken now.
  if (pConnection->bytesAvailable() > 0) kRead();
}
