/*
 * Declares the configuration object used by QML. Only getValue and setValue can be invoked from
 * QML; initialization and the collaborator setters are for C++ callers.
 */
#pragma once

#include <QObject>
#include <QVariant>
#include <memory>

class CConfigManager;
class CRemoteInfo;
class CRemoteDataModule;
class CGoogleAnalyticsManager;

// The configuration's face towards QML; forwards everything to its manager.
class CConfigModule : public QObject {
  Q_OBJECT
 public:
  explicit CConfigModule(std::shared_ptr<CConfigManager> manager, QObject* parent = nullptr);
  ~CConfigModule() override;

  virtual void setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo);
  virtual void initialize();
  // kDataType takes CConfigDataEnum::DataType values; an unknown one yields an invalid variant.
  Q_INVOKABLE virtual QVariant getValue(int kDataType);
  Q_INVOKABLE virtual void setValue(int kDataType, QVariant kData);
  virtual void setRemoteDataModule(std::shared_ptr<CRemoteDataModule> module);
  virtual void setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager);

 private:
  std::shared_ptr<CConfigManager> mManager;
};
