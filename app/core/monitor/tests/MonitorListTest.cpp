/*
 * Qt Test cases for the scan rules, the list model and threading, all over a FakeScreenkeepBridge
 * whose displays each case scripts. Desk wires bridge, fake clock, manager, model and module, plus
 * a recording analytics manager. rows() reads back model, serial, rate and firmware text, and
 * describe() joins those into one string to compare. Later cases run scans on plain threads to
 * check that the list is swapped in on the GUI thread and that two scans never overlap.
 */
#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "CMonitorFirmwareVersionConverter.h"
#include "CMonitorInfoEnum.h"
#include "CMonitorListModel.h"
#include "CMonitorManager.h"
#include "CMonitorModelNameConverter.h"
#include "CMonitorModule.h"
#include "FakeScreenkeepBridge.h"
#include "RecordingAnalyticsManager.h"
#include "clock/FakeClock.h"

namespace {

// Whether thread kTid of this process sits in a futex call now (waiting on a lock).
bool blockedInFutex(pid_t kTid) {
  // The file's first field is the syscall number, or text such as running. Text fails the
  // extraction and gives false, as does a thread that has already gone.
  std::ifstream file("/proc/self/task/" + std::to_string(kTid) + "/syscall");
  long number = -1;
  return static_cast<bool>(file >> number) && number == SYS_futex;
}

struct Row {
  QString model;
  QString serial;
  QString rate;
  QString firmware;
};

struct Desk {
  std::shared_ptr<FakeScreenkeepBridge> bridge = std::make_shared<FakeScreenkeepBridge>();
  std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
  std::shared_ptr<CMonitorManager> manager = std::make_shared<CMonitorManager>(
      bridge, std::make_shared<CMonitorFirmwareVersionConverter>(),
      std::make_shared<CMonitorModelNameConverter>(), clock);
  std::shared_ptr<CMonitorListModel> model = std::make_shared<CMonitorListModel>(manager);
  std::shared_ptr<CMonitorModule> module = std::make_shared<CMonitorModule>(manager, model);
  std::shared_ptr<RecordingAnalyticsManager> analytics = std::make_shared<RecordingAnalyticsManager>();

  // Attached before any scan, so the post from the first completed scan is recorded.
  Desk() { module->setGoogleAnalyticsManager(analytics); }

  QList<Row> rows() {
    QList<Row> result;
    for (int i = 0; i < model->rowCount(); ++i) {
      const QModelIndex kIndex = model->index(i);
      result.append({kIndex.data(CMonitorInfoEnum::ModelNameRole).toString(),
                     kIndex.data(CMonitorInfoEnum::SerialNumberRole).toString(),
                     kIndex.data(CMonitorInfoEnum::VerticalFrequencyRole).toString(),
                     kIndex.data(CMonitorInfoEnum::FirmwareVersionRole).toString()});
    }
    return result;
  }
};

// The display keeps the fake's defaults: rate 60, firmware reading 0x2A00 and size 1920 by 1080.
FakeDisplay display(const QString& kModel, const QString& kSerial,
                    const QString& kVendor = QStringLiteral("LMR")) {
  FakeDisplay d;
  d.vendor = kVendor;
  d.model = kModel;
  d.serial = kSerial;
  return d;
}

FakeDisplay withRates(FakeDisplay d, QList<float> rates) {
  d.rates = std::move(rates);
  return d;
}

FakeDisplay withFirmware(FakeDisplay d, QList<FakeDisplay::VcpRead> reads) {
  d.firmwareReads = std::move(reads);
  return d;
}

QString describe(const QList<Row>& kRows) {
  QStringList parts;
  for (const Row& kRow : kRows) {
    parts << QStringLiteral("%1|%2|%3|%4").arg(kRow.model, kRow.serial, kRow.rate, kRow.firmware);
  }
  return parts.join(QStringLiteral("; "));
}

}  // namespace

class MonitorListTest : public QObject {
  Q_OBJECT

