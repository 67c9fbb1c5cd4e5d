// Stand-in for the maker's uninstaller. Cleanslate PRODUCTCODE removes the application whose
// uninstall entry the code names ("<code>_is1", "InstallShield_<code>" or "<code>.msq", under
// the native or the 32-bit root): its install folder, when a demo installer made it, the
// entry, and the product's registration under an upgrade code. Exit codes: 0 removed, 1 nothing
// found, 2 no product code, 3 removal failed.

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <string>

#include "appinstall/DemoApps.h"
#include "registry/RegistryStore.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: Cleanslate PRODUCTCODE\n");
    return 2;
  }
  const std::string kCode = argv[1];
  platform::RegistryStore store;
  using View = platform::RegistryStore::View;
  const std::pair<const char*, View> kRoots[] = {{demoapps::kUninstallRoot, View::k64},
                                                 {demoapps::k32BitUninstallRoot, View::k32}};
  bool removed = false;
  for (const auto& [kRoot, kView] : kRoots) {
    for (const std::string& kName : {kCode + "_is1", "InstallShield_" + kCode, kCode + ".msq"}) {
      const std::string kKey = std::string(kRoot) + "\\" + kName;
      if (!store.KeyExists(kKey, kView)) continue;
      const auto kLocation = store.GetValue(kKey, kView, "InstallLocation");
      if (kLocation && !kLocation->text.empty()) {
        QDir folder(QString::fromStdString(kLocation->text));
        if (folder.exists(demoapps::kMarkerFile) && !folder.removeRecursively()) {
          std::fprintf(stderr, "cannot remove %s\n", kLocation->text.c_str());
          return 3;
        }
      }
      std::string error;
      if (!store.DeleteKey(kKey, kView, &error)) {
        std::fprintf(stderr, "cannot remove the entry: %s\n", error.c_str());
        return 3;
      }
      removed = true;
    }
  }
  // The installer database forgets the product too.
  for (const std::string& kUpgradeCode : store.SubKeys(demoapps::kUpgradeCodesRoot, View::k64)) {
    const std::string kRegistration = std::string(demoapps::kUpgradeCodesRoot) + "\\" + kUpgradeCode;
    for (const std::string& kProduct : store.ValueNames(kRegistration, View::k64)) {
      if (kProduct != kCode) continue;
      std::string error;
      if (!store.DeleteValue(kRegistration, View::k64, kProduct, &error)) {
        std::fprintf(stderr, "cannot remove the registration: %s\n", error.c_str());
        return 3;
      }
    }
  }
  if (removed) std::printf("%s removed\n", kCode.c_str());
  return removed ? 0 : 1;
}
