#pragma once

// How the service reaches Chipgate: a loaded module that hands out its exports by name.
// The real one is the shared library beside the program; tests hand in a module of fake
// exports. Each wrapper loads a fresh module and drops it when it goes, so every refresh
// of the display list brings the hub library up anew.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chipgate/ChipgateApi.h"

namespace hubwarden {

class ChipgateModule {
 public:
  virtual ~ChipgateModule() = default;
  // Address of the export kName; null when the module lacks it.
  virtual void* Symbol(const char* kName) = 0;
};

// Loads a new module; null when it cannot be loaded.
using ChipgateLoader = std::function<std::unique_ptr<ChipgateModule>()>;

// The library file "libChipgate.so" beside the running program, loaded by absolute path.
ChipgateLoader ChipgateBesideProgram(const std::string& kFolder);

}  // namespace hubwarden
