// Runs the interface's Qt Quick tests with the program's resources, the real language
// manager and a fake "Controller" module that records calls.
#include <QCoreApplication>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "CInterfaceResources.h"
#include "FakeOAuth.h"
#include "LanguageManager.h"
#include "OpenedUrls.h"

class Setup : public QObject {
  Q_OBJECT
 public slots:
  // Runs once the application object exists and before any QML is loaded.
  void applicationAvailable() { CInterfaceResources::addFonts(); }

  void qmlEngineAvailable(QQmlEngine* pEngine) {
    pEngine->addImportPath(QStringLiteral(ORBIS_FAKE_MODULES));
    // A new manager replaces any earlier one each time an engine is handed over.
    mLanguage = std::make_unique<LanguageManager>();
    mLanguage->setEngine(pEngine);
    // The system languages are fixed to en-US and the language set to en_US, so results do not
    // depend on the machine's locale.
    mLanguage->setSystemLanguages([] { return QStringList{QStringLiteral("en-US")}; });
    mLanguage->changeLanguage(QStringLiteral("en_US"));
    pEngine->rootContext()->setContextProperty(QStringLiteral("languageManager"), mLanguage.get());
    pEngine->rootContext()->setContextProperty(QStringLiteral("oauth"), &mOAuth);
    pEngine->rootContext()->setContextProperty(QStringLiteral("openedUrls"), &mOpenedUrls);
    // The clip path is a build-time macro turned into a file URL string the QML players can use.
    pEngine->rootContext()->setContextProperty(
        QStringLiteral("testClip"), QUrl::fromLocalFile(QStringLiteral(ORBIS_TEST_CLIP)).toString());
    // Screenshots go to ORBIS_SCREENSHOT_DIR when set, else to the working directory.
    pEngine->rootContext()->setContextProperty(
        QStringLiteral("screenshotFolder"),
        qEnvironmentVariable("ORBIS_SCREENSHOT_DIR", QDir::currentPath()));
  }

  void cleanupTestCase() { mLanguage.reset(); }

 private:
  std::unique_ptr<LanguageManager> mLanguage;
  FakeOAuth mOAuth;
  OpenedUrls mOpenedUrls;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_tests, Setup)

#include "QuickTestMain.moc"
