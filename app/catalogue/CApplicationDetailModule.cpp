/*
 * Forwards every setter and getter straight to the shared manager, and holds no data of its own.
 * Because the manager does the name normalisation and the thread hand-over, a getter called right
 * after a cross-thread setter can still return the old values until the queued update runs. The
 * manager pointer is dereferenced without a null check, so it must be non-null for the module's
 * whole life.
 */
#include "catalogue/CApplicationDetailModule.h"

#include "catalogue/CApplicationDetailManager.h"

// Taking the shared pointer by value and moving it in keeps the manager alive at least as long as
// this module.
CApplicationDetailModule::CApplicationDetailModule(std::shared_ptr<CApplicationDetailManager> kManager,
                                                   QObject* kParent)
    : QObject(kParent), mpManager(std::move(kManager)) {}

CApplicationDetailModule::~CApplicationDetailModule() = default;

void CApplicationDetailModule::setApplicationDetailPropertiesList(
    const std::vector<CApplicationDetailProperties>& kList, const bool& kFromServer) {
  // The flag is passed along unchanged, but the manager's implementation does not use it.
  mpManager->setApplicationDetailPropertiesList(kList, kFromServer);
}

void CApplicationDetailModule::setApplicationBasicPropertiesList(
    const std::vector<CApplicationBasicProperties>& kRecords) {
  mpManager->setApplicationBasicPropertiesList(kRecords);
}

// Each getter takes its QString by value to match the invokable signatures. The manager takes a
// const reference, so nothing is copied again.
QString CApplicationDetailModule::getS3Path(QString kDisplayName) { return mpManager->getS3Path(kDisplayName); }
QString CApplicationDetailModule::getIcon(QString kDisplayName) { return mpManager->getIcon(kDisplayName); }
QString CApplicationDetailModule::getCompatibility(QString kDisplayName) {
  return mpManager->getCompatibility(kDisplayName);
}
QString CApplicationDetailModule::getVersion(QString kDisplayName) { return mpManager->getVersion(kDisplayName); }
QString CApplicationDetailModule::getType(QString kDisplayName) { return mpManager->getType(kDisplayName); }
QString CApplicationDetailModule::getDescription(QString kDisplayName) {
  return mpManager->getDescription(kDisplayName);
}
QString CApplicationDetailModule::getUserGuide(QString kDisplayName) {
  return mpManager->getUserGuide(kDisplayName);
}
QVariantList CApplicationDetailModule::getContent(QString kDisplayName) {
  return mpManager->getContent(kDisplayName);
}
QStringList CApplicationDetailModule::getFeatures(QString kDisplayName) {
  return mpManager->getFeatures(kDisplayName);
}
QString CApplicationDetailModule::getEditor(QString kDisplayName) { return mpManager->getEditor(kDisplayName); }
QString CApplicationDetailModule::getEmail(QString kDisplayName) { return mpManager->getEmail(kDisplayName); }
QString CApplicationDetailModule::getUpdatedTime(QString kDisplayName) {
  return mpManager->getUpdatedTime(kDisplayName);
}
QString CApplicationDetailModule::getSize(QString kDisplayName) { return mpManager->getSize(kDisplayName); }
// The result maps each two-character model prefix to a sorted list of model names.
QVariantMap CApplicationDetailModule::getMonitorList(QString kDisplayName) {
  return mpManager->getMonitorList(kDisplayName);
}
