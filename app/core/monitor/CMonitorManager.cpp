/*
 * Runs a monitor scan and serves the resulting list to readers. catchMonitors walks every display
 * the bridge reports, keeps the maker's ones, reads each one's values, with retries for frequency
 * and firmware, into CMonitorInfo records and hands the finished list and name set to publish,
 * which swaps them in on the manager's thread. Readers copy what they need under the private mutex
 * and work outside it, so a swap during a read cannot free a record in use. The bridge needs an
 * entry before initEntry, and a successful initEntry before any per-index call.
 */
#include "CMonitorManager.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "CConnectScreenkeepEntry.h"
#include "CMonitorBasicProperties.h"
#include "CMonitorFirmwareVersionConverter.h"
#include "CMonitorInfo.h"
#include "CMonitorManagerPrivate.h"
#include "CMonitorModelNameConverter.h"

namespace {
const QString kMakerVendorCode = QStringLiteral("LMR");
const QString kFrequencyPlaceholder = QStringLiteral(" - ");
const QString kUniqueSerialModel = QStringLiteral("ZD2290");
constexpr std::size_t kMaxListedMonitors = 4;
constexpr const char* kCatchMonitors = "CMonitorManager::catchMonitors";
}  // namespace

CMonitorManager::CMonitorManager(std::shared_ptr<CConnectScreenkeepEntry> bridge,
                                 std::shared_ptr<CMonitorFirmwareVersionConverter> firmwareConverter,
                                 std::shared_ptr<CMonitorModelNameConverter> modelNameConverter,
                                 std::shared_ptr<platform::Sleeper> sleeper)
    : d(new CMonitorManagerPrivate(this, std::move(bridge), std::move(firmwareConverter),
                                   std::move(modelNameConverter), std::move(sleeper))) {}

CMonitorManager::~CMonitorManager() { delete d; }

void CMonitorManager::catchMonitors() {
  CMonitorManagerPrivate::MonitorList list;
  QSet<QString> modelNames;

  // A failed init still publishes an empty list, so the view resets to no rows; firstScan stays
  // set, so the first successful scan still posts its analytics event.
  if (d->bridge->isEntryNull()) d->bridge->createEntry();
  if (!d->bridge->initEntry()) {
    qWarning() << "[" << kCatchMonitors << "]" << "catchMonitors : Fail to init Screenkeep";
    d->publish(std::move(list), std::move(modelNames));
    return;
  }
  // Its result is not checked; the display count below decides what gets read.
  d->bridge->obtainControlHandler();
  const int kDisplayerCount = d->bridge->getDisplayerCount();

  QStringList analyticsNames;
  QSet<QString> seenUniqueSerials;

  for (int index = 0; index < kDisplayerCount; ++index) {
    d->bridge->loadDisplayInfo(index);
    // A case-sensitive substring test: displays of other vendors are skipped and do not count
    // towards the listing limit.
    if (!d->bridge->getVenderCode().contains(kMakerVendorCode, Qt::CaseSensitive)) continue;

    const QString kEdidModelName = d->bridge->getModelName();
    const QString kSerialNumber = d->bridge->getSerialNumber();
    // Only for this model is a repeated serial number dropped; the first display with that serial
    // is kept. Other models may list equal serials.
    if (kEdidModelName == kUniqueSerialModel) {
      if (seenUniqueSerials.contains(kSerialNumber)) {
        qInfo() << "[" << kCatchMonitors << "]" << "duplicate serial numbers for ZD2290:"
                << kSerialNumber;
        continue;
      }
      seenUniqueSerials.insert(kSerialNumber);
    }

    CMonitorBasicProperties properties;
    properties.modelName = d->modelNameConverter->getModelName(kEdidModelName);
    properties.serialNumber = kSerialNumber;
    properties.resolutionX = d->bridge->getResolutionX();
    properties.resolutionY = d->bridge->getResolutionY();
    const float kRate = d->getMonitorFrequency(index);
    // A rate of 59.94 gives "59.94"; a rate of 0.4 rounds to 0 and gives the placeholder, as does
    // a rate still 0 after both tries.
    properties.verticalFrequency = std::lround(kRate) == 0
                                       ? kFrequencyPlaceholder
                                       : QString::number(double(kRate), 'f', 2);
    properties.positionX = d->bridge->getPositionX();
    properties.positionY = d->bridge->getPositionY();
    const int kRaw = d->getFirmwareVersionRawValue(index);
    // The converter gets the user-facing name, not the EDID one, so its model lists must use that
    // form.
    properties.firmwareVersion =
        d->firmwareConverter->getFirmwareVersionString(kRaw, properties.modelName);

    qInfo() << "[" << kCatchMonitors << "]" << "catchMonitors : Monitor index: " << index
            << "/ SN:" << properties.serialNumber << "/ Model Name:" << properties.modelName;
    qInfo() << "[" << kCatchMonitors << "]" << "catchMonitors : resolutionX:"
            << properties.resolutionX << " Y:" << properties.resolutionY
            << " vertical frequency:" << kRate << " firmware version:" << properties.firmwareVersion;

    auto info = std::make_shared<CMonitorInfo>(properties);
    // The record is read and released on the manager's thread, so it lives there.
    info->moveToThread(d->thread());
    list.push_back(std::move(info));
    modelNames.insert(properties.modelName);
    if (d->firstScan) analyticsNames.append(properties.modelName);

    // The scan stops once four monitors are listed, so any further display is never read.
    if (list.size() == kMaxListedMonitors) break;
  }

  // On the first successful scan the event is posted even when no monitor was listed, with an
  // empty name list.
  if (d->firstScan) {
    d->postConnectedMonitors(analyticsNames);
    d->firstScan = false;
  }
  d->publish(std::move(list), std::move(modelNames));
}

