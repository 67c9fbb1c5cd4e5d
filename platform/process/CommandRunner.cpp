#include "process/CommandRunner.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

namespace platform {
namespace {

// Function-local, so a library's start-up code may run requests before the library's own
// static objects are constructed.
struct RequestList {
  std::mutex mutex;
  std::vector<std::string> lines;
};

RequestList& TheRequests() {
  static RequestList requests;
  return requests;
}

}  // namespace

int CommandRunner::Run(const std::string& kLine) {
  RequestList& requests = TheRequests();
  std::lock_guard<std::mutex> lock(requests.mutex);
  requests.lines.push_back(kLine);
  if (const char* log = std::getenv(kLogVariable); log != nullptr && *log != '\0') {
    std::ofstream(log, std::ios::app) << kLine << '\n';
  }
  return 0;
}

std::vector<std::string> CommandRunner::Requests() {
  RequestList& requests = TheRequests();
  std::lock_guard<std::mutex> lock(requests.mutex);
  return requests.lines;
}

}  // namespace platform
