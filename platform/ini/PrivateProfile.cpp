/*
 * Reads and edits INI files on disk through IniDocument. Reads load the whole file with LoadText,
 * parse it and answer from memory; a missing or unreadable file reads as empty. Writes go through
 * Edit, which holds a process mutex and a flock on the containing folder while it loads the
 * current text, applies the change and, only if the serialized text differs, writes a temporary
 * file beside the target and renames it over. kMaxFileBytes is checked both against fstat and
 * while reading.
 */
#include "ini/PrivateProfile.h"

#include "ini/IniDocument.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <mutex>

namespace platform {

namespace {

void SetError(std::string* pError, std::string kText) {
  if (pError != nullptr) *pError = std::move(kText);
}

enum class LoadResult { kLoaded, kMissing, kFailed };

// The three results let callers treat a missing file as empty while other failures stay errors.
// pError may be null.
LoadResult LoadText(const std::string& kPath, std::string* pText, std::string* pError) {
  const int fd = open(kPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return LoadResult::kMissing;
    SetError(pError, "cannot open " + kPath + ": " + strerror(errno));
    return LoadResult::kFailed;
  }
  struct stat info {};
  // Only regular files are read, and the size from fstat is checked before any read.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<unsigned long long>(info.st_size) > PrivateProfile::kMaxFileBytes) {
    SetError(pError, kPath + " is not a regular file of at most 16 MiB");
    close(fd);
    return LoadResult::kFailed;
  }
  pText->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof(buffer));
    // A read interrupted by a signal is retried.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      SetError(pError, "cannot read " + kPath + ": " + strerror(errno));
      close(fd);
      return LoadResult::kFailed;
    }
    if (count == 0) break;
    pText->append(buffer, static_cast<size_t>(count));
    // The size is checked again while reading, because the file can grow after fstat. At most one
    // buffer beyond the limit is held before refusing.
    if (pText->size() > PrivateProfile::kMaxFileBytes) {
      SetError(pError, kPath + " is larger than 16 MiB");
      close(fd);
      return LoadResult::kFailed;
    }
  }
  close(fd);
  return LoadResult::kLoaded;
}

std::optional<IniDocument> LoadDocument(const std::string& kPath) {
  std::string text;
  // Any result other than kLoaded, a missing file included, gives nullopt, and the error text is
  // dropped.
  if (LoadText(kPath, &text, nullptr) != LoadResult::kLoaded) return std::nullopt;
  return IniDocument::Parse(text);
}

bool WriteAll(int fd, const std::string& kText) {
  size_t done = 0;
  while (done < kText.size()) {
    const ssize_t count = write(fd, kText.data() + done, kText.size() - done);
    if (count < 0 && errno == EINTR) continue;
    // A zero-byte write counts as failure, which keeps the loop from spinning.
    if (count <= 0) return false;
    done += static_cast<size_t>(count);
  }
  return true;
}

// Writes kText to a new file beside kPath and renames it over kPath.
bool ReplaceFile(const std::string& kPath, const std::string& kText, mode_t kMode,
                 std::string* pError) {
  // mkostemp replaces the six X's with a unique name and creates the file. Keeping it in the
  // target's folder keeps the later rename within one file system.
  std::string temporary = kPath + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    SetError(pError, "cannot create a file beside " + kPath + ": " + strerror(errno));
    return false;
  }
  // The mode is set before fsync and rename, so the new file never takes kPath with mkostemp's
  // owner-only permissions. fsync puts the data on disk before the file can replace the old one.
  const bool written = WriteAll(fd, kText) && fchmod(fd, kMode) == 0 && fsync(fd) == 0;
  // errno is saved before close can overwrite it.
  const int writeError = errno;
  if (close(fd) != 0 || !written) {
    unlink(temporary.c_str());
    SetError(pError, "cannot write " + temporary + ": " + strerror(writeError));
    return false;
  }
  // rename swaps kPath in one step, so a reader opens either the old or the new file.
  if (rename(temporary.c_str(), kPath.c_str()) != 0) {
    const int renameError = errno;
    unlink(temporary.c_str());
    SetError(pError, "cannot replace " + kPath + ": " + strerror(renameError));
    return false;
  }
  return true;
}

// "a/b.ini" gives "a", "/b.ini" gives "/", and "b.ini" gives ".".
std::string FolderOf(const std::string& kPath) {
  const auto slash = kPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : kPath.substr(0, slash);
}

