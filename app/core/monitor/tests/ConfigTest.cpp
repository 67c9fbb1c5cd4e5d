/*
 * Tests the configuration module against a real temporary folder: reading config.json at start,
 * saving on setValue, refusing wrong types, creating a missing folder and failing to save. Each
 * Config builds a manager whose path connector points at the test folder and attaches a recording
 * remote-data module and analytics manager, so a test can read back the resync seconds and the
 * posted events.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "CConfigData.h"
#include "CConfigDataEnum.h"
#include "CConfigManager.h"
#include "CConfigModule.h"
#include "CQFileConnector.h"
#include "CQStandardPathsConnector.h"
#include "RecordingAnalyticsManager.h"
#include "catalogue/CJsonObject.h"
#include "catalogue/CRemoteDataModule.h"
#include "catalogue/CRemoteEndpoints.h"
#include "catalogue/CRemoteInfo.h"

namespace {

// Makes writableLocation return the folder given, so config.json is read and written there.
class FolderPaths : public CQStandardPathsConnector {
 public:
  explicit FolderPaths(QString folder) : mFolder(std::move(folder)) {}
  QString writableLocation() override { return mFolder; }

 private:
  QString mFolder;
};

// Records each resync time handed to it so a test can compare the list.
class RecordingRemoteDataModule : public CRemoteDataModule {
 public:
  RecordingRemoteDataModule() : CRemoteDataModule(nullptr) {}
  void setResyncDataTime(int seconds) override { resyncSeconds.append(seconds); }
  QList<int> resyncSeconds;
};

struct Config {
  // Members initialise in declaration order: the three recorders, then manager, then module built
  // from it, so all exist when the body attaches them.
  explicit Config(const QString& kFolder)
      : manager(std::make_shared<CConfigManager>(std::make_shared<CJsonObject>(),
                                                 std::make_shared<FolderPaths>(kFolder),
                                                 std::make_shared<CQFileConnector>(),
                                                 std::make_shared<CConfigData>())),
        module(manager) {
    module.setRemoteInfo(remoteInfo);
    module.setRemoteDataModule(remoteData);
    module.setGoogleAnalyticsManager(analytics);
  }

  std::shared_ptr<CRemoteInfo> remoteInfo = std::make_shared<CRemoteInfo>(CRemoteEndpoints{});
  std::shared_ptr<RecordingRemoteDataModule> remoteData = std::make_shared<RecordingRemoteDataModule>();
  std::shared_ptr<RecordingAnalyticsManager> analytics = std::make_shared<RecordingAnalyticsManager>();
  std::shared_ptr<CConfigManager> manager;
  CConfigModule module;
};

// Computes the expected URL with a fresh CRemoteInfo under the same mode and root, so the test
// follows its rules rather than a fixed string; an empty root keeps the default.
QString expectedListUrl(int mode, const QString& kRoot) {
  CRemoteInfo reference{CRemoteEndpoints{}};
  reference.setServerMode(mode);
  if (!kRoot.isEmpty()) reference.setRootUrl(kRoot);
  return reference.getApplicationListUrl();
}

QByteArray readFile(const QString& kPath) {
  QFile file(kPath);
  // A missing file reads as "<missing>", which matches no expected content.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& kPath, const QByteArray& kContent) {
  QFile file(kPath);
  // QVERIFY returns from this helper only: a failed open marks the test failed, but the caller
  // keeps running.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(kContent);
}

}  // namespace

class ConfigTest : public QObject {
  Q_OBJECT

 private slots:
  void startHandsTheValuesOut_data() {
    QTest::addColumn<QByteArray>("file");  // empty: no file
    QTest::addColumn<QString>("modeLine");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("root");
    QTest::addColumn<int>("resync");
    QTest::addColumn<QList<int>>("posts");
    // kBoth holds the two analytics types posted on most starts; the tutorial row expects only the
    // second.
    const QList<int> kBoth{6, 4};
    // With no file the defaults hold: mode 2, the default root and 3600 seconds.
    QTest::newRow("no file") << QByteArray() << "Official Mode On" << 2 << "" << 3600 << kBoth;
    QTest::newRow("dev") << QByteArray("{\"serverMode\": 0}") << "Dev Mode On" << 0 << "" << 3600 << kBoth;
    QTest::newRow("staging") << QByteArray("{\"serverMode\": 1}") << "Staging Mode On" << 1 << "" << 3600 << kBoth;
    QTest::newRow("official 2") << QByteArray("{\"serverMode\": 2}") << "Official Mode On" << 2 << "" << 3600 << kBoth;
    // Modes other than 0 and 1, and values that are not whole numbers, fall back to mode 2.
    QTest::newRow("official 7") << QByteArray("{\"serverMode\": 7}") << "Official Mode On" << 2 << "" << 3600 << kBoth;
    QTest::newRow("official -1") << QByteArray("{\"serverMode\": -1}") << "Official Mode On" << 2 << "" << 3600 << kBoth;
    QTest::newRow("mode as text") << QByteArray("{\"serverMode\": \"0\"}") << "Official Mode On" << 2 << "" << 3600 << kBoth;
    QTest::newRow("mode 0.5") << QByteArray("{\"serverMode\": 0.5}") << "Official Mode On" << 2 << "" << 3600 << kBoth;
    QTest::newRow("resync 60") << QByteArray("{\"replaceResyncDataTime\": 60}") << "Official Mode On" << 2 << "" << 60 << kBoth;
    // Qt's reader returns every whole JSON number, however spelt, as a 64-bit integer.
    QTest::newRow("resync 60.0") << QByteArray("{\"replaceResyncDataTime\": 60.0}") << "Official Mode On" << 2 << "" << 60 << kBoth;
    // Fractional, zero, negative and too-large resync times keep 3600. The row name marks 2147483
    // as the largest kept: times 1000 it is 2147483000, just under the 32-bit int limit
    // 2147483647, whereas 5000000000 is past it.
    QTest::newRow("resync 60.5") << QByteArray("{\"replaceResyncDataTime\": 60.5}") << "Official Mode On" << 2 << "" << 3600 << kBoth;
    QTest::newRow("resync 0") << QByteArray("{\"replaceResyncDataTime\": 0}") << "Official Mode On" << 2 << "" << 3600 << kBoth;
    QTest::newRow("resync -5") << QByteArray("{\"replaceResyncDataTime\": -5}") << "Official Mode On" << 2 << "" << 3600 << kBoth;
    QTest::newRow("resync overflows ms") << QByteArray("{\"replaceResyncDataTime\": 5000000000}") << "Official Mode On" << 2 << "" << 3600 << kBoth;
    QTest::newRow("resync largest") << QByteArray("{\"replaceResyncDataTime\": 2147483}") << "Official Mode On" << 2 << "" << 2147483 << kBoth;
    // An empty root counts as none, so the default URL stays.
    QTest::newRow("empty root") << QByteArray("{\"replaceDefaultRootUrl\": \"\"}") << "Official Mode On" << 2 << "" << 3600 << kBoth;
    QTest::newRow("root") << QByteArray("{\"serverMode\": 1, \"replaceDefaultRootUrl\": \"http://127.0.0.1:8123\"}")
                          << "Staging Mode On" << 1 << "http://127.0.0.1:8123" << 3600 << kBoth;
    QTest::newRow("tutorial dismissed") << QByteArray("{\"skipTutorialPage\": true}") << "Official Mode On" << 2 << "" << 3600 << QList<int>{4};
    // A file that does not parse, or whose top level is not an object, is ignored as a whole, so
    // its serverMode 0 is not applied either.
    QTest::newRow("malformed") << QByteArray("{\"serverMode\": 0,") << "Official Mode On" << 2 << "" << 3600 << kBoth;
    QTest::newRow("array") << QByteArray("[{\"serverMode\": 0}]") << "Official Mode On" << 2 << "" << 3600 << kBoth;
  }

  void startHandsTheValuesOut() {
    QFETCH(QByteArray, file);
    QFETCH(QString, modeLine);
    QFETCH(int, mode);
    QFETCH(QString, root);
    QFETCH(int, resync);
    QFETCH(QList<int>, posts);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Empty file data means the row runs with no config.json at all.
    if (!file.isEmpty()) writeFile(folder.filePath("config.json"), file);
    Config config(folder.path());
    // The test fails unless initialize logs exactly this info line naming the mode it chose.
    QTest::ignoreMessage(QtInfoMsg, QStringLiteral("[ CConfigManager::initialize ] %1").arg(modeLine).toUtf8());
    config.module.initialize();
    QCOMPARE(config.remoteInfo->getApplicationListUrl(), expectedListUrl(mode, root));
    // Exactly one resync time is handed over per start.
    QCOMPARE(config.remoteData->resyncSeconds, QList<int>{resync});
    QList<int> types;
    for (const auto& kPost : config.analytics->posts()) {
      types << kPost.type;
      QVERIFY(kPost.args.isEmpty());
    }
    QCOMPARE(types, posts);
    // The file is only read: a start never rewrites it.
    if (!file.isEmpty()) QCOMPARE(readFile(folder.filePath("config.json")), file);
  }

  void setValueWritesOnlyWhatDiffers() {
    QTemporaryDir folder;
    const QString kPath = folder.filePath("config.json");
    writeFile(kPath, "{\"foo\": 1, \"serverMode\": 1}");
    Config config(folder.path());
    config.module.initialize();
    // The stored number comes back as qint64, the type Qt's JSON reader gives whole numbers.
    QCOMPARE(config.module.getValue(CConfigDataEnum::ServerMode), QVariant(qint64(1)));
    QCOMPARE(readFile(kPath), QByteArray("{\"foo\": 1, \"serverMode\": 1}"));

    // The first save rewrites the file from the known keys only.
    config.module.setValue(CConfigDataEnum::SkipTutorialPage, true);
    const QJsonObject kSaved = QJsonDocument::fromJson(readFile(kPath)).object();
    QCOMPARE(kSaved, (QJsonObject{{"serverMode", 1}, {"skipTutorialPage", true}}));  // "foo" dropped
    QCOMPARE(config.module.getValue(CConfigDataEnum::SkipTutorialPage), QVariant(true));

    config.module.setValue(CConfigDataEnum::ServerMode, QVariant(qint64(2)));
    config.module.setValue(CConfigDataEnum::SkipTutorialPage, false);
    // Back at the defaults (mode 2, tutorial not skipped) the saved file is an empty object in
    // indented form, so values equal to their default are left out.
    QCOMPARE(readFile(kPath), QJsonDocument(QJsonObject()).toJson(QJsonDocument::Indented));
    QVERIFY(QDir(folder.path()).entryList(QDir::Files) == QStringList{"config.json"});  // no leftovers
  }

  void wrongTypeIsRefusedAndTheFileStillRewritten() {
    QTemporaryDir folder;
    const QString kPath = folder.filePath("config.json");
    writeFile(kPath, "{\"foo\": true}");
    Config config(folder.path());
    QTest::ignoreMessage(QtWarningMsg, "[ CConfigData::setValue ] setValue : Type not match");
    // An int for a bool key is refused, yet the save still runs and drops the unknown key foo,
    // leaving an empty object.
    config.module.setValue(CConfigDataEnum::SkipTutorialPage, 1);
    QCOMPARE(config.module.getValue(CConfigDataEnum::SkipTutorialPage), QVariant(false));
    QCOMPARE(QJsonDocument::fromJson(readFile(kPath)).object(), QJsonObject());

    QTest::ignoreMessage(QtWarningMsg, "[ CConfigData::getValue ] getValue : Invalid data type: 9");
    // Type 9 is outside the known types: getValue logs it and returns an invalid QVariant, and
    // setValue logs it too.
    QVERIFY(!config.module.getValue(9).isValid());
    QTest::ignoreMessage(QtWarningMsg, "[ CConfigData::setValue ] setValue : Invalid data type: 9");
    config.module.setValue(9, true);
  }

  void missingFolderIsCreatedOnSave() {
    QTemporaryDir base;
    // Nested folders that do not exist yet; the save creates the whole path.
    const QString kFolder = base.filePath("local/share/Orbiscope");
    Config config(kFolder);
    config.module.setValue(CConfigDataEnum::ReplaceResyncDataTime, QVariant(qint64(120)));
    QCOMPARE(QJsonDocument::fromJson(readFile(kFolder + "/config.json")).object(),
             (QJsonObject{{"replaceResyncDataTime", 120}}));
  }

  void unwritableFolderKeepsTheValueForThisRun() {
    QTemporaryDir base;
    // A plain file at the folder's path makes the save's open fail.
    writeFile(base.filePath("blocked"), "a file where the folder should be");
    Config config(base.filePath("blocked"));
    QTest::ignoreMessage(QtWarningMsg, "[ CConfigManagerPrivate::saveConfig ] Cannot open config file");
    config.module.setValue(CConfigDataEnum::SkipTutorialPage, true);
    // The value still holds in memory for this run, and the blocking file is left as it was.
    QCOMPARE(config.module.getValue(CConfigDataEnum::SkipTutorialPage), QVariant(true));
    QCOMPARE(readFile(base.filePath("blocked")), QByteArray("a file where the folder should be"));
  }
};

// Creates a QCoreApplication and runs each private slot of ConfigTest as a test.
QTEST_GUILESS_MAIN(ConfigTest)
#include "ConfigTest.moc"
