/*
 * Tests for the local catalogue cache that CatalogueCache exposes through its manager, dataHandler
 * and folder. The saveLoad helper follows the controller's order: save the icons, point the
 * records' icon URLs at the saved files, then save the records. A second CatalogueCache built on
 * the same folder stands for a later, offline run that reads back what the first one wrote.
 * Further cases cover corrupt or unwritable documents, refused application names, a missing cache
 * folder, and detail documents read from a separate program folder.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QtTest>

#include "CatalogueCacheFixture.h"

namespace {

// Builds a record whose icon URL, English description and zh_TW description all derive from the
// name or display name, so the records that come back can be told apart.
CApplicationBasicProperties record(const QString& kName, const QString& kDisplayName) {
  CApplicationBasicProperties item;
  item.applicationName = kName;
  item.displayName = kDisplayName;
  item.iconUrl = "http://127.0.0.1:1/" + kName + "/icon.png";
  item.type = 2;
  item.latestVersion = "1.0";
  item.descriptions = {{"en_US", kDisplayName + " in English"},
                       {"zh_TW", QString::fromUtf8("中文 ") + kDisplayName}};
  return item;
}

// Returns an empty QByteArray when the file cannot be opened, so a missing file compares equal to
// an empty expectation.
QByteArray readFile(const QString& kPath) {
  QFile file(kPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are made first. A failing QVERIFY here returns only from this helper, not from
// the calling test.
void writeFile(const QString& kPath, const QByteArray& kData) {
  QDir().mkpath(QFileInfo(kPath).path());
  QFile file(kPath);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(kData);
}

// The controller's order after a successful load.
void saveLoad(CatalogueCache& cache, std::vector<CApplicationBasicProperties> records,
              const QHash<QString, QByteArray>& kIcons) {
  // The icons are saved before the URLs are rewritten, so the rewrite can point the records at
  // files that already exist.
  cache.manager->saveIconDataHash(kIcons);
  cache.manager->replaceIconUrlToLocalPath(records);
  cache.manager->saveApplicationBasicPropertiesList(records);
}

}  // namespace

class CLocalDataManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void firstStartOffline();
  void savedLoadComesBackOffline();
  void corruptDocumentGivesEmptyRecord();
  void emptyIconIsNeitherSavedNorIndexed();
  void indexKeepsEarlierEntriesButNotMissingFiles();
  void unsafeNamesTouchNothing_data();
  void unsafeNamesTouchNothing();
  void unwritableDocumentLeavesOthers();
  void noLocalDataFolderWritesNothing();
  void emptyIconSaveWithoutFolderWarns();
  void detailDocumentsFromProgramFolder();
};

// With no cache files, loading the icon index must stay silent: any warning mentioning "icon"
// fails the test. The list load warns that its file is missing and returns no records.
void CLocalDataManagerTest::firstStartOffline() {
  CatalogueCache cache;
  QTest::failOnWarning(QRegularExpression("icon"));
  QVERIFY(cache.manager->loadLocalIconPathHash().isEmpty());
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("loadApplicationNameList : Cannot open application list file:"));
  QVERIFY(cache.manager->loadLocalApplicationBasicPropertiesList().empty());
}

void CLocalDataManagerTest::savedLoadComesBackOffline() {
  CatalogueCache cache;
  saveLoad(cache, {record("Tessera", "Tessera"), record("Huetrace", "Huetrace+")},
           {{"Tessera", "icon-t"}, {"Huetrace", "icon-h"}});

  const QDir kFolder(cache.folder);
  QCOMPARE(readFile(cache.folder + "/Tessera/app.ico"), QByteArray("icon-t"));
  QCOMPARE(readFile(cache.folder + "/Huetrace/app.ico"), QByteArray("icon-h"));
  // The index is a JSON object keyed by application name, each entry holding "iconPath" as an
  // absolute path inside the cache folder.
  const QJsonObject kIndex = QJsonDocument::fromJson(readFile(cache.folder + "/iconPath.json")).object();
  QCOMPARE(kIndex.keys(), (QStringList{"Huetrace", "Tessera"}));
  QCOMPARE(kIndex["Tessera"].toObject()["iconPath"].toString(), cache.folder + "/Tessera/app.ico");
  // Nothing half-written is left beside the files.
  QCOMPARE(kFolder.entryList(QDir::Files), (QStringList{"applicationList.json", "iconPath.json"}));
  QCOMPARE(QDir(cache.folder + "/Tessera").entryList(QDir::Files),
           (QStringList{"app.ico", "applicationInfo.json"}));

  // A later run, offline.
  CatalogueCache offline(cache.folder);
  QCOMPARE(offline.manager->loadLocalIconPathHash().value("Tessera"), cache.folder + "/Tessera/app.ico");
  // Records come back in saved order, with iconUrl replaced by the file URL of the saved icon and
  // the UTF-8 descriptions unchanged.
  const auto kRecords = offline.manager->loadLocalApplicationBasicPropertiesList();
  QCOMPARE(kRecords.size(), size_t(2));
  QCOMPARE(kRecords[0].displayName, QString("Tessera"));
  QCOMPARE(kRecords[1].displayName, QString("Huetrace+"));
  QCOMPARE(kRecords[0].iconUrl, QUrl::fromLocalFile(cache.folder + "/Tessera/app.ico").toString());
  QVERIFY(QUrl(kRecords[0].iconUrl).isLocalFile());
  QCOMPARE(QUrl(kRecords[0].iconUrl).toLocalFile(), cache.folder + "/Tessera/app.ico");
  QCOMPARE(kRecords[1].descriptions.value("zh_TW").toString(), QString::fromUtf8("中文 Huetrace+"));
}

// A corrupt per-application document still yields an entry, default-constructed, so the list keeps
// two records and B keeps its place.
void CLocalDataManagerTest::corruptDocumentGivesEmptyRecord() {
  CatalogueCache cache;
  saveLoad(cache, {record("A", "Alpha"), record("B", "Beta")}, {});
  writeFile(cache.folder + "/B/applicationInfo.json", "{ not json");
  CatalogueCache offline(cache.folder);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to parse JSON"));
  const auto kRecords = offline.manager->loadLocalApplicationBasicPropertiesList();
  QCOMPARE(kRecords.size(), size_t(2));
  QCOMPARE(kRecords[0].displayName, QString("Alpha"));
  QCOMPARE(kRecords[1], CApplicationBasicProperties());
}

void CLocalDataManagerTest::emptyIconIsNeitherSavedNorIndexed() {
  CatalogueCache cache;
  std::vector<CApplicationBasicProperties> records{record("A", "Alpha"), record("B", "Beta")};
  cache.manager->saveIconDataHash({{"A", QByteArray()}, {"B", "png"}});
  cache.manager->replaceIconUrlToLocalPath(records);
  QVERIFY(!QFile::exists(cache.folder + "/A/app.ico"));
  QCOMPARE(records[0].iconUrl, QString("http://127.0.0.1:1/A/icon.png"));
  QVERIFY(records[1].iconUrl.startsWith("file:///"));
  QCOMPARE(cache.manager->loadLocalIconPathHash().keys(), QStringList{"B"});
}

// A later manager merges its entries into the existing index file, so "Gone" stays in the file,
// but loadLocalIconPathHash leaves out entries whose file is missing.
void CLocalDataManagerTest::indexKeepsEarlierEntriesButNotMissingFiles() {
  CatalogueCache cache;
  cache.manager->saveIconDataHash({{"Old", "o"}, {"Gone", "g"}});
  QVERIFY(QFile::remove(cache.folder + "/Gone/app.ico"));
  CatalogueCache later(cache.folder);
  later.manager->saveIconDataHash({{"New", "n"}});
  const QJsonObject kIndex = QJsonDocument::fromJson(readFile(cache.folder + "/iconPath.json")).object();
  QCOMPARE(kIndex.keys(), (QStringList{"Gone", "New", "Old"}));
  // A file that is gone is downloaded again rather than pointed at.
  QCOMPARE(later.manager->loadLocalIconPathHash().keys().size(), 2);
  QVERIFY(!later.manager->loadLocalIconPathHash().contains("Gone"));
}

// Names that are "..", ".", contain a slash or backslash, or are empty could leave or collapse the
// cache folder.
void CLocalDataManagerTest::unsafeNamesTouchNothing_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("parent") << "..";
  QTest::newRow("current") << ".";
  QTest::newRow("slash") << "../escape";
  QTest::newRow("backslash") << "a\\b";
  QTest::newRow("empty") << "";
}

// The save is expected to log the refusal twice and the load once, and nothing may be created
// outside the cache folder.
void CLocalDataManagerTest::unsafeNamesTouchNothing() {
  QFETCH(QString, name);
  CatalogueCache cache;
  // Listing the cache folder's parent before the save lets the test spot any entry created outside
  // the cache.
  const QString kParent = QFileInfo(cache.folder).path();
  const QStringList kBefore = QDir(kParent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refused application name"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refused application name"));
  saveLoad(cache, {record(name, "Evil")}, {{name, "bytes"}});
  // Only the cache folder appeared beside it, holding the list and no application folder.
  QCOMPARE(QDir(kParent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), kBefore.size() + 1);
  QCOMPARE(QDir(cache.folder).entryList(QDir::Files), QStringList{"applicationList.json"});
  QVERIFY(QDir(cache.folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  QVERIFY(!QFile::exists(kParent + "/escape"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refused application name"));
  // On load, the refused name again gives a default-constructed record in its place.
  const auto kRecords = cache.manager->loadLocalApplicationBasicPropertiesList();
  QCOMPARE(kRecords.size(), size_t(1));
  QCOMPARE(kRecords[0], CApplicationBasicProperties());
}

// A plain file named "Blocked" sits where that application's folder would go, so that record's
// document cannot be opened. The file is left untouched, and "Fine" still saves and loads as the
// second record.
void CLocalDataManagerTest::unwritableDocumentLeavesOthers() {
  CatalogueCache cache;
  writeFile(cache.folder + "/Blocked", "a file where the folder should be");
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("saveApplicationBasicProperties : Cannot open"));
  saveLoad(cache, {record("Blocked", "Blocked"), record("Fine", "Fine")}, {});
  QCOMPARE(readFile(cache.folder + "/Blocked"), QByteArray("a file where the folder should be"));
  CatalogueCache offline(cache.folder);
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot open application info file"));
  const auto kRecords = offline.manager->loadLocalApplicationBasicPropertiesList();
  QCOMPARE(kRecords.size(), size_t(2));
  QCOMPARE(kRecords[1].displayName, QString("Fine"));
}

// With an empty folder, nothing is written to the current directory or the filesystem root, and
// nothing loads.
void CLocalDataManagerTest::noLocalDataFolderWritesNothing() {
  CatalogueCache cache("");
  const QString kCurrent = QDir::currentPath();
  const QStringList kBefore = QDir(kCurrent).entryList();
  saveLoad(cache, {record("A", "Alpha")}, {{"A", "icon"}});
  QCOMPARE(QDir(kCurrent).entryList(), kBefore);
  QVERIFY(!QFile::exists("/applicationList.json"));
  QVERIFY(cache.manager->loadLocalApplicationBasicPropertiesList().empty());
}

// Saving an empty icon hash is expected to log the failure to open the index and to leave no index
// file.
void CLocalDataManagerTest::emptyIconSaveWithoutFolderWarns() {
  CatalogueCache cache;
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot open icon data file:"));
  cache.manager->saveIconDataHash({});
  QVERIFY(!QFile::exists(cache.folder + "/iconPath.json"));
}

// Detail documents are read from Json/<name>/applicationDetail.json under the folder given to
// setDetailFolder. A's is found, while B's is missing, which logs a warning and gives a
// default-constructed detail, so the list still has two entries.
void CLocalDataManagerTest::detailDocumentsFromProgramFolder() {
  CatalogueCache cache;
  saveLoad(cache, {record("A", "Alpha"), record("B", "Beta")}, {});
  testsupport::TempDir program;
  cache.dataHandler->setDetailFolder(QString::fromStdString(program.Path()));
  program.Write("Json/A/applicationDetail.json", R"({"displayName": "Alpha", "size": "3 MB"})");
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot open application info file:"));
  const auto kDetails = cache.manager->loadLocalApplicationDetailPropertiesList();
  QCOMPARE(kDetails.size(), size_t(2));
  QCOMPARE(kDetails[0].size, QString("3 MB"));
  QCOMPARE(kDetails[1], CApplicationDetailProperties());
}

QTEST_GUILESS_MAIN(CLocalDataManagerTest)
#include "CLocalDataManagerTest.moc"
