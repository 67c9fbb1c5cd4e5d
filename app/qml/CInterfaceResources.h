#pragma once

#include <QStringList>
#include <QUrl>

// Where the program finds its user interface in the linked resources.
class CInterfaceResources {
 public:
  // "qrc:/Resources/main.qml"
  static QUrl mainQmlUrl();
  // The three Inter faces, as resource paths.
  static QStringList fontFiles();
  // Adds the Inter faces to the application's fonts; returns how many loaded. A face that
  // fails is logged and the others are still added.
  static int addFonts();
  // Videos play through the media library's own decoders: the system's media framework may
  // lack the parts the players need and fail as soon as a player is made. Sets
  // QT_MEDIA_BACKEND to "ffmpeg" unless it is set already; returns whether it set it. Call it
  // before the application object is made; every program that links the interface does so
  // before main.
  static bool chooseMediaBackend();
};
