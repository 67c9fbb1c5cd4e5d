/*
 * Converts a monitor between its JSON object and DeskMonitor, and derives values from its EDID.
 * FromJson fills a fresh object field by field, checks ranges, and turns every exception into a
 * "monitor N: ..." message. It reads resolution and refresh rate before the EDID, so a built EDID
 * can take its timing from them. It reads firmware before the vcp table, so an explicit 0xC9 entry
 * wins. ToJson starts from the kept unknown keys and writes every known one back.
 */
#include "desk/DeskMonitor.h"

#include "desk/EdidBuilder.h"
#include "desk/HexBytes.h"

#include <cstdint>
#include <cstdio>

namespace simdesk {
namespace {

using nlohmann::json;

// These are the keys FromJson consumes; whatever else the object holds is copied into extra and
// written out again by ToJson. A key newly parsed must be listed here. Otherwise its original
// value stays in extra and reappears on output whenever ToJson does not set it.
const char* const kKnownKeys[] = {
    "id", "edid", "display", "videoPort", "active", "hub", "description", "friendlyName",
    "outputTechnology", "position", "resolution", "refreshRate", "orientation", "vcp",
    "firmware", "capabilities", "registry", "devicePath", "faults"};

bool ParseVcpCode(const std::string& kKey, uint8_t& code) {
  std::string digits = kKey;
  // Accepts one or two hex digits with an optional 0x prefix. "0x10" and "10" give 0x10, "0x1" is
  // padded to "01", and "0x100" or "123" are rejected as longer than a byte.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits = digits.substr(2);
  }
  if (digits.empty() || digits.size() > 2) return false;
  std::vector<uint8_t> bytes;
  if (!HexBytes::Parse(digits.size() == 1 ? "0" + digits : digits, bytes) || bytes.size() != 1) {
    return false;
  }
  code = bytes[0];
  return true;
}

std::string VcpKey(uint8_t code) {
  char text[8];
  // Codes are written back in one form, so a file that said "10" or "0x1" is saved as "0x10" or
  // "0x01".
  std::snprintf(text, sizeof(text), "0x%02X", code);
  return text;
}

uint32_t VcpNumber(const json& kEntry, const char* kKey) {
  // Read as a signed 64-bit number so that negative values and values above 32 bits are rejected
  // rather than wrapped. A missing key gives 0.
  const int64_t value = kEntry.value(kKey, int64_t(0));
  if (value < 0 || value > int64_t(UINT32_MAX)) {
    throw std::invalid_argument(std::string("VCP \"") + kKey + "\" out of range");
  }
  return static_cast<uint32_t>(value);
}

void ReadPair(const json& kObject, const char* kKey, int& first, int& second) {
  // An absent key keeps the caller's defaults, e.g. resolution 1920x1080 and position 0,0.
  // Elements that are not numbers make get throw.
  if (!kObject.contains(kKey)) return;
  const json& pair = kObject.at(kKey);
  if (!pair.is_array() || pair.size() != 2) {
    throw std::invalid_argument(std::string("\"") + kKey + "\" must be an array of two numbers");
  }
  first = pair.at(0).get<int>();
  second = pair.at(1).get<int>();
}

std::vector<uint8_t> BuildEdid(json& fields, const DeskMonitor& kMonitor) {
  // Missing timing fields are written into fields itself, which is the monitor's edidSource, so
  // ToJson saves them explicitly. After one save, changing the resolution in the file no longer
  // alters this EDID.
  if (!fields.contains("width")) fields["width"] = kMonitor.resolutionX;
  if (!fields.contains("height")) fields["height"] = kMonitor.resolutionY;
  if (!fields.contains("refresh")) fields["refresh"] = kMonitor.refreshRate;
  // productCode is checked as an int before narrowing to 16 bits, so a value such as 70000 is
  // rejected instead of wrapping.
  const int productCode = fields.value("productCode", 0);
  if (productCode < 0 || productCode > 0xFFFF) {
    throw std::invalid_argument("\"edid\": \"productCode\" must be 0..65535");
  }
  // Defaults are vendor LMR, week 1 of 2024 and 60 by 34 cm. If Build returns no bytes, error
  // holds the reason.
  EdidBuilder builder;
  builder.Vendor(fields.value("vendor", std::string("LMR")))
      .ProductCode(static_cast<uint16_t>(productCode))
      .ModelName(fields.value("model", std::string()))
      .SerialText(fields.value("serial", std::string()))
      .SerialNumber(fields.value("serialNumber", uint32_t(0)))
      .Manufactured(fields.value("week", 1), fields.value("year", 2024))
      .ScreenSizeCm(fields.value("widthCm", 60), fields.value("heightCm", 34))
      .Timing(fields.at("width").get<int>(), fields.at("height").get<int>(),
              fields.at("refresh").get<double>());
  std::string error;
  std::vector<uint8_t> bytes = builder.Build(&error);
  if (bytes.empty()) throw std::invalid_argument("\"edid\": " + error);
  return bytes;
}

}  // namespace

