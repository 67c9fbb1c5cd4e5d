/*
 * Implements the named mutex as an open-file-description write lock on a file in the runtime
 * folder. Create opens or creates the file, checks that it is a regular file of the effective
 * user, and tries the lock without waiting. On success the object owns the descriptor and its lock
 * until it is destroyed. IsHeld only opens an existing file and asks whether a write lock would
 * conflict.
 */
#include "process/NamedMutex.h"

#include "runtime/RuntimeDir.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Open-file-description locks: owned by the open file like flock locks, and testable
// without being taken (F_OFD_GETLK).
struct flock WholeFile(short type) {
  // A start of 0 with a length of 0 covers the whole file, including bytes beyond its current end.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

// Empty when kName is empty or the runtime folder gives no path, with *pError set when given.
std::string LockPath(const std::string& kName, std::string* pError) {
  if (kName.empty()) {
    if (pError != nullptr) *pError = "empty name";
    return {};
  }
  return RuntimeDir::PathOf(kName + ".lock", pError);
}

}  // namespace

NamedMutex::Status NamedMutex::Create(const std::string& kName,
                                      std::unique_ptr<NamedMutex>* pHeld, int* pErrorCode,
                                      std::string* pError) {
  auto fail = [&](int error, std::string text) {
    if (pErrorCode != nullptr) *pErrorCode = error;
    if (pError != nullptr) *pError = std::move(text);
    return Status::kFailed;
  };
  std::string error;
  const std::string path = LockPath(kName, &error);
  if (path.empty()) return fail(EINVAL, "mutex \"" + kName + "\": " + error);

  // O_NOFOLLOW makes the open fail when a symbolic link stands in place of the lock file. Mode
  // 0600 keeps a new file to its owner.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail(errno, "cannot open " + path + ": " + strerror(errno));
  struct stat info {};
  // A file that is not regular, or that another user owns, is refused.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    return fail(EPERM, path + " is not a lock file of this user");
  }
  struct flock lock = WholeFile(F_WRLCK);
  // The lock belongs to this open file description, so a second Create in the same process opens a
  // new description and conflicts just as another process would.
  if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    const int lockError = errno;
    close(fd);
    // EAGAIN or EACCES means a conflicting lock exists, that is, another holder.
    if (lockError == EAGAIN || lockError == EACCES) return Status::kAlreadyExists;
    return fail(lockError, "cannot lock " + path + ": " + strerror(lockError));
  }
  pHeld->reset(new NamedMutex(fd));
  return Status::kAcquired;
}

bool NamedMutex::IsHeld(const std::string& kName) {
  const std::string path = LockPath(kName, nullptr);
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct flock lock = WholeFile(F_WRLCK);
  // F_OFD_GETLK leaves l_type at F_UNLCK when no lock would conflict; a failed call counts as not
  // held.
  const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  close(fd);
  return held;
}

NamedMutex::~NamedMutex() { close(mFd); }

}  // namespace platform
