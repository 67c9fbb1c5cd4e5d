#pragma once

// The engine's 110 long options. Actions and the other flag groups store their bit in
// their group variable; valued options return their value.

#include <vector>

#include "flashwright/LongOption.h"

namespace flashwright {

constexpr int kOptionCount = 110;

// The variables the flag options write into, one per group.
struct OptionGroups {
  int action = 0;
  int signType = 0;
  int version = 0;
  int merge = 0;
};

// Values returned for the valued options (also the option error of their messages).
enum OptionValue {
  kOptFw = 1,
  kOptSignFile = 2,
  kOptKeyPair = 3,
  kOptVerifyKey = 4,
  kOptSignKey = 5,
  kOptSubCert = 6,
  kOptNextVerifyKey = 7,
  kOptDsMode = 8,
  kOptComm = 15,
  kOptBank = 16,
  kOptFw1 = 17,    // fwN is 15 + 2N
  kOptBank1 = 18,  // bankN is 16 + 2N
  kOptFw9 = 33,
  kOptBank9 = 34,
  kOptSlave = 35,
  kOptFlagAddr = 36,
  kOptFlagData = 37,
  kOptCompareVer = 38,
  kOptSearchFw = 39,
  kOptNewBoot = 40,
  kOptFactory = 41,
  kOptBoot = 42,
  kOptVerAddr = 44,
  kOptTotalVerLen = 45,
  kOptMajorVerLen = 46,
  kOptSubVerLen = 47,
  kOptRecordVerMode = 48,
  kOptIspChannel = 49,
  kOptDumpAddr = 50,
  kOptDumpLen = 51,
  kOptDumpName = 52,
  kOptSettingFile = 53,
  kOptEdpMode = 54,
  kOptWriteData = 55,
  kOptDdcciCmd = 56,
  kOptInfoType = 57,
  kOptMergeInfoType = 58,
  kOptSendExtraCmd = 59,
  kOptMergeFwGen = 60,
  kOptLogPath = 61,
  kOptOutputDir = 62,
  kOptSendUdiMode = 64,
  kOptUdMode = 65,
  kOptUdSetTime = 66,
  kOptDatPath = 67,
  kOptUdEvent = 68,
  kOptExtFwType = 69,
  kOptFirstExtFlashSize = 70,
  kOptBankEraseIndex = 71,
  kOptBankEraseCount = 72,
  kOptFwDataMode = 80,
  kOptLicense = 81,
};

// The table in its fixed order, ended by an entry with a null name; the flag options point
// into groups, which must outlive the table's use.
std::vector<LongOption> BuildOptionTable(OptionGroups& groups);

}  // namespace flashwright
