#pragma once

// Builds a 128-byte EDID base block from a few facts: manufacturer ID, product code,
// serial numbers, monitor name, manufacture date, screen size and preferred timing.
// The block carries one detailed timing, a range-limits descriptor, the monitor name (0xFC)
// and the serial-number text (0xFF), and a valid checksum. It serves the desk at run time
// and refuses fields a real block cannot carry; tests that need byte-level control of a
// block (odd or broken ones) use the test-support builder (testsupport/EdidBuilder.h).

#include <cstdint>
#include <string>
#include <vector>

namespace simdesk {

class EdidBuilder {
 public:
  EdidBuilder& Vendor(std::string kCode);         // three letters A-Z, e.g. "LMR"
  EdidBuilder& ProductCode(uint16_t code);
  EdidBuilder& ModelName(std::string kName);      // at most 13 printable ASCII characters
  EdidBuilder& SerialText(std::string kSerial);   // at most 13 printable ASCII characters
  EdidBuilder& SerialNumber(uint32_t number);     // the binary ID serial number
  EdidBuilder& Manufactured(int week, int year);  // year 1990..2245
  EdidBuilder& ScreenSizeCm(int width, int height);
  EdidBuilder& Timing(int width, int height, double refreshHz);

  // The block; empty with *pError set when a field cannot be encoded.
  std::vector<uint8_t> Build(std::string* pError = nullptr) const;

 private:
  std::string mVendor = "LMR";
  uint16_t mProductCode = 0;
  std::string mModelName;
  std::string mSerialText;
  uint32_t mSerialNumber = 0;
  int mWeek = 1;
  int mYear = 2024;
  int mWidthCm = 60;
  int mHeightCm = 34;
  int mWidth = 1920;
  int mHeight = 1080;
  double mRefreshHz = 60.0;
};

}  // namespace simdesk
