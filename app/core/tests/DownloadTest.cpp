// Downloads against the loopback server: outcomes, stops, time-outs, file handling and the
// manager's reports.
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <memory>
#include <curl/curl.h>
#include <sys/resource.h>

#include "CDownloadManager.h"
#include "CDownloadTask.h"
#include "CQFileConnector.h"
#include "CQThreadPoolConnector.h"
#include "CQTimerConnector.h"
#include "CThreadPoolManager.h"
#include "LogCapture.h"
#include "testsupport/LoopbackHttpServer.h"
#include "testsupport/RefusedPort.h"

using testsupport::HttpReply;

// Lets HttpReply be a QTest data column and travel in a QVariant.
Q_DECLARE_METATYPE(HttpReply)

namespace {

// Members are built in declaration order, so timer and poolManager exist before manager; they are
// destroyed in reverse, so manager goes before the server and the folder.
struct Rig {
  // The spies connect as the rig is built, so no signal emitted by the manager is missed.
  Rig()
      : timer(std::make_shared<CQTimerConnector>()),
        pool(std::make_shared<CQThreadPoolConnector>()),
        poolManager(std::make_shared<CThreadPoolManager>(pool)),
        manager(timer, poolManager),
        finished(&manager, &CDownloadManager::taskFinished),
        progress(&manager, &CDownloadManager::taskProgress) {}

  // A connector opened on kName in the rig's folder, as the callers prepare it.
  std::shared_ptr<CQFileConnector> target(const QString& kName) {
    auto file = std::make_shared<CQFileConnector>();
    file->setFileName(dir.filePath(kName));
    // nullptr when the file cannot be opened; callers check it where it matters.
    if (!file->openWriteOnly()) return nullptr;
    return file;
  }
  QByteArray content(const QString& kName) const {
    QFile file(dir.filePath(kName));
    // "<missing>" tells an absent file apart from an empty one, which is QByteArray().
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // Hidden files are listed too, so any leftover beside the target is seen.
  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir dir;
  testsupport::LoopbackHttpServer server;
  std::shared_ptr<CQTimerConnector> timer;
  std::shared_ptr<CQThreadPoolConnector> pool;
  std::shared_ptr<CThreadPoolManager> poolManager;
  CDownloadManager manager;
  QSignalSpy finished;
  QSignalSpy progress;
};

}  // namespace

class DownloadTest : public QObject {
  Q_OBJECT
 private slots:
  void outcomes_data() {
    QTest::addColumn<HttpReply>("reply");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("logged");

    // A 700000-byte body; chunked splits it into 10007-byte chunks, and the cut variants close the
    // connection after 300000 bytes.
    const std::string kBody = HttpReply::GeneratedBody(700000);
    HttpReply chunked = HttpReply::Text(200, kBody);
    chunked.framing = HttpReply::Framing::Chunked;
    chunked.chunkSize = 10007;
    HttpReply untilClose = HttpReply::Text(200, kBody);
    untilClose.framing = HttpReply::Framing::UntilClose;
    HttpReply cut = HttpReply::Text(200, kBody);
    cut.closeAfter = 300000;
    HttpReply chunkedCut = chunked;
    chunkedCut.closeAfter = 300000;

    QTest::newRow("fixed length") << HttpReply::Text(200, kBody) << true << "runTask, success: true";
    QTest::newRow("chunked") << chunked << true << "runTask, success: true";
    QTest::newRow("until close") << untilClose << true << "runTask, success: true";
    QTest::newRow("404 with a body") << HttpReply::Text(404, "no such installer") << false
                                    << "runTask : Response code not match: 404";
    QTest::newRow("301 not followed") << HttpReply::Redirect(301, "/elsewhere") << false
                                     << "runTask : Response code not match: 301";
    QTest::newRow("302 not followed") << HttpReply::Redirect(302, "/elsewhere") << false
                                     << "runTask : Response code not match: 302";
    // A cut body only has to log the runTask prefix; the libcurl message after it is not fixed
    // here.
    QTest::newRow("cut fixed body") << cut << false << "runTask :";
    QTest::newRow("cut chunked body") << chunkedCut << false << "runTask :";
  }
  void outcomes() {
    QFETCH(HttpReply, reply);
    QFETCH(bool, success);
    QFETCH(QString, logged);
    Rig rig;
    rig.server.Set("/setup.exe", reply);
    // /elsewhere would answer 200, so a redirect that was followed would show up in its request
    // count.
    rig.server.Set("/elsewhere", HttpReply::Text(200, "redirected body"));
    LogCapture log;
    auto file = rig.target("setup.exe");
    QVERIFY(file);
    rig.manager.addDownloadTask(
        std::make_shared<CDownloadTask>(QString::fromStdString(rig.server.Url("/setup.exe")), file, 3));
    QTRY_COMPARE(rig.finished.count(), 1);
    const QList<QVariant> kArgs = rig.finished.takeFirst();
    // The index given to the task comes back unchanged in the signal.
    QCOMPARE(kArgs.at(0).toInt(), 3);
    QCOMPARE(kArgs.at(1).toBool(), success);
    // The very connector the task was given, compared as the same shared object.
    QVERIFY(kArgs.at(2).value<std::shared_ptr<CQFileConnector>>() == file);
    // The manager closes the file before reporting the end.
    QVERIFY(!file->isOpen());
    QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
    // On failure the target is left empty, and nothing that was partly received stays in it.
    QCOMPARE(rig.content("setup.exe"), success ? QByteArray::fromStdString(reply.body) : QByteArray());
    // Nothing is left beside the target.
    QCOMPARE(rig.files(), QStringList{"setup.exe"});
    QCOMPARE(rig.server.RequestCount("/elsewhere"), std::size_t(0));
    QTRY_VERIFY(!rig.timer->isActive());
    // After the end the timer stops and the pool manager holds no tasks.
    QTRY_COMPARE(rig.poolManager->taskCount(), 0);
  }

