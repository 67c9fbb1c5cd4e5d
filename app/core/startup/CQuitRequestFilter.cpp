#include "CQuitRequestFilter.h"

#include <QCoreApplication>
#include <QEvent>

CQuitRequestFilter::CQuitRequestFilter(QCoreApplication* pApplication) : QObject(pApplication) {}

CQuitRequestFilter* CQuitRequestFilter::install(QCoreApplication* pApplication) {
  auto* pFilter = new CQuitRequestFilter(pApplication);
  pApplication->installEventFilter(pFilter);
  return pFilter;
}

bool CQuitRequestFilter::eventFilter(QObject* pWatched, QEvent* pEvent) {
  // A filter on the application sees every event of the GUI thread; only the application's
  // own quit event counts.
  if (pEvent->type() == QEvent::Quit && pWatched == parent()) emit quitRequested();
  return false;
}
