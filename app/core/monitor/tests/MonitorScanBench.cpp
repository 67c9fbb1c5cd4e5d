// A scan of a desk with four of the maker's monitors that answer at once, against the
// display-control stand-in's own cost of reading one display, measured alone in the same run.
// Last line: ratio = scan time / (4 x one display's reads).

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "CConnectScreenkeepEntry.h"
#include "CMonitorFirmwareVersionConverter.h"
#include "CMonitorManager.h"
#include "CMonitorModelNameConverter.h"
#include "desk/DeskBuilder.h"
#include "panelfacts/DisplayInfoWin.h"
#include "screenkeep/ScreenkeepEntry.h"

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsPer(Clock::time_point start, int count) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

// What the scan reads of one listed display, straight from the stand-in.
void readOneDisplay(Displayer* displayer, DisplayInfoWin& info) {
  displayer->GetDisplayInfo(info);
  volatile size_t sink = info.edidParser.GetVenderCode().size() + info.edidParser.GetModelName().size() +
                         info.edidParser.GetSN().size();
  (void)sink;
  float rate = 0;
  displayer->controlSet.GetVerticalFrequency(rate);
  int current = 0;
  int maximum = 0;
  displayer->otherSet.GetVCP(0xC9, current, maximum, 10, 5);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

  QTemporaryDir folder;
  simdesk::DeskBuilder builder;
  const char* kModels[] = {"ZD5017", "ZE5391", "ZD2290", "ZE4832"};
  for (int i = 0; i < 4; ++i) {
    auto& monitor = builder.AddMonitor("m" + std::to_string(i), "LMR", kModels[i], "SN" + std::to_string(i));
    monitor.vcp[0xC9] = {simdesk::DeskMonitor::FirmwareLevelValue(40 + i), 0xFFFFFF, false};
  }
  const std::string kDesk = folder.filePath("desk.json").toStdString();
  if (!builder.Write(kDesk)) {
    std::fprintf(stderr, "cannot write the desk\n");
    return 1;
  }
  qputenv("ORBIS_SIM_DESK", QByteArray::fromStdString(kDesk));

  constexpr int kRounds = 200;

  auto manager = std::make_shared<CMonitorManager>(
      std::make_shared<CConnectScreenkeepEntry>(), std::make_shared<CMonitorFirmwareVersionConverter>(),
      std::make_shared<CMonitorModelNameConverter>());
  manager->catchMonitors();  // warm-up, and the entry is made
  if (manager->getMonitorCount() != 4) {
    std::fprintf(stderr, "expected 4 monitors, listed %d\n", manager->getMonitorCount());
    return 1;
  }

  ScreenkeepEntry entry;
  if (!entry.Init(ScreenkeepInit::All).success || entry.displayers.size() != 4) {
    std::fprintf(stderr, "the stand-in did not list the desk\n");
    return 1;
  }
  entry.ObtainControlHandler();
  DisplayInfoWin info;
  readOneDisplay(entry.displayers[0], info);

  // Interleaved rounds, so both sides see the same machine load.
  double scanTotal = 0;
  double displayTotal = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    manager->catchMonitors();
    scanTotal += microsecondsPer(start, 1);

    start = Clock::now();
    for (int i = 0; i < 4; ++i) readOneDisplay(entry.displayers[i], info);
    displayTotal += microsecondsPer(start, 4);
  }
  const double kScan = scanTotal / kRounds;
  const double kDisplay = displayTotal / kRounds;
  std::printf("scans: %d of 4 monitors\n", kRounds);
  std::printf("scan: %.1f us per scan\n", kScan);
  std::printf("stand-in reads of one display: %.1f us\n", kDisplay);
  std::printf("ratio: %.3f\n", kScan / (4 * kDisplay));
  return 0;
}
