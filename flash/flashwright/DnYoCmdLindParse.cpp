/*
 * Scans an argument vector like getopt_long, keeping all progress in members between calls.
 * GetOptNext either resumes inside a short-option cluster through mNextChar or, at an element
 * boundary, rotates skipped non-options behind the options scanned since (Exchange). Elements
 * starting with "--" go to MatchLongOption. A caller keeps passing the same argc and argv until
 * -1, after which OptionIndex() points at the first permuted non-option.
 */
#include "flashwright/DnYoCmdLindParse.h"

#include <cstring>
#include <utility>

namespace flashwright {
namespace {

// A lone "-" counts as a non-option, as does any element not starting with '-'.
bool IsNonOption(const char* pArgument) {
  return pArgument[0] != '-' || pArgument[1] == '\0';
}

}  // namespace

void DnYoCmdLindParse::AddLongOptions(const LongOption* pTable) {
  if (pTable == nullptr) return;
  for (; pTable->name != nullptr; ++pTable) mLongOptions.push_back(*pTable);
}

int DnYoCmdLindParse::GetOpt(int argc, char** argv, int* pLongIndex) {
  return GetOptNext(argc, argv, pLongIndex);
}

// Rotates the skipped non-options [first, last) behind the options [last, index) that
// followed them, keeping the order inside each block.
void DnYoCmdLindParse::Exchange(char** argv) {
  // Example: argv {p, a, b, -x, -y} with first 1, last 3, index 5: both blocks have length 2, so
  // the else branch swaps them into {p, -x, -y, a, b} and bottom becomes 3, which ends the loop.
  int bottom = mFirstNonOption;
  int middle = mLastNonOption;
  int top = mOptionIndex;
  while (top > middle && middle > bottom) {
    if (top - middle > middle - bottom) {
      const int length = middle - bottom;
      for (int i = 0; i < length; ++i) std::swap(argv[bottom + i], argv[top - length + i]);
      top -= length;
    } else {
      const int length = top - middle;
      for (int i = 0; i < length; ++i) std::swap(argv[bottom + i], argv[middle + i]);
      bottom += length;
    }
  }
  // The non-option block moves up by the number of options rotated past it (3 in the example) and
  // now ends at the scan point, ready for more non-options.
  mFirstNonOption += mOptionIndex - mLastNonOption;
  mLastNonOption = mOptionIndex;
}

int DnYoCmdLindParse::GetOptNext(int argc, char** argv, int* pLongIndex) {
  // Without even argv[0] there is nothing to scan.
  if (argc < 1) return -1;
  mOptionArgument = nullptr;

  const char* shortOptions = mShortOptions != nullptr ? mShortOptions : "";
  // The first call, or an index of 0, resets the permutation bounds and starts at element 1.
  if (mOptionIndex == 0 || !mInitialised) {
    if (mOptionIndex == 0) mOptionIndex = 1;
    mFirstNonOption = 1;
    mLastNonOption = 1;
    mNextChar = nullptr;
    mInitialised = 1;
  }
  // An ordering flag is skipped so that a ':' after it is still seen as the quiet-mode marker.
  if (shortOptions[0] == '-' || shortOptions[0] == '+') ++shortOptions;
  // A leading ':' turns messages off, and mPrintErrors stays off for later calls.
  if (shortOptions[0] == ':') mPrintErrors = 0;

  // A new argv element is examined only once the previous cluster is used up.
  if (mNextChar == nullptr || *mNextChar == '\0') {
    if (mLastNonOption > mOptionIndex) mLastNonOption = mOptionIndex;
    if (mFirstNonOption > mOptionIndex) mFirstNonOption = mOptionIndex;

    // When skipped non-options and later options are both present they are rotated; otherwise the
    // non-option block restarts here.
    if (mFirstNonOption != mLastNonOption && mLastNonOption != mOptionIndex) {
      Exchange(argv);
    } else if (mLastNonOption != mOptionIndex) {
      mFirstNonOption = mOptionIndex;
    }
    while (mOptionIndex < argc && IsNonOption(argv[mOptionIndex])) ++mOptionIndex;
    mLastNonOption = mOptionIndex;

    // "--" is consumed and everything after it is treated as non-options, so scanning jumps to
    // argc.
    if (mOptionIndex != argc && std::strcmp(argv[mOptionIndex], "--") == 0) {
      ++mOptionIndex;
      if (mFirstNonOption != mLastNonOption && mLastNonOption != mOptionIndex) {
        Exchange(argv);
      } else if (mFirstNonOption == mLastNonOption) {
        mFirstNonOption = mOptionIndex;
      }
      mLastNonOption = argc;
      mOptionIndex = argc;
    }

    // At the end the index is moved back to the first permuted non-option so the caller reads
    // operands from there.
    if (mOptionIndex == argc) {
      if (mFirstNonOption != mLastNonOption) mOptionIndex = mFirstNonOption;
      return -1;
    }

    // "--" goes to long matching only when a long table was added; otherwise the element is read
    // as a short cluster.
    if (argv[mOptionIndex][1] == '-' && !mLongOptions.empty()) {
      mNextChar = argv[mOptionIndex] + 2;
      return MatchLongOption(argc, argv, pLongIndex, "--");
    }
    mNextChar = argv[mOptionIndex] + 1;
  }

  // A cluster of short options.
  const char c = *mNextChar++;
  // The ':' and ';' test below keeps these characters of the spec from being accepted as option
  // letters.
  const char* entry = std::strchr(shortOptions, c);
  // Advancing past an exhausted element now lets the argument branches below see the index already
  // on the next element.
  if (*mNextChar == '\0') ++mOptionIndex;
  if (entry == nullptr || c == ':' || c == ';') {
    if (mPrintErrors) std::fprintf(mErrorStream, "%s: invalid option -- '%c'\n", argv[0], c);
    mOptionError = c;
    return '?';
  }
  // With spec "o:v::", "-ofile" and "-o file" both give "file", "-vx" gives "x", but "-v x" leaves
  // "x" as a non-option.
  if (entry[1] == ':') {
    if (entry[2] == ':') {
      // Optional argument: only from the rest of this element.
      if (*mNextChar != '\0') {
        mOptionArgument = mNextChar;
        ++mOptionIndex;
      }
    } else if (*mNextChar != '\0') {
      mOptionArgument = mNextChar;
      ++mOptionIndex;
    } else if (mOptionIndex == argc) {
      if (mPrintErrors) {
        std::fprintf(mErrorStream, "%s: option requires an argument -- '%c'\n", argv[0], c);
      }
      mOptionError = c;
      mNextChar = nullptr;
      // In quiet mode a missing argument returns ':', so it can be told apart from an unknown
      // option.
      return shortOptions[0] == ':' ? ':' : '?';
    } else {
      mOptionArgument = argv[mOptionIndex++];
    }
    mNextChar = nullptr;
  }
  return c;
}

int DnYoCmdLindParse::MatchLongOption(int argc, char** argv, int* pLongIndex,
                                      const char* pPrefix) {
  const char* shortOptions = mShortOptions != nullptr ? mShortOptions : "";
  if (shortOptions[0] == '-' || shortOptions[0] == '+') ++shortOptions;

  // The name ends at '=', so "--out=a.bin" compares only "out".
  char* nameEnd = mNextChar;
  while (*nameEnd != '\0' && *nameEnd != '=') ++nameEnd;
  const size_t nameLength = static_cast<size_t>(nameEnd - mNextChar);

  // The exact-match pass comes first so a name like "fw" is not ambiguous beside "fw1".
  int found = -1;
  for (size_t i = 0; i < mLongOptions.size(); ++i) {
    const char* name = mLongOptions[i].name;
    if (std::strlen(name) == nameLength && std::strncmp(name, mNextChar, nameLength) == 0) {
      found = static_cast<int>(i);
      break;
    }
  }

  // In the prefix pass, entries that share hasArgument, flag and value count as aliases, not as
  // ambiguity.
  if (found < 0) {
    bool ambiguous = false;
    for (size_t i = 0; i < mLongOptions.size(); ++i) {
      const LongOption& option = mLongOptions[i];
      if (std::strncmp(option.name, mNextChar, nameLength) != 0) continue;
      if (found < 0) {
        found = static_cast<int>(i);
        continue;
      }
      const LongOption& candidate = mLongOptions[static_cast<size_t>(found)];
      if (option.hasArgument == candidate.hasArgument && option.flag == candidate.flag &&
          option.value == candidate.value) {
        continue;
      }
      if (!ambiguous && mPrintErrors) {
        std::fprintf(mErrorStream, "%s: command '%s%s' is ambiguous; possibilities:", argv[0],
                     pPrefix, mNextChar);
        std::fprintf(mErrorStream, " '%s%s'", pPrefix, candidate.name);
      }
      ambiguous = true;
      std::fprintf(mErrorStream, " '%s%s'", pPrefix, option.name);
    }
    if (ambiguous) {
      std::fprintf(mErrorStream, "\n");
      // The rest of the element is skipped and scanning moves to the next one.
      mNextChar += std::strlen(mNextChar);
      ++mOptionIndex;
      mOptionError = 0;
      return '?';
    }
  }

  if (found < 0) {
    if (mPrintErrors) {
      std::fprintf(mErrorStream, "%s: unrecognized command '%s%s'\n", argv[0], pPrefix,
                   mNextChar);
    }
    ++mOptionIndex;
    mNextChar = nullptr;
    mOptionError = 0;
    return '?';
  }

  const LongOption& option = mLongOptions[static_cast<size_t>(found)];
  // The index advances before argument handling, so a required argument is taken from the
  // following element.
  ++mOptionIndex;
  mNextChar = nullptr;
  // Text after '=' is the argument, even when empty.
  if (*nameEnd == '=') {
    if (option.hasArgument == kNoArgument) {
      if (mPrintErrors) {
        std::fprintf(mErrorStream, "%s: option '%s%s' doesn't allow an argument\n", argv[0],
                     pPrefix, option.name);
      }
      mOptionError = option.value;
      return '?';
    }
    mOptionArgument = nameEnd + 1;
  } else if (option.hasArgument == kRequiredArgument) {
    if (mOptionIndex < argc) {
      mOptionArgument = argv[mOptionIndex++];
    } else {
      if (mPrintErrors) {
        std::fprintf(mErrorStream, "%s: option '%s%s' requires an argument\n", argv[0], pPrefix,
                     option.name);
      }
      mOptionError = option.value;
      return shortOptions[0] == ':' ? ':' : '?';
    }
  }

  if (pLongIndex != nullptr) *pLongIndex = found;
  // With a flag pointer the value is stored there and 0 is returned instead of the value.
  if (option.flag != nullptr) {
    *option.flag = option.value;
    return 0;
  }
  return option.value;
}

}  // namespace flashwright