 private slots:
  void scanListsTheMakersMonitors_data() {
    QTest::addColumn<QList<FakeDisplay>>("displays");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("sleeps");

    // The vendor must contain LMR in that letter case: DEL and lmr are dropped, xLMRx is kept.
    // ZA836 shows "-" whatever its firmware reads.
    QTest::newRow("maker filter")
        << QList<FakeDisplay>{display("ZD5017", "A1"), display("P27", "B1", "DEL"),
                              display("ZE5391", "C1", "lmr"), display("ZA836", "D1", "xLMRx")}
        << "ZD5017|A1|60.00|V042; ZA836|D1|60.00|-" << 0;
    // A repeated serial on the bare name ZD2290 is dropped; S2 is kept.
    QTest::newRow("duplicate ZD2290")
        << QList<FakeDisplay>{display("ZD2290", "S1"), display("ZD2290", "S1"),
                              display("ZD2290", "S2")}
        << "ZD2290|S1|60.00|M042; ZD2290|S2|60.00|M042" << 0;
    // Repeated serials on other names, ZD2290 Series included, are all kept; Series is stripped
    // only in the shown name.
    QTest::newRow("same serial on other models")
        << QList<FakeDisplay>{display("ZD5017", "S1"), display("ZD5017", "S1"),
                              display("ZD2290 Series", "S1"), display("ZD2290 Series", "S1")}
        << "ZD5017|S1|60.00|V042; ZD5017|S1|60.00|V042; ZD2290|S1|60.00|M042; ZD2290|S1|60.00|M042"
        << 0;
    // The other maker does not count toward the four, so A to D are listed and E is never reached.
    QTest::newRow("four at most")
        << QList<FakeDisplay>{display("P27", "X", "DEL"), display("A", "1"), display("B", "2"),
                              display("C", "3"), display("D", "4"), display("E", "5")}
        << "A|1|60.00|M042; B|2|60.00|M042; C|3|60.00|M042; D|4|60.00|M042" << 0;
    // Rates show two decimals. 0.4 is not retried, since no sleep is recorded, yet it shows " - ".
    QTest::newRow("refresh-rate texts")
        << QList<FakeDisplay>{withRates(display("A", "1"), {143.856f}),
                              withRates(display("B", "2"), {59.94f}),
                              withRates(display("C", "3"), {0.4f})}
        << "A|1|143.86|M042; B|2|59.94|M042; C|3| - |M042" << 0;
    // Each zero try sleeps once. A sleeps once, then reads 75. B sleeps twice, the last try
    // included, and shows " - ". That makes three sleeps in all.
    QTest::newRow("rate read twice")
        << QList<FakeDisplay>{withRates(display("A", "1"), {0, 75}),
                              withRates(display("B", "2"), {0, 0})}
        << "A|1|75.00|M042; B|2| - |M042" << 3;
    // A failed read and a version of 0 are both retried. A sleeps once; B and C sleep twice each
    // and show "-". ZE5391's 0x1200 reads as BCD, giving 012. That makes five sleeps.
    QTest::newRow("firmware retries")
        << QList<FakeDisplay>{withFirmware(display("A", "1"), {{false, 0}, {true, 0x2A00}}),
                              withFirmware(display("B", "2"), {{true, 0}, {true, 0}}),
                              withFirmware(display("C", "3"), {{false, 0}, {false, 0}}),
                              withFirmware(display("ZE5391", "4"), {{true, 0x1200}})}
        << "A|1|60.00|M042; B|2|60.00|-; C|3|60.00|-; ZE5391|4|60.00|M012" << 5;
    // The letter byte 0x41 replaces the V that ZD5017 would otherwise get.
    QTest::newRow("letter byte")
        << QList<FakeDisplay>{withFirmware(display("ZD5017", "1"), {{true, 0x410C00}})}
        << "ZD5017|1|60.00|A012" << 0;
    // An empty desk still yields one list change.
    QTest::newRow("nothing connected") << QList<FakeDisplay>{} << "" << 0;
  }

