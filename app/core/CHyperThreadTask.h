#pragma once

#include <QObject>

#include "CQRunnableInterface.h"

// A background task: a QObject that reports through its signals and a runnable that a pool
// runs. Each task takes the next process-wide task index at construction.
class CHyperThreadTask : public QObject, public CQRunnableInterface {
  Q_OBJECT
  Q_INTERFACES(CQRunnableInterface)
 public:
  explicit CHyperThreadTask(QObject* pParent = nullptr);
  ~CHyperThreadTask() override;

  virtual uint getTaskIndex();
  // The subclass's work, on a pool thread. It must not throw; failures go out through the
  // subclass's own signals.
  virtual void runTask() = 0;

  // Runs the work, then emits taskFinished; touches nothing of the task after that.
  void run() override;

 signals:
  void taskFinished(uint kTaskIndex);

 private:
  const quint32 mTaskIndex;
};
