#pragma once

#include <QObject>

class QCoreApplication;

// Tells of the application's quit request the moment it is made: the close button's
// Qt.quit(), the window manager closing the window and the last window closing all reach the
// application as one quit event. The event loop returns only when the GUI thread gets back to
// it, which a nested wait (a catalogue load) can put off for as long as a transfer lasts; work
// that must stop at once listens here instead of waiting for aboutToQuit.
//
// The main window never refuses to close, so a quit request is never taken back.
class CQuitRequestFilter : public QObject {
  Q_OBJECT
 public:
  // Watches the application object; a child of it.
  static CQuitRequestFilter* install(QCoreApplication* pApplication);

  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 signals:
  // At each quit request; the controller's clean-up acts on the first only.
  void quitRequested();

 private:
  explicit CQuitRequestFilter(QCoreApplication* pApplication);
};
