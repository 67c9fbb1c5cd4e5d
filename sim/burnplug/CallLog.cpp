/*
 * Appends one line per call to a shared log file, and a side file for each lent block. The log can
 * be read back as LoggedCall records. Record takes an exclusive flock on the log for the whole
 * write. The line count taken under that lock becomes the call's sequence number, so separate
 * processes writing one log get distinct numbers.
 */
#include "burnplug/CallLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace simstandin {
namespace {

int CountLines(int fd) {
  int lines = 0;
  char buffer[4096];
  ::lseek(fd, 0, SEEK_SET);
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) lines += buffer[i] == '\n' ? 1 : 0;
  }
  return lines;
}

// Loops over partial writes and gives up on an error or a zero-byte write.
bool WriteAll(int fd, const void* pData, size_t size) {
  const auto* bytes = static_cast<const char*>(pData);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

CallLog CallLog::FromEnvironment(const char* kVariable) {
  const char* value = std::getenv(kVariable);
  return CallLog(value != nullptr ? value : "");
}

void CallLog::Record(const std::string& kName,
                     const std::vector<std::pair<std::string, std::string>>& kArgs,
                     const std::vector<Block>& kBlocks) const {
  // An empty path, from an unset variable, records nothing. A failed open is likewise dropped
  // silently.
  if (mPath.empty()) return;
  const int fd = ::open(mPath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ::flock(fd, LOCK_EX);
  const int seq = CountLines(fd);
  // Block files are written before the line that names them, so a reader that sees the line also
  // finds its blocks. A block file that cannot be opened is skipped, but its tag is still listed.
  for (const auto& block : kBlocks) {
    const std::string blockPath = mPath + "." + std::to_string(seq) + "." + block.tag;
    const int out = ::open(blockPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) continue;
    WriteAll(out, block.data, block.size);
    ::close(out);
  }
  std::string line = std::to_string(seq) + " " + kName;
  for (const auto& [key, value] : kArgs) line += " " + key + "=" + value;
  if (!kBlocks.empty()) {
    line += " blocks=";
    for (size_t i = 0; i < kBlocks.size(); ++i) line += (i ? "," : "") + kBlocks[i].tag;
  }
  line += "\n";
  WriteAll(fd, line.data(), line.size());
  ::flock(fd, LOCK_UN);
  ::close(fd);
}

std::vector<LoggedCall> CallLog::Read(const std::string& kPath) {
  std::vector<LoggedCall> calls;
  std::ifstream in(kPath);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    LoggedCall call;
    words >> call.seq >> call.name;
    std::string word;
    while (words >> word) {
      const size_t eq = word.find('=');
      // Words without '=' are ignored. A repeated key keeps its last value, and "blocks" itself
      // stays in args.
      if (eq == std::string::npos) continue;
      call.args[word.substr(0, eq)] = word.substr(eq + 1);
    }
    std::istringstream tags(call.Arg("blocks"));
    std::string tag;
    while (std::getline(tags, tag, ',')) {
      std::ifstream block(kPath + "." + std::to_string(call.seq) + "." + tag, std::ios::binary);
      // A missing block file gives an empty vector for its tag.
      call.blocks[tag].assign(std::istreambuf_iterator<char>(block), {});
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

}  // namespace simstandin
