// The full remote load of a 50-application catalogue from the loopback server, every reply
// delayed by 20 ms. Prints the load time, the number of requests and the critical path (the
// longest chain of dependent requests times 20 ms: the list, then per application its
// information document, icon, supported monitors and detail request), first with the pool
// size the module builder uses (the processor's thread count), then with one thread per
// application for comparison. Last line: ratio = load time / critical path of the first.

#include <curl/curl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CQThreadPoolConnector.h"
#include "DemoCatalogueServer.h"
#include "RemoteCatalogueFixture.h"
#include "testsupport/TempDir.h"

namespace {

constexpr int kApplications = 50;
constexpr int kLatencyMs = 20;
constexpr int kChain = 5;  // list, information, icon, supported monitors, detail

void write(const std::string& kPath, const std::string& kText) {
  std::filesystem::create_directories(std::filesystem::path(kPath).parent_path());
  std::ofstream(kPath, std::ios::binary) << kText;
}

void makeCatalogue(const std::string& kFolder) {
  std::string list = "{\"applicationList\": [";
  for (int i = 0; i < kApplications; ++i) {
    const std::string kName = "App" + std::to_string(i);
    list += (i ? ", \"" : "\"") + kName + "\"";
    const std::string kDir = kFolder + "/catalogue/" + kName;
    write(kDir + "/applicationInfo.json",
          "{\"displayName\": \"Bench " + kName + "\", \"type\": 3, \"isSupportAllMonitors\": false,"
          " \"latestVersion\": \"1.0." + std::to_string(i) + "\", \"iconUrl\": \"@BASE_URL@/official/windows/" +
              kName + "/icon.png\", \"descriptions\": {\"en-US\": \"Bench\", \"zh-TW\": \"Bench\"}}");
    write(kDir + "/supportMonitor.json", "{\"supportMonitor\": [\"ZD5017\", \"ZA613\"]}");
    write(kDir + "/icon.png", std::string(2048, 'i'));
    write(kFolder + "/content/application-details/Bench" + kName + ".json",
          "{\"displayName\": \"Bench " + kName + "\", \"version\": \"1\", \"size\": \"1 MB\"}");
  }
  write(kFolder + "/catalogue/applicationList.json", list + "]}");
  write(kFolder + "/content/explores.json", "{\"posts\": [], \"videos\": []}");
}

struct Run {
  double milliseconds;
  size_t requests;
  size_t applications;
};

Run load(DemoCatalogueServer& server, int threads) {
  RemoteCatalogue catalogue(QString::fromStdString(server.CatalogueBaseUrl()),
                            QString::fromStdString(server.ContentApiBaseUrl()));
  if (threads > 0) {
    catalogue.pool->setMaxThreadCount(threads);
  }
  server.Server().ResetCounts();
  QElapsedTimer clock;
  clock.start();
  const bool kOk = catalogue.load();
  const double kElapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  return {kOk ? kElapsed : -1.0, server.Server().TotalRequests(),
          catalogue.module->getApplicationBasicPropertiesList().size()};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  qputenv("QT_LOGGING_RULES", "*.info=false;*.debug=false");
  qSetMessagePattern("");
  qInstallMessageHandler([](QtMsgType kType, const QMessageLogContext&, const QString& kText) {
    if (kType >= QtCriticalMsg) std::fprintf(stderr, "%s\n", qPrintable(kText));
  });
  curl_global_init(CURL_GLOBAL_DEFAULT);

  testsupport::TempDir folder;
  makeCatalogue(folder.Path());
  DemoCatalogueServer server(folder.Path());
  server.Server().SetLatency(std::chrono::milliseconds(kLatencyMs));

  load(server, 0);  // warm-up: connections, Qt's network stack
  const int kDefaultThreads = QThread::idealThreadCount();
  const double kCriticalPath = kChain * kLatencyMs;
  const Run kDefault = load(server, 0);
  const Run kWide = load(server, kApplications);

  std::printf("applications: %d, added latency per reply: %d ms\n", kApplications, kLatencyMs);
  std::printf("critical path: %d requests x %d ms = %.0f ms\n", kChain, kLatencyMs, kCriticalPath);
  std::printf("default pool (%d threads): load %.1f ms, %zu requests, %zu applications loaded\n",
              kDefaultThreads, kDefault.milliseconds, kDefault.requests, kDefault.applications);
  std::printf("pool of %d threads: load %.1f ms, %zu requests, %zu applications loaded, ratio %.2f\n",
              kApplications, kWide.milliseconds, kWide.requests, kWide.applications,
              kWide.milliseconds / kCriticalPath);
  curl_global_cleanup();
  std::printf("ratio: %.2f\n", kDefault.milliseconds / kCriticalPath);
  return kDefault.milliseconds < 0 || kDefault.applications != kApplications ? 1 : 0;
}
