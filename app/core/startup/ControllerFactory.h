#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <fstream>
#include <memory>

class QGuiApplication;
class QQmlApplicationEngine;
class QQmlEngine;
class QJSEngine;
class CModuleFactory;
class Controller;

// Turns the built modules into a running QML window: hands the modules to the controller,
// lets it wire them, registers the QML module "Controller" and loads the main window.
class ControllerFactory : public QObject {
  Q_OBJECT
 public:
  using SingletonProvider = QObject* (*)(QQmlEngine*, QJSEngine*);

  static inline const QString kMainQmlUrl = QStringLiteral("qrc:/Resources/main.qml");

  explicit ControllerFactory(QObject* pParent = nullptr);
  ~ControllerFactory() override;

  virtual void initialize(QGuiApplication* pApplication, QQmlApplicationEngine* pEngine);

  void setScreenkeepLogStream(std::shared_ptr<std::wofstream> stream);
  SingletonProvider prepareModules();
  // Hands the modules of the table and a new catalogue address builder to the controller.
  static void handModules(CModuleFactory& modules, Controller& controller);

  // Registers the QML module "Controller" 1.0 with the singleton and the three enumeration
  // types.
  static void registerQmlTypes(SingletonProvider provider);
};
