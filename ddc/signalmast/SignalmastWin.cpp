/*
 * Implements SignalmastBase over osdisplay::DisplaySystem. GetAllHandles obtains physical-monitor
 * handles and records them in mOwned. SetHandle copies one into mSelected, and the VCP and
 * capability calls act on that selection. Release is the single path that destroys an owned handle
 * and clears the selection if it matches.
 */
#include "SignalmastWin.h"

#include <chrono>

#include "clock/Sleeper.h"
#include "osdisplay/DisplaySystem.h"

SignalmastBase::~SignalmastBase() = default;

bool SignalmastBase::Probe() { return true; }

SignalmastWin::SignalmastWin(const osdisplay::DisplaySystem& kSystem, platform::Sleeper& sleeper)
    : mSystem(kSystem), mSleeper(sleeper) {}

// Release erases the handle on each pass, so the set shrinks and the loop ends.
SignalmastWin::~SignalmastWin() {
  while (!mOwned.empty()) Release(*mOwned.begin());
}

void SignalmastWin::Release(SignalmastHandle handle) {
  // A handle not in mOwned, already released or obtained elsewhere, is ignored, so no handle is
  // destroyed twice.
  if (mOwned.erase(handle) == 0) return;
  mSystem.DestroyPhysicalMonitor(handle);
  if (mSelected == handle) mSelected = nullptr;
}

SignalmastBase* SignalmastWin::SetHandle(SignalmastItem* pItem) {
  if (pItem == nullptr) return nullptr;
  mSelected = pItem->second;
  return this;
}

bool SignalmastWin::GetAllHandles(std::vector<SignalmastItem*>& items) {
  for (SignalmastItem* pItem : items) {
    if (pItem != nullptr) Release(pItem->second);
    delete pItem;
  }
  items.clear();
  std::vector<osdisplay::DisplayMonitorInfo> monitors;
  // A failed enumeration still reports success, with the freed list left empty.
  if (!mSystem.EnumDisplayMonitors(monitors)) return true;
  for (const osdisplay::DisplayMonitorInfo& kMonitor : monitors) {
    std::uint32_t count = 0;
    if (!mSystem.GetNumberOfPhysicalMonitors(kMonitor.handle, count) || count == 0) continue;
    std::vector<osdisplay::PhysicalMonitor> physical(count);
    if (!mSystem.GetPhysicalMonitors(kMonitor.handle, count, physical.data())) continue;
    // Only the first physical monitor of a display monitor is offered.
    for (std::uint32_t i = 1; i < count; ++i) mSystem.DestroyPhysicalMonitor(physical[i].handle);
    mOwned.insert(physical[0].handle);
    items.push_back(new SignalmastItem(kMonitor.deviceName, physical[0].handle));
  }
  return true;
}

bool SignalmastWin::GetVCP(unsigned char code, int& current, int& maximum) {
  if (mSelected == nullptr) return false;
  osdisplay::VcpCodeType type = osdisplay::VcpCodeType::SetParameter;
  std::uint32_t currentValue = 0;
  std::uint32_t maximumValue = 0;
  if (!mSystem.GetVCPFeatureAndVCPFeatureReply(mSelected, code, &type, currentValue, maximumValue)) return false;
  // The unsigned replies are cast to int unchanged.
  current = static_cast<int>(currentValue);
  maximum = static_cast<int>(maximumValue);
  return true;
}

bool SignalmastWin::SetVCP(unsigned char code, int value) {
  if (mSelected == nullptr) return false;
  return mSystem.SetVCPFeature(mSelected, code, static_cast<std::uint32_t>(value));
}

bool SignalmastWin::GetCapabilityString(std::string& text) {
  if (mSelected == nullptr) return false;
  std::uint32_t length = 0;
  // Each failure sleeps 100 ms, and the third returns false after its sleep. A length obtained on
  // the first or second ask proceeds.
  for (int failures = 0; !mSystem.GetCapabilitiesStringLength(mSelected, length);) {
    mSleeper.SleepFor(std::chrono::milliseconds(kCapabilityRetryMs));
    if (++failures == kCapabilityLengthTries) return false;
  }
  // One extra zero byte means text stops at a NUL even when the reply fills all length bytes.
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
  if (!mSystem.CapabilitiesRequestAndCapabilitiesReply(mSelected, buffer.data(), length)) return false;
  text.assign(buffer.data());
  return true;
}
