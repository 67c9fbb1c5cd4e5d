/*
 * Drives CSystemEventNetworkMonitor with a scripted probe whose answers the test feeds one at a
 * time, so each poll proceeds only when the test allows it. The tests then check the disconnect
 * flag on CSystemStatusModule and the state callback as the answers change. A data-driven test
 * builds a fake sys and proc tree in a temporary folder and checks what
 * CSysNetworkConnectivityProbe concludes from interface files and IPv4 and IPv6 route tables. The
 * scripted probe blocks inside isConnected, so polls come from a thread other than the test's, and
 * both the probe and the callback log guard their state with a mutex.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "CNetworkConnectivityProbe.h"
#include "CSysNetworkConnectivityProbe.h"
#include "CSystemEventNetworkMonitor.h"
#include "CSystemStatusManager.h"
#include "CSystemStatusModule.h"

namespace {

// Answers the states a test feeds it, one per poll; waits for the next one, so the test
// decides exactly when each poll happens. Once closed, repeats the last state.
class ScriptedProbe : public CNetworkConnectivityProbe {
 public:
  // Counts the call before waiting, so calls() also includes a poll that is still blocked. It
  // consumes one fed state if there is one; otherwise, only once closed, it returns the last state
  // again.
  bool isConnected() override {
    std::unique_lock<std::mutex> lock(mMutex);
    ++mCalls;
    // With mLast starting false, a poll after close with nothing ever fed answers false.
    mChanged.wait(lock, [this] { return !mStates.empty() || mClosed; });
    if (!mStates.empty()) {
      mLast = mStates.front();
      mStates.pop_front();
      ++mPolls;
      // Wakes drained(), which waits for the queue to empty.
      mChanged.notify_all();
    }
    return mLast;
  }

  // Wakes a poll blocked in isConnected.
  void feed(bool connected) {
    std::lock_guard<std::mutex> lock(mMutex);
    mStates.push_back(connected);
    mChanged.notify_all();
  }

  // Waits until every fed state has been polled.
  bool drained() {
    // Gives up and returns false after ten seconds. An empty queue means the last state was taken,
    // not that the monitor has acted on it yet, hence the QTRY_COMPARE after each call.
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::seconds(10), [this] { return mStates.empty(); });
  }

  // Releases the poll blocked now and every later one, so none stays stuck while the monitor is
  // torn down.
  void close() {
    std::lock_guard<std::mutex> lock(mMutex);
    mClosed = true;
    mChanged.notify_all();
  }

  // Counts only polls that consumed a fed state.
  int polls() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPolls;
  }

  // Every poll, also those answered with the repeated last state.
  int calls() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCalls;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::deque<bool> mStates;
  bool mLast = false;
  bool mClosed = false;
  int mPolls = 0;
  int mCalls = 0;
};

struct CallbackLog {
  std::mutex mutex;
  QList<bool> states;
  void add(bool connected) {
    std::lock_guard<std::mutex> lock(mutex);
    states.append(connected);
  }
  // Returns a copy taken under the lock, so a comparison never reads the list while the poller
  // appends.
  QList<bool> get() {
    std::lock_guard<std::mutex> lock(mutex);
    return states;
  }
};

// On failure QVERIFY returns from this helper only, not from the calling test.
void writeFile(const QString& kPath, const QByteArray& kContent) {
  QDir().mkpath(QFileInfo(kPath).path());
  QFile file(kPath);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(kContent);
}

// Written above each IPv4 route row so the file starts with a heading line.
const QByteArray kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

}  // namespace

class NetworkMonitorTest : public QObject {
  Q_OBJECT

 private slots:
  void followsTheNetworkLostAndBack() {
    auto statusManager = std::make_shared<CSystemStatusManager>();
    auto status = std::make_shared<CSystemStatusModule>(statusManager);
    auto probe = std::make_shared<ScriptedProbe>();
    CallbackLog log;
    {
      // A zero pause between polls leaves the pace entirely to feed().
      CSystemEventNetworkMonitor monitor(status, nullptr, probe, std::chrono::milliseconds(0));
      monitor.setNetworkStateCallback([&log](bool connected) { log.add(connected); });

      // Start without a network: the flag goes up, the callback hears nothing.
      probe->feed(false);
      probe->feed(false);
      QVERIFY(probe->drained());
      // Retried because the flag is applied after the poller took the state.
      QTRY_COMPARE(status->showNetworkDisconnect(), true);
      QCOMPARE(log.get(), QList<bool>{});

      // The network returns: flag cleared, one true; repeated polls add nothing.
      probe->feed(true);
      probe->feed(true);
      probe->feed(true);
      QVERIFY(probe->drained());
      QTRY_COMPARE(status->showNetworkDisconnect(), false);
      QCOMPARE(log.get(), QList<bool>{true});

      // Lost, then back again.
      probe->feed(false);
      QVERIFY(probe->drained());
      QTRY_COMPARE(status->showNetworkDisconnect(), true);
      probe->feed(true);
      QVERIFY(probe->drained());
      QTRY_COMPARE(status->showNetworkDisconnect(), false);
      // A first answer of disconnected calls back nothing, and repeated equal answers add nothing,
      // so the log holds exactly one entry per change.
      QTRY_COMPARE(log.get(), (QList<bool>{true, false, true}));
      // Closing before the scope ends lets a poll that started after the last fed state return.
      probe->close();
    }
  }

  void startsConnectedWithoutCallback() {
    auto statusManager = std::make_shared<CSystemStatusManager>();
    auto status = std::make_shared<CSystemStatusModule>(statusManager);
    // The first answer, connected, must clear this already raised flag while the callback stays
    // silent.
    status->triggerStatus(1, 0, true);  // raised by an earlier catalogue failure
    auto probe = std::make_shared<ScriptedProbe>();
    CallbackLog log;
    CSystemEventNetworkMonitor monitor(status, nullptr, probe, std::chrono::milliseconds(0));
    monitor.setNetworkStateCallback([&log](bool connected) { log.add(connected); });
    probe->feed(true);
    QVERIFY(probe->drained());
    QTRY_COMPARE(status->showNetworkDisconnect(), false);
    QCOMPARE(log.get(), QList<bool>{});
    probe->close();
  }

  void destroyingRightAwayLeavesNoThread() {
    auto statusManager = std::make_shared<CSystemStatusManager>();
    auto status = std::make_shared<CSystemStatusModule>(statusManager);
    auto probe = std::make_shared<ScriptedProbe>();
    probe->feed(false);
    probe->feed(false);
    probe->close();
    // A pause far longer than the test: only a destructor that wakes it returns.
    auto monitor = std::make_unique<CSystemEventNetworkMonitor>(status, nullptr, probe,
                                                                std::chrono::hours(1));
    // Waits until the poller has taken at least one state, so the reset below happens while the
    // hour-long pause is running.
    QTRY_VERIFY(probe->polls() >= 1);
    monitor.reset();
    // The first poll and the one right after it; none after the pause began.
    QVERIFY(probe->calls() <= 2);
  }

  // Each row gives eth0's flags and operstate plus one IPv4 and one IPv6 route row. An empty
  // column leaves that file unwritten, as in "tables missing". By the rows, only a non-loopback
  // interface that is up, or whose state is unknown, with a usable default route counts as
  // connected. A loopback default route or an IPv6 reject route does not count.
  void probeReadsInterfacesAndRoutes_data() {
    QTest::addColumn<QByteArray>("ethFlags");
    QTest::addColumn<QByteArray>("ethState");
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<QByteArray>("route6");
    QTest::addColumn<bool>("connected");
    const QByteArray kDefault = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    const QByteArray kLan = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
    const QByteArray kLoDefault = "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
    const QByteArray kZero6 = QByteArray(32, '0');
    const QByteArray kDefault6 = kZero6 + " 00 " + kZero6 + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003     eth0\n";
    const QByteArray kReject6 = kZero6 + " 00 " + kZero6 + " 00 " + kZero6 + " ffffffff 00000001 00000000 00200200       lo\n";
    QTest::newRow("up with default route") << QByteArray("0x1003") << QByteArray("up") << kDefault << QByteArray() << true;
    QTest::newRow("tunnel state unknown") << QByteArray("0x1091") << QByteArray("unknown") << kDefault << QByteArray() << true;
    QTest::newRow("cable out") << QByteArray("0x1003") << QByteArray("down") << kDefault << QByteArray() << false;
    QTest::newRow("interface down") << QByteArray("0x1002") << QByteArray("up") << kDefault << QByteArray() << false;
    QTest::newRow("no default route") << QByteArray("0x1003") << QByteArray("up") << kLan << QByteArray() << false;
    QTest::newRow("loopback default only") << QByteArray("0x1003") << QByteArray("up") << kLoDefault << QByteArray() << false;
    QTest::newRow("IPv6 default route") << QByteArray("0x1003") << QByteArray("up") << kLan << kDefault6 << true;
    QTest::newRow("IPv6 reject route") << QByteArray("0x1003") << QByteArray("up") << kLan << kReject6 << false;
    QTest::newRow("tables missing") << QByteArray("0x1003") << QByteArray("up") << QByteArray() << QByteArray() << false;
  }

  void probeReadsInterfacesAndRoutes() {
    QFETCH(QByteArray, ethFlags);
    QFETCH(QByteArray, ethState);
    QFETCH(QByteArray, route);
    QFETCH(QByteArray, route6);
    QFETCH(bool, connected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    writeFile(root.filePath("sys/lo/flags"), "0x9\n");
    writeFile(root.filePath("sys/lo/operstate"), "unknown\n");
    writeFile(root.filePath("sys/eth0/flags"), ethFlags + "\n");
    writeFile(root.filePath("sys/eth0/operstate"), ethState + "\n");
    if (!route.isEmpty()) writeFile(root.filePath("proc/route"), kRouteHeader + route);
    if (!route6.isEmpty()) writeFile(root.filePath("proc/ipv6_route"), route6);
    // The probe is pointed at the temporary roots, so it reads the fake tree instead of the
    // machine's.
    CSysNetworkConnectivityProbe probe(root.filePath("sys"), root.filePath("proc"));
    QCOMPARE(probe.isConnected(), connected);
  }
};

QTEST_GUILESS_MAIN(NetworkMonitorTest)
#include "NetworkMonitorTest.moc"
