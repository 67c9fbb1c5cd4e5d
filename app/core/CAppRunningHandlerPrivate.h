#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>

class CAppRunningHandler;

// The client socket and the server of the single-instance guard; the server goes first.
class CAppRunningHandlerPrivate : public QObject {
  Q_OBJECT
 public:
  explicit CAppRunningHandlerPrivate(CAppRunningHandler* pOwner);

  QLocalSocket mSocket;
  QLocalServer mServer;
  CAppRunningHandler* mpOwner;
  int mReadTimeoutMs = 1000;
  int mRequestsJudged = 0;

 public slots:
  // Reads the request of one connection as its pieces arrive, never waiting on this thread;
  // the request is judged once the client has closed or the read time is up.
  void handleNewConnection();
};
