#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "H264VideoPlayer.h"
#include "VideoRenderer.h"
#include "VideoSurface.h"
#include "ViewerMediaTestSupport.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

TEST(PaneGeometry, LetterboxAndAspectCover) {
  const struct {
    int32_t w, h;
    PaneRect r, letterboxed, covered;
  } kCases[] = {
      {640, 360, {0, 0, 400, 400}, {0, 87, 400, 312}, {0, 0, 711, 400}},
      {640, 360, {10, 20, 410, 320}, {10, 57, 410, 282}, {0, 20, 533, 320}},
      {100, 200, {0, 0, 400, 300}, {125, 0, 275, 300}, {0, 0, 400, 800}},
      {0, 0, {0, 0, 400, 400}, {0, 50, 400, 350}, {0, 0, 533, 400}},
      {640, 360, {100, 100, 200, 150}, {106, 100, 194, 150}, {100, 97, 200, 153}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.letterboxed, letterbox(c.w, c.h, c.r)) << c.w << "x" << c.h << " in " << c.r.left << "," << c.r.top;
    const PaneRect covered = aspectCover(c.w, c.h, c.r);
    EXPECT_EQ(c.covered, covered) << c.w << "x" << c.h << " in " << c.r.left << "," << c.r.top;
  }
}

namespace {

// A renderer that records what the player asks of it; it may refuse planar pictures.
class FakeRenderer : public IVideoRenderer {
 public:
  struct Log {
    std::vector<bool> vecSetUpYuv;
    std::vector<RendererPicture> vecDraws;
    std::vector<PaneRect> vecDestinations;
    std::vector<PaneRect> vecSources;
    int iReleases = 0;
  };
  FakeRenderer(Log* pLog, bool bTakesYuv) : m_pLog(pLog), m_bTakesYuv(bTakesYuv) {}
  int32_t setUp(uintptr_t, int32_t, int32_t, bool bYuvWanted) override {
    m_pLog->vecSetUpYuv.push_back(bYuvWanted);
    return bYuvWanted && !m_bTakesYuv ? kRendererWantsRgb : 0;
  }
  int32_t draw(const RendererPicture& picture, uintptr_t, const PaneRect& source, const PaneRect& destination) override {
    m_pLog->vecSources.push_back(source);
    m_pLog->vecDraws.push_back(picture);
    m_pLog->vecDestinations.push_back(destination);
    return 0;
  }
  void release() override { ++m_pLog->iReleases; }

