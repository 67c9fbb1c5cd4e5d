#pragma once

// libSignalmast.so: DDC/CI to the desktop's monitors without a service. The exports act on
// one library-wide object made by Initialize; before it (and after Destroy) every other
// export fails: false, or null from SetHandle. Standard-library types cross by reference,
// so host and library must share one C++ runtime. Nothing is printed or logged.

#include <string>
#include <vector>

#include "SignalmastBase.h"

#define SIGNALMAST_API __attribute__((visibility("default")))

extern "C" {
// Makes the object; a second call keeps the first object (and its selection).
SIGNALMAST_API bool Initialize();
// Ends the object, releasing the handles it obtained; true also when there was none.
SIGNALMAST_API bool Destroy();
SIGNALMAST_API bool GetAllHandles(std::vector<SignalmastItem*>& items);
SIGNALMAST_API SignalmastBase* SetHandle(SignalmastItem* pItem);
SIGNALMAST_API bool GetVCP(unsigned char code, int& current, int& maximum);
SIGNALMAST_API bool SetVCP(unsigned char code, int value);
// Asks for the string's length up to three times, 100 ms apart.
SIGNALMAST_API bool GetCapabilityString(std::string& text);
}
