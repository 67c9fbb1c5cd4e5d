/*
 * Tests CRemoteDataFetcher against a loopback HTTP server. GET goes through setTargetUrl,
 * fetchData and getData, and POST goes through getDetailJsonFromApiUrl. Other cases cover
 * time-outs, redirects, chunked bodies, refused file addresses and the process-wide stop set by
 * setTransfersAborted. libcurl is initialised once before the first case and cleaned up after the
 * last, and each case starts its own server.
 */
#include <curl/curl.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>

#include "catalogue/CRemoteDataFetcher.h"
#include "testsupport/LoopbackHttpServer.h"

using testsupport::HttpReply;

namespace {
QString url(const testsupport::LoopbackHttpServer& kServer, const std::string& kPath) {
  return QString::fromStdString(kServer.Url(kPath));
}

// Sends two bytes of the body and then stalls, so the stall row expects getData to hold just "ne"
// when the time-out ends the transfer.
HttpReply stalled() {
  HttpReply reply = HttpReply::Text(200, "never all of it");
  reply.stallAfter = 2;
  return reply;
}
}  // namespace

class CRemoteDataFetcherTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  void cleanupTestCase() { curl_global_cleanup(); }
  void get_data();
  void get();
  void getEmptyTarget();
  void getUnreachable();
  void secondGetStartsEmpty();
  void post_data();
  void post();
  void postUnreachable();
  void stopEndsTransfersUnderWay_data();
  void stopEndsTransfersUnderWay();
};

// kind is an index into kTargets in get(): 0 ok, 1 missing, 2 broken, 3 moved, 4 stall, 5 file
// address, 6 chunked. data is what getData holds afterwards, so the 404 and 500 rows keep their
// error pages even though fetchData fails.
void CRemoteDataFetcherTest::get_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QByteArray>("data");
  QTest::newRow("200") << 0 << true << QByteArray("{\"a\": 1}");
  QTest::newRow("404 page is no document") << 1 << false << QByteArray("<html>missing</html>");
  QTest::newRow("500") << 2 << false << QByteArray("<html>broken</html>");
  QTest::newRow("redirect is not followed") << 3 << false << QByteArray();
  QTest::newRow("stall ends at the stall time-out") << 4 << false << QByteArray("ne");
  QTest::newRow("file address refused") << 5 << false << QByteArray();
  QTest::newRow("chunked 200") << 6 << true << QByteArray("abcdefghij");
}

void CRemoteDataFetcherTest::get() {
  QFETCH(int, kind);
  QFETCH(bool, ok);
  QFETCH(QByteArray, data);
  testsupport::LoopbackHttpServer server;
  server.Set("/ok", HttpReply::Json("{\"a\": 1}"));
  server.Set("/missing", HttpReply::Text(404, "<html>missing</html>", "text/html"));
  server.Set("/broken", HttpReply::Text(500, "<html>broken</html>", "text/html"));
  server.Set("/moved", HttpReply::Redirect(301, server.Url("/ok")));
  server.Set("/stall", stalled());
  // The ten-byte body is sent in chunks of three bytes, four chunks in all, and must come back
  // whole.
  HttpReply chunked = HttpReply::Text(200, "abcdefghij");
  chunked.framing = HttpReply::Framing::Chunked;
  chunked.chunkSize = 3;
  server.Set("/chunked", chunked);
  // The order of these targets must match the kind numbers in get_data.
  const QString kTargets[] = {url(server, "/ok"),     url(server, "/missing"),
                              url(server, "/broken"), url(server, "/moved"),
                              url(server, "/stall"),  QStringLiteral("file:///etc/hostname"),
                              url(server, "/chunked")};

  CRemoteDataFetcher fetcher;
  fetcher.setTimeouts(2000, 1000);
  fetcher.setTargetUrl(kTargets[kind]);
  if (!ok) {
    // Every failing row logs a warning that names fetchData.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("CRemoteDataFetcher::fetchData"));
  }
  QElapsedTimer clock;
  clock.start();
  QCOMPARE(fetcher.fetchData(), ok);
  QCOMPARE(fetcher.getData(), data);
  // The ten-second bound shows that the stalled transfer is ended by its time-out.
  QVERIFY(clock.elapsed() < 10000);
  // Only kind 0 reaches "/ok", which shows that the 301 redirect was not followed there.
  QCOMPARE(server.RequestCount("/ok"), size_t(kind == 0 ? 1 : 0));
}

void CRemoteDataFetcherTest::getEmptyTarget() {
  CRemoteDataFetcher fetcher;
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Target url is empty"));
  QVERIFY(!fetcher.fetchData());
  QVERIFY(fetcher.getData().isEmpty());
}

// The server is destroyed when the block ends, so its URL points at a port where nothing listens.
void CRemoteDataFetcherTest::getUnreachable() {
  std::string closed;
  {
    testsupport::LoopbackHttpServer gone;
    closed = gone.Url("/x");
  }
  CRemoteDataFetcher fetcher;
  fetcher.setTargetUrl(QString::fromStdString(closed));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("CRemoteDataFetcher::fetchData"));
  QVERIFY(!fetcher.fetchData());
}

// getData holds only the latest body: "s", with nothing left over from "long body".
void CRemoteDataFetcherTest::secondGetStartsEmpty() {
  testsupport::LoopbackHttpServer server;
  server.Set("/long", HttpReply::Text(200, "long body"));
  server.Set("/short", HttpReply::Text(200, "s"));
  CRemoteDataFetcher fetcher;
  fetcher.setTargetUrl(url(server, "/long"));
  QVERIFY(fetcher.fetchData());
  fetcher.setTargetUrl(url(server, "/short"));
  QVERIFY(fetcher.fetchData());
  QCOMPARE(fetcher.getData(), QByteArray("s"));
}

