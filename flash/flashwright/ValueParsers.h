#pragma once

// Parsers of the option texts. Those that take a Console print the option's message on
// failure; the others are silent.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace flashwright {

class Console;
struct IspParamBlock;
struct SignRequestBlock;

// The whole text must be one number as strtol reads it with base 0 (optional blanks and
// sign, "0x" hexadecimal, leading-0 octal, else decimal); values beyond the int range
// saturate. An empty text is 0.
bool ParseNumber(std::string_view kText, int& value);

// The pieces between delimiters, empty pieces dropped.
std::vector<std::string> SplitText(std::string_view kText, char kDelimiter);

bool IsSingleBit(uint32_t kMask);

// The action code of one action bit: the bit number plus one; 0 for any other mask.
int ActionBitToCode(uint32_t kMask);
// 1 for 1 (sw), 2 for 2 (hw), else 0.
int SignTypeBitToCode(uint32_t kMask);

// Two numbers 0..255 joined by "."; the first in the low byte of updateTime.
bool ParseUpdateTime(std::string_view kText, int& updateTime);

// --dsmode: empty keeps mode 0; else 1..4.
bool ParseSignMode(Console& console, const std::string& kText, int32_t& mode);

// One version-location bit -> code 1..10; userdefined also needs its mode text (1..6).
bool VersionBitToCode(Console& console, uint32_t kMask, const std::string& kUserDefinedModeText,
                      int32_t& code, int32_t& userDefinedMode);

struct VersionInFlash;
bool ParseVersionInFlash(const std::string& kAddress, const std::string& kTotal,
                         const std::string& kMajor, const std::string& kSub,
                         const std::string& kRecordMode, VersionInFlash& version);

// --comm: empty is 0; else 1..23.
bool ParseCommId(Console& console, const std::string& kText, int32_t& commId);

// --slave: empty -> mode -1 and 0x94; 0 -> mode 1 and 0x94; 1..254 -> mode 0 and the address.
bool ParseSlave(Console& console, const std::string& kText, int32_t& slaveMode,
                uint8_t& slaveAddress);

// --flagaddr and --flagdata into the block's user-flag fields.
bool ParseUserFlag(Console& console, const std::string& kAddressText,
                   const std::string& kDataText, IspParamBlock& param);

// --mergefwinfo --write: point-separated bytes, at most 16.
bool ParseMergeWriteData(Console& console, const std::string& kText, IspParamBlock& param);

// --dumpaddr, --dumplen and --dumpname (silent on failure).
bool ParseDumpRequest(const std::string& kAddressText, const std::string& kLengthText,
                      const std::string& kNameText, IspParamBlock& param);

// --writedata (and --ddccicmd) into the block's i2c write request (silent on failure).
bool ParseI2cWriteRequest(const std::string& kText, int kDdcciCmd, IspParamBlock& param);

}  // namespace flashwright
