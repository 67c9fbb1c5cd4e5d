// Chipgate comes only from an absolute folder: the program's own.

#include <gtest/gtest.h>

#include "chipgate/ChipgateApi.h"
#include "hubwarden/ChipgateModule.h"
#include "testsupport/TempDir.h"

namespace hubwarden {
namespace {

struct FolderCase {
  const char* name;
  std::string folder;
  bool loads;
};
void PrintTo(const FolderCase& kCase, std::ostream* pOut) { *pOut << kCase.name; }

class ChipgateFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ChipgateFolder, LoadsOnlyByAbsolutePath) {
  std::unique_ptr<ChipgateModule> module = ChipgateBesideProgram(GetParam().folder)();
  ASSERT_EQ(module != nullptr, GetParam().loads);
  if (!module) return;
  for (const char* kName : chipgate::kExportNames) EXPECT_NE(module->Symbol(kName), nullptr) << kName;
  EXPECT_EQ(module->Symbol("NoSuchExport"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ChipgateFolder,
    ::testing::Values(FolderCase{"Empty", "", false},
                      // Even where the library lies, a relative folder is not taken.
                      FolderCase{"Relative", "bin", false}, FolderCase{"WithoutTheLibrary", "/nonexistent", false},
                      FolderCase{"BuildFolder", ORBIS_CHIPGATE_FOLDER, true}),
    [](const auto& kInfo) { return std::string(kInfo.param.name); });

}  // namespace
}  // namespace hubwarden
