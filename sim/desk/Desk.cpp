/*
 * Reads and writes the simulated desk's JSON and looks up its monitors, scalers and hubs by id.
 * FromJson builds a Desk section by section into a local copy and turns each malformed value into
 * an exception. That exception becomes one error message, and the result is assigned only on
 * success. Each scaler, each hub and the desk itself keep in extra the JSON keys this code does
 * not read. ToJson starts from that extra and writes the known fields over it, so unknown keys
 * survive a round trip.
 */
#include "desk/Desk.h"

#include "desk/HexBytes.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace simdesk {

using nlohmann::json;

namespace {

// An absent key gives fallback. A value outside 0..255 throws, and so does a non-number from the
// JSON library; both are caught in FromJson.
uint8_t ByteField(const json& kObject, const char* kKey, uint8_t fallback) {
  const int value = kObject.value(kKey, int(fallback));
  if (value < 0 || value > 255) throw std::invalid_argument(std::string("\"") + kKey + "\" must be 0..255");
  return static_cast<uint8_t>(value);
}

// Read as long long so that negatives and values above 0xFFFFFFFF are caught before narrowing;
// with maximum 4, a 5 fails with "serialVariant" must be 0..4.
uint32_t Unsigned(const json& kObject, const char* kKey, uint32_t fallback, uint32_t maximum) {
  const long long value = kObject.value(kKey, static_cast<long long>(fallback));
  if (value < 0 || value > maximum) {
    throw std::invalid_argument(std::string("\"") + kKey + "\" must be 0.." + std::to_string(maximum));
  }
  return static_cast<uint32_t>(value);
}

// Throws unless the value is a string that HexBytes::Parse accepts; kWhat names the field in the
// message.
std::vector<uint8_t> HexField(const json& kValue, const std::string& kWhat) {
  std::vector<uint8_t> bytes;
  if (!kValue.is_string() || !HexBytes::Parse(kValue.get<std::string>(), bytes)) {
    throw std::invalid_argument(kWhat + " must be hex text");
  }
  return bytes;
}

void ReadScalerSide(const json& kItem, Desk::Scaler& scaler) {
  scaler.busyReads = kItem.value("busyReads", 0);
  scaler.writesBeforeEffect = kItem.value("writesBeforeEffect", 0);
  scaler.serial = kItem.value("serial", std::string());
  scaler.serialVariant = static_cast<int>(Unsigned(kItem, "serialVariant", 1, 4));
  if (kItem.contains("commands")) {
    for (const auto& [key, value] : kItem.at("commands").items()) {
      // Keys are read with base 0, so "0x41" and "65" both name sub-command 65, which ByteKey
      // writes back as "0x41".
      const long code = std::strtol(key.c_str(), nullptr, 0);
      if (code < 0 || code > 255) throw std::invalid_argument("command \"" + key + "\" is not a byte");
      scaler.commands[static_cast<uint8_t>(code)] = HexField(value, "command " + key);
    }
  }
  // A null reply counts as absent, while "" gives an empty reply, which ToJson keeps apart from an
  // absent one.
  if (kItem.contains("reply") && !kItem.at("reply").is_null()) scaler.reply = HexField(kItem.at("reply"), "reply");
  scaler.ispBank = Unsigned(kItem, "ispBank", 0, 255);
}

// Two upper-case hex digits after 0x: 10 gives "0x0A".
std::string ByteKey(uint8_t code) {
  char text[8];
  std::snprintf(text, sizeof(text), "0x%02X", code);
  return text;
}

}  // namespace

// Linear search; the first element with a matching id is returned.
Desk::Hub* Desk::FindHub(const std::string& kId) {
  for (Hub& hub : hubs) {
    if (hub.id == kId) return &hub;
  }
  return nullptr;
}

Desk::Hub* Desk::FindHubByInstance(uint32_t instance) {
  for (Hub& hub : hubs) {
    if (hub.instance == instance) return &hub;
  }
  return nullptr;
}

Desk::Scaler* Desk::FindScaler(const std::string& kId) {
  for (Scaler& scaler : scalers) {
    if (scaler.id == kId) return &scaler;
  }
  return nullptr;
}

