#include "process/CommandRunner.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace platform {
namespace {

std::mutex gMutex;
std::vector<std::string> gRequests;

}  // namespace

int CommandRunner::Run(const std::string& kLine) {
  std::lock_guard<std::mutex> lock(gMutex);
  gRequests.push_back(kLine);
  if (const char* log = std::getenv(kLogVariable); log != nullptr && *log != '\0') {
    std::ofstream(log, std::ios::app) << kLine << '\n';
  }
  return 0;
}

std::vector<std::string> CommandRunner::Requests() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gRequests;
}

}  // namespace platform
