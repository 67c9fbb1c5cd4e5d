#pragma once

// The whole simulated desk, as its JSON file holds it:
//
//   {
//     "version": 1,
//     "journal": "desk.journal",     optional: every transfer is appended there (a path
//                                    relative to the desk file's folder, or absolute)
//     "monitors": [ ... ],           see DeskMonitor
//     "panel": {"present": true, "policy": 0, "ac": 80, "dc": 60, "ioctlFails": false},
//     "scalers": [{"id": "s1", "monitor": "left", "flashImage": "s1.bin", ...}],  see Scaler
//     "hubs": [{"id": "hub1", "instance": 1, "hwId": "...", "path": "...", "pid": "2817",
//               "vid": "2109", "level": 1, "port": 2, "type": 2, "firmwareVersion": 515}],
//     "hubFaults": {"initLibFails": false, "listAllDevFails": false, "openHubFails": false,
//                   "failTransfer": 0},
//     "hubBusKHz": 0,                hub I2C clock: transfers take their bus time (0: none)
//     "faults": {"screenkeepInitFails": false, "displayConfigFails": false,
//                "physicalMonitorsFail": false, "displaySettingsFail": false,
//                "changeDisplaySettingsFails": false}
//   }
//
// Keys this class does not know are kept and written back unchanged, so later parts of
// the desk (hubs, scaler command stores) survive a rewrite by an older reader.

#include "desk/DeskMonitor.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace simdesk {

class Desk {
 public:
  // The built-in panel (the "\\.\LCD" device) and its brightness.
  struct Panel {
    bool present = false;
    uint8_t policy = 0;
    uint8_t ac = 100;
    uint8_t dc = 100;
    bool ioctlFails = false;
  };

  // A monitor's scaler; its flash image is a file of raw bytes beside the desk. Behind a
  // hub it answers on the hub's I2C (see HubBus); the fields after extra serve that side.
  struct Scaler {
    std::string id;
    std::string monitor;     // id of the monitor it drives; may be empty
    std::string flashImage;  // relative to the desk file's folder, or absolute
    nlohmann::json extra;
    int busyReads = 0;           // "busyReads": the next N DDC/CI reads answer busy
    int writesBeforeEffect = 0;  // "writesBeforeEffect": the next N Set VCP writes change nothing
    std::string serial;          // "serial": 12 letters and digits
    int serialVariant = 1;       // "serialVariant": the serial-number request it answers, 1..4
    // "commands": the maker's command store, data by sub-command ("0x41": "hex").
    std::map<uint8_t, std::vector<uint8_t>> commands;
    // "reply": the answer waiting for the next read ("" reads as zero bytes; absent: none).
    std::optional<std::vector<uint8_t>> reply;
    uint32_t ispBank = 0;        // "ispBank": the flash bank the ISP port points at
  };

  // A USB hub with the record its hub library lists.
  struct Hub {
    std::string id;
    uint32_t instance = 0;
    std::string hwId;
    std::string path;
    std::string pid;   // hexadecimal digits without a prefix, at most 4
    std::string vid;
    uint32_t level = 0;
    uint32_t port = 0;
    uint32_t type = 2;  // HubDevType
    uint16_t firmwareVersion = 0;
    nlohmann::json extra;
  };

  // Switches of the hub library. failTransfer N: the Nth I2C transfer from now fails.
  struct HubFaults {
    bool initLibFails = false;
    bool listAllDevFails = false;
    bool openHubFails = false;
    int failTransfer = 0;
  };

  struct Faults {
    bool screenkeepInitFails = false;         // the display-control entry refuses Init
    bool displayConfigFails = false;          // the active-path query fails
    bool physicalMonitorsFail = false;        // physical-monitor queries fail
    bool displaySettingsFail = false;         // reading display settings fails
    bool changeDisplaySettingsFails = false;  // applying display settings fails
  };

  std::string journal;
  std::vector<DeskMonitor> monitors;
  Panel panel;
  std::vector<Scaler> scalers;
  std::vector<Hub> hubs;
  HubFaults hubFaults;
  uint32_t hubBusKHz = 0;
  Faults faults;
  nlohmann::json extra;

  DeskMonitor* FindMonitor(const std::string& kId);
  const DeskMonitor* FindMonitor(const std::string& kId) const;
  Hub* FindHub(const std::string& kId);
  Hub* FindHubByInstance(uint32_t instance);
  Scaler* FindScaler(const std::string& kId);
  // The monitor behind a hub (its "hub" names the hub) and that monitor's scaler; null
  // when there is none.
  DeskMonitor* MonitorBehindHub(const std::string& kHubId);
  Scaler* ScalerOfMonitor(const std::string& kMonitorId);

  // false with *pError set for malformed JSON or a malformed desk (duplicate ids too).
  static bool Parse(const std::string& kText, Desk& desk, std::string* pError);
  static bool FromJson(const nlohmann::json& kObject, Desk& desk, std::string* pError);
  nlohmann::json ToJson() const;
  std::string Serialize() const;  // indented JSON with a final line end
};

}  // namespace simdesk
