/*
 * Runs the remote fetchers against a local demo catalogue server and checks what each one yields
 * when documents are served, replaced or broken. Catalogue starts the server from its source
 * folder, points a CRemoteInfo at its catalogue and content addresses, and hands it to a factory
 * that builds one fetcher per application name. Each case changes server replies before fetching,
 * then checks the returned records and the server's request counts to show which requests were or
 * were not made. libcurl is set up once for the whole run in initTestCase and torn down in
 * cleanupTestCase.
 */
#include <curl/curl.h>

#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "DemoCatalogueServer.h"
#include "catalogue/CApplicationDataHandler.h"
#include "catalogue/CApplicationListDataHandler.h"
#include "catalogue/CApplicationSupportMonitorHandler.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CRemoteApplicationDataFetchTask.h"
#include "catalogue/CRemoteApplicationDataFetcher.h"
#include "catalogue/CRemoteApplicationDataFetcherFactory.h"
#include "catalogue/CRemoteApplicationListFetcher.h"
#include "catalogue/CRemoteDataFetcher.h"
#include "catalogue/CRemoteExploreContentFetcher.h"
#include "catalogue/CRemoteInfo.h"

using testsupport::HttpReply;

namespace {

struct Catalogue {
  // server is declared first, so it is running before its base addresses are read here; factory is
  // built from its member initialiser before this body passes it remoteInfo.
  Catalogue() : server(DemoCatalogueServer::SourceFolder()) {
    CRemoteEndpoints endpoints;
    endpoints.catalogueBaseUrl = QString::fromStdString(server.CatalogueBaseUrl());
    endpoints.contentApiBaseUrl = QString::fromStdString(server.ContentApiBaseUrl());
    remoteInfo = std::make_shared<CRemoteInfo>(endpoints);
    factory.setRemoteInfo(remoteInfo);
  }

  std::shared_ptr<CRemoteApplicationDataFetcher> fetcher(const QString& kName) {
    return factory.create(kName);
  }
  std::string path(const std::string& kRelative) {
    return DemoCatalogueServer::CataloguePath(kRelative);
  }

  DemoCatalogueServer server;
  std::shared_ptr<CRemoteInfo> remoteInfo;
  CRemoteApplicationDataFetcherFactory factory{std::make_shared<CApplicationDataHandler>(),
                                               std::make_shared<CApplicationSupportMonitorHandler>()};
};

}  // namespace

class CatalogueFetchersTest : public QObject {
  Q_OBJECT

 private slots:
  // curl_global_init must run before any transfer and is not meant to be called per request, so it
  // brackets the whole test run.
  void initTestCase() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  void cleanupTestCase() { curl_global_cleanup(); }
  void fullApplication();
  void cachedIconIsNotDownloaded();
  void supportAllSkipsSupportDocument();
  void iconFailures_data();
  void iconFailures();
  void basicFailures_data();
  void basicFailures();
  void detailFailureKeepsBasic_data();
  void detailFailureKeepsBasic();
  void unsafeNameRequestsNothing();
  void nameIsOneEncodedSegment();
  void processNames_data();
  void processNames();
  void taskAlwaysReports();
  void listFetcher_data();
  void listFetcher();
  void explore_data();
  void explore();
  void supportTextNeverReusesPreviousDocument();
  void demoCatalogueServesEveryAddressItNames();
};

// The detail service's version is rewritten to "9.9", yet both records report "3.2.1", so the
// version from the information document wins over the detail service.
void CatalogueFetchersTest::fullApplication() {
  Catalogue catalogue;
  // The detail service names another version than the information document.
  std::string detail = catalogue.server.Document(
      "content/application-details/TintwiseDisplayManager.json");
  const std::string kVersion = "\"version\": \"3.2.1\"";
  QVERIFY(detail.find(kVersion) != std::string::npos);
  detail.replace(detail.find(kVersion), kVersion.size(), "\"version\": \"9.9\"");
  catalogue.server.Server().Set("/api/application-details", HttpReply::Json(detail));
  auto fetcher = catalogue.fetcher("TintwiseDisplayManager");
  QVERIFY(fetcher->fetchData());
  const CApplicationBasicProperties kBasic = fetcher->getApplicationBasicProperties();
  QCOMPARE(kBasic.applicationName, QString("TintwiseDisplayManager"));
  QCOMPARE(kBasic.displayName, QString("Tintwise Display Manager"));
  QCOMPARE(kBasic.processName, QString("TintwiseDisplayManager"));
  // The support list comes back lower-cased, as the handler stores it.
  QCOMPARE(kBasic.latestSupportMonitors,
           (QSet<QString>{"zd5017", "za613", "zd4831", "ze4832"}));
  QCOMPARE(kBasic.descriptions.value("zh_TW").toString().isEmpty(), false);
  QVERIFY(fetcher->isLocalIconPathEmpty());
  QVERIFY(fetcher->getIconData().startsWith("\x89PNG"));
  const CApplicationDetailProperties kDetail = fetcher->getApplicationDetailProperties();
  QCOMPARE(kDetail.displayName, QString("Tintwise Display Manager"));
  QCOMPARE(kBasic.latestVersion, QString("3.2.1"));
  QCOMPARE(kDetail.version, QString("3.2.1"));
  QCOMPARE(kDetail.features.value("en_US").toStringList().size(), 3);
}

