#pragma once

// The whole simulated desk, as its JSON file holds it:
//
//   {
//     "version": 1,
//     "journal": "desk.journal",     optional: every transfer is appended there (a path
//                                    relative to the desk file's folder, or absolute)
//     "monitors": [ ... ],           see DeskMonitor
//     "panel": {"present": true, "policy": 0, "ac": 80, "dc": 60, "ioctlFails": false},
//     "scalers": [{"id": "s1", "monitor": "left", "flashImage": "s1.bin"}],
//     "hubs": [ ... ],               kept as written, for the hub side
//     "faults": {"screenkeepInitFails": false, "displayConfigFails": false,
//                "physicalMonitorsFail": false, "displaySettingsFail": false,
//                "changeDisplaySettingsFails": false}
//   }
//
// Keys this class does not know are kept and written back unchanged, so later parts of
// the desk (hubs, scaler command stores) survive a rewrite by an older reader.

#include "desk/DeskMonitor.h"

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

  // A monitor's scaler; its flash image is a file of raw bytes beside the desk.
  struct Scaler {
    std::string id;
    std::string monitor;     // id of the monitor it drives; may be empty
    std::string flashImage;  // relative to the desk file's folder, or absolute
    nlohmann::json extra;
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
  Faults faults;
  nlohmann::json extra;

  DeskMonitor* FindMonitor(const std::string& kId);
  const DeskMonitor* FindMonitor(const std::string& kId) const;

  // false with *pError set for malformed JSON or a malformed desk (duplicate ids too).
  static bool Parse(const std::string& kText, Desk& desk, std::string* pError);
  static bool FromJson(const nlohmann::json& kObject, Desk& desk, std::string* pError);
  nlohmann::json ToJson() const;
  std::string Serialize() const;  // indented JSON with a final line end
};

}  // namespace simdesk
