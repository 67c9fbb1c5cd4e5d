/*
 * Works out which company made the graphics adapters by running a program and reading its output.
 * configured() picks that program: the environment's choice, or the platform's own command.
 * queryGpuVendor runs it and gives lower-cased text, and isIntelGpuVendor looks in that text for
 * the Intel name or Intel's PCI vendor id.
 */
#include "GpuVendorQuery.h"

#include <QDebug>
#include <QProcess>

GpuVendorQuery GpuVendorQuery::configured() {
  const QString kProgram = qEnvironmentVariable("ORBIS_GPU_VENDOR_PROGRAM");
  if (!kProgram.isEmpty()) return {kProgram, {}};
#ifdef Q_OS_WIN
  return {QStringLiteral("wmic"),
          {QStringLiteral("path"), QStringLiteral("win32_VideoController"), QStringLiteral("get"),
           QStringLiteral("AdapterCompatibility")}};
#else
  return {QStringLiteral("/bin/sh"),
          {QStringLiteral("-c"), QStringLiteral("cat /sys/class/drm/card*/device/vendor")}};
#endif
}

QString queryGpuVendor(const GpuVendorQuery& kQuery) {
  QProcess process;
  process.start(kQuery.program, kQuery.arguments, QIODevice::ReadWrite);
  // A program that never starts, crashes or runs past the timeout gives an empty string, and
  // isIntelGpuVendor treats that as not Intel.
  if (!process.waitForFinished(kQuery.timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
    return QString();
  }
  const QString kText = QString::fromLocal8Bit(process.readAllStandardOutput()).toLower().trimmed();
  qInfo().noquote() << "Gpu vender: " + kText;
  return kText;
}

QString queryGpuVendor() { return queryGpuVendor(GpuVendorQuery::configured()); }

bool isIntelGpuVendor(const QString& kVendorText) {
  return kVendorText.contains(QLatin1String("intel")) ||
         kVendorText.contains(QLatin1String("0x8086"));
}
