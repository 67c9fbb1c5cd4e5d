/*
 * Builds uninstallers that share one runner, using the product code set beforehand through
 * setArgument. Each accepted argument is a named setter in a hash, so unknown argument names are
 * ignored without a log line.
 */
#include "CWindowsUninstallerFactory.h"

#include <QDebug>
#include <QHash>
#include <functional>

#include "CWindowsUninstaller.h"

class CWindowsUninstallerFactoryPrivate {
 public:
  std::shared_ptr<CHyperExecutableRunner> mpRunner;
  QString mProductCode;
  QHash<QString, std::function<void(const QVariant&)>> mArgumentSetters;
};

CWindowsUninstallerFactory::CWindowsUninstallerFactory(std::shared_ptr<CHyperExecutableRunner> pRunner)
    : mpPrivate(new CWindowsUninstallerFactoryPrivate) {
  mpPrivate->mpRunner = std::move(pRunner);
  // The setter captures the raw private pointer. The hash holding the setter lives inside that
  // same private object, so the lambda cannot outlive what it points to.
  CWindowsUninstallerFactoryPrivate* pPrivate = mpPrivate.get();
  mpPrivate->mArgumentSetters.insert(
      QStringLiteral("productCode"),
      [pPrivate](const QVariant& kValue) { pPrivate->mProductCode = kValue.toString(); });
}

CWindowsUninstallerFactory::~CWindowsUninstallerFactory() = default;

std::shared_ptr<CHyperUninstaller> CWindowsUninstallerFactory::createUninstaller() {
  // The uninstaller stores its own copy of the current product code, so later setArgument calls
  // leave uninstallers already made unchanged.
  auto pUninstaller = std::make_shared<CWindowsUninstaller>(mpPrivate->mProductCode, mpPrivate->mpRunner);
  qInfo() << "[ CWindowsUninstallerFactory::createUninstaller ]"
          << "Success";
  return pUninstaller;
}

void CWindowsUninstallerFactory::setArgument(const QString& kArgument, const QVariant& kValue) {
  const auto kFound = mpPrivate->mArgumentSetters.constFind(kArgument);
  if (kFound == mpPrivate->mArgumentSetters.constEnd()) return;
  qInfo() << "[ CWindowsUninstallerFactory::setArgument ]"
          << "setArgument : kArgument" << kArgument << "kValue" << kValue;
  kFound.value()(kValue);
}