  void scanListsTheMakersMonitors() {
    QFETCH(QList<FakeDisplay>, displays);
    QFETCH(QString, expected);
    QFETCH(int, sleeps);
    Desk desk;
    desk.bridge->displays = displays;
    QSignalSpy changed(desk.manager.get(), &CMonitorManager::monitorListChanged);
    desk.module->catchMonitors();
    // Each scan announces its list exactly once, whatever it found.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(describe(desk.rows()), expected);
    QCOMPARE(int(desk.clock->Sleeps().size()), sleeps);
    // Every retry waits exactly 1000 ms on the fake clock.
    for (const auto kSleep : desk.clock->Sleeps()) QCOMPARE(kSleep.count(), 1000);
  }

  void scanStopsAtTheFourthMonitor() {
    Desk desk;
    for (int i = 0; i < 6; ++i) desk.bridge->displays.append(display("A", QString::number(i)));
    desk.module->catchMonitors();
    // Display info is loaded only for the first four indexes; 4 and 5 are never read.
    QCOMPARE(desk.bridge->loadedIndexes, (QList<int>{0, 1, 2, 3}));
  }

  void duplicateIsLoggedOnce() {
    Desk desk;
    desk.bridge->displays = {display("ZD2290", "S1"), display("ZD2290", "S1")};
    QTest::ignoreMessage(QtInfoMsg,
                         "[ CMonitorManager::catchMonitors ] duplicate serial numbers for ZD2290: \"S1\"");
    desk.module->catchMonitors();
    QCOMPARE(desk.model->rowCount(), 1);
  }

  void failedStartEmptiesTheListAndKeepsTheEntry() {
    Desk desk;
    desk.bridge->displays = {display("A", "1")};
    desk.module->catchMonitors();
    QCOMPARE(desk.model->rowCount(), 1);
    desk.bridge->initSucceeds = false;
    QSignalSpy reset(desk.model.get(), &QAbstractItemModel::modelReset);
    QTest::ignoreMessage(QtWarningMsg, "[ CMonitorManager::catchMonitors ] catchMonitors : Fail to init Screenkeep");
    desk.module->catchMonitors();
    // The failed init empties the list through one model reset.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(desk.model->rowCount(), 0);
    // The entry made by the first scan is reused; only init runs again.
    QCOMPARE(desk.bridge->createCount, 1);
    QCOMPARE(desk.bridge->initCount, 2);
  }

  void firstCompletedScanPostsOnce() {
    Desk desk;
    desk.bridge->initSucceeds = false;
    QTest::ignoreMessage(QtWarningMsg, "[ CMonitorManager::catchMonitors ] catchMonitors : Fail to init Screenkeep");
    desk.module->catchMonitors();
    QCOMPARE(desk.analytics->posts().size(), 0);  // waits for a completed scan

    desk.bridge->initSucceeds = true;
    desk.bridge->displays = {display("ZD2290 Series", "1"), display("P27", "2", "DEL"),
                             display("ZE5391", "3")};
    desk.module->catchMonitors();
    desk.module->catchMonitors();
    const auto kPosts = desk.analytics->posts();
    QCOMPARE(kPosts.size(), 1);
    // There is one post, for the first completed scan, with one argument. That argument is the
    // listed model names with Series stripped; the DEL display is absent, and the second scan
    // posts nothing.
    QCOMPARE(kPosts[0].type, 7);
    QCOMPARE(kPosts[0].args.size(), 1);
    QCOMPARE(kPosts[0].args[0].toStringList(), (QStringList{"ZD2290", "ZE5391"}));
  }

  void emptyFirstScanStillPosts() {
    Desk desk;
    // An empty list still counts as a completed scan.
    desk.module->catchMonitors();
    const auto kPosts = desk.analytics->posts();
    QCOMPARE(kPosts.size(), 1);
    QCOMPARE(kPosts[0].args[0].toStringList(), QStringList());
  }

