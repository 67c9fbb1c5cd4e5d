// The framework's floor for the start-up benchmark: a Qt Quick program that loads an empty
// window the way Orbiscope loads its own, and ends after the first drawn frame.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  QQmlApplicationEngine engine;
  engine.load(QUrl(QStringLiteral("qrc:/Resources/main.qml")));
  if (engine.rootObjects().isEmpty()) return -1;
  return QGuiApplication::exec();
}
