#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class QQmlEngine;
class QTranslator;

// The interface language: the current code, its installed translation, the user's stored
// choice and the QML engine's retranslation. Used on the GUI thread.
class LanguageManager : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString currentLanguageCode READ currentLanguageCode NOTIFY languageChanged)
  Q_PROPERTY(QVariantList availableLanguages READ availableLanguages CONSTANT)
 public:
  using SystemLanguages = std::function<QStringList()>;

  // The process-wide instance, created on the first call.
  static std::shared_ptr<LanguageManager> instance();

  explicit LanguageManager(QObject* pParent = nullptr);
  ~LanguageManager() override;

  // Switches to langCode. The new translation is loaded first; when it cannot be loaded the
  // current one stays installed and nothing else changes.
  Q_INVOKABLE void changeLanguage(const QString& langCode);
  // The stored choice, else the system's interface language when it is one of ours, else
  // "en_US"; then changeLanguage with it.
  Q_INVOKABLE void initSystemLanguage();

  QString currentLanguageCode() const { return mCurrentLanguageCode; }
  QVariantList availableLanguages() const;

  // The engine whose translated texts are re-evaluated on a change (not owned).
  void setEngine(QQmlEngine* pEngine) { mpEngine = pEngine; }
  // Where the ".qm" files are looked for; ":/Resources/translations" by default.
  void setTranslationFolder(const QString& kFolder) { mTranslationFolder = kFolder; }
  // The system's interface languages, most preferred first; QLocale's by default.
  void setSystemLanguages(SystemLanguages source) { mSystemLanguages = std::move(source); }

 signals:
  void languageChanged();

 private:
  const QString mOrganizationName = QStringLiteral("Lumora");
  const QString mApplicationName = QStringLiteral("Orbiscope");
  QString mCurrentLanguageCode;
  // Owned by the application object, which may be gone before this process-wide manager.
  QPointer<QTranslator> mpTranslator;
  QQmlEngine* mpEngine = nullptr;
  const QList<QPair<QString, QString>> mLanguages;
  QString mTranslationFolder = QStringLiteral(":/Resources/translations");
  SystemLanguages mSystemLanguages;
};
