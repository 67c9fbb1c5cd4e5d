#pragma once

// The folder of the module (program or shared library) that holds a given address.
// Modules that load neighbours or start programs "from their own folder" build absolute
// paths from it, never relying on the search path or the current directory.

#include <string>
#include <string_view>

namespace platform {

// Folder of the module containing pAddress, without a trailing slash; empty on failure.
std::string ModuleFolderOf(const void* pAddress);

// kRelative joined to the folder of the module containing pAddress; empty on failure.
std::string PathInModuleFolder(const void* pAddress, std::string_view kRelative);

}  // namespace platform

namespace platform {
namespace {
// Internal linkage: every module that includes this header has its own copy, so its
// address always lies inside the module asking.
inline void ThisModuleAnchor() {}
}  // namespace
}  // namespace platform

// The folder of the module that expands this macro.
#define ORBIS_THIS_MODULE_FOLDER() \
  ::platform::ModuleFolderOf(reinterpret_cast<const void*>(&::platform::ThisModuleAnchor))
