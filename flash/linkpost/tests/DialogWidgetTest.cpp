// The windows of Linkpost's two dialogs, driven as a user drives them, on the offscreen
// platform: the controls of the templates, the messages and what reaches the settings file.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QtTest>

#include <cmath>
#include <functional>

#include "ChipgateHarness.h"
#include "DialogHost.h"
#include "HidlaneHarness.h"
#include "ModalAnswer.h"
#include "OptionDialog.h"
#include "WindowedChooserView.h"
#include "widgets/DeviceChooserWidget.h"
#include "widgets/OptionDialogWidget.h"

using linkpost::DeviceChooser;
using linkpost::DeviceChooserWidget;
using linkpost::OptionDialog;
using linkpost::OptionDialogWidget;
using linkposttest::AnswerNextModal;
using linkposttest::PressOkOnNextMessage;

namespace {

// hub0 (U2Hub) and hid1 of the default desk, and two devices of type 1.
simdesk::DeskBuilder DeskWithTwoBB() {
  // Erasing index 2 after bb1 is appended removes hid2, giving hub0, hid1, bb1, bb2.
  simdesk::DeskBuilder desk = HidlaneHarness::DefaultDesk();
  desk.AddHub("bb1", 21, "00a1", "0bda", 3, 4, BB);
  desk.GetDesk().hubs.erase(desk.GetDesk().hubs.begin() + 2);  // hid2
  desk.AddHub("bb2", 22, "00B2", "0bdb", 5, 6, BB);
  return desk;
}

void Click(QWidget& window, int id) {
  // Controls are found by an object name equal to the id in decimal.
  auto* pButton = window.findChild<QAbstractButton*>(QString::number(id));
  // QVERIFY2 returns from this helper, not from the test, but the failure is still recorded.
  QVERIFY2(pButton != nullptr, qPrintable(QStringLiteral("no button %1").arg(id)));
  pButton->click();
}

QString Text(QWidget& window, int id) {
  auto* pEdit = window.findChild<QLineEdit*>(QString::number(id));
  // A missing edit gives "<missing>", so it can never match an expected empty text.
  return pEdit != nullptr ? pEdit->text() : QStringLiteral("<missing>");
}

// May return null; Entries then yields an empty list.
QComboBox* List(QWidget& window, int id) { return window.findChild<QComboBox*>(QString::number(id)); }

QStringList Entries(QComboBox* pList) {
  QStringList entries;
  for (int i = 0; pList != nullptr && i < pList->count(); ++i) entries << pList->itemText(i);
  return entries;
}

// Shows the option dialog of the harness in a window and runs kScript inside its event loop;
// a script that leaves the window open ends it with Cancel.
void RunOption(HidlaneHarness& harness, const std::function<void(OptionDialogWidget&)>& kScript) {
  // The widget serves as the dialog's view, and Show runs its modal loop.
  OptionDialogWidget window;
  OptionDialog dialog(harness.Hidlane(), window);
  bool ran = false;
  bool mine = false;
  // The hook fires when the next modal starts. The script runs only if that modal is this window,
  // and reject closes a window the script left open, so Show always returns.
  AnswerNextModal([&](QWidget* pModal) {
    ran = true;
    mine = pModal == &window;
    if (mine) kScript(window);
    if (window.isVisible()) window.reject();
  });
  dialog.Show();
  // Both flags prove the script really ran inside this window's modal loop and not inside another
  // window.
  QVERIFY(ran);
  QVERIFY(mine);
}

std::string SettingsFile(const HidlaneHarness& kHarness) { return kHarness.Folder().Read("Setting.ini"); }

}  // namespace

class DialogWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  // Each private slot runs as one test, and each _data slot supplies the rows for the slot of the
  // same name.
  void optionTemplate_data();
  void optionTemplate();
  void optionOpensWithTheSettings();
  void templatesInDialogUnits();
  void detectListsTypeOneAndOkStoresTheSelected();
  void detectWithOnlyAHidDevice();
  void failedRedetectWritesNothing_data();
  void failedRedetectWritesNothing();
  void conflictMessages_data();
  void conflictMessages();
  void cancelKeepsStopIsp();
  void chooserEntriesAndSelection();
  void chooserCancel();
  void windowsThroughTheDialogLibrary();
};

