/*
 * Checks where a decoded picture lands in a pane, which part of it is drawn and who is called on
 * the way. Encoded test units go into an H264VideoPlayer, and the result is read at its far end,
 * from a test renderer that logs calls or from a registered surface whose sink copies the
 * presented pixels. Tests that call decodeOne() decode and draw step by step on their own thread;
 * those that call play() leave it to the worker and wait with WaitUntil. Logs are declared ahead
 * of the player, so that they outlive it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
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
  // Both fits round down. 640 x 360 in 400 x 400 letterboxes to a height of 400 * 360 / 640 = 225,
  // with its top at (400 - 225) / 2 = 87; covering needs a width of 400 * 640 / 360 = 711. The
  // covering rectangle is centred too, as 97 to 153 around 100 to 150 shows, but a left or top
  // that would be negative is 0: in the second case 10 - 66 becomes 0 and the width of 533 is
  // kept. A 0 x 0 picture counts as 4:3.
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
  // Kept outside the renderer, which the player owns, so that the test can read it. It has no
  // lock: a test whose worker draws stops the player before reading.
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

// Decodes each unit before feeding the next, so the pictures are decoded, and drawn if drawing is
// on, when the call returns. count may not exceed the number of units. On every call sequence
// numbers start at 1 and timestamps at 0, 40,000 microseconds apart, which is 25 frames a second.
// A failed ASSERT leaves this helper only; the calling test goes on.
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
  // One refused request for YUV and one accepted request for RGB serve three pictures: the player
  // remembers the refusal and does not ask for YUV again.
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
  // The kept aspect gave 300 * 176 / 144 = 366 columns, with the left edge at (400 - 366) / 2 =
  // 17. Stretching gives up the aspect and fills the pane.
  player.setStretch(true);
  // Goes on with unit 3, the one after those already decoded, because predicted frames build on
  // earlier ones.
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
  // Decoding must still succeed with drawing off, as DecodeUnits asserts; the draw count stays at
  // 2 small pictures plus 1 large one.
  DecodeUnits(player, std::vector<AccessUnit>(vecLarge.begin() + 1, vecLarge.end()), 1);
  EXPECT_EQ(3u, log.vecDraws.size());
}

namespace {

struct SurfaceLog {
  // The sink runs on whichever thread draws, the test's own or the player's worker. Tests that
  // decode on their own thread read the fields without the lock.
  std::mutex mutex;
  std::vector<std::pair<int32_t, int32_t>> vecSizes;
  std::vector<uint8_t> vecLastPixels;
  int iClears = 0;
};

void presentToLog(void* pContext, const VideoSurfaceFrame* pFrame) {
  auto* pLog = static_cast<SurfaceLog*>(pContext);
  {
    std::lock_guard<std::mutex> lock(pLog->mutex);
    pLog->vecSizes.emplace_back(pFrame->nWidth, pFrame->nHeight);
    pLog->vecLastPixels.assign(pFrame->pPixels, pFrame->pPixels + static_cast<std::size_t>(pFrame->nStride) * pFrame->nHeight);
  }
  // Comes after the copy, as the pixels belong to the frame, and outside the lock, so that the
  // release callback does not run while the log is held.
  pFrame->pfnRelease(pFrame->pOpaque);
}

void clearLog(void* pContext) {
  auto* pLog = static_cast<SurfaceLog*>(pContext);
  std::lock_guard<std::mutex> lock(pLog->mutex);
  ++pLog->iClears;
}

// A surface registered for one test, whose sink writes into its log.
struct LoggedSurface {
  SurfaceLog log;  // first: it outlives the registration
  VideoSurfaceHandle hSurface;
  LoggedSurface() {
    const VideoSurfaceSink sink{&presentToLog, &clearLog};
    hSurface = VideoSurface_Register(&sink, &log);
  }
  ~LoggedSurface() { VideoSurface_Unregister(hSurface); }
  // The registration holds the address of this object's log and the destructor unregisters the
  // handle, so a copy would unregister it a second time.
  LoggedSurface(const LoggedSurface&) = delete;
  LoggedSurface& operator=(const LoggedSurface&) = delete;
};

// Tests that draw into a registered surface, with the usual test stream.
class SurfaceRendering : public ::testing::Test, protected LoggedSurface {
 protected:
  // ASSERT_NE cannot be used in a constructor, so the handle is checked here; a failure keeps the
  // test body from running. GoogleTest builds a new fixture for every test, which gives each one
  // its own surface, an empty log and a clear count of 0.
  void SetUp() override { ASSERT_NE(VIDEOSURFACE_NONE, hSurface); }
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
};

// A draw callback that paints its whole canvas pure red and notes the canvas size.
struct PaintLog {
  std::mutex mutex;
  std::vector<std::pair<int32_t, int32_t>> vecCanvases;
  std::vector<int32_t> vecValues;

  // Static, because the player takes a plain function pointer. The log comes back through the user
  // value, which must be the address of a live PaintLog.
  static void paint(uintptr_t userValue, DrawCanvas* pCanvas, int32_t value) {
    auto* pLog = reinterpret_cast<PaintLog*>(userValue);
    for (int32_t row = 0; row < pCanvas->height; ++row) {
      // Rows are stride bytes apart, which may be more than 4 * width. Bytes 0 to 2 of a pixel are
      // blue, green and red; the fourth is left alone.
      uint8_t* pRow = pCanvas->pPixels + static_cast<std::ptrdiff_t>(row) * pCanvas->stride;
      for (int32_t x = 0; x < pCanvas->width; ++x) {
        pRow[4 * x] = 0;
        pRow[4 * x + 1] = 0;
        pRow[4 * x + 2] = 255;
      }
    }
    std::lock_guard<std::mutex> lock(pLog->mutex);
    pLog->vecCanvases.emplace_back(pCanvas->width, pCanvas->height);
    pLog->vecValues.push_back(value);
  }
  // Takes the lock because the worker may be painting while WaitUntil polls this.
  std::size_t count() {
    std::lock_guard<std::mutex> lock(mutex);
    return vecCanvases.size();
  }
};

// Share of the presented pixels that are pure red.
double RedShare(SurfaceLog& log) {
  std::lock_guard<std::mutex> lock(log.mutex);
  std::size_t red = 0;
  for (std::size_t i = 0; i + 3 < log.vecLastPixels.size(); i += 4) {
    // The limits leave a little room for rounding, so a pixel of blue 3, green 5 and red 250 still
    // counts.
    red += log.vecLastPixels[i] < 8 && log.vecLastPixels[i + 1] < 8 && log.vecLastPixels[i + 2] > 247;
  }
  return log.vecLastPixels.empty() ? 0.0 : static_cast<double>(red) / (log.vecLastPixels.size() / 4);
}

}  // namespace

TEST_F(SurfaceRendering, SurfaceRendererPresentsScaledBgraPictures) {
  {
    // No setRenderer() here: the player has to find a renderer for the registered surface itself,
    // and rgbConversion() shows that this one takes RGB pictures.
    H264VideoPlayer player;
    player.setWindow(hSurface);
    player.setDisplayRect(0, 0, 352, 288);
    ASSERT_EQ(0, player.open());
    DecodeUnits(player, vecUnits, 2);
    EXPECT_TRUE(player.rgbConversion());
  }
  ASSERT_EQ(2u, log.vecSizes.size());
  // Twice 176 x 144 exactly, so keeping the aspect leaves no borders and the frame fills the
  // display rectangle.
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
  // The size is checked before the picture: a width of 0 gives -58 although there is still no
  // picture, which by itself gives -56.
  EXPECT_EQ(-58, player.zoomToRect(10, 10, 0, 50));
  DecodeUnits(player, vecUnits, 1);
  EXPECT_EQ((PaneRect{0, 0, 176, 144}), log.vecSources.back());
  const PaneRect kFull{0, 0, 176, 144};
  // The steps run in order on one player, each starting from the rectangle the one before left.
  // zoomIn insets 17 and 14 pixels, leaving 142 x 116; the width that goes with that height is 116
  // * 176 / 144 = 141, hence 17 to 158. Panning keeps the size: 17 - 100 stops at 0 with 141
  // columns kept. A step refused with -58 leaves the rectangle alone. zoomOut of the whole picture
  // returns 1 and changes no edge, yet the player then counts as zoomed.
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
    // At 24 x 30 zoomIn shrinks nothing and still returns 0, whereas zoomToRect answers a
    // rectangle that is too small with -58.
    EXPECT_EQ(s.iResult, s.step()) << s.pszStep;
    EXPECT_EQ(s.zoom, player.currentZoomRect()) << s.pszStep;
    EXPECT_EQ(s.bZoomed, player.isZoomed()) << s.pszStep;
  }
  // The next picture is drawn from the zoom rectangle.
  DecodeUnits(player, std::vector<AccessUnit>(vecUnits.begin() + 1, vecUnits.end()), 1);
  // Set by the step before the refused one. zoomToRect takes a position and a size in window
  // pixels, and the window shows the picture at twice its size, so 88 to 176 across becomes 44 to
  // 88, and 72 to 144 down becomes 36 to 72.
  EXPECT_EQ((PaneRect{44, 36, 88, 72}), log.vecSources.back());
}

// currentZoomRect() is what the next picture will be drawn from and changes with the zoom call
// itself. getZoomRect() is what the last picture was drawn from and follows at the next draw, so
// the two differ after a step without a draw.
TEST(PlayerZoom, GetZoomRectGivesTheRectangleLastDrawn) {
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  FakeRenderer::Log log;
  H264VideoPlayer player;
  player.setRenderer(std::make_unique<FakeRenderer>(&log, true));
  player.setWindow(1);
  player.setDisplayRect(0, 0, 352, 288);
  ASSERT_EQ(0, player.open());
  EXPECT_EQ(PaneRect{}, player.getZoomRect());  // nothing drawn yet
  std::size_t next = 0;
  const PaneRect kFull{0, 0, 176, 144}, kZoomed{17, 14, 158, 130};
  const struct {
    const char* pszStep;
    std::function<void()> step;
    bool bDraw;  // one more picture after the step
    PaneRect current, drawn;
  } kSteps[] = {
      {"first picture", [] {}, true, kFull, kFull},
      {"zoomIn, not drawn yet", [&] { player.zoomIn(); }, false, kZoomed, kFull},
      {"the next picture", [] {}, true, kZoomed, kZoomed},
      {"zoomReset, not drawn yet", [&] { player.zoomReset(); }, false, kFull, kZoomed},
      {"drawn whole again", [] {}, true, kFull, kFull},
  };
  for (const auto& s : kSteps) {
    s.step();
    if (s.bDraw) {
      ASSERT_LT(next, vecUnits.size());
      DecodeUnits(player, std::vector<AccessUnit>(vecUnits.begin() + next, vecUnits.begin() + next + 1), 1);
      ++next;
    }
    EXPECT_EQ(s.current, player.currentZoomRect()) << s.pszStep;
    EXPECT_EQ(s.drawn, player.getZoomRect()) << s.pszStep;
  }
}

TEST(PlayerZoom, AStreamThatChangesSizeKeepsTheZoomedPart) {
  const std::vector<AccessUnit> vecSmall = EncodedUnits(176, 144);
  const std::vector<AccessUnit> vecLarge = EncodedUnits(352, 288);
  const struct {
    const char* pszCase;
    bool bZoom;
    // The zoom keeps its proportions: {44, 36, 88, 72} of 176 x 144 doubles to {88, 72, 176, 144}
    // of 352 x 288.
    PaneRect source;  // of the first large picture
    bool bZoomed;
  } kCases[] = {
      {"zoomed: the same part, in new pixels", true, {88, 72, 176, 144}, true},
      {"not zoomed: the whole new picture", false, {0, 0, 352, 288}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pszCase);
    FakeRenderer::Log log;
    H264VideoPlayer player;
    player.setRenderer(std::make_unique<FakeRenderer>(&log, true));
    player.setWindow(1);
    player.setDisplayRect(0, 0, 352, 288);
    ASSERT_EQ(0, player.open());
    DecodeUnits(player, vecSmall, 2);
    if (c.bZoom) {
      ASSERT_EQ(0, player.zoomToRect(88, 72, 88, 72));
    }
    DecodeUnits(player, vecLarge, 1);
    ASSERT_EQ(352, log.vecDraws.back().width);
    EXPECT_EQ(c.source, log.vecSources.back());
    EXPECT_EQ(c.bZoomed, player.isZoomed());
  }
}

TEST_F(SurfaceRendering, DrawCallbackPaintsOverThePictureUntilPauseOrStop) {
  PaintLog paint;
  {
    H264VideoPlayer player;
    player.setWindow(hSurface);
    player.setDisplayRect(0, 0, 352, 288);
    player.setStretch(true);
    ASSERT_EQ(0, player.open());
    // Unscaled: the callback paints on the picture at its own size, and the pane shows its paint.
    player.setDrawFuncForRender(reinterpret_cast<uintptr_t>(&paint), &PaintLog::paint, 7, false);
    DecodeUnits(player, vecUnits, 1);
    ASSERT_EQ(1u, paint.count());
    EXPECT_EQ(std::make_pair(176, 144), paint.vecCanvases.back());
    EXPECT_EQ(7, paint.vecValues.back());
    // This paint is still scaled up from 176 x 144 to 352 x 288, so the limit is lower than the
    // 0.99 for the later canvas, which already has the display's size.
    EXPECT_GT(RedShare(log), 0.95);
    // Paused: no callback; the picture is the video again.
    ASSERT_EQ(0, player.pause());
    DecodeUnits(player, std::vector<AccessUnit>(vecUnits.begin() + 1, vecUnits.end()), 1);
    EXPECT_EQ(1u, paint.count());
    EXPECT_LT(RedShare(log), 0.05);
    // Stopped: forgotten. Set again, scaled: the canvas has the display's size.
    ASSERT_EQ(0, player.stop());
    player.close();
    ASSERT_EQ(0, player.open());
    // Starts again at the first unit, a key frame, because the reopened decoder has no earlier
    // picture to build on. The count stays at 1: opening does not bring back the callback that
    // stop() dropped.
    DecodeUnits(player, vecUnits, 1);
    EXPECT_EQ(1u, paint.count());
    player.setDrawFuncForRender(reinterpret_cast<uintptr_t>(&paint), &PaintLog::paint, 9, true);
    DecodeUnits(player, std::vector<AccessUnit>(vecUnits.begin() + 1, vecUnits.end()), 1);
    ASSERT_EQ(2u, paint.count());
    EXPECT_EQ(std::make_pair(352, 288), paint.vecCanvases.back());
    EXPECT_EQ(9, paint.vecValues.back());
    EXPECT_GT(RedShare(log), 0.99);
  }
}

TEST_F(SurfaceRendering, PlayAfterPauseCallsTheDrawCallbackAgain) {
  PaintLog paint;
  {
    H264VideoPlayer player;
    player.setWindow(hSurface);
    player.setDisplayRect(0, 0, 176, 144);
    player.setQueueCapacity(100);
    ASSERT_EQ(0, player.open());
    player.setDrawFuncForRender(reinterpret_cast<uintptr_t>(&paint), &PaintLog::paint, 1, false);
    // Paused and resumed before a frame is queued, so all five pictures fall in the second play()
    // and each must reach the callback. Unlike stop(), pause() only suspends it.
    ASSERT_EQ(0, player.play());
    ASSERT_EQ(0, player.pause());
    ASSERT_EQ(0, player.play());
    for (uint32_t i = 0; i < 5; ++i) {
      AVData frame;
      FillFrame(frame, vecUnits[i].vecBytes, vecUnits[i].bKey, i + 1, i * 40'000ull);
      ASSERT_EQ(0, player.inputFrame(frame));
    }
    EXPECT_TRUE(WaitUntil([&] { return paint.count() == 5; })) << paint.count();
    player.stop();
  }
}

TEST_F(SurfaceRendering, AutoFitFollowsTheSurfaceAndAChangeClearsTheBackgroundOnce) {
  {
    H264VideoPlayer player;
    player.setWindow(hSurface);
    player.setDisplayRect(0, 0, 100, 100);
    player.setAutoFit(true);
    ASSERT_EQ(0, player.open());
    std::size_t next = 0;
    // Each row decodes the next unit. 176 x 144 fits 300 x 200 with a width of 200 * 176 / 144 =
    // 244, and 400 x 300 with 366. The clear count rises when the display rectangle changes and
    // stays put while it does not; hiding the surface neither clears it nor makes its return at
    // the same size count as a change.
    const struct {
      int32_t iSurfaceWidth, iSurfaceHeight;
      bool bPresented;
      std::pair<int32_t, int32_t> size;  // presented, letterboxed into the surface
      int iClears;                       // in total
    } kSteps[] = {
        // First picture: the set-up and the new display rectangle each clear once.
        {300, 200, true, {244, 200}, 2},
        {300, 200, true, {244, 200}, 2},
        {400, 300, true, {366, 300}, 3},
        {0, 0, false, {}, 3},  // hidden: nothing drawn
        {400, 300, true, {366, 300}, 3},
    };
    for (const auto& step : kSteps) {
      ASSERT_EQ(1, VideoSurface_SetSize(hSurface, step.iSurfaceWidth, step.iSurfaceHeight));
      const std::size_t presentedBefore = log.vecSizes.size();
      DecodeUnits(player, std::vector<AccessUnit>(vecUnits.begin() + next, vecUnits.end()), 1);
      ++next;
      SCOPED_TRACE(std::to_string(step.iSurfaceWidth) + "x" + std::to_string(step.iSurfaceHeight));
      // Decoding succeeds for the hidden surface as well; only the presentation is left out.
      ASSERT_EQ(presentedBefore + (step.bPresented ? 1 : 0), log.vecSizes.size());
      if (step.bPresented) {
        EXPECT_EQ(step.size, log.vecSizes.back());
      }
      EXPECT_EQ(step.iClears, log.iClears);
    }
    ASSERT_EQ(0, player.stop());  // stop shows the background
    EXPECT_EQ(4, log.iClears);
  }
}

namespace {

// Counts draws from the worker thread.
class CountingRenderer : public IVideoRenderer {
 public:
  explicit CountingRenderer(std::atomic<int>* pDraws) : m_pDraws(pDraws) {}
  int32_t setUp(uintptr_t, int32_t, int32_t, bool) override { return 0; }
  int32_t draw(const RendererPicture&, uintptr_t, const PaneRect&, const PaneRect&) override {
    ++*m_pDraws;
    return 0;
  }
  void release() override {}

 private:
  // Atomic because the worker counts while the test thread polls.
  std::atomic<int>* m_pDraws;
};

}  // namespace

TEST(PlayerRendering, PausedPlayerKeepsDrawingItsLastPicture) {
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  std::atomic<int> iDraws{0};
  H264VideoPlayer player;
  player.setRenderer(std::make_unique<CountingRenderer>(&iDraws));
  player.setWindow(1);
  player.setDisplayRect(0, 0, 176, 144);
  player.setQueueCapacity(100);
  ASSERT_EQ(0, player.open());
  ASSERT_EQ(0, player.play());
  for (uint32_t i = 0; i < 3; ++i) {
    AVData frame;
    FillFrame(frame, vecUnits[i].vecBytes, vecUnits[i].bKey, i + 1, i * 40'000ull);
    ASSERT_EQ(0, player.inputFrame(frame));
  }
  // Pausing waits until the three frames are drawn and the queue is empty; otherwise a queued
  // frame could be mistaken for a redraw.
  ASSERT_TRUE(WaitUntil([&] { return iDraws.load() == 3 && player.isQueueEmpty(); }));
  ASSERT_EQ(0, player.pause());
  // No frame comes, yet the worker draws the last picture again, and again.
  const int iPaused = iDraws.load();
  EXPECT_TRUE(WaitUntil([&] { return iDraws.load() >= iPaused + 2; })) << iDraws.load();
  // Drawing a picture again does not count as a new frame: the sequence stays that of the third
  // unit.
  EXPECT_EQ(3, player.getLastFrameSequence());
  player.stop();
}

TEST(PlayerInterface, APaneDrivesThePlayerThroughItsInterface) {
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  FakeRenderer::Log log;
  auto pConcrete = std::make_unique<H264VideoPlayer>();
  pConcrete->setRenderer(std::make_unique<FakeRenderer>(&log, true));
  std::unique_ptr<IVideoPlayer> pPlayer = std::move(pConcrete);
  IVideoPlayer& player = *pPlayer;
  player.setWindowAndRect(1, 10, 20, 400, 300);
  player.setQueueCapacity(100);
  // The order matters: open comes before play, and speed and real time are set back before
  // playing. A brightness of 150 gives 50, neither 100 nor the 70 set before. The snapshot gets
  // -56 for the missing picture, the same code as zoomToRect in that case. Speeds are multiplied
  // by 10 so that they can be compared as integers.
  const struct {
    const char* pszStep;
    std::function<int64_t()> step;
    int64_t llExpected;
  } kSteps[] = {
      {"brightness", [&] { player.setBrightness(70); return player.getBrightness(); }, 70},
      {"brightness out of range", [&] { player.setBrightness(150); return player.getBrightness(); }, 50},
      {"max delay", [&] { player.setMaxDelay(800); return player.getMaxDelay(); }, 800},
      {"real time", [&] { player.setRealTime(true); return player.getRealTime() ? 1 : 0; }, 1},
      {"speed", [&] { player.setSpeed(2.0f); return static_cast<int64_t>(player.getSpeed() * 10); }, 20},
      {"speed back", [&] { player.setSpeed(1.0f); return static_cast<int64_t>(player.getSpeed() * 10); }, 10},
      {"real time off", [&] { player.setRealTime(false); return player.getRealTime() ? 1 : 0; }, 0},
      {"reserved 48", [&] { return player.reserved48(1, 2, 3); }, 0},
      {"reserved 56", [&] { return player.reserved56(); }, 0},
      {"open", [&] { return player.open(); }, 0},
      {"no picture yet", [&] { return player.getLastFrameSequence(); }, -1},
      {"snapshot without a picture", [&] { return player.snapshot("/nonexistent/x.jpg", "JPG"); }, -56},
      {"play", [&] { return player.play(); }, 0},
  };
  for (const auto& s : kSteps) EXPECT_EQ(s.llExpected, s.step()) << s.pszStep;
  for (uint32_t i = 0; i < 3; ++i) {
    AVData frame;
    FillFrame(frame, vecUnits[i].vecBytes, vecUnits[i].bKey, i + 1, i * 40'000ull);
    ASSERT_EQ(0, player.inputFrame(frame));
  }
  ASSERT_TRUE(WaitUntil([&] { return player.getLastFrameSequence() == 3; }));
  EXPECT_EQ(0, player.stop());
  int32_t iWidth = 0, iHeight = 0;
  player.getPictureSize(iWidth, iHeight);
  EXPECT_EQ(176, iWidth);
  EXPECT_EQ(144, iHeight);
  // The rectangle of setWindowAndRect: 176 x 144 kept in (10, 20)-(410, 320).
  ASSERT_FALSE(log.vecDestinations.empty());
  // The letterbox is 300 * 176 / 144 = 366 wide, so its left edge is 10 + (400 - 366) / 2 = 27 and
  // its right edge 27 + 366 = 393.
  EXPECT_EQ((PaneRect{27, 20, 393, 320}), log.vecDestinations.back());
  player.close();
}
