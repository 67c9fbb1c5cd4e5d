/*
 * Picks one firmware .bin file from the engine's folder by one of two routes. FindFirmwareByPrefix
 * keeps names beginning with strFwPrefix from the settings INI, and writes that settings path into
 * set.param.settingsFile along the way. FindFirmwareUserDefined reads IspUserDefined.txt through
 * ReadUserDefinedInfo, then narrows the sorted list by SI, model and panel name texts and by the
 * version rule in MatchVersion. Either route succeeds only when exactly one name is left, and each
 * failure prints a console message.
 */
#include "flashwright/FirmwareSearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "flashwright/Console.h"
#include "flashwright/EnginePaths.h"
#include "flashwright/IniReader.h"
#include "flashwright/IspOptionSet.h"
#include "flashwright/TrimBlanks.h"
#include "flashwright/ValueParsers.h"
#include "text/TextConvert.h"

namespace flashwright {
namespace {

constexpr const char* kUserDefinedSection = "UserDefinedInfo";
// The size limit handed to every GetIniString read in this file.
constexpr size_t kIniTextUnits = 260;

// Compares ASCII letters without regard to case, so ".BIN" matches ".bin".
bool EndsWithNoCase(std::string_view kName, std::string_view kSuffix) {
  if (kName.size() < kSuffix.size()) return false;
  const auto tail = kName.substr(kName.size() - kSuffix.size());
  return std::equal(tail.begin(), tail.end(), kSuffix.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

std::string Trim(std::string_view kText) { return std::string(TrimBlanks(kText)); }

void KeepContaining(std::vector<std::string>& names, const std::string& kText) {
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const std::string& name) {
                               // The match is a case-sensitive substring search.
                               return name.find(kText) == std::string::npos;
                             }),
              names.end());
}

// Plain text, or blank-separated numbers that are character codes (or version parts).
bool ReadRecordText(const std::string& kFile, const char* pKey, int kMode, bool kVersion,
                    std::string& text) {
  std::string raw;
  // A missing key reads as "" and counts as success with empty text.
  GetIniString(kFile, kUserDefinedSection, pKey, "", raw, kIniTextUnits);
  text.clear();
  if (raw.empty()) return true;
  // Mode 0 takes the trimmed text; any other mode reads blank-separated numbers.
  if (kMode == 0) {
    text = Trim(raw);
    return true;
  }
  for (const auto& piece : SplitText(raw, ' ')) {
    int value = 0;
    // One piece that is not a number fails the whole read.
    if (!ParseNumber(piece, value)) return false;
    // Version parts are joined with dots, so "1 2 3" becomes "1.2.3"; otherwise each number
    // becomes one character with that code, written as UTF-8.
    if (kVersion) {
      if (!text.empty()) text += '.';
      text += std::to_string(value);
    } else {
      text += platform::WideToUtf8(std::wstring(1, static_cast<wchar_t>(value)));
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> ListFiles(const std::string& kFolder, std::string_view kExtension) {
  std::vector<std::string> names;
  // An empty folder lists the current directory.
  DIR* dir = ::opendir(kFolder.empty() ? "." : kFolder.c_str());
  if (dir == nullptr) return names;
  std::string folder = kFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!EndsWithNoCase(name, kExtension)) continue;
    // A folder with a matching name is no firmware file.
    struct stat info {};
    // stat uses the joined path because d_name alone is relative to the folder.
    if (::stat((folder + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    names.push_back(name);
  }
  ::closedir(dir);
  // Sorting makes the result independent of readdir order.
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadUserDefinedInfo(Console& console, const std::string& kModuleDir,
                         const std::string& kOutputDir, UserDefinedInfoRecord& record) {
  std::string file;
  // With no output directory the file is read from the module folder.
  if (kOutputDir.empty()) {
    file = kModuleDir + "IspUserDefined.txt";
  } else {
    // A relative output directory is the engine's own folder's, like every engine path.
    file = ResolvePath(kModuleDir, kOutputDir);
    // Either separator counts as a trailing one.
    if (file.back() != '\\' && file.back() != '/') file += '/';
    file += "IspUserDefined.txt";
  }

  struct ModeKey {
    const char* key;
    const char* message;
    int* mode;
  };
  const ModeKey modes[] = {
      {"RecordSIMode", "Record si mode setting error!", &record.recordSIMode},
      {"RecordModelMode", "Record model mode setting error!", &record.recordModelMode},
      {"RecordPanelMode", "Record panel mode setting error!", &record.recordPanelMode},
  };
  for (const auto& mode : modes) {
    const int value = GetIniInt(file, kUserDefinedSection, mode.key, 0);
    // A mode of 3 or more is reported and replaced by 0, and reading goes on.
    if (value < 3) {
      *mode.mode = value;
    } else {
      console.Print("%s", mode.message);
      *mode.mode = 0;
    }
  }
  record.recordVersionMode = GetIniInt(file, kUserDefinedSection, "RecordVersionMode", 0);
  // Unlike the three name modes, a bad version or find mode ends the read with failure.
  if (record.recordVersionMode >= 3) {
    console.Print("Record version mode setting error!");
    return false;
  }
  record.findBinUseVerMode = GetIniInt(file, kUserDefinedSection, "FindBinUseVerMode", 0);
  if (record.findBinUseVerMode >= 2) {
    console.Print("Find bin version mode setting error!");
    return false;
  }

  record.ignoreSIName = GetIniInt(file, kUserDefinedSection, "IgnoreSIName", 0);
  record.ignoreModelName = GetIniInt(file, kUserDefinedSection, "IgnoreModelName", 0);
  record.ignorePanelName = GetIniInt(file, kUserDefinedSection, "IgnorePanelName", 0);
  record.ignoreVersionName = GetIniInt(file, kUserDefinedSection, "IgnoreVersionName", 0);
  record.ignoreCapabilityInfo = GetIniInt(file, kUserDefinedSection, "IgnoreCapabilityInfo", 0);
  // If all four names were ignored nothing would be left to filter by, so this is rejected;
  // CapabilityInfo is not part of the test.
  if (record.ignoreSIName && record.ignoreModelName && record.ignorePanelName &&
      record.ignoreVersionName) {
    console.Print("Ignore setting error!");
    return false;
  }

  // Each text is read in its own record mode, and only the version is built as dotted parts.
  if (!ReadRecordText(file, "SIName", record.recordSIMode, false, record.siName) ||
      !ReadRecordText(file, "ModelName", record.recordModelMode, false, record.modelName) ||
      !ReadRecordText(file, "PanelName", record.recordPanelMode, false, record.panelName) ||
      !ReadRecordText(file, "Version", record.recordVersionMode, true, record.version)) {
    return false;
  }
  std::string capability;
  GetIniString(file, kUserDefinedSection, "CapabilityInfo", "", capability, kIniTextUnits);
  record.capabilityInfo = Trim(capability);
  return true;
}

bool MatchVersion(std::vector<std::string>& names, int kMode, const std::string& kVersion,
                  const std::string& kFront) {
  // Mode 0 keeps names containing the front text followed directly by the version.
  if (kMode == 0) {
    KeepContaining(names, kFront + kVersion);
    return true;
  }
  std::string version = Trim(kVersion);
  // Example: version "2 10" becomes "2.10", major "2.", and with an empty front "fw2.bin" is
  // dropped while "fw2.10.bin" stays. Only the first occurrence of each string is compared.
  std::replace(version.begin(), version.end(), ' ', '.');
  const size_t point = version.find('.');
  if (point == std::string::npos) {
    // A version with no dot leaves no candidate and fails.
    names.clear();
    return false;
  }
  const std::string major = version.substr(0, point + 1);
  const std::string wanted = kFront + major;
  const std::string followedByBin = wanted + "bin";
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const std::string& name) {
                               const size_t at = name.find(wanted);
                               return at == std::string::npos ||
                                      name.find(followedByBin) == at;
                             }),
              names.end());
  return true;
}

bool FindFirmwareByPrefix(IspOptionSet& set, const std::string& kSettingFileText,
                          std::string& name) {
  Console& console = set.console;
  std::vector<std::string> names = ListFiles(set.moduleDir, ".bin");
  if (names.empty()) {
    console.Print("Cannot find bin in current dir!\n");
    return false;
  }
  std::string settingsFile;
  if (kSettingFileText.empty()) {
    settingsFile = set.moduleDir + "IspSetting.ini";
    // A default path that does not fit the field is cleared locally as well; a given path is used
    // even when its copy into the field fails.
    if (!CopyToWideField(settingsFile, set.param.settingsFile, kPathUnits)) settingsFile.clear();
  } else {
    settingsFile = ResolvePath(set.moduleDir, kSettingFileText);
    CopyToWideField(settingsFile, set.param.settingsFile, kPathUnits);
  }
  std::string prefix;
  GetIniString(settingsFile, "ISP_Fw", "strFwPrefix", "", prefix, kIniTextUnits);
  if (prefix.empty()) {
    console.Print("Cannot fw prefix setting!\n");
    return false;
  }
  names.erase(std::remove_if(names.begin(), names.end(),
                             [&](const std::string& candidate) {
                               // A name must begin with the prefix and be longer than it, so a
                               // name equal to the prefix is excluded.
                               return candidate.size() <= prefix.size() ||
                                      candidate.compare(0, prefix.size(), prefix) != 0;
                             }),
              names.end());
  // No match and several matches both fail.
  if (names.size() != 1) {
    console.Print("find %d match fw base on prefix %s, fail!\n", static_cast<int>(names.size()),
                  prefix.c_str());
    return false;
  }
  name = names.front();
  return true;
}

bool FindFirmwareUserDefined(IspOptionSet& set, const std::string& kOutputDir,
                             std::string& name) {
  Console& console = set.console;
  // An empty listing is not checked here; it ends at the count check below with 0.
  std::vector<std::string> names = ListFiles(set.moduleDir, ".bin");
  UserDefinedInfoRecord record;
  if (!ReadUserDefinedInfo(console, set.moduleDir, kOutputDir, record)) {
    console.Print("get userdefined info fail!\n");
    return false;
  }
  struct Filter {
    int ignore;
    const std::string* text;
    const char* message;
  };
  const Filter filters[] = {
      {record.ignoreSIName, &record.siName, "cann't find fw use userdefined SI name info!\n"},
      {record.ignoreModelName, &record.modelName,
       "cann't find fw use userdefined model name info!\n"},
      {record.ignorePanelName, &record.panelName,
       "cann't find fw use userdefined panel name info!\n"},
  };
  for (const auto& filter : filters) {
    // An ignored filter or an empty text leaves the list as it is.
    if (filter.ignore != 0 || filter.text->empty()) continue;
    KeepContaining(names, *filter.text);
    if (names.empty()) {
      console.Print("%s", filter.message);
      return false;
    }
  }
  if (record.ignoreVersionName == 0 && !record.version.empty()) {
    // Unless ignored, the capability text goes directly in front of the version in the match.
    const std::string front = record.ignoreCapabilityInfo == 0 ? record.capabilityInfo : "";
    if (!MatchVersion(names, record.findBinUseVerMode, record.version, front) ||
        names.empty()) {
      console.Print("cann't find fw use userdefined version name info!\n");
      return false;
    }
  }
  // Exactly one file must remain after all filters.
  if (names.size() != 1) {
    console.Print("%d bin file find user userdefined info!\n", static_cast<int>(names.size()));
    return false;
  }
  name = names.front();
  return true;
}

}  // namespace flashwright
