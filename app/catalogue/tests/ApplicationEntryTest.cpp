// Catalogue entries, their factory, the list model over a manager, and the installer switches.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "CDownloadManager.h"
#include "CQThreadPoolConnector.h"
#include "CQTimerConnector.h"
#include "CThreadPoolManager.h"
#include "FakeApplicationDetector.h"
#include "catalogue/CApplicationInfo.h"
#include "catalogue/CApplicationInfoEnum.h"
#include "catalogue/CApplicationInfoFactory.h"
#include "catalogue/CApplicationInstallArgumentsFactory.h"
#include "catalogue/CApplicationListModel.h"
#include "catalogue/CApplicationManager.h"
#include "catalogue/CApplicationSupportMonitorHandler.h"
#include "catalogue/CJsonObject.h"
#include "CQFileConnector.h"

namespace {

// Pairs a real factory with the fake detector. Each test decides what counts as installed by
// filling detector->copies, keyed by product code, with a version and an install folder.
struct EntryRig {
  std::shared_ptr<FakeApplicationDetector> detector = std::make_shared<FakeApplicationDetector>();
  std::shared_ptr<CApplicationInfoFactory> factory = std::make_shared<CApplicationInfoFactory>(
      detector, std::make_shared<CQFileConnector>(), std::make_shared<CJsonObject>(),
      std::make_shared<CApplicationSupportMonitorHandler>());

  // Wraps a single record in a list and returns its only entry. Creation runs no detection
  // (factoryIndexes checks that detections stays 0), so tests call updateStatus themselves.
  std::shared_ptr<CApplicationInfo> entry(const CApplicationBasicProperties& kRecord) {
    return factory->createApplicationInfoList({kRecord}).front();
  }
};

CApplicationBasicProperties record(const QString& kName, const QString& kCode, const QString& kLatest) {
  CApplicationBasicProperties r;
  r.displayName = kName;
  // An empty code gives an empty list, not a list holding an empty string. exeFileName is the name
  // plus .exe, which executablePath relies on: x gives x.exe.
  r.productCodeList = kCode.isEmpty() ? QStringList() : QStringList{kCode};
  r.latestVersion = kLatest;
  r.exeFileName = kName + QStringLiteral(".exe");
  return r;
}

void writeFile(const QString& kPath, const QByteArray& kContent) {
  QFile file(kPath);
  // QVERIFY returns only from this helper, so a failed open is recorded while the calling test
  // carries on.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(kContent);
}

}  // namespace

// Each slot with a _data twin runs once per row that the twin adds, reading the columns through
// QFETCH.
class ApplicationEntryTest : public QObject {
  Q_OBJECT
 private slots:
  void statusFromVersions_data();
  void statusFromVersions();
  void notInstalledKeepsEarlierFind();
  void installShieldAfterOwnSetup();
  void supportMonitorStatus_data();
  void supportMonitorStatus();
  void supportFileOfEachCopy();
  void supportAllMonitorsReadsNoFile();
  void forceUpdateByRemote_data();
  void forceUpdateByRemote();
  void executablePath_data();
  void executablePath();
  void roleValues();
  void cardStates();
  void factoryIndexes();
  void installArguments_data();
  void installArguments();
  void listModel();
};

// The rows fix the comparison rules. 1.0 counts below 1.0.0, so an extra zero segment is newer.
// 1.10 is above 1.9, so segments compare as numbers. 3.0.0-beta equals 3.0.0. An empty latest
// gives NoLatest, and an empty installed version still counts as installed but older.
void ApplicationEntryTest::statusFromVersions_data() {
  QTest::addColumn<QString>("installed");
  QTest::addColumn<QString>("latest");
  QTest::addColumn<int>("status");
  QTest::newRow("1.0 below 1.0.0") << "1.0" << "1.0.0" << int(CApplicationInfoEnum::HasNewVersion);
  QTest::newRow("2.1 above 2.0.9") << "2.1" << "2.0.9" << int(CApplicationInfoEnum::UpdateToDate);
  QTest::newRow("no latest") << "1.2" << "" << int(CApplicationInfoEnum::NoLatest);
  QTest::newRow("empty installed version") << "" << "1.0" << int(CApplicationInfoEnum::HasNewVersion);
  QTest::newRow("suffix ignored") << "3.0.0-beta" << "3.0.0" << int(CApplicationInfoEnum::UpdateToDate);
  QTest::newRow("numeric segments") << "1.10" << "1.9" << int(CApplicationInfoEnum::UpdateToDate);
}