void DialogWidgetTest::optionTemplate_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("text");
  const struct {
    int id;
    const char* className;
    const char* text;
  } kControls[] = {
      {3022, "QGroupBox", "Device Select:"},
      {3023, "QLabel", "Device List:"},
      {3019, "QComboBox", ""},
      {3002, "QPushButton", "Detect"},
      {3020, "QCheckBox", "Auto Detect Dev"},
      {3005, "QLabel", "Speed"},
      {3003, "QSlider", ""},
      {3013, "QLabel", "PID:"},
      {3008, "QLineEdit", ""},
      {3014, "QLabel", "VID:"},
      {3009, "QLineEdit", ""},
      {3016, "QLabel", "Level:"},
      {3010, "QLineEdit", ""},
      {3015, "QLabel", "Port:"},
      {3011, "QLineEdit", ""},
      {3024, "QCheckBox", "Stop ISP when detectd more then one CVN device"},
      {1000, "QCheckBox", "Use Dev Inst Open Dev"},
      {3004, "QPushButton", "OK"},
      {3006, "QPushButton", "Cancel"},
  };
  // Each row is named after its control id.
  for (const auto& kControl : kControls) {
    QTest::newRow(qPrintable(QString::number(kControl.id)))
        << kControl.id << QString::fromLatin1(kControl.className) << QString::fromLatin1(kControl.text);
  }
}

void DialogWidgetTest::optionTemplate() {
  QFETCH(int, id);
  QFETCH(QString, className);
  QFETCH(QString, text);
  OptionDialogWidget window;
  QWidget* pControl = window.findChild<QWidget*>(QString::number(id));
  QVERIFY(pControl != nullptr);
  // The class name must match exactly, so a subclass of the expected widget fails the comparison.
  QCOMPARE(QString::fromLatin1(pControl->metaObject()->className()), className);
  // A group box shows its text as title, and the other controls use text.
  const char* pTextProperty = qobject_cast<QGroupBox*>(pControl) != nullptr ? "title" : "text";
  // Controls listed with no text, such as the list, slider and edits, skip the text check.
  if (!text.isEmpty()) QCOMPARE(pControl->property(pTextProperty).toString(), text);
  if (auto* pEdit = qobject_cast<QLineEdit*>(pControl)) QVERIFY(pEdit->isReadOnly());
  // Every control lies within the dialog, and within its group box when it has one.
  QVERIFY(window.rect().contains(QRect(pControl->mapTo(&window, QPoint(0, 0)), pControl->size())));
  if (auto* pGroup = qobject_cast<QGroupBox*>(pControl->parentWidget())) {
    // geometry() is in the parent's coordinates, which here are the group box's own.
    QVERIFY(pGroup->rect().contains(pControl->geometry()));
  }
}

void DialogWidgetTest::optionOpensWithTheSettings() {
  HidlaneHarness harness;
  harness.Settings("bAutoDectectDev=0\nbStopIsp=1\nbUseDevInstOpenDev=1\nucSpeedIndex=2\n");
  RunOption(harness, [](OptionDialogWidget& window) {
    QCOMPARE(window.windowTitle(), QStringLiteral("Hidlane Option"));
    QCOMPARE(window.findChildren<QGroupBox*>().size(), 2);
    // At least one of the two group boxes must be a direct child of the window.
    QVERIFY(window.findChild<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly) != nullptr);
    const auto boxChecked = [&](int id) { return window.findChild<QCheckBox*>(QString::number(id))->isChecked(); };
    QVERIFY(!boxChecked(3020));
    QVERIFY(boxChecked(3024));
    QVERIFY(boxChecked(1000));
    auto* pSlider = window.findChild<QSlider*>(QStringLiteral("3003"));
    QCOMPARE(pSlider->minimum(), 0);
    QCOMPARE(pSlider->maximum(), 3);
    QCOMPARE(pSlider->singleStep(), 1);
    QCOMPARE(pSlider->value(), 2);
    // The four device fields start disabled before any Detect.
    for (const int edit : {3008, 3009, 3010, 3011}) QVERIFY(!window.Control(edit)->isEnabled());
    QCOMPARE(List(window, 3019)->count(), 0);
  });
}

