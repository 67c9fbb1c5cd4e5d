/*
 * Holds the handler's back pointer, the shared debounce timer and its timeout connection, which
 * the handler's destructor cuts; every screen signal ends in handleScreenChange, which forwards to
 * the handler.
 */
#pragma once

#include <QObject>
#include <memory>

class QScreen;
class CQTimerConnector;
class CDisplayChangeEventHandler;

// Listens to the application's screens on behalf of the handler.
class CDisplayChangeEventHandlerPrivate : public QObject {
  Q_OBJECT
 public:
  CDisplayChangeEventHandlerPrivate(CDisplayChangeEventHandler* owner,
                                    std::shared_ptr<CQTimerConnector> timer);

  void watchScreen(QScreen* screen);

  CDisplayChangeEventHandler* q;
  std::shared_ptr<CQTimerConnector> timer;
  QMetaObject::Connection timeoutConnection;

 public slots:
  void handleScreenChange();
};
