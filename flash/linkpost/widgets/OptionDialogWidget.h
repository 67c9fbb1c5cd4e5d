#pragma once

// The window of the option dialog "Hidlane Option": the controls of its template, laid out in
// dialog units, each named by its control id. It shows what the presenter tells it and hands
// the user's clicks to the presenter; it decides nothing itself.

#include <QDialog>
#include <QMap>

#include "OptionDialog.h"
#include "widgets/DialogUnits.h"

class QComboBox;
class QSlider;

namespace linkpost {

class OptionDialogWidget final : public QDialog, public OptionDialogView {
 public:
  // Template size in dialog units.
  static constexpr int kWidthUnits = 383;
  static constexpr int kHeightUnits = 240;

  explicit OptionDialogWidget(QWidget* pParent = nullptr);

  void SetEnabled(int control, bool enabled) override;
  void SetChecked(int control, bool checked) override;
  void SetText(int control, const std::u16string& kText) override;
  void SetEntries(int control, const std::vector<std::u16string>& kEntries, int selected) override;
  void SetSlider(int control, int minimum, int maximum, int lineSize, int position) override;
  void ShowMessage(const std::u16string& kText) override;
  void RunModal(OptionDialog& dialog) override;

  // The control with this id; null for an id the template does not have.
  QWidget* Control(int id) const { return mControls.value(id, nullptr); }
  const DialogUnits& Units() const { return mUnits; }

  void accept() override;
  void reject() override;

 private:
  template <typename Widget>
  Widget* Add(int id, const QString& kText, int x, int y, int width, int height, QWidget* pParent = nullptr);
  void Connect();

  DialogUnits mUnits;
  QMap<int, QWidget*> mControls;
  OptionDialog* mpDialog = nullptr;
};

}  // namespace linkpost