void DialogWidgetTest::templatesInDialogUnits() {
  const QFontMetrics kMetrics(linkpost::DialogUnits::DialogFont());
  // A horizontal dialog unit is a quarter of the average character width, and a vertical unit is
  // an eighth of the line height. With a 6-pixel average width, 383 units give 383 * 6 / 4 =
  // 574.5, which lround rounds to 575.
  const auto across = [&](int units) { return int(std::lround(units * kMetrics.averageCharWidth() / 4.0)); };
  const auto down = [&](int units) { return int(std::lround(units * kMetrics.height() / 8.0)); };
  OptionDialogWidget option;
  QCOMPARE(option.size(), QSize(across(383), down(240)));
  QCOMPARE(option.font().pointSize(), 8);
  DeviceChooserWidget chooser;
  QCOMPARE(chooser.size(), QSize(across(309), down(110)));
  QCOMPARE(chooser.windowTitle(), QStringLiteral("Select Auto Detect Hidlane Device"));
  // Controls 1 and 2 of the chooser are its OK and Cancel buttons, as the chooser tests below
  // click them.
  for (const int id : {3026, 3025, 1, 2}) {
    QWidget* pControl = chooser.Control(id);
    QVERIFY(pControl != nullptr);
    QCOMPARE(pControl->objectName(), QString::number(id));
    QVERIFY(chooser.rect().contains(pControl->geometry()));
  }
  QCOMPARE(chooser.findChild<QLabel*>(QStringLiteral("3026"))->text(), QString());
}

void DialogWidgetTest::detectListsTypeOneAndOkStoresTheSelected() {
  HidlaneHarness harness(DeskWithTwoBB());
  harness.Settings("");
  QStringList messages;
  RunOption(harness, [&](OptionDialogWidget& window) {
    // The hook is armed before the click that raises the message box, and it collects that box's
    // text into messages.
    PressOkOnNextMessage(&messages);
    Click(window, 3002);
    QComboBox* pList = List(window, 3019);
    QCOMPARE(Entries(pList), (QStringList{"Dev Index: 2", "Dev Index: 3"}));
    QCOMPARE(pList->currentIndex(), 0);
    QCOMPARE(Text(window, 3008), QStringLiteral("0x00a1"));
    // Changing the index updates the four fields, so they now show bb2.
    pList->setCurrentIndex(1);
    QCOMPARE(Text(window, 3008), QStringLiteral("0x00B2"));
    QCOMPARE(Text(window, 3009), QStringLiteral("0x0bdb"));
    QCOMPARE(Text(window, 3010), QStringLiteral("5"));
    QCOMPARE(Text(window, 3011), QStringLiteral("6"));
    QVERIFY(linkposttest::SaveScreenshot(window, QStringLiteral("linkpost-option-dialog.png")));
    Click(window, 3004);
  });
  QCOMPARE(messages, QStringList{"Device Count: 2"});
  // With no keys present, OK writes every key in order, including ucSpeedIndex from the slider and
  // an empty wcszDevPath.
  QCOMPARE(QString::fromStdString(SettingsFile(harness)),
           QStringLiteral("[Linkpost]\nbAutoDectectDev=1\nbIgnoreLevelPort=1\nulPid=0xb2\nulVid=0xbdb\nulLevel=5\n"
                          "ulPort=6\nucSpeedIndex=1\nbStopIsp=0\nbUseDevInstOpenDev=0\nwcszDevPath=\n"
                          "ulUpdateScalerPollingDelayTime=1000\nulUpdateScalerPollingCount=30\n"));
}

