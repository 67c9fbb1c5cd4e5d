#pragma once

// What ScreenkeepEntry::Init brings up. The monitor scan always asks for everything (2).

enum class ScreenkeepInit : int {
  None = 0,
  DisplayList = 1,  // the displayers only, no DDC/CI
  All = 2,          // the displayers and their DDC/CI control sets
};
