#pragma once

#include "CHyperExecutableRunner.h"

// Runs a program as a child process with an argument list (no shell). A program file that
// lacks its owner's execute bit (a file just downloaded) is given it before the start.
class CWindowsExecutableRunner : public CHyperExecutableRunner {
 public:
  int runAndWait(const QString& program, const QStringList& arguments) override;
  bool runDetached(const QString& program, const QStringList& arguments) override;
  bool isAvailable() override;
  void release() override;

  // Adds the owner's execute bit to an existing file; false when it is missing or the bit
  // cannot be set.
  static bool makeExecutable(const QString& program);
};
