/*
 * Checks that the module-folder helpers name the folder of the running test binary, and that an
 * address lying in no module gives an empty folder. It also checks that SharedLibrary loads a
 * plug-in from testplugins below that folder and binds its exports. Missing libraries, relative
 * paths and missing exports must each be reported.
 */
#include "module/ModuleFolder.h"
#include "module/SharedLibrary.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <unistd.h>

namespace {

// The folder of the running binary, taken from /proc/self/exe without using dladdr. The buffer is
// zeroed and read one byte short.
std::string ProgramFolder() {
  char path[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  std::string text(path, length > 0 ? static_cast<size_t>(length) : 0);
  return text.substr(0, text.find_last_of('/'));
}

TEST(ModuleFolderTest, ProgramFolderIsFolderOfTheRunningBinary) {
  EXPECT_EQ(ORBIS_THIS_MODULE_FOLDER(), ProgramFolder());
  EXPECT_EQ(platform::PathInModuleFolder(reinterpret_cast<const void*>(&ProgramFolder), "x/y.so"),
            ProgramFolder() + "/x/y.so");
}

TEST(ModuleFolderTest, UnknownAddressGivesEmptyFolder) {
  // A low address belongs to no loaded module, so dladdr fails and the folder is empty.
  EXPECT_EQ(platform::ModuleFolderOf(reinterpret_cast<const void*>(0x10)), "");
}

TEST(SharedLibraryTest, LoadsByAbsolutePathAndBindsExports) {
  std::string error;
  const std::string folder = ProgramFolder() + "/testplugins";
  auto library = platform::SharedLibrary::Open(folder + "/libplatform_module_test_plugin.so", &error);
  ASSERT_TRUE(library) << error;
  auto answer = library->Bind<int (*)()>("PluginAnswer", &error);
  ASSERT_NE(answer, nullptr) << error;
  EXPECT_EQ(answer(), 42);
  auto pluginFolder = library->Bind<const char* (*)()>("PluginFolder", &error);
  ASSERT_NE(pluginFolder, nullptr);
  // The plug-in computes its folder with the same macro inside the library, so a match with
  // testplugins shows that dladdr named the library and not the program.
  EXPECT_EQ(std::string(pluginFolder()), folder);

  EXPECT_EQ(library->Symbol("NoSuchExport", &error), nullptr);
  EXPECT_NE(error.find("NoSuchExport"), std::string::npos);
}

TEST(SharedLibraryTest, RefusesMissingAndRelativePaths) {
  std::string error;
  EXPECT_EQ(platform::SharedLibrary::Open(ProgramFolder() + "/libmissing.so", &error), nullptr);
  EXPECT_NE(error.find("libmissing.so"), std::string::npos);
  error.clear();
  EXPECT_EQ(platform::SharedLibrary::Open("libplatform_module_test_plugin.so", &error), nullptr);
  EXPECT_NE(error.find("relative"), std::string::npos);
}

}  // namespace