void ApplicationEntryTest::statusFromVersions() {
  QFETCH(QString, installed);
  QFETCH(QString, latest);
  QFETCH(int, status);
  EntryRig rig;
  rig.detector->copies.insert(QStringLiteral("{A}"), {installed, QString()});
  CApplicationBasicProperties r = record(QStringLiteral("Tool"), QStringLiteral("{A}"), latest);
  // Set so that no support file is consulted, as supportAllMonitorsReadsNoFile shows.
  r.isSupportAllMonitors = true;
  auto entry = rig.entry(r);
  QSignalSpy updated(entry.get(), &CApplicationInfo::statusUpdated);
  entry->updateStatus();
  QCOMPARE(entry->getStatus(), status);
  QCOMPARE(entry->getItemStatus(), int(CApplicationInfoEnum::Open));
  QCOMPARE(entry->getCurrentVersion(), installed);
  // One updateStatus call emits statusUpdated exactly once, with 0 as its first argument in every
  // row.
  QCOMPARE(updated.count(), 1);
  QCOMPARE(updated.first().first().toInt(), 0);
}

// After a copy has been found, a detection that finds nothing sets NotInstalled and the Install
// action but keeps the earlier current version, 1.0.
void ApplicationEntryTest::notInstalledKeepsEarlierFind() {
  EntryRig rig;
  rig.detector->copies.insert(QStringLiteral("{A}"), {QStringLiteral("1.0"), QStringLiteral("/opt/a")});
  auto entry = rig.entry(record(QStringLiteral("Tool"), QStringLiteral("{A}"), QStringLiteral("2.0")));
  entry->updateStatus();
  QCOMPARE(entry->getStatus(), int(CApplicationInfoEnum::HasNewVersion));
  rig.detector->copies.clear();
  entry->triggerWait();
  entry->updateStatus();
  QCOMPARE(entry->getStatus(), int(CApplicationInfoEnum::NotInstalled));
  QCOMPARE(entry->getItemStatus(), int(CApplicationInfoEnum::Install));
  QCOMPARE(entry->getCurrentVersion(), QStringLiteral("1.0"));
}

// The product code list holds only {A}, for which the fake has no copy, so the copy found must
// come from {IS}. The entry then reports {IS} as its product code.
void ApplicationEntryTest::installShieldAfterOwnSetup() {
  EntryRig rig;
  rig.detector->copies.insert(QStringLiteral("{IS}"), {QStringLiteral("4.0"), QString()});
  CApplicationBasicProperties r = record(QStringLiteral("Tool"), QStringLiteral("{A}"), QStringLiteral("4.0"));
  r.installShieldProductCode = QStringLiteral("{IS}");
  r.isSupportAllMonitors = true;
  auto entry = rig.entry(r);
  entry->updateStatus();
  QCOMPARE(entry->getStatus(), int(CApplicationInfoEnum::UpdateToDate));
  QCOMPARE(entry->getProductCode(), QStringLiteral("{IS}"));
}

// Models compare without regard to case. The installed file lists ZA2400 and ZB2700, and the
// latest set holds zb2700 and zc3200. The installed set wins over the latest set, and a model in
// neither gives NotSupport.
void ApplicationEntryTest::supportMonitorStatus_data() {
  QTest::addColumn<QString>("model");
  QTest::addColumn<int>("status");
  QTest::newRow("installed, upper case") << "ZA2400" << int(CApplicationInfoEnum::CurrentInstalledSupport);
  QTest::newRow("in both sets") << "zb2700" << int(CApplicationInfoEnum::CurrentInstalledSupport);
  QTest::newRow("latest only") << "ZC3200" << int(CApplicationInfoEnum::LatestSupport);
  QTest::newRow("neither") << "ZE1000" << int(CApplicationInfoEnum::NotSupport);
}

