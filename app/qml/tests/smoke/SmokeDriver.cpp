// Linked into a copy of Orbiscope for the smoke test: once the window is up, it acts like a
// user on the Recommend page. It skips the tutorial of a first start, installs the first card that offers "Install" (confirming
// the no-monitor question when it comes), waits until that card offers "Open", prints
// "[smoke] <name> Open" and ends the program with 0.
#include <QCoreApplication>
#include <QPointer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <cstdio>

namespace {

// Depth-first search in child order; the root itself is tested first, so the first match in that
// order wins.
QQuickItem* findItem(QQuickItem* pRoot, const QString& kName) {
  if (!pRoot)
    return nullptr;
  if (pRoot->objectName() == kName)
    return pRoot;
  for (QQuickItem* pChild : pRoot->childItems()) {
    if (QQuickItem* pFound = findItem(pChild, kName))
      return pFound;
  }
  return nullptr;
}

void collectShownCards(QQuickItem* pRoot, QList<QQuickItem*>& cards) {
  // A hidden item's whole subtree is skipped, so cards inside hidden pages are not collected.
  if (!pRoot || !pRoot->isVisible())
    return;
  if (pRoot->objectName().startsWith(QLatin1String("card_")))
    cards << pRoot;
  for (QQuickItem* pChild : pRoot->childItems())
    collectShownCards(pChild, cards);
}

bool isShown(const QQuickItem* kItem) {
  // An item counts as shown only when visible, not fully transparent and at full scale or more; an
  // item scaled below 1 is treated as not yet shown.
  return kItem && kItem->isVisible() && kItem->opacity() > 0 && kItem->scale() >= 1.0;
}

void click(QQuickWindow* pWindow, QQuickItem* pItem) {
  // The centre is mapped into scene coordinates, which the window-level click uses.
  const QPointF kCentre = pItem->mapToScene(QPointF(pItem->width() / 2, pItem->height() / 2));
  QTest::mouseClick(pWindow, Qt::LeftButton, Qt::NoModifier, kCentre.toPoint());
}

class SmokeDriver : public QObject {
 public:
  explicit SmokeDriver(QObject* pParent) : QObject(pParent) {
    connect(&mTimer, &QTimer::timeout, this, &SmokeDriver::step);
    // One step runs every 250 ms; the driver only polls and never waits inside a step.
    mTimer.start(250);
  }

 private:
  enum Step { SkipTutorial, FindCard, Confirm, WaitForOpen };

  QQuickWindow* window() const {
    for (QWindow* pWindow : QGuiApplication::topLevelWindows()) {
      auto* pQuick = qobject_cast<QQuickWindow*>(pWindow);
      // The window must be exposed and carry a confirmPopup property, which tells the main window
      // apart from other top-level windows.
      if (pQuick && pQuick->isExposed() && pQuick->property("confirmPopup").isValid())
        return pQuick;
    }
    return nullptr;
  }

  // The page in front that holds the shared confirm popup's dialog, when one is open.
  QQuickItem* openDialog(QQuickWindow* pWindow) const {
    auto* pPopup = pWindow->property("confirmPopup").value<QObject*>();
    if (!pPopup || !pPopup->property("opened").toBool())
      return nullptr;
    auto* pLoader = pPopup->property("contentLoader").value<QObject*>();
    return pLoader ? pLoader->property("item").value<QQuickItem*>() : nullptr;
  }

  void step() {
    QQuickWindow* pWindow = window();
    if (!pWindow)
      return;
    switch (mStep) {
      case SkipTutorial: {
        // A first start greets with the tutorial, which covers the window until skipped.
        auto* pTutorial = pWindow->property("tutorialPage").value<QObject*>();
        if (pTutorial && pTutorial->property("opened").toBool()) {
          auto* pContent = pTutorial->property("contentItem").value<QQuickItem*>();
          if (QQuickItem* pSkip = findItem(pContent, QStringLiteral("skipButton"))) {
            std::printf("[smoke] skipping the tutorial\n");
            std::fflush(stdout);
            click(pWindow, pSkip);
          }
          return;
        }
        // While the tutorial is still visible after closing, the step waits; only then does the
        // card search start.
        if (pTutorial && pTutorial->property("visible").toBool())
          return;
        mStep = FindCard;
        return;
      }
      case FindCard: {
        QList<QQuickItem*> cards;
        collectShownCards(pWindow->contentItem(), cards);
        // Cards are tried in tree order, and the first with a shown Install button is chosen.
        for (QQuickItem* pCard : cards) {
          QQuickItem* pButton = findItem(pCard, QStringLiteral("applicationButton"));
          if (isShown(pButton) && pButton->property("text").toString() == QLatin1String("Install")) {
            mCard = pCard;
            mName = pCard->property("appName").toString();
            std::printf("[smoke] installing %s\n", qPrintable(mName));
            std::fflush(stdout);
            click(pWindow, pButton);
            mStep = Confirm;
            return;
          }
        }
        return;
      }
      case Confirm: {
        // This step looks once: whether or not a dialog was open on this tick, the next tick waits
        // for Open.
        if (QQuickItem* pDialog = openDialog(pWindow)) {
          if (QQuickItem* pYes = findItem(pDialog, QStringLiteral("confirmButton"))) {
            std::printf("[smoke] confirming: %s\n", qPrintable(pDialog->property("description").toString()));
            std::fflush(stdout);
            click(pWindow, pYes);
          }
        }
        mStep = WaitForOpen;
        return;
      }
      case WaitForOpen: {
        // mCard is a QPointer, so it reads null once the card item is destroyed and the step just
        // returns.
        if (!mCard)
          return;
        QQuickItem* pButton = findItem(mCard, QStringLiteral("applicationButton"));
        if (isShown(pButton) && pButton->property("text").toString() == QLatin1String("Open")) {
          std::printf("[smoke] %s Open\n", qPrintable(mName));
          std::fflush(stdout);
          mTimer.stop();
          // The program ends through the event loop with code 0.
          QCoreApplication::exit(0);
        }
        return;
      }
    }
  }

  QTimer mTimer;
  Step mStep = SkipTutorial;
  QPointer<QQuickItem> mCard;
  QString mName;
};

void startSmokeDriver() {
  // Parented to the application object so it is deleted with it; Q_COREAPP_STARTUP_FUNCTION runs
  // this once that object has been constructed.
  new SmokeDriver(QCoreApplication::instance());
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startSmokeDriver)
