/*
 * Keys of the handler map in CSystemEventEntry.
 */
#pragma once

enum class CSystemEventType { DisplayChange = 0, WakeUp = 1 };