// With a local icon path set, iconUrl becomes that path as a file URL, no icon bytes are kept and
// the icon address is never requested.
void CatalogueFetchersTest::cachedIconIsNotDownloaded() {
  Catalogue catalogue;
  auto fetcher = catalogue.fetcher("Huetrace");
  fetcher->setLocalIconPath("/var/cache/orbis/Huetrace/app.ico");
  QVERIFY(fetcher->fetchData());
  QCOMPARE(fetcher->getApplicationBasicProperties().iconUrl,
           QString("file:///var/cache/orbis/Huetrace/app.ico"));
  QVERIFY(fetcher->getIconData().isEmpty());
  QVERIFY(!fetcher->isLocalIconPathEmpty());
  QCOMPARE(catalogue.server.Server().RequestCount(catalogue.path("Huetrace/icon.png")), size_t(0));
}

// A support-all application keeps an empty monitor set and never requests its supportMonitor.json.
void CatalogueFetchersTest::supportAllSkipsSupportDocument() {
  Catalogue catalogue;
  auto fetcher = catalogue.fetcher("Huetrace");
  QVERIFY(fetcher->fetchData());
  QVERIFY(fetcher->getApplicationBasicProperties().isSupportAllMonitors);
  QVERIFY(fetcher->getApplicationBasicProperties().latestSupportMonitors.isEmpty());
  QCOMPARE(catalogue.server.Server().RequestCount(catalogue.path("Huetrace/supportMonitor.json")),
           size_t(0));
}

// An HTTP error page keeps the application with no icon bytes and its remote iconUrl. A cut
// transfer fails the whole fetch and leaves the basic record empty.
void CatalogueFetchersTest::iconFailures_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<bool>("cut");
  QTest::addColumn<bool>("kept");
  QTest::newRow("404 page") << 404 << false << true;
  QTest::newRow("500 page") << 500 << false << true;
  QTest::newRow("transfer cut") << 200 << true << false;
}

void CatalogueFetchersTest::iconFailures() {
  QFETCH(int, status);
  QFETCH(bool, cut);
  QFETCH(bool, kept);
  Catalogue catalogue;
  HttpReply reply = HttpReply::Text(status, "<html>no icon here</html>");
  if (cut) {
    // The reply is set to close after four bytes, which gives the transfer-cut row.
    reply.closeAfter = 4;
  }
  catalogue.server.Server().Set(catalogue.path("Huetrace/icon.png"), reply);
  auto fetcher = catalogue.fetcher("Huetrace");
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to fetch icon:"));
  if (!kept) {
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("Fail Local Icon Path Empty & fetch icon"));
  }
  QCOMPARE(fetcher->fetchData(), kept);
  QVERIFY(fetcher->getIconData().isEmpty());
  QCOMPARE(fetcher->getApplicationBasicProperties().displayName,
           kept ? QString("Huetrace+") : QString());
  if (kept) {
    QCOMPARE(fetcher->getApplicationBasicProperties().iconUrl,
             QString::fromStdString(catalogue.server.Server().Url(catalogue.path("Huetrace/icon.png"))));
  }
}

// Each row breaks one step before the detail request: the information document by status, body or
// missing type, or the support document by status, body or a string list.
void CatalogueFetchersTest::basicFailures_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<QString>("warning");
  QTest::newRow("information 404") << "applicationInfo.json" << 404 << QByteArray("<html/>")
                                   << "(ApplicationBasic) Fail to fetch:";
  QTest::newRow("information malformed") << "applicationInfo.json" << 200 << QByteArray("{\"a\":")
                                         << "(ApplicationBasic) Fail to parse json from:";
  QTest::newRow("information without type")
      << "applicationInfo.json" << 200 << QByteArray("{\"displayName\": \"T\", \"isSupportAllMonitors\": false}")
      << "Fail to parse Application Data From Json";
  QTest::newRow("support document missing") << "supportMonitor.json" << 404 << QByteArray()
                                             << "Fail to fetch Monitor Support List Data";
  QTest::newRow("support document malformed") << "supportMonitor.json" << 200 << QByteArray("[{")
                                               << "Fail to fetch Monitor Support List Data";
  QTest::newRow("support list is a string") << "supportMonitor.json" << 200
                                            << QByteArray("{\"supportMonitor\": \"ZD5017\"}")
                                            << "Fail to fetch Monitor Support List Data";
}

