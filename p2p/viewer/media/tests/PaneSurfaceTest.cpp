/*
 * Feeds five encoded frames to the player one by one, decoding each before the next goes in, and
 * checks that a picture reaches the widget's own pixels. The player gets the widget's handle and
 * rectangle before it opens. The Qt event loop then runs until a frame counts as shown, because
 * the size check and the grab need one.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "CVideoSurface.h"
#include "H264VideoPlayer.h"
#include "KestoQtTestApp.h"
#include "ViewerMediaTestSupport.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

// A pane's pictures through the surface renderer into the Qt widget that shows them.
TEST(PaneSurface, DecodedPicturesAreShownByTheWidget) {
  KestoTest::QtApp();
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  Platform::CVideoSurface surface;
  surface.resize(352, 288);
  surface.show();
  H264VideoPlayer player;
  player.setWindow(surface.handle());
  player.setDisplayRect(0, 0, 352, 288);
  ASSERT_EQ(0, player.open());
  player.setQueueCapacity(100);
  for (std::size_t i = 0; i < 5; ++i) {
    AVData frame;
    FillFrame(frame, vecUnits[i].vecBytes, vecUnits[i].bKey, static_cast<uint32_t>(i + 1), i * 40'000);
    ASSERT_EQ(0, player.inputFrame(frame));
    ASSERT_TRUE(player.decodeOne());
  }
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return surface.shownFrameCount() > 0; }));
  EXPECT_EQ(QSize(352, 288), surface.currentFrameSize());
  const QImage image = surface.grab().toImage();
  const char* pszShot = std::getenv("KESTO_PANE_SCREENSHOT");
  if (pszShot != nullptr) image.save(pszShot);
  // The test pattern: bright and dark parts, not the black background alone.
  int iBright = 0;
  // Samples every fourth pixel both ways: a 352x288 grab gives 88 x 72 = 6,336 samples, so 200
  // bright ones are about 3 percent.
  for (int y = 0; y < image.height(); y += 4) {
    for (int x = 0; x < image.width(); x += 4) iBright += qGreen(image.pixel(x, y)) > 128;
  }
  EXPECT_GT(iBright, 200);
  player.close();
}
