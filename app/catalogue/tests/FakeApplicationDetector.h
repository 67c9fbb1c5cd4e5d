/*
 * Stands in for the installed-copy detector: a test fills copies with a version and location per
 * product code, then a detect call looks a code up and the getters report the last copy found.
 * detect counts itself and clears the installed flag first, while detectInstallShield does not. A
 * miss never clears the last copy or code.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "catalogue/CHyperApplicationDetector.h"

// A detector over a table of installed copies, by product code.
class FakeApplicationDetector : public CHyperApplicationDetector {
 public:
  struct Copy {
    QString version;
    QString location;
  };

  void detect(const QStringList& productCodeList) override {
    ++detections;
    mInstalled = false;
    if (!productCodeList.isEmpty()) find(productCodeList.first());
  }
  void detectInstallShield(const QString& code) override { find(code); }
  bool isInstalled() override { return mInstalled; }
  QString getVersion() override { return mCopy.version; }
  QString getInstallLocation() override { return mCopy.location; }
  QString getProductCode() override { return mCode; }

  QHash<QString, Copy> copies;
  int detections = 0;

 private:
  void find(const QString& kCode) {
    const auto kFound = copies.constFind(kCode);
    if (kFound == copies.constEnd()) return;
    mInstalled = true;
    mCopy = kFound.value();
    mCode = kCode;
  }

  bool mInstalled = false;
  Copy mCopy;
  QString mCode;
};
