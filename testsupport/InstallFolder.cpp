/*
 * Copies build outputs into a temporary folder owned by a TempDir and checks for files there. The
 * folder and everything in it live only as long as the object.
 */
#include "testsupport/InstallFolder.h"

#include <filesystem>
#include <stdexcept>

namespace testsupport {

// mTemp is declared before mBinDir and mDir, so it is already built when mDir reads its path.
InstallFolder::InstallFolder(std::string kBinDir) : mBinDir(std::move(kBinDir)), mDir(mTemp.Path() + "/") {}

std::string InstallFolder::Copy(const std::string& kFrom, const std::string& kTo) const {
  const std::filesystem::path from = std::filesystem::path(mBinDir) / kFrom;
  const std::filesystem::path to = std::filesystem::path(mDir) / (kTo.empty() ? kFrom : kTo);
  std::error_code error;
  // A failure here is not reported directly; it surfaces as the copy_file error.
  std::filesystem::create_directories(to.parent_path(), error);
  // Overwriting lets a second copy to the same name replace the first.
  if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error)) {
    throw std::runtime_error("cannot copy build output " + from.string() + ": " + error.message());
  }
  return to.string();
}

bool InstallFolder::Exists(const std::string& kRelative) const {
  return std::filesystem::exists(std::filesystem::path(mDir) / kRelative);
}

}  // namespace testsupport
