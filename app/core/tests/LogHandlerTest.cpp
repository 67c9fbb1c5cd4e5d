// The log handler's lines and files, its private folder, re-entry and many threads; the
// crash-report writer in a process of its own.
#include <QtTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CCrashDumpWriter.h"
#include "CLogMessageHandler.h"

namespace {

// Builds a local date-time for the fake clock.
QDateTime at(int year, int month, int day, int hour, int minute, int second, int ms) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

// A missing or unreadable file yields empty bytes, so comparing against expected content also
// covers "file never written".
QByteArray readFile(const QString& kPath) {
  QFile file(kPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class LogHandlerTest : public QObject {
  Q_OBJECT
 private:
  // Serves as TMPDIR, so the log folder "tool.beta" is created inside it.
  QTemporaryDir mTemp;
  // The time the fake clock returns; a test may change it between messages.
  QDateTime mNow;

  void useClock() {
    // The lambda captures this, so later assignments to mNow change the time the handler sees for
    // the next message.
    CLogMessageHandler::setClock([this] { return mNow; });
  }

 private slots:
  void initTestCase() {
    QVERIFY(mTemp.isValid());
    // Both the folder and the program name must be set before any log path is computed;
    // "tool.beta.exe" gives the folder name "tool.beta".
    qputenv("TMPDIR", QFile::encodeName(mTemp.path()));
    CLogMessageHandler::setProgramFileName("tool.beta.exe");
  }

  void init() {
    // An earlier row may leave either a real folder or a symbolic link at this name, so both
    // removals run.
    QDir(mTemp.filePath("tool.beta")).removeRecursively();
    QFile::remove(mTemp.filePath("tool.beta"));
    // 2026-03-02 09:15:02.125, which every expected line and file name below is built from.
    mNow = at(2026, 3, 2, 9, 15, 2, 125);
    useClock();
  }

  void cleanup() {
    CLogMessageHandler::instance().uninstallLogMessageHandler();
    // A null clock puts back the handler's own time source for later tests.
    CLogMessageHandler::setClock(nullptr);
  }

  // Lines are "[hh:mm:ss.zzz]", two spaces, the type letter and ": ", then the text; the unknown
  // type 9 gets no letter and no colon, leaving three spaces, and "%1" placeholders are not
  // substituted.
  void lineFormat_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("info") << int(QtInfoMsg) << "abc" << "[09:15:02.125]  I: abc";
    QTest::newRow("debug") << int(QtDebugMsg) << "abc" << "[09:15:02.125]  D: abc";
    QTest::newRow("warning") << int(QtWarningMsg) << "abc" << "[09:15:02.125]  W: abc";
    QTest::newRow("critical") << int(QtCriticalMsg) << "abc" << "[09:15:02.125]  C: abc";
    QTest::newRow("fatal") << int(QtFatalMsg) << "abc" << "[09:15:02.125]  F: abc";
    QTest::newRow("unknown type") << 9 << "abc" << "[09:15:02.125]   abc";
    QTest::newRow("placeholder kept") << int(QtInfoMsg) << "%1 and %2" << "[09:15:02.125]  I: %1 and %2";
  }
  void lineFormat() {
    QFETCH(int, type);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(CLogMessageHandler::formatLine(QtMsgType(type), QTime(9, 15, 2, 125), message), expected);
  }

  // completeBaseName drops only the last suffix ("tool.beta.exe" to "tool.beta") while
  // dumpBaseName drops all of them ("tool") and ignores dots in folder names; the daily file name
  // is the date, the base name and "Log.txt".
  void namesFromTheProgramFile() {
    QCOMPARE(CLogMessageHandler::completeBaseName("tool.beta.exe"), QStringLiteral("tool.beta"));
    QCOMPARE(CCrashDumpWriter::dumpBaseName("tool.beta.exe"), QStringLiteral("tool"));
    QCOMPARE(CCrashDumpWriter::dumpBaseName("/opt/x.y/Orbiscope"), QStringLiteral("Orbiscope"));
    QCOMPARE(CLogMessageHandler::logFolder(), mTemp.filePath("tool.beta"));
    QCOMPARE(CLogMessageHandler::logFilePath(mNow),
             mTemp.filePath("tool.beta/2026-03-02tool.betaLog.txt"));
    QVERIFY(CLogMessageHandler::screenkeepLogFilePath().startsWith(mTemp.filePath("tool.beta/Screenkeep-")));
    // One of the path calls above creates the folder, as this check shows.
    QVERIFY(QFileInfo(mTemp.filePath("tool.beta")).isDir());
  }

  // Moving the clock to 23:59:59.999 still writes into the 03-02 file, while 00:00:00.000 starts
  // the 03-03 file; each line ends with CRLF, and the message after uninstalling appears nowhere.
  void messagesLandInTheDailyFileInAPrivateFolder() {
    CLogMessageHandler::instance().installLogMessageHandler();
    qInfo("abc");
    mNow = at(2026, 3, 2, 23, 59, 59, 999);
    qWarning("%s", "late %1");
    mNow = at(2026, 3, 3, 0, 0, 0, 0);
    qDebug("next day");
    CLogMessageHandler::instance().uninstallLogMessageHandler();
    qInfo("not logged");

    QCOMPARE(readFile(mTemp.filePath("tool.beta/2026-03-02tool.betaLog.txt")),
             QByteArray("[09:15:02.125]  I: abc\r\n[23:59:59.999]  W: late %1\r\n"));
    QCOMPARE(readFile(mTemp.filePath("tool.beta/2026-03-03tool.betaLog.txt")),
             QByteArray("[00:00:00.000]  D: next day\r\n"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(mTemp.filePath("tool.beta")).constData(), &info), 0);
    // Only the owner may read, write or enter the folder: the permission bits must be exactly
    // 0700.
    QCOMPARE(int(info.st_mode & 0777), 0700);
  }

  void folderRemovedWhileRunningIsMadeAgain() {
    CLogMessageHandler::instance().installLogMessageHandler();
    qInfo("one");
    // Deleting the folder between messages; the second message must make folder and file again, so
    // the file holds only "two".
    QVERIFY(QDir(mTemp.filePath("tool.beta")).removeRecursively());
    qInfo("two");
    QCOMPARE(readFile(mTemp.filePath("tool.beta/2026-03-02tool.betaLog.txt")),
             QByteArray("[09:15:02.125]  I: two\r\n"));
  }

  void foreignOrLinkedFolderIsNotUsed_data() {
    QTest::addColumn<bool>("symbolicLink");
    QTest::newRow("symbolic link") << true;
    QTest::newRow("another user's folder") << false;
  }
  // The handler must refuse a folder that is a symbolic link or belongs to another user id,
  // writing nothing either there or into the link's target, and screenkeepLogFilePath then gives
  // an empty string.
  void foreignOrLinkedFolderIsNotUsed() {
    QFETCH(bool, symbolicLink);
    QTemporaryDir elsewhere;
    if (symbolicLink) {
      QVERIFY(QFile::link(elsewhere.path(), mTemp.filePath("tool.beta")));
    } else {
      QVERIFY(QDir().mkdir(mTemp.filePath("tool.beta")));
      // chown to another owner only works as root; without root, or if chown fails, the row is
      // skipped.
      if (::geteuid() != 0 ||
          ::chown(QFile::encodeName(mTemp.filePath("tool.beta")).constData(), 65534, 65534) != 0) {
        QSKIP("changing a folder's owner needs root");
      }
    }
    CLogMessageHandler::instance().installLogMessageHandler();
    qInfo("secret");
    CLogMessageHandler::instance().uninstallLogMessageHandler();
    QCOMPARE(CLogMessageHandler::screenkeepLogFilePath(), QString());
    QVERIFY(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(QDir(mTemp.filePath("tool.beta")).entryList(QDir::Files).isEmpty());
  }

  // A message raised while the handler runs (here by its clock) must not lock it up.
  void messageFromInsideTheHandlerGoesToStandardOutputOnly() {
    // Only the first clock call raises the inner warning; without the counter, each warning would
    // call the clock again and raise another one.
    std::atomic<int> calls{0};
    CLogMessageHandler::setClock([&] {
      if (calls.fetch_add(1) == 0) qWarning("inner");
      return mNow;
    });
    CLogMessageHandler::instance().installLogMessageHandler();
    qInfo("outer");
    CLogMessageHandler::instance().uninstallLogMessageHandler();
    // The inner warning must not reach the file, only the outer line.
    QCOMPARE(readFile(mTemp.filePath("tool.beta/2026-03-02tool.betaLog.txt")),
             QByteArray("[09:15:02.125]  I: outer\r\n"));
  }

  // 8 threads of 150 messages each; the file must hold 1200 complete lines, and each thread's
  // numbers must appear in its own order.
  void eightThreadsWriteWholeLines() {
    constexpr int kThreads = 8;
    constexpr int kEach = 150;
    CLogMessageHandler::instance().installLogMessageHandler();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t] {
        for (int i = 0; i < kEach; ++i) qInfo("thread %d message %d %s", t, i, "padding-padding-padding");
      });
    }
    for (auto& thread : threads) thread.join();
    CLogMessageHandler::instance().uninstallLogMessageHandler();

    const QList<QByteArray> kLines = readFile(mTemp.filePath("tool.beta/2026-03-02tool.betaLog.txt")).split('\n');
    // Splitting on '\n' leaves one empty piece after the final newline: 8 × 150 + 1 = 1201.
    QCOMPARE(kLines.size(), kThreads * kEach + 1);
    QVERIFY(kLines.last().isEmpty());
    // The trailing "\r" is the rest of each CRLF after the split.
    const QRegularExpression kPattern("^\\[09:15:02\\.125\\]  I: thread (\\d) message (\\d+) padding-padding-padding\\r$");
    std::vector<int> next(kThreads, 0);
    for (int i = 0; i < kThreads * kEach; ++i) {
      const auto kMatch = kPattern.match(QString::fromUtf8(kLines[i]));
      QVERIFY2(kMatch.hasMatch(), kLines[i].constData());
      const int kThread = kMatch.captured(1).toInt();
      // next holds, per thread, the number its following message must carry, so a lost, doubled or
      // reordered line fails here.
      QCOMPARE(kMatch.captured(2).toInt(), next[kThread]++);
    }
  }

