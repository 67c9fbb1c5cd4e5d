#pragma once

// The exports of a communication plug-in as the ISP plug-in binds them: the I2C link to
// the scaler that the plug-in opens by the settings file it is given. Results are 0 for
// success, else the plug-in's own code. Wirepost has id 6, Linkpost id 20.

#include <cstdint>

extern "C" {
using GetCommIDFn = int (*)();
using SetSettingFilePathFn = int (*)(const char16_t* pPath);
using InitialDevFn = int (*)();
using ReleaseDevFn = int (*)();
// One-byte sub-address.
using CommI2CWriteFn = int (*)(uint8_t slave, uint8_t sub, uint16_t length, const uint8_t* pData);
using CommI2CReadFn = int (*)(uint8_t slave, uint8_t sub, uint16_t length, uint8_t* pData);
// Two sub-address bytes, high first.
using CommI2C2SubWriteFn = int (*)(uint8_t slave, uint8_t sub1, uint8_t sub2, uint16_t length,
                                   const uint8_t* pData);
using CommI2C2SubReadFn = int (*)(uint8_t slave, uint8_t sub1, uint8_t sub2, uint16_t length, uint8_t* pData);
}
