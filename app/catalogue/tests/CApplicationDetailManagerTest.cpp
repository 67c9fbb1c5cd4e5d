/*
 * Unit tests for CApplicationDetailManager and the CApplicationDetailModule that wraps it. Records
 * are built by two helpers, handed to the manager as detail or basic lists, then read back through
 * its getters. The cases cover name lookup, choice of language, grouping of monitor models,
 * merging of later lists, hand-over from another thread, and the module forwarding calls to a
 * shared manager. The language test changes the global LanguageManager, so the other cases that
 * read language-dependent fields set their own code source.
 */
#include <QtTest>
#include <thread>

#include "catalogue/CApplicationDetailManager.h"
#include "catalogue/CApplicationDetailModule.h"
#include "LanguageManager.h"

namespace {
// Gives a description only for en_US but features for both en_US and zh_TW, so a zh_TW lookup
// finds features and no description.
CApplicationDetailProperties detailRecord(const QString& kDisplayName, const QString& kVersion) {
  CApplicationDetailProperties detail;
  detail.displayName = kDisplayName;
  detail.version = kVersion;
  detail.description = {{"en_US", "English " + kVersion}};
  detail.features = {{"en_US", QStringList{"a"}}, {"zh_TW", QStringList{"b", "c"}}};
  return detail;
}

CApplicationBasicProperties basicRecord(const QString& kDisplayName, const QStringList& kModels) {
  CApplicationBasicProperties record;
  record.displayName = kDisplayName;
  // Building a QSet drops any repeated model names.
  record.latestSupportMonitors = QSet<QString>(kModels.begin(), kModels.end());
  return record;
}
}  // namespace

class CApplicationDetailManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void lookupKeys_data();
  void lookupKeys();
  void languageFields();
  // QtTest runs initTestCase before every other slot, whatever its place in the list. Test mode
  // points QStandardPaths at test locations, so the manager cannot touch the user's real files.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
  void languageFollowsLanguageManager_data();
  void languageFollowsLanguageManager();
  void monitorGroups();
  void laterHandOverKeepsOldEntries();
  void handOverFromAnotherThreadReachesTablesOnManagerThread();
  void moduleForwards();
};

void CApplicationDetailManagerTest::lookupKeys_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("asked");
  QTest::addColumn<QString>("version");
  QTest::newRow("same") << "Tessera" << "Tessera" << "2.0";
  // Lookup ignores spaces in both directions, but is case-sensitive and keeps tabs. So "Te ssera"
  // finds "Tessera", while "tessera" and "Tes\tsera" find nothing and return an empty version.
  QTest::newRow("blank inside") << "Tessera" << "Te ssera" << "2.0";
  QTest::newRow("stored with blanks") << "Tintwise Display Manager" << "TintwiseDisplayManager"
                                      << "2.0";
  QTest::newRow("case differs") << "Tessera" << "tessera" << "";
  QTest::newRow("tab is not a blank") << "Tessera" << "Tes\tsera" << "";
}

void CApplicationDetailManagerTest::lookupKeys() {
  QFETCH(QString, stored);
  QFETCH(QString, asked);
  QFETCH(QString, version);
  CApplicationDetailManager manager;
  manager.setApplicationDetailPropertiesList({detailRecord(stored, "2.0")}, true);
  QCOMPARE(manager.getVersion(asked), version);
}

void CApplicationDetailManagerTest::languageFields() {
  CApplicationDetailManager manager;
  QString language = "en_US";
  // The lambda captures language by reference, and the manager calls it on each getter. Changing
  // the variable later switches the language without reloading any data.
  manager.setLanguageCodeSource([&language] { return language; });
  manager.setApplicationDetailPropertiesList({detailRecord("Tessera", "1")}, true);
  QCOMPARE(manager.getDescription("Tessera"), QString("English 1"));
  QCOMPARE(manager.getFeatures("Tessera"), QStringList{"a"});
  language = "zh_TW";
  // No fallback to another language.
  QCOMPARE(manager.getDescription("Tessera"), QString());
  QCOMPARE(manager.getFeatures("Tessera"), (QStringList{"b", "c"}));
  QVERIFY(manager.getEditor("Tessera").isEmpty());
  QVERIFY(manager.getDescription("Unknown").isEmpty());
}

void CApplicationDetailManagerTest::languageFollowsLanguageManager_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("description");
  QTest::newRow("en_US") << "en_US" << "English";
  QTest::newRow("zh_TW") << "zh_TW" << "Chinese";
}

void CApplicationDetailManagerTest::languageFollowsLanguageManager() {
  QFETCH(QString, code);
  QFETCH(QString, description);
  // With no code source set, the manager follows LanguageManager's current code. That singleton
  // keeps the change after this test ends.
  LanguageManager::instance()->changeLanguage(code);
  QCOMPARE(LanguageManager::instance()->currentLanguageCode(), code);
  CApplicationDetailManager manager;
  CApplicationDetailProperties detail = detailRecord("Tessera", "1");
  detail.description = {{"en_US", "English"}, {"zh_TW", "Chinese"}};
  manager.setApplicationDetailPropertiesList({detail}, true);
  QCOMPARE(manager.getDescription("Tessera"), description);
}

