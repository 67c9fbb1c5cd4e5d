#pragma once

#include <functional>
#include <memory>

class CMonitorModule;
struct CSystemEventCallbackFactoryPrivate;

// Makes the callbacks of the display-change event; each uses the monitor module stored when
// it runs.
class CSystemEventCallbackFactory {
 public:
  CSystemEventCallbackFactory();
  virtual ~CSystemEventCallbackFactory();

  void setMonitorModule(std::shared_ptr<CMonitorModule> module);
  // Raises the loading mask at once.
  std::function<void()> getLoadingMaskOn();
  // Rescans on Qt's global pool and returns once the rescan has ended, processing the GUI
  // thread's events meanwhile.
  std::function<void()> getScreenChangeCallBack();
  // Tells QML that the displays changed.
  std::function<void()> getDisplayChangeCallback();

 private:
  std::shared_ptr<CSystemEventCallbackFactoryPrivate> d;
};
