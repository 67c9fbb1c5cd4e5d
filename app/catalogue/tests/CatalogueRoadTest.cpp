/*
 * Drives whole catalogue loads through RemoteCatalogue against the demo server, then stores and
 * reloads results with CatalogueCache the way the controller does. A load fetches the application
 * list, then each application, then the explore content; the cases break one of these steps and
 * check what survives. A second CatalogueCache over the same folder stands in for the next program
 * run, and its cached icon paths are handed to a new module so that already cached icons are
 * skipped. The resync cases drive the module's timer through the fixture's timer object and check
 * the interval that reaches it.
 */
#include <curl/curl.h>

#include <QRegularExpression>
#include <QUrl>
#include <QtTest>
#include <thread>

#include "CatalogueCacheFixture.h"
#include "DemoCatalogueServer.h"
#include "RemoteCatalogueFixture.h"

using testsupport::HttpReply;

namespace {

// Builds a fresh module and timer for the server's current addresses; each call starts with no
// loaded data.
RemoteCatalogue catalogueOf(const DemoCatalogueServer& kServer) {
  return RemoteCatalogue(QString::fromStdString(kServer.CatalogueBaseUrl()),
                         QString::fromStdString(kServer.ContentApiBaseUrl()));
}

QStringList displayNames(const std::vector<CApplicationBasicProperties>& kRecords) {
  QStringList names;
  for (const auto& kRecord : kRecords) names << kRecord.displayName;
  return names;
}

QStringList displayNames(const std::vector<CApplicationDetailProperties>& kRecords) {
  QStringList names;
  for (const auto& kRecord : kRecords) names << kRecord.displayName;
  return names;
}

}  // namespace

class CatalogueRoadTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  void cleanupTestCase() { curl_global_cleanup(); }
  void loadFromServerThenFromCache();
  void iconErrorKeepsApplication();
  void brokenListFailsWithoutExplore_data();
  void brokenListFailsWithoutExplore();
  void emptyListStillFetchesExplore();
  void failedExploreKeepsProperties();
  void resyncTimer();
  void resyncIntervalRange_data();
  void resyncIntervalRange();
};

// Tintwise answers 300 ms late, yet stays first in the result, so records keep list order and not
// arrival order. The Quillon 404 and the Kindlewick malformed support document drop those two,
// leaving three of five. The icon hash still has five entries, with Quillon's empty.
void CatalogueRoadTest::loadFromServerThenFromCache() {
  DemoCatalogueServer server(DemoCatalogueServer::SourceFolder());
  auto& http = server.Server();
  // The first application answers last; one answers 404; one has a malformed document.
  HttpReply slow = HttpReply::Json(server.Document("catalogue/TintwiseDisplayManager/applicationInfo.json"));
  slow.latency = std::chrono::milliseconds(300);
  http.Set(DemoCatalogueServer::CataloguePath("TintwiseDisplayManager/applicationInfo.json"), slow);
  http.Set(DemoCatalogueServer::CataloguePath("QuillonManager/applicationInfo.json"),
           HttpReply::Text(404, "<html>Not Found</html>", "text/html"));
  http.Set(DemoCatalogueServer::CataloguePath("KindlewickRefreshKit/supportMonitor.json"),
           HttpReply::Json("{\"supportMonitor\": [\"ZB2710\""));

  RemoteCatalogue catalogue = catalogueOf(server);
  QSignalSpy exploreSpy(catalogue.module.get(), &CRemoteDataModule::exploreContentChanged);
  QVERIFY(catalogue.load());

  auto basic = catalogue.module->getApplicationBasicPropertiesList();
  QCOMPARE(displayNames(basic), (QStringList{"Tintwise Display Manager", "Huetrace+", "Tessera"}));
  QCOMPARE(displayNames(catalogue.module->getApplicationDetailPropertiesList()),
           (QStringList{"Tintwise Display Manager", "Huetrace+", "Tessera"}));
  QCOMPARE(basic[0].latestSupportMonitors.size(), 4);
  QCOMPARE(exploreSpy.count(), 1);
  QCOMPARE(catalogue.module->getExplorePosts().size(), 2);
  QCOMPARE(catalogue.module->getExploreVideos().size(), 2);
  QCOMPARE(catalogue.module->property("explorePosts").toList().size(), 2);
  const QHash<QString, QByteArray> kIcons = catalogue.module->getApplicationIconDataHash();
  QCOMPARE(kIcons.size(), 5);
  QVERIFY(kIcons.value("Huetrace").startsWith("\x89PNG"));
  QVERIFY(kIcons.value("QuillonManager").isEmpty());

  // The controller's steps after a load from the server.
  CatalogueCache cache;
  cache.manager->saveIconDataHash(kIcons);
  // This rewrites basic in place: each application with saved icon bytes gets a file URL, which
  // the check below and the cached list depend on.
  cache.manager->replaceIconUrlToLocalPath(basic);
  cache.manager->saveApplicationBasicPropertiesList(basic);
  QVERIFY(basic[1].iconUrl.startsWith("file:///"));

  // Next start: cached icons are not downloaded again.
  CatalogueCache nextRun(cache.folder);
  const QHash<QString, QString> kIconPaths = nextRun.manager->loadLocalIconPathHash();
  QVERIFY(kIconPaths.contains("Huetrace") && !kIconPaths.contains("QuillonManager"));
  // Counts are reset so the zero below reflects only the second load.
  http.ResetCounts();
  RemoteCatalogue second = catalogueOf(server);
  second.module->setLocalIconPathHash(kIconPaths);
  QVERIFY(second.load());
  QCOMPARE(http.RequestCount(DemoCatalogueServer::CataloguePath("Huetrace/icon.png")), size_t(0));
  QCOMPARE(second.module->getApplicationBasicPropertiesList()[1].iconUrl,
           QUrl::fromLocalFile(kIconPaths.value("Huetrace")).toString());
  QVERIFY(!second.module->getApplicationIconDataHash().contains("Huetrace"));

  // Then the server is gone: the list fails and the cache serves the cards.
  http.Stop();
  RemoteCatalogue offline = catalogueOf(server);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to fetch application list"));
  QVERIFY(!offline.load());
  QVERIFY(offline.module->getApplicationBasicPropertiesList().empty());
  const auto kCached = nextRun.manager->loadLocalApplicationBasicPropertiesList();
  QCOMPARE(displayNames(kCached), displayNames(basic));
  QCOMPARE(kCached[1].iconUrl, basic[1].iconUrl);
  QCOMPARE(kCached[1].descriptions, basic[1].descriptions);
  QVERIFY(!kCached[1].descriptions.value("zh_TW").toString().isEmpty());
}

