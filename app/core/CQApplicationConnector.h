/*
 * A virtual seam over the application's version text.
 */
#pragma once

#include <QString>

class CQApplicationConnector {
 public:
  CQApplicationConnector() = default;
  ~CQApplicationConnector() = default;

  virtual QString applicationVersion();
};
