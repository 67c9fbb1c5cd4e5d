// Installed-copy detection over the registry store, the running check, the program runner,
// the uninstaller, the signature check and the install and uninstall tasks.

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "CQFileConnector.h"
#include "CQProcessConnector.h"
#include "CQSettingConnector.h"
#include "TestSigningKey.h"
#include "catalogue/CApplicationInstallTask.h"
#include "catalogue/CApplicationUninstallTask.h"
#include "catalogue/CEd25519SignatureVerifier.h"
#include "catalogue/CWinAppRunningDetector.h"
#include "catalogue/CWindowsApplicationDetector.h"
#include "catalogue/CWindowsExecutableRunner.h"
#include "catalogue/CWindowsUninstaller.h"
#include "catalogue/CWindowsUninstallerFactory.h"
#include "registry/RegistryStore.h"

namespace {

// Answers the installer-database query from a text and records each run.
class ScriptedProcessConnector : public CQProcessConnector {
 public:
  // Records every call and returns the same preset output whatever the program or arguments. A
  // test sets output first, then reads runs afterwards to see which program, arguments and timeout
  // the detector used.
  QString runAndReadOutput(const QString& program, const QStringList& arguments, int timeout) override {
    runs.append({program, arguments, timeout});
    return output;
  }
  struct Run {
    QString program;
    QStringList arguments;
    int timeout;
  };
  QString output;
  QList<Run> runs;
};

// Records the program and arguments of each waited run and answers with result; detached runs and
// the availability check succeed without being recorded.
class RecordingRunner : public CHyperExecutableRunner {
 public:
  int runAndWait(const QString& program, const QStringList& arguments) override {
    programs.append(program);
    argumentLists.append(arguments);
    return result;
  }
  bool runDetached(const QString&, const QStringList&) override { return true; }
  bool isAvailable() override { return true; }
  void release() override {}
  QStringList programs;
  QList<QStringList> argumentLists;
  int result = 0;
};

// Returns the value given at construction from every uninstall call, so the uninstall task can be
// driven to a chosen result without running anything.
class FixedUninstaller : public CHyperUninstaller {
 public:
  explicit FixedUninstaller(int kResult) : mResult(kResult) {}
  int uninstall() override { return mResult; }

