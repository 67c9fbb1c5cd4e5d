/*
 * Builds two complete base blocks with EdidBuilder, with different values in each field the parser
 * reads, for tests that compare a decode with a known block or with state left by another. SampleB
 * puts model names in slots 1 and 3 so that its expected name shows the last one winning.
 */
#include "EdidSamples.h"

#include "testsupport/EdidBuilder.h"

namespace edid_test {

using testsupport::EdidBuilder;
using testsupport::EdidTiming;

std::vector<std::uint8_t> SampleA() {
  EdidTiming timing;  // 1920x1080, 148.5 MHz, digital separate sync, 527 mm
  timing.horizontalBorder = 1;
  timing.verticalBorder = 1;
  return EdidBuilder()
      .Vendor("DEL")
      .ProductCode(0xA01B)
      .IdSerialNumber(12345)
      .Manufactured(10, 2015)
      .Version(1, 3)
      .ScreenSizeCm(53, 30)
      .GammaByte(120)
      .Chromaticity({655, 338, 307, 655, 154, 61, 320, 337})
      .DetailedTiming(0, timing)
      .TextDescriptor(1, 0xFF, "SERIALA")
      .TextDescriptor(2, 0xFC, "MODEL A")
      .TextDescriptor(3, 0xFE, "ALPHA")
      .Build();
}

std::vector<std::uint8_t> SampleB() {
  EdidTiming timing;
  timing.pixelClock10kHz = 24150;
  timing.horizontalActive = 2560;
  timing.horizontalBlanking = 160;
  timing.verticalActive = 1440;
  timing.verticalBlanking = 41;
  timing.horizontalFrontPorch = 48;
  timing.horizontalSyncWidth = 32;
  timing.verticalFrontPorch = 3;
  timing.verticalSyncWidth = 6;
  timing.horizontalImageMm = 597;
  timing.verticalImageMm = 336;
  timing.horizontalBorder = 2;
  timing.verticalBorder = 3;
  timing.flags = 0x86;  // interlaced, analog composite, serrations, sync on all three colours
  // Product code 0x0A1B, serial 0xFFFFFFFF and gamma byte 254 are expected in EDIDParserTest as
  // "A1B", -1 and 3.5.
  return EdidBuilder()
      .Vendor("GSM")
      .ProductCode(0x0A1B)
      .IdSerialNumber(0xFFFFFFFFu)
      .Manufactured(52, 2023)
      .Version(2, 4)
      .ScreenSizeCm(60, 34)
      .GammaByte(254)
      .Chromaticity({1023, 1, 512, 256, 128, 64, 32, 16})
      .DetailedTiming(0, timing)
      .TextDescriptor(1, 0xFC, "MODEL B")
      .TextDescriptor(2, 0xFF, "SN-B 0042")
      .TextDescriptor(3, 0xFC, "LAST B")
      .Build();
}

}  // namespace edid_test
