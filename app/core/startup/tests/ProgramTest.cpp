// Orbiscope as a program: the offscreen start on the demo desk and catalogue, the second
// instance, and a main window that cannot be created.
#include <QRegularExpression>
#include <QTest>

#include "DemoCatalogueServer.h"
#include "ProgramRun.h"

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // One catalogue server serves every test, but each test builds its own ProgramRun and so gets
    // a fresh private folder.
    mServer = std::make_unique<DemoCatalogueServer>(DemoCatalogueServer::SourceFolder());
  }

  void startShowsTheDeskAndTheCatalogue() {
    ProgramRun run(mServer->CatalogueBaseUrl());
    QVERIFY(run.isValid());
    auto program = run.start(ORBIS_TEST_WINDOW_PROGRAM, {"--quit-when-ready", "--app=Huetrace+"});
    QString output;
    // The program has to end by itself within waitForEnd's default of 60 seconds, and its output
    // is printed if it does not.
    QVERIFY2(waitForEnd(*program, output), qPrintable(output));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 0);
    // The ready line has to name both demo monitors, and [1-9][0-9]* rejects zero applications or
    // zero posts.
    const QRegularExpression kReady(
        "window ready monitors=ZD5017,ZE5391 applications=[1-9][0-9]* posts=[1-9][0-9]* "
        "disconnected=false version=\\S+");
    QVERIFY2(kReady.match(output).hasMatch(), qPrintable(output));
  }

  void secondInstanceRaisesTheFirst() {
    ProgramRun run(mServer->CatalogueBaseUrl());
    auto first = run.start(ORBIS_TEST_WINDOW_PROGRAM, {"--quit-when-raised"});
    QString firstOutput;
    // The second start comes only once the first has reported its window hidden, so the first is
    // already running.
    QVERIFY2(waitForLine(*first, "window hidden", firstOutput), qPrintable(firstOutput));

    // It is started from the same ProgramRun, so both processes share one private folder and
    // environment.
    auto second = run.start(ORBIS_TEST_WINDOW_PROGRAM);
    QString secondOutput;
    QVERIFY2(waitForEnd(*second, secondOutput), qPrintable(secondOutput));
    QCOMPARE(second->exitCode(), 255);
    QVERIFY2(secondOutput.contains("Application is already running, raise application window"),
             qPrintable(secondOutput));
    // The refused instance ends with 255 and never reports a window of its own.
    QVERIFY(!secondOutput.contains("window ready"));

    QVERIFY2(waitForEnd(*first, firstOutput), qPrintable(firstOutput));
    QVERIFY2(firstOutput.contains("window raised"), qPrintable(firstOutput));
    QCOMPARE(first->exitCode(), 0);
  }

  void windowThatCannotBeCreatedEndsTheProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("message");
    QTest::newRow("main window with a syntax error")
        << ORBIS_BROKEN_WINDOW_PROGRAM << "qrc:/Resources/main.qml:";
    QTest::newRow("program without its window")
        << ORBIS_NO_WINDOW_PROGRAM << "The main window is not part of this program";
  }

  void windowThatCannotBeCreatedEndsTheProgram() {
    QFETCH(QString, program);
    QFETCH(QString, message);
    ProgramRun run(mServer->CatalogueBaseUrl());
    auto process = run.start(program);
    QString output;
    QVERIFY2(waitForEnd(*process, output), qPrintable(output));
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    // Both broken cases end normally rather than by a crash, with exit code 255 and the expected
    // message in the merged output.
    QCOMPARE(process->exitCode(), 255);
    QVERIFY2(output.contains(message), qPrintable(output));
  }

 private:
  std::unique_ptr<DemoCatalogueServer> mServer;
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "ProgramTest.moc"