// Loads the file, lets kEdit change it and writes it back when it changed. Writers of one
// folder are serialised across threads and processes, so no write is lost to another.
bool Edit(const std::string& kGivenPath, const std::function<bool(IniDocument&)>& kEdit,
          std::string* pError) {
  // A link is written through, like any other write to its path.
  std::string path = kGivenPath;
  char resolved[PATH_MAX];
  struct stat linkInfo {};
  // A path is resolved only when it is itself a link. Otherwise rename would put a regular file in
  // place of the link.
  if (lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
    if (realpath(path.c_str(), resolved) == nullptr) {
      SetError(pError, "cannot resolve " + path + ": " + strerror(errno));
      return false;
    }
    path = resolved;
  }

  static std::mutex sProcessLock;
  // The mutex orders threads of this process and the flock below orders processes. Both are held
  // until the function returns.
  std::lock_guard<std::mutex> processLock(sProcessLock);
  const std::string folder = FolderOf(path);
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    SetError(pError, "cannot open folder " + folder + ": " + strerror(errno));
    return false;
  }
  // Blocks until the exclusive lock is granted, trying again when a signal interrupts the wait.
  while (flock(folderFd, LOCK_EX) != 0 && errno == EINTR) {
  }

  bool ok = false;
  std::string text;
  // The file is read under the lock, so the edit starts from the text the last locked writer left.
  const LoadResult loaded = LoadText(path, &text, pError);
  if (loaded == LoadResult::kLoaded && access(path.c_str(), W_OK) != 0) {
    // A read-only file stays as it is, although its folder would let it be replaced.
    SetError(pError, "cannot write " + path + ": " + strerror(errno));
  } else if (loaded != LoadResult::kFailed) {
    // A missing file leaves text empty and parses as an empty document, so a write creates the
    // file.
    IniDocument document = IniDocument::Parse(text);
    // Only a Set refusal returns false here; the remove lambdas always return true.
    if (!kEdit(document)) {
      SetError(pError, "value cannot be stored in " + path);
    } else {
      const std::string updated = document.Serialize();
      // A new file gets 0644. An existing file keeps its permission bits, including setuid, setgid
      // and sticky, through the 07777 mask.
      mode_t mode = 0644;
      struct stat info {};
      if (loaded == LoadResult::kLoaded && stat(path.c_str(), &info) == 0) {
        mode = info.st_mode & 07777;
      }
      // Nothing changed (also: removing from a missing file): nothing is written.
      ok = updated == text || ReplaceFile(path, updated, mode, pError);
    }
  }
  close(folderFd);  // releases the lock
  return ok;
}

}  // namespace

std::optional<std::string> PrivateProfile::Find(const std::string& kPath,
                                                const std::string& kSection,
                                                const std::string& kKey) {
  const auto document = LoadDocument(kPath);
  if (!document) return std::nullopt;
  return document->Find(kSection, kKey);
}

std::string PrivateProfile::ReadString(const std::string& kPath, const std::string& kSection,
                                       const std::string& kKey, const std::string& kDefault) {
  auto value = Find(kPath, kSection, kKey);
  return value ? *value : kDefault;
}

// Never fails. Blanks are skipped only before the sign, and parsing stops at the first character
// that is not a digit of the base, so "- 5" and "abc" give 0.
long long PrivateProfile::ParseInt(const std::string& kText) {
  size_t i = kText.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (kText[i] == '+' || kText[i] == '-') {
    negative = kText[i] == '-';
    ++i;
  }
  unsigned base = 10;
  // The prefix is taken only when a character follows the '0'. "0x" alone gives 0, because the
  // loop then finds no digit.
  if (i + 1 < kText.size() && kText[i] == '0' && (kText[i + 1] == 'x' || kText[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Accumulated as a magnitude up to one past LLONG_MAX, the magnitude of LLONG_MIN.
  const unsigned long long kLimit = static_cast<unsigned long long>(LLONG_MAX) + 1;
  unsigned long long magnitude = 0;
  for (; i < kText.size(); ++i) {
    const char c = kText[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else break;
    // Saturates instead of overflowing: the test is magnitude * base + digit > kLimit, rearranged
    // so it cannot overflow. In decimal, 922337203685477580 followed by 8 gives exactly kLimit,
    // and any further digit keeps it there.
    magnitude = magnitude > (kLimit - digit) / base ? kLimit : magnitude * base + digit;
  }
  if (negative) {
    // A magnitude of kLimit is exactly LLONG_MIN, so "-9223372036854775808" and anything larger in
    // magnitude give LLONG_MIN. Smaller magnitudes negate without overflow.
    return magnitude >= kLimit ? LLONG_MIN : -static_cast<long long>(magnitude);
  }
  // kLimit is one past LLONG_MAX, so reaching it clamps to LLONG_MAX.
  return magnitude >= kLimit ? LLONG_MAX : static_cast<long long>(magnitude);
}

long long PrivateProfile::ReadInt(const std::string& kPath, const std::string& kSection,
                                  const std::string& kKey, long long kDefault) {
  const auto value = Find(kPath, kSection, kKey);
  // A blank value takes the default here because ParseInt would give 0 for it. A non-blank value
  // without digits, such as "abc", still gives 0.
  if (!value || value->find_first_not_of(" \t") == std::string::npos) return kDefault;
  return ParseInt(*value);
}

bool PrivateProfile::WriteString(const std::string& kPath, const std::string& kSection,
                                 const std::string& kKey, const std::string& kValue,
                                 std::string* pError) {
  return Edit(
      kPath, [&](IniDocument& document) { return document.Set(kSection, kKey, kValue); },
      pError);
}

bool PrivateProfile::DeleteKey(const std::string& kPath, const std::string& kSection,
                               const std::string& kKey, std::string* pError) {
  return Edit(
      kPath,
      [&](IniDocument& document) {
        // The result of Remove is ignored. When nothing matched, the text is unchanged and Edit
        // writes nothing, so deleting a missing key succeeds.
        document.Remove(kSection, kKey);
        return true;
      },
      pError);
}

bool PrivateProfile::DeleteSection(const std::string& kPath, const std::string& kSection,
                                   std::string* pError) {
  return Edit(
      kPath,
      [&](IniDocument& document) {
        // As with DeleteKey, a missing section leaves the text equal and nothing is written.
        document.RemoveSection(kSection);
        return true;
      },
      pError);
}

std::vector<std::string> PrivateProfile::Sections(const std::string& kPath) {
  const auto document = LoadDocument(kPath);
  // A missing or unreadable file gives an empty list, the same as a file without sections.
  return document ? document->Sections() : std::vector<std::string>();
}

std::vector<std::string> PrivateProfile::Keys(const std::string& kPath,
                                              const std::string& kSection) {
  const auto document = LoadDocument(kPath);
  return document ? document->Keys(kSection) : std::vector<std::string>();
}

}  // namespace platform
