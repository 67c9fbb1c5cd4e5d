#pragma once

#include <string>
#include <vector>

#include "testsupport/EdidBuilder.h"

namespace portwardentest {

// A base block with model name and serial number descriptors.
inline std::vector<std::uint8_t> Edid(const std::string& kModel, const std::string& kSerial) {
  return testsupport::EdidBuilder()
      .Vendor("LMR")
      .ProductCode(0x5017)
      .TextDescriptor(1, 0xFC, kModel)
      .TextDescriptor(2, 0xFF, kSerial)
      .Build();
}

}  // namespace portwardentest
