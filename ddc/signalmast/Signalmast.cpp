/*
 * The exports share one SignalmastWin, created lazily by Initialize and held in a unique_ptr.
 * Every export takes gMutex, so calls from several threads run one at a time and never see the
 * object half made or half destroyed.
 */
#include "Signalmast.h"

#include <memory>
#include <mutex>

#include "SignalmastWin.h"
#include "clock/SystemClock.h"
#include "osdisplay/DisplaySystem.h"

namespace {

std::mutex gMutex;
std::unique_ptr<SignalmastWin> gObject;

const osdisplay::DisplaySystem& System() {
  // The display system is built once on the first Initialize and is never destroyed with the
  // object, which keeps a reference to it.
  static const osdisplay::DisplaySystem kSystem;
  return kSystem;
}

}  // namespace

bool Initialize() {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!gObject) gObject = std::make_unique<SignalmastWin>(System(), platform::SystemClock::Instance());
  return true;
}

bool Destroy() {
  std::lock_guard<std::mutex> lock(gMutex);
  gObject.reset();
  return true;
}

bool GetAllHandles(std::vector<SignalmastItem*>& items) {
  std::lock_guard<std::mutex> lock(gMutex);
  return gObject && gObject->GetAllHandles(items);
}

SignalmastBase* SetHandle(SignalmastItem* pItem) {
  std::lock_guard<std::mutex> lock(gMutex);
  return gObject ? gObject->SetHandle(pItem) : nullptr;
}

bool GetVCP(unsigned char code, int& current, int& maximum) {
  std::lock_guard<std::mutex> lock(gMutex);
  return gObject && gObject->GetVCP(code, current, maximum);
}

bool SetVCP(unsigned char code, int value) {
  std::lock_guard<std::mutex> lock(gMutex);
  return gObject && gObject->SetVCP(code, value);
}

bool GetCapabilityString(std::string& text) {
  std::lock_guard<std::mutex> lock(gMutex);
  return gObject && gObject->GetCapabilityString(text);
}
