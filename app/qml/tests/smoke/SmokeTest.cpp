// Orbiscope itself, on a virtual display, with the demo desk and the signed demo catalogue
// served on loopback: a driver inside the program installs a demo application from its card,
// and the card becomes "Open".
#include <QProcess>
#include <QTest>
#include <cstdio>

#include "DemoCatalogueServer.h"
#include "ProgramRun.h"

class SmokeTest : public QObject {
  Q_OBJECT

 private slots:
  void installFromTheCardShowsOpen() {
    DemoCatalogueServer server(ORBIS_SIGNED_DEMO_CATALOGUE);
    ProgramRun run(server.CatalogueBaseUrl());
    QVERIFY(run.isValid());
    QProcessEnvironment environment = run.environment();
    // The virtual display of the test run, not the offscreen platform.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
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
};

QTEST_GUILESS_MAIN(SmokeTest)

#include "SmokeTest.moc"
