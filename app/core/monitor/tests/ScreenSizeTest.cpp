/*
 * Checks that the minimum available screen size takes width and height separately, each as the
 * minimum over all screens. With 1920 x 1040 and 1280 x 1400 the result is 1280 from B and 1040
 * from A.
 */
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "CMonitorListModel.h"
#include "CMonitorManager.h"
#include "CMonitorModule.h"

// The smallest available size over every screen, width and height taken independently.
class ScreenSizeTest : public QObject {
  Q_OBJECT

 private slots:
  void widthAndHeightFromDifferentScreens() {
    QCOMPARE(QGuiApplication::screens().size(), 2);
    auto manager = std::make_shared<CMonitorManager>(nullptr, nullptr, nullptr);
    CMonitorModule module(manager, std::make_shared<CMonitorListModel>(manager));
    QCOMPARE(module.getMinimumScreenAvailableSize(), QSize(1280, 1040));
  }
};

int main(int argc, char** argv) {
  // Two offscreen screens of 1920 x 1040 and 1280 x 1400.
  QTemporaryDir folder;
  const QString kConfig = folder.filePath("screens.json");
  QFile file(kConfig);
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(R"({"screens": [{"name": "A", "x": 0, "y": 0, "width": 1920, "height": 1040},
                             {"name": "B", "x": 1920, "y": 0, "width": 1280, "height": 1400}]})");
  file.close();
  // Set before QGuiApplication is constructed, because the platform plugin and its screen
  // configuration are chosen there.
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + kConfig.toUtf8());
  QGuiApplication app(argc, argv);
  ScreenSizeTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ScreenSizeTest.moc"
