// Stand-in for the installers of the maker's applications. One program plays every demo
// application: its packed copy carries a manifest after the program's own bytes and installs
// that application; the installed copy carries none and runs as the application itself until
// it is ended.
//
// Installing puts the program (without manifest) into "<apps root>/<folder>/<exeFileName>",
// writes "supportMonitor.json" beside it when the manifest lists models, and writes the
// uninstall key "HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\<key>"
// of the registry store; a manifest with "upgradeCode" and "productCode" also registers the
// product under its upgrade code, as the installer database does. The apps root is
// $ORBIS_DEMO_APPS_ROOT, else $XDG_DATA_HOME/orbis/apps, else $HOME/.local/share/orbis/apps.
//
//   orbis_demo_installer --pack MANIFEST.json OUTPUT   make an installer
//   <installer> [/SILENT|/VERYSILENT]                  install (exit code: manifest "exitCode")

#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdio>

#include "appinstall/DemoApps.h"
#include "registry/RegistryStore.h"

namespace {

const QByteArray kMagic = QByteArrayLiteral("ORBISAPP");

QByteArray readSelf() {
  QFile self(QStringLiteral("/proc/self/exe"));
  if (!self.open(QIODevice::ReadOnly)) return {};
  return self.readAll();
}

// The manifest and the program's own bytes; no manifest when the trailer is missing.
bool splitSelf(const QByteArray& kSelf, QByteArray& program, QByteArray& manifest) {
  program = kSelf;
  manifest.clear();
  if (kSelf.size() < 16 || kSelf.right(8) != kMagic) return false;
  quint64 length = 0;
  for (int i = 0; i < 8; ++i) length |= quint64(quint8(kSelf[kSelf.size() - 16 + i])) << (8 * i);
  if (length > quint64(kSelf.size() - 16)) return false;
  const qsizetype kStart = kSelf.size() - 16 - qsizetype(length);
  manifest = kSelf.mid(kStart, qsizetype(length));
  program = kSelf.left(kStart);
  return true;
}

int pack(const QString& kManifestPath, const QString& kOutput) {
  QFile manifestFile(kManifestPath);
  if (!manifestFile.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(kManifestPath));
    return 2;
  }
  const QByteArray kManifest = manifestFile.readAll();
  if (!QJsonDocument::fromJson(kManifest).isObject()) {
    std::fprintf(stderr, "manifest is not a JSON object\n");
    return 2;
  }
  QByteArray program;
  QByteArray unused;
  splitSelf(readSelf(), program, unused);
  QByteArray trailer(8, '\0');
  for (int i = 0; i < 8; ++i) trailer[i] = char((quint64(kManifest.size()) >> (8 * i)) & 0xff);
  QFile out(kOutput);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(program + kManifest + trailer + kMagic) < 0) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(kOutput));
    return 2;
  }
  out.close();
  out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
  return 0;
}

bool writeFile(const QString& kPath, const QByteArray& kContent) {
  QFile file(kPath);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(kContent) == kContent.size();
}

int install(const QByteArray& kProgram, const QJsonObject& kManifest) {
  const QString kFolderName = kManifest.value(QStringLiteral("folder")).toString();
  const QString kExe = kManifest.value(QStringLiteral("exeFileName")).toString();
  const QString kKey = kManifest.value(QStringLiteral("uninstallKey")).toString();
  const QString kVersion = kManifest.value(QStringLiteral("version")).toString();
  if (!demoapps::IsPlainName(kFolderName) || !demoapps::IsPlainName(kExe) || kKey.isEmpty()) {
    std::fprintf(stderr, "manifest lacks folder, exeFileName or uninstallKey\n");
    return 2;
  }
  const QString kLocation = demoapps::AppsRoot() + QLatin1Char('/') + kFolderName;
  if (!QDir().mkpath(kLocation) || !writeFile(kLocation + QLatin1Char('/') + demoapps::kMarkerFile, {})) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(kLocation));
    return 3;
  }
  const QString kExePath = kLocation + QLatin1Char('/') + kExe;
  QFile::remove(kExePath);  // a running copy keeps its old file
  if (!writeFile(kExePath, kProgram) ||
      !QFile::setPermissions(kExePath, QFile::permissions(kExePath) | QFileDevice::ExeOwner)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(kExePath));
    return 3;
  }
  const QString kSupportPath = kLocation + QStringLiteral("/supportMonitor.json");
  const QJsonValue kModels = kManifest.value(QStringLiteral("supportMonitor"));
  if (kModels.isArray()) {
    QJsonObject support;
    support.insert(QStringLiteral("supportMonitor"), kModels);
    writeFile(kSupportPath, QJsonDocument(support).toJson());
  } else {
    QFile::remove(kSupportPath);
  }
  platform::RegistryStore store;
  const std::string kKeyPath = demoapps::kUninstallRoot + std::string("\\") + kKey.toStdString();
  std::string error;
  const auto kView = platform::RegistryStore::View::k64;
  if (!store.SetString(kKeyPath, kView, "DisplayName", kManifest.value(QStringLiteral("displayName")).toString().toStdString(), &error) ||
      !store.SetString(kKeyPath, kView, "DisplayVersion", kVersion.toStdString(), &error) ||
      !store.SetString(kKeyPath, kView, "InstallLocation", kLocation.toStdString(), &error)) {
    std::fprintf(stderr, "cannot write the uninstall key: %s\n", error.c_str());
    return 4;
  }
  // An installer-database product: detection finds it through its upgrade code.
  const QString kUpgradeCode = kManifest.value(QStringLiteral("upgradeCode")).toString();
  const QString kProductCode = kManifest.value(QStringLiteral("productCode")).toString();
  if (!kUpgradeCode.isEmpty() || !kProductCode.isEmpty()) {
    if (!demoapps::IsPlainName(kUpgradeCode) || !demoapps::IsPlainName(kProductCode) ||
        kUpgradeCode.contains(QLatin1Char('\\')) || kProductCode.contains(QLatin1Char('\\'))) {
      std::fprintf(stderr, "manifest has an unusable upgrade or product code\n");
      return 2;
    }
    const std::string kRegistration = demoapps::kUpgradeCodesRoot + std::string("\\") + kUpgradeCode.toStdString();
    if (!store.SetString(kRegistration, kView, kProductCode.toStdString(), "", &error)) {
      std::fprintf(stderr, "cannot register the upgrade code: %s\n", error.c_str());
      return 4;
    }
  }
  std::printf("%s %s installed\n", qPrintable(kManifest.value(QStringLiteral("displayName")).toString()),
              qPrintable(kVersion));
  return kManifest.value(QStringLiteral("exitCode")).toInt(0);
}

// The installed application: it only waits to be ended.
int runAsApplication() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  int signal = 0;
  sigwait(&set, &signal);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && QByteArray(argv[1]) == "--pack") return pack(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  QByteArray program;
  QByteArray manifest;
  if (!splitSelf(readSelf(), program, manifest)) return runAsApplication();
  const QJsonDocument kDocument = QJsonDocument::fromJson(manifest);
  if (!kDocument.isObject()) {
    std::fprintf(stderr, "damaged installer\n");
    return 2;
  }
  return install(program, kDocument.object());
}
