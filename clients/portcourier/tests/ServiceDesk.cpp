#include "ServiceDesk.h"

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "desk/DeskFile.h"
#include "process/NamedMutex.h"

namespace portcouriertest {

ServiceDesk::ServiceDesk() {
  setenv("ORBIS_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
  setenv("ORBIS_SIM_DESK", DeskPath().c_str(), 1);
  setenv("TMPDIR", mTemp.Path().c_str(), 1);
}

ServiceDesk::~ServiceDesk() {
  // A test that failed half-way may leave its service running: end it, by its own id.
  if (!WaitForServiceEnd()) {
    if (const std::uint32_t kPid = ServicePid()) kill(static_cast<pid_t>(kPid), SIGKILL);
  }
  unsetenv("ORBIS_RUNTIME_DIR");
  unsetenv("ORBIS_SIM_DESK");
  unsetenv("TMPDIR");
}

void ServiceDesk::Write() {
  std::string error;
  if (!mBuilder.Write(DeskPath(), &error)) throw std::runtime_error("desk not written: " + error);
}

simdesk::Desk ServiceDesk::Load() const {
  simdesk::Desk desk;
  std::string error;
  if (!simdesk::DeskFile(DeskPath()).Load(desk, &error)) throw std::runtime_error(error);
  return desk;
}

std::vector<std::string> ServiceDesk::LogLines() const {
  const std::string kFolder = mTemp.File("Portwarden/Logs");
  std::vector<std::string> files;
  if (DIR* pDir = opendir(kFolder.c_str())) {
    while (dirent* pEntry = readdir(pDir)) {
      const std::string kName = pEntry->d_name;
      if (kName.size() > 4 && kName.compare(kName.size() - 4, 4, ".log") == 0) files.push_back(kName);
    }
    closedir(pDir);
  }
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  for (const std::string& kFile : files) {
    std::ifstream in(kFolder + "/" + kFile);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return lines;
}

std::uint32_t ServiceDesk::ServicePid() const {
  const std::vector<std::string> kLines = LogLines();
  for (auto it = kLines.rbegin(); it != kLines.rend(); ++it) {
    // Newest file last; its first line is the one nearest the end that starts it.
    const size_t kAt = it->find("][PID:");
    if (kAt == std::string::npos) continue;
    if (it->find("[IpcGetID]") == std::string::npos) continue;
    return static_cast<std::uint32_t>(std::strtoul(it->c_str() + kAt + 6, nullptr, 10));
  }
  return 0;
}

bool ServiceDesk::WaitForServiceEnd() const {
  const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (platform::NamedMutex::IsHeld("PortwardenMutex")) {
    if (std::chrono::steady_clock::now() > kDeadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace portcouriertest
