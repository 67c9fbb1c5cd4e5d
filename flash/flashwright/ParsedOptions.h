/*
 * Plain holder that ParseOptions fills option by option and ValidateOptions reads once, copying,
 * parsing and checking its contents into the option set's parameter block. An empty text means the
 * option was not given. The nonzero defaults (factory 1, extFwType 5, mergeFwGen 2, udMode 4) pass
 * into the block unchanged when no option sets them.
 */
#pragma once

// Everything one command line said, collected by ParseOptions and checked by
// ValidateOptions.

#include <string>

namespace flashwright {

struct ParsedOptions {
  // One bit per action option seen; ValidateOptions refuses zero or more than one set bit.
  int actionMask = 0;
  int signTypeMask = 0;
  int versionMask = 0;
  // 2 asks for a merge write, 1 or 3 for a read.
  int mergeMask = 0;

  std::string userDefinedModeText;
  std::string commText;
  std::string fwText;
  std::string signFileText;
  std::string keyPairText;
  std::string verifyKeyText;
  std::string signKeyText;
  std::string subCertText;
  std::string nextVerifyKeyText;
  std::string slaveText;
  std::string mergeWriteText;
  std::string verAddrText;
  std::string totalVerLenText;
  std::string majorVerLenText;
  std::string subVerLenText;
  std::string recordVerModeText;
  std::string dumpAddrText;
  std::string dumpLenText;
  std::string dumpNameText;
  std::string settingFileText;
  std::string logPathText;
  std::string outputDirText;
  std::string searchFwText;
  std::string dataPathText;

  int ispChannel = 0;
  int compareVer = 0;
  int searchFwUsed = 0;
  int fwGiven = 0;
  int ddcciCmd = 0;
  int extFwType = 5;

  std::string firstExtFlashSizeText;
  std::string flagAddrText;
  std::string flagDataText;

  int newBoot = 0;
  int factory = 1;

  std::string dsModeText;
  std::string bootText;
  std::string writeDataText;

  int edpMode = 0;
  int infoType = 0;
  int mergeFwGen = 2;
  int mergeInfoType = 0;
  int sendExtraCmd = 0;
  int fwDataMode = 0;
  int sendUdiMode = 0;
  int udMode = 4;
  int udEvent = 0;
  int updateTime = 0;  // first number in the low byte, second in the next
  int startBank[10] = {};

  std::string bankEraseIndexText;
  std::string bankEraseCountText;
};

}  // namespace flashwright
