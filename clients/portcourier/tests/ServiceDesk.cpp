#include "ServiceDesk.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "desk/DeskFile.h"
#include "process/NamedMutex.h"

namespace portcouriertest {
namespace {

// Whether the environment block kBlock (entries ending in NUL) holds the entry kEntry.
bool HasEntry(const char* kBlock, std::size_t size, const char* kEntry, std::size_t entrySize) {
  std::size_t start = 0;
  while (start < size) {
    const void* pEnd = std::memchr(kBlock + start, '\0', size - start);
    const std::size_t kEnd = pEnd ? static_cast<std::size_t>(static_cast<const char*>(pEnd) - kBlock) : size;
    if (kEnd - start == entrySize && std::memcmp(kBlock + start, kEntry, entrySize) == 0) return true;
    start = kEnd + 1;
  }
  return false;
}

// Kills every process other than this one whose starting environment holds kEntry. Runs in
// a forked copy of a test process, so it makes system calls only and allocates nothing.
void KillProcessesWithEntry(const char* kEntry, std::size_t entrySize, char* pBuffer,
                            std::size_t bufferSize) {
  struct LinuxDirent64 {
    std::uint64_t ino;
    std::int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
  };
  const int kProc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (kProc < 0) return;
  alignas(8) char entries[8192];
  const pid_t kSelf = getpid();
  for (;;) {
    const long kRead = syscall(SYS_getdents64, kProc, entries, sizeof entries);
    if (kRead <= 0) break;
    for (long at = 0; at < kRead;) {
      const auto* pEntry = reinterpret_cast<const LinuxDirent64*>(entries + at);
      at += pEntry->reclen;
      char* pEnd = nullptr;
      const long kPid = std::strtol(pEntry->name, &pEnd, 10);
      if (kPid <= 0 || *pEnd != '\0' || kPid == kSelf) continue;
      char path[64];
      std::snprintf(path, sizeof path, "/proc/%ld/environ", kPid);
      const int kFd = open(path, O_RDONLY | O_CLOEXEC);
      if (kFd < 0) continue;
      std::size_t size = 0;
      for (ssize_t got; size < bufferSize && (got = read(kFd, pBuffer + size, bufferSize - size)) > 0;) {
        size += static_cast<std::size_t>(got);
      }
      close(kFd);
      if (HasEntry(pBuffer, size, kEntry, entrySize)) kill(static_cast<pid_t>(kPid), SIGKILL);
    }
  }
  close(kProc);
}

}  // namespace

ServiceDesk::ServiceDesk(std::string service) : mService(std::move(service)) {
  setenv("ORBIS_RUNTIME_DIR", RuntimeFolder().c_str(), 1);
  setenv("ORBIS_SIM_DESK", DeskPath().c_str(), 1);
  setenv("TMPDIR", mTemp.Path().c_str(), 1);
  StartGuard();
}

ServiceDesk::~ServiceDesk() {
  // A test that failed half-way may leave its service running: end it, by its own id.
  if (!WaitForServiceEnd()) {
    if (const std::uint32_t kPid = ServicePid()) kill(static_cast<pid_t>(kPid), SIGKILL);
  }
  // The guard ends whatever is left of this desk's processes, and then itself.
  if (mGuardPipe >= 0) close(mGuardPipe);
  unsetenv("ORBIS_RUNTIME_DIR");
  unsetenv("ORBIS_SIM_DESK");
  unsetenv("TMPDIR");
}

void ServiceDesk::StartGuard() {
  // A process started for this desk carries this entry from its start; the test process
  // and the guard set it after theirs, so their own starting environment lacks it.
  const std::string kEntry = "ORBIS_RUNTIME_DIR=" + RuntimeFolder();
  std::vector<char> buffer(1 << 20);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the service guard");
  const pid_t kChild = fork();
  if (kChild < 0) throw std::runtime_error("no service guard");
  if (kChild == 0) {
    close(fds[1]);
    // The guard is the child's child, left to the system: a time-out that ends the test's
    // process tree does not reach it.
    if (fork() != 0) _exit(0);
    setsid();
    // The pipe stays clear of the standard streams about to be replaced.
    const int kPipe = fds[0] > 2 ? fds[0] : fcntl(fds[0], F_DUPFD_CLOEXEC, 3);
    if (kPipe < 0) _exit(1);
    const int kNull = open("/dev/null", O_RDWR);
    if (kNull >= 0) {
      dup2(kNull, 0);
      dup2(kNull, 1);
      dup2(kNull, 2);
    }
    // Keep nothing of the test open but the pipe: the test's output ends with the test.
    const int kKeep = kPipe;
    if (kKeep > 3) close_range(3, static_cast<unsigned>(kKeep - 1), 0);
    close_range(static_cast<unsigned>(kKeep + 1), ~0U, 0);
    for (char byte;;) {
      const ssize_t kGot = read(kKeep, &byte, 1);
      if (kGot == 0 || (kGot < 0 && errno != EINTR)) break;
    }
    KillProcessesWithEntry(kEntry.data(), kEntry.size(), buffer.data(), buffer.size());
    _exit(0);
  }
  close(fds[0]);
  mGuardPipe = fds[1];
  int status = 0;
  waitpid(kChild, &status, 0);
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
  const std::string kFolder = mTemp.File(mService + "/Logs");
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
  while (platform::NamedMutex::IsHeld(mService + "Mutex")) {
    if (std::chrono::steady_clock::now() > kDeadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace portcouriertest
