#pragma once

#include <QObject>
#include <QString>
#include <memory>

class CAppRunningHandlerPrivate;

// Keeps one running instance per user: a later start finds the first on a local socket, asks
// it to raise its window and ends. Used on the GUI thread.
class CAppRunningHandler : public QObject {
  Q_OBJECT
 public:
  explicit CAppRunningHandler(QObject* pParent = nullptr);
  ~CAppRunningHandler() override;

  // True when another instance accepted a connection within a second.
  bool isApplicationRunning();
  // Sends "raise" to the instance found by isApplicationRunning.
  void sendRaiseRequest();
  // Listens for later starts; a socket left behind by an instance that died is replaced.
  void startLocalServer();

  bool isListening() const;
  // The socket's path: "Quorvane" in the user's private runtime folder.
  static QString serverName();
  // How long a connection may take to deliver its request (1000 ms).
  void setReadTimeout(int milliseconds);
  // Connections whose request has been read and judged so far.
  int requestsJudged() const;

 signals:
  void receiveRaiseMainWindowRequest();

 private:
  std::shared_ptr<CAppRunningHandlerPrivate> mpPrivate;
};
