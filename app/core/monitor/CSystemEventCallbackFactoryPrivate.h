/*
 * Shared with every callback made, so module() returns, under the lock, whichever module was set
 * last.
 */
#pragma once

#include <memory>
#include <mutex>

class CMonitorModule;

struct CSystemEventCallbackFactoryPrivate {
  std::mutex mutex;
  std::shared_ptr<CMonitorModule> monitorModule;

  std::shared_ptr<CMonitorModule> module() {
    std::lock_guard<std::mutex> lock(mutex);
    return monitorModule;
  }
};
