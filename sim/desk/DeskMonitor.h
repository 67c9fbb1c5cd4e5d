#pragma once

// One monitor of the simulated desk, as its JSON object holds it.
//
//   {
//     "id": "left",                          unique in the desk
//     "edid": "00ffffff...",                 the bytes as hex text, or the fields to build
//     "edid": {"vendor": "LMR", "model": "ZD5017", "serial": "5017A00042",
//              "productCode": 20497, "serialNumber": 42, "week": 10, "year": 2024,
//              "widthCm": 60, "heightCm": 34}     (timing from resolution and refreshRate)
//     "display": 1,                          the source: GDI name \\.\DISPLAY1
//     "videoPort": true,                     driven by the operating system's video port
//     "active": true,                        false: listed as a device, never as a path
//     "hub": "",                             the hub it sits behind; reached over its I2C
//     "description": "Generic PnP Monitor",  the monitor device's description text
//     "friendlyName": "",                    the display path's target name
//     "outputTechnology": 10,
//     "position": [0, 0], "resolution": [2560, 1440], "refreshRate": 59.95,
//     "orientation": 0,                      0, 1 (90), 2 (180), 3 (270 degrees)
//     "vcp": {"0x10": {"current": 50, "maximum": 100, "momentary": false}, ...},
//     "firmware": {"version": 42, "letter": "V"},  sets 0xC9 unless "vcp" holds it
//     "capabilities": "(prot(monitor)...)",
//     "registry": {"key": true, "type": 3, "edid": "hex"},  the registry's EDID value
//     "devicePath": "",                      replaces the monitor device path the
//                                            operating system reports (see DisplaySystem)
//     "faults": {...}                         see Faults
//   }
//
// Keys this class does not know are kept and written back unchanged.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace simdesk {

class DeskMonitor {
 public:
  struct Vcp {
    uint32_t current = 0;
    uint32_t maximum = 0;
    bool momentary = false;
  };

  // Counts: 0 off, N the next N transfers of that kind fail, negative: every one fails.
  struct Faults {
    bool noDdcAnswer = false;      // every DDC/CI transfer times out
    bool busy = false;             // every DDC/CI transfer answers busy
    int capLengthFailures = 0;     // capability-string length requests
    bool capStringFails = false;   // the capability-string request itself
    int vcpReadFailures = 0;       // VCP reads (feature reply)
    int vcpWriteFailures = 0;      // VCP writes
    bool vcpWritesIgnored = false; // writes succeed but the value stays
    int refreshZeroReads = 0;      // vertical-frequency reads that give 0
    bool sourceNameFails = false;  // its display path's source-name query fails
    bool targetNameFails = false;  // its display path's target-name query fails
    bool deviceHidden = false;     // its monitor device is not listed
  };

  std::string id;
  std::vector<uint8_t> edid;
  nlohmann::json edidSource;  // how "edid" was given: hex text or the builder's fields
  int display = 1;
  bool videoPort = true;
  bool active = true;
  std::string hub;
  std::string description = "Generic PnP Monitor";
  std::string friendlyName;
  uint32_t outputTechnology = 10;
  int positionX = 0;
  int positionY = 0;
  int resolutionX = 1920;
  int resolutionY = 1080;
  double refreshRate = 60.0;
  int orientation = 0;
  std::map<uint8_t, Vcp> vcp;
  std::string capabilities;
  std::string devicePath;            // empty: the operating system's usual form
  bool registryKey = true;
  uint32_t registryType = 3;         // binary
  bool registryEdidGiven = false;    // false: the registry holds the monitor's EDID
  std::vector<uint8_t> registryEdid;
  Faults faults;
  nlohmann::json extra;              // unknown keys, kept

  static constexpr uint8_t kFirmwareLevelCode = 0xC9;

  // The value of VCP 0xC9 for a firmware level: version in bits 8 to 15, and the letter's
  // character code in bits 16 to 23 (0: no letter of its own).
  static uint32_t FirmwareLevelValue(int version, char letter = 0);

  // The EDID value the registry holds for this monitor.
  const std::vector<uint8_t>& RegistryEdid() const { return registryEdidGiven ? registryEdid : edid; }

  // Hardware id as the operating system forms it: manufacturer ID and product code in
  // four upper-case hex digits ("LMR139F"); "Default_Monitor" for an unusable EDID.
  std::string HardwareId() const;

  // false with *pError set on a malformed object. index gives the default id.
  static bool FromJson(const nlohmann::json& kObject, size_t index, DeskMonitor& monitor,
                       std::string* pError);
  nlohmann::json ToJson() const;
};

}  // namespace simdesk