  // Each mode makes the helper die differently; the report must begin with the matching signal
  // number and name.
  void crashWritesAReportAndStillEndsTheProcess_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("signalText");
    QTest::newRow("segmentation fault") << "segv" << "signal 11 (SIGSEGV)";
    QTest::newRow("abort") << "abort" << "signal 6 (SIGABRT)";
    QTest::newRow("raised bus error") << "kill" << "signal 7 (SIGBUS)";
    QTest::newRow("stack overflow on a pool thread") << "pooloverflow" << "signal 11 (SIGSEGV)";
  }
  void crashWritesAReportAndStillEndsTheProcess() {
    QFETCH(QString, mode);
    QFETCH(QString, signalText);
    QTemporaryDir data;
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A private data folder makes the report land in data/Lumora/CrashHelper, which the helper
    // prints.
    environment.insert("XDG_DATA_HOME", data.path());
    // The sanitizers' own reports would take the signal first.
    environment.insert("ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigfpe=0:handle_sigill=0:detect_leaks=0");
    environment.insert("UBSAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_abort=0");
    helper.setProcessEnvironment(environment);
    helper.start(QCoreApplication::applicationDirPath() + "/core_crash_helper", {mode});
    QVERIFY(helper.waitForFinished(30000));
    // CrashExit shows that the helper still ended by the signal after writing its report.
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
    const QString kFolder = data.filePath("Lumora/CrashHelper");
    QCOMPARE(QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed(), kFolder);
    const QStringList kDumps = QDir(kFolder).entryList({"*.dmp"}, QDir::Files);
    QCOMPARE(kDumps.size(), 1);
    // The name is "core_crash_helper_" plus date, underscore and time, e.g.
    // core_crash_helper_20260302_091502.dmp.
    QVERIFY2(QRegularExpression("^core_crash_helper_\\d{8}_\\d{6}\\.dmp$").match(kDumps[0]).hasMatch(),
             qPrintable(kDumps[0]));
    const QByteArray kReport = readFile(kFolder + "/" + kDumps[0]);
    QVERIFY2(kReport.startsWith(signalText.toLatin1()), kReport.constData());
    QVERIFY(kReport.contains("backtrace:\n"));
    QVERIFY(kReport.contains("core_crash_helper"));
    // The stamp is the local time of the crash.
    const QDateTime kStamp = QDateTime::fromString(kDumps[0].mid(18, 15), "yyyyMMdd_HHmmss");
    // A stamp within two minutes of the local clock shows it was written in local time.
    QVERIFY(qAbs(kStamp.secsTo(QDateTime::currentDateTime())) < 120);
  }
};

QTEST_GUILESS_MAIN(LogHandlerTest)
#include "LogHandlerTest.moc"
