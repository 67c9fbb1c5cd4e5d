/*
 * Plays a service that is closing down, for the client's registration loop: Hold takes the named
 * mutex and fixes the sleep at which to drop it, SleepFor counts sleeps and drops it at that
 * count, and each later sleep polls Answers until the socket accepts a connection or one shared 10
 * s deadline passes.
 */
#include "ClosingServiceSleeper.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "process/NamedMutex.h"

namespace portcouriertest {

ClosingServiceSleeper::ClosingServiceSleeper(std::string socketPath, std::string mutexName)
    : mSocketPath(std::move(socketPath)), mMutexName(std::move(mutexName)) {}

ClosingServiceSleeper::~ClosingServiceSleeper() = default;

bool ClosingServiceSleeper::Hold(int kSleeps, std::string* pError) {
  int code = 0;
  std::string error;
  if (platform::NamedMutex::Create(mMutexName, &mHeld, &code, &error) != platform::NamedMutex::Status::kAcquired) {
    if (pError != nullptr) *pError = error.empty() ? mMutexName + " is held elsewhere" : error;
    return false;
  }
  // Counted from the sleeps already made, so Hold(1) drops the mutex at the very next sleep.
  mReleaseAt = mSleeps + kSleeps;
  return true;
}

void ClosingServiceSleeper::SleepFor(std::chrono::milliseconds) {
  ++mSleeps;
  if (mHeld) {
    if (mSleeps == mReleaseAt) mHeld.reset();
    return;
  }
  // Fixed only at the first waiting sleep, so all later waits share one 10 s budget.
  if (!mWaited) mDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  mWaited = true;
  while (!Answers() && std::chrono::steady_clock::now() < mDeadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool ClosingServiceSleeper::Answers() const {
  const int kFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (kFd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path is cut to fit sun_path and keeps its terminating NUL.
  std::strncpy(address.sun_path, mSocketPath.c_str(), sizeof address.sun_path - 1);
  const bool kOk = connect(kFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(kFd);
  return kOk;
}

}  // namespace portcouriertest
