#pragma once

// Plays the user of a modal window without waiting on the clock: a zero-time timer armed just
// before the action that opens the window fires inside the window's own event loop, where
// the window is the active modal one.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace linkposttest {

// kAnswer gets the active modal window (null when none opened).
inline void AnswerNextModal(std::function<void(QWidget*)> answer) {
  QTimer::singleShot(0, qApp, [answer = std::move(answer)] { answer(QApplication::activeModalWidget()); });
}

// The next modal window is expected to be a message box: its text is appended to *pTexts
// (or "<none>" when no message box opened) and its OK button pressed.
inline void PressOkOnNextMessage(QStringList* pTexts) {
  AnswerNextModal([pTexts](QWidget* pWindow) {
    auto* pBox = qobject_cast<QMessageBox*>(pWindow);
    if (pBox == nullptr) {
      pTexts->append(QStringLiteral("<none>"));
      return;
    }
    pTexts->append(pBox->text());
    pBox->button(QMessageBox::Ok)->click();
  });
}

// Saves a picture of the window for people to look at, when the build asks for them.
// False when the picture could not be written.
inline bool SaveScreenshot(QWidget& window, const QString& kName) {
  const QString kFolder = qEnvironmentVariable("ORBIS_SCREENSHOT_DIR");
  if (kFolder.isEmpty()) return true;
  return window.grab().save(kFolder + QLatin1Char('/') + kName);
}

}  // namespace linkposttest