 private:
  int mResult;
};

// The native and 32-bit uninstall roots. Detection rows place entries under one or both; the row
// with 1.0 under k32 and 2.0 under kNative expects 2.0, so the native root is read first.
const QString kNative = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
const QString k32 =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall");

// One registry key to create, with each value written as name=value.
struct Key {
  QString path;
  QStringList values;  // name=value
};

// Creates every key and string value in the 64-bit view. A failed check returns from this helper
// only, so the calling test carries on but is already marked failed.
void writeKeys(const QList<Key>& kKeys) {
  platform::RegistryStore store;
  for (const Key& kKey : kKeys) {
    std::string error;
    QVERIFY2(store.CreateKey(kKey.path.toStdString(), platform::RegistryStore::View::k64, &error), error.c_str());
    for (const QString& kValue : kKey.values) {
      // The name is the text before the first '=' and the value is everything after it. So
      // "DisplayVersion=" writes an empty value, and a product code followed by '=' writes a value
      // named by that code with empty text, as the upgrade-code rows need.
      const QString kName = kValue.section(QLatin1Char('='), 0, 0);
      const QString kText = kValue.section(QLatin1Char('='), 1);
      QVERIFY(store.SetString(kKey.path.toStdString(), platform::RegistryStore::View::k64, kName.toStdString(),
                              kText.toStdString(), &error));
    }
  }
}

// Truncates on open, so writing again replaces the whole content; the tamper row relies on this to
// change a file after it was signed.
void writeFile(const QString& kPath, const QByteArray& kContent) {
  QFile file(kPath);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(kContent);
}

// A script that writes its arguments, one a line, beside itself and ends with kExitCode.
QByteArray recordingScript(int kExitCode) {
  // $0 is the script's own path, so Setup.exe records into Setup.exe.args. With no arguments
  // printf still prints one empty line, which lines() drops, giving an empty list. An exit code
  // such as 202 comes back as the process's exit status.
  return QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit ") + QByteArray::number(kExitCode) + "\n";
}

QStringList lines(const QString& kPath) {
  QFile file(kPath);
  // A missing file gives a marker line rather than an empty list, so a script that never ran
  // cannot pass as a run with no arguments.
  if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

// Registers the key list as a metatype so it can be a data column read back with QFETCH.
Q_DECLARE_METATYPE(QList<Key>)

class InstallerPiecesTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void detection_data();
  void detection();
  void detectionAfterFindKeepsVersion();
  void queryProgramFromSettings();
  void detectionThroughQueryProgram_data();
  void detectionThroughQueryProgram();
  void runningCheck();
  void runnerPassesArgumentsAsTheyAre_data();
  void runnerPassesArgumentsAsTheyAre();
  void runnerRefusesMissingProgram();
  void uninstallerRunsCleanslateFromOwnFolder_data();
  void uninstallerRunsCleanslateFromOwnFolder();
  void signatureCheck_data();
  void signatureCheck();
  void unusableKeyVerifiesNothing();
  void makerKeyFromSettings();
  void installTask_data();
  void installTask();
  void uninstallTaskReportsResult();

 private:
  // A fresh temporary folder for each test function and data row, made in init and deleted in
  // cleanup.
  std::unique_ptr<QTemporaryDir> mpFolder;
};

// Runs before every test function and every data row, so each row gets its own folder, and the
// registry root variable points inside it before any key is written.
void InstallerPiecesTest::init() {
  mpFolder = std::make_unique<QTemporaryDir>();
  qputenv("ORBIS_REGISTRY_ROOT", mpFolder->filePath(QStringLiteral("registry")).toUtf8());
}

// Deleting the folder removes whatever the row wrote there before the next row's init.
void InstallerPiecesTest::cleanup() { mpFolder.reset(); }

// Each row gives keys to write, codes for detect, an optional code for detectInstallShield and the
// query program's output; queries is how many times that program must be run.
void InstallerPiecesTest::detection_data() {
  QTest::addColumn<QList<Key>>("keys");
  QTest::addColumn<QStringList>("codes");
  QTest::addColumn<QString>("installShieldCode");
  QTest::addColumn<QString>("queryOutput");
  QTest::addColumn<bool>("installed");
  QTest::addColumn<QString>("productCode");
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("location");
  QTest::addColumn<int>("queries");

  QTest::newRow("32-bit root only")
      << QList<Key>{{k32 + "\\{A}_is1", {"DisplayVersion=1.0", "InstallLocation=/opt/a"}}} << QStringList{"{A}"} << ""
      << "" << true << "{A}" << "1.0" << "/opt/a" << 0;
  QTest::newRow("native root first")
      << QList<Key>{{k32 + "\\{A}_is1", {"DisplayVersion=1.0"}}, {kNative + "\\{A}_is1", {"DisplayVersion=2.0"}}}
      << QStringList{"{A}"} << "" << "" << true << "{A}" << "2.0" << "" << 0;
  // The key name is the suffix alone, as an empty code would give, yet an empty list still finds
  // nothing.
  QTest::newRow("empty code list") << QList<Key>{{kNative + "\\_is1", {"DisplayVersion=1.0"}}} << QStringList() << ""
                                   << "" << false << "" << "" << "" << 0;
  // Only {B} has an entry, and it is second in the list, so nothing is found.
  QTest::newRow("only the first code counts")
      << QList<Key>{{kNative + "\\{B}_is1", {"DisplayVersion=1.0"}}} << QStringList{"{A}", "{B}"} << "" << ""
      << false << "" << "" << "" << 0;
  // A location without a DisplayVersion value does not count as installed.
  QTest::newRow("no DisplayVersion") << QList<Key>{{kNative + "\\{A}_is1", {"InstallLocation=/opt/a"}}}
                                     << QStringList{"{A}"} << "" << "" << false << "" << "" << "" << 0;
  // An empty DisplayVersion still counts, and InstallPath is reported when InstallLocation is
  // absent.
  QTest::newRow("InstallPath when no InstallLocation")
      << QList<Key>{{kNative + "\\{A}_is1", {"DisplayVersion=", "InstallPath=/opt/p"}}} << QStringList{"{A}"} << ""
      << "" << true << "{A}" << "" << "/opt/p" << 0;
  // detect misses {A}, so the test then looks up {IS} as an InstallShield code, which is found
  // under the 32-bit root.
  QTest::newRow("InstallShield entry")
      << QList<Key>{{k32 + "\\InstallShield_{IS}", {"DisplayVersion=3.1"}}} << QStringList{"{A}"} << "{IS}" << ""
      << true << "{IS}" << "3.1" << "" << 0;
  // The query output lists related product codes separated by CRLF. {P1} has no entry and {P2} has
  // a .msq key, so {P2} is reported after one query run.
  QTest::newRow("related products, second found")
      << QList<Key>{{k32 + "\\{P2}.msq", {"DisplayVersion=7.0"}}} << QStringList() << "{0A-1F}" << "{P1}\r\n{P2}\r\n"
      << true << "{P2}" << "7.0" << "" << 1;
  QTest::newRow("related products, none found")
      << QList<Key>() << QStringList() << "{0A-1F}" << "{P1}\r\n" << false << "" << "" << "" << 1;
  // A code holding a quote or a blank leads to no query run at all.
  QTest::newRow("code with a quote or blank is never queried")
      << QList<Key>() << QStringList() << "{U'; x}" << "{P1}\r\n" << false << "" << "" << "" << 0;
}

void InstallerPiecesTest::detection() {
  QFETCH(QList<Key>, keys);
  QFETCH(QStringList, codes);
  QFETCH(QString, installShieldCode);
  QFETCH(QString, queryOutput);
  QFETCH(bool, installed);
  QFETCH(QString, productCode);
  QFETCH(QString, version);
  QFETCH(QString, location);
  QFETCH(int, queries);
  writeKeys(keys);
  auto process = std::make_shared<ScriptedProcessConnector>();
  process->output = queryOutput;
  CWindowsApplicationDetector detector(std::make_shared<CQSettingConnector>(), process, QStringLiteral("/opt/query"));
  detector.detect(codes);
  // The InstallShield lookup runs only after detect missed and only when the row has a code, so
  // rows with an empty code test detect alone.
  if (!detector.isInstalled() && !installShieldCode.isEmpty()) detector.detectInstallShield(installShieldCode);
  QCOMPARE(detector.isInstalled(), installed);
  QCOMPARE(process->runs.size(), queries);
  // The query program must get the code as its sole argument and a 10000 timeout.
  if (queries > 0) {
    QCOMPARE(process->runs.first().program, QStringLiteral("/opt/query"));
    QCOMPARE(process->runs.first().arguments, QStringList{installShieldCode});
    QCOMPARE(process->runs.first().timeout, 10000);
  }
  // Getters are only checked for rows that find something.
  if (!installed) return;
  QCOMPARE(detector.getProductCode(), productCode);
  QCOMPARE(detector.getVersion(), version);
  QCOMPARE(detector.getInstallLocation(), location);
}

// A later detect that misses clears the installed flag, yet the version from the earlier hit still
// reads 1.5. The getters mean something only while isInstalled is true.
void InstallerPiecesTest::detectionAfterFindKeepsVersion() {
  writeKeys({{kNative + "\\{A}_is1", {"DisplayVersion=1.5"}}});
  CWindowsApplicationDetector detector(std::make_shared<CQSettingConnector>(), std::make_shared<ScriptedProcessConnector>(),
                                       QString());
  detector.detect({QStringLiteral("{A}")});
  QVERIFY(detector.isInstalled());
  detector.detect({QStringLiteral("{Z}")});
  QVERIFY(!detector.isInstalled());
  QCOMPARE(detector.getVersion(), QStringLiteral("1.5"));
}

// A set key wins over the default, and a key set to the empty string yields an empty string rather
// than falling back to the bundled program.
void InstallerPiecesTest::queryProgramFromSettings() {
  QSettings settings(mpFolder->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
  // Without the setting: the stand-in beside the program, never a name for the search path.
  const QString kBundled = QCoreApplication::applicationDirPath() + QStringLiteral("/InstallerQuery");
  QVERIFY(QFileInfo(kBundled).isExecutable());
  QCOMPARE(CWindowsApplicationDetector::queryProgramFromSettings(settings), kBundled);
  settings.setValue(QStringLiteral("installer/queryProgram"), QStringLiteral("/opt/query"));
  QCOMPARE(CWindowsApplicationDetector::queryProgramFromSettings(settings), QStringLiteral("/opt/query"));
  settings.setValue(QStringLiteral("installer/queryProgram"), QString());
  QCOMPARE(CWindowsApplicationDetector::queryProgramFromSettings(settings), QString());
}

void InstallerPiecesTest::detectionThroughQueryProgram_data() {
  // Product codes related to an upgrade code are written as value names, with empty values, under
  // that code's key here; the query program is expected to list them.
  const QString kUpgradeCodes = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Installer\\UpgradeCodes\\");
  const QString kUpgradeCode = QStringLiteral("{5E6F7A8B-1111-4222-8333-444455556666}");
  const QString kFirst = QStringLiteral("{A0000001-0000-4000-8000-000000000001}");
  const QString kSecond = QStringLiteral("{A0000002-0000-4000-8000-000000000002}");
  QTest::addColumn<QList<Key>>("keys");
  QTest::addColumn<bool>("installed");
  QTest::addColumn<QString>("productCode");
  // Both related products are listed, but only the second has an uninstall entry, so it is the one
  // reported.
  QTest::newRow("installed product found through its upgrade code")
      << QList<Key>{{kUpgradeCodes + kUpgradeCode, {kFirst + "=", kSecond + "="}},
                    {k32 + "\\" + kSecond + ".msq", {"DisplayVersion=7.0", "InstallLocation=/opt/second"}}}
      << true << kSecond;
  QTest::newRow("related product not installed")
      << QList<Key>{{kUpgradeCodes + kUpgradeCode, {kFirst + "="}}} << false << QString();
  // kFirst has an entry, but no upgrade-code key points to it, so nothing is found.
  QTest::newRow("upgrade code unknown to the installer database")
      << QList<Key>{{kNative + "\\" + kFirst + ".msq", {"DisplayVersion=1.0"}}} << false << QString();
}

// The query program that Orbiscope runs by default, answering from the registry store.
void InstallerPiecesTest::detectionThroughQueryProgram() {
  QFETCH(QList<Key>, keys);
  QFETCH(bool, installed);
  QFETCH(QString, productCode);
  writeKeys(keys);
  QSettings settings(mpFolder->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
  const QString kProgram = CWindowsApplicationDetector::queryProgramFromSettings(settings);
  // With an empty settings file this is the default program; an empty path would leave nothing to
  // run.
  QVERIFY(!kProgram.isEmpty());
  CWindowsApplicationDetector detector(std::make_shared<CQSettingConnector>(), std::make_shared<CQProcessConnector>(),
                                       kProgram);
  // No uninstall entry is named after the upgrade code, so detect misses and only the query path
  // in detectInstallShield can find the product.
  detector.detect({QStringLiteral("{5E6F7A8B-1111-4222-8333-444455556666}")});
  QVERIFY(!detector.isInstalled());
  detector.detectInstallShield(QStringLiteral("{5E6F7A8B-1111-4222-8333-444455556666}"));
  QCOMPARE(detector.isInstalled(), installed);
  if (!installed) return;
  QCOMPARE(detector.getProductCode(), productCode);
  // Only the first row reaches here, so these are kSecond's values.
  QCOMPARE(detector.getVersion(), QStringLiteral("7.0"));
  QCOMPARE(detector.getInstallLocation(), QStringLiteral("/opt/second"));
}

// checkRunning sets every entry in the hash. Tool matches exactly, but tool does not, so case
// counts. Viewer matches the process Viewer.exe, but Tool.exe does not match the process Tool.
// Absent goes from true to false.
void InstallerPiecesTest::runningCheck() {
  // Copies of a waiting program under the names the check looks for.
  const QString kSleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
  QVERIFY(!kSleep.isEmpty());
  QList<std::shared_ptr<QProcess>> processes;
  for (const QString& kName : {QStringLiteral("Tool"), QStringLiteral("Viewer.exe")}) {
    const QString kPath = mpFolder->filePath(kName);
    // The copy's file name becomes the running process's name.
    QVERIFY(QFile::copy(kSleep, kPath));
    auto process = std::make_shared<QProcess>();
    process->start(kPath, {QStringLiteral("600")});
    QVERIFY(process->waitForStarted());
    processes.append(process);
  }
  CWinAppRunningDetector detector;
  QHash<QString, bool> names{{QStringLiteral("Tool"), false},      {QStringLiteral("tool"), false},
                             {QStringLiteral("Tool.exe"), false},  {QStringLiteral("Viewer"), false},
                             {QStringLiteral("Absent"), true},     {QStringLiteral("Viewer.exe"), false}};
  detector.checkRunning(names);
  const QHash<QString, bool> kExpected{{QStringLiteral("Tool"), true},      {QStringLiteral("tool"), false},
                                       {QStringLiteral("Tool.exe"), false}, {QStringLiteral("Viewer"), true},
                                       {QStringLiteral("Absent"), false},   {QStringLiteral("Viewer.exe"), true}};
  QCOMPARE(names, kExpected);
  // An empty hash stays empty; no entries are added.
  QHash<QString, bool> none;
  detector.checkRunning(none);
  QVERIFY(none.isEmpty());
  // The sleeps last 600 seconds, so they are killed and reaped before the folder holding their
  // files is removed.
  for (const auto& kProcess : processes) {
    kProcess->kill();
    kProcess->waitForFinished();
  }
}

void InstallerPiecesTest::runnerPassesArgumentsAsTheyAre_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("exitCode");
  QTest::newRow("no arguments") << QStringList() << 0;
  QTest::newRow("one switch") << QStringList{"/VERYSILENT"} << 0;
  // The blank must not split the argument: the script records "/DIR=a b" as one line and exits
  // 202.
  QTest::newRow("a blank stays inside its argument") << QStringList{"/DIR=a b", "x"} << 202;
  // Shell syntax must reach the script as plain text; the test checks that no file named pwned
  // appears.
  QTest::newRow("shell text is not run") << QStringList{"; touch pwned", "$(id)"} << 3;
}

void InstallerPiecesTest::runnerPassesArgumentsAsTheyAre() {
  QFETCH(QStringList, arguments);
  QFETCH(int, exitCode);
  const QString kScript = mpFolder->filePath(QStringLiteral("Setup.exe"));
  writeFile(kScript, recordingScript(exitCode));  // written without an execute bit, as a download is
  CWindowsExecutableRunner runner;
  QCOMPARE(runner.runAndWait(kScript, arguments), exitCode);
  QCOMPARE(lines(kScript + QStringLiteral(".args")), arguments);
  QVERIFY(!QFile::exists(mpFolder->filePath(QStringLiteral("pwned"))));
  // The script was written without an execute bit, so the runner must give the owner one before
  // starting it.
  QVERIFY(QFile::permissions(kScript) & QFileDevice::ExeOwner);
}

void InstallerPiecesTest::runnerRefusesMissingProgram() {
  CWindowsExecutableRunner runner;
  const QString kMissing = mpFolder->filePath(QStringLiteral("missing"));
  // A missing program gives -1 from a waited run and false from a detached one, while the runner
  // still reports itself available.
  QCOMPARE(runner.runAndWait(kMissing, {}), -1);
  QVERIFY(!runner.runDetached(kMissing, {}));
  QVERIFY(runner.isAvailable());
}

void InstallerPiecesTest::uninstallerRunsCleanslateFromOwnFolder_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<QString>("passedCode");
  // Only the productCode argument is forwarded. Under any other name the program still gets one
  // argument, the empty string.
  QTest::newRow("product code") << "productCode" << QVariant(QStringLiteral("{P}")) << "{P}";
  QTest::newRow("unknown argument ignored") << "code" << QVariant(QStringLiteral("{P}")) << "";
}

void InstallerPiecesTest::uninstallerRunsCleanslateFromOwnFolder() {
  QFETCH(QString, argument);
  QFETCH(QVariant, value);
  QFETCH(QString, passedCode);
  auto runner = std::make_shared<RecordingRunner>();
  runner->result = 5;
  CWindowsUninstallerFactory factory(runner);
  factory.setArgument(argument, value);
  // The runner's 5 comes back unchanged from uninstall, and the program run is the one in the test
  // binary's own folder.
  QCOMPARE(factory.createUninstaller()->uninstall(), 5);
  QCOMPARE(runner->programs, QStringList{QCoreApplication::applicationDirPath() + QStringLiteral("/Cleanslate")});
  QCOMPARE(runner->argumentLists, QList<QStringList>{QStringList{passedCode}});
}

void InstallerPiecesTest::signatureCheck_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("verifies");
  QTest::newRow("signed") << "" << true;
  QTest::newRow("tampered after signing") << "tamper" << false;
  QTest::newRow("no signature") << "unsigned" << false;
  QTest::newRow("short signature") << "short" << false;
  QTest::newRow("signed with another key") << "other" << false;
}

