#pragma once

// A calendar time record from its written parts, for the calibration time commands.

#include <ctime>

namespace hubcouriertest {

inline tm CalendarTime(int year, int month, int day, int hour, int minute, int second = 0) {
  tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  return time;
}

}  // namespace hubcouriertest
