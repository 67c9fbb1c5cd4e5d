#pragma once

#include <QString>

// The application's local data folder.
class CQStandardPathsConnector {
 public:
  CQStandardPathsConnector() = default;
  virtual ~CQStandardPathsConnector() = default;

  virtual QString writableLocation();
};
