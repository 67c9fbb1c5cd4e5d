/*
 * Implements the desk file's locking and rewriting with POSIX calls. Load, Save and Update each
 * check for a path, then hold a FileLock on the side lock file for their whole body. Update reads,
 * runs the change, rewrites only on request and appends journal lines while still holding the
 * exclusive lock. Lines from different processes therefore land in transaction order. Rewrites go
 * through WriteDesk's temporary file and rename. Journal writes are best effort.
 */
#include "desk/DeskFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace simdesk {
namespace {

std::string SystemError(const std::string& kWhat) { return kWhat + ": " + std::strerror(errno); }

// Holds flock on the desk's lock file for the life of the object.
class FileLock {
 public:
  // The lock sits on a separate "<desk>.lock" file because WriteDesk renames a new file over the
  // desk. A lock on the desk itself would stay on the replaced inode and no longer exclude later
  // openers.
  FileLock(const std::string& kDeskPath, bool exclusive, std::string* pError) {
    const std::string path = kDeskPath + ".lock";
    mFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (mFd < 0) {
      if (pError) *pError = SystemError("cannot open \"" + path + "\"");
      return;
    }
    int result;
    // A signal can interrupt flock while it waits. It is retried, so only real errors end with the
    // lock not held.
    do {
      result = flock(mFd, exclusive ? LOCK_EX : LOCK_SH);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      if (pError) *pError = SystemError("cannot lock \"" + path + "\"");
      close(mFd);
      mFd = -1;
    }
  }
  ~FileLock() {
    if (mFd >= 0) close(mFd);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return mFd >= 0; }

 private:
  int mFd = -1;
};

// Callers hold at least the shared lock, so the read sees one complete version published by
// rename.
bool ReadDesk(const std::string& kPath, Desk& desk, std::string* pError) {
  std::ifstream in(kPath, std::ios::binary);
  if (!in) {
    if (pError) *pError = "cannot read the desk \"" + kPath + "\"";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  if (!Desk::Parse(text.str(), desk, &error)) {
    if (pError) *pError = "\"" + kPath + "\": " + error;
    return false;
  }
  return true;
}

// write may accept fewer bytes than asked. The loop continues until all are written, retries
// EINTR, and treats 0 or any other error as failure.
bool WriteAll(int fd, const std::string& kText) {
  size_t done = 0;
  while (done < kText.size()) {
    const ssize_t n = write(fd, kText.data() + done, kText.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteDesk(const std::string& kPath, const Desk& kDesk, std::string* pError) {
  // mkostemp replaces the trailing XXXXXX in place with a unique name, so the template must be a
  // mutable string. Creating it in the same folder keeps the rename within one file system.
  std::string temporary = kPath + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    if (pError) *pError = SystemError("cannot create a file beside \"" + kPath + "\"");
    return false;
  }
  // fsync makes the new contents durable before the name points at them. If any step fails, the
  // temporary file is unlinked and the old desk stays in place.
  const bool written = WriteAll(fd, kDesk.Serialize()) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temporary.c_str(), kPath.c_str()) != 0) {
    if (pError) *pError = SystemError("cannot rewrite \"" + kPath + "\"");
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

void AppendJournal(const std::string& kPath, const std::vector<std::string>& kLines) {
  if (kPath.empty() || kLines.empty()) return;
  std::string text;
  // Each line is prefixed with the writing process id, which ReadJournal strips again, e.g. "4711
  // cap-length left -> ok 12".
  const std::string prefix = std::to_string(getpid()) + " ";
  for (const std::string& line : kLines) text += prefix + line + "\n";
  const int fd = open(kPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;  // the journal is for tests; a desk without one still works
  WriteAll(fd, text);
  close(fd);
}

}  // namespace

DeskFile::DeskFile(std::string path) : mPath(std::move(path)) {}

std::string DeskFile::PathFromEnvironment() {
  const char* value = std::getenv(kEnvironmentVariable);
  return value ? value : "";
}

bool DeskFile::Load(Desk& desk, std::string* pError) const {
  if (mPath.empty()) {
    if (pError) *pError = "no desk file (ORBIS_SIM_DESK is not set)";
    return false;
  }
  // A shared lock lets readers run together while any Update or Save is shut out.
  FileLock lock(mPath, false, pError);
  return lock.Held() && ReadDesk(mPath, desk, pError);
}

bool DeskFile::Save(const Desk& kDesk, std::string* pError) const {
  if (mPath.empty()) {
    if (pError) *pError = "no desk file (ORBIS_SIM_DESK is not set)";
    return false;
  }
  FileLock lock(mPath, true, pError);
  return lock.Held() && WriteDesk(mPath, kDesk, pError);
}

bool DeskFile::Update(const Change& kChange, std::string* pError) const {
  if (mPath.empty()) {
    if (pError) *pError = "no desk file (ORBIS_SIM_DESK is not set)";
    return false;
  }
  FileLock lock(mPath, true, pError);
  Desk desk;
  if (!lock.Held() || !ReadDesk(mPath, desk, pError)) return false;
  std::vector<std::string> lines;
  // When change returns false nothing is written, yet its journal lines are still appended. A
  // failed rewrite returns before appending.
  if (kChange(desk, lines) && !WriteDesk(mPath, desk, pError)) return false;
  // The journal path comes from the desk as change left it. The append happens before lock is
  // released at the end of the scope.
  AppendJournal(JournalPath(desk), lines);
  return true;
}

std::string DeskFile::Resolve(const std::string& kPath) const {
  // Example: with the desk at "/tmp/run/desk.json", "journal.txt" resolves to
  // "/tmp/run/journal.txt". When the desk path has no slash, kPath is returned as given, relative
  // to the working directory.
  if (kPath.empty() || kPath.front() == '/') return kPath;
  const size_t slash = mPath.find_last_of('/');
  return slash == std::string::npos ? kPath : mPath.substr(0, slash + 1) + kPath;
}

std::string DeskFile::JournalPath(const Desk& kDesk) const { return Resolve(kDesk.journal); }

std::vector<std::string> DeskFile::ReadJournal(const std::string& kJournalPath) {
  std::vector<std::string> lines;
  std::ifstream in(kJournalPath);
  std::string line;
  while (std::getline(in, line)) {
    // Drops everything up to the first blank: "4711 vcp-get left 0x10 -> ok 50/100" becomes
    // "vcp-get left 0x10 -> ok 50/100". A missing file gives no lines.
    const size_t blank = line.find(' ');
    lines.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
  }
  return lines;
}

}  // namespace simdesk