// A 404 icon keeps Huetrace in both lists. No icon file is cached for it, so its cached iconUrl
// stays the remote address while Tintwise's icon is cached.
void CatalogueRoadTest::iconErrorKeepsApplication() {
  DemoCatalogueServer server(DemoCatalogueServer::SourceFolder());
  const std::string kIconPath = DemoCatalogueServer::CataloguePath("Huetrace/icon.png");
  server.Server().Set(kIconPath, HttpReply::Text(404, "<html>Not Found</html>", "text/html"));
  RemoteCatalogue catalogue = catalogueOf(server);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to fetch icon:"));
  QVERIFY(catalogue.load());
  auto basic = catalogue.module->getApplicationBasicPropertiesList();
  QVERIFY(displayNames(basic).contains("Huetrace+"));
  QVERIFY(displayNames(catalogue.module->getApplicationDetailPropertiesList()).contains("Huetrace+"));
  const QString kRemoteIcon = QString::fromStdString(server.Server().Url(kIconPath));

  CatalogueCache cache;
  cache.manager->saveIconDataHash(catalogue.module->getApplicationIconDataHash());
  cache.manager->replaceIconUrlToLocalPath(basic);
  cache.manager->saveApplicationBasicPropertiesList(basic);

  CatalogueCache nextRun(cache.folder);
  const QHash<QString, QString> kIconPaths = nextRun.manager->loadLocalIconPathHash();
  QVERIFY(!kIconPaths.contains("Huetrace"));
  QVERIFY(kIconPaths.contains("TintwiseDisplayManager"));
  const auto kCached = nextRun.manager->loadLocalApplicationBasicPropertiesList();
  const qsizetype kAt = displayNames(kCached).indexOf("Huetrace+");
  QVERIFY(kAt >= 0);
  QCOMPARE(kCached[static_cast<size_t>(kAt)].iconUrl, kRemoteIcon);
}

void CatalogueRoadTest::brokenListFailsWithoutExplore_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("body");
  QTest::newRow("404") << 404 << QByteArray("<html/>");
  QTest::newRow("malformed") << 200 << QByteArray("{\"applicationList\": [\"A\"");
}

