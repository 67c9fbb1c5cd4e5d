#pragma once

#include <QString>
#include <QStringList>

// Starts another program: an application installer, the uninstaller, Orbiscope's own
// installer. The arguments reach the program as they are, one by one; nothing parses them.
class CHyperExecutableRunner {
 public:
  virtual ~CHyperExecutableRunner() = default;

  // The program's exit code, or -1 when it could not be started or did not end normally.
  // Blocks until the program has ended.
  virtual int runAndWait(const QString& program, const QStringList& arguments) = 0;
  // Starts the program and returns at once; false when it could not be started.
  virtual bool runDetached(const QString& program, const QStringList& arguments) = 0;
  // Whether this runner can start programs at all.
  virtual bool isAvailable() = 0;
  // Lets go of anything the runner keeps between runs.
  virtual void release() = 0;
};
