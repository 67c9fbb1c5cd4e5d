#pragma once

#include <QString>
#include <QStringList>

// The graphics adapters' vendor text, asked of a program. ORBIS_GPU_VENDOR_PROGRAM names
// another program to ask (run without arguments).
struct GpuVendorQuery {
  QString program;
  QStringList arguments;
  int timeoutMs = 1000;

  // The system's own question: the vendor ids of the display adapters on Linux, the adapters'
  // makers on Windows; the environment's program when one is named.
  static GpuVendorQuery configured();
};

// Lower-cased, trimmed output of the query; empty when the program does not start, fails or
// does not finish in time.
QString queryGpuVendor(const GpuVendorQuery& kQuery);
QString queryGpuVendor();

// Whether any adapter in the vendor text is from Intel: by name, or by its PCI vendor id.
bool isIntelGpuVendor(const QString& kVendorText);
