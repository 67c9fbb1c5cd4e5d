/*
 * Extracts base-block fields from another decoder's text report. ParseReferenceDecoding reads only
 * the lines between the "Block 0" header and the next block header or dashed line. It trims
 * leading spaces and hands each line to the first branch whose prefix matches; helpers pull values
 * out of chromaticity, first-timing and quoted-text lines. Fields never printed keep the sentinels
 * of ReferenceDecoding, and the mandatory ones are checked after the loop.
 */
#include "ReferenceDecoding.h"

#include <cstdio>
#include <sstream>

namespace edid_test {
namespace {

// Removes leading spaces only; an all-space line becomes empty.
std::string Trimmed(const std::string& kLine) {
  const size_t first = kLine.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : kLine.substr(first);
}

// When kLine starts with kPrefix, sets rest to what follows it.
bool After(const std::string& kLine, const std::string& kPrefix, std::string& rest) {
  // On a line shorter than the prefix, compare checks the shorter text and returns non-zero, so no
  // separate length check is needed.
  if (kLine.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  rest = kLine.substr(kPrefix.size());
  return true;
}

// The text between the first and the last single quote.
std::string Quoted(const std::string& kRest) {
  // Inner quotes stay: "'A'B'" gives "A'B", and a line with one quote or none gives an empty
  // string.
  const size_t open = kRest.find('\'');
  const size_t close = kRest.rfind('\'');
  if (open == std::string::npos || close <= open) return std::string();
  return kRest.substr(open + 1, close - open - 1);
}

// "Red  : 0.6406, 0.3369" and its kin.
bool Chromaticity(const std::string& kLine, ReferenceDecoding& decoding) {
  static const char* const kColours[] = {"Red", "Green", "Blue", "White"};
  for (int i = 0; i < 4; ++i) {
    std::string rest;
    if (!After(kLine, kColours[i], rest)) continue;
    double x = 0, y = 0;
    // A line that names a colour but does not match the pattern returns false, so the later
    // branches still see it.
    if (std::sscanf(rest.c_str(), " : %lf, %lf", &x, &y) != 2) return false;
    // resize keeps colours already read, so the four lines may come in any order.
    decoding.chromaticity.resize(8);
    decoding.chromaticity[2 * i] = x;
    decoding.chromaticity[2 * i + 1] = y;
    return true;
  }
  return false;
}

// "DTD 1:  1920x1080   60.000000 Hz  16:9  67.500 kHz  148.500000 MHz (476 mm x 268 mm)"
void FirstTiming(const std::string& kRest, ReferenceDecoding& decoding) {
  long width = 0, height = 0;
  // For the sample line, rest begins "  1920x1080". The clock is the token between " MHz" and the
  // last space before it, 148.500000, and the width is read after the '(' before " mm x ", giving
  // 476.
  if (std::sscanf(kRest.c_str(), " %ldx%ld", &width, &height) != 2) return;
  const size_t mhz = kRest.find(" MHz");
  if (mhz == std::string::npos) return;
  const size_t start = kRest.rfind(' ', mhz - 1);
  decoding.horizontalActive = width;
  decoding.verticalActive = height;
  decoding.pixelClockMHz = std::stod(kRest.substr(start + 1, mhz - start - 1));
  long widthMm = 0, heightMm = 0;
  const size_t mm = kRest.find(" mm x ");
  // Without an image size, horizontalImageMm stays unset while the size and clock are already
  // stored.
  if (mm == std::string::npos || mm == 0) return;
  const size_t open = kRest.find_last_of("(, ", mm - 1);
  if (open != std::string::npos &&
      std::sscanf(kRest.c_str() + open + 1, "%ld mm x %ld mm", &widthMm, &heightMm) == 2) {
    decoding.horizontalImageMm = widthMm;
  }
}

}  // namespace

bool ParseReferenceDecoding(const std::string& kText, ReferenceDecoding& decoding,
                            std::string& error) {
  std::istringstream in(kText);
  std::string raw;
  bool inBaseBlock = false;
  while (std::getline(in, raw)) {
    // rfind from position 0 matches only at the start of the line, making it a prefix test.
    if (raw.rfind("Block 0", 0) == 0) {
      inBaseBlock = true;
      continue;
    }
    if (!inBaseBlock) continue;
    // A later block header or a dashed line ends the base block.
    if (raw.rfind("Block ", 0) == 0 || raw.rfind("----", 0) == 0) break;
    const std::string line = Trimmed(raw);
    std::string rest;
    int week = 0, year = 0;
    if (After(line, "EDID Structure Version & Revision: ", rest)) {
      std::sscanf(rest.c_str(), "%d.%d", &decoding.version, &decoding.revision);
    } else if (After(line, "Manufacturer: ", rest)) {
      decoding.manufacturer = rest.substr(0, rest.find(' '));
    } else if (After(line, "Model: ", rest)) {
      decoding.product = std::stol(rest);
    } else if (After(line, "Serial Number: ", rest)) {
      decoding.serial = std::stoul(rest);
    } else if (After(line, "Made in: ", rest)) {
      if (std::sscanf(rest.c_str(), "week %d of %d", &week, &year) == 2) {
        decoding.week = week;
        decoding.year = year;
      } else {
        // A date without a week is stored as week 0 with the year alone.
        decoding.week = 0;
        decoding.year = std::stoi(rest);
      }
    } else if (After(line, "Model year: ", rest)) {
      decoding.week = 255;
      decoding.year = std::stoi(rest);
    } else if (After(line, "Gamma: ", rest)) {
      decoding.gamma = std::stod(rest);
    } else if (Chromaticity(line, decoding)) {
    } else if (!decoding.pixelClockMHz && After(line, "DTD 1:", rest)) {
      // The pixelClockMHz guard keeps the first "DTD 1:" line and skips any later one.
      FirstTiming(rest, decoding);
    } else if (After(line, "Display Product Name: ", rest)) {
      // Overwritten on every name line, so the last one counts; the serial below is taken only
      // while unset, so the first one counts.
      decoding.nameText = Quoted(rest);
    } else if (!decoding.serialText && After(line, "Display Product Serial Number: ", rest)) {
      decoding.serialText = Quoted(rest);
    }
  }
  // Checked in this order, so only the first missing mandatory line is named; -1 and an empty
  // manufacturer are the untouched defaults.
  if (!inBaseBlock) error = "no base block";
  else if (decoding.version < 0) error = "no version line";
  else if (decoding.manufacturer.empty()) error = "no manufacturer line";
  else if (decoding.product < 0) error = "no model line";
  else if (decoding.year < 0) error = "no manufacture date line";
  else if (decoding.chromaticity.size() != 8) error = "no chromaticity lines";
  else return true;
  return false;
}

}  // namespace edid_test
