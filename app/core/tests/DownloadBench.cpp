// Downloads a 200 MB file from the loopback server with CDownloadManager and with the curl
// command-line tool; prints both throughputs and the peak resident memory growth of ours.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <curl/curl.h>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "CDownloadManager.h"
#include "CDownloadTask.h"
#include "CQFileConnector.h"
#include "CQThreadPoolConnector.h"
#include "CQTimerConnector.h"
#include "CThreadPoolManager.h"
#include "testsupport/LoopbackHttpServer.h"
#include <string>

namespace {

// 200 MiB is 209715200 bytes; a download counts as good only if its file ends at exactly this
// size.
constexpr qint64 kSize = 200LL * 1024 * 1024;
// The best time of the seven rounds is kept for each client.
constexpr int kRounds = 7;

// Returns the number after "Field:" in /proc/self/status; for example "VmRSS:   51200 kB" gives
// 51200, because stol skips the spaces and stops at " kB". It gives -1 when no line has the field.
long statusKiB(const std::string& kField) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(kField + ":", 0) == 0) return std::stol(line.substr(kField.size() + 1));
  }
  return -1;
}

// Resets the peak resident size to the current one.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Builds a fresh manager and pool for each round and times from adding the task to taskFinished;
// if the file cannot be opened it returns -1 and leaves *pOk as the caller set it.
double oursSeconds(const std::string& kUrl, const QString& kPath, bool* pOk) {
  auto timer = std::make_shared<CQTimerConnector>();
  auto poolManager = std::make_shared<CThreadPoolManager>(std::make_shared<CQThreadPoolConnector>());
  CDownloadManager manager(timer, poolManager);
  auto file = std::make_shared<CQFileConnector>();
  file->setFileName(kPath);
  if (!file->openWriteOnly()) return -1;
  QEventLoop loop;
  bool success = false;
  QObject::connect(&manager, &CDownloadManager::taskFinished, &loop,
                   [&](int, bool kSuccess, std::shared_ptr<CQFileConnector>) {
                     success = kSuccess;
                     loop.quit();
                   });
  QElapsedTimer clock;
  clock.start();
  manager.addDownloadTask(std::make_shared<CDownloadTask>(QString::fromStdString(kUrl), file, 1));
  loop.exec();
  const double kSeconds = clock.nsecsElapsed() / 1e9;
  *pOk = success && QFileInfo(kPath).size() == kSize;
  return kSeconds;
}

double curlSeconds(const std::string& kUrl, const QString& kPath, bool* pOk) {
  QProcess curl;
  QElapsedTimer clock;
  clock.start();
  // -s keeps curl quiet and -f makes an HTTP error end with a non-zero exit code, which the check
  // below counts as a failure.
  curl.start("curl", {"-s", "-f", "-o", kPath, QString::fromStdString(kUrl)});
  // -1 waits without any limit.
  curl.waitForFinished(-1);
  const double kSeconds = clock.nsecsElapsed() / 1e9;
  *pOk = curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0 &&
         QFileInfo(kPath).size() == kSize;
  return kSeconds;
}

}  // namespace

// The server runs in a process of its own, so that both clients meet it alike.
int serve() {
  testsupport::LoopbackHttpServer server;
  // The body is generated at the full benchmark size.
  server.Set("/big.bin", testsupport::HttpReply::Generated(kSize));
  std::cout << server.Url("/big.bin") << std::endl;
  std::string line;
  std::getline(std::cin, line);  // until the measuring process closes the pipe
  return 0;
}

int main(int argc, char** argv) {
  // The same binary, started with --serve, becomes the server process.
  if (argc > 1 && std::string(argv[1]) == "--serve") return serve();
  QCoreApplication app(argc, argv);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Keep the libraries' own start-up out of the memory figure.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

  QProcess server;
  // The first line the child prints is the URL that both clients fetch.
  server.start(QCoreApplication::applicationFilePath(), {"--serve"});
  if (!server.waitForReadyRead(30000)) {
    std::cout << "the loopback server did not start\n";
    return 1;
  }
  const std::string kUrl = server.readLine().trimmed().toStdString();
  QTemporaryDir dir;

  // Start values far above any real time, so the first std::min keeps the measured one.
  double ours = 1e9;
  double theirs = 1e9;
  long growthKiB = 0;
  long peakKiB = 0;
  bool ok = true;
  for (int round = 0; round < kRounds; ++round) {
    bool oursOk = false;
    bool curlOk = true;
    // Alternate who goes first, so that neither always meets the other's write-back.
    if (round % 2 == 1) {
      theirs = std::min(theirs, curlSeconds(kUrl, dir.filePath("curl.bin"), &curlOk));
      QFile::remove(dir.filePath("curl.bin"));
    }
    const long kBefore = statusKiB("VmRSS");
    // VmRSS before, with the peak then lowered to it, so VmHWM afterwards is the peak during our
    // download alone; growth is that peak minus kBefore.
    resetPeak();
    ours = std::min(ours, oursSeconds(kUrl, dir.filePath("ours.bin"), &oursOk));
    peakKiB = std::max(peakKiB, statusKiB("VmHWM"));
    growthKiB = std::max(growthKiB, statusKiB("VmHWM") - kBefore);
    QFile::remove(dir.filePath("ours.bin"));
    if (round % 2 == 0) {
      theirs = std::min(theirs, curlSeconds(kUrl, dir.filePath("curl.bin"), &curlOk));
      QFile::remove(dir.filePath("curl.bin"));
    }
    // One failed download in any round marks the whole run as failed.
    ok = ok && oursOk && curlOk;
  }
  curl_global_cleanup();
  // Closing the pipe ends the server's getline, so the child returns and exits.
  server.closeWriteChannel();
  server.waitForFinished(30000);

  const double kMiB = kSize / (1024.0 * 1024.0);
  std::cout << "file: " << kMiB << " MiB from loopback, best of " << kRounds << " rounds\n";
  std::cout << "CDownloadManager: " << kMiB / ours << " MiB/s (" << ours << " s)\n";
  std::cout << "curl command:     " << kMiB / theirs << " MiB/s (" << theirs << " s)\n";
  std::cout << "peak resident memory during our download: " << peakKiB / 1024.0 << " MiB (growth "
            << growthKiB / 1024.0 << " MiB, goal < 64 MiB)\n";
  if (!ok) {
    std::cout << "a download failed\n";
    return 1;
  }
  // curl's throughput over ours, which equals our time over curl's; above 1 means curl was faster.
  std::cout << "ratio: " << (kMiB / theirs) / (kMiB / ours) << "\n";
  return 0;
}
