#pragma once

#include <QString>
#include <QStringList>

// Starts programs for the managers; one Qt call per operation.
class CQProcessConnector {
 public:
  CQProcessConnector() = default;
  ~CQProcessConnector() = default;

  virtual bool startDetached(const QString& program, const QStringList& arguments,
                             const QString& workingDirectory);
  // Blocks until the program ends; its exit code, -2 when it cannot start, -1 when it crashed.
  virtual int execute(const QString& program, const QStringList& arguments);
  // Standard output (UTF-8) written within timeout ms; a program still running then is killed.
  virtual QString runAndReadOutput(const QString& program, const QStringList& arguments,
                                   int timeout);
};
