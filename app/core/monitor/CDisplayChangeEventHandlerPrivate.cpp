#include "CDisplayChangeEventHandlerPrivate.h"

#include <QGuiApplication>
#include <QScreen>

#include "CDisplayChangeEventHandler.h"

CDisplayChangeEventHandlerPrivate::CDisplayChangeEventHandlerPrivate(
    CDisplayChangeEventHandler* owner, std::shared_ptr<CQTimerConnector> timerIn)
    : q(owner), timer(std::move(timerIn)) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;  // no screens without a GUI application; the trigger still works
  connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    watchScreen(screen);
    q->handleDisplayChange();
  });
  connect(app, &QGuiApplication::screenRemoved, this,
          &CDisplayChangeEventHandlerPrivate::handleScreenChange);
  const auto kScreens = QGuiApplication::screens();
  for (QScreen* screen : kScreens) watchScreen(screen);
}

void CDisplayChangeEventHandlerPrivate::watchScreen(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this,
          &CDisplayChangeEventHandlerPrivate::handleScreenChange, Qt::UniqueConnection);
  // The monitor list shows the refresh rate, so its change is a display change too.
  connect(screen, &QScreen::refreshRateChanged, this,
          &CDisplayChangeEventHandlerPrivate::handleScreenChange, Qt::UniqueConnection);
}

void CDisplayChangeEventHandlerPrivate::handleScreenChange() { q->handleDisplayChange(); }
