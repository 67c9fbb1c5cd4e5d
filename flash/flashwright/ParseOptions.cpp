/*
 * Turns argv into the option set. The long-option parser yields either 0 for flag options, whose
 * bits are gathered into masks, or a value code that HandleValuedOption acts on. Most valued
 * options only store their text for ValidateOptions, which runs last. Firmware paths and start
 * banks go straight into firmwareMap, keyword options are matched at once, and the firmware search
 * picks its file immediately. Any handler returning false makes ParseOptions return 0.
 */
#include "flashwright/ParseOptions.h"

#include <cstring>

#include "flashwright/DnYoCmdLindParse.h"
#include "flashwright/FirmwareSearch.h"
#include "flashwright/IspOptionSet.h"
#include "flashwright/OptionTable.h"
#include "flashwright/ParsedOptions.h"
#include "flashwright/ValidateOptions.h"
#include "flashwright/ValueParsers.h"
#include "text/TextConvert.h"

namespace flashwright {
namespace {

// One accepted word and the number it stands for; each table below lists the words that one option
// accepts.
struct Keyword {
  const char* text;
  int value;
};

// Exact, case-sensitive keyword match.
template <size_t N>
bool MatchKeyword(const Keyword (&kKeywords)[N], const char* pText, int& value) {
  // value is written only on a match, so a failed lookup leaves the target field as it was.
  for (const auto& keyword : kKeywords) {
    if (std::strcmp(keyword.text, pText) == 0) {
      value = keyword.value;
      return true;
    }
  }
  return false;
}

const Keyword kEdpModes[] = {{"isp", 1}, {"readver", 2}};
const Keyword kInfoTypes[] = {{"kqscaler", 1}, {"kqfwname", 2}, {"kqmodelname", 3},
                              {"kqhwcid", 4}, {"torivahwid", 5}};
const Keyword kMergeFwGens[] = {{"gen1", 1}, {"gen2", 2}};
const Keyword kMergeInfoTypes[] = {{"kqfriends", 1}};
const Keyword kSendExtraCmds[] = {{"before", 1}, {"after", 2}, {"both", 3}};
const Keyword kFwDataModes[] = {{"standard", 0}, {"kqswsign", 1}};
const Keyword kSendUdiModes[] = {{"plnbg", 1}};
const Keyword kUdModes[] = {{"plnbgupdatenow", 0}, {"plnbgsettime", 1},
                            {"plnbgpowersaving", 2}, {"plnbgnocable", 3}};
const Keyword kUdEvents[] = {{"reset", 0}, {"ispnext", 1}};
const Keyword kExtFwTypes[] = {{"monitor", 0}, {"usbhub", 1}, {"pd", 2}, {"usbhubpd", 3},
                               {"pdusbhub", 4}};

const char* const kLicenseLines[] = {
    "The ISP plug-in and its programming protocol are the chip vendor's proprietary work.",
    "They are licensed for programming the vendor's scalers in licensed products only.",
    "Copying, reverse engineering or redistributing them is not permitted.",
};

// Each line is wrapped in ANSI colour codes and followed by a reset, so later output keeps the
// terminal's colours.
void PrintLicense(Console& console) {
  console.Print("\n");
  for (const char* line : kLicenseLines) console.Print("\x1b[34;47m%s\x1b[0m\n", line);
  console.Print("\n");
}

// Picks the firmware for index 0 by one of three modes and registers it as if it had been given
// directly. Any other mode text fails.
bool SearchFirmware(IspOptionSet& set, ParsedOptions& parsed, const std::string& kMode) {
  Console& console = set.console;
  // It is marked as used before the check, so an explicit firmware path given later is also
  // refused. The two options exclude each other in either order.
  parsed.searchFwUsed = 1;
  if (parsed.fwGiven) return false;
  std::string name;
  if (kMode == "auto") {
    // Auto mode accepts exactly one .bin in the module directory; none or several fail.
    const auto names = ListFiles(set.moduleDir, ".bin");
    if (names.empty()) {
      console.Print("cann't find bin file!\n");
      return false;
    }
    if (names.size() > 1) {
      console.Print("find more than one bin file!\n");
      return false;
    }
    name = names.front();
  } else if (kMode == "prefix") {
    if (!FindFirmwareByPrefix(set, parsed.settingFileText, name)) return false;
  } else if (kMode == "userdefined") {
    if (!FindFirmwareUserDefined(set, parsed.outputDirText, name)) return false;
  } else {
    console.Print("auto search fw parameter illegal!\n");
    return false;
  }
  parsed.fwText = name;
  return AddFirmwarePath(set, 0, name);
}

// Acts on one valued option; false ends parsing.
bool HandleValuedOption(IspOptionSet& set, ParsedOptions& parsed, int kValue,
                        const char* pArgument, bool& licensed) {
  Console& console = set.console;
  const std::string text = pArgument != nullptr ? pArgument : "";
  // fw1 to fw9 and bank1 to bank9 interleave from 17 to 34: odd codes are firmware, even codes are
  // banks. For 33 the index is (33 - 17) / 2 + 1 = 9; for 18 it is (18 - 18) / 2 + 1 = 1.
  if (kValue >= kOptFw1 && kValue <= kOptBank9) {
    const bool isFw = kValue % 2 == 1;
    const int index = (kValue - (isFw ? kOptFw1 : kOptBank1)) / 2 + 1;
    return isFw ? AddFirmwarePath(set, index, text) : AddStartBank(set, parsed, index, text);
  }
  int keyword = 0;
  switch (kValue) {
    case kOptFw:
      // fwGiven is set even when the call then fails, mirroring searchFwUsed in SearchFirmware.
      parsed.fwGiven = 1;
      if (parsed.searchFwUsed) return false;
      parsed.fwText = text;
      return AddFirmwarePath(set, 0, text);
    case kOptBank: return AddStartBank(set, parsed, 0, text);
    case kOptSearchFw:
      parsed.searchFwText = text;
      return SearchFirmware(set, parsed, text);
    // From here up to the keyword cases, options keep only their raw text; ValidateOptions parses
    // and checks it later.
    case kOptBoot: parsed.bootText = text; return true;
    case kOptNewBoot: parsed.newBoot = 1; return true;
    // Unlike the other switches, factory is recorded as 2.
    case kOptFactory: parsed.factory = 2; return true;
    case kOptIspChannel: parsed.ispChannel = 1; return true;
    case kOptCompareVer: parsed.compareVer = 1; return true;
    case kOptDdcciCmd: parsed.ddcciCmd = 1; return true;
    case kOptDsMode: parsed.dsModeText = text; return true;
    case kOptComm: parsed.commText = text; return true;
    case kOptSlave: parsed.slaveText = text; return true;
    case kOptSignFile: parsed.signFileText = text; return true;
    case kOptKeyPair: parsed.keyPairText = text; return true;
    case kOptVerifyKey: parsed.verifyKeyText = text; return true;
    case kOptSignKey: parsed.signKeyText = text; return true;
    case kOptSubCert: parsed.subCertText = text; return true;
    case kOptNextVerifyKey: parsed.nextVerifyKeyText = text; return true;
    case kOptVerAddr: parsed.verAddrText = text; return true;
    case kOptTotalVerLen: parsed.totalVerLenText = text; return true;
    case kOptMajorVerLen: parsed.majorVerLenText = text; return true;
    case kOptSubVerLen: parsed.subVerLenText = text; return true;
    case kOptRecordVerMode: parsed.recordVerModeText = text; return true;
    case kOptDumpAddr: parsed.dumpAddrText = text; return true;
    case kOptDumpLen: parsed.dumpLenText = text; return true;
    case kOptDumpName: parsed.dumpNameText = text; return true;
    case kOptSettingFile: parsed.settingFileText = text; return true;
    case kOptFlagAddr: parsed.flagAddrText = text; return true;
    case kOptFlagData: parsed.flagDataText = text; return true;
    case kOptWriteData: parsed.writeDataText = text; return true;
    case kOptLogPath: parsed.logPathText = text; return true;
    case kOptOutputDir: parsed.outputDirText = text; return true;
    case kOptDatPath: parsed.dataPathText = text; return true;
    case kOptFirstExtFlashSize: parsed.firstExtFlashSizeText = text; return true;
    case kOptBankEraseIndex: parsed.bankEraseIndexText = text; return true;
    case kOptBankEraseCount: parsed.bankEraseCountText = text; return true;
    // On an unknown word, keyword options print a message and fail. The word must match one listed
    // entry exactly.
    case kOptEdpMode:
      if (!MatchKeyword(kEdpModes, text.c_str(), parsed.edpMode)) {
        console.Print("wrong edp isp mode!");
        return false;
      }
      return true;
    case kOptInfoType:
      if (!MatchKeyword(kInfoTypes, text.c_str(), parsed.infoType)) {
        console.Print("wrong user defined info type!");
        return false;
      }
      return true;
    case kOptMergeFwGen:
      if (!MatchKeyword(kMergeFwGens, text.c_str(), parsed.mergeFwGen)) {
        console.Print("wrong merge info generation!");
        return false;
      }
      return true;
    case kOptMergeInfoType:
      if (!MatchKeyword(kMergeInfoTypes, text.c_str(), parsed.mergeInfoType)) {
        console.Print("wrong user defined merge info type!");
        return false;
      }
      return true;
    case kOptSendExtraCmd:
      if (!MatchKeyword(kSendExtraCmds, text.c_str(), parsed.sendExtraCmd)) {
        console.Print("wrong send extra command mode!");
        return false;
      }
      return true;
    case kOptFwDataMode:
      if (!MatchKeyword(kFwDataModes, text.c_str(), parsed.fwDataMode)) {
        console.Print("fw data mode invalid!\n");
        return false;
      }
      return true;
    case kOptSendUdiMode:
      if (!MatchKeyword(kSendUdiModes, text.c_str(), parsed.sendUdiMode)) {
        console.Print("wrong fw update fw mode!");
        return false;
      }
      return true;
    case kOptUdMode:
      if (!MatchKeyword(kUdModes, text.c_str(), parsed.udMode)) {
        console.Print("wrong user defined mode!");
        return false;
      }
      return true;
    case kOptUdSetTime:
      if (!ParseUpdateTime(text, parsed.updateTime)) {
        console.Print("Parameter illegal! --udtime %s \n", text.c_str());
        return false;
      }
      return true;
    case kOptUdEvent:
      if (!MatchKeyword(kUdEvents, text.c_str(), parsed.udEvent)) {
        console.Print("invalid user defined event\n");
        return false;
      }
      return true;
    case kOptExtFwType:
      if (!MatchKeyword(kExtFwTypes, text.c_str(), keyword)) {
        console.Print("invalid extend flash fw type\n");
        return false;
      }
      // extFwType is assigned only after a successful match.
      parsed.extFwType = keyword;
      return true;
    // Setting licensed makes ParseOptions return 1 at once, skipping the remaining arguments and
    // validation.
    case kOptLicense:
      PrintLicense(console);
      licensed = true;
      return true;
    // Codes with no case here are accepted and ignored.
    default:
      return true;
  }
}

}  // namespace

// Index 0 is the main firmware and 1 to 9 come from fw1 to fw9. An entry made earlier by
// AddStartBank has an empty path and gets it filled in; a second path for the same index fails.
bool AddFirmwarePath(IspOptionSet& set, int kIndex, const std::string& kText) {
  auto found = set.firmwareMap.find(kIndex);
  if (found == set.firmwareMap.end()) {
    FirmwareEntry entry;
    entry.firmwareIndex = kIndex;
    entry.path = platform::Utf8ToWide(kText);
    set.firmwareMap.emplace(kIndex, std::move(entry));
    return true;
  }
  if (!found->second.path.empty()) {
    set.console.Print("Parameter has been detected two or more times! --fw%d \n", kIndex);
    return false;
  }
  found->second.path = platform::Utf8ToWide(kText);
  return true;
}

bool AddStartBank(IspOptionSet& set, ParsedOptions& parsed, int kIndex,
                  const std::string& kText) {
  Console& console = set.console;
  int value = 0;
  // The text must parse as a number, must not be -1, and must lie in 0 to 255. For example "256"
  // fails with the range message, and the set is not touched on any failure.
  if (!ParseNumber(kText, value)) {
    console.Print("Parameter illegal! --bank%d %s \n", kIndex, kText.c_str());
    return false;
  }
  if (value == -1) {
    console.Print("Parameter illegal, start bank value is loss! --bank%d %s \n", kIndex,
                  kText.c_str());
    return false;
  }
  if (value < 0 || value > 255) {
    console.Print("Parameter out of range 0~255! --bank%d %s\n", kIndex, kText.c_str());
    return false;
  }
  parsed.startBank[kIndex] = value;
  // With no entry yet for this index, one is created with an empty path for a later firmware
  // option to fill.
  auto found = set.firmwareMap.find(kIndex);
  if (found == set.firmwareMap.end()) {
    FirmwareEntry entry;
    entry.startBank = value;
    entry.firmwareIndex = kIndex;
    set.firmwareMap.emplace(kIndex, std::move(entry));
  } else {
    found->second.startBank = value;
  }
  return true;
}

// Returns 0 on any handler failure, 1 right after the license, and otherwise what ValidateOptions
// returns.
int ParseOptions(IspOptionSet& set, int argc, char** argv) {
  Console& console = set.console;
  ParsedOptions parsed;
  OptionGroups groups;
  // groups must outlive table: the flag entries point into it, and the parser writes through them
  // during GetOpt.
  const std::vector<LongOption> table = BuildOptionTable(groups);
  DnYoCmdLindParse parser(console.Err());
  parser.AddLongOptions(table.data());

  bool licensed = false;
  for (;;) {
    int longIndex = -1;
    const int value = parser.GetOpt(argc, argv, &longIndex);
    if (value == -1) break;
    // 0 means a flag option wrote its bit into its group variable. A group variable holds only its
    // latest bit, so ORing every group into its mask after each flag collects all the flags given.
    if (value == 0) {
      parsed.actionMask |= groups.action;
      parsed.signTypeMask |= groups.signType;
      parsed.versionMask |= groups.version;
      parsed.mergeMask |= groups.merge;
      const char* name = longIndex >= 0 ? table[static_cast<size_t>(longIndex)].name : "";
      const char* argument = parser.OptionArgument();
      if (std::strcmp(name, "userdefined") == 0) {
        parsed.userDefinedModeText = argument != nullptr ? argument : "";
      } else if (std::strcmp(name, "write") == 0 && parsed.actionMask == 0x200000) {
        parsed.mergeWriteText = argument != nullptr ? argument : "";
      }
      continue;
    }
    // An option the parser rejects is reported and skipped, and parsing goes on.
    if (value == '?') {
      console.Print("illegal option ' %c '!\n", parser.OptionError());
      continue;
    }
    if (!HandleValuedOption(set, parsed, value, parser.OptionArgument(), licensed)) return 0;
    if (licensed) return 1;
  }

  // Leftover non-option arguments are listed, but they do not fail the parse.
  if (parser.OptionIndex() < argc) {
    console.Print("non-option ARGV-elements: ");
    for (int i = parser.OptionIndex(); i < argc; ++i) console.Print("%s ", argv[i]);
    console.Print("\n");
  }
  return ValidateOptions(set, parsed);
}

}  // namespace flashwright