// Any of these failures leaves both records at their defaults, and the detail service receives no
// request at all.
void CatalogueFetchersTest::basicFailures() {
  QFETCH(QString, file);
  QFETCH(int, status);
  QFETCH(QByteArray, body);
  QFETCH(QString, warning);
  Catalogue catalogue;
  catalogue.server.Server().Set(catalogue.path("QuillonManager/" + file.toStdString()),
                                HttpReply::Text(status, body.toStdString()));
  auto fetcher = catalogue.fetcher("QuillonManager");
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
  QVERIFY(!fetcher->fetchData());
  QCOMPARE(fetcher->getApplicationBasicProperties(), CApplicationBasicProperties());
  QCOMPARE(fetcher->getApplicationDetailProperties(), CApplicationDetailProperties());
  QCOMPARE(catalogue.server.Server().RequestCount("/api/application-details"), size_t(0));
}

void CatalogueFetchersTest::detailFailureKeepsBasic_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<QString>("warning");
  QTest::newRow("empty reply") << 200 << QByteArray() << "(ApplicationDetail) Fail to get detail json";
  QTest::newRow("server error") << 500 << QByteArray("{}") << "(ApplicationDetail) Fail to get detail json";
  QTest::newRow("malformed") << 200 << QByteArray("{") << "(ApplicationDetail) Fail to parse json from:";
}

// A detail failure fails fetchData but keeps the basic record, so displayName is still "Tessera"
// while the detail record stays default.
void CatalogueFetchersTest::detailFailureKeepsBasic() {
  QFETCH(int, status);
  QFETCH(QByteArray, body);
  QFETCH(QString, warning);
  Catalogue catalogue;
  catalogue.server.Server().Set("/api/application-details",
                                HttpReply::Text(status, body.toStdString(), "application/json"));
  auto fetcher = catalogue.fetcher("Tessera");
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
  QVERIFY(!fetcher->fetchData());
  QCOMPARE(fetcher->getApplicationBasicProperties().displayName, QString("Tessera"));
  QCOMPARE(fetcher->getApplicationDetailProperties(), CApplicationDetailProperties());
}

// The name is refused before any request is built, so the server counts zero requests in total.
void CatalogueFetchersTest::unsafeNameRequestsNothing() {
  Catalogue catalogue;
  auto fetcher = catalogue.fetcher("../official");
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refused application name"));
  QVERIFY(!fetcher->fetchData());
  QCOMPARE(fetcher->getApplicationBasicProperties(), CApplicationBasicProperties());
  QCOMPARE(catalogue.server.Server().TotalRequests(), size_t(0));
}

// "Tintwise Sense?" must reach the server as the single path segment "Tintwise%20Sense%3F";
// without the encoding the space would break the path and the "?" would start a query.
void CatalogueFetchersTest::nameIsOneEncodedSegment() {
  Catalogue catalogue;
  // iconUrl points at Tessera's icon so the icon step succeeds and only the detail step can fail.
  catalogue.server.Server().Set("/official/windows/Tintwise%20Sense%3F/applicationInfo.json",
                                HttpReply::Json("{\"displayName\": \"Tintwise Sense\", \"type\": 1,"
                                                " \"isSupportAllMonitors\": true, \"iconUrl\": \"" +
                                                catalogue.server.Server().Url(
                                                    catalogue.path("Tessera/icon.png")) +
                                                "\"}"));
  auto fetcher = catalogue.fetcher("Tintwise Sense?");
  // No detail document exists for it, so only the basic steps succeed.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to get detail json"));
  QVERIFY(!fetcher->fetchData());
  QCOMPARE(fetcher->getApplicationBasicProperties().processName, QString("TintwiseSense"));
}

