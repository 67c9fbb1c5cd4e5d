#pragma once

// Stands in for a service closing down, as the client's registration loop sees it: holds
// the service's single-instance mutex, lets go of it at a chosen sleep, and from the sleep
// after that waits (10 s at most in all) until the service answers on its socket. Nothing
// else sleeps.

#include <chrono>
#include <memory>
#include <string>

#include "clock/Sleeper.h"

namespace platform {
class NamedMutex;
}

namespace portcouriertest {

class ClosingServiceSleeper : public platform::Sleeper {
 public:
  ClosingServiceSleeper(std::string socketPath, std::string mutexName);
  ~ClosingServiceSleeper() override;

  // Holds the mutex until the kSleeps-th sleep from now; false (with the reason in
  // *pError) when it cannot be taken.
  bool Hold(int kSleeps, std::string* pError = nullptr);
  int Sleeps() const { return mSleeps; }

  void SleepFor(std::chrono::milliseconds) override;

 private:
  bool Answers() const;

  std::string mSocketPath;
  std::string mMutexName;
  std::unique_ptr<platform::NamedMutex> mHeld;
  int mReleaseAt = 0;
  int mSleeps = 0;
  bool mWaited = false;
  std::chrono::steady_clock::time_point mDeadline;
};

}  // namespace portcouriertest
