/*
 * Builds the option dialog from its template: a device group, an I2C speed group with a slider,
 * and OK and Cancel, placed in dialog units and kept in mControls by id. The presenter drives the
 * window through the Set methods, each of which looks up the control by id and casts it, so an
 * unknown id or a control of another kind is ignored. Connect forwards user clicks to the
 * OptionDialog only while RunModal has set mpDialog. ShowMessage opens a message box modal over
 * this dialog.
 */
#include "OptionDialogWidget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace linkpost {
namespace {

QString ToQString(const std::u16string& kText) { return QString::fromStdU16String(kText); }

}  // namespace

template <typename Widget>
Widget* OptionDialogWidget::Add(int id, const QString& kText, int x, int y, int width, int height, QWidget* pParent) {
  // A control with a parent goes inside that group; otherwise the dialog owns it directly.
  auto* pWidget = new Widget(pParent != nullptr ? pParent : this);
  // Buttons, check boxes included, and labels take text; group boxes take a title; other controls
  // ignore kText.
  if constexpr (std::is_base_of_v<QAbstractButton, Widget> || std::is_same_v<Widget, QLabel>) {
    pWidget->setText(kText);
  } else if constexpr (std::is_same_v<Widget, QGroupBox>) {
    pWidget->setTitle(kText);
  }
  // Positions are in dialog units of the whole dialog, also for controls inside a group.
  QRect rect = mUnits.Rect(x, y, width, height);
  // Subtracting the group's position turns dialog coordinates into the group's own, so a group
  // must be added and placed before its children.
  if (pParent != nullptr) rect.translate(-pParent->pos());
  pWidget->setGeometry(rect);
  // Id 0 marks a control the presenter never addresses: it gets no name and no entry in mControls.
  if (id != 0) {
    pWidget->setObjectName(QString::number(id));
    mControls.insert(id, pWidget);
  }
  return pWidget;
}

OptionDialogWidget::OptionDialogWidget(QWidget* pParent) : QDialog(pParent), mUnits(DialogUnits::DialogFont()) {
  setFont(DialogUnits::DialogFont());
  setWindowTitle(ToQString(OptionDialog::kTitle));
  setObjectName(QStringLiteral("3000"));
  // A host's application must not end because a plug-in's dialog was its last window.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Fixed size, so the dialog-unit layout is never stretched.
  setFixedSize(mUnits.Size(kWidthUnits, kHeightUnits));

  auto* pDevices = Add<QGroupBox>(3022, QStringLiteral("Device Select:"), 7, 7, 369, 118);
  Add<QLabel>(3023, QStringLiteral("Device List:"), 16, 24, 44, 8, pDevices);
  Add<QComboBox>(OptionDialog::kDeviceList, QString(), 62, 21, 150, 14, pDevices);
  Add<QPushButton>(OptionDialog::kDetect, QStringLiteral("Detect"), 222, 21, 50, 14, pDevices);
  Add<QCheckBox>(OptionDialog::kAutoDetectBox, QStringLiteral("Auto Detect Dev"), 284, 23, 84, 10, pDevices);
  Add<QLabel>(3013, QStringLiteral("PID:"), 16, 46, 30, 8, pDevices);
  Add<QLineEdit>(OptionDialog::kPidEdit, QString(), 48, 44, 70, 12, pDevices);
  Add<QLabel>(3014, QStringLiteral("VID:"), 142, 46, 30, 8, pDevices);
  Add<QLineEdit>(OptionDialog::kVidEdit, QString(), 174, 44, 70, 12, pDevices);
  Add<QLabel>(3016, QStringLiteral("Level:"), 16, 66, 30, 8, pDevices);
  Add<QLineEdit>(OptionDialog::kLevelEdit, QString(), 48, 64, 70, 12, pDevices);
  Add<QLabel>(3015, QStringLiteral("Port:"), 142, 66, 30, 8, pDevices);
  Add<QLineEdit>(OptionDialog::kPortEdit, QString(), 174, 64, 70, 12, pDevices);
  Add<QCheckBox>(OptionDialog::kStopIspBox, QStringLiteral("Stop ISP when detectd more then one CVN device"), 16, 88,
                 220, 10, pDevices);
  Add<QCheckBox>(OptionDialog::kDevInstBox, QStringLiteral("Use Dev Inst Open Dev"), 16, 104, 220, 10, pDevices);

  // Id 0: the speed group is never addressed by the presenter.
  auto* pSpeed = Add<QGroupBox>(0, QStringLiteral("I2C Speed"), 7, 132, 369, 44);
  Add<QLabel>(3005, QStringLiteral("Speed"), 16, 151, 30, 8, pSpeed);
  auto* pSlider = Add<QSlider>(OptionDialog::kSpeedSlider, QString(), 48, 146, 196, 20, pSpeed);
  pSlider->setOrientation(Qt::Horizontal);
  pSlider->setTickPosition(QSlider::TicksBelow);
  // A tick for every value; range and steps come later from SetSlider.
  pSlider->setTickInterval(1);

  auto* pOk = Add<QPushButton>(OptionDialog::kOkButton, QStringLiteral("OK"), 260, 219, 50, 14);
  pOk->setDefault(true);
  Add<QPushButton>(OptionDialog::kCancelButton, QStringLiteral("Cancel"), 326, 219, 50, 14);

  // The four fields only show values the presenter writes with SetText; the user cannot type into
  // them.
  for (const int edit : {OptionDialog::kPidEdit, OptionDialog::kVidEdit, OptionDialog::kLevelEdit,
                         OptionDialog::kPortEdit}) {
    static_cast<QLineEdit*>(Control(edit))->setReadOnly(true);
  }
  // Connect runs after every control exists, since it looks each one up by id.
  Connect();
}

