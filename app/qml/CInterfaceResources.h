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
};
