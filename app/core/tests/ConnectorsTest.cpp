// The Qt facility connectors: the parts that add behaviour of their own.
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/types.h>

#include "CQDateTimeConnector.h"
#include "CQDirConnector.h"
#include "CQFileConnector.h"
#include "CQOperatingSystemVersionConnector.h"
#include "CQProcessConnector.h"
#include "CQRandomGeneratorConnector.h"
#include "CQSettingConnector.h"
#include "CQTemporaryDirConnector.h"
#include "CQTimerConnector.h"
#include "registry/RegistryStore.h"

namespace {
using platform::RegistryStore;
// The Uninstall key as the code under test opens it; the 64-bit store also keeps its entries at
// this same path.
const QString kUninstall = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Where the 64-bit store holds what a 32-bit reader sees at kUninstall: the 32-bit row stores
// B_is1 here and still finds it by opening kUninstall.
const QString kWowUninstall =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
}  // namespace

class ConnectorsTest : public QObject {
  Q_OBJECT
 private:
  // Lives as long as the test object, so the folder named in initTestCase exists for every slot
  // and is removed with the object.
  QTemporaryDir mRegistryRoot;

 private slots:
  // Runs once, before any slot makes a RegistryStore or a registry-format connector; the value is
  // the folder's path in the file-system encoding.
  void initTestCase() { qputenv("ORBIS_REGISTRY_ROOT", QFile::encodeName(mRegistryRoot.path())); }

  // An installed application's entry, as the installed-copy detection reads it.
  void registryFormatsReadTheRegistryStore_data() {
    // format is carried as an int so that a code outside the enum, such as 7, can be given;
    // storedKey is where the values are written through the 64-bit view, and openedKey is what the
    // connector opens.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("openedKey");
    QTest::addColumn<QString>("storedKey");
    QTest::addColumn<bool>("found");
    QTest::newRow("64-bit view") << int(CQSettingConnector::Registry64) << kUninstall + "\\A_is1"
                                 << kUninstall + "\\A_is1" << true;
    QTest::newRow("32-bit view") << int(CQSettingConnector::Registry32) << kUninstall + "\\B_is1"
                                 << kWowUninstall + "\\B_is1" << true;
    // A key written only at the plain path is not seen through the 32-bit view, which reads the
    // WOW6432Node path instead.
    QTest::newRow("32-bit view misses 64-bit key") << int(CQSettingConnector::Registry32)
                                                   << kUninstall + "\\C_is1" << kUninstall + "\\C_is1" << false;
    QTest::newRow("native view of this program") << int(CQSettingConnector::Native)
                                                  << kUninstall + "\\D_is1" << kUninstall + "\\D_is1" << true;
    // 7 matches no Format value; it behaves as Native does and finds E_is1 at the 64-bit path.
    QTest::newRow("unknown code is native") << 7 << kUninstall + "\\E_is1" << kUninstall + "\\E_is1" << true;
  }
  void registryFormatsReadTheRegistryStore() {
    QFETCH(int, format);
    QFETCH(QString, openedKey);
    QFETCH(QString, storedKey);
    QFETCH(bool, found);
    RegistryStore store;
    std::string error;
    // Both values always go through the 64-bit view, so the 32-bit case gets its redirection only
    // from storedKey's WOW6432Node path; error receives the store's message if a write fails.
    QVERIFY(store.SetString(storedKey.toStdString(), RegistryStore::View::k64, "DisplayVersion", "1.2", &error));
    QVERIFY(store.SetString(storedKey.toStdString(), RegistryStore::View::k64, "InstallLocation", "/opt/app", &error));

    CQSettingConnector settings;
    // The int is cast back to the enum without a check, which is how code 7 reaches the connector.
    settings.open(openedKey, CQSettingConnector::Format(format));
    QCOMPARE(settings.childKeys().contains("DisplayVersion"), found);
    QCOMPARE(settings.value("DisplayVersion", QString()).toString(), found ? QStringLiteral("1.2") : QString());
    // A lower-case name against the stored InstallLocation: the lookup must ignore case, and a key
    // that is not found gives the empty default.
    QCOMPARE(settings.value("installlocation", QString()).toString(), found ? QStringLiteral("/opt/app") : QString());
  }

