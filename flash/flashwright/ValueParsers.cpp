/*
 * Turns option texts into numbers, codes and fields of the parameter block. ParseNumber is the
 * base of every numeric check, and SplitText of every list. ParseByte narrows ParseNumber to
 * 0..255 for list items, and BitNumber turns a single-bit mask into its bit position for the
 * action and version codes. The parsers that take a Console print the option's message before
 * returning false. ParseUserFlag writes the address and fills the flag bytes before it checks the
 * data, so a failure there leaves them changed.
 */
#include "flashwright/ValueParsers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "flashwright/Console.h"
#include "flashwright/EnginePaths.h"
#include "flashwright/IspParamBlock.h"

namespace flashwright {

// strtoll needs a NUL-terminated text, hence the copy. Examples: "0x1F" gives 31, "010" gives 8
// and " 7" gives 7. "7 " fails on its trailing blank, and "99999999999" saturates to INT_MAX.
bool ParseNumber(std::string_view kText, int& value) {
  if (kText.empty()) {
    value = 0;
    return true;
  }
  const std::string text(kText);
  // An embedded NUL is refused because strtoll would stop there, *end would read as the terminator
  // and the rest would go unchecked.
  if (text.find('\0') != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 0);
  // If end is still at the start, no digits were read. If end stops short of the terminator,
  // characters follow the number, as in "12abc".
  if (end == text.c_str() || *end != '\0') return false;
  // A 64-bit long must not wrap: the int range is the limit on every build.
  if (parsed > INT_MAX) {
    value = INT_MAX;
  } else if (parsed < INT_MIN) {
    value = INT_MIN;
  } else {
    value = static_cast<int>(parsed);
  }
  return true;
}

// Walks from pos to the next delimiter, treating the end of the text as a final delimiter, and
// skips pieces of zero length. Example: "1,,2," with ',' gives {"1", "2"}, and an empty text gives
// no pieces. The loop runs while pos equals the size so the last piece is taken; pos = next + 1
// then passes the size and ends it.
std::vector<std::string> SplitText(std::string_view kText, char kDelimiter) {
  std::vector<std::string> pieces;
  size_t pos = 0;
  while (pos <= kText.size()) {
    size_t next = kText.find(kDelimiter, pos);
    if (next == std::string_view::npos) next = kText.size();
    if (next > pos) pieces.emplace_back(kText.substr(pos, next - pos));
    pos = next + 1;
  }
  return pieces;
}

// Subtracting one flips the lowest set bit and every bit below it, so the AND is zero only when a
// single bit is set. Zero is excluded first because 0 & (0 - 1) is also zero.
bool IsSingleBit(uint32_t kMask) { return kMask != 0 && (kMask & (kMask - 1)) == 0; }

namespace {

// Counts shifts until the mask's only bit reaches position 0; for example, 0x8 gives 3. It
// requires a single-bit mask, and both callers check that with IsSingleBit first.
int BitNumber(uint32_t kMask) {
  int bit = 0;
  while ((kMask >> bit) != 1) ++bit;
  return bit;
}

}  // namespace

int ActionBitToCode(uint32_t kMask) {
  // The limit admits bits 0 through 28, so codes run from 1 to 29. Example: 0x8 is bit 3 and gives
  // code 4.
  if (!IsSingleBit(kMask) || kMask > 0x10000000u) return 0;
  return BitNumber(kMask) + 1;
}

int SignTypeBitToCode(uint32_t kMask) {
  if (kMask == 1) return 1;
  if (kMask == 2) return 2;
  return 0;
}

namespace {

// Goes through ParseNumber, so an empty text would count as 0, but the list items it receives from
// SplitText are never empty.
bool ParseByte(std::string_view kText, int& value) {
  return ParseNumber(kText, value) && value >= 0 && value <= 255;
}

}  // namespace

// Needs exactly two non-empty pieces, so "3..7" is accepted like "3.7", while "3" or "1.2.3" fail.
// Example "3.7": 3 | (7 << 8) = 0x0703 = 1795.
bool ParseUpdateTime(std::string_view kText, int& updateTime) {
  const auto pieces = SplitText(kText, '.');
  if (pieces.size() != 2) return false;
  int first = 0;
  int second = 0;
  if (!ParseByte(pieces[0], first) || !ParseByte(pieces[1], second)) return false;
  updateTime = first | (second << 8);
  return true;
}

bool ParseSignMode(Console& console, const std::string& kText, int32_t& mode) {
  // An empty text leaves mode as the caller set it and counts as success.
  if (kText.empty()) return true;
  int value = 0;
  if (!ParseNumber(kText, value)) {
    console.Print("Parameter illegal! --dsmode %s \n", kText.c_str());
    return false;
  }
  if (value < 1 || value > 4) {
    console.Print("Parameter out of range! --dsmode %s \n", kText.c_str());
    return false;
  }
  mode = value;
  return true;
}

bool VersionBitToCode(Console& console, uint32_t kMask, const std::string& kUserDefinedModeText,
                      int32_t& code, int32_t& userDefinedMode) {
  // The limit admits bits 0 through 9, giving codes 1 to 10. code and userDefinedMode are written
  // only after every check passes.
  if (!IsSingleBit(kMask) || kMask > 512) return false;
  const int bitCode = BitNumber(kMask) + 1;
  // Code 8 (mask 0x80) is the only code that reads the mode text. An empty text parses as 0 and so
  // fails the range check, printing its message.
  if (bitCode == 8) {
    int mode = 0;
    if (!ParseNumber(kUserDefinedModeText, mode)) {
      console.Print("User defined version mode illegal, mode is: %s\n",
                    kUserDefinedModeText.c_str());
      return false;
    }
    if (mode < 1 || mode > 6) {
      console.Print("Get user defined version mode fail, mode is: %s\n",
                    kUserDefinedModeText.c_str());
      return false;
    }
    userDefinedMode = mode;
  }
  code = bitCode;
  return true;
}

bool ParseVersionInFlash(const std::string& kAddress, const std::string& kTotal,
                         const std::string& kMajor, const std::string& kSub,
                         const std::string& kRecordMode, VersionInFlash& version) {
  // All five texts empty means no version in flash: success, with version left untouched.
  if (kAddress.empty() && kTotal.empty() && kMajor.empty() && kSub.empty() &&
      kRecordMode.empty()) {
    return true;
  }
  // Once any text is given, address, total and major are required. An empty sub parses as 0.
  if (kAddress.empty() || kTotal.empty() || kMajor.empty()) return false;
  int address = 0, total = 0, major = 0, sub = 0;
  if (!ParseNumber(kAddress, address) || !ParseNumber(kTotal, total) ||
      !ParseNumber(kMajor, major) || !ParseNumber(kSub, sub)) {
    return false;
  }
  // Negative addresses and lengths describe nothing in flash.
  if (address < 0 || total < 0 || major < 0 || sub < 0) return false;
  // The sums are taken in long long so two large ints cannot overflow before the comparison.
  // Example: address 0x1000, total 16, major 4, sub 2 passes, since 4 + 2 <= 16 and 0x1010 <
  // 0x1000000. Major 10 with sub 8 would fail, since 18 > 16.
  if (total > 256 || major == 0 || static_cast<long long>(major) + sub > total ||
      static_cast<long long>(address) + total >= 0x1000000) {
    return false;
  }
  // A record mode other than 0 or 1, or one that does not parse, falls back silently to 2 instead
  // of failing.
  int recordMode = 2;
  int value = 0;
  if (!kRecordMode.empty() && ParseNumber(kRecordMode, value) && (value == 0 || value == 1)) {
    recordMode = value;
  }
  version.recordMode = recordMode;
  version.address = address;
  version.totalLength = total;
  version.majorLength = major;
  version.subLength = sub;
  return true;
}

bool ParseCommId(Console& console, const std::string& kText, int32_t& commId) {
  if (kText.empty()) {
    commId = 0;
    return true;
  }
  int value = 0;
  if (!ParseNumber(kText, value)) {
    console.Print("Parameter illegal! --comm %s \n", kText.c_str());
    return false;
  }
  if (value < 1 || value > 23) {
    console.Print("Parameter out of range! --comm %s\n", kText.c_str());
    return false;
  }
  commId = value;
  return true;
}

bool ParseSlave(Console& console, const std::string& kText, int32_t& slaveMode,
                uint8_t& slaveAddress) {
  if (kText.empty()) {
    slaveMode = -1;
    slaveAddress = 0x94;
    return true;
  }
  int value = 0;
  if (!ParseNumber(kText, value)) {
    console.Print("Parameter illegal! --slave %s \n", kText.c_str());
    return false;
  }
  if (value == 0) {
    slaveMode = 1;
    slaveAddress = 0x94;
    return true;
  }
  // Values reaching here that pass are 1..254, so the cast to uint8_t keeps them intact; negatives
  // and 255 are refused.
  if (value < 1 || value > 254) {
    console.Print("Parameter out of range! --slave %s \n", kText.c_str());
    return false;
  }
  slaveMode = 0;
  slaveAddress = static_cast<uint8_t>(value);
  return true;
}

bool ParseUserFlag(Console& console, const std::string& kAddressText,
                   const std::string& kDataText, IspParamBlock& param) {
  // Without an address the data text is ignored and the block is left as it was.
  if (kAddressText.empty()) return true;
  int address = 0;
  if (!ParseNumber(kAddressText, address)) {
    console.Print("Parameter illegal! --flagaddr %s \n", kAddressText.c_str());
    return false;
  }
  // The address is stored and every flag byte set to 0xFF before the data is checked. A failing
  // data text therefore leaves them this way with the count unchanged. Bytes past the given count
  // stay 0xFF.
  param.userFlagAddress = address;
  std::memset(param.userFlagData, 0xFF, sizeof(param.userFlagData));
  const auto pieces = SplitText(kDataText, ',');
  if (pieces.size() > static_cast<size_t>(kMaxUserFlagBytes)) {
    console.Print("Input Flag Length: 0x%x ,Max Flag Count: 0x%x",
                  static_cast<unsigned>(pieces.size()), static_cast<unsigned>(kMaxUserFlagBytes));
    console.Print("Parameter illegal! --flagdata %s \n", kDataText.c_str());
    return false;
  }
  for (size_t i = 0; i < pieces.size(); ++i) {
    int value = 0;
    if (!ParseByte(pieces[i], value)) {
      console.Print("Parameter illegal! --flagdata %s \n", kDataText.c_str());
      return false;
    }
    param.userFlagData[i] = static_cast<uint8_t>(value);
  }
  // The count is written last, only after every byte has parsed.
  param.userFlagCount = static_cast<int32_t>(pieces.size());
  return true;
}

bool ParseMergeWriteData(Console& console, const std::string& kText, IspParamBlock& param) {
  if (kText.empty()) return true;
  const auto pieces = SplitText(kText, '.');
  if (pieces.size() > static_cast<size_t>(kMaxMergeWriteBytes)) {
    console.Print("Input Flag Length: 0x%x ,Max Flag Count: 0x%x",
                  static_cast<unsigned>(pieces.size()), static_cast<unsigned>(kMaxMergeWriteBytes));
    console.Print("Parameter illegal! --MergeFw --write %s \n", kText.c_str());
    return false;
  }
  // Bytes are gathered in a local array first, so a bad item leaves the block untouched. The whole
  // array, zero past the given count, is then copied in.
  uint8_t bytes[kMaxMergeWriteBytes] = {};
  for (size_t i = 0; i < pieces.size(); ++i) {
    int value = 0;
    if (!ParseByte(pieces[i], value)) {
      console.Print("Parameter illegal! --MergeFw --write %s \n", kText.c_str());
      return false;
    }
    bytes[i] = static_cast<uint8_t>(value);
  }
  param.mergeWriteCount = static_cast<int32_t>(pieces.size());
  std::memcpy(param.mergeWriteData, bytes, sizeof(bytes));
  return true;
}

bool ParseDumpRequest(const std::string& kAddressText, const std::string& kLengthText,
                      const std::string& kNameText, IspParamBlock& param) {
  // Fails only when both texts are empty. If just one is given, the other parses as 0, so an
  // address of 0 is allowed while a length of 0 is refused below.
  if (kAddressText.empty() && kLengthText.empty()) return false;
  int address = 0;
  int length = 0;
  if (!ParseNumber(kAddressText, address) || !ParseNumber(kLengthText, length) || length == 0) {
    return false;
  }
  // A name is kept only if it is longer than four characters and ends in ".bin". ".bin" alone,
  // "dump.txt" or an empty name become "dumpFile.bin".
  const bool endsInBin = kNameText.size() >= 4 &&
                         kNameText.compare(kNameText.size() - 4, 4, ".bin") == 0;
  const std::string name = kNameText.size() <= 4 || !endsInBin ? "dumpFile.bin" : kNameText;
  // The name is copied before address and length are set, so a name too long for the field fails
  // with neither of them changed.
  if (!CopyToWideField(name, param.dumpName, kPathUnits)) return false;
  param.dumpAddress = address;
  param.dumpLength = length;
  return true;
}

bool ParseI2cWriteRequest(const std::string& kText, int kDdcciCmd, IspParamBlock& param) {
  const auto pieces = SplitText(kText, ',');
  // Three pieces are the two leading bytes plus at least one more; 258 is those two plus 256.
  if (pieces.size() < 3 || pieces.size() > 258) return false;
  std::vector<uint8_t> bytes;
  for (const auto& piece : pieces) {
    int value = 0;
    if (!ParseByte(piece, value)) return false;
    bytes.push_back(static_cast<uint8_t>(value));
  }
  // Starts from the block's current request, so fields not set here keep their values. The result
  // is written back only on success.
  I2cWriteRequest request = param.i2cWrite;
  request.first = bytes[0];
  request.second = bytes[1];
  size_t dataStart = 2;
  size_t length = bytes.size() - 2;
  // With the DDC/CI flag, the low seven bits of the third byte are the data length and must match
  // the count that follows. Example "1,2,0x82,5,6": 0x82 & 0x7F = 2, two bytes follow, so data is
  // {5, 6}.
  if (kDdcciCmd) {
    length = bytes[2] & 0x7F;
    dataStart = 3;
    if (length != bytes.size() - 3) return false;
  }
  // The length is one byte: more values than it can count are refused.
  if (length > 255) return false;
  // Example: 258 pieces without the flag leave 256 bytes and were refused above; 257 leave 255,
  // the most that fits.
  request.length = static_cast<uint8_t>(length);
  std::memcpy(request.data, bytes.data() + dataStart, length);
  param.i2cWrite = request;
  param.ddcciFlag = kDdcciCmd ? 1 : 0;
  return true;
}

}  // namespace flashwright
