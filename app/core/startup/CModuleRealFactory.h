#pragma once

#include <QObject>
#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <vector>

class CApplicationModule;
class CGoogleAnalyticsManager;
class CMonitorModule;
class CSystemEventManager;
class CRemoteDataModule;
class CRemoteDataManager;
class CLocalDataManager;
class CConfigModule;
class CSystemStatusModule;
class CApplicationDetailModule;

// The builders of Orbiscope's modules: each creates one module with every collaborator it
// owns and passes them in through constructors. Builders only construct; the controller
// connects and starts the modules.
class CModuleRealFactory : public QObject {
  Q_OBJECT
 public:
  // One entry of the build order: the key the module is kept under and its builder, which
  // returns a std::any around a std::shared_ptr of the module's class. A module whose classes
  // are not part of this program has no builder.
  struct Builder {
    QString key;
    std::function<std::any()> build;
  };

  static inline const QString kApplicationModuleKey = QStringLiteral("class CApplicationModule");
  static inline const QString kMonitorModuleKey = QStringLiteral("class CMonitorModule");
  static inline const QString kSystemEventManagerKey = QStringLiteral("class CSystemEventManager");
  static inline const QString kRemoteDataModuleKey = QStringLiteral("class CRemoteDataModule");
  static inline const QString kLocalDataManagerKey = QStringLiteral("class CLocalDataManager");
  static inline const QString kSoftwareUpdateModuleKey = QStringLiteral("class CSoftwareUpdateModule");
  static inline const QString kConfigModuleKey = QStringLiteral("class CConfigModule");
  static inline const QString kSystemStatusModuleKey = QStringLiteral("class CSystemStatusModule");
  static inline const QString kGoogleAnalyticsManagerKey =
      QStringLiteral("class CGoogleAnalyticsManager");
  static inline const QString kApplicationDetailModuleKey =
      QStringLiteral("class CApplicationDetailModule");

  static CModuleRealFactory* instance();

  explicit CModuleRealFactory(QObject* pParent = nullptr);
  ~CModuleRealFactory() override;

  // The ten entries in the order of building.
  std::vector<Builder> builders();

  // Puts a builder in place of the one kept for the key (the key must be one of the ten).
  // The modules that other parts of the program bring plug in here.
  bool setBuilder(const QString& kKey, std::function<std::any()> build);

  std::shared_ptr<CApplicationModule> createApplicationModule();
  std::shared_ptr<CMonitorModule> createMonitorModule();
  std::shared_ptr<CSystemEventManager> createSystemEventManager();
  std::shared_ptr<CRemoteDataModule> createRemoteDataModule();
  // The catalogue's manager with its fetchers, resync timer and pool.
  std::shared_ptr<CRemoteDataManager> createRemoteDataManager();
  std::shared_ptr<CLocalDataManager> createLocalDataManager();
  std::shared_ptr<CConfigModule> createConfigModule();
  std::shared_ptr<CSystemStatusModule> createSystemStatusModule();
  std::shared_ptr<CGoogleAnalyticsManager> createGoogleAnalyticsManager();
  std::shared_ptr<CApplicationDetailModule> createApplicationDetailModule();

 private:
  std::vector<Builder> mBuilders;
};
