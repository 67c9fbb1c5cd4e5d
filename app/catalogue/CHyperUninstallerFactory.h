#pragma once

#include <QString>
#include <QVariant>
#include <memory>

#include "CHyperUninstaller.h"

// Makes uninstallers from the arguments set before.
class CHyperUninstallerFactory {
 public:
  virtual ~CHyperUninstallerFactory() = default;
  virtual std::shared_ptr<CHyperUninstaller> createUninstaller() = 0;
  // Unknown argument names are ignored.
  virtual void setArgument(const QString& kArgument, const QVariant& kValue) = 0;
};
