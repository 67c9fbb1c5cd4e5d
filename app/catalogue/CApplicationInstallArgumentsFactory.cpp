/*
 * Maps an application's installed-version status to the switches its installer is started with,
 * and hands installer paths back unchanged. Statuses are looked up in a table that is built once;
 * a status missing from it is logged and gives an empty list.
 */
#include "CApplicationInstallArgumentsFactory.h"

#include <QDebug>
#include <QHash>
#include <functional>

#include "CApplicationInfoEnum.h"

namespace {

const QHash<int, std::function<QStringList()>>& argumentsTable() {
  // Function-local static, built on the first call and shared by all later ones. Each entry is a
  // lambda that returns a fresh list, so callers may change what they get.
  static const QHash<int, std::function<QStringList()>> kTable = {
      {CApplicationInfoEnum::NotInstalled, [] { return QStringList(); }},
      {CApplicationInfoEnum::HasNewVersion, [] { return QStringList{QStringLiteral("/VERYSILENT")}; }},
      {CApplicationInfoEnum::UpdateToDate, [] { return QStringList{QStringLiteral("/VERYSILENT")}; }},
  };
  return kTable;
}

}  // namespace

QStringList CApplicationInstallArgumentsFactory::getInstallArguments(const int& status, const QString&) {
  const auto& kTable = argumentsTable();
  const auto kFound = kTable.constFind(status);
  if (kFound == kTable.constEnd()) {
    qWarning() << "[ CApplicationInstallArgumentsFactory::getInstallArguments ]"
               << "Invalid status:" << status;
    return {};
  }
  return kFound.value()();
}

QStringList CApplicationInstallArgumentsFactory::getSilentInstallArguments(const QString&) {
  return {QStringLiteral("/SILENT")};
}

QString CApplicationInstallArgumentsFactory::getInstallerPath(const int&, const QString& installerPath) {
  return installerPath;
}

QString CApplicationInstallArgumentsFactory::getInstallerFilePath(const QString& path) { return path; }