  void registryKeysAreWrittenGroupedAndRemoved() {
    const QString kKey = "HKEY_CURRENT_USER\\Software\\Lumora\\Test";
    CQSettingConnector settings;
    settings.open(kKey, CQSettingConnector::Registry64);
    settings.setValue("Count", 7);
    settings.setValue("Name", "Orbiscope");
    // A slash makes a subgroup: Sub holds Inner, so Sub is listed among the child groups and not
    // among the child keys.
    settings.setValue("Sub/Inner", "x");
    // Deep lands under Other; the group stays in force until the next open.
    settings.beginGroup("Other");
    settings.setValue("Deep", "y");
    settings.sync();

    // Reopening starts again at the key's top, which is why Count is read without leaving Other
    // first.
    settings.open(kKey, CQSettingConnector::Registry64);
    // An int that is written is read back as an int, not as text.
    QCOMPARE(settings.value("Count").typeId(), int(QMetaType::Int));
    QCOMPARE(settings.value("Count").toInt(), 7);
    QCOMPARE(settings.value("Name").toString(), QStringLiteral("Orbiscope"));
    QCOMPARE(settings.value("Sub/Inner").toString(), QStringLiteral("x"));
    // A backslash reaches the nested key just as a slash does.
    QCOMPARE(settings.value("Other\\Deep").toString(), QStringLiteral("y"));
    QStringList groups = settings.childGroups();
    groups.sort();
    QCOMPARE(groups, (QStringList{"Other", "Sub"}));
    QStringList keys = settings.childKeys();
    keys.sort();
    QCOMPARE(keys, (QStringList{"Count", "Name"}));
    // Removing a group name drops the whole subgroup; removing a key name drops only that value.
    settings.remove("Sub");
    settings.remove("Count");
    QCOMPARE(settings.childGroups(), QStringList{"Other"});
    QCOMPARE(settings.childKeys(), QStringList{"Name"});
    settings.beginGroup("Other");
    // An empty name inside a group clears every key of that group.
    settings.remove("");
    QVERIFY(settings.childKeys().isEmpty());

    // A plain path opened as native settings is a file, not a registry key.
    QTemporaryDir dir;
    // The same connector is reused: this open replaces the registry key with a file path.
    settings.open(dir.filePath("native.conf"), CQSettingConnector::Native);
    settings.setValue("k", "v");
    settings.sync();
    QVERIFY(QFileInfo::exists(dir.filePath("native.conf")));
  }

