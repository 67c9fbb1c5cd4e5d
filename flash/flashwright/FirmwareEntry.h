#pragma once

#include <string>

namespace flashwright {

// A firmware file registered by --fw/--fwN and --bank/--bankN (an entry made by a bank
// option alone has an empty path until its --fw arrives).
struct FirmwareEntry {
  int reserved = 0;
  int startBank = 0;
  int firmwareIndex = 0;
  std::wstring path;
};

}  // namespace flashwright
