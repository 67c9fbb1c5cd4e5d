// Start-up time of Orbiscope against the demo desk and the loopback demo catalogue: from the
// process's start to the first drawn frame with the monitor list and the catalogue filled.
// Beside it, the framework's floor: a Qt Quick program showing an empty window. Both run
// offscreen, interleaved, each in a fresh private place.
//
//   startup_bench [rounds]        prints each figure and last "ratio: R" (ours / floor)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DemoCatalogueServer.h"
#include "ProgramRun.h"

namespace {

// Milliseconds until the window reports its frame; negative when it never does.
double timeToReadyFrame(const DemoCatalogueServer& kServer, const QString& kProgram,
                        const QStringList& kArguments) {
  ProgramRun run(kServer.CatalogueBaseUrl());
  QElapsedTimer clock;
  clock.start();
  auto process = run.start(kProgram, kArguments);
  QString output;
  if (!waitForLine(*process, "window ready", output)) {
    std::fprintf(stderr, "%s did not report its window:\n%s\n", qPrintable(kProgram),
                 qPrintable(output));
    return -1;
  }
  const double kMs = double(clock.nsecsElapsed()) / 1e6;
  waitForEnd(*process, output);
  return kMs;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int kRounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  DemoCatalogueServer server(DemoCatalogueServer::SourceFolder());
  const QString kOurs = QStringLiteral(ORBIS_TEST_WINDOW_PROGRAM);
  const QString kFloor = QStringLiteral(ORBIS_FLOOR_WINDOW_PROGRAM);
  const QStringList kOursArguments = {QStringLiteral("--quit-when-ready")};

  // One start of each first, so that both find the libraries in the file cache.
  if (timeToReadyFrame(server, kOurs, kOursArguments) < 0 || timeToReadyFrame(server, kFloor, {}) < 0) {
    return 1;
  }
  std::vector<double> ours;
  std::vector<double> floor;
  for (int round = 0; round < kRounds; ++round) {
    ours.push_back(timeToReadyFrame(server, kOurs, kOursArguments));
    floor.push_back(timeToReadyFrame(server, kFloor, {}));
    if (ours.back() < 0 || floor.back() < 0) return 1;
    std::printf("round %d: orbiscope %.1f ms, empty window %.1f ms\n", round + 1, ours.back(),
                floor.back());
  }
  const double kOurs50 = median(ours);
  const double kFloor50 = median(floor);
  std::printf("orbiscope to a filled frame (median of %d): %.1f ms\n", kRounds, kOurs50);
  std::printf("empty window to its first frame (median of %d): %.1f ms\n", kRounds, kFloor50);
  std::printf("ratio: %.2f\n", kOurs50 / kFloor50);
  return 0;
}