void DialogWidgetTest::detectWithOnlyAHidDevice() {
  simdesk::DeskBuilder desk = HidlaneHarness::DefaultDesk();
  // hid2 is erased before hub0 because erasing index 0 first would shift hid2 to index 1. Only
  // hid1 remains.
  desk.GetDesk().hubs.erase(desk.GetDesk().hubs.begin() + 2);  // hid2
  desk.GetDesk().hubs.erase(desk.GetDesk().hubs.begin());      // hub0
  HidlaneHarness harness(desk);
  harness.Settings("");
  QStringList messages;
  RunOption(harness, [&](OptionDialogWidget& window) {
    PressOkOnNextMessage(&messages);
    Click(window, 3002);
    QCOMPARE(List(window, 3019)->count(), 0);
    // The list stays empty, with no current item.
    QCOMPARE(List(window, 3019)->currentIndex(), -1);
    Click(window, 3004);
  });
  QCOMPARE(messages, QStringList{"Device Count: 0"});
  // OK after a zero count writes nothing.
  QCOMPARE(QString::fromStdString(SettingsFile(harness)), QStringLiteral("[Linkpost]\n"));
}

void DialogWidgetTest::failedRedetectWritesNothing_data() {
  // listingFails makes the listing fault; otherwise every hub is removed.
  QTest::addColumn<bool>("listingFails");
  QTest::addColumn<QString>("message");
  QTest::newRow("ListingFails") << true << QStringLiteral("Get device info fail!");
  QTest::newRow("NoDevice") << false << QStringLiteral("Cannot find device!");
}

// The list, the selection and the fields of a listing go when a later Detect fails; OK then
// writes nothing.
void DialogWidgetTest::failedRedetectWritesNothing() {
  QFETCH(bool, listingFails);
  QFETCH(QString, message);
  HidlaneHarness harness(DeskWithTwoBB());
  harness.Settings("");
  QStringList messages;
  RunOption(harness, [&](OptionDialogWidget& window) {
    PressOkOnNextMessage(&messages);
    Click(window, 3002);
    QCOMPARE(List(window, 3019)->count(), 2);
    // The desk changes while the window is open, so only the second Detect sees it.
    harness.ChangeDesk([&](simdesk::Desk& d) {
      if (listingFails) {
        d.hubFaults.listAllDevFails = true;
      } else {
        d.hubs.clear();
      }
    });
    // Each arming answers a single message box, so the second Detect needs its own.
    PressOkOnNextMessage(&messages);
    Click(window, 3002);
    QCOMPARE(List(window, 3019)->count(), 0);
    // The fields are emptied along with the list.
    for (const int edit : {3008, 3009, 3010, 3011}) QCOMPARE(Text(window, edit), QString());
    Click(window, 3004);
  });
  QCOMPARE(messages, (QStringList{"Device Count: 2", message}));
  QCOMPARE(QString::fromStdString(SettingsFile(harness)), QStringLiteral("[Linkpost]\n"));
}

void DialogWidgetTest::conflictMessages_data() {
  QTest::addColumn<QString>("settings");
  QTest::addColumn<int>("box");
  QTest::addColumn<QString>("message");
  // Each row starts from settings where clicking the given box conflicts with the other box.
  QTest::newRow("AutoDetect") << QStringLiteral("bAutoDectectDev=0\nbUseDevInstOpenDev=1\n") << 3020
                              << QStringLiteral("Conflict With Use Dev Inst Open Dev!");
  QTest::newRow("DevInst") << QStringLiteral("bAutoDectectDev=1\nbUseDevInstOpenDev=0\n") << 1000
                           << QStringLiteral("Conflict With Auto Detect Dev!");
}

