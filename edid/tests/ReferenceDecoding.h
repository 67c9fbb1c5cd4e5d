#pragma once

// The fields of the base block read from a reference decoding printed beside each corpus
// blob (the text report of an independent decoder).

#include <optional>
#include <string>
#include <vector>

namespace edid_test {

struct ReferenceDecoding {
  std::string manufacturer;
  long product = -1;
  unsigned long serial = 0;  // printed only when non-zero
  int week = -1;             // 0 when only a year is printed, 255 for a model year
  int year = -1;
  int version = -1;
  int revision = -1;
  std::optional<double> gamma;
  std::vector<double> chromaticity;  // red x, red y, green x, green y, blue x, ... white y
  std::optional<double> pixelClockMHz;  // first detailed timing of the base block
  long horizontalActive = -1;
  long verticalActive = -1;
  std::optional<long> horizontalImageMm;
  std::optional<std::string> serialText;  // first serial-number descriptor
  std::optional<std::string> nameText;    // last product-name descriptor
};

// Parses the base-block part of kText; returns false when a mandatory line is missing.
bool ParseReferenceDecoding(const std::string& kText, ReferenceDecoding& decoding,
                            std::string& error);

}  // namespace edid_test
