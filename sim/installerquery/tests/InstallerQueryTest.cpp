// The installer-database query stand-in, run as detection runs it: one argument, the answer
// on standard output.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "registry/RegistryStore.h"

namespace {

// The same key InstallerQuery reads; init seeds its values under it.
const std::string kUpgradeCodes = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Installer\\UpgradeCodes";

}  // namespace

// Runs the built query program, whose path comes from the ORBIS_INSTALLER_QUERY macro, once per
// data row, and checks its exit code, standard output and usage text.
class InstallerQueryTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void answers_data();
  void answers();

 private:
  // Recreated by init before each row, so every row starts with an empty registry store.
  std::unique_ptr<QTemporaryDir> mpFolder;
};

void InstallerQueryTest::init() {
  mpFolder = std::make_unique<QTemporaryDir>();
  QVERIFY(mpFolder->isValid());
  // Points the registry store at the temporary folder; the child process started by QProcess
  // inherits this environment, so it reads the same store.
  qputenv("ORBIS_REGISTRY_ROOT", mpFolder->filePath(QStringLiteral("registry")).toUtf8());
  // Two products share one upgrade code; the key's default value names none.
  platform::RegistryStore store;
  std::string error;
  const auto kView = platform::RegistryStore::View::k64;
  const std::string kKey = kUpgradeCodes + "\\{0A1B2C3D-AAAA-4BBB-8CCC-0123456789AB}";
  // Product 2 is written before product 1, yet kBoth lists product 1 first, so the expected answer
  // does not follow insertion order.
  QVERIFY(store.SetString(kKey, kView, "{F0000002-0000-4000-8000-000000000002}", "", &error));
  QVERIFY(store.SetString(kKey, kView, "{F0000001-0000-4000-8000-000000000001}", "", &error));
  // The empty value name is the key's default value; the query must skip it, which is why kBoth
  // has only two lines.
  QVERIFY(store.SetString(kKey, kView, "", "default", &error));
  // A key whose name a stray argument might reach if it were taken as a path.
  QVERIFY(store.SetString(kUpgradeCodes + "\\other", kView, "{F0000009-0000-4000-8000-000000000009}", "", &error));
}

void InstallerQueryTest::answers_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QByteArray>("output");
  // Each line ends in CR LF, matching the program's printf format.
  const QByteArray kBoth = "{F0000001-0000-4000-8000-000000000001}\r\n{F0000002-0000-4000-8000-000000000002}\r\n";
  QTest::newRow("related products, one a line") << QStringList{"{0A1B2C3D-AAAA-4BBB-8CCC-0123456789AB}"} << 0 << kBoth;
  // Passes only if key lookup ignores case, since init wrote the key in upper case.
  QTest::newRow("code in other case") << QStringList{"{0a1b2c3d-aaaa-4bbb-8ccc-0123456789ab}"} << 0 << kBoth;
  // A well-formed code with no key exits 0 with empty output.
  QTest::newRow("unknown upgrade code") << QStringList{"{0A1B2C3D-0000-4000-8000-000000000000}"} << 0 << QByteArray();
  QTest::newRow("no code") << QStringList() << 2 << QByteArray();
  QTest::newRow("empty code") << QStringList{""} << 2 << QByteArray();
  // Two arguments give argc 3, which is rejected before either code is checked.
  QTest::newRow("two codes") << QStringList{"{0A}", "{0B}"} << 2 << QByteArray();
  // From here on each argument holds characters other than hexadecimal digits, hyphens and braces,
  // so it is rejected with exit code 2 before any lookup.
  QTest::newRow("quote and blank") << QStringList{"{0A'; x}"} << 2 << QByteArray();
  QTest::newRow("shell text") << QStringList{"$(echo other)"} << 2 << QByteArray();
  // Joined into the key path unchecked, this argument would reach the "other" key that init sets.
  QTest::newRow("path text") << QStringList{"..\\other"} << 2 << QByteArray();
}

void InstallerQueryTest::answers() {
  QFETCH(QStringList, arguments);
  QFETCH(int, exitCode);
  QFETCH(QByteArray, output);
  QProcess query;
  query.start(QStringLiteral(ORBIS_INSTALLER_QUERY), arguments);
  // Waits at most 30000 ms, so a hanging process fails the row.
  QVERIFY(query.waitForFinished(30000));
  QCOMPARE(query.exitStatus(), QProcess::NormalExit);
  QCOMPARE(query.exitCode(), exitCode);
  QCOMPARE(query.readAllStandardOutput(), output);
  // Only rows expecting a failing exit code check standard error for the usage text.
  if (exitCode != 0) QVERIFY(query.readAllStandardError().startsWith("usage: InstallerQuery"));
}

QTEST_GUILESS_MAIN(InstallerQueryTest)
#include "InstallerQueryTest.moc"
