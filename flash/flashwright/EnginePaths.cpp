/*
 * Resolves paths against the engine module's folder and folds "." and ".." parts of joined
 * absolute paths. It checks for readable regular files through open and fstat. It copies text into
 * fixed-size narrow and UTF-16 fields, which are zeroed first so a failed copy leaves them empty.
 */
#include "flashwright/EnginePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "module/ModuleFolder.h"
#include "text/TextConvert.h"

namespace flashwright {

std::string ModuleDirectory() {
  std::string folder = ORBIS_THIS_MODULE_FOLDER();
  if (folder.empty()) return {};
  // The trailing '/' lets callers append file names directly.
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool IsAbsolutePath(std::string_view kText) {
  if (!kText.empty() && kText[0] == '/') return true;
  // Position 1 matches a single drive letter: "C:\x" finds ":\" at index 1.
  return kText.find(":\\") == 1 || kText.find("://") == 1;
}

namespace {

// Folds "." and ".." parts and repeated separators of an absolute path; a trailing
// separator is kept.
std::string FoldPath(std::string_view kPath) {
  std::vector<std::string_view> parts;
  // Scanning starts after the leading '/', and "<=" lets a final empty part be seen.
  size_t pos = 1;
  while (pos <= kPath.size()) {
    size_t next = kPath.find('/', pos);
    if (next == std::string_view::npos) next = kPath.size();
    const std::string_view part = kPath.substr(pos, next - pos);
    // ".." at the root is dropped: "/a/../../b" folds to "/b".
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    pos = next + 1;
  }
  std::string folded;
  for (const auto& part : parts) {
    folded += '/';
    folded.append(part.data(), part.size());
  }
  const bool trailing = kPath.size() > 1 && kPath.back() == '/';
  // "/" folds to "/", and "/a/./b//" to "/a/b/".
  if (folded.empty() || trailing) folded += '/';
  return folded;
}

}  // namespace

std::string ResolvePath(const std::string& kModuleDir, std::string_view kText) {
  if (IsAbsolutePath(kText)) return std::string(kText);
  std::string joined = kModuleDir;
  joined.append(kText.data(), kText.size());
  // An empty or relative module folder gives a relative join, returned unfolded since folding
  // needs a leading '/'.
  if (joined.empty() || joined[0] != '/') return joined;
  return FoldPath(joined);
}

int64_t RegularFileSize(const std::string& kPath) {
  const int fd = ::open(kPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  // fstat on the open descriptor checks the very file that was opened.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  return regular ? static_cast<int64_t>(info.st_size) : -1;
}

bool FileExists(const std::string& kPath) { return RegularFileSize(kPath) >= 0; }

void DefaultSettingsPath(const std::string& kModuleDir, char16_t* pField, size_t kCapacity) {
  // A path that does not fit leaves an empty field rather than a truncated one.
  if (!CopyToWideField(kModuleDir + "IspSetting.ini", pField, kCapacity) && kCapacity > 0) {
    pField[0] = u'\0';
  }
}

bool CopyToWideField(std::string_view kText, char16_t* pField, size_t kCapacity) {
  if (kCapacity == 0) return false;
  // Zeroing first leaves the field empty on failure and terminated on success.
  std::memset(pField, 0, kCapacity * sizeof(char16_t));
  return platform::CopyToUtf16Field(platform::Utf8ToUtf16(kText), pField, kCapacity);
}

bool CopyToNarrowField(std::string_view kText, char* pField, size_t kCapacity) {
  if (kCapacity == 0) return false;
  std::memset(pField, 0, kCapacity);
  // ">=" keeps room for the terminator: capacity 4 takes "abc" but not "abcd". An embedded NUL
  // would cut the text short, so it is rejected.
  if (kText.size() >= kCapacity || kText.find('\0') != std::string_view::npos) return false;
  std::memcpy(pField, kText.data(), kText.size());
  return true;
}

}  // namespace flashwright
