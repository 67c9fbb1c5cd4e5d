#pragma once

#include <QObject>
#include <QTimer>

class CQTimerConnector;

// Holds the timer of a CQTimerConnector and forwards its time-outs.
class CQTimerConnectorPrivate : public QObject {
  Q_OBJECT
 public:
  explicit CQTimerConnectorPrivate(CQTimerConnector* pOwner);

  QTimer mTimer;

 public slots:
  void handleTimeout();

 private:
  CQTimerConnector* mpOwner;
};