 private:
  Log* m_pLog;
  bool m_bTakesYuv;
};

void DecodeUnits(H264VideoPlayer& player, const std::vector<AccessUnit>& vecUnits, std::size_t count) {
  player.setQueueCapacity(100);
  for (std::size_t i = 0; i < count; ++i) {
    AVData frame;
    FillFrame(frame, vecUnits[i].vecBytes, vecUnits[i].bKey, static_cast<uint32_t>(i + 1), i * 40'000);
    ASSERT_EQ(0, player.inputFrame(frame));
    ASSERT_TRUE(player.decodeOne());
  }
}

}  // namespace

TEST(PlayerRendering, RendererWithoutYuvSwitchesThePlayerToRgbForGood) {
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  FakeRenderer::Log log;
  H264VideoPlayer player;
  player.setRenderer(std::make_unique<FakeRenderer>(&log, false));
  player.setWindow(1);
  player.setDisplayRect(0, 0, 400, 300);
  ASSERT_EQ(0, player.open());
  DecodeUnits(player, vecUnits, 3);
  EXPECT_EQ((std::vector<bool>{true, false}), log.vecSetUpYuv);
  EXPECT_TRUE(player.rgbConversion());
  ASSERT_EQ(3u, log.vecDraws.size());
  for (const RendererPicture& picture : log.vecDraws) {
    EXPECT_FALSE(picture.bPlanarYuv);
    EXPECT_EQ(176, picture.width);
    EXPECT_EQ(176 * 4, picture.aiStrides[0]);
  }
  // Kept aspect: 176 x 144 in 400 x 300.
  EXPECT_EQ((PaneRect{17, 0, 383, 300}), log.vecDestinations.back());
  player.setStretch(true);
  DecodeUnits(player, std::vector<AccessUnit>(vecUnits.begin() + 3, vecUnits.end()), 1);
  EXPECT_EQ((PaneRect{0, 0, 400, 300}), log.vecDestinations.back());
}

TEST(PlayerRendering, RendererWithYuvGetsPlanarPicturesAndANewSetUpPerSize) {
  const std::vector<AccessUnit> vecSmall = EncodedUnits(176, 144);
  const std::vector<AccessUnit> vecLarge = EncodedUnits(320, 240);
  FakeRenderer::Log log;
  H264VideoPlayer player;
  player.setRenderer(std::make_unique<FakeRenderer>(&log, true));
  player.setWindow(1);
  player.setDisplayRect(0, 0, 320, 240);
  ASSERT_EQ(0, player.open());
  DecodeUnits(player, vecSmall, 2);
  EXPECT_EQ(1u, log.vecSetUpYuv.size());
  EXPECT_TRUE(log.vecDraws.back().bPlanarYuv);
  EXPECT_FALSE(player.rgbConversion());
  // A key frame of another size: the decoder reopens at its SPS only after an error, so the new
  // stream starts with need-reopen set by open().
  player.close();
  ASSERT_EQ(0, player.open());
  DecodeUnits(player, vecLarge, 1);
  EXPECT_EQ(2u, log.vecSetUpYuv.size());
  EXPECT_EQ(320, log.vecDraws.back().width);
  player.setRenderEnabled(false);
  DecodeUnits(player, std::vector<AccessUnit>(vecLarge.begin() + 1, vecLarge.end()), 1);
  EXPECT_EQ(3u, log.vecDraws.size());
}

namespace {

struct SurfaceLog {
  std::mutex mutex;
  std::vector<std::pair<int32_t, int32_t>> vecSizes;
  std::vector<uint8_t> vecLastPixels;
};

void presentToLog(void* pContext, const VideoSurfaceFrame* pFrame) {
  auto* pLog = static_cast<SurfaceLog*>(pContext);
  {
    std::lock_guard<std::mutex> lock(pLog->mutex);
    pLog->vecSizes.emplace_back(pFrame->nWidth, pFrame->nHeight);
    pLog->vecLastPixels.assign(pFrame->pPixels, pFrame->pPixels + static_cast<std::size_t>(pFrame->nStride) * pFrame->nHeight);
  }
  pFrame->pfnRelease(pFrame->pOpaque);
}

void clearLog(void*) {}

}  // namespace

TEST(PlayerRendering, SurfaceRendererPresentsScaledBgraPictures) {
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  SurfaceLog log;
  const VideoSurfaceSink sink{&presentToLog, &clearLog};
  const VideoSurfaceHandle hSurface = VideoSurface_Register(&sink, &log);
  ASSERT_NE(VIDEOSURFACE_NONE, hSurface);
  {
    H264VideoPlayer player;
    player.setWindow(hSurface);
    player.setDisplayRect(0, 0, 352, 288);
    ASSERT_EQ(0, player.open());
    DecodeUnits(player, vecUnits, 2);
    EXPECT_TRUE(player.rgbConversion());
  }
  VideoSurface_Unregister(hSurface);
  ASSERT_EQ(2u, log.vecSizes.size());
  EXPECT_EQ(std::make_pair(352, 288), log.vecSizes.back());
  // A picture, not black: the test pattern has bright parts.
  int iBright = 0;
  for (std::size_t i = 0; i < log.vecLastPixels.size(); i += 4) iBright += log.vecLastPixels[i + 1] > 128;
  EXPECT_GT(iBright, 1000);
}

TEST(PlayerZoom, ZoomOperationsInPicturePixels) {
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  FakeRenderer::Log log;
  H264VideoPlayer player;
  player.setRenderer(std::make_unique<FakeRenderer>(&log, true));
  player.setWindow(1);
  player.setDisplayRect(0, 0, 352, 288);
  ASSERT_EQ(0, player.open());
  EXPECT_EQ(-56, player.zoomToRect(10, 10, 50, 50));  // no picture yet
  EXPECT_EQ(-58, player.zoomToRect(10, 10, 0, 50));
  DecodeUnits(player, vecUnits, 1);
  EXPECT_EQ((PaneRect{0, 0, 176, 144}), log.vecSources.back());
  const PaneRect kFull{0, 0, 176, 144};
  const struct {
    const char* pszStep;
    std::function<int32_t()> step;
    int32_t iResult;
    PaneRect zoom;
    bool bZoomed;
  } kSteps[] = {
      // 10 % in from each side, fitted to 176:144.
      {"zoomIn", [&] { return player.zoomIn(); }, 0, {17, 14, 158, 130}, true},
      {"pan left past the edge", [&] { return player.pan(3, 100); }, 0, {0, 14, 141, 130}, true},
      {"pan down", [&] { return player.pan(2, 5); }, 0, {0, 19, 141, 135}, true},
      {"pan 4", [&] { return player.pan(4, 10); }, -58, {0, 19, 141, 135}, true},
      {"zoomReset", [&] { player.zoomReset(); return 0; }, 0, kFull, false},
      {"zoomOut of the whole picture", [&] { return player.zoomOut(); }, 1, kFull, true},
      {"24 wide at the left edge", [&] { player.setZoomRect({0, 0, 24, 30}); return player.zoomIn(); }, 0,
       {0, 0, 24, 30}, true},
      {"zoomToRect of the window's centre quarter", [&] { player.zoomReset(); return player.zoomToRect(88, 72, 88, 72); },
       0, {44, 36, 88, 72}, true},
      {"zoomToRect too small", [&] { return player.zoomToRect(0, 0, 20, 20); }, -58, {44, 36, 88, 72}, true},
  };
  for (const auto& s : kSteps) {
    EXPECT_EQ(s.iResult, s.step()) << s.pszStep;
    EXPECT_EQ(s.zoom, player.getZoomRect()) << s.pszStep;
    EXPECT_EQ(s.bZoomed, player.isZoomed()) << s.pszStep;
  }
  // The next picture is drawn from the zoom rectangle.
  DecodeUnits(player, std::vector<AccessUnit>(vecUnits.begin() + 1, vecUnits.end()), 1);
  EXPECT_EQ((PaneRect{44, 36, 88, 72}), log.vecSources.back());
}
