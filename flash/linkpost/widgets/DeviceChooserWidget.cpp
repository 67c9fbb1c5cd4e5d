/*
 * Builds the device chooser dialog in dialog units: a label, a drop-down list and OK and Cancel
 * buttons, each kept in mControls under its id and carrying that id as object name. The widget
 * only shows and forwards: list changes, OK and Cancel go to the DeviceChooser that RunModal holds
 * for the length of exec. ShowEntries refills the list with signals blocked, so refilling is never
 * reported back to the chooser.
 */
#include "DeviceChooserWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace linkpost {

template <typename Widget>
Widget* DeviceChooserWidget::Add(int id, const QString& kText, int x, int y, int width, int height) {
  // Parented to the dialog, which owns and deletes the control.
  auto* pWidget = new Widget(this);
  // QComboBox has no setText, so its text argument is ignored.
  if constexpr (!std::is_same_v<Widget, QComboBox>) pWidget->setText(kText);
  pWidget->setGeometry(mUnits.Rect(x, y, width, height));
  // The id as object name lets a control be found by id with findChild as well as through Control.
  pWidget->setObjectName(QString::number(id));
  mControls.insert(id, pWidget);
  return pWidget;
}

DeviceChooserWidget::DeviceChooserWidget(QWidget* pParent)
    : QDialog(pParent), mUnits(DialogUnits::DialogFont()) {
  setFont(DialogUnits::DialogFont());
  setWindowTitle(QString::fromStdU16String(DeviceChooser::kTitle));
  setObjectName(QStringLiteral("3001"));
  // A host's application must not end because a plug-in's dialog was its last window.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(mUnits.Size(kWidthUnits, kHeightUnits));

  Add<QLabel>(kLabel, QString(), 7, 10, 295, 8);
  auto* pList = Add<QComboBox>(kList, QString(), 7, 24, 295, 14);
  auto* pOk = Add<QPushButton>(kOk, QStringLiteral("OK"), 193, 89, 50, 14);
  pOk->setDefault(true);
  auto* pCancel = Add<QPushButton>(kCancel, QStringLiteral("Cancel"), 252, 89, 50, 14);

  // Forwarded only while RunModal holds a chooser; changes made by ShowEntries never arrive here.
  connect(pList, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (mpChooser != nullptr) mpChooser->Select(index);
  });
  connect(pOk, &QPushButton::clicked, this, &DeviceChooserWidget::accept);
  connect(pCancel, &QPushButton::clicked, this, &DeviceChooserWidget::reject);
}

void DeviceChooserWidget::ShowEntries(const std::vector<std::u16string>& kEntries, int selected) {
  auto* pList = static_cast<QComboBox*>(Control(kList));
  // The blocker silences currentIndexChanged through clear, addItem and setCurrentIndex and lifts
  // at the end of scope, so the chooser is not told of a selection it chose itself.
  const QSignalBlocker quiet(pList);
  pList->clear();
  for (const std::u16string& kEntry : kEntries) pList->addItem(QString::fromStdU16String(kEntry));
  pList->setCurrentIndex(selected);
}

void DeviceChooserWidget::RunModal(DeviceChooser& chooser) {
  // The chooser pointer is set only for the span of exec, so signals arriving outside it reach no
  // chooser.
  mpChooser = &chooser;
  exec();
  mpChooser = nullptr;
}

void DeviceChooserWidget::accept() {
  // The chooser hears OK before QDialog::accept ends exec.
  if (mpChooser != nullptr) mpChooser->Ok();
  QDialog::accept();
}

// Escape and the window's close button end the chooser as Cancel does.
void DeviceChooserWidget::reject() {
  if (mpChooser != nullptr) mpChooser->Cancel();
  QDialog::reject();
}

}  // namespace linkpost
