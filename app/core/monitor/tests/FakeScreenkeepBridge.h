#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

#include "CConnectScreenkeepEntry.h"

// One display as the bridge reports it. Reads listed per try: the last entry repeats.
struct FakeDisplay {
  QString vendor = QStringLiteral("LMR");
  QString model;
  QString serial;
  QList<float> rates{60.0f};
  struct VcpRead {
    bool ok;
    int current;
  };
  QList<VcpRead> firmwareReads{{true, 0x2A00}};
  int resolutionX = 1920;
  int resolutionY = 1080;
  int positionX = 0;
  int positionY = 0;
};

// A display-control bridge over a list of displays, counting what the scan asks of it.
class FakeScreenkeepBridge : public CConnectScreenkeepEntry {
 public:
  QList<FakeDisplay> displays;
  bool initSucceeds = true;
  bool throwOnInit = false;
  std::function<void()> onInit;  // runs inside initEntry, e.g. to hold a scan
  int createCount = 0;
  int initCount = 0;
  QList<int> loadedIndexes;

  bool initEntry() override;
  bool obtainControlHandler() override { return true; }
  int getDisplayerCount() override { return int(displays.size()); }
  void loadDisplayInfo(const int& kIndex) override;
  int getResolutionX() override { return current().resolutionX; }
  int getResolutionY() override { return current().resolutionY; }
  QString getSerialNumber() override { return current().serial; }
  QString getModelName() override { return current().model; }
  int getPositionX() override { return current().positionX; }
  int getPositionY() override { return current().positionY; }
  void createEntry() override;
  void releaseEntry() override { mHasEntry = false; }
  bool isEntryNull() override { return !mHasEntry; }
  QString getVenderCode() override { return current().vendor; }
  float getVerticalFrequency(const int& kIndex) override;
  bool getVCP(const int& kIndex, const unsigned char& kCode, int& current, int& maximum) override;

 private:
  const FakeDisplay& current() const { return displays[mLoaded]; }

  bool mHasEntry = false;
  int mLoaded = 0;
  QList<int> mRateTries;
  QList<int> mVcpTries;
};