void ApplicationEntryTest::supportMonitorStatus() {
  QFETCH(QString, model);
  QFETCH(int, status);
  QTemporaryDir folder;
  writeFile(folder.filePath(QStringLiteral("supportMonitor.json")), R"({"supportMonitor": ["ZA2400", "ZB2700"]})");
  EntryRig rig;
  rig.detector->copies.insert(QStringLiteral("{A}"), {QStringLiteral("1.0"), folder.path()});
  CApplicationBasicProperties r = record(QStringLiteral("Tool"), QStringLiteral("{A}"), QStringLiteral("1.0"));
  r.latestSupportMonitors = {QStringLiteral("zb2700"), QStringLiteral("zc3200")};
  auto entry = rig.entry(r);
  entry->updateStatus();
  QCOMPARE(entry->getSupportMonitorStatus(model), status);
}

// Each copy's support set comes from its own file: a malformed or missing file leaves it
// empty, never holding what another application's file (read through the shared JSON
// object) or an earlier version listed.
void ApplicationEntryTest::supportFileOfEachCopy() {
  QTemporaryDir first;
  QTemporaryDir second;
  writeFile(first.filePath(QStringLiteral("supportMonitor.json")), R"({"supportMonitor": ["ZA2400"]})");
  writeFile(second.filePath(QStringLiteral("supportMonitor.json")), "{not json");
  EntryRig rig;
  rig.detector->copies.insert(QStringLiteral("{A}"), {QStringLiteral("1.0"), first.path()});
  rig.detector->copies.insert(QStringLiteral("{B}"), {QStringLiteral("1.0"), second.path()});
  rig.detector->copies.insert(QStringLiteral("{C}"), {QStringLiteral("1.0"), QString()});
  auto entries = rig.factory->createApplicationInfoList(
      {record(QStringLiteral("A"), QStringLiteral("{A}"), QStringLiteral("1.0")),
       record(QStringLiteral("B"), QStringLiteral("{B}"), QStringLiteral("1.0")),
       record(QStringLiteral("C"), QStringLiteral("{C}"), QStringLiteral("1.0"))});
  for (const auto& kEntry : entries) kEntry->updateStatus();
  // Sets are stored in lower case: ZA2400 in the file reads back as za2400. The malformed file and
  // the missing location both leave their sets empty.
  QCOMPARE(entries[0]->getInstalledSupportMonitors(), QSet<QString>{QStringLiteral("za2400")});
  QVERIFY(entries[1]->getInstalledSupportMonitors().isEmpty());
  QVERIFY(entries[2]->getInstalledSupportMonitors().isEmpty());

  // A newer copy that supports other models replaces the set.
  writeFile(first.filePath(QStringLiteral("supportMonitor.json")), R"({"supportMonitor": ["ZD2290"]})");
  // updateStatus rereads the file on each call, so rewriting or deleting it changes the set at the
  // next call.
  entries[0]->updateStatus();
  QCOMPARE(entries[0]->getInstalledSupportMonitors(), QSet<QString>{QStringLiteral("zd2290")});
  QFile::remove(first.filePath(QStringLiteral("supportMonitor.json")));
  entries[0]->updateStatus();
  QVERIFY(entries[0]->getInstalledSupportMonitors().isEmpty());
}