void OptionDialogWidget::Connect() {
  // clicked, not toggled: the presenter's own SetChecked must not come back as a click.
  const auto box = [this](int id, void (OptionDialog::*pAction)(bool)) {
    connect(static_cast<QCheckBox*>(Control(id)), &QCheckBox::clicked, this, [this, pAction](bool checked) {
      if (mpDialog != nullptr) (mpDialog->*pAction)(checked);
    });
  };
  box(OptionDialog::kAutoDetectBox, &OptionDialog::AutoDetectClicked);
  box(OptionDialog::kDevInstBox, &OptionDialog::DevInstClicked);
  box(OptionDialog::kStopIspBox, &OptionDialog::StopIspClicked);
  connect(static_cast<QPushButton*>(Control(OptionDialog::kDetect)), &QPushButton::clicked, this, [this] {
    if (mpDialog != nullptr) mpDialog->Detect();
  });
  // Only user changes arrive here, because SetEntries blocks the list's signals while refilling.
  connect(static_cast<QComboBox*>(Control(OptionDialog::kDeviceList)), &QComboBox::currentIndexChanged, this,
          [this](int index) {
            if (mpDialog != nullptr) mpDialog->Select(index);
          });
  connect(static_cast<QPushButton*>(Control(OptionDialog::kOkButton)), &QPushButton::clicked, this,
          &OptionDialogWidget::accept);
  connect(static_cast<QPushButton*>(Control(OptionDialog::kCancelButton)), &QPushButton::clicked, this,
          &OptionDialogWidget::reject);
}

void OptionDialogWidget::SetEnabled(int control, bool enabled) {
  // Works for any control kind; an unknown id is ignored.
  if (QWidget* pWidget = Control(control)) pWidget->setEnabled(enabled);
}

void OptionDialogWidget::SetChecked(int control, bool checked) {
  // setChecked emits toggled but not clicked, so the presenter's own changes never come back to
  // it.
  if (auto* pBox = qobject_cast<QCheckBox*>(Control(control))) pBox->setChecked(checked);
}

void OptionDialogWidget::SetText(int control, const std::u16string& kText) {
  if (auto* pEdit = qobject_cast<QLineEdit*>(Control(control))) pEdit->setText(ToQString(kText));
}

// An id that is not a combo box is ignored.
void OptionDialogWidget::SetEntries(int control, const std::vector<std::u16string>& kEntries, int selected) {
  auto* pList = qobject_cast<QComboBox*>(Control(control));
  if (pList == nullptr) return;
  // The presenter chooses the selection and shows its fields itself.
  const QSignalBlocker quiet(pList);
  pList->clear();
  for (const std::u16string& kEntry : kEntries) pList->addItem(ToQString(kEntry));
  pList->setCurrentIndex(selected);
}

void OptionDialogWidget::SetSlider(int control, int minimum, int maximum, int lineSize, int position) {
  auto* pSlider = qobject_cast<QSlider*>(Control(control));
  if (pSlider == nullptr) return;
  pSlider->setRange(minimum, maximum);
  // A single step and a page step both move the slider by lineSize.
  pSlider->setSingleStep(lineSize);
  pSlider->setPageStep(lineSize);
  pSlider->setValue(position);
}

void OptionDialogWidget::ShowMessage(const std::u16string& kText) {
  // Parented to this dialog with its title; exec runs a nested loop until the user presses OK.
  QMessageBox box(QMessageBox::NoIcon, windowTitle(), ToQString(kText), QMessageBox::Ok, this);
  box.exec();
}

void OptionDialogWidget::RunModal(OptionDialog& dialog) {
  // The presenter is reachable only while exec runs, so late signals call nothing.
  mpDialog = &dialog;
  exec();
  mpDialog = nullptr;
}

void OptionDialogWidget::accept() {
  // The presenter hears OK before QDialog::accept ends exec.
  if (mpDialog != nullptr) mpDialog->Ok();
  QDialog::accept();
}

// Escape and the window's close button end the dialog as Cancel does.
void OptionDialogWidget::reject() {
  if (mpDialog != nullptr) mpDialog->Cancel();
  QDialog::reject();
}

}  // namespace linkpost
