/*
 * Builds a monitor's firmware text from the raw VCP value and its listed model name. Models on the
 * no-firmware list always get the placeholder; models on the other list start from the second
 * letter instead of the default. Byte 1 of the raw value holds the version number and byte 2, when
 * nonzero, the letter's character code; one model stores the version byte as two BCD digits. The
 * result is the letter followed by the number padded to three digits.
 */
#include "CMonitorFirmwareVersionConverter.h"

#include <QDebug>
#include <QSet>

namespace {

const QString kFirmwarePlaceholder = QStringLiteral("-");
const QChar kDefaultFirmwareLetter = QLatin1Char('M');
const QChar kVListFirmwareLetter = QLatin1Char('V');
const QString kBcdVersionModel = QStringLiteral("ZE5391");

const QSet<QString>& vList() {
  static const QSet<QString> kList = {
      "ZD4831",    "ZD5017",    "ZD6092",     "ZD6092a",    "ZD4832N",
      "ZD6093CV",  "ZD4832-2K", "ZB4832-2K",  "ZE38-OLED",  "ZE4832",
      "ZE8015T-4K", "ZE9143-5K", "ZE7019-4K"};
  return kList;
}

const QSet<QString>& noFirmwareList() {
  static const QSet<QString> kList = {"ZA613",   "ZA614G",  "ZA836",  "ZA836Q",
                                      "ZA836QC", "ZA836QG", "ZA837QG", "ZA574Q",
                                      "ZA574U",  "ZA575UG", "ZA916C-2K"};
  return kList;
}

bool containsIgnoringCase(const QSet<QString>& kList, const QString& kName) {
  for (const QString& kEntry : kList) {
    if (kEntry.compare(kName, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

}  // namespace

QString CMonitorFirmwareVersionConverter::getFirmwareVersionString(int raw,
                                                                   const QString& kModelName) {
  if (containsIgnoringCase(noFirmwareList(), kModelName)) return kFirmwarePlaceholder;

  QChar letter = kDefaultFirmwareLetter;
  if (containsIgnoringCase(vList(), kModelName)) letter = kVListFirmwareLetter;

  // The list checks come first, so a no-firmware model gets the placeholder even when it does
  // report a value.
  if (raw == 0) return kFirmwarePlaceholder;

  int version = (raw >> 8) & 0xFF;
  if (version == 0) return kFirmwarePlaceholder;

  // BCD read: a version byte of 0x42 gives 4 * 10 + 2 = 42 instead of 66. This compare is
  // case-sensitive, unlike the list checks.
  if (kModelName == kBcdVersionModel) version = ((version >> 4) & 0x0F) * 10 + (version & 0x0F);

  const int kLetterCode = (raw >> 16) & 0xFF;
  if (kLetterCode != 0) letter = QChar(kLetterCode);

  // For example, raw 0x2A00 on an unlisted model gives version 42, letter code 0, so "M" + "042" =
  // "M042".
  const QString kResult = QString(letter) + QString::number(version).rightJustified(3, QLatin1Char('0'));
  qInfo() << "[" << "CMonitorFirmwareVersionConverter::getFirmwareVersionString" << "]"
          << "getFirmwareVersionString:" << raw << kModelName << "with return vavlue:" << kResult;
  return kResult;
}