uint32_t DeskMonitor::FirmwareLevelValue(int version, char letter) {
  // Worked: version 42 with letter 'V' gives (0x56 << 16) | (0x2A << 8) = 0x562A00. Bits 0 to 7
  // stay zero, and a version above 255 keeps only its low byte.
  return (uint32_t(static_cast<unsigned char>(letter)) << 16) | (uint32_t(version & 0xFF) << 8);
}

std::string DeskMonitor::HardwareId() const {
  // Bytes 8 and 9 hold the manufacturer ID big-endian as three 5-bit letters, 1 = 'A'. Bytes 10
  // and 11 hold the product code little-endian. Example: letters 12, 13, 18 with bytes 0x9F, 0x13
  // give "LMR139F". Any letter outside 1..26 falls back to Default_Monitor.
  if (edid.size() < 12) return "Default_Monitor";
  const unsigned raw = unsigned(edid[8]) << 8 | edid[9];
  std::string id;
  for (int shift : {10, 5, 0}) {
    const unsigned letter = (raw >> shift) & 0x1F;
    if (letter < 1 || letter > 26) return "Default_Monitor";
    id.push_back(static_cast<char>('@' + letter));
  }
  char product[8];
  std::snprintf(product, sizeof(product), "%04X", unsigned(edid[10]) | unsigned(edid[11]) << 8);
  return id + product;
}

bool DeskMonitor::FromJson(const json& kObject, size_t index, DeskMonitor& monitor,
                           std::string* pError) {
  // Works on a local copy and moves it into monitor only at the end, so a failed parse leaves the
  // caller's object unchanged.
  DeskMonitor m;
  try {
    if (!kObject.is_object()) throw std::invalid_argument("not an object");
    // The default id is one-based: index 0 gives "monitor1".
    m.id = kObject.value("id", "monitor" + std::to_string(index + 1));
    if (m.id.empty()) throw std::invalid_argument("empty \"id\"");
    m.display = kObject.value("display", 1);
    if (m.display < 1 || m.display > 99) throw std::invalid_argument("\"display\" must be 1..99");
    m.videoPort = kObject.value("videoPort", true);
    m.active = kObject.value("active", true);
    m.hub = kObject.value("hub", std::string());
    // Defaults taken from m keep the member initializers, e.g. "Generic PnP Monitor" and output
    // technology 10.
    m.description = kObject.value("description", m.description);
    m.friendlyName = kObject.value("friendlyName", std::string());
    m.outputTechnology = kObject.value("outputTechnology", m.outputTechnology);
    ReadPair(kObject, "position", m.positionX, m.positionY);
    ReadPair(kObject, "resolution", m.resolutionX, m.resolutionY);
    // Checked after ReadPair, so explicit zero or negative sizes are rejected while the defaults
    // pass.
    if (m.resolutionX <= 0 || m.resolutionY <= 0) {
      throw std::invalid_argument("\"resolution\" must be positive");
    }
    m.refreshRate = kObject.value("refreshRate", m.refreshRate);
    m.orientation = kObject.value("orientation", 0);
    if (m.orientation < 0 || m.orientation > 3) {
      throw std::invalid_argument("\"orientation\" must be 0..3");
    }
    m.capabilities = kObject.value("capabilities", std::string());
    m.devicePath = kObject.value("devicePath", std::string());
    if (m.refreshRate < 0.0) throw std::invalid_argument("\"refreshRate\" must not be negative");

    if (kObject.contains("edid")) {
      // edidSource keeps the form that was given. Hex text is decoded directly. An object is
      // passed mutably to BuildEdid, which adds any missing timing fields to it.
      m.edidSource = kObject.at("edid");
      if (m.edidSource.is_string()) {
        if (!HexBytes::Parse(m.edidSource.get<std::string>(), m.edid)) {
          throw std::invalid_argument("\"edid\" is not hex text");
        }
      } else if (m.edidSource.is_object()) {
        m.edid = BuildEdid(m.edidSource, m);
      } else {
        throw std::invalid_argument("\"edid\" must be hex text or an object");
      }
    }

    if (kObject.contains("firmware")) {
      const json& firmware = kObject.at("firmware");
      const std::string letter = firmware.value("letter", std::string());
      if (letter.size() > 1) throw std::invalid_argument("firmware \"letter\" must be one character");
      // The firmware entry has maximum 0xFFFF and is not momentary; with no letter, the letter
      // bits stay 0. A 0xC9 entry in the vcp table below replaces it.
      m.vcp[kFirmwareLevelCode] = {FirmwareLevelValue(firmware.value("version", 0),
                                                      letter.empty() ? 0 : letter[0]),
                                   0xFFFF, false};
    }
    if (kObject.contains("vcp")) {
      const json& table = kObject.at("vcp");
      if (!table.is_object()) throw std::invalid_argument("\"vcp\" must be an object");
      for (auto it = table.begin(); it != table.end(); ++it) {
        uint8_t code = 0;
        if (!ParseVcpCode(it.key(), code)) {
          throw std::invalid_argument("bad VCP code \"" + it.key() + "\"");
        }
        Vcp entry;
        entry.current = VcpNumber(it.value(), "current");
        entry.maximum = VcpNumber(it.value(), "maximum");
        // Keys naming the same code, such as "10" and "0x10", share one entry, and the one
        // iterated later wins. A missing current or maximum reads as 0.
        entry.momentary = it.value().value("momentary", false);
        m.vcp[code] = entry;
      }
    }

    if (kObject.contains("registry")) {
      const json& registry = kObject.at("registry");
      m.registryKey = registry.value("key", true);
      m.registryType = registry.value("type", uint32_t(3));
      // Without an edid here, registryEdidGiven stays false and RegistryEdid falls back to the
      // monitor's EDID. A value that is not a string makes get throw.
      if (registry.contains("edid")) {
        m.registryEdidGiven = true;
        if (!HexBytes::Parse(registry.at("edid").get<std::string>(), m.registryEdid)) {
          throw std::invalid_argument("registry \"edid\" is not hex text");
        }
      }
    }

    if (kObject.contains("faults")) {
      // Faults absent from the object keep their off defaults. Counts are read as int, so a
      // negative number keeps its every-time meaning.
      const json& f = kObject.at("faults");
      m.faults.noDdcAnswer = f.value("noDdcAnswer", false);
      m.faults.busy = f.value("busy", false);
      m.faults.capLengthFailures = f.value("capLengthFailures", 0);
      m.faults.capStringFails = f.value("capStringFails", false);
      m.faults.vcpReadFailures = f.value("vcpReadFailures", 0);
      m.faults.vcpWriteFailures = f.value("vcpWriteFailures", 0);
      m.faults.vcpWritesIgnored = f.value("vcpWritesIgnored", false);
      m.faults.refreshZeroReads = f.value("refreshZeroReads", 0);
      m.faults.sourceNameFails = f.value("sourceNameFails", false);
      m.faults.targetNameFails = f.value("targetNameFails", false);
      m.faults.deviceHidden = f.value("deviceHidden", false);
    }

    // extra starts as the whole object and loses each known key, leaving only the unknown ones.
    m.extra = kObject;
    for (const char* key : kKnownKeys) m.extra.erase(key);
  } catch (const std::exception& kError) {
    if (pError) *pError = "monitor " + std::to_string(index + 1) + ": " + kError.what();
    return false;
  }
  monitor = std::move(m);
  return true;
}

