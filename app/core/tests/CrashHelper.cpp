// Installs the crash-report writer, then dies of the signal named by its argument.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>

#include "CCrashDumpWriter.h"


int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName("Lumora");
  QCoreApplication::setApplicationName("CrashHelper");
  if (!CCrashDumpWriter::install()) return 2;
  const char* pMode = argc > 1 ? argv[1] : "segv";
  std::printf("%s\n", CCrashDumpWriter::dumpFolder().toLocal8Bit().constData());
  std::fflush(stdout);
  if (std::strcmp(pMode, "abort") == 0) std::abort();
  if (std::strcmp(pMode, "kill") == 0) std::raise(SIGBUS);
  // A page that may not be touched: a real fault, not one that a checker intercepts first.
  void* pPage = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(pPage) = 1;
  return 0;
}