// Monitors with no hub are skipped, so an empty kHubId matches none; the first monitor naming the
// hub wins.
DeskMonitor* Desk::MonitorBehindHub(const std::string& kHubId) {
  for (DeskMonitor& monitor : monitors) {
    if (!monitor.hub.empty() && monitor.hub == kHubId) return &monitor;
  }
  return nullptr;
}

Desk::Scaler* Desk::ScalerOfMonitor(const std::string& kMonitorId) {
  for (Scaler& scaler : scalers) {
    if (scaler.monitor == kMonitorId) return &scaler;
  }
  return nullptr;
}

DeskMonitor* Desk::FindMonitor(const std::string& kId) {
  for (DeskMonitor& monitor : monitors) {
    if (monitor.id == kId) return &monitor;
  }
  return nullptr;
}

// Reuses the non-const lookup, which only reads.
const DeskMonitor* Desk::FindMonitor(const std::string& kId) const {
  return const_cast<Desk*>(this)->FindMonitor(kId);
}

bool Desk::Parse(const std::string& kText, Desk& desk, std::string* pError) {
  // Parsing without exceptions yields a discarded value on bad text instead of throwing.
  const json object = json::parse(kText, nullptr, false);
  if (object.is_discarded()) {
    if (pError) *pError = "the desk file is not valid JSON";
    return false;
  }
  return FromJson(object, desk, pError);
}

bool Desk::FromJson(const json& kObject, Desk& desk, std::string* pError) {
  // Everything is built in d, so desk keeps its old contents when any part fails.
  Desk d;
  // where names the section being read and prefixes its errors, e.g. panel: "ac" must be 0..255.
  // While it is "desk", the message stands alone.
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
        // A second monitor with the same id fails the whole parse.
        if (!ids.insert(monitor.id).second) {
          throw std::invalid_argument("duplicate monitor id \"" + monitor.id + "\"");
        }
        d.monitors.push_back(std::move(monitor));
      }
    }

    if (kObject.contains("panel")) {
      where = "panel";
      const json& panel = kObject.at("panel");
      // A "panel" object with no "present" field counts as present, unlike the struct's default of
      // false.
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
        // Ids default to scaler1, scaler2 and so on by position.
        scaler.id = list[i].value("id", "scaler" + std::to_string(i + 1));
        scaler.monitor = list[i].value("monitor", std::string());
        scaler.flashImage = list[i].value("flashImage", std::string());
        ReadScalerSide(list[i], scaler);
        // extra keeps a copy of the item minus the keys read here, so other keys pass through
        // unchanged.
        scaler.extra = list[i];
        for (const char* key : {"id", "monitor", "flashImage", "busyReads", "writesBeforeEffect", "serial",
                                "serialVariant", "commands", "reply", "ispBank"}) {
          scaler.extra.erase(key);
        }
        d.scalers.push_back(std::move(scaler));
      }
    }

    if (kObject.contains("hubs")) {
      where = "hubs";
      const json& list = kObject.at("hubs");
      if (!list.is_array()) throw std::invalid_argument("must be an array");
      std::set<std::string> ids;
      for (size_t i = 0; i < list.size(); ++i) {
        const json& item = list[i];
        Hub hub;
        hub.id = item.value("id", "hub" + std::to_string(i + 1));
        if (!ids.insert(hub.id).second) throw std::invalid_argument("duplicate hub id \"" + hub.id + "\"");
        // instance defaults to the position plus one, so a first hub without one gets 1.
        hub.instance = Unsigned(item, "instance", static_cast<uint32_t>(i + 1), 0xFFFFFFFFu);
        hub.hwId = item.value("hwId", std::string());
        hub.path = item.value("path", std::string());
        hub.pid = item.value("pid", std::string());
        hub.vid = item.value("vid", std::string());
        // Checked as text lengths: pid and vid take at most four characters, and hwId and path
        // must stay under 1024.
        if (hub.pid.size() > 4 || hub.vid.size() > 4) throw std::invalid_argument("pid and vid take at most 4 digits");
        if (hub.hwId.size() >= 1024 || hub.path.size() >= 1024) throw std::invalid_argument("hwId or path too long");
        hub.level = Unsigned(item, "level", 0, 0xFFFFFFFFu);
        hub.port = Unsigned(item, "port", 0, 0xFFFFFFFFu);
        hub.type = Unsigned(item, "type", 2, 0xFFFFFFFFu);
        hub.firmwareVersion = static_cast<uint16_t>(Unsigned(item, "firmwareVersion", 0, 0xFFFF));
        hub.extra = item;
        for (const char* key : {"id", "instance", "hwId", "path", "pid", "vid", "level", "port", "type",
                                "firmwareVersion"}) {
          hub.extra.erase(key);
        }
        d.hubs.push_back(std::move(hub));
      }
    }

    // Capped at 10000; 0 when absent.
    d.hubBusKHz = Unsigned(kObject, "hubBusKHz", 0, 10000);

    if (kObject.contains("hubFaults")) {
      where = "hubFaults";
      const json& f = kObject.at("hubFaults");
      d.hubFaults.initLibFails = f.value("initLibFails", false);
      d.hubFaults.listAllDevFails = f.value("listAllDevFails", false);
      d.hubFaults.openHubFails = f.value("openHubFails", false);
      d.hubFaults.failTransfer = f.value("failTransfer", 0);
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
    for (const char* key : {"version", "journal", "monitors", "panel", "scalers", "hubs", "hubFaults", "hubBusKHz",
                            "faults"}) {
      d.extra.erase(key);
    }
  } catch (const std::exception& kError) {
    // The invalid_argument throws above and type errors from the JSON library all end up in this
    // one message.
    if (pError) *pError = where == "desk" ? kError.what() : where + ": " + kError.what();
    return false;
  }
  desk = std::move(d);
  return true;
}

