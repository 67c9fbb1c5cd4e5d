// A program the process tests start.
//   report <out> <hold> [args...]: writes what it sees of itself to <out>, then, unless
//                                  <hold> is "-", waits until <hold> is closed by its writer
//   exit <code>                   : ends with that code
//   kill                          : ends by SIGKILL
//   args <out> [args...]          : writes its arguments to <out>, one a line

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Link(const char* pPath) {
  char target[PATH_MAX] = {};
  const ssize_t length = readlink(pPath, target, sizeof(target) - 1);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string("?");
}

// The descriptors open when the program starts, ascending, comma-separated.
std::string OpenDescriptors() {
  DIR* pDir = opendir("/proc/self/fd");
  if (pDir == nullptr) return "?";
  std::vector<int> fds;
  while (const dirent* pEntry = readdir(pDir)) {
    if (pEntry->d_name[0] == '.') continue;
    const int fd = std::atoi(pEntry->d_name);
    if (fd != dirfd(pDir)) fds.push_back(fd);
  }
  closedir(pDir);
  std::sort(fds.begin(), fds.end());
  std::string text;
  for (const int fd : fds) text += (text.empty() ? "" : ",") + std::to_string(fd);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  const std::string mode = argv[1];
  if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
  if (mode == "kill") {
    raise(SIGKILL);
    return 101;
  }
  if (mode == "args" && argc >= 3) {
    std::ofstream out(argv[2]);
    for (int i = 3; i < argc; ++i) out << argv[i] << "\n";
    return 0;
  }
  if (mode == "report" && argc >= 4) {
    const std::string descriptors = OpenDescriptors();
    // Opened before the report ends, so the test can close it as soon as it has read.
    const bool hold = std::strcmp(argv[3], "-") != 0;
    const int holdFd = hold ? open(argv[3], O_RDONLY | O_NONBLOCK) : -1;
    {
      std::ofstream out(argv[2]);
      out << "pid=" << getpid() << "\n"
          << "ppid=" << getppid() << "\n"
          << "sid=" << getsid(0) << "\n"
          << "stdin=" << Link("/proc/self/fd/0") << "\n"
          << "stdout=" << Link("/proc/self/fd/1") << "\n"
          << "stderr=" << Link("/proc/self/fd/2") << "\n"
          << "fds=" << descriptors << "\n";
      for (int i = 4; i < argc; ++i) out << "arg=" << argv[i] << "\n";
    }
    if (holdFd >= 0) {
      // Ends when the writer closes, or after a while if the test never does.
      pollfd entry{holdFd, POLLIN, 0};
      for (int round = 0; round < 60; ++round) {
        if (poll(&entry, 1, 1000) > 0) {
          char byte;
          if (read(holdFd, &byte, 1) <= 0 && (entry.revents & POLLHUP) != 0) break;
        }
      }
    }
    return 0;
  }
  return 100;
}