void CApplicationDetailManagerTest::monitorGroups() {
  CApplicationDetailManager manager;
  // Models are grouped by prefix: zd5017 and zd4831 share "zd", and the bare "z" forms its own
  // group. QVariantMap sorts the group keys, and the test expects each group's list sorted too.
  manager.setApplicationBasicPropertiesList(
      {basicRecord("Tessera", {"zd5017", "za613", "zd4831", "ze4832", "z"}),
       basicRecord("All Monitors", {})});
  const QVariantMap kGroups = manager.getMonitorList("Tessera");
  QCOMPARE(kGroups.keys(), (QStringList{"z", "za", "zd", "ze"}));
  QCOMPARE(kGroups.value("za").toStringList(), QStringList{"za613"});
  QCOMPARE(kGroups.value("zd").toStringList(), (QStringList{"zd4831", "zd5017"}));
  QCOMPARE(kGroups.value("z").toStringList(), QStringList{"z"});
  // "All Monitors" is found under "AllMonitors" once spaces are dropped, yet its empty model set
  // yields an empty map.
  QVERIFY(manager.getMonitorList("AllMonitors").isEmpty());
  QVERIFY(manager.getMonitorList("Nobody").isEmpty());
}

void CApplicationDetailManagerTest::laterHandOverKeepsOldEntries() {
  CApplicationDetailManager manager;
  manager.setApplicationDetailPropertiesList({detailRecord("A", "1"), detailRecord("B", "1")}, true);
  // A later list passed with false keeps entries it does not name, so A stays at 1. Within one
  // list the later duplicate wins, so B ends at 3.
  manager.setApplicationDetailPropertiesList({detailRecord("B", "2"), detailRecord("B", "3")}, false);
  QCOMPARE(manager.getVersion("A"), QString("1"));
  QCOMPARE(manager.getVersion("B"), QString("3"));
}

void CApplicationDetailManagerTest::handOverFromAnotherThreadReachesTablesOnManagerThread() {
  CApplicationDetailManager manager;
  manager.setApplicationDetailPropertiesList({detailRecord("A", "1")}, true);
  // The thread captures the manager by reference, so the join below must finish before the manager
  // goes out of scope.
  std::thread loader([&manager] {
    manager.setApplicationDetailPropertiesList({detailRecord("A", "2")}, true);
    manager.setApplicationBasicPropertiesList({basicRecord("A", {"za1"})});
  });
  loader.join();
  // Nothing changed under the GUI thread's feet: the hand-over waits for its event loop.
  QCOMPARE(manager.getVersion("A"), QString("1"));
  QVERIFY(manager.getMonitorList("A").isEmpty());
  // Runs the events queued by both setter calls, so the detail and basic tables update only here,
  // on the manager's own thread.
  QCoreApplication::processEvents();
  QCOMPARE(manager.getVersion("A"), QString("2"));
  QCOMPARE(manager.getMonitorList("A").value("za").toStringList(), QStringList{"za1"});
}

void CApplicationDetailManagerTest::moduleForwards() {
  // The manager is shared, so the module forwards to this same object, and the language source set
  // here reaches the module's getters.
  auto manager = std::make_shared<CApplicationDetailManager>();
  manager->setLanguageCodeSource([] { return QString("en_US"); });
  CApplicationDetailModule module(manager);
  CApplicationDetailProperties detail = detailRecord("Huetrace+", "1.4");
  detail.size = "12 MB";
  module.setApplicationDetailPropertiesList({detail}, true);
  module.setApplicationBasicPropertiesList({basicRecord("Huetrace+", {"zb1"})});
  QString size;
  // getSize is called through the meta-object, as QML would call it, which proves it is invokable
  // and not just a C++ method.
  QVERIFY(QMetaObject::invokeMethod(&module, "getSize", Q_RETURN_ARG(QString, size),
                                    Q_ARG(QString, "Huetrace+")));
  QCOMPARE(size, QString("12 MB"));
  QCOMPARE(module.getDescription("Huetrace+"), QString("English 1.4"));
  QCOMPARE(module.getMonitorList("Huetrace+").keys(), QStringList{"zb"});
  // The fourteen getters are the QML methods, in order.
  const QMetaObject* kMeta = module.metaObject();
  // Subtracting methodOffset counts only the methods the module declares itself, leaving out those
  // inherited from QObject.
  QCOMPARE(kMeta->methodCount() - kMeta->methodOffset(), 14);
  QCOMPARE(kMeta->method(kMeta->methodOffset()).name(), QByteArray("getS3Path"));
  QCOMPARE(kMeta->method(kMeta->methodOffset() + 13).name(), QByteArray("getMonitorList"));
}

// The macro creates a QCoreApplication with no GUI, which the processEvents call in the thread
// test needs.
QTEST_GUILESS_MAIN(CApplicationDetailManagerTest)
#include "CApplicationDetailManagerTest.moc"
