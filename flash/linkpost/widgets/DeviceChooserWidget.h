#pragma once

// The window of the device chooser "Select Auto Detect Hidlane Device": one drop-down entry
// per device that answered probing. The presenter keeps the choice; this only shows it.

#include <QDialog>
#include <QMap>

#include "DeviceChooser.h"
#include "widgets/DialogUnits.h"

namespace linkpost {

class DeviceChooserWidget final : public QDialog, public DeviceChooserView {
 public:
  static constexpr int kWidthUnits = 309;
  static constexpr int kHeightUnits = 110;
  enum Control : int { kLabel = 3026, kList = 3025, kOk = 1, kCancel = 2 };

  explicit DeviceChooserWidget(QWidget* pParent = nullptr);

  void ShowEntries(const std::vector<std::u16string>& kEntries, int selected) override;
  void RunModal(DeviceChooser& chooser) override;

  QWidget* Control(int id) const { return mControls.value(id, nullptr); }
  const DialogUnits& Units() const { return mUnits; }

  void accept() override;
  void reject() override;

 private:
  template <typename Widget>
  Widget* Add(int id, const QString& kText, int x, int y, int width, int height);

  DialogUnits mUnits;
  QMap<int, QWidget*> mControls;
  DeviceChooser* mpChooser = nullptr;
};

}  // namespace linkpost
