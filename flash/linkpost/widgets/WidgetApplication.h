#pragma once

// The widget application a Linkpost dialog runs in. Linkpost lives in a host process that may
// or may not run Qt: a running widget application is used as it is (on its own thread only);
// without any application one is made for the dialog and destroyed after it, so a host that
// makes its own application later finds none left behind.

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QApplication;

namespace linkpost {

class WidgetApplication {
 public:
  // An application for this thread, or null with *pReason saying why no window can be shown.
  static std::unique_ptr<WidgetApplication> Enter(QString* pReason);

  // Whether a display is named (DISPLAY or WAYLAND_DISPLAY) and the Qt platform that an own
  // application would start can reach it. Starting a platform that cannot connect ends the
  // whole process inside Qt, so this is checked first; *pArguments gets what selects it.
  static bool PlatformUsable(std::vector<QByteArray>* pArguments, QString* pReason);

  ~WidgetApplication();
  WidgetApplication(const WidgetApplication&) = delete;
  WidgetApplication& operator=(const WidgetApplication&) = delete;

  bool Owned() const { return mpOwned != nullptr; }

 private:
  WidgetApplication() = default;

  // QApplication keeps references to the argument count and vector for its whole life.
  std::vector<QByteArray> mArguments;
  std::vector<char*> mArgv;
  int mArgc = 0;
  std::unique_ptr<QApplication> mpOwned;
};

}  // namespace linkpost
