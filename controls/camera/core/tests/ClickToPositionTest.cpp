/*
 * Checks the click-to-position arithmetic with values that can be worked out by hand, without a
 * camera or window. Fixed sensor blocks and rectangles on a 400 x 300 picture go through
 * ComputePosition, whose targets and messages are compared; unusable input must give no result.
 * The later tests take a CPositionDrag through press, move and release, reading its overlay on the
 * way, and check DrawFrame on a small pixel buffer.
 */
#include <gtest/gtest.h>

#include "CClickToPosition.h"

namespace {

using CameraCore::ElcSensorBlock;
using CameraCore::tagPositionMessage;
using CameraCore::tagRect;

// The values go in by position, so their order must follow the fields of ElcSensorBlock.
ElcSensorBlock Block(int32_t nPan, int32_t nTilt, int32_t nZoom, int32_t nSensorW, int32_t nSensorH,
                     int32_t nMin, int32_t nMax) {
  return ElcSensorBlock{1, nPan, nTilt, nZoom, nSensorW, nSensorH, nMin, nMax, 0};
}

TEST(ClickToPositionTest, TurnsAndZoomOfARectangle) {
  struct tagCase {
    const char* pszName;
    ElcSensorBlock stBlock;
    tagRect stRect;
    int32_t nPan, nTilt, nZoom;
    std::vector<tagPositionMessage> vecTurn;
    std::optional<tagPositionMessage> zoom;
  };
  // In the first case the rectangle's centre is (150, 87), as 75 / 2 is cut to 37. That is 50 left
  // of and 63 above the picture's centre, or 600 and 756 on the 4800 x 3600 sensor. The
  // arctangents over 4000 are 8.53 and 10.70 degrees, so pan is 1000 - 853 = 147 and tilt 30000 +
  // 1070 = 31070. The zoom of 10 equals 40000 / 4000. An angle that does not change gets no turn
  // message.
  const tagCase aCases[] = {
      {"left and up, zoom limited", Block(1000, 30000, 0, 4800, 3600, 4000, 40000), {100, 50, 100, 75},
       147, 31070, 10, {{1177, 147 + 65535}, {1178, 31070 + 65535}}, tagPositionMessage{1179, 10 + 65535}},
      // Half a turn is 2 pi exactly: 45 degrees are 4500 hundredths (4502 with 6.28).
      {"45 degrees right", Block(0, 0, 0, 4000, 3000, 1000, 5000), {250, 100, 100, 100},
       4500, 0, 5, {{1177, 4500 + 65535}}, tagPositionMessage{1179, 5 + 65535}},
      {"above the horizon folds to 35999", Block(0, 0, 0, 4800, 3600, 4000, 40000), {150, 0, 100, 75},
       0, 35999, 10, {{1178, 35999 + 65535}}, tagPositionMessage{1179, 10 + 65535}},
      {"folds to 27000", Block(0, 28000, 0, 4800, 3600, 4000, 40000), {150, 175, 100, 75},
       0, 27000, 10, {{1178, 27000 + 65535}}, tagPositionMessage{1179, 10 + 65535}},
      // A zoomed lens: the estimate is multiplied by the zoom and the lens base grows.
      {"zoomed, nothing changes", Block(0, 0, 2, 4800, 3600, 1000, 8000), {0, 0, 400, 300},
       0, 0, 2, {}, std::nullopt},
  };
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.pszName);
    const auto result = CameraCore::ComputePosition(c.stBlock, 400, 300, c.stRect);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(c.nPan, result->nPan);
    EXPECT_EQ(c.nTilt, result->nTilt);
    EXPECT_EQ(c.nZoom, result->nZoom);
    EXPECT_EQ(c.vecTurn, result->vecTurn);
    EXPECT_EQ(c.zoom, result->zoom);
  }
}

TEST(ClickToPositionTest, AZeroLensBaseOrAnEmptyPictureRefusesTheMove) {
  EXPECT_FALSE(CameraCore::ComputePosition(Block(0, 0, 0, 4800, 3600, 0, 40000), 400, 300, {0, 0, 50, 50}));
  EXPECT_FALSE(CameraCore::ComputePosition(Block(0, 0, 0, 4800, 3600, 4000, 40000), 0, 300, {0, 0, 50, 50}));
  EXPECT_FALSE(CameraCore::ComputePosition(Block(0, 0, 0, 4800, 3600, 4000, 40000), 400, 300, {0, 0, 0, 50}));
}

TEST(PositionDragTest, SmallDragsSendNothingAndLargeOnesTheirRectangle) {
  CameraCore::CPositionDrag drag;
  drag.Press(100, 100);
  drag.Move(120, 130);  // 20 x 30: not larger than 20 either way
  EXPECT_EQ((tagRect{100, 100, 20, 30}), drag.OverlayRect());
  // A width of exactly 20 is enough to drop the drag, although the height is 30.
  EXPECT_FALSE(drag.Release().has_value());
  EXPECT_TRUE(drag.OverlayRect().IsEmpty());
  // Dragged up and left: the rectangle is normalised.
  drag.Press(200, 200);
  drag.Move(150, 120);
  EXPECT_TRUE(drag.IsDragging());
  EXPECT_EQ((tagRect{150, 120, 50, 80}), drag.Release());
  EXPECT_FALSE(drag.IsDragging());
  // A move without a press draws nothing.
  drag.Move(10, 10);
  EXPECT_TRUE(drag.OverlayRect().IsEmpty());
}

}  // namespace

namespace {

TEST(PositionDragTest, TheFrameIsScaledToThePictureAndClipped) {
  CameraCore::CPositionDrag drag;
  drag.SetViewSize(200, 100);
  drag.Press(10, 10);
  drag.Move(60, 40);
  // The picture is twice the view each way, so the dragged 50 x 30 at (10, 10) doubles.
  EXPECT_EQ((tagRect{20, 20, 100, 60}), drag.OverlayRectIn(400, 200));
  std::vector<uint8_t> vecPixels(8 * 6 * 4, 0xFF);
  // Rows are 8 x 4 = 32 bytes. The right edge would fall at x = 14, outside the buffer; the bottom
  // one is at y = 1 + 3 - 1 = 3.
  CameraCore::DrawFrame(vecPixels.data(), 8, 6, 32, {5, 1, 10, 3});
  auto Black = [&](int x, int y) { return vecPixels[static_cast<std::size_t>(y * 32 + x * 4)] == 0; };
  EXPECT_TRUE(Black(5, 1));
  EXPECT_TRUE(Black(7, 3));   // the bottom edge, clipped at the right border
  EXPECT_TRUE(Black(5, 2));   // the left edge
  EXPECT_FALSE(Black(6, 2));  // inside stays
  EXPECT_FALSE(Black(4, 1));
  drag.Release();
  EXPECT_TRUE(drag.OverlayRectIn(400, 200).IsEmpty());
}

}  // namespace
