/*
 * Declares the factory for uninstallers that run the bundled uninstaller program with a product
 * code. All of them share the runner passed to the constructor.
 */
#pragma once

#include <memory>

#include "CHyperExecutableRunner.h"
#include "CHyperUninstallerFactory.h"

class CWindowsUninstallerFactoryPrivate;

// Makes Cleanslate uninstallers; the argument "productCode" names the application to remove.
class CWindowsUninstallerFactory : public CHyperUninstallerFactory {
 public:
  explicit CWindowsUninstallerFactory(std::shared_ptr<CHyperExecutableRunner> pRunner);
  ~CWindowsUninstallerFactory() override;

  std::shared_ptr<CHyperUninstaller> createUninstaller() override;
  void setArgument(const QString& kArgument, const QVariant& kValue) override;

 private:
  std::unique_ptr<CWindowsUninstallerFactoryPrivate> mpPrivate;
};