void DialogWidgetTest::conflictMessages() {
  QFETCH(QString, settings);
  QFETCH(int, box);
  QFETCH(QString, message);
  HidlaneHarness harness;
  harness.Settings(settings.toStdString());
  QStringList messages;
  RunOption(harness, [&](OptionDialogWidget& window) {
    PressOkOnNextMessage(&messages);
    Click(window, box);
    // After the conflict message the clicked box is unchecked again.
    QVERIFY(!window.findChild<QCheckBox*>(QString::number(box))->isChecked());
    Click(window, 3006);
  });
  QCOMPARE(messages, QStringList{message});
  // The file still holds exactly the starting settings, so a conflicting click writes nothing.
  QCOMPARE(QString::fromStdString(SettingsFile(harness)), "[Linkpost]\n" + settings);
}

void DialogWidgetTest::cancelKeepsStopIsp() {
  HidlaneHarness harness;
  harness.Settings("bStopIsp=0\n");
  RunOption(harness, [&](OptionDialogWidget& window) {
    // The Stop ISP box writes as soon as it is clicked, so the Cancel that follows leaves
    // bStopIsp=1 in the file.
    Click(window, 3024);
    Click(window, 3006);
  });
  QCOMPARE(QString::fromStdString(SettingsFile(harness)), QStringLiteral("[Linkpost]\nbStopIsp=1\n"));
}

namespace {

HubDevInfo Record(const std::u16string& kPid, uint32_t level, const std::u16string& kPath) {
  HubDevInfo record{};
  record.type = Hid;
  kPid.copy(record.pid, kPid.size());
  std::u16string(u"1a40").copy(record.vid, 4);
  record.level = level;
  record.port = level + 1;
  kPath.copy(record.path, kPath.size());
  return record;
}

// Candidate indexes in the chooser tests refer to these three records.
const HubDevInfo kRecords[3] = {Record(u"00ab", 7, u"\\\\?\\hid#1"), Record(u"0002", 2, u"p1"),
                                Record(u"0003", 3, u"p2")};

// Shows the chooser over kRecords with these candidates and runs kScript in its event loop.
void RunChooser(DeviceChooser& chooser, const std::function<void(DeviceChooserWidget&)>& kScript) {
  DeviceChooserWidget window;
  bool ran = false;
  bool mine = false;
  AnswerNextModal([&](QWidget* pModal) {
    ran = true;
    mine = pModal == &window;
    if (mine) kScript(window);
    if (window.isVisible()) window.reject();
  });
  chooser.Show(window);
  QVERIFY(ran);
  QVERIFY(mine);
}

}  // namespace

void DialogWidgetTest::chooserEntriesAndSelection() {
  // With candidates {2, 0}, entry 0 is record 2 and entry 1 is record 0, so choosing entry 1 and
  // pressing OK gives ChosenIndex 0.
  DeviceChooser chooser(kRecords, 3, {2, 0});
  RunChooser(chooser, [](DeviceChooserWidget& window) {
    QComboBox* pList = List(window, 3025);
    QCOMPARE(Entries(pList), (QStringList{"Pid: 0x0003, Vid: 0x1a40, Level: 3, Port 4, Path:p2",
                                          "Pid: 0x00ab, Vid: 0x1a40, Level: 7, Port 8, Path:\\\\?\\hid#1"}));
    QCOMPARE(pList->currentIndex(), 0);
    pList->setCurrentIndex(1);
    QVERIFY(linkposttest::SaveScreenshot(window, QStringLiteral("linkpost-device-chooser.png")));
    Click(window, 1);
  });
  QVERIFY(chooser.Accepted());
  QCOMPARE(chooser.ChosenIndex(), 0u);
}

void DialogWidgetTest::chooserCancel() {
  DeviceChooser chooser(kRecords, 3, {2, 1});
  RunChooser(chooser, [](DeviceChooserWidget& window) {
    List(window, 3025)->setCurrentIndex(1);
    // Button 2 cancels, so the chooser reports it was not accepted even though an entry was
    // selected.
    Click(window, 2);
  });
  QVERIFY(!chooser.Accepted());
}

