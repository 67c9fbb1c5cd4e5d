#include "desk/Desk.h"

#include <set>

namespace simdesk {

using nlohmann::json;

namespace {

uint8_t ByteField(const json& kObject, const char* kKey, uint8_t fallback) {
  const int value = kObject.value(kKey, int(fallback));
  if (value < 0 || value > 255) throw std::invalid_argument(std::string("\"") + kKey + "\" must be 0..255");
  return static_cast<uint8_t>(value);
}

}  // namespace

DeskMonitor* Desk::FindMonitor(const std::string& kId) {
  for (DeskMonitor& monitor : monitors) {
    if (monitor.id == kId) return &monitor;
  }
  return nullptr;
}

const DeskMonitor* Desk::FindMonitor(const std::string& kId) const {
  return const_cast<Desk*>(this)->FindMonitor(kId);
}

bool Desk::Parse(const std::string& kText, Desk& desk, std::string* pError) {
  const json object = json::parse(kText, nullptr, false);
  if (object.is_discarded()) {
    if (pError) *pError = "the desk file is not valid JSON";
    return false;
  }
  return FromJson(object, desk, pError);
}

bool Desk::FromJson(const json& kObject, Desk& desk, std::string* pError) {
  Desk d;
  std::string where = "desk";
  try {
    if (!kObject.is_object()) throw std::invalid_argument("not an object");
    const int version = kObject.value("version", 1);
    if (version != 1) throw std::invalid_argument("unknown version " + std::to_string(version));
    d.journal = kObject.value("journal", std::string());

    if (kObject.contains("monitors")) {
      const json& list = kObject.at("monitors");
      if (!list.is_array()) throw std::invalid_argument("\"monitors\" must be an array");
      std::set<std::string> ids;
      for (size_t i = 0; i < list.size(); ++i) {
        DeskMonitor monitor;
        std::string error;
        if (!DeskMonitor::FromJson(list[i], i, monitor, &error)) throw std::invalid_argument(error);
        if (!ids.insert(monitor.id).second) {
          throw std::invalid_argument("duplicate monitor id \"" + monitor.id + "\"");
        }
        d.monitors.push_back(std::move(monitor));
      }
    }

    if (kObject.contains("panel")) {
      where = "panel";
      const json& panel = kObject.at("panel");
      d.panel.present = panel.value("present", true);
      d.panel.policy = ByteField(panel, "policy", 0);
      d.panel.ac = ByteField(panel, "ac", 100);
      d.panel.dc = ByteField(panel, "dc", 100);
      d.panel.ioctlFails = panel.value("ioctlFails", false);
    }

    if (kObject.contains("scalers")) {
      where = "scalers";
      const json& list = kObject.at("scalers");
      if (!list.is_array()) throw std::invalid_argument("must be an array");
      for (size_t i = 0; i < list.size(); ++i) {
        Scaler scaler;
        scaler.id = list[i].value("id", "scaler" + std::to_string(i + 1));
        scaler.monitor = list[i].value("monitor", std::string());
        scaler.flashImage = list[i].value("flashImage", std::string());
        scaler.extra = list[i];
        for (const char* key : {"id", "monitor", "flashImage"}) scaler.extra.erase(key);
        d.scalers.push_back(std::move(scaler));
      }
    }

    if (kObject.contains("faults")) {
      where = "faults";
      const json& f = kObject.at("faults");
      d.faults.screenkeepInitFails = f.value("screenkeepInitFails", false);
      d.faults.displayConfigFails = f.value("displayConfigFails", false);
      d.faults.physicalMonitorsFail = f.value("physicalMonitorsFail", false);
      d.faults.displaySettingsFail = f.value("displaySettingsFail", false);
      d.faults.changeDisplaySettingsFails = f.value("changeDisplaySettingsFails", false);
    }

    d.extra = kObject;
    for (const char* key : {"version", "journal", "monitors", "panel", "scalers", "faults"}) {
      d.extra.erase(key);
    }
  } catch (const std::exception& kError) {
    if (pError) *pError = where == "desk" ? kError.what() : where + ": " + kError.what();
    return false;
  }
  desk = std::move(d);
  return true;
}

json Desk::ToJson() const {
  json object = extra.is_object() ? extra : json::object();
  object["version"] = 1;
  if (!journal.empty()) object["journal"] = journal;
  json list = json::array();
  for (const DeskMonitor& monitor : monitors) list.push_back(monitor.ToJson());
  object["monitors"] = list;
  object["panel"] = {{"present", panel.present}, {"policy", panel.policy}, {"ac", panel.ac},
                     {"dc", panel.dc}, {"ioctlFails", panel.ioctlFails}};
  json scalerList = json::array();
  for (const Scaler& scaler : scalers) {
    json item = scaler.extra.is_object() ? scaler.extra : json::object();
    item["id"] = scaler.id;
    item["monitor"] = scaler.monitor;
    item["flashImage"] = scaler.flashImage;
    scalerList.push_back(item);
  }
  object["scalers"] = scalerList;
  object["faults"] = {{"screenkeepInitFails", faults.screenkeepInitFails},
                      {"displayConfigFails", faults.displayConfigFails},
                      {"physicalMonitorsFail", faults.physicalMonitorsFail},
                      {"displaySettingsFail", faults.displaySettingsFail},
                      {"changeDisplaySettingsFails", faults.changeDisplaySettingsFails}};
  return object;
}

std::string Desk::Serialize() const { return ToJson().dump(2) + "\n"; }

}  // namespace simdesk
