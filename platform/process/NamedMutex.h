#pragma once

// A single-instance mutex shared by the processes of one user: an exclusive lock on the
// file "<name>.lock" in the runtime folder. The lock belongs to the open file, so it lasts
// until the object is destroyed or the process ends (also when it is killed); the file itself
// stays. A second holder in the same process is refused like one in another process.

#include <memory>
#include <string>

namespace platform {

class NamedMutex {
 public:
  enum class Status {
    kAcquired,       // *pHeld holds the mutex
    kAlreadyExists,  // another holder has it
    kFailed,         // *pErrorCode (errno) and *pError say why
  };

  static Status Create(const std::string& kName, std::unique_ptr<NamedMutex>* pHeld,
                       int* pErrorCode, std::string* pError);

  // Whether anyone holds the mutex now; does not take it, and creates nothing.
  static bool IsHeld(const std::string& kName);

  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

 private:
  explicit NamedMutex(int fd) : mFd(fd) {}
  int mFd;
};

}  // namespace platform