// Through libLinkpostDialogs.so, as Linkpost shows them in a process that runs a widget
// application: the option dialog of AdjustOption, and the chooser that probing opens when
// two devices answer.
void DialogWidgetTest::windowsThroughTheDialogLibrary() {
  simdesk::DeskBuilder desk = HidlaneHarness::DefaultDesk();
  // hubs.back() is hid2, the last hub of the default desk.
  desk.GetDesk().hubs.back().extra["probeAddress"] = 0x94;  // hid2 answers too
  HidlaneHarness harness(desk);
  harness.Settings("");
  // The host loads the dialog plugin and shows its windows using the harness log.
  linkpost::DialogHost host(BuildBinDir() + "/PlugIn/libLinkpostDialogs.so", harness.Hidlane().Log());
  QVERIFY(linkpost::DialogHost::WindowsPossible());
  // Closing a dialog must not end the host's application.
  QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);

  // Shown from inside the host's running event loop, which is where closing a last window
  // would end the application.
  QString title;
  bool shown = false;
  // The single-shot lambda runs once exec has started the loop. exit(0) ends that loop after
  // ShowOption returns, so exec returns 0.
  QTimer::singleShot(0, qApp, [&] {
    AnswerNextModal([&](QWidget* pWindow) {
      // A null window is ignored, so only a real dialog is driven.
      if (pWindow == nullptr) return;
      title = pWindow->windowTitle();
      Click(*pWindow, 3024);
      // The window's close button, which ends the dialog as Cancel does.
      pWindow->close();
    });
    // ShowOption hands a view to the callback, which runs the dialog through it, and reports
    // whether the window was shown.
    shown = host.ShowOption([&](linkpost::OptionDialogView& view) { OptionDialog(harness.Hidlane(), view).Show(); });
    QCoreApplication::exit(0);
  });
  QCOMPARE(QCoreApplication::exec(), 0);
  QVERIFY(shown);
  QCOMPARE(title, QStringLiteral("Hidlane Option"));
  QCOMPARE(QString::fromStdString(SettingsFile(harness)), QStringLiteral("[Linkpost]\nbStopIsp=1\n"));

  // The settings are reset so the chooser part starts from an empty file.
  harness.Settings("");
  linkpost::WindowedChooserView chooserView(host);
  // The Hidlane now shows its chooser through the host's window.
  harness.Hidlane().SetChooserView(&chooserView);
  QStringList entries;
  AnswerNextModal([&](QWidget* pWindow) {
    if (pWindow == nullptr) return;
    title = pWindow->windowTitle();
    entries = Entries(List(*pWindow, 3025));
    List(*pWindow, 3025)->setCurrentIndex(1);
    Click(*pWindow, 1);
  });
  // Two devices answer the probe, so InitialDev opens the chooser. The script picks entry 1, hid2,
  // and presses OK.
  QCOMPARE(harness.Hidlane().InitialDev(), 0);
  QCOMPARE(title, QStringLiteral("Select Auto Detect Hidlane Device"));
  QCOMPARE(entries, (QStringList{R"(Pid: 0x0101, Vid: 0x1a40, Level: 2, Port 1, Path:\\?\usb#vid_1a40&pid_0101#2&1#{hid1})",
                                 R"(Pid: 0x0101, Vid: 0x1a40, Level: 2, Port 2, Path:\\?\usb#vid_1a40&pid_0101#2&2#{hid2})"}));
  QStringList opened;
  for (const auto& kCall : harness.Calls()) {
    // Collects the instance argument of every NW_OpenHid call; only the last one is compared, so
    // earlier opens in the log don't affect the check.
    if (kCall.name == "NW_OpenHid") opened << QString::fromStdString(kCall.Arg("instance"));
  }
  QCOMPARE(opened.last(), QStringLiteral("12"));
  // Neither dialog's closing emitted lastWindowClosed.
  QCOMPARE(lastWindowClosed.count(), 0);
}

// QTEST_MAIN creates the application object and runs the private slots. The moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DialogWidgetTest)
#include "DialogWidgetTest.moc"
