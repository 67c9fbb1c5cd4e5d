// The language manager: start language, switching, and a translation that fails to load.
#include <QtTest>

#include <QQmlComponent>
#include <QQmlEngine>
#include <memory>

#include "LanguageManager.h"
#include "LogCapture.h"

namespace {

// Reads the same settings key that storeLanguage writes; an absent key gives an empty string.
QString storedLanguage() { return QSettings("Lumora", "Orbiscope").value("language").toString(); }
// An empty code removes the key instead of storing an empty value, so a start test sees no stored
// language at all.
void storeLanguage(const QString& kCode) {
  QSettings settings("Lumora", "Orbiscope");
  if (kCode.isEmpty()) {
    settings.remove("language");
  } else {
    settings.setValue("language", kCode);
  }
}
// Translates through whatever translators are installed on the application; with none matching,
// the source text "Hello" comes back unchanged.
QString hello() { return QCoreApplication::translate("LanguageTest", "Hello"); }

// Builds a fresh manager, not the process-wide instance, whose system-language source is replaced
// by a lambda holding a copy of the list, so the result never depends on the machine's locale.
std::unique_ptr<LanguageManager> managerWithSystem(const QStringList& kSystem) {
  auto manager = std::make_unique<LanguageManager>();
  manager->setSystemLanguages([kSystem] { return kSystem; });
  return manager;
}

}  // namespace

class LanguageManagerTest : public QObject {
  Q_OBJECT
 private slots:
  // Clearing before every test keeps one test's stored choice from winning the next test's start.
  void init() { storeLanguage(QString()); }

  void availableLanguagesInTableOrder() {
    const QVariantList kList = LanguageManager::instance()->availableLanguages();
    QCOMPARE(kList.size(), 2);
    QCOMPARE(kList[0].toMap().value("code").toString(), QStringLiteral("en_US"));
    QCOMPARE(kList[0].toMap().value("text").toString(), QStringLiteral("English"));
    QCOMPARE(kList[1].toMap().value("code").toString(), QStringLiteral("zh_TW"));
    QCOMPARE(kList[1].toMap().value("text").toString(), QString::fromUtf8("繁體中文"));
    // Repeated instance() calls must give the same object.
    QVERIFY(LanguageManager::instance() == LanguageManager::instance());
  }

  // System entries use hyphens while results use underscores; "zh-Hant-TW" maps to zh_TW but
  // "zh-CN" does not, and the fr-FR row expects en_US even though zh-TW comes second, so a
  // supported later entry is not picked.
  void startLanguage_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("greeting");
    QTest::newRow("system zh-TW") << "" << QStringList{"zh-TW", "en-US"} << "zh_TW" << QString::fromUtf8("你好");
    QTest::newRow("system zh-Hant-TW") << "" << QStringList{"zh-Hant-TW"} << "zh_TW" << QString::fromUtf8("你好");
    QTest::newRow("system zh-CN") << "" << QStringList{"zh-CN"} << "en_US" << "Hello";
    QTest::newRow("system fr-FR") << "" << QStringList{"fr-FR", "zh-TW"} << "en_US" << "Hello";
    QTest::newRow("no system language") << "" << QStringList{} << "en_US" << "Hello";
    QTest::newRow("stored wins") << "zh_TW" << QStringList{"fr-FR"} << "zh_TW" << QString::fromUtf8("你好");
  }
  void startLanguage() {
    QFETCH(QString, stored);
    QFETCH(QStringList, system);
    QFETCH(QString, expected);
    QFETCH(QString, greeting);
    storeLanguage(stored);
    auto manager = managerWithSystem(system);
    // The spy is attached before initSystemLanguage so its single emission is counted.
    QSignalSpy changed(manager.get(), &LanguageManager::languageChanged);
    manager->initSystemLanguage();
    QCOMPARE(manager->currentLanguageCode(), expected);
    // The start language is written to settings even when it came from the system list.
    QCOMPARE(storedLanguage(), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(hello(), greeting);
  }

  void storedCodeWithoutTranslationKeepsSourceTexts() {
    // de_DE has a stored code but no translation; it still beats the system's zh-TW.
    storeLanguage("de_DE");
    auto manager = managerWithSystem({"zh-TW"});
    // The capture must exist before initSystemLanguage so the failure message is caught.
    LogCapture log;
    manager->initSystemLanguage();
    QCOMPARE(manager->currentLanguageCode(), QStringLiteral("de_DE"));
    QVERIFY(log.contains("Failed to load translation for language: de_DE"));
    QCOMPARE(hello(), QStringLiteral("Hello"));
  }

  // The QML object exists before the manager gets the engine, so the later text change can only
  // come from a retranslation of its qsTranslate binding.
  void switchingRetranslatesOnceAndSameCodeDoesNothing() {
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nQtObject { property string text: qsTranslate(\"LanguageTest\", \"Hello\") }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));

    auto manager = managerWithSystem({"zh-TW"});
    manager->setEngine(&engine);
    manager->initSystemLanguage();
    QCOMPARE(object->property("text").toString(), QString::fromUtf8("你好"));

    QSignalSpy changed(manager.get(), &LanguageManager::languageChanged);
    // Writing a marker shows whether the no-op switch touched settings at all.
    storeLanguage("marker");
    manager->changeLanguage("zh_TW");
    QCOMPARE(changed.count(), 0);
    QCOMPARE(storedLanguage(), QStringLiteral("marker"));

    manager->changeLanguage("en_US");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(manager->currentLanguageCode(), QStringLiteral("en_US"));
    QCOMPARE(storedLanguage(), QStringLiteral("en_US"));
    QCOMPARE(hello(), QStringLiteral("Hello"));
    QCOMPARE(object->property("text").toString(), QStringLiteral("Hello"));
  }

  void failedLoadKeepsTheCurrentTranslation() {
    auto manager = managerWithSystem({"zh-TW"});
    manager->initSystemLanguage();
    QSignalSpy changed(manager.get(), &LanguageManager::languageChanged);
    LogCapture log;
    // fr_FR has no translation, so the switch must leave code, settings, signal count and
    // installed translation as they were.
    manager->changeLanguage("fr_FR");
    QVERIFY(log.contains("Failed to load translation for language: fr_FR"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(manager->currentLanguageCode(), QStringLiteral("zh_TW"));
    QCOMPARE(storedLanguage(), QStringLiteral("zh_TW"));
    QCOMPARE(hello(), QString::fromUtf8("你好"));
    // Coming back to the current language after the failure changes nothing either.
    manager->changeLanguage("zh_TW");
    QCOMPARE(changed.count(), 0);
  }

  // Last: the process-wide manager keeps its translation until the process ends, after the
  // application object (the translation's parent) is gone; leaving must not crash.
  void processWideManagerOutlivesTheApplication() {
    // Uses the process-wide instance, whose translation outlives the application object destroyed
    // after qExec returns.
    LanguageManager::instance()->changeLanguage("zh_TW");
    QCOMPARE(LanguageManager::instance()->currentLanguageCode(), QStringLiteral("zh_TW"));
    QCOMPARE(hello(), QString::fromUtf8("你好"));
  }
};

int main(int argc, char** argv) {
  // Settings of this run stay in a folder of its own.
  QTemporaryDir config;
  // Set before the application and any QSettings exist, so every settings file of this run lands
  // in the temporary folder, which is removed when main returns.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  QCoreApplication app(argc, argv);
  LanguageManagerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "LanguageManagerTest.moc"