// With isSupportAllMonitors, the installed file is never read, so ZA2400 listed there gives
// NotSupport, while the latest list still makes ZC3200 LatestSupport.
void ApplicationEntryTest::supportAllMonitorsReadsNoFile() {
  QTemporaryDir folder;
  writeFile(folder.filePath(QStringLiteral("supportMonitor.json")), R"({"supportMonitor": ["ZA2400"]})");
  EntryRig rig;
  rig.detector->copies.insert(QStringLiteral("{A}"), {QStringLiteral("1.0"), folder.path()});
  CApplicationBasicProperties r = record(QStringLiteral("Tool"), QStringLiteral("{A}"), QStringLiteral("1.0"));
  r.isSupportAllMonitors = true;
  r.latestSupportMonitors = {QStringLiteral("zc3200")};
  auto entry = rig.entry(r);
  entry->updateStatus();
  QVERIFY(entry->getInstalledSupportMonitors().isEmpty());
  QCOMPARE(entry->getSupportMonitorStatus(QStringLiteral("ZA2400")), int(CApplicationInfoEnum::NotSupport));
  QCOMPARE(entry->getSupportMonitorStatus(QStringLiteral("ZC3200")), int(CApplicationInfoEnum::LatestSupport));
}

// A forced update is due only when a copy is installed and its version is below a non-empty forced
// version. 1.9.9 against 2.0 is due; equal versions, nothing installed, or no demand are not.
void ApplicationEntryTest::forceUpdateByRemote_data() {
  QTest::addColumn<QString>("installed");
  QTest::addColumn<QString>("forced");
  QTest::addColumn<bool>("due");
  QTest::newRow("below") << "1.9.9" << "2.0" << true;
  QTest::newRow("equal") << "2.0" << "2.0" << false;
  QTest::newRow("nothing installed") << "" << "2.0" << false;
  QTest::newRow("no demand") << "1.0" << "" << false;
}

void ApplicationEntryTest::forceUpdateByRemote() {
  QFETCH(QString, installed);
  QFETCH(QString, forced);
  QFETCH(bool, due);
  EntryRig rig;
  // An empty installed column means the fake holds no copy at all, unlike statusFromVersions,
  // where an empty version still counts as installed.
  if (!installed.isEmpty()) rig.detector->copies.insert(QStringLiteral("{A}"), {installed, QString()});
  CApplicationBasicProperties r = record(QStringLiteral("Tool"), QStringLiteral("{A}"), QStringLiteral("3.0"));
  r.forceUpdateVersion = forced;
  r.isSupportAllMonitors = true;
  auto entry = rig.entry(r);
  entry->updateStatus();
  QCOMPARE(entry->getIsForceUpdateByRemote(), due);
}

// Folder and executable name are joined with exactly one separator, whether or not the location
// ends in a slash.
void ApplicationEntryTest::executablePath_data() {
  QTest::addColumn<QString>("location");
  QTest::addColumn<QString>("path");
  QTest::newRow("no trailing separator") << "/opt/Apps/X" << "/opt/Apps/X/x.exe";
  QTest::newRow("trailing separator") << "/opt/Apps/X/" << "/opt/Apps/X/x.exe";
}

void ApplicationEntryTest::executablePath() {
  QFETCH(QString, location);
  QFETCH(QString, path);
  EntryRig rig;
  rig.detector->copies.insert(QStringLiteral("{A}"), {QStringLiteral("1.0"), location});
  CApplicationBasicProperties r = record(QStringLiteral("x"), QStringLiteral("{A}"), QStringLiteral("1.0"));
  r.isSupportAllMonitors = true;
  auto entry = rig.entry(r);
  entry->updateStatus();
  QCOMPARE(entry->getExecutablePath(), path);
}

