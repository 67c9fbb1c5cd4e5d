/*
 * Makes a uniquely named folder under the system temp directory, writes and reads files by
 * relative path and removes the whole tree on destruction.
 */
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orbis-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a mutable buffer.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  mPath = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(mPath, ignored);
}

std::string TempDir::Write(const std::string& kRelative, const std::string& kContent) const {
  const std::filesystem::path path = File(kRelative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << kContent;
  return path.string();
}

std::string TempDir::Read(const std::string& kRelative) const {
  // A missing file gives no characters, so Read returns an empty string.
  std::ifstream in(File(kRelative), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace testsupport