json Desk::ToJson() const {
  // Unknown keys come first and known ones are written over them; a non-object extra, such as the
  // null of a default-constructed json, starts empty.
  json object = extra.is_object() ? extra : json::object();
  object["version"] = 1;
  // journal is omitted when empty, as are hubBusKHz and several scaler fields at their defaults,
  // which FromJson restores on reading; panel, hubFaults and faults are always written whole.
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
    if (scaler.busyReads != 0) item["busyReads"] = scaler.busyReads;
    if (scaler.writesBeforeEffect != 0) item["writesBeforeEffect"] = scaler.writesBeforeEffect;
    if (!scaler.serial.empty()) item["serial"] = scaler.serial;
    item["serialVariant"] = scaler.serialVariant;
    if (!scaler.commands.empty()) {
      json commands = json::object();
      // Sub-commands come out in ascending order because commands is a std::map.
      for (const auto& [code, bytes] : scaler.commands) commands[ByteKey(code)] = HexBytes::Format(bytes);
      item["commands"] = commands;
    }
    if (scaler.reply) item["reply"] = HexBytes::Format(*scaler.reply);
    if (scaler.ispBank != 0) item["ispBank"] = scaler.ispBank;
    scalerList.push_back(item);
  }
  object["scalers"] = scalerList;
  json hubList = json::array();
  for (const Hub& hub : hubs) {
    json item = hub.extra.is_object() ? hub.extra : json::object();
    item["id"] = hub.id;
    // Every hub field is written, defaults included.
    item["instance"] = hub.instance;
    item["hwId"] = hub.hwId;
    item["path"] = hub.path;
    item["pid"] = hub.pid;
    item["vid"] = hub.vid;
    item["level"] = hub.level;
    item["port"] = hub.port;
    item["type"] = hub.type;
    item["firmwareVersion"] = hub.firmwareVersion;
    hubList.push_back(item);
  }
  object["hubs"] = hubList;
  if (hubBusKHz != 0) object["hubBusKHz"] = hubBusKHz;
  object["hubFaults"] = {{"initLibFails", hubFaults.initLibFails},
                         {"listAllDevFails", hubFaults.listAllDevFails},
                         {"openHubFails", hubFaults.openHubFails},
                         {"failTransfer", hubFaults.failTransfer}};
  object["faults"] = {{"screenkeepInitFails", faults.screenkeepInitFails},
                      {"displayConfigFails", faults.displayConfigFails},
                      {"physicalMonitorsFail", faults.physicalMonitorsFail},
                      {"displaySettingsFail", faults.displaySettingsFail},
                      {"changeDisplaySettingsFails", faults.changeDisplaySettingsFails}};
  return object;
}

std::string Desk::Serialize() const { return ToJson().dump(2) + "\n"; }

}  // namespace simdesk
