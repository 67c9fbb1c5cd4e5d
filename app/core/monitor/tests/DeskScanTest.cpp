/*
 * Qt Test cases that run the real display-control bridge against a simulated desk held in a JSON
 * file, then read back what the monitor list model shows. Each case first writes desk.json through
 * DeskBuilder or copies the demo desk, then builds a Scan. Fault fields on the desk make reads
 * return zero or fail, and Scan's fake clock records the retry sleeps instead of waiting. The last
 * cases wire the status and event modules to check the unplug path, and drive the bridge on its
 * own.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>

#include "CConnectScreenkeepEntry.h"
#include "CDisplayChangeEventHandler.h"
#include "CMonitorFirmwareVersionConverter.h"
#include "CMonitorInfoEnum.h"
#include "CMonitorListModel.h"
#include "CMonitorManager.h"
#include "CMonitorModelNameConverter.h"
#include "CMonitorModule.h"
#include "CSystemEventCallbackFactory.h"
#include "CSystemEventEntry.h"
#include "CSystemEventManager.h"
#include "CSystemStatusManager.h"
#include "CSystemStatusModule.h"
#include "FakeTimerConnector.h"
#include "clock/FakeClock.h"
#include "desk/DeskBuilder.h"

using simdesk::DeskBuilder;
using simdesk::DeskMonitor;

namespace {

// The scan over the real bridge and the display-control stand-ins, on a desk of the test's own.
struct Scan {
  std::shared_ptr<CConnectScreenkeepEntry> bridge = std::make_shared<CConnectScreenkeepEntry>();
  std::shared_ptr<platform::FakeClock> clock = std::make_shared<platform::FakeClock>();
  std::shared_ptr<CMonitorManager> manager = std::make_shared<CMonitorManager>(
      bridge, std::make_shared<CMonitorFirmwareVersionConverter>(),
      std::make_shared<CMonitorModelNameConverter>(), clock);
  std::shared_ptr<CMonitorListModel> model = std::make_shared<CMonitorListModel>(manager);
  CMonitorModule module{manager, model};

  // Renders each row as one string of its role values, from RoleStart up to but not including
  // RoleEnd, joined by |, so a whole row can be matched at once.
  QStringList rows() {
    QStringList result;
    for (int i = 0; i < model->rowCount(); ++i) {
      const QModelIndex kIndex = model->index(i);
      QStringList values;
      for (int role = CMonitorInfoEnum::RoleStart; role < CMonitorInfoEnum::RoleEnd; ++role) {
        values << kIndex.data(role).toString();
      }
      result << values.join(QLatin1Char('|'));
    }
    return result;
  }
};

// Stores the reading under DeskMonitor::kFirmwareLevelCode with maximum 0xFFFFFF. The reference is
// returned so an AddMonitor result can be wrapped and still be changed afterwards.
DeskMonitor& withFirmware(DeskMonitor& monitor, int version, char letter = 0) {
  monitor.vcp[DeskMonitor::kFirmwareLevelCode] = {DeskMonitor::FirmwareLevelValue(version, letter), 0xFFFFFF, false};
  return monitor;
}

}  // namespace

class DeskScanTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every case: it removes any desk.json left by the previous case and points
  // ORBIS_SIM_DESK at that path, so each case starts without a desk until it writes one.
  void init() {
    QVERIFY(mFolder.isValid());
    QFile::remove(mFolder.filePath("desk.json"));
    qputenv("ORBIS_SIM_DESK", mFolder.filePath("desk.json").toUtf8());
  }

  void demoDeskListsTheMakersMonitors() {
    QVERIFY(QFile::copy(QStringLiteral(ORBIS_SIM_DEMO_DESK), mFolder.filePath("desk.json")));
    Scan scan;
    scan.module.catchMonitors();
    // model | resolution X | Y | refresh rate | serial | firmware | position X | Y
    QCOMPARE(scan.rows(), (QStringList{"ZD5017|2560|1440|59.95|5017A00042|V042|0|0",
                                       "ZE5391|3840|2160|60.00|5391B00007|M012|2560|0"}));
    QVERIFY(scan.clock->Sleeps().empty());
  }

  void scanRules() {
    DeskBuilder builder;
    builder.AddMonitor("other", "OTH", "Office 24", "X1");
    withFirmware(builder.AddMonitor("a", "LMR", "ZD2290", "S1"), 42);
    withFirmware(builder.AddMonitor("b", "LMR", "ZD2290", "S1"), 42);  // duplicate: skipped
    // Same serial again, but the raw name is not exactly ZD2290, so this one is kept; the
    // converter then lists it as ZD2290.
    withFirmware(builder.AddMonitor("c", "LMR", "ZD2290 Series", "S1"), 42);
    // Letter A with version 12 gives A012; the rate 143.856 is shown as 143.86.
    DeskMonitor& fast = withFirmware(builder.AddMonitor("d", "LMR", "ZE9143-5K", "S4"), 12, 'A');
    fast.refreshRate = 143.856;
    DeskMonitor& slow = withFirmware(builder.AddMonitor("e", "LMR", "ZA836", "S5"), 42);
    // One zero rate read gives a warning and one sleep, then the second try reads the real rate.
    slow.faults.refreshZeroReads = 1;
    // Only a, c, d and e are listed. The skipped duplicate b and the other maker do not count
    // toward four, so f is never reached.
    withFirmware(builder.AddMonitor("f", "LMR", "ZD5017", "S6"), 42);  // the fifth: not looked at
    QVERIFY(builder.Write(mFolder.filePath("desk.json").toStdString()));

    Scan scan;
    QTest::ignoreMessage(QtInfoMsg, "[ CMonitorManager::catchMonitors ] duplicate serial numbers for ZD2290: \"S1\"");
    QTest::ignoreMessage(QtWarningMsg, "[ CMonitorManagerPrivate::getMonitorFrequency ] getMonitorFrequency : Get frequency zero");
    scan.module.catchMonitors();
    const QStringList kRows = scan.rows();
    QCOMPARE(kRows.size(), 4);
    QVERIFY(kRows[0].startsWith("ZD2290|") && kRows[0].contains("|S1|M042|"));
    QVERIFY(kRows[1].startsWith("ZD2290|") && kRows[1].contains("|S1|M042|"));
    QVERIFY2(kRows[2].startsWith("ZE9143-5K|") && kRows[2].contains("|143.86|S4|A012|"), qPrintable(kRows[2]));
    QVERIFY2(kRows[3].startsWith("ZA836|") && kRows[3].contains("|60.00|S5|-|"), qPrintable(kRows[3]));
    QCOMPARE(int(scan.clock->Sleeps().size()), 1);
  }

  void unreadableValuesStillList() {
    DeskBuilder builder;
    DeskMonitor& monitor = withFirmware(builder.AddMonitor("a", "LMR", "ZD5017", "S1"), 42);
    // Two failures of each value use up both tries, so the rate shows " - " and the firmware "-".
    // The monitor is still listed.
    monitor.faults.refreshZeroReads = 2;
    monitor.faults.vcpReadFailures = 2;
    QVERIFY(builder.Write(mFolder.filePath("desk.json").toStdString()));
    Scan scan;
    scan.module.catchMonitors();
    QCOMPARE(scan.rows().size(), 1);
    QVERIFY2(scan.rows().front().contains("| - |S1|-|"), qPrintable(scan.rows().front()));
    QCOMPARE(int(scan.clock->Sleeps().size()), 4);  // two per value, the last try's too
  }

  void failedInitKeepsTheEntryAndRetries() {
    DeskBuilder builder;
    withFirmware(builder.AddMonitor("a", "LMR", "ZD5017", "S1"), 42);
    // With init failing, the scan lists nothing but leaves its entry in place. Once the fault is
    // cleared and the desk rewritten, the next scan lists the monitor.
    builder.GetDesk().faults.screenkeepInitFails = true;
    QVERIFY(builder.Write(mFolder.filePath("desk.json").toStdString()));
    Scan scan;
    QTest::ignoreMessage(QtWarningMsg, "[ CMonitorManager::catchMonitors ] catchMonitors : Fail to init Screenkeep");
    scan.module.catchMonitors();
    QCOMPARE(scan.model->rowCount(), 0);
    QVERIFY(!scan.bridge->isEntryNull());

    builder.GetDesk().faults.screenkeepInitFails = false;
    QVERIFY(builder.Write(mFolder.filePath("desk.json").toStdString()));
    scan.module.catchMonitors();
    QCOMPARE(scan.model->rowCount(), 1);
  }

  void logStreamReachesTheEntry() {
    QVERIFY(QFile::copy(QStringLiteral(ORBIS_SIM_DEMO_DESK), mFolder.filePath("desk.json")));
    const QString kFirst = mFolder.filePath("first.log");
    const QString kSecond = mFolder.filePath("second.log");
    Scan scan;
    // Both files get output. The first stream is set before any entry exists and is used once the
    // first scan makes one; the second is set on the existing entry.
    scan.module.setFileStream(std::make_shared<std::wofstream>(kFirst.toStdString()));
    QVERIFY(scan.bridge->isEntryNull());  // kept until the first scan makes the entry
    scan.module.catchMonitors();
    scan.module.setFileStream(std::make_shared<std::wofstream>(kSecond.toStdString()));
    scan.module.catchMonitors();
    QVERIFY(QFileInfo(kFirst).size() > 0);
    QVERIFY(QFileInfo(kSecond).size() > 0);

    Scan silent;  // no stream ever: the scan works without a run-time log
    silent.module.catchMonitors();
    QCOMPARE(silent.model->rowCount(), scan.model->rowCount());
  }

  void unplugRescansAfterTheQuietTime() {
    DeskBuilder builder;
    withFirmware(builder.AddMonitor("a", "LMR", "ZD5017", "S1"), 42);
    withFirmware(builder.AddMonitor("b", "LMR", "ZE5391", "S2"), 0x12);
    QVERIFY(builder.Write(mFolder.filePath("desk.json").toStdString()));

    Scan scan;
    // Scan owns the module, so the shared pointer gets a deleter that does nothing, which avoids a
    // second delete.
    auto module = std::shared_ptr<CMonitorModule>(&scan.module, [](CMonitorModule*) {});
    auto status = std::make_shared<CSystemStatusModule>(std::make_shared<CSystemStatusManager>());
    status->setMonitorModule(module);
    status->initialize();
    auto timer = std::make_shared<FakeTimerConnector>();
    // The event entry takes its debounce timer from this factory, so the test fires the quiet time
    // itself.
    auto entry = std::make_shared<CSystemEventEntry>([timer] { return timer; });
    CSystemEventManager events(entry, std::make_shared<CSystemEventCallbackFactory>());
    events.setMonitorModule(module);
    events.registerEvents();
    scan.module.catchMonitors();
    QCOMPARE(scan.model->rowCount(), 2);

    int rowsAtDisplayChanged = -1;
    // Records the row count at the moment displayChanged is emitted, to show the model was already
    // updated by then.
    connect(&scan.module, &CMonitorModule::displayChanged, this,
            [&] { rowsAtDisplayChanged = scan.model->rowCount(); });
    builder.GetDesk().monitors.erase(builder.GetDesk().monitors.begin());
    QVERIFY(builder.Write(mFolder.filePath("desk.json").toStdString()));
    // The DisplayChange handler that registerEvents set up is called directly to simulate the
    // event.
    auto* handler = static_cast<CDisplayChangeEventHandler*>(entry->handler(CSystemEventType::DisplayChange).get());
    handler->handleDisplayChange();
    QCOMPARE(status->showLoadingMask(), true);
    QCOMPARE(scan.model->rowCount(), 2);  // nothing rescanned before the quiet time
    timer->fire();
    QCOMPARE(rowsAtDisplayChanged, 1);
    QVERIFY(scan.rows().front().startsWith("ZE5391|"));
    QCOMPARE(status->showLoadingMask(), false);
  }

  void bridgeReadsOneDisplay() {
    DeskBuilder builder;
    DeskMonitor& monitor = builder.AddMonitor("a", "LMR", "ZD5017", "");
    monitor.faults.refreshZeroReads = 1;
    QVERIFY(builder.Write(mFolder.filePath("desk.json").toStdString()));
    // No manager here: the bridge is created, initialised and read by hand, so each call's result
    // is seen directly.
    CConnectScreenkeepEntry bridge;
    bridge.createEntry();
    QVERIFY(bridge.initEntry());
    QCOMPARE(bridge.getDisplayerCount(), 1);
    bridge.loadDisplayInfo(0);
    QCOMPARE(bridge.getVenderCode(), QStringLiteral("LMR"));
    QCOMPARE(bridge.getModelName(), QStringLiteral("ZD5017"));
    QCOMPARE(bridge.getSerialNumber(), QString());
    // The same index is read twice: the first read is the faulted zero, the second returns the
    // desk's real rate.
    QCOMPARE(bridge.getVerticalFrequency(0), 0.0f);  // the failed read
    QVERIFY(bridge.getVerticalFrequency(0) > 59.0f);
  }

 private:
  QTemporaryDir mFolder;
};

QTEST_MAIN(DeskScanTest)
#include "DeskScanTest.moc"
