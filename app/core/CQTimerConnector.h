#pragma once

#include <QObject>

class CQTimerConnectorPrivate;

// A timer for the managers; used on the thread that created it, where it also emits.
class CQTimerConnector : public QObject {
  Q_OBJECT
 public:
  CQTimerConnector();
  ~CQTimerConnector() override;

  virtual void stop();
  virtual void setSingleShot(bool singleShot);
  // (Re)starts with this interval.
  virtual void start(int milliseconds);
  virtual bool isActive();

 signals:
  void timeout();

 private:
  CQTimerConnectorPrivate* mpPrivate;
};
