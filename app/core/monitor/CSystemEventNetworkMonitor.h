#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QThread;
class CSystemStatusModule;
class CNetworkConnectivityProbe;

// Watches on a thread of its own whether the computer is connected, keeps the
// network-disconnect flag equal to "not connected" and reports each change to its callback
// (called on that thread).
class CSystemEventNetworkMonitor : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::milliseconds kPollInterval{1000};

  explicit CSystemEventNetworkMonitor(
      std::shared_ptr<CSystemStatusModule> statusModule, QObject* parent = nullptr,
      std::shared_ptr<CNetworkConnectivityProbe> probe = nullptr,
      std::chrono::milliseconds pollInterval = kPollInterval);
  ~CSystemEventNetworkMonitor() override;

  void setNetworkStateCallback(std::function<void(bool)> callback);

 private:
  void run();
  void report(bool connected);
  // Waits one poll interval; returns false when the monitor is being destroyed.
  bool pause();

  std::atomic<bool> mRunning{true};
  bool mLastState = false;
  std::shared_ptr<CSystemStatusModule> mStatusModule;
  std::shared_ptr<CNetworkConnectivityProbe> mProbe;
  std::chrono::milliseconds mPollInterval;
  std::mutex mMutex;  // guards mCallback and the pause
  std::condition_variable mWake;
  std::function<void(bool)> mCallback;
  QThread* mThread = nullptr;
};
