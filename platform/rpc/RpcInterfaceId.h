#pragma once

// The identity of a remote-procedure interface: its UUID and its version. A client names
// the interface it was built for in every request; a server runs the request only when its
// registered interface accepts that name, and otherwise answers kUnknownInterface before
// any procedure runs. Accepted: the same UUID, the same major version and a minor version
// no higher than the server's (a minor version only adds to an interface, so an older
// client is served by a newer server, never the other way round).
//
// On the wire, in front of a request's arguments (kWireSize bytes): the UUID's 16 bytes in
// the order its text spells them, then u16 major and u16 minor, little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace platform {

struct RpcInterfaceId {
  static constexpr size_t kWireSize = 20;

  std::array<uint8_t, 16> uuid{};  // all zero: the nil UUID
  uint16_t major = 0;
  uint16_t minor = 0;

  // The 16 bytes of "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (hex digits of either case);
  // false for any other text.
  static constexpr bool ParseUuid(std::string_view text, std::array<uint8_t, 16>* pUuid) {
    if (text.size() != 36) return false;
    std::array<uint8_t, 16> bytes{};
    size_t at = 0;
    for (size_t i = 0; i < 16; ++i) {
      if (at == 8 || at == 13 || at == 18 || at == 23) {
        if (text[at] != '-') return false;
        ++at;
      }
      const int high = HexDigit(text[at]);
      const int low = HexDigit(text[at + 1]);
      if (high < 0 || low < 0) return false;
      bytes[i] = static_cast<uint8_t>(high << 4 | low);
      at += 2;
    }
    *pUuid = bytes;
    return true;
  }

  // For the constants of an interface: a UUID text that does not parse fails to compile
  // where the result is a constexpr constant.
  static constexpr RpcInterfaceId Make(std::string_view uuidText, uint16_t major, uint16_t minor) {
    RpcInterfaceId id;
    if (!ParseUuid(uuidText, &id.uuid)) throw std::invalid_argument("not a UUID");
    id.major = major;
    id.minor = minor;
    return id;
  }

  // Whether a server with this interface serves a request that names kRequested.
  bool Accepts(const RpcInterfaceId& kRequested) const {
    return kRequested.uuid == uuid && kRequested.major == major && kRequested.minor <= minor;
  }

  // Writes kWireSize bytes.
  void Encode(uint8_t* pOut) const;
  // Reads the first kWireSize of `size` bytes; false when there are fewer.
  static bool Decode(const uint8_t* kBytes, size_t size, RpcInterfaceId* pId);

  bool operator==(const RpcInterfaceId& kOther) const {
    return uuid == kOther.uuid && major == kOther.major && minor == kOther.minor;
  }
  bool operator!=(const RpcInterfaceId& kOther) const { return !(*this == kOther); }

 private:
  static constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
};

}  // namespace platform