// The POST logs an info message on success and a debug message on error. Unlike the GET's 301, a
// 307 redirect on http is followed, and the redirected request still passes the handler's checks.
void CRemoteDataFetcherTest::post_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QByteArray>("reply");
  QTest::addColumn<bool>("logsSuccess");
  QTest::newRow("200") << "/detail" << QByteArray("{\"version\": \"1\"}") << true;
  QTest::newRow("200 empty") << "/empty" << QByteArray() << true;
  QTest::newRow("500") << "/broken" << QByteArray() << false;
  QTest::newRow("404") << "/nowhere" << QByteArray() << false;
  QTest::newRow("temporary redirect on http is followed") << "/moved" << QByteArray("{\"version\": \"1\"}")
                                                          << true;
  QTest::newRow("stall ends at the time-out") << "/stall" << QByteArray() << false;
  QTest::newRow("file address refused") << "file:///etc/hostname" << QByteArray() << false;
}

void CRemoteDataFetcherTest::post() {
  QFETCH(QString, path);
  QFETCH(QByteArray, reply);
  QFETCH(bool, logsSuccess);
  testsupport::LoopbackHttpServer server;
  // The handler answers only a POST with a JSON content type and this exact body, and returns 400
  // otherwise, so a 200 proves what the fetcher sent.
  server.Handle("/detail", [](const testsupport::HttpRequest& kRequest) {
    if (kRequest.method != "POST" || kRequest.Header("Content-Type") != "application/json" ||
        kRequest.body != "{\"displayName\": \"Tessera\"}") {
      return HttpReply::Status(400);
    }
    return HttpReply::Json("{\"version\": \"1\"}");
  });
  server.Set("/empty", HttpReply::Json(""));
  server.Set("/broken", HttpReply::Text(500, "oops"));
  server.Set("/moved", HttpReply::Redirect(307, server.Url("/detail")));
  server.Set("/stall", stalled());
  // Paths starting with "/" go to the server, and anything else, such as the file address, is used
  // as it stands.
  const QString kTarget = path.startsWith("/") ? url(server, path.toStdString()) : path;

  CRemoteDataFetcher fetcher;
  fetcher.setTimeouts(1000, 1000);
  QTest::ignoreMessage(logsSuccess ? QtInfoMsg : QtDebugMsg,
                       QRegularExpression(logsSuccess ? "Success Reply to Get Detail JSON"
                                                      : "Error Reply to Get Detail JSON:"));
  // Every failing row returns empty bytes rather than the error body.
  QCOMPARE(fetcher.getDetailJsonFromApiUrl(kTarget, "{\"displayName\": \"Tessera\"}"), reply);
}

void CRemoteDataFetcherTest::postUnreachable() {
  std::string closed;
  {
    testsupport::LoopbackHttpServer gone;
    closed = gone.Url("/x");
  }
  CRemoteDataFetcher fetcher;
  QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Error Reply to Get Detail JSON:"));
  QVERIFY(fetcher.getDetailJsonFromApiUrl(QString::fromStdString(closed), "{}").isEmpty());
}

void CRemoteDataFetcherTest::stopEndsTransfersUnderWay_data() {
  QTest::addColumn<bool>("post");
  QTest::newRow("GET") << false;
  QTest::newRow("detail POST") << true;
}

// The program's quit stops the transfers of other threads: one under way on a server that
// never answers ends as a failure, and the next one fails before it reaches any server.
void CRemoteDataFetcherTest::stopEndsTransfersUnderWay() {
  QFETCH(bool, post);
  testsupport::LoopbackHttpServer silent;
  // A latency of an hour means the server never answers within the test.
  silent.SetLatency(std::chrono::hours(1));
  const QString kTarget = url(silent, "/held");
  CRemoteDataFetcher fetcher;
  // Far beyond the wait below: only the stop can end the transfer in time.
  fetcher.setTimeouts(60000, 60000);
  const auto kTransfer = [&fetcher, &kTarget, post] {
    if (post) return !fetcher.getDetailJsonFromApiUrl(kTarget, "{}").isEmpty();
    fetcher.setTargetUrl(kTarget);
    return fetcher.fetchData();
  };
  // The flag starts true, so only a transfer that returns failure clears it.
  std::atomic<bool> firstSucceeded{true};
  std::unique_ptr<QThread> worker(QThread::create([&] { firstSucceeded = kTransfer(); }));
  worker->start();
  // Waiting until the server has seen the request makes the stop hit a transfer already under way.
  QVERIFY(QTest::qWaitFor([&] { return silent.RequestCount("/held") == 1; }, 10000));

  CRemoteDataFetcher::setTransfersAborted(true);
  const bool kEnded = worker->wait(10000);
  // A transfer the stop missed is let go by ending the server, so the test fails, not hangs.
  if (!kEnded) silent.Stop();
  worker->wait();
  QVERIFY(kEnded);
  QVERIFY(!firstSucceeded);

  std::atomic<bool> nextSucceeded{true};
  worker.reset(QThread::create([&] { nextSucceeded = kTransfer(); }));
  worker->start();
  QVERIFY(worker->wait(10000));
  // The stop is lifted only after the second transfer, so that transfer starts while it is set.
  // Lifting it afterwards lets later transfers in the process run.
  CRemoteDataFetcher::setTransfersAborted(false);
  QVERIFY(!nextSucceeded);
  // The count stays at one: the second transfer never reached the server.
  QCOMPARE(silent.RequestCount("/held"), std::size_t(1));
}

QTEST_GUILESS_MAIN(CRemoteDataFetcherTest)
#include "CRemoteDataFetcherTest.moc"