  void settingsFormatCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expected");
    // Only 0 selects INI; every other code tried here, negative or unknown, falls back to native.
    QTest::newRow("0 is INI") << 0 << int(QSettings::IniFormat);
    QTest::newRow("1 is native") << 1 << int(QSettings::NativeFormat);
    QTest::newRow("7 is native") << 7 << int(QSettings::NativeFormat);
    QTest::newRow("-1 is native") << -1 << int(QSettings::NativeFormat);
  }
  void settingsFormatCodes() {
    QFETCH(int, code);
    QFETCH(int, expected);
    // settingsFormat is static, so the mapping needs no open store.
    QCOMPARE(int(CQSettingConnector::settingsFormat(code)), expected);
  }

  void settingsIniRoundTripAndReopen() {
    QTemporaryDir dir;
    const QString kPath = dir.filePath("store.ini");
    CQSettingConnector settings;
    // Before the first open: an empty store that ignores writes.
    QCOMPARE(settings.value("a", 5).toInt(), 5);
    // Ignored: no store is open yet, so childKeys stays empty.
    settings.setValue("a", 1);
    QVERIFY(settings.childKeys().isEmpty());

    settings.open(kPath, CQSettingConnector::Ini);
    // Written as key under the section Group, which is what childGroups reports after the reopen.
    settings.setValue("Group/key", "one");
    settings.setValue("top", 2);
    // A second open releases the first object, which writes what it held.
    settings.open(kPath, CQSettingConnector::Ini);
    QCOMPARE(settings.value("Group/key").toString(), QStringLiteral("one"));
    // top is a plain key, so only Group counts as a child group.
    QCOMPARE(settings.childGroups(), QStringList{"Group"});
    settings.beginGroup("Group");
    QCOMPARE(settings.childKeys(), QStringList{"key"});
    settings.remove("key");
    // sync writes the removal to disk, so the text read back lacks key=one while top=2 stays.
    settings.sync();
    QFile file(kPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray kText = file.readAll();
    QVERIFY(kText.contains("top=2"));
    QVERIFY(!kText.contains("key=one"));
  }

  void fileExistsAnswersForTheGivenPath() {
    QTemporaryDir dir;
    // A file that exists while mine.bin does not, which shows that exists checks its argument and
    // not the file name that was set.
    QFile other(dir.filePath("other.bin"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    CQFileConnector file;
    file.setFileName(dir.filePath("mine.bin"));
    QVERIFY(file.exists(dir.filePath("other.bin")));
    QVERIFY(!file.exists(dir.filePath("mine.bin")));
    QVERIFY(file.openWriteOnly());
    QCOMPARE(file.write(QByteArray("abc")), qint64(3));
    // The pointer-and-length overload writes exactly 2 bytes, so the file now holds abcde.
    QCOMPARE(file.write("de", 2), qint64(2));
    QVERIFY(file.flush());
    file.close();
    // Called on the closed file: resizing to 4 cuts abcde to abcd.
    QVERIFY(file.resize(4));
    QVERIFY(file.openReadOnly());
    QCOMPARE(file.readAll(), QByteArray("abcd"));
    // remove deletes the file under the set name; exists for that path is false afterwards.
    QVERIFY(file.remove());
    QVERIFY(!file.exists(dir.filePath("mine.bin")));
  }

  void processOutputIgnoresStandardError() {
    CQProcessConnector process;
    // Only standard output is returned and the err line on standard error is dropped; 10000 is the
    // wait in milliseconds.
    QCOMPARE(process.runAndReadOutput("sh", {"-c", "echo out; echo err 1>&2"}, 10000),
             QStringLiteral("out\n"));
    // Output written only to standard error, and a program that cannot start, both give an empty
    // string.
    QCOMPARE(process.runAndReadOutput("sh", {"-c", "echo only-err 1>&2"}, 10000), QString());
    QCOMPARE(process.runAndReadOutput("/nonexistent/program", {}, 10000), QString());
    QCOMPARE(process.execute("sh", {"-c", "exit 3"}), 3);
    // A program that cannot start gives -2, distinct from a script's own exit code such as 3.
    QCOMPARE(process.execute("/nonexistent/program", {}), -2);
  }

  void processOutlivingTheTimeOutIsEnded() {
    QTemporaryDir dir;
    const QString kPidFile = dir.filePath("pid");
    CQProcessConnector process;
    // Room for a shell to start on a busy machine; the program itself lasts far longer.
    const QString kOutput = process.runAndReadOutput(
        "sh", {"-c", QStringLiteral("echo $$ > '%1'; echo early; exec sleep 30").arg(kPidFile)}, 2000);
    // Output written before the time-out is still returned, although the program was ended.
    QCOMPARE(kOutput, QStringLiteral("early\n"));
    QFile pidFile(kPidFile);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    // exec keeps the shell's pid for sleep, so this pid is the long-running program.
    const pid_t kPid = pidFile.readAll().trimmed().toInt();
    QVERIFY(kPid > 0);
    // Signal 0 only checks whether the pid exists; the failure shows that the process was ended
    // and reaped before the call returned.
    QVERIFY(::kill(kPid, 0) != 0);
  }

  void osVersionText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("micro");
    QTest::addColumn<QString>("expected");
    // At major 10, a micro of 22000 or more reads as Windows11 and a lower one as Windows10; major
    // 11 is Windows11 whatever the build.
    QTest::newRow("10 build 22631") << "Windows" << 10 << 22631 << "Windows11";
    QTest::newRow("10 build 22000") << "Windows" << 10 << 22000 << "Windows11";
    QTest::newRow("10 build 19045") << "Windows" << 10 << 19045 << "Windows10";
    QTest::newRow("11 any build") << "Windows" << 11 << 100 << "Windows11";
    QTest::newRow("other system") << "Debian" << 12 << 30000 << "Debian12";
    // The build rule applies only to the name Windows; other systems give the name followed by the
    // major number, so macOS at 10 with build 22000 is macOS10.
    QTest::newRow("not Windows at 10") << "macOS" << 10 << 22000 << "macOS10";
  }
  void osVersionText() {
    QFETCH(QString, name);
    QFETCH(int, major);
    QFETCH(int, micro);
    QFETCH(QString, expected);
    // The injected function supplies the version, so the text depends only on the row's values.
    CQOperatingSystemVersionConnector connector([=] {
      CQOperatingSystemVersionConnector::Version version;
      version.name = name;
      version.major = major;
      version.micro = micro;
      return version;
    });
    QCOMPARE(connector.osVersionString(), expected);
    // The default constructor queries the running system; only that the text is non-empty is
    // checked.
    QVERIFY(!CQOperatingSystemVersionConnector().osVersionString().isEmpty());
  }

  // Each call takes one 32-bit value from the shared generator: a copy of the generator's state
  // replays the same values one 32-bit draw at a time.
  void randomGeneratorTakesOne32BitDrawPerCall() {
    // Copies the global 64-bit generator's state into a 32-bit generator just before the
    // connector's first draw, so both start from the same point.
    QRandomGenerator replay = *QRandomGenerator64::global();
    CQRandomGeneratorConnector connector;
    // Four draws, compared in order.
    for (int i = 0; i < 4; ++i)
      QCOMPARE(connector.generate(), replay.generate());
  }

  void dateTextIsPadded() {
    const QString kText = CQDateTimeConnector().currentDateString();
    // Month and day keep a leading zero, so the text is always four, two and two digits; on a
    // mismatch the text is printed.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(kText).hasMatch(), qPrintable(kText));
  }

  void temporaryDirRemovalFollowsAutoRemove() {
    QString removedPath;
    QString keptPath;
    {
      CQTemporaryDirConnector removed;
      CQTemporaryDirConnector kept;
      QVERIFY(removed.isValid() && kept.isValid());
      removedPath = removed.path();
      keptPath = kept.path();
      // The file makes the directory non-empty, so its removal at the end of the scope has to be
      // recursive.
      QFile(removedPath + "/file").open(QIODevice::WriteOnly);
      // Only kept has automatic removal switched off; both objects leave scope at the closing
      // brace.
      kept.setAutoRemove(false);
    }
    QVERIFY(!QFileInfo::exists(removedPath));
    QVERIFY(QFileInfo::exists(keptPath));
    // kept outlives its object, so the test removes it by hand.
    QDir(keptPath).removeRecursively();
  }

  void dirPathsResolveAgainstTheSetFolder() {
    QTemporaryDir dir;
    CQDirConnector folder;
    folder.setPath(dir.path());
    // The relative path resolves against the set folder, and both levels are created.
    QVERIFY(folder.mkpath("a/b"));
    QVERIFY(QFileInfo(dir.filePath("a/b")).isDir());
  }

  void timerForwardsItsTimeOuts() {
    CQTimerConnector timer;
    QSignalSpy spy(&timer, &CQTimerConnector::timeout);
    // A one-millisecond single shot: active right after start and inactive once it has fired.
    timer.setSingleShot(true);
    QVERIFY(!timer.isActive());
    timer.start(1);
    QVERIFY(timer.isActive());
    // Waits up to 5000 ms for that one time-out.
    QVERIFY(spy.wait(5000));
    QVERIFY(!timer.isActive());
    timer.setSingleShot(false);
    timer.start(1);
    // Now repeating: the spy already holds one time-out, so at least two more show that the timer
    // restarts itself.
    QTRY_VERIFY(spy.count() >= 3);
    timer.stop();
    QVERIFY(!timer.isActive());
  }
};

// The slots run under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(ConnectorsTest)
#include "ConnectorsTest.moc"
