/*
 * Qt Test cases for the display-change path. A screen event reaches the DisplayChange handler,
 * which shows the loading mask at once and restarts a single-shot 5000 ms wait; only when that
 * wait times out does the monitor module rescan. Wiring builds the whole chain over a
 * FakeScreenkeepBridge and a FakeTimerConnector, which the event entry gets from its factory
 * lambda. Its constructor links the status and event managers to the module before registering
 * events, so handler() can fetch the handler.
 */
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "CDisplayChangeEventHandler.h"
#include "CMonitorFirmwareVersionConverter.h"
#include "CMonitorListModel.h"
#include "CMonitorManager.h"
#include "CMonitorModelNameConverter.h"
#include "CMonitorModule.h"
#include "CQTimerConnector.h"
#include "CSystemEventCallbackFactory.h"
#include "CSystemEventEntry.h"
#include "CSystemEventManager.h"
#include "CSystemStatusManager.h"
#include "CSystemStatusModule.h"
#include "FakeScreenkeepBridge.h"
#include "FakeTimerConnector.h"
#include "clock/FakeClock.h"

namespace {

struct Wiring {
  std::shared_ptr<FakeScreenkeepBridge> bridge = std::make_shared<FakeScreenkeepBridge>();
  std::shared_ptr<CMonitorManager> manager = std::make_shared<CMonitorManager>(
      bridge, std::make_shared<CMonitorFirmwareVersionConverter>(),
      std::make_shared<CMonitorModelNameConverter>(), std::make_shared<platform::FakeClock>());
  std::shared_ptr<CMonitorListModel> model = std::make_shared<CMonitorListModel>(manager);
  std::shared_ptr<CMonitorModule> module = std::make_shared<CMonitorModule>(manager, model);
  std::shared_ptr<CSystemStatusModule> status =
      std::make_shared<CSystemStatusModule>(std::make_shared<CSystemStatusManager>());
  std::shared_ptr<FakeTimerConnector> timer = std::make_shared<FakeTimerConnector>();
  std::shared_ptr<CSystemEventEntry> entry =
      std::make_shared<CSystemEventEntry>([this] { return timer; });
  CSystemEventManager events{entry, std::make_shared<CSystemEventCallbackFactory>()};

  Wiring() {
    status->setMonitorModule(module);
    status->initialize();
    events.setMonitorModule(module);
    events.registerEvents();
  }

  CDisplayChangeEventHandler* handler() {
    return static_cast<CDisplayChangeEventHandler*>(entry->handler(CSystemEventType::DisplayChange).get());
  }
};

}  // namespace

class DisplayChangeTest : public QObject {
  Q_OBJECT

 private slots:
  void burstRescansOnceAfterTheLastChange() {
    Wiring w;
    w.bridge->displays = {FakeDisplay{}};
    w.bridge->displays[0].model = "ZD5017";
    QStringList order;
    connect(w.module.get(), &CMonitorModule::monitorSyncStarted, this, [&] { order << "started"; });
    connect(w.module.get(), &CMonitorModule::monitorSyncEnded, this, [&] { order << "ended"; });
    connect(w.module.get(), &CMonitorModule::displayChanged, this, [&] {
      order << QStringLiteral("displayChanged rows=%1").arg(w.model->rowCount());
    });

    // registerEvents made the timer single-shot, so fire() clears active as a real timer would.
    QVERIFY(w.timer->singleShot);
    w.handler()->handleDisplayChange();
    QCOMPARE(w.status->showLoadingMask(), true);  // at once
    w.handler()->handleDisplayChange();
    w.handler()->handleDisplayChange();
    QCOMPARE(w.timer->starts, (QList<int>{5000, 5000, 5000}));
    QCOMPARE(w.timer->stops, 2);  // each later change restarts the wait
    QCOMPARE(w.bridge->initCount, 0);

    w.timer->fire();
    QCOMPARE(w.bridge->initCount, 1);
    // Four sync starts but only one end. displayChanged comes last, after the model already holds
    // the new row.
    QCOMPARE(order, (QStringList{"started", "started", "started", "started", "ended",
                                 "displayChanged rows=1"}));
    QCOMPARE(w.status->showLoadingMask(), false);
  }

  void throwingRescanIsLoggedAndStillEnds() {
    Wiring w;
    w.bridge->throwOnInit = true;
    QSignalSpy changed(w.module.get(), &CMonitorModule::displayChanged);
    w.handler()->handleDisplayChange();
    // The callback catches the scan's exception and logs it; the message must be registered before
    // fire() prints it.
    QTest::ignoreMessage(
        QtWarningMsg,
        "[ CSystemEventCallbackFactory::getScreenChangeCallBack::<lambda_1>::()::<lambda_1>::operator () ] "
        "catchMonitors exception: bus gone");
    w.timer->fire();
    // displayChanged is still emitted once, even though the scan threw.
    QCOMPARE(changed.count(), 1);
    // The sync was ended on the way out, so the mask does not stick.
    QCOMPARE(w.status->showLoadingMask(), false);
  }

  void screenSignalsFeedTheDebounce_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("geometry") << 0;
    QTest::newRow("refresh rate") << 1;
  }
  void screenSignalsFeedTheDebounce() {
    QFETCH(int, signal);
    Wiring w;
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // Emits the chosen signal of the real primary screen directly; the rect and the rate are only
    // payload.
    const auto kChange = [&] {
      if (signal == 0) emit screen->geometryChanged(QRect(0, 0, 1280, 1024));
      else emit screen->refreshRateChanged(75.0);
    };
    kChange();
    QCOMPARE(w.timer->starts.size(), 1);
    // Adding a screen and removing one each restart the wait.
    emit qApp->screenAdded(screen);
    QCOMPARE(w.timer->starts.size(), 2);
    emit qApp->screenRemoved(screen);
    QCOMPARE(w.timer->starts.size(), 3);
    // The added screen is not watched twice.
    kChange();
    QCOMPARE(w.timer->starts.size(), 4);
    QCOMPARE(w.status->showLoadingMask(), true);
  }

  void unknownEventTypeIsRefused() {
    auto entry = std::make_shared<CSystemEventEntry>();
    QTest::ignoreMessage(QtWarningMsg,
                         "[ CSystemEventEntry::registerSystemEventAndCallBack ] registerSystemEventAndCallBack : "
                         "No System Event in CSystemEventEntry, can not register event");
    // A type value with no event behind it is refused with a warning and leaves no handler.
    entry->registerSystemEventAndCallBack(static_cast<CSystemEventType>(5), {}, {});
    QVERIFY(!entry->handler(static_cast<CSystemEventType>(5)));
    // WakeUp registered with empty callbacks yields no handler either.
    entry->registerSystemEventAndCallBack(CSystemEventType::WakeUp, {}, {});
    QVERIFY(!entry->handler(CSystemEventType::WakeUp));
  }
};

QTEST_MAIN(DisplayChangeTest)
#include "DisplayChangeTest.moc"
