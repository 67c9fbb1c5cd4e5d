#include "CAppRunningHandler.h"

#include <QDebug>
#include <QFile>
#include <string>
#include <unistd.h>

#include "CAppRunningHandlerPrivate.h"
#include "runtime/RuntimeDir.h"

namespace {
const QString kServerName = QStringLiteral("Quorvane");
const QByteArray kRaiseRequest = QByteArrayLiteral("raise");
constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 30000;
}  // namespace

CAppRunningHandler::CAppRunningHandler(QObject* pParent)
    : QObject(pParent), mpPrivate(std::make_shared<CAppRunningHandlerPrivate>(this)) {
  // No socket options: with them Qt renames its socket into place, silently taking the name
  // from a live instance. The runtime folder is private to the user already.
}

CAppRunningHandler::~CAppRunningHandler() = default;

QString CAppRunningHandler::serverName() {
  std::string error;
  const std::string kPath = platform::RuntimeDir::PathOf(kServerName.toStdString(), &error);
  if (!kPath.empty()) return QFile::decodeName(kPath.c_str());
  // Without a private folder the name still differs per user.
  return kServerName + QStringLiteral("-") + QString::number(::getuid());
}

bool CAppRunningHandler::isApplicationRunning() {
  mpPrivate->mSocket.connectToServer(serverName(), QIODevice::ReadWrite);
  return mpPrivate->mSocket.waitForConnected(kConnectTimeoutMs);
}

void CAppRunningHandler::sendRaiseRequest() {
  mpPrivate->mSocket.write(kRaiseRequest);
  mpPrivate->mSocket.waitForBytesWritten(kWriteTimeoutMs);
}

void CAppRunningHandler::startLocalServer() {
  qInfo() << "[ CAppRunningHandlerPrivate::startLocalServer ]" << "startLocalServer: Start local server";
  const QString kName = serverName();
  if (!mpPrivate->mServer.listen(kName) &&
      mpPrivate->mServer.serverError() == QAbstractSocket::AddressInUseError) {
    // Only a socket that nobody answers on is taken over.
    QLocalSocket probe;
    probe.connectToServer(kName);
    if (!probe.waitForConnected(kConnectTimeoutMs)) {
      qInfo() << "[ CAppRunningHandlerPrivate::startLocalServer ]"
              << "startLocalServer: Replacing a socket left by an ended instance";
      QLocalServer::removeServer(kName);
      mpPrivate->mServer.listen(kName);
    }
  }
  connect(&mpPrivate->mServer, &QLocalServer::newConnection, mpPrivate.get(),
          &CAppRunningHandlerPrivate::handleNewConnection, Qt::UniqueConnection);
}

bool CAppRunningHandler::isListening() const { return mpPrivate->mServer.isListening(); }

void CAppRunningHandler::setReadTimeout(int milliseconds) { mpPrivate->mReadTimeoutMs = milliseconds; }

int CAppRunningHandler::requestsJudged() const { return mpPrivate->mRequestsJudged; }
