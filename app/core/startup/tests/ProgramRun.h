#pragma once

// Starts Orbiscope programs as separate processes on the offscreen platform, in a private
// place of their own (desk, data, log and runtime folders), against a catalogue server.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "testsupport/RefusedPort.h"

class ProgramRun {
 public:
  explicit ProgramRun(const std::string& kCatalogueBaseUrl);

  bool isValid() const { return mFolder.isValid(); }
  QProcessEnvironment environment() const { return mEnvironment; }

  // Standard output and standard error arrive as one stream.
  std::unique_ptr<QProcess> start(const QString& kProgram, const QStringList& kArguments = {}) const;

 private:
  QTemporaryDir mFolder;
  testsupport::RefusedPort mNoService;
  QProcessEnvironment mEnvironment;
};

// Reads the process's output until a line holding kText has arrived; false when the process
// ends or kTimeoutMs passes first. The output read so far is added to output.
bool waitForLine(QProcess& process, const QString& kText, QString& output, int kTimeoutMs = 60000);

// Waits for the end of the process and adds the rest of its output.
bool waitForEnd(QProcess& process, QString& output, int kTimeoutMs = 60000);