void InstallerPiecesTest::signatureCheck() {
  QFETCH(QString, change);
  QFETCH(bool, verifies);
  TestSigningKey maker;
  TestSigningKey other;
  const QString kFile = mpFolder->filePath(QStringLiteral("Setup.exe"));
  writeFile(kFile, "installer body");
  // The other row signs with a second key, while the verifier below holds the maker's key.
  QVERIFY((change == QLatin1String("other") ? other : maker).signFile(kFile));
  const QString kSignature = CEd25519SignatureVerifier::signaturePath(kFile);
  // One byte changed after signing, with the length kept.
  if (change == QLatin1String("tamper")) writeFile(kFile, "installer bodY");
  if (change == QLatin1String("unsigned")) QVERIFY(QFile::remove(kSignature));
  // 63 bytes, one short of the 64 an Ed25519 signature takes.
  if (change == QLatin1String("short")) QVERIFY(QFile::resize(kSignature, 63));
  CEd25519SignatureVerifier verifier(maker.publicKeyPem());
  // The key must load, so every false result below comes from verify itself.
  QVERIFY(verifier.hasKey());
  QCOMPARE(verifier.verify(kFile), verifies);
}

void InstallerPiecesTest::unusableKeyVerifiesNothing() {
  TestSigningKey maker;
  const QString kFile = mpFolder->filePath(QStringLiteral("Setup.exe"));
  writeFile(kFile, "installer body");
  QVERIFY(maker.signFile(kFile));
  // An empty PEM and a PEM block whose body is not an Ed25519 key each log the warning once, hence
  // one expectation per construction. With no key, verify refuses even a file the maker signed.
  for (const QByteArray& kPem : {QByteArray(), QByteArray("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n")}) {
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not an Ed25519 key")));
    CEd25519SignatureVerifier verifier(kPem);
    QVERIFY(!verifier.hasKey());
    QVERIFY(!verifier.verify(kFile));
  }
}

