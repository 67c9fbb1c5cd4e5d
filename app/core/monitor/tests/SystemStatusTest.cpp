/*
 * Tests CSystemStatusModule over CSystemStatusManager. The loading mask stays up while any of its
 * reasons is raised, and raising a reason twice counts once. The disconnect flag follows the
 * latest call. Every trigger emits its flag's change signal, whether or not the value changed.
 * Further tests check that unknown status types only log, that triggers from another thread are
 * applied on the GUI thread, and that sync signals from CMonitorModule raise and clear a mask
 * reason.
 */
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <memory>
#include <thread>

#include "CMonitorListModel.h"
#include "CMonitorManager.h"
#include "CMonitorModule.h"
#include "CSystemStatusEnum.h"
#include "CSystemStatusManager.h"
#include "CSystemStatusModule.h"

namespace {

// One triggerStatus call: status type, reason event, and whether the reason is raised or cleared.
struct Trigger {
  int status;
  int event;
  bool show;
};

// Used only as a source of sync signals; these tests never start a scan with it.
std::shared_ptr<CMonitorModule> makeIdleMonitorModule() {
  auto manager = std::make_shared<CMonitorManager>(nullptr, nullptr, nullptr);
  auto model = std::make_shared<CMonitorListModel>(manager);
  return std::make_shared<CMonitorModule>(manager, model);
}

}  // namespace

// Registered so the list can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<Trigger>)

class SystemStatusTest : public QObject {
  Q_OBJECT

 private slots:
  void reasonsDecideTheFlags_data() {
    QTest::addColumn<QList<Trigger>>("triggers");
    QTest::addColumn<bool>("mask");
    QTest::addColumn<bool>("disconnect");
    const int kMask = CSystemStatusEnum::ShowLoadingMask;
    const int kNet = CSystemStatusEnum::ShowNetworkDisconnect;
    const int kSync = CSystemStatusEnum::MonitorSync;
    const int kLoad = CSystemStatusEnum::ApplicationLoad;
    QTest::newRow("nothing") << QList<Trigger>{} << false << false;
    // Load and sync are raised and only sync is cleared, so load alone keeps the mask true.
    QTest::newRow("scan ends while the load runs")
        << QList<Trigger>{{kMask, kLoad, true}, {kMask, kSync, true}, {kMask, kSync, false}}
        << true << false;
    QTest::newRow("both end") << QList<Trigger>{{kMask, kLoad, true}, {kMask, kSync, true},
                                                {kMask, kSync, false}, {kMask, kLoad, false}}
                              << false << false;
    // Two raises of load and one clear leave the mask false: reasons form a set, not a count.
    QTest::newRow("raises do not add up")
        << QList<Trigger>{{kMask, kLoad, true}, {kMask, kLoad, true}, {kMask, kLoad, false}}
        << false << false;
    QTest::newRow("clearing an absent reason")
        << QList<Trigger>{{kMask, kSync, false}, {kNet, 0, false}} << false << false;
    QTest::newRow("latest disconnect call decides")
        << QList<Trigger>{{kNet, 0, true}, {kNet, 0, false}} << false << false;
    QTest::newRow("disconnect raised") << QList<Trigger>{{kNet, 0, true}} << false << true;
    QTest::newRow("flags are independent")
        << QList<Trigger>{{kNet, 0, true}, {kMask, kLoad, true}, {kNet, 0, false}} << true << false;
  }

  void reasonsDecideTheFlags() {
    QFETCH(QList<Trigger>, triggers);
    QFETCH(bool, mask);
    QFETCH(bool, disconnect);
    auto manager = std::make_shared<CSystemStatusManager>();
    CSystemStatusModule module(manager);
    QSignalSpy maskSpy(&module, &CSystemStatusModule::showLodaingMaskChanged);
    QSignalSpy netSpy(&module, &CSystemStatusModule::showNetworkDisconnectChanged);
    int maskTriggers = 0;
    for (const Trigger& kTrigger : triggers) {
      module.triggerStatus(kTrigger.status, kTrigger.event, kTrigger.show);
      if (kTrigger.status == CSystemStatusEnum::ShowLoadingMask) ++maskTriggers;
    }
    QCOMPARE(module.showLoadingMask(), mask);
    QCOMPARE(module.showNetworkDisconnect(), disconnect);
    // Every trigger notifies, changed or not.
    QCOMPARE(maskSpy.count(), maskTriggers);
    QCOMPARE(netSpy.count(), int(triggers.size()) - maskTriggers);
  }