// Process names depend on the exact display name. "Huetrace+" gives "Huetrace", but "HUETRACE+"
// and unknown names give empty text. Only the Kindlewick name also yields an alternative with
// spaces.
void CatalogueFetchersTest::processNames_data() {
  QTest::addColumn<QString>("displayName");
  QTest::addColumn<QString>("processName");
  QTest::addColumn<QString>("alternative");
  QTest::newRow("kindlewick") << "Kindlewick Refresh Kit" << "KWRefreshKit" << "KW Refresh Kit";
  QTest::newRow("huetrace") << "Huetrace+" << "Huetrace" << "";
  QTest::newRow("other case") << "HUETRACE+" << "" << "";
  QTest::newRow("unknown") << "Tessera" << "" << "";
}

void CatalogueFetchersTest::processNames() {
  QFETCH(QString, displayName);
  QFETCH(QString, processName);
  QFETCH(QString, alternative);
  Catalogue catalogue;
  catalogue.server.Server().Set(catalogue.path("Huetrace/applicationInfo.json"),
                                HttpReply::Json("{\"displayName\": \"" + displayName.toStdString() +
                                                "\", \"type\": 2, \"isSupportAllMonitors\": true,"
                                                " \"iconUrl\": \"" +
                                                catalogue.server.Server().Url(
                                                    catalogue.path("Huetrace/icon.png")) +
                                                "\"}"));
  auto fetcher = catalogue.fetcher("Huetrace");
  // The result of fetchData is not checked, because only the process names matter here.
  fetcher->fetchData();
  QCOMPARE(fetcher->getApplicationBasicProperties().processName, processName);
  QCOMPARE(fetcher->getApplicationBasicProperties().alternativeProcessName, alternative);
}

// On a 404 the task still emits finished exactly once, carrying its id 7 and a default record.
void CatalogueFetchersTest::taskAlwaysReports() {
  Catalogue catalogue;
  catalogue.server.Server().Set(catalogue.path("Tessera/applicationInfo.json"), HttpReply::Status(404));
  CRemoteApplicationDataFetchTask task(7, catalogue.fetcher("Tessera"));
  QSignalSpy spy(&task, &CRemoteApplicationDataFetchTask::finished);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fail to fetch"));
  task.runTask();
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).toInt(), 7);
  QCOMPARE(spy.at(0).at(1).value<CApplicationBasicProperties>(), CApplicationBasicProperties());
}

// Every row is the second reply after a first list of "old". A 404 or malformed reply fails and
// keeps "old", while a document without the member succeeds and replaces it with an empty list.
void CatalogueFetchersTest::listFetcher_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QStringList>("names");
  QTest::newRow("names") << 200 << QByteArray("{\"applicationList\": [\"A\", \"B\"]}") << true
                         << QStringList{"A", "B"};
  QTest::newRow("no list member") << 200 << QByteArray("{}") << true << QStringList();
  QTest::newRow("404") << 404 << QByteArray("{\"applicationList\": [\"A\"]}") << false
                       << QStringList{"old"};
  QTest::newRow("malformed") << 200 << QByteArray("{\"applicationList\": [") << false
                             << QStringList{"old"};
}

void CatalogueFetchersTest::listFetcher() {
  QFETCH(int, status);
  QFETCH(QByteArray, body);
  QFETCH(bool, ok);
  QFETCH(QStringList, names);
  Catalogue catalogue;
  auto json = std::make_shared<CJsonObject>();
  CRemoteApplicationListFetcher fetcher(std::make_shared<CRemoteDataFetcher>(), json,
                                        std::make_shared<CApplicationListDataHandler>());
  fetcher.setRemoteInfo(catalogue.remoteInfo);
  // Script serves these replies in order, one per request, so the first fetchData always sees the
  // "old" list.
  catalogue.server.Server().Script(
      catalogue.path("applicationList.json"),
      {HttpReply::Json("{\"applicationList\": [\"old\"]}"), HttpReply::Text(status, body.toStdString())});
  QVERIFY(fetcher.fetchData());
  if (!ok) {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("fetchData : Fail to"));
  }
  QCOMPARE(fetcher.fetchData(), ok);
  QCOMPARE(fetcher.getApplicationNameList(), names);
}

void CatalogueFetchersTest::explore_data() {
  QTest::addColumn<QByteArray>("body");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<int>("posts");
  QTest::addColumn<int>("videos");
  QTest::addColumn<QString>("warning");
  QTest::newRow("empty lists") << QByteArray("{\"posts\": [], \"videos\": []}") << true << 0 << 0 << "";
  QTest::newRow("posts a number") << QByteArray("{\"posts\": 3, \"videos\": []}") << false << 2 << 2
                                  << "readPostsData : Fail to convert value to QVariantList";
  QTest::newRow("posts a string") << QByteArray("{\"posts\": \"abc\", \"videos\": []}") << false << 2
                                  << 2 << "readPostsData : Fail to convert value to QVariantList";
  QTest::newRow("videos missing") << QByteArray("{\"posts\": [{\"link\": \"x\"}]}") << false << 1 << 2
                                  << "readVideosData : Fail to get video value";
  QTest::newRow("malformed") << QByteArray("{") << false << 2 << 2 << "fetchData : Fail to parse text:";
}

