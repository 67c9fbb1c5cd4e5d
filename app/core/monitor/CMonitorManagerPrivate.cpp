/*
 * Holds the scan's shared state and the steps that cross threads. The two read helpers retry a
 * display read with a pause from the injected sleeper, so tests can skip the wait. publish and
 * postConnectedMonitors run their work at once on the manager's own thread and queue it there from
 * any other thread. commit emits the about-to-change signal, swaps list and name set under the
 * mutex, then emits the changed signal, in that order, which the list model relies on to pair its
 * reset.
 */
#include "CMonitorManagerPrivate.h"

#include <QDebug>
#include <QThread>
#include <cmath>

#include "CConnectScreenkeepEntry.h"
#include "CGoogleAnalyticsEnum.h"
#include "CGoogleAnalyticsManager.h"
#include "CMonitorInfo.h"
#include "clock/SystemClock.h"

namespace {
constexpr int kMaxReadTries = 2;
constexpr unsigned char kFirmwareLevelCode = 0xC9;
constexpr std::chrono::milliseconds kRetryPause{1000};
}  // namespace

CMonitorManagerPrivate::CMonitorManagerPrivate(
    CMonitorManager* owner, std::shared_ptr<CConnectScreenkeepEntry> bridgeIn,
    std::shared_ptr<CMonitorFirmwareVersionConverter> firmwareConverterIn,
    std::shared_ptr<CMonitorModelNameConverter> modelNameConverterIn,
    std::shared_ptr<platform::Sleeper> sleeperIn)
    : q(owner),
      bridge(std::move(bridgeIn)),
      firmwareConverter(std::move(firmwareConverterIn)),
      modelNameConverter(std::move(modelNameConverterIn)),
      sleeper(std::move(sleeperIn)) {
  if (!sleeper) {
    // The system sleeper is a process-wide instance: not ours to delete.
    sleeper = std::shared_ptr<platform::Sleeper>(&platform::SystemClock::Instance(),
                                                 [](platform::Sleeper*) {});
  }
}

float CMonitorManagerPrivate::getMonitorFrequency(int index) {
  float rate = 0;
  // Up to two reads; each zero read sleeps a second, the last one too, so a display that keeps
  // reporting 0 costs two seconds and returns 0.
  for (int attempt = 0; attempt < kMaxReadTries; ++attempt) {
    rate = bridge->getVerticalFrequency(index);
    if (rate != 0) break;
    qWarning() << "[" << "CMonitorManagerPrivate::getMonitorFrequency" << "]"
               << "getMonitorFrequency : Get frequency zero";
    sleeper->SleepFor(kRetryPause);
  }
  return rate;
}

int CMonitorManagerPrivate::getFirmwareVersionRawValue(int index) {
  int current = 0;
  int maximum = 0;
  // A failed read and a read of 0 both sleep and retry; the value returned is whatever current
  // holds after the last try, and the converter turns 0 into the placeholder.
  for (int attempt = 0; attempt < kMaxReadTries; ++attempt) {
    const bool kRead = bridge->getVCP(index, kFirmwareLevelCode, current, maximum);
    if (!kRead) {
      qWarning() << "[" << "CMonitorManagerPrivate::getFirmwareVersionRawValue" << "]"
                 << "getFirmwareVersionRawValue : Fail to get firmware version value";
    } else if (current != 0) {
      break;
    }
    sleeper->SleepFor(kRetryPause);
  }
  return current;
}

void CMonitorManagerPrivate::publish(MonitorList list, QSet<QString> modelNames) {
  // Commits directly on the manager's thread; otherwise the list and names move into the queued
  // call, which runs after this scan returns.
  if (QThread::currentThread() == thread()) {
    commit(std::move(list), std::move(modelNames));
    return;
  }
  QMetaObject::invokeMethod(
      this,
      [this, list = std::move(list), modelNames = std::move(modelNames)]() mutable {
        commit(std::move(list), std::move(modelNames));
      },
      Qt::QueuedConnection);
}

void CMonitorManagerPrivate::commit(MonitorList list, QSet<QString> modelNames) {
  emit q->monitorListAboutToChange();
  {
    std::lock_guard<std::mutex> lock(mutex);
    monitorList.swap(list);
    modelNameSet.swap(modelNames);
  }
  // The old list goes here, outside the lock.
  emit q->monitorListChanged();
}

void CMonitorManagerPrivate::postConnectedMonitors(const QStringList& kNames) {
  std::shared_ptr<CGoogleAnalyticsManager> manager;
  {
    std::lock_guard<std::mutex> lock(mutex);
    manager = analyticsManager;
  }
  if (!manager) return;
  // The lambda holds its own shared pointer to the analytics manager, so a queued post still has a
  // live sender even if the setter replaces it meanwhile.
  auto post = [manager, kNames] {
    manager->postEvent(CGoogleAnalyticsEnum::MonitorConnected, {QVariant(kNames)});
  };
  if (QThread::currentThread() == thread()) {
    post();
  } else {
    QMetaObject::invokeMethod(this, post, Qt::QueuedConnection);
  }
}