QVariant CMonitorManager::getMonitorListModelRoleValueByIndex(int index, int role) {
  std::shared_ptr<CMonitorInfo> info;
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    // Copying the shared pointer under the lock keeps the record alive if a swap lands before the
    // role is read below.
    if (index >= 0 && std::size_t(index) < d->monitorList.size()) info = d->monitorList[index];
  }
  if (!info) {
    qWarning() << "[" << "CMonitorManager::getMonitorListModelRoleValueByIndex" << "]"
               << "getMonitorListModelRoleValueByIndex : Index:" << index << " is not valid";
    return QVariant();
  }
  return info->getListModelRoleValue(role);
}

int CMonitorManager::getMonitorCount() {
  std::lock_guard<std::mutex> lock(d->mutex);
  return int(d->monitorList.size());
}

QSet<QString> CMonitorManager::getMonitorModelNameSet() {
  std::lock_guard<std::mutex> lock(d->mutex);
  return d->modelNameSet;
}

// Takes the width and the height minima separately: screens of 1920x1400 and 2560x1040 give
// 1920x1040, a size no single screen has. Without a primary screen the result is an invalid QSize.
QSize CMonitorManager::getMinimumScreenAvailableSize() {
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return QSize();
  QSize size = primary->availableGeometry().size();
  const auto kScreens = QGuiApplication::screens();
  for (QScreen* screen : kScreens) {
    const QSize kAvailable = screen->availableGeometry().size();
    if (kAvailable.width() < size.width()) size.setWidth(kAvailable.width());
    if (kAvailable.height() < size.height()) size.setHeight(kAvailable.height());
  }
  return size;
}

void CMonitorManager::setGoogleAnalyticsManager(std::shared_ptr<CGoogleAnalyticsManager> manager) {
  // Locked because postConnectedMonitors reads this pointer from the scan's thread.
  std::lock_guard<std::mutex> lock(d->mutex);
  d->analyticsManager = std::move(manager);
}

QVariant CMonitorManager::getFirstValidMonitorModelName(int role) {
  std::shared_ptr<CMonitorInfo> info;
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    if (!d->monitorList.empty()) info = d->monitorList.front();
  }
  if (!info) {
    qWarning() << "[" << "CMonitorManager::getFirstValidMonitorModelName" << "]"
               << "Monitor list has some problems";
    return QVariant();
  }
  return info->getListModelRoleValue(role);
}

void CMonitorManager::setFileStream(std::shared_ptr<std::wofstream> stream) {
  d->bridge->setFileStream(std::move(stream));
}
