#pragma once

// Decodes an EDID base block (128 bytes; extension blocks after it are ignored) into texts
// and numbers.
//
// The decoder is lenient: it checks neither header, checksum nor version and never fails.
// Each field is decoded only when the bytes reach it; otherwise it keeps its value, so a
// repeated SetRaw with a shorter vector mixes old and new values. A new object holds empty
// texts and zero in every number; callers that need a clean result use a new object.
// Every getter returns a copy of the field's current value.

#include <cstdint>
#include <string>
#include <vector>

#include "edid/EdidApi.h"
#include "edid/PreferTimingMode.h"

class EDID_API EDIDParser {
 public:
  EDIDParser();
  EDIDParser(const EDIDParser& kOther);
  EDIDParser(EDIDParser&& other) noexcept;
  ~EDIDParser();
  EDIDParser& operator=(const EDIDParser& kOther);
  EDIDParser& operator=(EDIDParser&& other) noexcept;

  // Stores the bytes and decodes every field they reach.
  void SetRaw(std::vector<std::uint8_t> raw);
  std::vector<std::uint8_t> GetRaw() const;

  // Texts of the display descriptors tagged 0xFF (first one) and 0xFC (last valid one);
  // printable ASCII only, ended at a line feed, trailing spaces kept. Need 127 bytes.
  std::wstring GetSN() const;
  std::wstring GetModelName() const;
  std::wstring GetEDIDVersion() const;   // byte 18, decimal
  std::wstring GetEDIDRevision() const;  // byte 19, decimal
  std::wstring GetProductCode() const;   // bytes 10-11, upper-case hex without leading zeros
  std::wstring GetVenderCode() const;    // three-letter PNP ID
  int GetRawProductCode() const;
  int GetRawVenderCode() const;          // byte 8 * 256 + byte 9
  int GetIDSerialNumber() const;         // bytes 12-15 as a 32-bit two's-complement value
  std::wstring GetWeekOfManufacture() const;
  std::wstring GetYearOfManufacture() const;

  double GetGamma() const;  // one decimal; 0.0 when byte 23 is 0xFF
  double GetRed_x() const;
  double GetRed_y() const;
  double GetGreen_x() const;
  double GetGreen_y() const;
  double GetBlue_x() const;
  double GetBlue_y() const;
  double GetWhite_x() const;
  double GetWhite_y() const;
  double GetPixelClock() const;  // MHz, first detailed timing

  unsigned int GetHorizentalScreenSize() const;  // cm
  unsigned int GetVerticalScreenSize() const;    // cm
  unsigned int GetHorizentalAddressableVideo() const;
  unsigned int GetVerticalAddressableVideo() const;
  unsigned int GetHorizentalFrontPorch() const;      // low 8 bits
  unsigned int GetHorizentalSyncPulseWidth() const;  // low 8 bits
  unsigned int GetVerticalFrontPorch() const;        // low 4 bits
  unsigned int GetVerticalSyncPulseWidth() const;    // low 4 bits
  unsigned int GetHorizentalAddressableImageSize() const;  // mm
  unsigned int GetHorizentalBorderSize() const;
  unsigned int GetVerticalBorderSize() const;
  bool GetIsInterlacedTimingVideo() const;
  PreferTimingMode::StereoViewingSupport GetIsStereoVideo() const;
  PreferTimingMode::SyncSignal GetSyncSignal() const;
  std::uint64_t GetResolutionX() const;  // from the stored descriptor 1
  std::uint64_t GetResolutionY() const;

