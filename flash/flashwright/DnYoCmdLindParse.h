#pragma once

// The engine's command-line parser: walks an argument vector in the getopt_long manner,
// with argument permutation, the "--" end marker, --name and --name=value, and unique
// prefixes of long option names. Messages go to the error stream, argv[0] naming the
// program.

#include <cstdio>
#include <vector>

#include "flashwright/LongOption.h"

namespace flashwright {

class DnYoCmdLindParse {
 public:
  explicit DnYoCmdLindParse(FILE* pErrorStream = stderr) : mErrorStream(pErrorStream) {}
  virtual ~DnYoCmdLindParse() = default;

  // Appends the entries of pTable up to the first one with a null name.
  void AddLongOptions(const LongOption* pTable);

  // The next option: its value, 0 for an option with a flag pointer, '?' for an error,
  // -1 at the end. Permutes the pointers of argv so non-options end up behind the options.
  int GetOpt(int argc, char** argv, int* pLongIndex);

  int OptionIndex() const { return mOptionIndex; }
  char* OptionArgument() const { return mOptionArgument; }
  int OptionError() const { return mOptionError; }

  void SetShortOptions(const char* pShortOptions) { mShortOptions = pShortOptions; }
  void SetPrintErrors(int kPrintErrors) { mPrintErrors = kPrintErrors; }

 private:
  int GetOptNext(int argc, char** argv, int* pLongIndex);
  int MatchLongOption(int argc, char** argv, int* pLongIndex, const char* pPrefix);
  void Exchange(char** argv);

  std::vector<LongOption> mLongOptions;
  const char* mShortOptions = "";
  int mInitialised = 0;
  char* mNextChar = nullptr;
  int mFirstNonOption = 1;
  int mLastNonOption = 1;
  char* mOptionArgument = nullptr;
  int mOptionIndex = 1;
  int mPrintErrors = 1;
  int mOptionError = '?';
  FILE* mErrorStream;
};

}  // namespace flashwright
