/*
 * Applies the configuration to its collaborators. initialize loads the file into the data, then
 * passes the server mode, root URL and resync time to the remote info and the data module, and
 * posts analytics events. Those three collaborators are optional and are used only when set before
 * initialize. setValue updates the data and rewrites the file.
 */
#include "CConfigManager.h"

#include <QDebug>
#include <limits>

#include "CConfigData.h"
#include "CConfigDataEnum.h"
#include "CConfigManagerPrivate.h"
#include "CGoogleAnalyticsEnum.h"
#include "CGoogleAnalyticsManager.h"
#include "catalogue/CRemoteDataModule.h"
#include "catalogue/CRemoteInfo.h"

namespace {
constexpr const char* kInitialize = "CConfigManager::initialize";
constexpr qint64 kDefaultResyncSeconds = 3600;
// The resync timer counts milliseconds in an int.
constexpr qint64 kMaxResyncSeconds = std::numeric_limits<int>::max() / 1000;
}  // namespace

CConfigManager::CConfigManager(std::shared_ptr<CJsonObject> json,
                               std::shared_ptr<CQStandardPathsConnector> paths,
                               std::shared_ptr<CQFileConnector> file,
                               std::shared_ptr<CConfigData> data)
    : d(std::make_unique<CConfigManagerPrivate>()) {
  d->json = std::move(json);
  d->paths = std::move(paths);
  d->file = std::move(file);
  d->data = std::move(data);
}

CConfigManager::~CConfigManager() = default;

void CConfigManager::setRemoteInfo(std::shared_ptr<CRemoteInfo> remoteInfo) {
  d->remoteInfo = std::move(remoteInfo);
}

void CConfigManager::initialize() {
  d->loadConfig();

  const QVariant kMode = d->data->getValue(CConfigDataEnum::ServerMode);
  CConfigDataEnum::WhichServerMode mode = CConfigDataEnum::Official;
  // Values are compared as qint64 variants: 0 is Dev, 1 is Staging, and any other value, 2
  // included, is Official.
  if (kMode == QVariant(qint64(0))) {
    mode = CConfigDataEnum::Dev;
    qInfo() << "[" << kInitialize << "]" << "Dev Mode On";
  } else if (kMode == QVariant(qint64(1))) {
    mode = CConfigDataEnum::Staging;
    qInfo() << "[" << kInitialize << "]" << "Staging Mode On";
  } else {
    qInfo() << "[" << kInitialize << "]" << "Official Mode On";
  }
  if (d->remoteInfo) d->remoteInfo->setServerMode(mode);

  const QString kRootUrl = d->data->getValue(CConfigDataEnum::ReplaceDefaultRootUrl).toString();
  if (!kRootUrl.isEmpty() && d->remoteInfo) d->remoteInfo->setRootUrl(kRootUrl);

  qint64 resyncSeconds = d->data->getValue(CConfigDataEnum::ReplaceResyncDataTime).toLongLong();
  // Example: 0 or 3000000 seconds fall outside 1 to 2147483 and become 3600.
  if (resyncSeconds < 1 || resyncSeconds > kMaxResyncSeconds) {
    qWarning() << "[" << kInitialize << "]" << "replaceResyncDataTime out of range:" << resyncSeconds
               << "seconds; using" << kDefaultResyncSeconds;
    resyncSeconds = kDefaultResyncSeconds;
  }
  if (d->remoteDataModule) d->remoteDataModule->setResyncDataTime(int(resyncSeconds));

  if (d->analyticsManager) {
    // The install event is posted only while the tutorial has not been skipped; the use event is
    // posted on every initialize.
    if (!d->data->getValue(CConfigDataEnum::SkipTutorialPage).toBool()) {
      d->analyticsManager->postEvent(CGoogleAnalyticsEnum::OrbisInstall, {});
    }
    d->analyticsManager->postEvent(CGoogleAnalyticsEnum::OrbisUse, {});
  }
}

QVariant CConfigManager::getValue(int kDataType) { return d->data->getValue(kDataType); }

void CConfigManager::setValue(int kDataType, QVariant kData) {
  // The file is rewritten even when the data refused the value because of its type.
  d->data->setValue(kDataType, kData);
  d->saveConfig();
}

void CConfigManager::setRemoteDataModule(std::shared_ptr<CRemoteDataModule> module) {
  d->remoteDataModule = std::move(module);
}

void CConfigManager::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager) {
  d->analyticsManager = std::move(manager);
}
