#pragma once

// Byte positions of the EDID base block that the decoder reads.

namespace edid_layout {

constexpr int kBlockSize = 128;
constexpr int kVendorCode = 8;
constexpr int kProductCode = 10;
constexpr int kIDSerialNumber = 12;
constexpr int kWeek = 16;
constexpr int kYear = 17;
constexpr int kVersion = 18;
constexpr int kRevision = 19;
constexpr int kHorizontalScreenSize = 21;
constexpr int kVerticalScreenSize = 22;
constexpr int kGamma = 23;
constexpr int kChromaticityLowBits = 25;
constexpr int kRedX = 27;
constexpr int kWhiteY = 34;
constexpr int kFirstDescriptor = 54;
constexpr int kDescriptorSize = 18;
constexpr int kDescriptorCount = 4;
constexpr int kYearBase = 1990;

// Inside a display descriptor: pixel clock zero (bytes 0-1), tag at 3, text from 5 on.
constexpr int kDescriptorTag = 3;
constexpr int kDescriptorText = 5;
constexpr int kDescriptorTextMax = 13;

static_assert(kRedX + 7 == kWhiteY, "eight chromaticity high bytes follow the two low-bit bytes");
static_assert(kFirstDescriptor + kDescriptorCount * kDescriptorSize == 126,
              "four descriptors end before the extension count and checksum");
static_assert(kDescriptorText + kDescriptorTextMax == kDescriptorSize,
              "a descriptor text fills the descriptor");

}  // namespace edid_layout
