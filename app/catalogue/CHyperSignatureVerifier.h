#pragma once

#include <QString>

// Decides whether a downloaded program may run: only a file whose signature proves it came
// from the maker unchanged.
class CHyperSignatureVerifier {
 public:
  virtual ~CHyperSignatureVerifier() = default;
  // True only when the file's signature verifies; a missing file or signature is false.
  virtual bool verify(const QString& kFilePath) = 0;
};
