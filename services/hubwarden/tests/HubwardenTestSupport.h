#pragma once

// The service log of one test, opened in a private folder and read back as line texts
// without their time, process and thread prefix.

#include <fstream>
#include <string>
#include <vector>

#include "clock/FakeClock.h"
#include "common/Logger.h"
#include "testsupport/TempDir.h"

namespace hubwarden::test {

class LogCapture {
 public:
  LogCapture() {
    services::Logger::Close();
    services::Logger::OpenIn(mFolder.Path(), "Hubwarden", mClock);
  }
  ~LogCapture() { services::Logger::Close(); }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::ifstream file(services::Logger::FilePath());
    std::string line;
    while (std::getline(file, line)) {
      const std::size_t kTid = line.find("[TID:");
      const std::size_t kEnd = kTid == std::string::npos ? std::string::npos : line.find("] ", kTid);
      lines.push_back(kEnd == std::string::npos ? line : line.substr(kEnd + 2));
    }
    return lines;
  }
  bool Has(const std::string& kLine) const {
    for (const std::string& kText : Lines()) {
      if (kText == kLine) return true;
    }
    return false;
  }
  int Count(const std::string& kLine) const {
    int count = 0;
    for (const std::string& kText : Lines()) count += kText == kLine ? 1 : 0;
    return count;
  }

 private:
  testsupport::TempDir mFolder;
  platform::FakeClock mClock;
};

}  // namespace hubwarden::test