  void unknownStatusTypeIsLoggedAndIgnored() {
    auto manager = std::make_shared<CSystemStatusManager>();
    CSystemStatusModule module(manager);
    QSignalSpy maskSpy(&module, &CSystemStatusModule::showLodaingMaskChanged);
    QTest::ignoreMessage(QtWarningMsg, "[ CSystemStatusManager::triggerStatus ] Invalid status type: 7");
    // Type 7 matches no known status: both triggerStatus and getStatus log it, and no signal is
    // emitted.
    module.triggerStatus(7, 0, true);
    QTest::ignoreMessage(QtWarningMsg, "[ CSystemStatusManager::getStatus ] Invalid status type: 7");
    QCOMPARE(manager->getStatus(7), false);
    QCOMPARE(maskSpy.count(), 0);
    QCOMPARE(module.showLoadingMask(), false);
    QTest::ignoreMessage(QtWarningMsg,
                         "[ CSystemStatusModulePrivate::handleStatusChanged ] handleStatusChanged: fail to contain: 5");
    // A statusChanged for a type the module does not hold only logs.
    emit manager->statusChanged(5);
  }

  void triggersFromOtherThreadsReachTheGuiThread() {
    auto manager = std::make_shared<CSystemStatusManager>();
    CSystemStatusModule module(manager);
    QThread* notifiedOn = nullptr;
    connect(&module, &CSystemStatusModule::showNetworkDisconnectChanged, this,
            [&notifiedOn] { notifiedOn = QThread::currentThread(); }, Qt::DirectConnection);
    std::thread other([&module] {
      module.triggerStatus(CSystemStatusEnum::ShowNetworkDisconnect, 0, true);
    });
    other.join();
    // Not applied on the other thread: the reason sets are the GUI thread's.
    QCOMPARE(module.showNetworkDisconnect(), false);
    QTRY_COMPARE(module.showNetworkDisconnect(), true);
    QCOMPARE(notifiedOn, QThread::currentThread());
  }

  void monitorSyncRaisesTheMask() {
    auto manager = std::make_shared<CSystemStatusManager>();
    CSystemStatusModule module(manager);
    auto monitorModule = makeIdleMonitorModule();
    module.setMonitorModule(monitorModule);
    QTest::ignoreMessage(QtInfoMsg, "[ CSystemStatusManager::initialize ] Success!");
    // Must follow setMonitorModule, since initialize hooks the monitor module's signals; without
    // one it only warns.
    module.initialize();
    emit monitorModule->monitorSyncStarted();
    QCOMPARE(module.showLoadingMask(), true);
    module.triggerStatus(CSystemStatusEnum::ShowLoadingMask, CSystemStatusEnum::ApplicationLoad, true);
    emit monitorModule->monitorSyncEnded();
    // Ending the sync clears only its own reason; ApplicationLoad still holds the mask up.
    QCOMPARE(module.showLoadingMask(), true);
    module.triggerStatus(CSystemStatusEnum::ShowLoadingMask, CSystemStatusEnum::ApplicationLoad, false);
    QCOMPARE(module.showLoadingMask(), false);

    // A scan on a pool thread reaches the mask queued.
    std::thread pool([&monitorModule] { emit monitorModule->monitorSyncStarted(); });
    pool.join();
    // Emitted from another thread, the signal arrives queued, so the mask rises only once the
    // event loop runs.
    QTRY_COMPARE(module.showLoadingMask(), true);
  }

  void missingMonitorModuleIsLogged() {
    auto manager = std::make_shared<CSystemStatusManager>();
    QTest::ignoreMessage(QtWarningMsg, "[ CSystemStatusManager::initialize ] MonitorModule is null");
    manager->initialize();
    QCOMPARE(manager->getStatus(CSystemStatusEnum::ShowLoadingMask), false);
  }
};

QTEST_GUILESS_MAIN(SystemStatusTest)
#include "SystemStatusTest.moc"
