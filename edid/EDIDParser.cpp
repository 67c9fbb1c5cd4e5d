/*
 * Holds the raw bytes of an EDID block and, on SetRaw, runs one decoder per field over them,
 * storing each result in its own member for the getters to copy out. Each decoder bounds-checks
 * the highest byte it reads through CheckLength and leaves its field unchanged when the vector is
 * too short. The four 18-byte descriptors are copied into strings first, and the resolution
 * decoders read those copies rather than the raw vector. Decoder return values are ignored, so
 * SetRaw never reports a short or malformed block.
 */
#include "edid/EDIDParser.h"

#include <utility>

// All special members are defaulted, so a copy carries the raw bytes and every decoded field.
EDIDParser::EDIDParser() = default;
EDIDParser::EDIDParser(const EDIDParser& kOther) = default;
EDIDParser::EDIDParser(EDIDParser&& other) noexcept = default;
EDIDParser::~EDIDParser() = default;
EDIDParser& EDIDParser::operator=(const EDIDParser& kOther) = default;
EDIDParser& EDIDParser::operator=(EDIDParser&& other) noexcept = default;

void EDIDParser::SetRaw(std::vector<std::uint8_t> raw) {
  mRaw = std::move(raw);
  // The descriptors are copied before FillResolutionX and FillResolutionY, which read
  // mDescriptor1; running those two earlier would decode the resolution from the previous block's
  // descriptor.
  FillDescriptor1();
  FillDescriptor2();
  FillDescriptor3();
  FillDescriptor4();
  FillResolutionX();
  FillResolutionY();
  FillEDIDVersion();
  FillEDIDRevision();
  FillSN();
  FillModelName();
  FillProductCode();
  FillVenderCode();
  FillIDSerialNumber();
  FillWeekOfManufacture();
  FillYearOfManufacture();
  FillGamma();
  FillRed_x();
  FillRed_y();
  FillGreen_x();
  FillGreen_y();
  FillBlue_x();
  FillBlue_y();
  FillWhite_x();
  FillWhite_y();
  FillHorizentalScreenSize();
  FillVerticalScreenSize();
  // FillPixelClock reports through a double rather than a bool; its result is ignored like the
  // rest.
  FillPixelClock();
  FillHorizentalAddressableVideo();
  FillVerticalAddressableVideo();
  FillHorizentalFrontPorch();
  FillHorizentalSyncPulseWidth();
  FillVerticalFrontPorch();
  FillVerticalSyncPulseWidth();
  FillHorizentalAddressableImageSize();
  FillHorizentalBorderSize();
  FillVerticalBorderSize();
  FillIsInterlacedTimingVideo();
  FillIsStereoVideo();
  FillSyncSignal();
}

// Each decoder passes the index of the last byte it reads, e.g. FillProductCode passes 11, which
// needs at least 12 stored bytes.
bool EDIDParser::CheckLength(int n) const {
  return n < 0 || static_cast<size_t>(n) < mRaw.size();
}

// Used on the stored descriptor strings; a descriptor never filled is empty, so the resolution
// decoders then keep their old values.
bool EDIDParser::CheckLength(const std::string& kText, int n) const {
  return n < 0 || static_cast<size_t>(n) < kText.size();
}

std::vector<std::uint8_t> EDIDParser::GetRaw() const { return mRaw; }
std::wstring EDIDParser::GetSN() const { return mSN; }
std::wstring EDIDParser::GetModelName() const { return mModelName; }
std::wstring EDIDParser::GetEDIDVersion() const { return mEDIDVersion; }
std::wstring EDIDParser::GetEDIDRevision() const { return mEDIDRevision; }
std::wstring EDIDParser::GetProductCode() const { return mProductCode; }
std::wstring EDIDParser::GetVenderCode() const { return mVenderCode; }
int EDIDParser::GetRawProductCode() const { return mRawProductCode; }
int EDIDParser::GetRawVenderCode() const { return mRawVenderCode; }
int EDIDParser::GetIDSerialNumber() const { return mIDSerialNumber; }
std::wstring EDIDParser::GetWeekOfManufacture() const { return mWeekOfManufacture; }
std::wstring EDIDParser::GetYearOfManufacture() const { return mYearOfManufacture; }
double EDIDParser::GetGamma() const { return mGamma; }
double EDIDParser::GetRed_x() const { return mRed_x; }
double EDIDParser::GetRed_y() const { return mRed_y; }
double EDIDParser::GetGreen_x() const { return mGreen_x; }
double EDIDParser::GetGreen_y() const { return mGreen_y; }
double EDIDParser::GetBlue_x() const { return mBlue_x; }
double EDIDParser::GetBlue_y() const { return mBlue_y; }
double EDIDParser::GetWhite_x() const { return mWhite_x; }
double EDIDParser::GetWhite_y() const { return mWhite_y; }
double EDIDParser::GetPixelClock() const { return mPixelClock; }
unsigned int EDIDParser::GetHorizentalScreenSize() const { return mHorizentalScreenSize; }
unsigned int EDIDParser::GetVerticalScreenSize() const { return mVerticalScreenSize; }
unsigned int EDIDParser::GetHorizentalAddressableVideo() const {
  return mHorizentalAddressableVideo;
}
unsigned int EDIDParser::GetVerticalAddressableVideo() const { return mVerticalAddressableVideo; }
unsigned int EDIDParser::GetHorizentalFrontPorch() const { return mHorizentalFrontPorch; }
unsigned int EDIDParser::GetHorizentalSyncPulseWidth() const {
  return mHorizentalSyncPulseWidth;
}
unsigned int EDIDParser::GetVerticalFrontPorch() const { return mVerticalFrontPorch; }
unsigned int EDIDParser::GetVerticalSyncPulseWidth() const { return mVerticalSyncPulseWidth; }
unsigned int EDIDParser::GetHorizentalAddressableImageSize() const {
  return mHorizentalAddressableImageSize;
}
unsigned int EDIDParser::GetHorizentalBorderSize() const { return mHorizentalBorderSize; }
unsigned int EDIDParser::GetVerticalBorderSize() const { return mVerticalBorderSize; }
bool EDIDParser::GetIsInterlacedTimingVideo() const { return mIsInterlacedTimingVideo; }
PreferTimingMode::StereoViewingSupport EDIDParser::GetIsStereoVideo() const {
  return mIsStereoVideo;
}
PreferTimingMode::SyncSignal EDIDParser::GetSyncSignal() const { return mSyncSignal; }
// Descriptor bytes 2 and 4 are raw bytes 56 and 58, the same bytes GetHorizentalAddressableVideo
// reads, but this value changes only when raw held more than 72 bytes so descriptor 1 was copied.
std::uint64_t EDIDParser::GetResolutionX() const { return mResolutionX; }
std::uint64_t EDIDParser::GetResolutionY() const { return mResolutionY; }
