#pragma once

// Picking the firmware file among the ".bin" files beside the engine: by the prefix in the
// settings file, or by the monitor data in "IspUserDefined.txt".

#include <string>
#include <string_view>
#include <vector>

namespace flashwright {

class Console;
class IspOptionSet;

// Names (without the folder) of the regular files in kFolder whose names end with
// kExtension, compared regardless of case; sorted by name.
std::vector<std::string> ListFiles(const std::string& kFolder, std::string_view kExtension);

struct UserDefinedInfoRecord {
  std::string siName;
  std::string modelName;
  std::string panelName;
  std::string version;
  std::string capabilityInfo;
  int recordSIMode = 0;
  int recordModelMode = 0;
  int recordPanelMode = 0;
  int recordVersionMode = 0;
  int findBinUseVerMode = 0;
  int ignoreSIName = 0;
  int ignoreModelName = 0;
  int ignorePanelName = 0;
  int ignoreVersionName = 0;
  int ignoreCapabilityInfo = 0;
};

// Reads "IspUserDefined.txt" from kOutputDir, or from kModuleDir when kOutputDir is empty.
bool ReadUserDefinedInfo(Console& console, const std::string& kModuleDir,
                         const std::string& kOutputDir, UserDefinedInfoRecord& record);

// Keeps the names that match the version (mode 0 whole, mode 1 up to its first point).
bool MatchVersion(std::vector<std::string>& names, int kMode, const std::string& kVersion,
                  const std::string& kFront);

// The only ".bin" in the module directory whose name is longer than the settings file's
// strFwPrefix and begins with it. kSettingFileText empty: the default settings file. The
// settings path is also written into the block's settingsFile field.
bool FindFirmwareByPrefix(IspOptionSet& set, const std::string& kSettingFileText,
                          std::string& name);

// The only ".bin" in the module directory matching the user-defined information.
bool FindFirmwareUserDefined(IspOptionSet& set, const std::string& kOutputDir,
                             std::string& name);

}  // namespace flashwright
