/*
 * Wraps one screenkeep entry and one display-info record for the monitor code. createEntry makes
 * the entry, then initEntry and obtainControlHandler run on it. loadDisplayInfo fills the record
 * for one displayer index, and the resolution, position and EDID getters read whichever displayer
 * was loaded last. Every call that uses the entry needs it to exist, which isEntryNull reports.
 */
#include "CConnectScreenkeepEntry.h"

#include "panelfacts/DisplayInfoWin.h"
#include "screenkeep/ScreenkeepEntry.h"

namespace {

// The EDID texts end at their first NUL, as the wide C strings they stand for.
QString fromWide(const std::wstring& kText) {
  return QString::fromWCharArray(kText.c_str());
}

}  // namespace

CConnectScreenkeepEntry::CConnectScreenkeepEntry() : mDisplayInfo(std::make_unique<DisplayInfoWin>()) {}

CConnectScreenkeepEntry::~CConnectScreenkeepEntry() = default;

bool CConnectScreenkeepEntry::initEntry() {
  const ScreenkeepInitResult kResult = mEntry->Init(ScreenkeepInit::All);
  return kResult.success;
}

bool CConnectScreenkeepEntry::obtainControlHandler() { return mEntry->ObtainControlHandler(); }

int CConnectScreenkeepEntry::getDisplayerCount() { return int(mEntry->displayers.size()); }

// kIndex must be below getDisplayerCount; neither this nor the other indexed calls check it.
void CConnectScreenkeepEntry::loadDisplayInfo(const int& kIndex) {
  mEntry->displayers[kIndex]->GetDisplayInfo(*mDisplayInfo);
}

int CConnectScreenkeepEntry::getResolutionX() { return mDisplayInfo->resolutionX; }

int CConnectScreenkeepEntry::getResolutionY() { return mDisplayInfo->resolutionY; }

QString CConnectScreenkeepEntry::getSerialNumber() {
  return fromWide(mDisplayInfo->edidParser.GetSN());
}

QString CConnectScreenkeepEntry::getModelName() {
  return fromWide(mDisplayInfo->edidParser.GetModelName());
}

int CConnectScreenkeepEntry::getPositionX() { return mDisplayInfo->positionX; }

int CConnectScreenkeepEntry::getPositionY() { return mDisplayInfo->positionY; }

void CConnectScreenkeepEntry::createEntry() {
  mEntry = std::make_shared<ScreenkeepEntry>();
  // A stream set before creation is attached here; setFileStream handles a stream set afterwards.
  if (mLogStream) {
    mEntry->SetFileStream(mLogStream);
    mEntry->EnableRuntimeLog(true);
  }
}

// Drops this holder's reference; isEntryNull is true afterwards.
void CConnectScreenkeepEntry::releaseEntry() { mEntry.reset(); }

bool CConnectScreenkeepEntry::isEntryNull() { return !mEntry; }

QString CConnectScreenkeepEntry::getVenderCode() {
  return fromWide(mDisplayInfo->edidParser.GetVenderCode());
}

float CConnectScreenkeepEntry::getVerticalFrequency(const int& kIndex) {
  // Starts at 0 and is returned as the call leaves it.
  float rate = 0;
  mEntry->displayers[kIndex]->controlSet.GetVerticalFrequency(rate);
  return rate;
}

int CConnectScreenkeepEntry::getFirmwareVersion(const int& kIndex) {
  int major = 0;
  int minor = 0;
  mEntry->displayers[kIndex]->controlSet.GetFirmwareVersion(major, minor);
  // Only the major part is returned; the minor part is read and dropped.
  return major;
}

bool CConnectScreenkeepEntry::getVCP(const int& kIndex, const unsigned char& kCode, int& current,
                                     int& maximum) {
  // These are passed along with the code: a 10 ms reply delay and 5 attempts.
  constexpr int kReplyDelayMs = 10;
  constexpr int kAttempts = 5;
  return mEntry->displayers[kIndex]->otherSet.GetVCP(kCode, current, maximum, kReplyDelayMs,
                                                     kAttempts);
}

void CConnectScreenkeepEntry::setFileStream(std::shared_ptr<std::wofstream> stream) {
  mLogStream = std::move(stream);
  if (mEntry) {
    mEntry->SetFileStream(mLogStream);
    mEntry->EnableRuntimeLog(true);
  }
}