 private:
  // One decoder per field; each returns true when the bytes reached its field.
  bool FillSN();
  bool FillModelName();
  bool FillEDIDVersion();
  bool FillEDIDRevision();
  bool FillProductCode();
  bool FillVenderCode();
  bool FillIDSerialNumber();
  bool FillWeekOfManufacture();
  bool FillYearOfManufacture();
  bool FillGamma();
  bool FillRed_x();
  bool FillRed_y();
  bool FillGreen_x();
  bool FillGreen_y();
  bool FillBlue_x();
  bool FillBlue_y();
  bool FillWhite_x();
  bool FillWhite_y();
  bool FillHorizentalScreenSize();
  bool FillVerticalScreenSize();
  double FillPixelClock();  // 1.0 when decoded, else 0.0
  bool FillHorizentalAddressableVideo();
  bool FillVerticalAddressableVideo();
  bool FillHorizentalFrontPorch();
  bool FillHorizentalSyncPulseWidth();
  bool FillVerticalFrontPorch();
  bool FillVerticalSyncPulseWidth();
  bool FillHorizentalAddressableImageSize();
  bool FillHorizentalBorderSize();
  bool FillVerticalBorderSize();
  bool FillIsInterlacedTimingVideo();
  bool FillIsStereoVideo();
  bool FillSyncSignal();
  bool FillResolutionX();
  bool FillResolutionY();
  bool FillDescriptor1();
  bool FillDescriptor2();
  bool FillDescriptor3();
  bool FillDescriptor4();

  // True when n is less than the number of stored bytes (or of kText's bytes).
  bool CheckLength(int n) const;
  bool CheckLength(const std::string& kText, int n) const;

  bool FillDescriptor(int index, std::string& descriptor);
  // Fills text with the display descriptor text at kOffset when it is tagged kTag.
  // Returns 0 when the descriptor is not tagged kTag, 1 for a valid text, -1 for a text
  // holding a byte outside printable ASCII.
  int ReadTaggedText(int offset, std::uint8_t tag, std::string& text) const;
  bool FillChromaticity(int highByte, int lowByte, int shift, double& value);
  std::uint8_t Byte(int index) const { return mRaw[static_cast<size_t>(index)]; }

  std::vector<std::uint8_t> mRaw;
  std::wstring mSN;
  std::wstring mModelName;
  std::wstring mEDIDVersion;
  std::wstring mEDIDRevision;
  std::wstring mProductCode;
  std::wstring mVenderCode;
  int mRawProductCode = 0;
  int mRawVenderCode = 0;
  int mIDSerialNumber = 0;
  std::wstring mWeekOfManufacture;
  std::wstring mYearOfManufacture;
  double mGamma = 0.0;
  double mRed_x = 0.0;
  double mRed_y = 0.0;
  double mGreen_x = 0.0;
  double mGreen_y = 0.0;
  double mBlue_x = 0.0;
  double mBlue_y = 0.0;
  double mWhite_x = 0.0;
  double mWhite_y = 0.0;
  unsigned int mHorizentalScreenSize = 0;
  unsigned int mVerticalScreenSize = 0;
  double mPixelClock = 0.0;
  unsigned int mHorizentalAddressableVideo = 0;
  unsigned int mVerticalAddressableVideo = 0;
  unsigned int mHorizentalFrontPorch = 0;
  unsigned int mHorizentalSyncPulseWidth = 0;
  unsigned int mVerticalFrontPorch = 0;
  unsigned int mVerticalSyncPulseWidth = 0;
  unsigned int mHorizentalAddressableImageSize = 0;
  unsigned int mHorizentalBorderSize = 0;
  unsigned int mVerticalBorderSize = 0;
  bool mIsInterlacedTimingVideo = false;
  PreferTimingMode::StereoViewingSupport mIsStereoVideo = PreferTimingMode::StereoViewingSupport::Off;
  PreferTimingMode::SyncSignal mSyncSignal;
  std::uint64_t mResolutionX = 0;
  std::uint64_t mResolutionY = 0;
  std::string mDescriptor1;
  std::string mDescriptor2;
  std::string mDescriptor3;
  std::string mDescriptor4;
};

// Narrow text read as UTF-8 to wide text; an invalid sequence becomes U+FFFD, never throws.
EDID_API std::wstring s2ws(const std::string& kText);
