/*
 * Shared helpers for the demo installer and uninstaller: where installed demo apps live and which
 * names may serve as single path components.
 */
#include "appinstall/DemoApps.h"

#include <QDir>

namespace demoapps {

QString AppsRoot() {
  const QString kRoot = qEnvironmentVariable("ORBIS_DEMO_APPS_ROOT");
  if (!kRoot.isEmpty()) return kRoot;
  const QString kData = qEnvironmentVariable("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as is an unset one.
  if (QDir::isAbsolutePath(kData)) return kData + QStringLiteral("/orbis/apps");
  return QDir::homePath() + QStringLiteral("/.local/share/orbis/apps");
}

bool IsPlainName(const QString& kName) {
  // Backslashes are not rejected here; callers that need that check it themselves.
  return !kName.isEmpty() && kName != QStringLiteral(".") && kName != QStringLiteral("..") &&
         !kName.contains(QLatin1Char('/'));
}

}  // namespace demoapps