// A broken list fails the load before explore content is requested, so the explore address sees no
// request.
void CatalogueRoadTest::brokenListFailsWithoutExplore() {
  QFETCH(int, status);
  QFETCH(QByteArray, body);
  DemoCatalogueServer server(DemoCatalogueServer::SourceFolder());
  server.Server().Set(DemoCatalogueServer::CataloguePath("applicationList.json"),
                      HttpReply::Text(status, body.toStdString()));
  RemoteCatalogue catalogue = catalogueOf(server);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to fetch application list"));
  QVERIFY(!catalogue.load());
  QVERIFY(catalogue.module->getApplicationBasicPropertiesList().empty());
  QCOMPARE(server.Server().RequestCount("/api/explores"), size_t(0));
}

// An empty list counts as success, and explore content is still fetched exactly once.
void CatalogueRoadTest::emptyListStillFetchesExplore() {
  DemoCatalogueServer server(DemoCatalogueServer::SourceFolder());
  server.Server().Set(DemoCatalogueServer::CataloguePath("applicationList.json"),
                      HttpReply::Json("{\"applicationList\": []}"));
  RemoteCatalogue catalogue = catalogueOf(server);
  QVERIFY(catalogue.load());
  QVERIFY(catalogue.module->getApplicationBasicPropertiesList().empty());
  QCOMPARE(server.Server().RequestCount("/api/explores"), size_t(1));
  QCOMPARE(catalogue.module->getExplorePosts().size(), 2);
}

// A bad explore reply does not fail the load and emits no exploreContentChanged.
void CatalogueRoadTest::failedExploreKeepsProperties() {
  DemoCatalogueServer server(DemoCatalogueServer::SourceFolder());
  RemoteCatalogue catalogue = catalogueOf(server);
  QVERIFY(catalogue.load());
  server.Server().Set("/api/explores", HttpReply::Json("{\"posts\": [], \"videos\": 1}"));
  QSignalSpy spy(catalogue.module.get(), &CRemoteDataModule::exploreContentChanged);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to read video data"));
  QVERIFY(catalogue.load());
  QCOMPARE(spy.count(), 0);
  // The posts were already replaced; the videos stay.
  QCOMPARE(catalogue.module->getExplorePosts().size(), 0);
  QCOMPARE(catalogue.module->getExploreVideos().size(), 2);
}

// startResyncTimer is called from another thread, yet the timer starts only when the event loop
// runs, with 60 seconds as 60000 ms. Each fire emits resyncDataTimeout once.
void CatalogueRoadTest::resyncTimer() {
  RemoteCatalogue catalogue("http://127.0.0.1:9", "http://127.0.0.1:9/api");
  QSignalSpy spy(catalogue.module.get(), &CRemoteDataModule::resyncDataTimeout);
  catalogue.module->setResyncDataTime(60);
  std::thread loader([&catalogue] { catalogue.module->startResyncTimer(); });
  loader.join();
  QCOMPARE(catalogue.timer->starts, 0);  // started on the GUI thread, not on the caller's
  QCoreApplication::processEvents();
  QCOMPARE(catalogue.timer->starts, 1);
  QCOMPARE(catalogue.timer->lastInterval, 60000);
  catalogue.timer->fire();
  catalogue.timer->fire();
  QCOMPARE(spy.count(), 2);
}

// Seconds are multiplied by 1000 into an int. 2147483 gives 2147483000, which fits, while 2147484
// gives 2147484000, above the int maximum 2147483647. That value, zero and negatives are refused
// with a warning and the 3600000 ms default is used.
void CatalogueRoadTest::resyncIntervalRange_data() {
  QTest::addColumn<int>("seconds");
  QTest::addColumn<int>("interval");
  QTest::newRow("one second") << 1 << 1000;
  QTest::newRow("largest") << 2147483 << 2147483000;
  QTest::newRow("overflow refused") << 2147484 << 3600000;
  QTest::newRow("zero refused") << 0 << 3600000;
  QTest::newRow("negative refused") << -60 << 3600000;
}

void CatalogueRoadTest::resyncIntervalRange() {
  QFETCH(int, seconds);
  QFETCH(int, interval);
  RemoteCatalogue catalogue("http://127.0.0.1:9", "http://127.0.0.1:9/api");
  // Only the refused rows expect 3600000, so that value alone selects the warning.
  if (interval == 3600000) {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Resync interval out of range"));
  }
  catalogue.module->setResyncDataTime(seconds);
  catalogue.module->startResyncTimer();
  // Events are processed so that the start queued on the event loop has run before the interval is
  // read.
  QCoreApplication::processEvents();
  QCOMPARE(catalogue.timer->lastInterval, interval);
}

QTEST_GUILESS_MAIN(CatalogueRoadTest)
#include "CatalogueRoadTest.moc"
