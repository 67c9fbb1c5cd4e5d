/*
 * Lists processes by scanning the numeric entries of /proc. IsAlive reads a process's stat file
 * and treats zombie and dead states as gone. RunningIds keeps every live pid. FindByName compares
 * a name with the base name of each process's executable, or with its first command-line argument
 * when the executable link cannot be read.
 */
#include "process/ProcessList.h"

#include <dirent.h>
#include <fcntl.h>
#include <cerrno>
#include <limits.h>
#include <unistd.h>


namespace platform {

namespace {

// A process can end between the open and the read of one of its files, and the read then
// fails with ESRCH; a stream would throw, so plain reads give what was read, or nothing.
std::string ReadSmallFile(const std::string& kPath) {
  std::string text;
  const int kFd = ::open(kPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (kFd < 0) return text;
  char buffer[4096];
  for (;;) {
    const ssize_t kCount = ::read(kFd, buffer, sizeof buffer);
    if (kCount > 0) {
      text.append(buffer, static_cast<size_t>(kCount));
    } else if (kCount == 0 || errno != EINTR) {
      // A read error partway through discards the partial text, so callers get nothing rather than
      // a truncated file.
      if (kCount < 0) text.clear();
      break;
    }
  }
  ::close(kFd);
  return text;
}

std::string BaseName(const std::string& kPath) {
  const auto slash = kPath.find_last_of('/');
  return slash == std::string::npos ? kPath : kPath.substr(slash + 1);
}

std::string ExecutableName(std::uint32_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid);
  char target[PATH_MAX];
  const ssize_t length = readlink((folder + "/exe").c_str(), target, sizeof(target) - 1);
  if (length > 0) {
    std::string path(target, static_cast<size_t>(length));
    const std::string kDeleted = " (deleted)";
    // A program whose file was deleted shows " (deleted)" after its path; removing it recovers the
    // name the program was started from.
    if (path.size() > kDeleted.size() &&
        path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
      path.resize(path.size() - kDeleted.size());
    }
    return BaseName(path);
  }
  // When the link cannot be read, the first NUL-terminated argument of the command line gives the
  // name. An empty command line gives an empty name.
  const std::string commandLine = ReadSmallFile(folder + "/cmdline");
  return BaseName(commandLine.substr(0, commandLine.find('\0')));
}

template <typename Visit>
void ForEachProcess(Visit visit) {
  DIR* pDir = opendir("/proc");
  if (pDir == nullptr) return;
  while (const dirent* pEntry = readdir(pDir)) {
    const char* pName = pEntry->d_name;
    // Only entries starting with a digit from 1 to 9 can be pids; this skips ".", "self" and other
    // names.
    if (*pName < '1' || *pName > '9') continue;
    std::uint64_t pid = 0;
    // Stops adding digits once the value passes UINT32_MAX, so the 64-bit value cannot overflow.
    // The test below then rejects such a name, as it rejects names that contain other characters.
    for (; *pName >= '0' && *pName <= '9' && pid <= UINT32_MAX; ++pName) {
      pid = pid * 10 + static_cast<unsigned>(*pName - '0');
    }
    if (*pName == '\0' && pid <= UINT32_MAX) visit(static_cast<std::uint32_t>(pid));
  }
  closedir(pDir);
}

}  // namespace

bool ProcessList::IsAlive(std::uint32_t kPid) {
  if (kPid == 0) return false;
  const std::string stat = ReadSmallFile("/proc/" + std::to_string(kPid) + "/stat");
  // "pid (name) S ...": the name may itself hold blanks and parentheses.
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return false;
  // The state is the character after ") ", so "12 (a) b) R 1" gives 'R'.
  const char state = stat[close + 2];
  // Z is a zombie and X or x a dead process; any other state counts as alive.
  return state != 'Z' && state != 'X' && state != 'x';
}

std::vector<std::uint32_t> ProcessList::RunningIds() {
  std::vector<std::uint32_t> ids;
  ForEachProcess([&](std::uint32_t pid) {
    if (IsAlive(pid)) ids.push_back(pid);
  });
  return ids;
}

std::vector<std::uint32_t> ProcessList::FindByName(const std::string& kFileName) {
  std::vector<std::uint32_t> ids;
  if (kFileName.empty()) return ids;
  ForEachProcess([&](std::uint32_t pid) {
    // The name is compared first, so the stat file is read only for processes that match.
    if (ExecutableName(pid) == kFileName && IsAlive(pid)) ids.push_back(pid);
  });
  return ids;
}

bool ProcessList::IsRunning(const std::string& kFileName) {
  return !FindByName(kFileName).empty();
}

}  // namespace platform