// The first fetch reads the demo document: two posts with a zh-TW title, and two videos, the
// second without a thumbnail. Then the reply is swapped. A bad posts member or malformed text
// keeps both previous lists. A missing videos member fails after posts were already replaced by
// the single new post, so the counts become 1 and 2.
void CatalogueFetchersTest::explore() {
  QFETCH(QByteArray, body);
  QFETCH(bool, ok);
  QFETCH(int, posts);
  QFETCH(int, videos);
  QFETCH(QString, warning);
  Catalogue catalogue;
  CRemoteExploreContentFetcher fetcher(std::make_shared<CRemoteDataFetcher>(),
                                       std::make_shared<CJsonObject>());
  fetcher.setRemoteInfo(catalogue.remoteInfo);
  QVERIFY(fetcher.fetchData());
  QCOMPARE(fetcher.getPosts().size(), 2);
  QCOMPARE(fetcher.getPosts().at(0).toMap().value("title").toMap().value("zh-TW").toString().isEmpty(),
           false);
  QVERIFY(!fetcher.getVideos().at(1).toMap().contains("thumbnail"));
  catalogue.server.Server().Set("/api/explores", HttpReply::Json(body.toStdString()));
  if (!warning.isEmpty()) {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
  }
  QCOMPARE(fetcher.fetchData(), ok);
  QCOMPARE(fetcher.getPosts().size(), posts);
  QCOMPARE(fetcher.getVideos().size(), videos);
}

// The same JSON object is reused for both texts. The failed second parse leaves monitors empty
// instead of the "za1" read from the first document.
void CatalogueFetchersTest::supportTextNeverReusesPreviousDocument() {
  CApplicationSupportMonitorHandler handler;
  auto json = std::make_shared<CJsonObject>();
  QSet<QString> monitors;
  QVERIFY(handler.parseSupportMonitorsFromText("{\"supportMonitor\": [\"ZA1\"]}", json, monitors));
  QCOMPARE(monitors, QSet<QString>{"za1"});
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to parse JSON"));
  QVERIFY(!handler.parseSupportMonitorsFromText("{\"supportMonitor\": [", json, monitors));
  QVERIFY(monitors.isEmpty());
}

// Gathers every address under the catalogue base that the demo documents mention and fetches each
// one. The pattern runs to the next quote, so one JSON string value gives one address. More than
// 20 distinct addresses are required, so a change that makes the documents name almost nothing
// still fails.
void CatalogueFetchersTest::demoCatalogueServesEveryAddressItNames() {
  Catalogue catalogue;
  const QString kBase = QString::fromStdString(catalogue.server.CatalogueBaseUrl());
  QStringList documents{"catalogue/applicationList.json", "catalogue/orbiscope/applicationInfo.json",
                        "content/explores.json"};
  const QDir kDetails(QString::fromStdString(DemoCatalogueServer::SourceFolder()) +
                      "/content/application-details");
  for (const QString& kFile : kDetails.entryList({"*.json"})) {
    documents << "content/application-details/" + kFile;
  }
  for (const QString& kName : QStringList{"TintwiseDisplayManager", "Huetrace", "KindlewickRefreshKit",
                                          "QuillonManager", "Tessera"}) {
    documents << "catalogue/" + kName + "/applicationInfo.json";
  }
  QSet<QString> addresses;
  const QRegularExpression kAddress(QRegularExpression::escape(kBase) + "[^\"]*");
  for (const QString& kDocument : documents) {
    const QString kText = QString::fromStdString(catalogue.server.Document(kDocument.toStdString()));
    QVERIFY2(!kText.isEmpty(), qPrintable(kDocument));
    for (auto it = kAddress.globalMatch(kText); it.hasNext();) {
      addresses.insert(it.next().captured(0));
    }
  }
  QVERIFY(addresses.size() > 20);
  CRemoteDataFetcher fetcher;
  for (const QString& kUrl : addresses) {
    fetcher.setTargetUrl(kUrl);
    QVERIFY2(fetcher.fetchData(), qPrintable(kUrl));
    QVERIFY2(!fetcher.getData().isEmpty(), qPrintable(kUrl));
  }
}

QTEST_GUILESS_MAIN(CatalogueFetchersTest)
#include "CatalogueFetchersTest.moc"