  void poolScanSwapsOnTheGuiThread() {
    Desk desk;
    desk.bridge->displays = {display("A", "1"), display("B", "2")};
    QAbstractItemModelTester tester(desk.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    int rowsBeforeReset = -1;
    int rowsAfterReset = -1;
    QThread* resetThread = nullptr;
    connect(desk.model.get(), &QAbstractItemModel::modelAboutToBeReset, this,
            [&] { rowsBeforeReset = desk.model->rowCount(); });
    connect(desk.model.get(), &QAbstractItemModel::modelReset, this, [&] {
      rowsAfterReset = desk.model->rowCount();
      resetThread = QThread::currentThread();
    });

    // The scan runs off the GUI thread; joining it makes sure the scan has finished before the
    // checks.
    std::thread pool([&desk] { desk.module->catchMonitors(); });
    pool.join();
    // The scan has ended, but its list is only swapped in on the GUI thread.
    QCOMPARE(desk.model->rowCount(), 0);
    QCOMPARE(desk.module->getMonitorModelNameSet(), QSet<QString>());
    // QTRY spins the event loop until the queued swap arrives. The reset happens on this thread,
    // with zero rows before it and two after.
    QTRY_COMPARE(rowsAfterReset, 2);
    QCOMPARE(rowsBeforeReset, 0);
    QCOMPARE(resetThread, QThread::currentThread());
    QCOMPARE(desk.module->getMonitorModelNameSet(), (QSet<QString>{"A", "B"}));
    // The analytics post was carried to the GUI thread as well.
    QTRY_COMPARE(desk.analytics->posts().size(), 1);
    QCOMPARE(desk.analytics->posts()[0].thread, QThread::currentThread());

    desk.bridge->displays = {display("C", "3")};
    std::thread again([&desk] { desk.module->catchMonitors(); });
    again.join();
    // A second pool scan replaces the two rows with one.
    QTRY_COMPARE(rowsAfterReset, 1);
    QCOMPARE(rowsBeforeReset, 2);
    QCOMPARE(desk.rows().front().model, QStringLiteral("C"));
  }

  void modelContract() {
    Desk desk;
    desk.bridge->displays = {display("A", "1"), display("B", "2")};
    QAbstractItemModelTester tester(desk.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    desk.module->catchMonitors();
    QCOMPARE(desk.model->rowCount(), 2);
    const QModelIndex kFirst = desk.model->index(0);
    // Values keep their types: resolution and position come back as int, not text.
    QCOMPARE(kFirst.data(CMonitorInfoEnum::ResolutionXRole), QVariant(1920));
    QCOMPARE(kFirst.data(CMonitorInfoEnum::PositionYRole).typeId(), QMetaType::Int);

    // A role missing from the hash gives an invalid QVariant and a warning; so does an
    // out-of-range row index.
    QTest::ignoreMessage(QtWarningMsg, "[ CMonitorInfo::getListModelRoleValue ] Role: 257  not found in hash");
    QVERIFY(!kFirst.data(CMonitorInfoEnum::ControlKeyRole).isValid());
    QTest::ignoreMessage(QtWarningMsg,
                         "[ CMonitorManager::getMonitorListModelRoleValueByIndex ] getMonitorListModelRoleValueByIndex : Index: 5  is not valid");
    QVERIFY(!desk.manager->getMonitorListModelRoleValueByIndex(5, CMonitorInfoEnum::ModelNameRole).isValid());

    const auto kNames = desk.model->roleNames();
    // Repeated calls return equal hashes, with eight names and neither ControlKeyRole nor RoleEnd.
    QCOMPARE(kNames, desk.model->roleNames());
    QCOMPARE(kNames.size(), 8);
    QCOMPARE(kNames.value(CMonitorInfoEnum::VerticalFrequencyRole), QByteArray("verticalFrequency"));
    QVERIFY(!kNames.contains(CMonitorInfoEnum::ControlKeyRole));
    QVERIFY(!kNames.contains(CMonitorInfoEnum::RoleEnd));

    QCOMPARE(desk.module->monitorListModel(), desk.model.get());
    // Gives the first row's name while the list has rows; on an empty list it gives an invalid
    // QVariant and a warning.
    QCOMPARE(desk.module->getFirstValidMonitorModelName(), QVariant(QStringLiteral("A")));
    desk.bridge->displays.clear();
    desk.module->catchMonitors();
    QCOMPARE(desk.model->rowCount(), 0);
    QTest::ignoreMessage(QtWarningMsg, "[ CMonitorManager::getFirstValidMonitorModelName ] Monitor list has some problems");
    QVERIFY(!desk.module->getFirstValidMonitorModelName().isValid());
  }

  void throwingScanStillEndsTheSync() {
    Desk desk;
    desk.bridge->throwOnInit = true;
    QSignalSpy started(desk.module.get(), &CMonitorModule::monitorSyncStarted);
    QSignalSpy ended(desk.module.get(), &CMonitorModule::monitorSyncEnded);
    // Called directly, catchMonitors lets the exception out, yet monitorSyncStarted and
    // monitorSyncEnded each still come once.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, desk.module->catchMonitors());
    QCOMPARE(started.count(), 1);
    QCOMPARE(ended.count(), 1);
    // The mutex was released: the next scan runs.
    desk.bridge->throwOnInit = false;
    desk.bridge->displays = {display("A", "1")};
    desk.module->catchMonitors();
    QCOMPARE(ended.count(), 2);
    QCOMPARE(desk.model->rowCount(), 1);
  }

  void scansRunOneAtATime() {
    Desk desk;
    std::mutex mutex;
    std::condition_variable cv;
    bool firstInside = false;
    bool release = false;
    QStringList events;
    // Direct connections run the handlers on the scanning threads, so events is guarded by the
    // same mutex that the hold uses.
    connect(desk.module.get(), &CMonitorModule::monitorSyncStarted, this,
            [&] { std::lock_guard<std::mutex> l(mutex); events << "start"; }, Qt::DirectConnection);
    connect(desk.module.get(), &CMonitorModule::monitorSyncEnded, this,
            [&] { std::lock_guard<std::mutex> l(mutex); events << "end"; }, Qt::DirectConnection);
    // Only the first scan holds inside initEntry until release; the second passes straight
    // through.
    desk.bridge->onInit = [&] {
      std::unique_lock<std::mutex> l(mutex);
      if (!firstInside) {
        firstInside = true;
        cv.notify_all();
        cv.wait(l, [&] { return release; });
      }
    };
    std::thread first([&] { desk.module->catchMonitors(); });
    {
      std::unique_lock<std::mutex> l(mutex);
      // Waits until the first scan has entered initEntry.
      cv.wait(l, [&] { return firstInside; });
    }
    std::atomic<pid_t> secondTid{0};
    std::thread second([&] {
      // gettid gives the kernel thread id, which is what the proc file is keyed by.
      secondTid = static_cast<pid_t>(::gettid());
      desk.module->catchMonitors();
    });
    // Released only once the second scan either waits on the scan lock (blocked in a futex
    // call) or has started beside the first, which the check below then reports.
    const auto kDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool secondWaits = false;
    while (!secondWaits && std::chrono::steady_clock::now() < kDeadline) {
      {
        std::lock_guard<std::mutex> l(mutex);
        // A second start already recorded means the scans overlapped, so the wait stops and the
        // check below reports it.
        if (events.size() > 1) break;
      }
      secondWaits = secondTid != 0 && blockedInFutex(secondTid);
      if (!secondWaits) std::this_thread::yield();
    }
    QVERIFY(secondWaits || events.size() > 1);
    {
      std::lock_guard<std::mutex> l(mutex);
      release = true;
      cv.notify_all();
    }
    // Releasing the hold lets the first scan finish, and then the second runs.
    first.join();
    second.join();
    // Strict start and end pairs show the second scan started only after the first ended, and both
    // scans initialised the bridge.
    QCOMPARE(events, (QStringList{"start", "end", "start", "end"}));
    QCOMPARE(desk.bridge->initCount, 2);
  }

  void minimumScreenSizeIsThePrimarysWithOneScreen() {
    Desk desk;
    QScreen* primary = QGuiApplication::primaryScreen();
    QVERIFY(primary);
    // With one screen, the minimum available size is the primary screen's.
    QCOMPARE(desk.module->getMinimumScreenAvailableSize(), primary->availableGeometry().size());
  }
};

QTEST_MAIN(MonitorListTest)
#include "MonitorListTest.moc"
