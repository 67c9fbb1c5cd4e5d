/*
 * Locates the interface's main QML file and fonts in the linked resources, registers those fonts
 * with the application, and picks the ffmpeg media backend through the environment unless one is
 * already set.
 */
#include "CInterfaceResources.h"

#include <QDebug>
#include <QFontDatabase>

QUrl CInterfaceResources::mainQmlUrl() {
  return QUrl(QStringLiteral("qrc:/Resources/main.qml"));
}

QStringList CInterfaceResources::fontFiles() {
  return {QStringLiteral(":/Resources/fonts/Inter-Regular.ttf"),
          QStringLiteral(":/Resources/fonts/Inter-Medium.ttf"),
          QStringLiteral(":/Resources/fonts/Inter-SemiBold.ttf")};
}

int CInterfaceResources::addFonts() {
  int loaded = 0;
  for (const QString& kFile : fontFiles()) {
    // A negative id means the face could not be read or registered; it is skipped and not counted.
    if (QFontDatabase::addApplicationFont(kFile) < 0) {
      qWarning() << "[CInterfaceResources::addFonts]" << "Failed to add font:" << kFile;
      continue;
    }
    ++loaded;
  }
  return loaded;
}

bool CInterfaceResources::chooseMediaBackend() {
  if (qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
    return false;
  qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
  return true;
}
