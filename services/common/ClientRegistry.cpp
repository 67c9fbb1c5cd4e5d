/*
 * Hands out client ids under one mutex. An id is the index of a process id in the registration
 * list, found by linear search, so a repeat registration returns the same id.
 */
#include "common/ClientRegistry.h"

#include <algorithm>
#include <unordered_set>

namespace services {

std::int32_t ClientRegistry::Register(std::uint32_t pid) {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto kFound = std::find(mProcesses.begin(), mProcesses.end(), pid);
  if (kFound != mProcesses.end()) return static_cast<std::int32_t>(kFound - mProcesses.begin());
  const std::int32_t kId = mCounter;
  mProcesses.push_back(pid);
  ++mCounter;
  return kId;
}

std::size_t ClientRegistry::CountRunning(const std::vector<std::uint32_t>& kRunning) const {
  std::lock_guard<std::mutex> lock(mMutex);
  const std::unordered_set<std::uint32_t> kRegistered(mProcesses.begin(), mProcesses.end());
  std::size_t count = 0;
  for (std::uint32_t pid : kRunning) {
    // Zero ids are skipped, and a process listed twice in kRunning is counted twice.
    if (pid != 0 && kRegistered.count(pid) != 0) ++count;
  }
  return count;
}

std::int32_t ClientRegistry::Count() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCounter;
}

std::vector<std::uint32_t> ClientRegistry::Processes() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mProcesses;
}

}  // namespace services
