#pragma once

#include <memory>
#include <mutex>

class CMonitorManager;
class CMonitorListModel;

struct CMonitorModulePrivate {
  std::shared_ptr<CMonitorManager> manager;
  std::shared_ptr<CMonitorListModel> listModel;
  std::mutex mutex;  // one scan at a time
};
