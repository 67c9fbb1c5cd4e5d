#pragma once

// What Signalmast's exports act on: one physical monitor at a time, selected from the list
// of display monitors, reached over DDC/CI.

#include <string>
#include <utility>
#include <vector>

// A physical monitor's handle.
using SignalmastHandle = void*;
// One display monitor as the host sees it: its GDI device name and the handle of its first
// physical monitor. Items are made by the library and freed by the next GetAllHandles on
// the same vector.
using SignalmastItem = std::pair<std::wstring, SignalmastHandle>;

class SignalmastBase {
 public:
  virtual ~SignalmastBase();
  // Selects the item's handle; null for a null item, else this object.
  virtual SignalmastBase* SetHandle(SignalmastItem* pItem) = 0;
  // Frees the vector's items, then lists the display monitors that have physical monitors.
  virtual bool GetAllHandles(std::vector<SignalmastItem*>& items) = 0;
  virtual bool GetVCP(unsigned char code, int& current, int& maximum) = 0;
  virtual bool SetVCP(unsigned char code, int value) = 0;
  // The MCCS capability string up to its first NUL.
  virtual bool GetCapabilityString(std::string& text) = 0;
  virtual bool Probe();
};
