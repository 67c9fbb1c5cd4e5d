// The seven exports of libSignalmast.so on the desk: the library-wide object's life, and
// every call refused before it exists.

#include <gtest/gtest.h>

#include "Signalmast.h"
#include "SignalmastDesk.h"

namespace {

using signalmasttest::SignalmastDesk;

class SignalmastExportsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Destroy();
    for (SignalmastItem* pItem : mItems) delete pItem;
  }

  SignalmastDesk mDesk;
  std::vector<SignalmastItem*> mItems;
};

TEST_F(SignalmastExportsTest, EveryCallBeforeInitializeOrAfterDestroyFails) {
  for (int round = 0; round < 2; ++round) {
    SignalmastItem item(L"\\\\.\\DISPLAY1", nullptr);
    int current = 3;
    int maximum = 4;
    std::string text = "kept";
    EXPECT_FALSE(GetAllHandles(mItems)) << round;
    EXPECT_TRUE(mItems.empty());
    EXPECT_EQ(SetHandle(&item), nullptr) << round;
    EXPECT_FALSE(GetVCP(0x10, current, maximum)) << round;
    EXPECT_FALSE(SetVCP(0x10, 1)) << round;
    EXPECT_FALSE(GetCapabilityString(text)) << round;
    EXPECT_EQ(current, 3);
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(Destroy());
    // The second round runs after an object has come and gone.
    EXPECT_TRUE(Initialize());
    EXPECT_TRUE(Destroy());
  }
}

TEST_F(SignalmastExportsTest, ListsSelectsAndTalksToAMonitor) {
  ASSERT_TRUE(Initialize());
  ASSERT_TRUE(GetAllHandles(mItems));
  ASSERT_EQ(mItems.size(), 2u);
  EXPECT_EQ(mItems[0]->first, L"\\\\.\\DISPLAY1");
  SignalmastBase* pObject = SetHandle(mItems[0]);
  ASSERT_NE(pObject, nullptr);
  EXPECT_EQ(SetHandle(nullptr), nullptr);
  // A second Initialize keeps the object and its selection.
  EXPECT_TRUE(Initialize());
  EXPECT_EQ(SetHandle(mItems[0]), pObject);

  int current = 0;
  int maximum = 0;
  ASSERT_TRUE(SetVCP(0x10, 55));
  ASSERT_TRUE(GetVCP(0x10, current, maximum));
  EXPECT_EQ(current, 55);
  EXPECT_EQ(maximum, 100);
  std::string text;
  ASSERT_TRUE(GetCapabilityString(text));
  EXPECT_EQ(text, signalmasttest::kLeftCapabilities);

  // The second item is display 2's first physical monitor, which has no VCP 10.
  ASSERT_EQ(SetHandle(mItems[1]), pObject);
  EXPECT_FALSE(GetVCP(0x10, current, maximum));
  EXPECT_EQ(current, 55);
}

}  // namespace