  void onlyWebAddressesAreFetched_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("file") << "file:///etc/hostname";
    QTest::newRow("ftp") << "ftp://127.0.0.1:9/x";
    // Port 9 on loopback; the task must fail on the scheme before any connection is tried.
    QTest::newRow("no scheme guessing") << "dict://127.0.0.1:9/x";
  }
  void onlyWebAddressesAreFetched() {
    QFETCH(QString, address);
    Rig rig;
    LogCapture log;
    auto file = rig.target("out.bin");
    rig.manager.addDownloadTask(std::make_shared<CDownloadTask>(address, file, 1));
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.finished.at(0).at(1).toBool(), false);
    QVERIFY2(log.contains("runTask : Unsupported protocol"), qPrintable(log.lines().join('\n')));
    QCOMPARE(rig.content("out.bin"), QByteArray());
  }

  void redirectToAnotherSchemeIsRefusedToo() {
    // Even a client that follows redirects must not be led off the web; ours follows none.
    Rig rig;
    // A redirect off the web; since no redirect is followed, the download fails on the 302 status.
    rig.server.Set("/a", HttpReply::Redirect(302, "file:///etc/hostname"));
    auto file = rig.target("a.bin");
    rig.manager.addDownloadTask(std::make_shared<CDownloadTask>(
        QString::fromStdString(rig.server.Url("/a")), file, 1));
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.finished.at(0).at(1).toBool(), false);
    QCOMPARE(rig.content("a.bin"), QByteArray());
  }

  void stopEndsDownloadsWithOrWithoutLength_data() {
    QTest::addColumn<bool>("lengthKnown");
    QTest::newRow("length known") << true;
    QTest::newRow("no length") << false;
  }
  void stopEndsDownloadsWithOrWithoutLength() {
    QFETCH(bool, lengthKnown);
    Rig rig;
    // 4000000 bytes with a stall after 100000, so the download is still running when stopAll is
    // called.
    HttpReply slow = HttpReply::Generated(4000000);
    slow.framing = lengthKnown ? HttpReply::Framing::Fixed : HttpReply::Framing::UntilClose;
    slow.stallAfter = 100000;
    rig.server.Set("/big.exe", slow);
    LogCapture log;
    auto file = rig.target("big.exe");
    rig.manager.addDownloadTask(
        std::make_shared<CDownloadTask>(QString::fromStdString(rig.server.Url("/big.exe")), file, 9));
    // Waits until the server has reached the stall, so the stop hits a transfer in progress.
    QTRY_COMPARE(rig.server.StalledCount(), std::size_t(1));
    rig.manager.stopAll();
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.finished.at(0).at(1).toBool(), false);
    // The progress callback sees the stop flag and returns non-zero, which makes libcurl abort the
    // transfer.
    QVERIFY(log.contains("progressCallBack : pThis->mStopped: Return non zero to stop curl, true"));
    QVERIFY(log.contains("runTask : Operation was aborted by an application callback"));
    QCOMPARE(rig.content("big.exe"), QByteArray());
    QCOMPARE(rig.files(), QStringList{"big.exe"});
    QTRY_VERIFY(!rig.timer->isActive());
  }

  void stalledServerTimesOut() {
    Rig rig;
    HttpReply stalled = HttpReply::Generated(500000);
    stalled.stallAfter = 1000;
    rig.server.Set("/stall.exe", stalled);
    LogCapture log;
    auto task = std::make_shared<CDownloadTask>(QString::fromStdString(rig.server.Url("/stall.exe")),
                                                rig.target("stall.exe"), 2);
    // With these time-outs the transfer that stalled after 1000 bytes has to end well inside the
    // 15000 ms wait.
    task->setTimeouts(5000, 1);
    rig.manager.addDownloadTask(task);
    QTRY_COMPARE_WITH_TIMEOUT(rig.finished.count(), 1, 15000);
    QCOMPARE(rig.finished.at(0).at(1).toBool(), false);
    QVERIFY2(log.contains("runTask : Timeout was reached"), qPrintable(log.lines().join('\n')));
    QCOMPARE(rig.content("stall.exe"), QByteArray());
  }

  void failedWriteIsFailure() {
    Rig rig;
    rig.server.Set("/huge.exe", HttpReply::Generated(3 * 1024 * 1024));
    auto file = rig.target("huge.exe");
    // The file-size limit makes every write beyond 1 MiB fail (EFBIG) as a full disk would.
    struct rlimit saved {};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // SIGXFSZ is ignored so that a write past the limit fails with EFBIG instead of killing the
    // test process.
    const auto kPreviousSignal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 1024 * 1024;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
    rig.manager.addDownloadTask(
        std::make_shared<CDownloadTask>(QString::fromStdString(rig.server.Url("/huge.exe")), file, 4));
    const bool kEnded = QTest::qWaitFor([&] { return rig.finished.count() == 1; }, 10000);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, kPreviousSignal);
    QVERIFY(kEnded);
    QCOMPARE(rig.finished.at(0).at(1).toBool(), false);
    QCOMPARE(rig.content("huge.exe"), QByteArray());
    QCOMPARE(rig.files(), QStringList{"huge.exe"});
  }

  void finishedTaskIsMatchedByObjectNotIndex() {
    Rig rig;
    rig.server.Set("/old.exe", HttpReply::Text(200, "old"));
    HttpReply held = HttpReply::Text(200, "new");
    held.latency = std::chrono::milliseconds(0);
    // A stall at 0 sends nothing of the body until ReleaseStalls, so the old download ends first.
    held.stallAfter = 0;
    rig.server.Set("/new.exe", held);
    LogCapture log;
    auto oldFile = rig.target("old.exe");
    auto newFile = rig.target("new.exe");
    // The second download under index 5 replaces the first in the table; the first one's end
    // must not be taken for the second's.
    rig.manager.addDownloadTask(
        std::make_shared<CDownloadTask>(QString::fromStdString(rig.server.Url("/old.exe")), oldFile, 5));
    rig.manager.addDownloadTask(
        std::make_shared<CDownloadTask>(QString::fromStdString(rig.server.Url("/new.exe")), newFile, 5));
    // The old download has ended; index 5 now belongs to the new task, so the manager only logs
    // and emits nothing.
    QTRY_VERIFY(log.contains("handleTaskFinished : Index: 5  not in hash"));
    QCOMPARE(rig.finished.count(), 0);
    // The timer stays on while the new download is pending.
    QVERIFY(rig.timer->isActive());
    QTRY_COMPARE(rig.server.StalledCount(), std::size_t(1));
    rig.server.ReleaseStalls();
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.finished.at(0).at(1).toBool(), true);
    QVERIFY(rig.finished.at(0).at(2).value<std::shared_ptr<CQFileConnector>>() == newFile);
    QCOMPARE(rig.content("new.exe"), QByteArray("new"));
    QTRY_VERIFY(!rig.timer->isActive());
  }

  // The self-update always downloads under index 0: a retry added from the end handler
  // is a download of its own and ends too.
  void retryFromTheEndHandlerEnds() {
    Rig rig;
    rig.server.Set("/first.exe", HttpReply::Text(404, "gone"));
    rig.server.Set("/retry.exe", HttpReply::Text(200, "retried"));
    auto first = rig.target("first.exe");
    auto retry = rig.target("retry.exe");
    const QString kRetryUrl = QString::fromStdString(rig.server.Url("/retry.exe"));
    connect(&rig.manager, &CDownloadManager::taskFinished, this,
            [&](int kIndex, bool kSuccess, std::shared_ptr<CQFileConnector>) {
              // A retry added from inside the handler, under the same index as the download that
              // failed.
              if (!kSuccess) rig.manager.addDownloadTask(std::make_shared<CDownloadTask>(kRetryUrl, retry, kIndex));
            });
    rig.manager.addDownloadTask(
        std::make_shared<CDownloadTask>(QString::fromStdString(rig.server.Url("/first.exe")), first, 0));
    // The failure and then the retry each emit once.
    QTRY_COMPARE(rig.finished.count(), 2);
    QCOMPARE(rig.finished.at(0).at(1).toBool(), false);
    QCOMPARE(rig.finished.at(1).at(0).toInt(), 0);
    QCOMPARE(rig.finished.at(1).at(1).toBool(), true);
    QVERIFY(rig.finished.at(1).at(2).value<std::shared_ptr<CQFileConnector>>() == retry);
    QCOMPARE(rig.content("retry.exe"), QByteArray("retried"));
    QTRY_VERIFY(!rig.timer->isActive());
  }

  void progressOfTwoDownloadsAndTimerLifetime() {
    Rig rig;
    HttpReply known = HttpReply::Generated(400000);
    // The body arrives in 40000-byte pieces 40 ms apart, so several progress reports come during
    // each download.
    known.slowPieceBytes = 40000;
    known.slowPieceDelay = std::chrono::milliseconds(40);
    HttpReply unknown = known;
    unknown.framing = HttpReply::Framing::UntilClose;
    rig.server.Set("/four", known);
    rig.server.Set("/seven", unknown);
    rig.manager.addDownloadTask(std::make_shared<CDownloadTask>(
        QString::fromStdString(rig.server.Url("/four")), rig.target("four"), 4));
    rig.manager.addDownloadTask(std::make_shared<CDownloadTask>(
        QString::fromStdString(rig.server.Url("/seven")), rig.target("seven"), 7));
    QVERIFY(rig.timer->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(rig.finished.count(), 2, 15000);
    QVERIFY(!rig.timer->isActive());

    QMap<int, QList<double>> reported;
    // Progress values grouped by download index.
    for (const QList<QVariant>& kArgs : rig.progress) reported[kArgs.at(0).toInt()] << kArgs.at(1).toDouble();
    QVERIFY(reported.contains(4));
    QVERIFY(reported.contains(7));
    QList<double> four = reported[4];
    // With a known length the fractions never decrease and end above 0 and at most 1.
    QVERIFY(std::is_sorted(four.begin(), four.end()));
    QVERIFY(four.last() > 0.0 && four.last() <= 1.0);
    // Without a known length every report is 0.
    for (double value : reported[7]) QCOMPARE(value, 0.0);
    QCOMPARE(rig.content("four"), QByteArray::fromStdString(HttpReply::GeneratedBody(400000)));
    QCOMPARE(rig.content("seven"), QByteArray::fromStdString(HttpReply::GeneratedBody(400000)));
  }

  void serverThatNeverAcceptsTimesOut() {
    // A listener whose queue is full: further connections are never answered.
    const int kListener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Bound to port 0 on loopback, so the system picks a free port, which getsockname then reads.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    QCOMPARE(::bind(kListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // A backlog of 0 plus the four non-blocking connects below fills the queue; accept is never
    // called.
    QCOMPARE(::listen(kListener, 0), 0);
    QCOMPARE(::getsockname(kListener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
      fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
      ::connect(fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }

    Rig rig;
    LogCapture log;
    auto task = std::make_shared<CDownloadTask>(
        QStringLiteral("http://127.0.0.1:%1/setup.exe").arg(ntohs(address.sin_port)), rig.target("setup.exe"), 6);
    // Short time-outs keep the unanswered connection inside the 20000 ms wait.
    task->setTimeouts(300, 60);
    rig.manager.addDownloadTask(task);
    QTRY_COMPARE_WITH_TIMEOUT(rig.finished.count(), 1, 20000);
    QCOMPARE(rig.finished.at(0).at(1).toBool(), false);
    QVERIFY2(log.contains("runTask : Timeout was reached"), qPrintable(log.lines().join('\n')));
    for (const int kFd : fillers) ::close(kFd);
    ::close(kListener);
  }

  void unreachablePortFails() {
    const testsupport::RefusedPort kRefused;
    // A zero port would mean no port was set aside.
    QVERIFY(kRefused.Port() != 0);
    const QString kUrl = QString::fromStdString(kRefused.BaseUrl() + "/x");
    Rig rig;
    LogCapture log;
    auto file = rig.target("x");
    rig.manager.addDownloadTask(std::make_shared<CDownloadTask>(kUrl, file, 1));
    QTRY_COMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.finished.at(0).at(1).toBool(), false);
    // A refused connection is reported as a failure to connect, not as a time-out.
    QVERIFY(log.contains("runTask : Couldn't connect to server"));
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Set up on the main thread before qExec runs any slot, and taken down only after all of them
  // have finished.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  DownloadTest test;
  const int kResult = QTest::qExec(&test, argc, argv);
  curl_global_cleanup();
  return kResult;
}

#include "DownloadTest.moc"
