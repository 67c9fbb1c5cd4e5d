#include "module/ModuleFolder.h"

#include <string>

extern "C" int PluginAnswer() { return 42; }

// The plug-in's own folder as it sees it, to check that dladdr names the library, not the
// program that loaded it.
extern "C" const char* PluginFolder() {
  static const std::string folder = ORBIS_THIS_MODULE_FOLDER();
  return folder.c_str();
}