// Role values come straight from the record, with no detection needed.
void ApplicationEntryTest::roleValues() {
  EntryRig rig;
  CApplicationBasicProperties r = record(QStringLiteral("Tool"), QStringLiteral("{A}"), QStringLiteral("1.0"));
  r.descriptions = {{QStringLiteral("en_US"), QStringLiteral("Hello")}, {QStringLiteral("zh_TW"), QStringLiteral("你好")}};
  r.appSource = {QStringLiteral("Link")};
  r.isSupportAllMonitors = true;
  r.type = CApplicationInfoEnum::Utilities;
  auto entry = rig.entry(r);
  QCOMPARE(entry->getListModelRoleValue(CApplicationInfoEnum::DisplayNameRole), QVariant(QStringLiteral("Tool")));
  QCOMPARE(entry->getListModelRoleValue(CApplicationInfoEnum::descriptions), QVariant(r.descriptions));
  QCOMPARE(entry->getListModelRoleValue(CApplicationInfoEnum::AppSource), QVariant(r.appSource));
  QCOMPARE(entry->getListModelRoleValue(CApplicationInfoEnum::TypeRole), QVariant(int(CApplicationInfoEnum::Utilities)));
  // The progress role holds a double even before any download starts.
  QCOMPARE(entry->getListModelRoleValue(CApplicationInfoEnum::DownloadProgressRole).typeId(), QMetaType::Double);
  QCOMPARE(entry->getListModelRoleValue(CApplicationInfoEnum::IsSupportAllMonitors), QVariant(true));
  // None of these roles is in the entry's role hash, so each logs the warning matched here and
  // returns an invalid QVariant.
  for (const int kRole : {int(CApplicationInfoEnum::ControlKeyRole), int(CApplicationInfoEnum::RoleEnd), 0}) {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Role: %1  not found in hash").arg(kRole)));
    QVERIFY(!entry->getListModelRoleValue(kRole).isValid());
  }
}

// triggerWait and updateDownloadProgress each emit statusUpdated once, so the count is 2. The item
// status moves from Wait to Progress, while the install status keeps its initial NotInstalled.
void ApplicationEntryTest::cardStates() {
  EntryRig rig;
  auto entry = rig.entry(record(QStringLiteral("Tool"), QStringLiteral("{A}"), QStringLiteral("1.0")));
  QSignalSpy updated(entry.get(), &CApplicationInfo::statusUpdated);
  entry->triggerWait();
  QCOMPARE(entry->getItemStatus(), int(CApplicationInfoEnum::Wait));
  entry->updateDownloadProgress(0.25);
  QCOMPARE(entry->getItemStatus(), int(CApplicationInfoEnum::Progress));
  QCOMPARE(entry->getDownloadProgress(), 0.25);
  QCOMPARE(entry->getStatus(), int(CApplicationInfoEnum::NotInstalled));
  QCOMPARE(updated.count(), 2);
}

// An empty record list gives no entries. Otherwise entries keep record order, with indexes 0 to
// n-1.
void ApplicationEntryTest::factoryIndexes() {
  EntryRig rig;
  QVERIFY(rig.factory->createApplicationInfoList({}).empty());
  auto entries = rig.factory->createApplicationInfoList(
      {record(QStringLiteral("A"), {}, {}), record(QStringLiteral("B"), {}, {}), record(QStringLiteral("C"), {}, {})});
  QCOMPARE(int(entries.size()), 3);
  const QStringList kNames{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(entries[i]->getIndex(), i);
    QCOMPARE(entries[i]->getDisplayName(), kNames[i]);
  }
  QCOMPARE(rig.detector->detections, 0);
}

// Installer switches per status: a first install gets no arguments, and an update or an up-to-date
// reinstall gets /VERYSILENT. NoLatest or an unknown value such as 42 gets no arguments and an
// "Invalid status" warning. The path helpers return their input unchanged.
void ApplicationEntryTest::installArguments_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("warns");
  QTest::newRow("first install") << int(CApplicationInfoEnum::NotInstalled) << QStringList() << false;
  QTest::newRow("new version") << int(CApplicationInfoEnum::HasNewVersion) << QStringList{"/VERYSILENT"} << false;
  QTest::newRow("up to date") << int(CApplicationInfoEnum::UpdateToDate) << QStringList{"/VERYSILENT"} << false;
  QTest::newRow("no latest") << int(CApplicationInfoEnum::NoLatest) << QStringList() << true;
  QTest::newRow("unknown") << 42 << QStringList() << true;
}

