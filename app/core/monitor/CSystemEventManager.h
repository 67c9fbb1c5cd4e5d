#pragma once

#include <memory>

class CMonitorModule;
class CSystemEventEntry;
class CSystemEventCallbackFactory;

// Registers the system events Orbiscope reacts to: a display change raises the loading mask
// at once, and once the displays are quiet rescans the monitors and tells QML.
class CSystemEventManager {
 public:
  CSystemEventManager(std::shared_ptr<CSystemEventEntry> entry,
                      std::shared_ptr<CSystemEventCallbackFactory> callbackFactory);
  virtual ~CSystemEventManager();

  virtual void setMonitorModule(std::shared_ptr<CMonitorModule> module);
  virtual void registerEvents();

 private:
  std::shared_ptr<CSystemEventEntry> mEntry;
  std::shared_ptr<CSystemEventCallbackFactory> mCallbackFactory;
};
