/*
 * Builds one environment per object that points a started program at a fresh temporary folder and
 * at the given catalogue URL. HOME, the XDG folders, TMPDIR, the runtime and registry roots and
 * the desk file all sit in that folder, and analytics and location lookups go to a refused port.
 * start launches a program with that environment, with its two output channels merged. waitForLine
 * and waitForEnd append what they read to the caller's string, so one string can collect the whole
 * output across both calls.
 */
#include "ProgramRun.h"

#include <QDeadlineTimer>
#include <QFile>

ProgramRun::ProgramRun(const std::string& kCatalogueBaseUrl)
    : mEnvironment(QProcessEnvironment::systemEnvironment()) {
  // Without a temporary folder the environment stays the system's unchanged; isValid reports this.
  if (!mFolder.isValid()) return;
  QFile::copy(QStringLiteral(ORBIS_SIM_DEMO_DESK), mFolder.filePath("desk.json"));
  const QString kBase = QString::fromStdString(kCatalogueBaseUrl);
  const QList<QPair<QString, QString>> kSettings = {
      {"ORBIS_SIM_DESK", mFolder.filePath("desk.json")},
      {"ORBIS_CATALOGUE_BASE_URL", kBase},
      {"ORBIS_CONTENT_API_BASE_URL", kBase + "/api"},
      // Usage events and the location lookup stay on this machine.
      {"ORBIS_ANALYTICS_BASE_URL", QString::fromStdString(mNoService.BaseUrl())},
      {"ORBIS_GEOIP_BASE_URL", QString::fromStdString(mNoService.BaseUrl())},
      {"HOME", mFolder.path()},
      {"XDG_DATA_HOME", mFolder.filePath("data")},
      {"XDG_CONFIG_HOME", mFolder.filePath("config")},
      {"XDG_CACHE_HOME", mFolder.filePath("cache")},
      {"ORBIS_RUNTIME_DIR", mFolder.filePath("runtime")},
      {"ORBIS_REGISTRY_ROOT", mFolder.filePath("registry")},
      {"TMPDIR", mFolder.path()},
      {"QT_QPA_PLATFORM", "offscreen"},
      {"QT_QUICK_BACKEND", "software"},
      // The graphics query answers at once, whatever the machine's adapters.
      {"ORBIS_GPU_VENDOR_PROGRAM", "/bin/true"},
  };
  for (const auto& kSetting : kSettings) mEnvironment.insert(kSetting.first, kSetting.second);
  // The runtime folder now comes only from ORBIS_RUNTIME_DIR inside the private folder.
  mEnvironment.remove("XDG_RUNTIME_DIR");
}

std::unique_ptr<QProcess> ProgramRun::start(const QString& kProgram,
                                            const QStringList& kArguments) const {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(mEnvironment);
  process->setWorkingDirectory(mFolder.path());
  process->setProcessChannelMode(QProcess::MergedChannels);
  process->start(kProgram, kArguments);
  return process;
}

bool waitForLine(QProcess& process, const QString& kText, QString& output, int kTimeoutMs) {
  const QDeadlineTimer kDeadline(kTimeoutMs);
  qsizetype searched = output.size();
  while (true) {
    // The search restarts kText.size() characters before the old end, so a match split across two
    // reads is still found: with 100 characters searched and a 12-character text, the search
    // starts at 88.
    const qsizetype kFound = output.indexOf(kText, qMax<qsizetype>(0, searched - kText.size()));
    if (kFound >= 0) return true;
    searched = output.size();
    if (kDeadline.hasExpired()) return false;
    // A failed wait after the process has ended means no more output will come, so the last chunk
    // is read before the final check.
    if (!process.waitForReadyRead(int(qMax<qint64>(1, kDeadline.remainingTime())))) {
      output += QString::fromUtf8(process.readAll());
      if (process.state() == QProcess::NotRunning) return output.indexOf(kText) >= 0;
      continue;
    }
    output += QString::fromUtf8(process.readAll());
  }
}

bool waitForEnd(QProcess& process, QString& output, int kTimeoutMs) {
  const bool kEnded = process.waitForFinished(kTimeoutMs);
  output += QString::fromUtf8(process.readAll());
  return kEnded;
}
