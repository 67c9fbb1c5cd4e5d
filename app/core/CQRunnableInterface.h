#pragma once

#include <QtPlugin>
#include <atomic>

class QRunnable;
class CQRunnableInterfacePrivate;

// Work that a thread pool can run, with a stop request that the work looks at.
class CQRunnableInterface {
 public:
  CQRunnableInterface();
  virtual ~CQRunnableInterface();
  CQRunnableInterface(const CQRunnableInterface&) = delete;
  CQRunnableInterface& operator=(const CQRunnableInterface&) = delete;

  virtual void setAutoDelete(bool autoDelete);
  // Asks the work to stop; never cleared.
  virtual void stop();
  virtual void run() = 0;

  QRunnable* runnable();
  bool isStopped() const { return mStopped.load(); }

 protected:
  std::atomic<bool> mStopped{false};

 private:
  CQRunnableInterfacePrivate* mpRunnable;
};

Q_DECLARE_INTERFACE(CQRunnableInterface, "orbis.CQRunnableInterface")
