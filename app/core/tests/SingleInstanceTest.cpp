// The single-instance guard: a second process, a socket left by a dead instance, and requests
// that arrive in pieces or not at all.
#include <QtTest>

#include <QLocalSocket>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "CAppRunningHandler.h"

class SingleInstanceTest : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir mRuntime;

 private slots:
  void initTestCase() {
    qputenv("ORBIS_RUNTIME_DIR", QFile::encodeName(mRuntime.filePath("run")));
  }

  void nameIsInTheUsersRuntimeFolder() {
    QCOMPARE(CAppRunningHandler::serverName(), mRuntime.filePath("run/Quorvane"));
  }

  void secondProcessAsksTheFirstToRaise() {
    const QString kHelper = QCoreApplication::applicationDirPath() + "/core_single_instance_helper";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(kHelper);
    QVERIFY(first.waitForReadyRead(30000));
    QCOMPARE(first.readLine().trimmed(), QByteArray("listening"));

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(kHelper);
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 255);
    QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("running"));

    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.readAllStandardOutput().trimmed(), QByteArray("raised"));
    QCOMPARE(first.exitCode(), 0);
  }

  void socketLeftByADeadInstanceIsReplaced() {
    // A socket file that nobody listens on, as a crashed instance leaves it.
    const QByteArray kPath = QFile::encodeName(CAppRunningHandler::serverName());
    const int kFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, kPath.constData(), static_cast<size_t>(kPath.size()) + 1);
    QCOMPARE(::bind(kFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(kFd);
    QVERIFY(QFileInfo::exists(QFile::decodeName(kPath)));

    CAppRunningHandler starting;
    QVERIFY(!starting.isApplicationRunning());
    starting.startLocalServer();
    QVERIFY(starting.isListening());

    CAppRunningHandler later;
    QVERIFY(later.isApplicationRunning());
    // A live server is never taken over.
    CAppRunningHandler rival;
    rival.startLocalServer();
    QVERIFY(!rival.isListening());
    QVERIFY(starting.isListening());
  }

  void requests_data() {
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<bool>("disconnect");
    QTest::addColumn<bool>("raised");
    QTest::newRow("whole") << QByteArrayList{"raise"} << true << true;
    QTest::newRow("in pieces") << QByteArrayList{"ra", "i", "se"} << true << true;
    QTest::newRow("kept open") << QByteArrayList{"rai", "se"} << false << true;
    QTest::newRow("capital") << QByteArrayList{"Raise"} << true << false;
    QTest::newRow("line end") << QByteArrayList{"raise\n"} << true << false;
    QTest::newRow("line end later") << QByteArrayList{"raise", "\n"} << true << false;
    QTest::newRow("twice") << QByteArrayList{"raise", "raise"} << true << false;
    QTest::newRow("nothing") << QByteArrayList{} << true << false;
    QTest::newRow("nothing, kept open") << QByteArrayList{} << false << false;
  }
  void requests() {
    QFETCH(QByteArrayList, pieces);
    QFETCH(bool, disconnect);
    QFETCH(bool, raised);
    CAppRunningHandler server;
    // Long enough that a closing client is always judged on its close, and a client that
    // stays connected has delivered its pieces well before.
    server.setReadTimeout(disconnect ? 60000 : 1000);
    server.startLocalServer();
    QVERIFY(server.isListening());
    QSignalSpy spy(&server, &CAppRunningHandler::receiveRaiseMainWindowRequest);

    // The client shares this thread: a server that blocked while reading would never see the
    // later pieces.
    QLocalSocket client;
    client.connectToServer(CAppRunningHandler::serverName());
    QVERIFY(client.waitForConnected(5000));
    for (const QByteArray& kPiece : pieces) {
      client.write(kPiece);
      client.flush();
      QTest::qWait(20);
    }
    if (disconnect) client.disconnectFromServer();
    QTRY_COMPARE_WITH_TIMEOUT(server.requestsJudged(), 1, 10000);
    QCOMPARE(spy.count(), raised ? 1 : 0);
  }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
