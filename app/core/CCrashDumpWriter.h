#pragma once

#include <QString>

// Writes a crash report when the process dies of a fatal signal: "<base name>_<yyyyMMdd_HHmmss>.dmp"
// in the application's local data folder, with the signal and a backtrace. The handler uses
// only async-signal-safe calls and then lets the signal end the process as it would have.
class CCrashDumpWriter {
 public:
  // Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGSYS. Call after
  // the application object exists (the folder depends on its names). False when a handler
  // could not be installed.
  static bool install();

  // Gives the calling thread an alternate signal stack of its own (once), so that a stack
  // overflow there is reported too. Every thread the program starts calls it first; it does
  // nothing before install().
  static void prepareThread();

  // The folder and base name that install() fixed.
  static QString dumpFolder();
  // The program file name up to its first dot ("tool.beta.exe" gives "tool").
  static QString dumpBaseName(const QString& kProgramFileName);
};
