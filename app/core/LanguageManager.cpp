/*
 * Keeps one installed translator for the chosen language code and stores the user's choice in
 * QSettings under "language". initSystemLanguage picks a code and hands it to changeLanguage.
 * changeLanguage loads the new translation before removing the old one, stores the code,
 * retranslates the engine if one is set and emits languageChanged.
 */
#include "LanguageManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocale>
#include <QQmlEngine>
#include <QSettings>
#include <QTranslator>

namespace {
const QString kLanguageKey = QStringLiteral("language");
const QString kFallbackCode = QStringLiteral("en_US");
}  // namespace

std::shared_ptr<LanguageManager> LanguageManager::instance() {
  // A function-local static, so the instance is created once even when first calls happen at the
  // same time.
  static const std::shared_ptr<LanguageManager> sInstance = std::make_shared<LanguageManager>();
  return sInstance;
}

LanguageManager::LanguageManager(QObject* pParent)
    : QObject(pParent),
      mLanguages({{QStringLiteral("en_US"), QStringLiteral("English")},
                  {QStringLiteral("zh_TW"), QString::fromUtf8("繁體中文")}}),
      mSystemLanguages([] { return QLocale::system().uiLanguages(); }) {}

LanguageManager::~LanguageManager() {
  // The translator's parent is the application object. The QPointer becomes null once that object
  // has deleted it, and then nothing is removed.
  if (mpTranslator != nullptr) {
    QCoreApplication::removeTranslator(mpTranslator);
    delete mpTranslator;
  }
}

QVariantList LanguageManager::availableLanguages() const {
  QVariantList list;
  for (const auto& kLanguage : mLanguages) {
    list << QVariantMap{{QStringLiteral("code"), kLanguage.first}, {QStringLiteral("text"), kLanguage.second}};
  }
  return list;
}

void LanguageManager::initSystemLanguage() {
  QSettings settings(mOrganizationName, mApplicationName);
  const QString kStored = settings.value(kLanguageKey, QString()).toString();
  if (!kStored.isEmpty()) {
    mCurrentLanguageCode = kStored;
  } else {
    const QStringList kSystem = mSystemLanguages ? mSystemLanguages() : QStringList();
    // "zh-TW" and "zh-Hant-TW" both name zh_TW.
    const QString kCandidate = kSystem.isEmpty() ? kFallbackCode : QLocale(kSystem.first()).name();
    // A code not in mLanguages falls back: "de-DE" gives "de_DE", which is not found, so "en_US"
    // stays.
    mCurrentLanguageCode = kFallbackCode;
    for (const auto& kLanguage : mLanguages) {
      if (kLanguage.first == kCandidate) mCurrentLanguageCode = kCandidate;
    }
  }
  qDebug() << "[LanguageManager] initSystemLanguage: loaded" << mCurrentLanguageCode;
  changeLanguage(mCurrentLanguageCode);
}

void LanguageManager::changeLanguage(const QString& langCode) {
  // The first call from initSystemLanguage passes this check even though the code already matches,
  // because no translator is installed yet.
  if (langCode == mCurrentLanguageCode && mpTranslator != nullptr) return;

  auto* pTranslator = new QTranslator(QCoreApplication::instance());
  // QTranslator looks for langCode in the folder and also tries it with the ".qm" suffix.
  if (!pTranslator->load(langCode, mTranslationFolder)) {
    qWarning("Failed to load translation for language: %s", langCode.toUtf8().constData());
    delete pTranslator;
    return;
  }
  if (mpTranslator != nullptr) {
    QCoreApplication::removeTranslator(mpTranslator);
    delete mpTranslator;
  }
  mpTranslator = pTranslator;
  QCoreApplication::installTranslator(mpTranslator);
  mCurrentLanguageCode = langCode;
  QSettings settings(mOrganizationName, mApplicationName);
  settings.setValue(kLanguageKey, langCode);
  if (mpEngine != nullptr) mpEngine->retranslate();
  emit languageChanged();
  qInfo() << "[ LanguageManager::changeLanguage ]" << "Now the language" << langCode;
}
