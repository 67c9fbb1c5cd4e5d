/*
 * Tests how CRemoteInfo builds its URLs and its detail request body. Cases cover the mapping from
 * server mode to environment word, endpoints given as CRemoteEndpoints or through environment
 * variables, and a root fixed at first use. They also check percent-encoding and refusal of
 * application names through CApplicationNameGuard, and that concurrent first calls agree. The
 * loopback endpoints are only compared as strings, never contacted.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <thread>
#include <vector>

#include "catalogue/CApplicationNameGuard.h"
#include "catalogue/CRemoteInfo.h"

namespace {
CRemoteEndpoints loopback() {
  CRemoteEndpoints endpoints;
  endpoints.catalogueBaseUrl = "http://127.0.0.1:9";
  endpoints.contentApiBaseUrl = "http://127.0.0.1:9/api";
  return endpoints;
}
}  // namespace

class CRemoteInfoTest : public QObject {
  Q_OBJECT

 private slots:
  void modes_data();
  void modes();
  void defaultsAreTheDeploymentValues();
  void environmentReplacesEndpoints();
  void rootIsBuiltOnce();
  void replacementRootKeepsItsText();
  void detailRequestBody();
  void applicationNames_data();
  void applicationNames();
  void concurrentFirstUseAgrees();
};

// Mode 0 maps to "dev", 1 to "test" and 2 to "official", and any other value, 5 or -1, falls back
// to "official".
void CRemoteInfoTest::modes_data() {
  QTest::addColumn<qint64>("mode");
  QTest::addColumn<QString>("environment");
  QTest::newRow("dev") << qint64(0) << "dev";
  QTest::newRow("staging") << qint64(1) << "test";
  QTest::newRow("official") << qint64(2) << "official";
  QTest::newRow("other") << qint64(5) << "official";
  QTest::newRow("negative") << qint64(-1) << "official";
}

void CRemoteInfoTest::modes() {
  QFETCH(qint64, mode);
  QFETCH(QString, environment);
  CRemoteInfo info(loopback());
  info.setServerMode(mode);
  // The root is the catalogue base, then the environment word, then "windows".
  const QString kRoot = "http://127.0.0.1:9/" + environment + "/windows";
  QCOMPARE(info.getApplicationListUrl(), kRoot + "/applicationList.json");
  QCOMPARE(info.getApplicationInfoUrl("Tessera"), kRoot + "/Tessera/applicationInfo.json");
  QCOMPARE(info.getSupportMonitorUrl("Tessera"), kRoot + "/Tessera/supportMonitor.json");
  // Software update info always comes from the fixed "orbiscope" folder, whatever the name.
  QCOMPARE(info.getSoftwareUpdateInfoUrl(), kRoot + "/orbiscope/applicationInfo.json");
  QCOMPARE(info.getApplicationDetailUrl("Tessera"),
           kRoot + "/Tessera/applicationDetail/en/applicationDetail.json");
  QCOMPARE(info.getExploreContentUrl(), "http://127.0.0.1:9/api/explores?env=" + environment);
  QCOMPARE(info.getApplicationDetailApiUrl(), QString("http://127.0.0.1:9/api/application-details"));
}

// The defaults use https, with no trailing slash on the catalogue base, and the content base ends
// in "/api".
void CRemoteInfoTest::defaultsAreTheDeploymentValues() {
  const CRemoteEndpoints kDefaults;
  QVERIFY(kDefaults.catalogueBaseUrl.startsWith("https://"));
  QVERIFY(!kDefaults.catalogueBaseUrl.endsWith("/"));
  QVERIFY(kDefaults.contentApiBaseUrl.startsWith("https://"));
  QVERIFY(kDefaults.contentApiBaseUrl.endsWith("/api"));
  QCOMPARE(kDefaults.explorePath, QString("/explores"));
  QCOMPARE(kDefaults.detailApiPath, QString("/application-details"));
  CRemoteInfo info(kDefaults);
  QCOMPARE(info.getApplicationListUrl(),
           kDefaults.catalogueBaseUrl + "/official/windows/applicationList.json");
}

// The variables are read when the object is built: they are unset right after construction, yet
// the URLs still use them. The unset detail path falls back to "/application-details".
void CRemoteInfoTest::environmentReplacesEndpoints() {
  qputenv("ORBIS_CATALOGUE_BASE_URL", "http://127.0.0.1:4000");
  qputenv("ORBIS_CONTENT_API_BASE_URL", "http://127.0.0.1:4001/api");
  qputenv("ORBIS_EXPLORE_PATH", "/posts");
  qunsetenv("ORBIS_DETAIL_API_PATH");
  CRemoteInfo info;
  qunsetenv("ORBIS_CATALOGUE_BASE_URL");
  qunsetenv("ORBIS_CONTENT_API_BASE_URL");
  qunsetenv("ORBIS_EXPLORE_PATH");
  QCOMPARE(info.getApplicationListUrl(),
           QString("http://127.0.0.1:4000/official/windows/applicationList.json"));
  QCOMPARE(info.getExploreContentUrl(), QString("http://127.0.0.1:4001/api/posts?env=official"));
  QCOMPARE(info.getApplicationDetailApiUrl(),
           QString("http://127.0.0.1:4001/api/application-details"));
}

// The first getApplicationListUrl fixes the root as "official", and the later mode 0 changes only
// the explore query and the body's env.
void CRemoteInfoTest::rootIsBuiltOnce() {
  CRemoteInfo info(loopback());
  QVERIFY(info.getApplicationListUrl().contains("/official/windows/"));
  info.setServerMode(0);
  // The root stays; the explore word and the body follow the mode.
  QVERIFY(info.getApplicationListUrl().contains("/official/windows/"));
  QVERIFY(info.getExploreContentUrl().endsWith("?env=dev"));
  QCOMPARE(QJsonDocument::fromJson(info.getApplicationDetailRequestBody("X")).object()["env"],
           QJsonValue("dev"));
}

// setRootUrl keeps its text as given, so the trailing slash produces a double slash before "test".
void CRemoteInfoTest::replacementRootKeepsItsText() {
  CRemoteInfo info(loopback());
  info.setServerMode(1);
  info.setRootUrl("http://127.0.0.1:7/");
  QCOMPARE(info.getApplicationListUrl(),
           QString("http://127.0.0.1:7//test/windows/applicationList.json"));
}

// Mode 1 puts "test" in the body, with the keys sorted and indented four spaces.
void CRemoteInfoTest::detailRequestBody() {
  CRemoteInfo info(loopback());
  info.setServerMode(1);
  QCOMPARE(info.getApplicationDetailRequestBody("Tessera"),
           QByteArray("{\n    \"displayName\": \"Tessera\",\n    \"env\": \"test\",\n"
                      "    \"os\": \"windows\"\n}\n"));
}

// Safe names become a single encoded path segment: a space becomes %20, + becomes %2B, ? %3F, #
// %23 and % %25, while inner dots stay. Empty, ".", ".." and names with a slash or backslash are
// refused, and every URL for them is empty.
void CRemoteInfoTest::applicationNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("safe");
  QTest::addColumn<QString>("segment");
  QTest::newRow("plain") << "Tessera" << true << "Tessera";
  QTest::newRow("blank") << "Tintwise Sense" << true << "Tintwise%20Sense";
  QTest::newRow("plus") << "Huetrace+" << true << "Huetrace%2B";
  QTest::newRow("query and fragment") << "a?b#c" << true << "a%3Fb%23c";
  QTest::newRow("percent") << "100%" << true << "100%25";
  QTest::newRow("dots inside") << "v1..2" << true << "v1..2";
  QTest::newRow("empty") << "" << false << "";
  QTest::newRow("dot") << "." << false << "";
  QTest::newRow("dot dot") << ".." << false << "";
  QTest::newRow("slash") << "../etc" << false << "";
  QTest::newRow("backslash") << "a\\b" << false << "";
}

void CRemoteInfoTest::applicationNames() {
  QFETCH(QString, name);
  QFETCH(bool, safe);
  QFETCH(QString, segment);
  QCOMPARE(CApplicationNameGuard::isSafe(name), safe);
  CRemoteInfo info(loopback());
  const QString kRoot = "http://127.0.0.1:9/official/windows/";
  if (safe) {
    QCOMPARE(info.getApplicationInfoUrl(name), kRoot + segment + "/applicationInfo.json");
    QCOMPARE(info.getSupportMonitorUrl(name), kRoot + segment + "/supportMonitor.json");
    QVERIFY(info.getApplicationDetailUrl(name).startsWith(kRoot + segment + "/"));
  } else {
    QVERIFY(info.getApplicationInfoUrl(name).isEmpty());
    QVERIFY(info.getSupportMonitorUrl(name).isEmpty());
    QVERIFY(info.getApplicationDetailUrl(name).isEmpty());
  }
}

// Eight threads make the first call at the same time, and each must get the same list URL.
void CRemoteInfoTest::concurrentFirstUseAgrees() {
  CRemoteInfo info(loopback());
  std::vector<QString> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&info, &seen, i] { seen[i] = info.getApplicationListUrl(); });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  for (const QString& kUrl : seen) {
    QCOMPARE(kUrl, seen.front());
  }
}

QTEST_GUILESS_MAIN(CRemoteInfoTest)
#include "CRemoteInfoTest.moc"
