#pragma once

#include <QString>
#include <fstream>
#include <memory>

class ScreenkeepEntry;
class DisplayInfoWin;

// The one caller of the display-control libraries: owns one display-control entry and one
// display-information record and hands their values on as plain values and QStrings.
// Every operation but createEntry, isEntryNull, releaseEntry and setFileStream needs an
// entry, and index must be below getDisplayerCount after the last successful initEntry.
class CConnectScreenkeepEntry {
 public:
  CConnectScreenkeepEntry();
  virtual ~CConnectScreenkeepEntry();
  CConnectScreenkeepEntry(const CConnectScreenkeepEntry&) = delete;
  CConnectScreenkeepEntry& operator=(const CConnectScreenkeepEntry&) = delete;

  virtual bool initEntry();
  virtual bool obtainControlHandler();
  virtual int getDisplayerCount();
  virtual void loadDisplayInfo(const int& kIndex);
  virtual int getResolutionX();
  virtual int getResolutionY();
  virtual QString getSerialNumber();
  virtual QString getModelName();
  virtual int getPositionX();
  virtual int getPositionY();
  virtual void createEntry();
  virtual void releaseEntry();
  virtual bool isEntryNull();
  virtual QString getVenderCode();
  virtual float getVerticalFrequency(const int& kIndex);
  virtual int getFirmwareVersion(const int& kIndex);
  virtual bool getVCP(const int& kIndex, const unsigned char& kCode, int& current, int& maximum);

  void setFileStream(std::shared_ptr<std::wofstream> stream);

 private:
  std::shared_ptr<ScreenkeepEntry> mEntry;
  std::unique_ptr<DisplayInfoWin> mDisplayInfo;
  std::shared_ptr<std::wofstream> mLogStream;
};
