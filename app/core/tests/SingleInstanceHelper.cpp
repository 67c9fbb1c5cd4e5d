// A program with the single-instance guard: the first copy listens until a later copy asks
// it to raise its window; a later copy sends the request and ends with -1.
#include <QCoreApplication>
#include <cstdio>

#include "CAppRunningHandler.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  CAppRunningHandler handler;
  if (handler.isApplicationRunning()) {
    std::printf("running\n");
    handler.sendRaiseRequest();
    return -1;
  }
  QObject::connect(&handler, &CAppRunningHandler::receiveRaiseMainWindowRequest, &app, [] {
    std::printf("raised\n");
    std::fflush(stdout);
    QCoreApplication::quit();
  });
  handler.startLocalServer();
  std::printf(handler.isListening() ? "listening\n" : "not listening\n");
  std::fflush(stdout);
  return app.exec();
}
