/*
 * Checks that a new DisplayInfoWin starts with zero ints and an empty EDID. It also checks that a
 * copy keeps the resolution and the EDID fields decoded from built bytes.
 */
#include "desk/EdidBuilder.h"
#include "panelfacts/DisplayInfoWin.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayInfoWinTest, StartsEmptyAndCopiesItsEdid) {
  DisplayInfoWin info;
  EXPECT_EQ(info.positionX, 0);
  EXPECT_EQ(info.resolutionY, 0);
  EXPECT_TRUE(info.edidParser.GetRaw().empty());
  EXPECT_EQ(info.edidParser.GetSN(), L"");

  info.resolutionX = 2560;
  info.edidParser.SetRaw(
      simdesk::EdidBuilder().Vendor("LMR").ModelName("ZD5017").SerialText("S1").Build());
  // The copy is made after SetRaw, so the decoded vendor, model and serial must survive the copy
  // constructor.
  const DisplayInfoWin copy = info;
  EXPECT_EQ(copy.resolutionX, 2560);
  EXPECT_EQ(copy.edidParser.GetVenderCode(), L"LMR");
  EXPECT_EQ(copy.edidParser.GetModelName(), L"ZD5017");
  EXPECT_EQ(copy.edidParser.GetSN(), L"S1");
}

}  // namespace