// No key gives a built-in key that loads and differs from the test key. A path gives that file's
// bytes unchanged, and a path to a missing file gives an empty array.
void InstallerPiecesTest::makerKeyFromSettings() {
  TestSigningKey maker;
  const QString kKeyFile = mpFolder->filePath(QStringLiteral("maker.pem"));
  writeFile(kKeyFile, maker.publicKeyPem());
  QSettings settings(mpFolder->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
  // Without the setting: the key that signs the demo catalogue.
  const QByteArray kDemoKey = CEd25519SignatureVerifier::publicKeyFromSettings(settings);
  QVERIFY(CEd25519SignatureVerifier(kDemoKey).hasKey());
  QVERIFY(kDemoKey != maker.publicKeyPem());
  settings.setValue(QStringLiteral("installer/publicKeyFile"), kKeyFile);
  QCOMPARE(CEd25519SignatureVerifier::publicKeyFromSettings(settings), maker.publicKeyPem());
  settings.setValue(QStringLiteral("installer/publicKeyFile"), mpFolder->filePath(QStringLiteral("missing.pem")));
  QVERIFY(CEd25519SignatureVerifier::publicKeyFromSettings(settings).isEmpty());
}

void InstallerPiecesTest::installTask_data() {
  QTest::addColumn<bool>("isSigned");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<int>("result");
  QTest::newRow("signed, succeeds") << true << 0 << 0;
  QTest::newRow("signed, installer fails") << true << 202 << 202;
  // An unsigned installer is never started, and the task reports -1.
  QTest::newRow("unsigned, never started") << false << 0 << -1;
}

void InstallerPiecesTest::installTask() {
  QFETCH(bool, isSigned);
  QFETCH(int, exitCode);
  QFETCH(int, result);
  TestSigningKey maker;
  const QString kInstaller = mpFolder->filePath(QStringLiteral("Setup.exe"));
  writeFile(kInstaller, recordingScript(exitCode));
  if (isSigned) QVERIFY(maker.signFile(kInstaller));
  auto file = std::make_shared<CQFileConnector>();
  file->setFileName(kInstaller);
  // 4 is the task's own number, echoed first in the finished signal.
  CApplicationInstallTask task(4, file, std::make_shared<CWindowsExecutableRunner>(),
                               std::make_shared<CEd25519SignatureVerifier>(maker.publicKeyPem()), kInstaller,
                               {QStringLiteral("/VERYSILENT")});
  QSignalSpy finished(&task, &CApplicationInstallTask::installFinished);
  if (!isSigned) QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not signed by the maker")));
  // runTask runs on this thread, so the signal has been emitted once by the time it returns.
  task.runTask();
  QCOMPARE(finished.count(), 1);
  QCOMPARE(finished.first(), (QList<QVariant>{4, result}));
  // The args file appears only if the installer ran, so it exists exactly when signed. The
  // installer and its .sig file are gone afterwards in every row, whether it ran or not.
  QCOMPARE(QFile::exists(kInstaller + QStringLiteral(".args")), isSigned);
  QVERIFY(!QFile::exists(kInstaller));
  QVERIFY(!QFile::exists(kInstaller + QStringLiteral(".sig")));
}

void InstallerPiecesTest::uninstallTaskReportsResult() {
  // Each result, including -1, passes through the installFinished signal unchanged beside task
  // number 2.
  for (const int kResult : {0, 1, -1}) {
    CApplicationUninstallTask task(2, std::make_shared<FixedUninstaller>(kResult));
    QSignalSpy finished(&task, &CApplicationUninstallTask::installFinished);
    task.runTask();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first(), (QList<QVariant>{2, kResult}));
  }
}

// Runs the tests under a core application without a GUI, which applicationDirPath and the
// processed events need.
QTEST_GUILESS_MAIN(InstallerPiecesTest)
#include "InstallerPiecesTest.moc"