json DeskMonitor::ToJson() const {
  // Known keys are set after extra is copied, so they override any entry of the same name there.
  json object = extra.is_object() ? extra : json::object();
  object["id"] = id;
  // A built EDID is saved as its fields rather than as bytes, so it is rebuilt on each load. A hex
  // source is written out again from the decoded bytes, and an empty EDID is left out.
  if (edidSource.is_object()) {
    object["edid"] = edidSource;
  } else if (!edid.empty()) {
    object["edid"] = HexBytes::Format(edid);
  }
  object["display"] = display;
  object["videoPort"] = videoPort;
  object["active"] = active;
  object["hub"] = hub;
  object["description"] = description;
  object["friendlyName"] = friendlyName;
  object["outputTechnology"] = outputTechnology;
  object["position"] = {positionX, positionY};
  object["resolution"] = {resolutionX, resolutionY};
  object["refreshRate"] = refreshRate;
  object["orientation"] = orientation;
  json table = json::object();
  for (const auto& [code, entry] : vcp) {
    // Codes come out in ascending order from the std::map, each under the 0xNN key form.
    table[VcpKey(code)] = {{"current", entry.current}, {"maximum", entry.maximum},
                           {"momentary", entry.momentary}};
  }
  object["vcp"] = table;
  object["capabilities"] = capabilities;
  // devicePath and the registry's edid are written only when set, so a reload restores the same
  // defaults. Every fault is written, including those that are off.
  if (!devicePath.empty()) object["devicePath"] = devicePath;
  json registry = {{"key", registryKey}, {"type", registryType}};
  if (registryEdidGiven) registry["edid"] = HexBytes::Format(registryEdid);
  object["registry"] = registry;
  object["faults"] = {{"noDdcAnswer", faults.noDdcAnswer},
                      {"busy", faults.busy},
                      {"capLengthFailures", faults.capLengthFailures},
                      {"capStringFails", faults.capStringFails},
                      {"vcpReadFailures", faults.vcpReadFailures},
                      {"vcpWriteFailures", faults.vcpWriteFailures},
                      {"vcpWritesIgnored", faults.vcpWritesIgnored},
                      {"refreshZeroReads", faults.refreshZeroReads},
                      {"sourceNameFails", faults.sourceNameFails},
                      {"targetNameFails", faults.targetNameFails},
                      {"deviceHidden", faults.deviceHidden}};
  return object;
}

}  // namespace simdesk
