#pragma once

#include <QtGlobal>

class CQRandomGeneratorConnector {
 public:
  // One 32-bit draw from the process-wide generator.
  quint32 generate();
};
