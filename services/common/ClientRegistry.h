#pragma once

// The processes that announced themselves to a service. A process's id is its position in
// order of first registration; entries are never removed, so a process that registers again
// keeps its id and the count of ids handed out always equals the number of entries.

#include <cstdint>
#include <mutex>
#include <vector>

namespace services {

class ClientRegistry {
 public:
  // The id of kPid: its old one, or the next one when it is new.
  std::int32_t Register(std::uint32_t pid);

  // How many registered processes appear among kRunning (ids of running processes; zeros
  // are ignored).
  std::size_t CountRunning(const std::vector<std::uint32_t>& kRunning) const;

  std::int32_t Count() const;
  std::vector<std::uint32_t> Processes() const;

 private:
  mutable std::mutex mMutex;
  std::int32_t mCounter = 0;
  std::vector<std::uint32_t> mProcesses;
};

}  // namespace services
