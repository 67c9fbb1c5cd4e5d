/*
 * Registers this object as the desktop services handler for six schemes, so any
 * QDesktopServices::openUrl for them calls its open slot, which appends the address as a string
 * and emits urlsChanged; the destructor removes the handlers again.
 */
#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Takes the addresses the interface hands to the system's browser, so tests see them and no
// browser starts.
class OpenedUrls : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList urls READ urls NOTIFY urlsChanged)
 public:
  explicit OpenedUrls(QObject* pParent = nullptr) : QObject(pParent) {
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
  }
  ~OpenedUrls() override {
    // Unsetting on destruction stops desktop services from keeping a handler that points at a
    // deleted object.
    for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  }
  QStringList urls() const { return mUrls; }
  Q_INVOKABLE void clear() {
    mUrls.clear();
    emit urlsChanged();
  }

 public slots:
  void open(const QUrl& kUrl) {
    mUrls.append(kUrl.toString());
    emit urlsChanged();
  }

 signals:
  void urlsChanged();

 private:
  QStringList mUrls;
};
