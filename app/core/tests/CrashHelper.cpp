// Installs the crash-report writer, then dies of the signal named by its argument.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

#include "CCrashDumpWriter.h"
#include "CHyperThreadTask.h"
#include "CQThreadPoolConnector.h"

namespace {

volatile bool gStop = false;

int recurse(int depth) {
  volatile char pad[1024];
  pad[0] = static_cast<char>(depth);
  if (gStop) return pad[0];
  return recurse(depth + 1) + pad[0];
}

// Overflows the stack of the pool thread it runs on.
class OverflowTask : public CHyperThreadTask {
 public:
  void runTask() override { recurse(0); }
};

}  // namespace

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
  if (std::strcmp(pMode, "pooloverflow") == 0) {
    CQThreadPoolConnector pool;
    pool.start(std::make_shared<OverflowTask>(), 0);
    for (;;) ::pause();
  }
  // A page that may not be touched: a real fault, not one that a checker intercepts first.
  void* pPage = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(pPage) = 1;
  return 0;
}
