#pragma once

// What the demo installers and the uninstaller stand-in share.

#include <QString>

namespace demoapps {

inline constexpr const char* kUninstallRoot =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr const char* k32BitUninstallRoot =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The installer database's registrations: a key per upgrade code, naming its products' codes
// as values.
inline constexpr const char* kUpgradeCodesRoot = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Installer\\UpgradeCodes";
// Written into every folder a demo installer made; the uninstaller removes no other folder.
inline const QString kMarkerFile = QStringLiteral(".orbis-demo-app");

// $ORBIS_DEMO_APPS_ROOT, else $XDG_DATA_HOME/orbis/apps, else $HOME/.local/share/orbis/apps.
QString AppsRoot();
// A file or folder name without separators that is not "." or "..".
bool IsPlainName(const QString& kName);

}  // namespace demoapps
