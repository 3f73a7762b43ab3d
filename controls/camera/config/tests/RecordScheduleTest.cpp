/*
 * Tests the weekly record schedule twice: through the page model with pixel coordinates, and
 * through the widget with a mouse event. Both paint cells with the chosen record type into the
 * mirror's working schedule block, and the tests read that block back slot by slot. The copy test
 * also looks at what reaches the camera under command 110.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>

#include "CRecordSchedulePageWidget.h"
#include "CameraFixture.h"
#include "KestoQtTestApplication.h"
#include "RecordSchedulePageModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// A grid of 480 x 70 pixels: cells of 10 x 10.
class RecordSchedule : public CameraFixture {
 protected:
  void Open(int32_t nChannels) {
    tagCameraDevice stDevice = CameraOfType(113);
    stDevice.nChannelCount = nChannels;
    OpenGroups(stDevice, {4});
  }
  // A day is 288 one-byte slots of five minutes, so a grid cell is six slots, half an hour. Day 1,
  // slot 30 is byte 318 of the channel's slots. Nothing checks the arguments here.
  uint8_t Slot(int32_t nChannel, int32_t nDay, int32_t nSlot) {
    return mirror.Working(eBlock::eSchedule)[Schedule::kChannels + Schedule::kChannelSize * nChannel + Schedule::kSlots +
                                             288 * nDay + nSlot];
  }
};

TEST_F(RecordSchedule, APaintedCellSetsAllSixSlots) {
  Open(1);
  CRecordSchedulePageModel model(tabs);
  model.SetRect({20, 10, 480, 70});
  model.SelectType(2);
  // 73 - 20 = 53 falls in column 5 and 23 - 10 = 13 in row 1; column 5 starts at slot 30.
  EXPECT_TRUE(model.Press(20 + 10 * 5 + 3, 10 + 10 * 1 + 3));  // Monday, 02:30
  for (int32_t nSlot = 30; nSlot < 36; ++nSlot) EXPECT_EQ(Slot(0, 1, nSlot), 2) << nSlot;
  EXPECT_EQ(Slot(0, 1, 29), 0);
  EXPECT_EQ(Slot(0, 1, 36), 0);
  EXPECT_EQ(model.CellValue(1, 5), 2);
  // Outside the grid: nothing.
  EXPECT_FALSE(model.Press(5, 5));
  EXPECT_FALSE(model.Press(20 + 480 + 2, 20));
  // A drag paints the rectangle from the anchor.
  model.SelectType(1);
  EXPECT_TRUE(model.Press(20 + 1, 10 + 1));
  EXPECT_TRUE(model.Drag(20 + 10 * 2 + 1, 10 + 10 * 2 + 1));
  for (int32_t nDay = 0; nDay <= 2; ++nDay)
    for (int32_t nSlot = 0; nSlot < 18; ++nSlot) EXPECT_EQ(Slot(0, nDay, nSlot), 1) << nDay << " " << nSlot;
  EXPECT_EQ(Slot(0, 3, 0), 0);
}

TEST_F(RecordSchedule, CopySendsAndReportsARefusal) {
  Open(3);
  CRecordSchedulePageModel model(tabs);
  model.SetRect({0, 0, 480, 70});
  model.SelectType(1);
  model.Press(1, 1);
  EXPECT_EQ(model.Copy(0), nullptr);  // itself: nothing
  EXPECT_TRUE(camera.Sets().empty());
  // The refusal is queued for one send, so the first copy to all channels (-1) fails and must
  // leave channel 1 as it was; the second goes through.
  camera.QueueSetResult(110, kWholeBlock, 6);
  EXPECT_STREQ(model.Copy(-1), "IDS_SAVE_ERROR_009");
  EXPECT_EQ(Slot(1, 0, 0), 0);
  EXPECT_EQ(model.Copy(-1), nullptr);
  ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{110, 110}));
  for (int32_t c : {1, 2}) EXPECT_EQ(Slot(c, 0, 5), 1) << c;
  EXPECT_EQ(Slot(3, 0, 5), 0);  // beyond the channel count
  EXPECT_EQ(Get32(camera.Sets().back().vecData, Schedule::kChannels + Schedule::kChannelSize * 2 + Schedule::kSlots), 0x01010101);
  // The snapshot stays: the save sends the block again.
  EXPECT_TRUE(mirror.Changed(eBlock::eSchedule));
}

TEST_F(RecordSchedule, ThePagePaintsWithTheLegendsType) {
  KestoTest::QtApplication();
  Open(1);
  CRecordSchedulePageWidget page(tabs);
  page.resize(640, 300);
  page.show();
  page.m_apLegend[2]->click();
  EXPECT_TRUE(page.m_apLegend[2]->isChecked());
  EXPECT_FALSE(page.m_apLegend[0]->isChecked());
  const tagScheduleRect stCell = page.Model().CellRect(3, 10);
  const QPointF point(stCell.nLeft + 2, stCell.nTop + 2);
  QMouseEvent press(QEvent::MouseButtonPress, point, page.m_pGrid->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers at once, so the slots can be read on the next line. Cell 10 covers slots 60
  // to 65.
  QCoreApplication::sendEvent(page.m_pGrid, &press);
  for (int32_t nSlot = 60; nSlot < 66; ++nSlot) EXPECT_EQ(Slot(0, 3, nSlot), 2) << nSlot;
  EXPECT_TRUE(page.m_pCopy->isHidden());
}

}  // namespace
}  // namespace CameraConfigTest
