// Orbiscope itself, on a virtual display, with the demo desk and the signed demo catalogue
// served on loopback: a driver inside the program installs a demo application from its card,
// and the card becomes "Open". And the real program, closed as a window manager closes a
// window while its first catalogue load waits on servers that never answer.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "DemoCatalogueServer.h"
#include "ProgramRun.h"
#include "WindowManagerClose.h"
#include "testsupport/LoopbackHttpServer.h"

namespace {

// What the program's transfers would wait without an answer before they give up.
constexpr int kStallTimeoutMs = 30000;

void useVirtualDisplay(QProcessEnvironment& environment) {
  // The virtual display of the test run, not the offscreen platform.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
}

// Reads what the process prints until kDone holds; false when the process ends or the time
// is over first.
template <typename Done>
bool waitWhileReading(QProcess& program, QString& output, int timeoutMs, Done kDone) {
  QElapsedTimer clock;
  clock.start();
  while (!kDone()) {
    if (program.state() == QProcess::NotRunning || clock.elapsed() > timeoutMs) return false;
    program.waitForReadyRead(50);
    output += QString::fromUtf8(program.readAll());
  }
  return true;
}

// Runs the program on two of the machine's processors, as on a small machine: Qt's global pool
// then has two threads, and work that waits there can starve what Qt itself runs on it.
void useTwoProcessors(QProcess& program) {
  program.setChildProcessModifier([] {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
      if (!CPU_ISSET(cpu, &allowed)) continue;
      CPU_SET(cpu, &two);
      ++taken;
    }
    sched_setaffinity(0, sizeof two, &two);
  });
}

}  // namespace

class SmokeTest : public QObject {
  Q_OBJECT

 private slots:
  void installFromTheCardShowsOpen() {
    DemoCatalogueServer server(ORBIS_SIGNED_DEMO_CATALOGUE);
    ProgramRun run(server.CatalogueBaseUrl());
    QVERIFY(run.isValid());
    QProcessEnvironment environment = run.environment();
    useVirtualDisplay(environment);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(environment.value(QStringLiteral("HOME")));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ORBIS_SMOKE_PROGRAM));
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

    QString output;
    const bool kOpened = waitForLine(program, QStringLiteral("[smoke] "), output, 120000)
                         && waitForLine(program, QStringLiteral(" Open\n"), output, 240000);
    if (!kOpened)
      program.kill();
    const bool kEnded = waitForEnd(program, output, 30000);
    const bool kClean = kEnded && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    // The program's whole output, for the reader of a failure.
    if (!kOpened || !kClean)
      std::fprintf(stderr, "%s\n", qPrintable(output));
    QVERIFY(kEnded);
    QVERIFY(kOpened);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
  }

  void closedWhileServersStallEndsAtOnce_data() {
    QTest::addColumn<bool>("catalogueStalls");
    QTest::addColumn<QString>("waitedPath");
    // A captive portal or a hung proxy: every address accepts and never answers.
    QTest::newRow("every server") << true << QStringLiteral("/official/windows/applicationList.json");
    // The catalogue answers; the applications' detail requests and the explore content wait.
    QTest::newRow("content API") << false << QStringLiteral("/api/application-details");
  }

  // While a load runs, the loading mask keeps the window's own title bar from being clicked;
  // the window manager's close (Alt+F4, the taskbar) is how a user ends the program then.
  void closedWhileServersStallEndsAtOnce() {
    QFETCH(bool, catalogueStalls);
    QFETCH(QString, waitedPath);
    testsupport::LoopbackHttpServer silent;
    silent.SetLatency(std::chrono::hours(1));
    const QString kSilent = QString::fromStdString(silent.BaseUrl());
    DemoCatalogueServer catalogue(ORBIS_SIGNED_DEMO_CATALOGUE);

    ProgramRun run(catalogueStalls ? silent.BaseUrl() : catalogue.CatalogueBaseUrl());
    QVERIFY(run.isValid());
    QProcessEnvironment environment = run.environment();
    useVirtualDisplay(environment);
    environment.insert(QStringLiteral("ORBIS_CONTENT_API_BASE_URL"), kSilent + QStringLiteral("/api"));
    if (catalogueStalls) {
      environment.insert(QStringLiteral("ORBIS_ANALYTICS_BASE_URL"), kSilent);
      environment.insert(QStringLiteral("ORBIS_GEOIP_BASE_URL"), kSilent);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(environment.value(QStringLiteral("HOME")));
    program.setProcessChannelMode(QProcess::MergedChannels);
    useTwoProcessors(program);
    program.start(QStringLiteral(ORBIS_PROGRAM));
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

    // The first load waits on the silent server once its request has arrived there; the
    // window is up by then, though the display may show it a moment later.
    QString output;
    const std::string kWaited = waitedPath.toStdString();
    const bool kWaiting = waitWhileReading(program, output, 120000,
                                           [&] { return silent.RequestCount(kWaited) > 0; });
    int closed = 0;
    const bool kAsked = kWaiting && waitWhileReading(program, output, 30000, [&] {
      closed = closeWindowsOfProcess(program.processId());
      return closed != 0;
    });
    QElapsedTimer sinceClose;
    sinceClose.start();
    const bool kEnded = kAsked && program.waitForFinished(2 * kStallTimeoutMs);
    const qint64 kEndMs = sinceClose.elapsed();
    output += QString::fromUtf8(program.readAll());
    if (!kEnded) program.kill();
    program.waitForFinished();
    std::printf("closed while stalled (%s): the program ended %lld ms after the close\n",
                QTest::currentDataTag(), static_cast<long long>(kEndMs));
    const bool kClean = kEnded && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    if (!kClean || kEndMs >= kStallTimeoutMs / 2) std::fprintf(stderr, "%s\n", qPrintable(output));

    QVERIFY2(kWaiting, "the first load never reached the silent server");
    QVERIFY2(kAsked, "no window of the program was shown");
    QCOMPARE(closed, 1);
    QVERIFY(kEnded);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Well before the stalled transfers would have given up by themselves.
    QVERIFY2(kEndMs < kStallTimeoutMs / 2, qPrintable(QStringLiteral("%1 ms").arg(kEndMs)));
  }
};

QTEST_GUILESS_MAIN(SmokeTest)

#include "SmokeTest.moc"
