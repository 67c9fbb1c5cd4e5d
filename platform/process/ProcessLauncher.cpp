/*
 * Starts programs without a shell in two ways. StartDetached forks twice: an intermediate child
 * starts a new session, forks the program and exits at once. The program moves its standard
 * streams to /dev/null, resets signals and marks descriptors close-on-exec before execve. Both
 * children report through a close-on-exec pipe, so once the pipe closes the caller knows either
 * the program's pid or the errno of the failure. StartDetachedInFolder builds an absolute path
 * from a folder and a plain file name, and Run spawns the program with default, unmasked signals
 * and waits for its exit code.
 */
#include "process/ProcessLauncher.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

void SetError(std::string* pError, std::string kText) {
  if (pError != nullptr) *pError = std::move(kText);
}

// Builds a null-terminated argv whose pointers point into kProgram and kArguments. Those strings
// must outlive the vector and stay unchanged while it is used.
std::vector<char*> ArgumentVector(const std::string& kProgram,
                                  const std::vector<std::string>& kArguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(kProgram.c_str()));
  for (const std::string& argument : kArguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// A NUL inside a string would cut the C string short, so such input is refused.
bool HasNul(const std::string& kText) { return kText.find('\0') != std::string::npos; }

// Messages from the intermediate and the final child, two ints each.
enum Stage : int { kStarted = 0, kForkFailed = 1, kExecFailed = 2 };

// Writes one message of two ints. A write that small to a pipe is atomic, so messages from the two
// children do not interleave. A failed write is ignored because the child has nowhere else to
// report.
void Report(int fd, int stage, int value) {
  const int message[2] = {stage, value};
  ssize_t ignored = write(fd, message, sizeof(message));
  (void)ignored;
}

// Only async-signal-safe calls from here on: the caller may have other threads.
[[noreturn]] void ExecDetached(int reportFd, char* const* argv) {
  const int devNull = open("/dev/null", O_RDWR);
  if (devNull < 0 || dup2(devNull, 0) < 0 || dup2(devNull, 1) < 0 || dup2(devNull, 2) < 0) {
    Report(reportFd, kExecFailed, errno);
    _exit(127);
  }
  // When devNull is 0, 1 or 2 it is itself a standard stream and must stay open.
  if (devNull > 2) close(devNull);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  // Every disposition returns to default, so signals the caller ignored are not ignored in the
  // program. Calls for SIGKILL and SIGSTOP fail without effect.
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    sigaction(signalNumber, &defaultAction, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  // The signal mask survives exec, so it is emptied here.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Descriptors the caller left inheritable (a host's files, sockets, lock files) stay with
  // the caller.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    // Descriptors are marked close-on-exec rather than closed, so the report pipe stays usable
    // until execve. This loop is the fallback when close_range fails.
    for (int fd = 3; fd < 4096; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  // On success the exec closes this process's end of the report pipe, and it sends no message.
  execve(argv[0], argv, environ);
  Report(reportFd, kExecFailed, errno);
  _exit(127);
}

}  // namespace

bool ProcessLauncher::StartDetached(const std::string& kProgramPath,
                                    const std::vector<std::string>& kArguments, pid_t* pPid,
                                    std::string* pError) {
  if (kProgramPath.empty() || kProgramPath[0] != '/' || HasNul(kProgramPath)) {
    SetError(pError, "program path is not absolute: \"" + kProgramPath + "\"");
    return false;
  }
  for (const std::string& argument : kArguments) {
    if (HasNul(argument)) {
      SetError(pError, "an argument holds a NUL character");
      return false;
    }
  }
  std::vector<char*> argv = ArgumentVector(kProgramPath, kArguments);
  int reportPipe[2];
  // Close-on-exec makes the program's copy vanish at exec, so the caller's read below ends once
  // both children are done.
  if (pipe2(reportPipe, O_CLOEXEC) != 0) {
    SetError(pError, std::string("cannot create a pipe: ") + strerror(errno));
    return false;
  }
  // argv is built before the fork so that neither child has to allocate.
  const pid_t intermediate = fork();
  if (intermediate < 0) {
    const int error = errno;
    close(reportPipe[0]);
    close(reportPipe[1]);
    SetError(pError, "cannot start " + kProgramPath + ": " + strerror(error));
    return false;
  }
  if (intermediate == 0) {
    // The intermediate leads the new session and ends at once, so the program belongs to
    // neither the caller's session nor its children, and can never take a terminal.
    close(reportPipe[0]);
    setsid();
    const pid_t program = fork();
    if (program < 0) {
      Report(reportPipe[1], kForkFailed, errno);
      _exit(1);
    }
    if (program == 0) ExecDetached(reportPipe[1], argv.data());
    // The intermediate reports the program's pid and exits. The caller reaps it below, so the
    // program is left with no parent in the caller's process tree.
    Report(reportPipe[1], kStarted, static_cast<int>(program));
    _exit(0);
  }
  close(reportPipe[1]);
  int status = 0;
  // Reaps the intermediate, retrying when a signal interrupts the wait.
  while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
  }

  // Read until both children have closed the pipe: the program's copy closes on exec.
  int messages[8] = {};
  // Room for four messages; at most two are expected, one from each child.
  size_t received = 0;
  for (;;) {
    const ssize_t count = read(reportPipe[0], reinterpret_cast<char*>(messages) + received,
                               sizeof(messages) - received);
    if (count < 0 && errno == EINTR) continue;
    // A count of 0 means end of file: every write end of the pipe is closed.
    if (count <= 0) break;
    received += static_cast<size_t>(count);
    if (received == sizeof(messages)) break;
  }
  close(reportPipe[0]);

  pid_t started = -1;
  // Each complete pair of ints is one message, and any message other than kStarted fails the call.
  // For example, {kStarted, 1234, kExecFailed, e} gives false with strerror(e), even though a pid
  // arrived first.
  for (size_t i = 0; i + 1 < received / sizeof(int); i += 2) {
    if (messages[i] == kStarted) {
      started = messages[i + 1];
    } else {
      SetError(pError, "cannot start " + kProgramPath + ": " + strerror(messages[i + 1]));
      return false;
    }
  }
  // No message at all, for instance when the intermediate died before reporting, gives an error
  // without a reason.
  if (started <= 0) {
    SetError(pError, "cannot start " + kProgramPath);
    return false;
  }
  if (pPid != nullptr) *pPid = started;
  return true;
}

bool ProcessLauncher::StartDetachedInFolder(const std::string& kFolder,
                                            const std::string& kFileName,
                                            const std::vector<std::string>& kArguments,
                                            pid_t* pPid, std::string* pError) {
  // Only a plain name is accepted, so the path cannot leave kFolder.
  if (kFileName.empty() || kFileName == "." || kFileName == ".." ||
      kFileName.find('/') != std::string::npos) {
    SetError(pError, "not a plain file name: \"" + kFileName + "\"");
    return false;
  }
  if (kFolder.empty() || kFolder[0] != '/') {
    SetError(pError, "module folder is not absolute: \"" + kFolder + "\"");
    return false;
  }
  std::string path = kFolder;
  if (path.back() != '/') path += '/';
  return StartDetached(path + kFileName, kArguments, pPid, pError);
}

int ProcessLauncher::Run(const std::string& kProgram, const std::vector<std::string>& kArguments,
                         std::string* pError) {
  // A name without a slash is looked up in PATH by posix_spawnp; a name with a slash must be
  // absolute.
  const bool plainName = kProgram.find('/') == std::string::npos;
  if (kProgram.empty() || (!plainName && kProgram[0] != '/') || HasNul(kProgram)) {
    SetError(pError, "program is neither an absolute path nor a plain name: \"" + kProgram + "\"");
    return -2;
  }
  for (const std::string& argument : kArguments) {
    if (HasNul(argument)) {
      SetError(pError, "an argument holds a NUL character");
      return -2;
    }
  }
  std::vector<char*> argv = ArgumentVector(kProgram, kArguments);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Resets every signal to default in the child, as ExecDetached does, so dispositions the caller
  // ignored are not passed on.
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = -1;
  const int spawnError = plainName
      ? posix_spawnp(&child, kProgram.c_str(), nullptr, &attributes, argv.data(), environ)
      : posix_spawn(&child, kProgram.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (spawnError != 0) {
    SetError(pError, "cannot start " + kProgram + ": " + strerror(spawnError));
    return -2;
  }
  int status = 0;
  pid_t waited;
  // Retries the wait when a signal interrupts it.
  while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != child) {
    SetError(pError, "lost " + kProgram + ": " + strerror(errno));
    return -2;
  }
  // A normal exit gives its code from 0 to 255. Death by signal gives -1, with the signal's number
  // in *pError.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  SetError(pError, kProgram + " ended by signal " + std::to_string(WTERMSIG(status)));
  return -1;
}

}  // namespace platform