void ApplicationEntryTest::installArguments() {
  QFETCH(int, status);
  QFETCH(QStringList, arguments);
  QFETCH(bool, warns);
  CApplicationInstallArgumentsFactory factory;
  if (warns) QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Invalid status: %1$").arg(status)));
  QCOMPARE(factory.getInstallArguments(status, QStringLiteral("/tmp/x/Setup.exe")), arguments);
  QCOMPARE(factory.getInstallerPath(status, QStringLiteral("/tmp/x/Setup.exe")), QStringLiteral("/tmp/x/Setup.exe"));
  QCOMPARE(factory.getSilentInstallArguments(QStringLiteral("/tmp/x/Setup.exe")), QStringList{"/SILENT"});
  QCOMPARE(factory.getInstallerFilePath(QStringLiteral("/tmp/y")), QStringLiteral("/tmp/y"));
}

void ApplicationEntryTest::listModel() {
  EntryRig rig;
  rig.detector->copies.insert(QStringLiteral("{B}"), {QStringLiteral("1.0"), QString()});
  auto pool = std::make_shared<CThreadPoolManager>(std::make_shared<CQThreadPoolConnector>());
  auto downloads = std::make_shared<CDownloadManager>(std::make_shared<CQTimerConnector>(), pool);
  // The collaborators passed as null are ones this test does without. Loading and the model calls
  // below run with only the factory, downloads, pool and argument factory.
  auto manager = std::make_shared<CApplicationManager>(nullptr, rig.factory, downloads, pool,
                                                       std::make_shared<CApplicationInstallArgumentsFactory>(),
                                                       nullptr, nullptr, nullptr, nullptr);
  CApplicationListModel model(manager);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QCOMPARE(model.rowCount(), 0);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  std::vector<CApplicationBasicProperties> records;
  for (const char* kName : {"A", "B", "C", "D", "E"}) {
    records.push_back(record(QString::fromLatin1(kName), QStringLiteral("{%1}").arg(QLatin1String(kName)), "1.0"));
  }
  // Of the five entries A to E, only {B} is installed, so row 1 shows Open and row 0 shows
  // Install. The load resets the model exactly once.
  manager->setApplicationBasicPropertiesList(records, true);
  manager->initialize();
  QCOMPARE(reset.count(), 1);
  QCOMPARE(model.rowCount(), 5);
  QCOMPARE(model.data(model.index(1, 0), CApplicationInfoEnum::ItemStatusRole).toInt(), int(CApplicationInfoEnum::Open));
  QCOMPARE(model.data(model.index(0, 0), CApplicationInfoEnum::ItemStatusRole).toInt(), int(CApplicationInfoEnum::Install));

  // A card change on entry 2 becomes one dataChanged covering row 2 only, with an empty role list,
  // which means all roles.
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  manager->getApplicationInfo(2)->triggerWait();
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
  QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);
  QVERIFY(changed.first().at(2).value<QList<int>>().isEmpty());

  // roleNames gives the same hash on each call. It holds 13 roles and leaves out ControlKeyRole.
  const QHash<int, QByteArray> kRoles = model.roleNames();
  QCOMPARE(kRoles, model.roleNames());
  QCOMPARE(kRoles.size(), 13);
  QVERIFY(!kRoles.contains(CApplicationInfoEnum::ControlKeyRole));
  QCOMPARE(kRoles.value(CApplicationInfoEnum::descriptions), QByteArray("descriptions"));
  QCOMPARE(kRoles.value(CApplicationInfoEnum::DownloadProgressRole), QByteArray("downloadProgress"));

  // Index 5 is one past the last row, so the call warns and returns an invalid value.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Index: 5  not valid")));
  QVERIFY(!manager->getApplicationListModelRoleValueByIndex(5, CApplicationInfoEnum::DisplayNameRole).isValid());
}

// Runs under a core application without a GUI, so the test needs no display.
QTEST_GUILESS_MAIN(ApplicationEntryTest)
#include "ApplicationEntryTest.moc"
