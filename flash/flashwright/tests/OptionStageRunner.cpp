/*
 * Runs ParseOptions over argument lists in a temporary module directory. Each Run builds a fresh
 * option set and captured console, and the last run's set and output stay readable afterwards.
 */
#include "OptionStageRunner.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "flashwright/ParseOptions.h"

OptionStageRunner::OptionStageRunner() : mDir(mTemp.Path() + "/") {
  mCaptured = std::make_unique<CapturedConsole>();
  mSet = flashwright::IspOptionSet::Create(mDir);
}

std::string OptionStageRunner::MakeFile(const std::string& kName, long long kSize) const {
  const std::string path = mDir + kName;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // ftruncate sets the size without writing data; a failed open or resize throws.
  if (fd < 0 || ::ftruncate(fd, kSize) != 0) throw std::runtime_error("cannot make " + path);
  ::close(fd);
  return path;
}

std::string OptionStageRunner::WriteText(const std::string& kName, const std::string& kText) const {
  return mTemp.Write(kName, kText);
}

int OptionStageRunner::Run(const std::vector<std::string>& kArgs) {
  // Replacing the console and set drops the output and options of any earlier run.
  mCaptured = std::make_unique<CapturedConsole>();
  mSet = flashwright::IspOptionSet::Create(mDir);
  mSet->console = mCaptured->Console();
  mSet->signatureChecker = mChecker;
  // storage owns the strings, so the argv pointers stay valid through parsing. argv[0] is the
  // program name and argv ends with a null entry.
  std::vector<std::string> storage{"Flashwright"};
  storage.insert(storage.end(), kArgs.begin(), kArgs.end());
  std::vector<char*> argv;
  for (auto& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return flashwright::ParseOptions(*mSet, static_cast<int>(storage.size()), argv.data());
}
