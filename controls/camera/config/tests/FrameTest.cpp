/*
 * Checks the camera window's navigation: where the buttons stand, which group a click shows and
 * what a save leaves behind. A click passes its button index to the frame model, which hands the
 * group to show to a callback; the group is one above the index. The selected index is static and
 * outlives any one frame, so the fixture resets it before and after each case.
 */
#include <gtest/gtest.h>

#include "CameraFrameModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

class FrameModelTest : public ::testing::Test {
 protected:
  void SetUp() override { CCameraFrameModel::ResetForTests(); }
  void TearDown() override { CCameraFrameModel::ResetForTests(); }
  void Click(int32_t nIndex) {
    frame.SelectNavButton(nIndex, [this](int32_t nGroup) { vecShown.push_back(nGroup); });
  }
  CCameraFrameModel frame;
  std::vector<int32_t> vecShown;
};

TEST_F(FrameModelTest, ButtonsStackWithoutGapsForTheCameraTheyServe) {
  const auto vecAll = CCameraFrameModel::Buttons(true, true);
  ASSERT_EQ(vecAll.size(), 9u);
  EXPECT_EQ(vecAll[8].nControlId, 447);
  EXPECT_EQ(vecAll[8].nTop, 1 + 8 * 58);
  // With both flags off, indices 2 and 5 drop out and the later buttons move up: index 8 stands in
  // place 6, at 1 + 6 * 58 = 349.
  const auto vecFew = CCameraFrameModel::Buttons(false, false);
  ASSERT_EQ(vecFew.size(), 7u);
  std::vector<int32_t> vecIndices;
  for (const auto& stButton : vecFew) vecIndices.push_back(stButton.nIndex);
  EXPECT_EQ(vecIndices, (std::vector<int32_t>{0, 1, 3, 4, 6, 7, 8}));
  EXPECT_EQ(vecFew.back().nTop, 1 + 6 * 58);
  EXPECT_STREQ(vecFew[2].pszTextKey, "IDS_TABS_04");
}

TEST_F(FrameModelTest, ReselectingSystemRebuildsItOtherButtonsDoNothing) {
  Click(0);
  Click(0);
  EXPECT_EQ(vecShown, (std::vector<int32_t>{1, 1}));
  Click(3);
  Click(3);
  EXPECT_EQ(vecShown, (std::vector<int32_t>{1, 1, 4}));
  EXPECT_EQ(CCameraFrameModel::Current(), 3);
}

TEST_F(FrameModelTest, SaveKeepsTheGroupHighlightedAndTheIndexOutlivesTheFrame) {
  Click(0);
  Click(6);
  int32_t nSaves = 0;
  frame.OnSave([this](int32_t nGroup) { vecShown.push_back(nGroup); }, [&] { ++nSaves; });
  EXPECT_EQ(nSaves, 1);
  EXPECT_EQ(CCameraFrameModel::Current(), 6);
  // These are the groups of the two clicks, so saving did not show a group again.
  EXPECT_EQ(vecShown, (std::vector<int32_t>{1, 7}));
  // A new frame starts with the index the last one left: its first click shows group 1.
  CCameraFrameModel second;
  second.SelectNavButton(0, [this](int32_t nGroup) { vecShown.push_back(nGroup); });
  EXPECT_EQ(CCameraFrameModel::Current(), 0);
  EXPECT_EQ(vecShown.back(), 1);
}

}  // namespace
}  // namespace CameraConfigTest
