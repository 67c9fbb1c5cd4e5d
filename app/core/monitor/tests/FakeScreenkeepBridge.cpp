/*
 * Serves scripted reads for each display and counts the calls the scan makes. Each init resets the
 * per-display try counters. Each rate or VCP read then takes the entry at its try index, and the
 * last entry repeats.
 */
#include "FakeScreenkeepBridge.h"

bool FakeScreenkeepBridge::initEntry() {
  ++initCount;
  if (onInit) onInit();
  // onInit runs first, so a held scan blocks here even when init then throws.
  if (throwOnInit) throw std::runtime_error("bus gone");
  mRateTries = QList<int>(displays.size(), 0);
  mVcpTries = QList<int>(displays.size(), 0);
  return initSucceeds;
}

void FakeScreenkeepBridge::loadDisplayInfo(const int& kIndex) {
  loadedIndexes.append(kIndex);
  mLoaded = kIndex;
}

void FakeScreenkeepBridge::createEntry() {
  ++createCount;
  mHasEntry = true;
}

float FakeScreenkeepBridge::getVerticalFrequency(const int& kIndex) {
  const QList<float>& kRates = displays[kIndex].rates;
  const int kTry = mRateTries[kIndex]++;
  // Example: rates {0, 75} give 0 on the first try, then 75 on every later try.
  return kRates[std::min<int>(kTry, kRates.size() - 1)];
}

bool FakeScreenkeepBridge::getVCP(const int& kIndex, const unsigned char& kCode, int& current,
                                  int& maximum) {
  if (kCode != 0xC9) return false;
  const QList<FakeDisplay::VcpRead>& kReads = displays[kIndex].firmwareReads;
  const int kTry = mVcpTries[kIndex]++;
  const FakeDisplay::VcpRead& kRead = kReads[std::min<int>(kTry, kReads.size() - 1)];
  if (kRead.ok) {
    current = kRead.current;
    maximum = 0xFFFFFF;
  }
  return kRead.ok;
}
