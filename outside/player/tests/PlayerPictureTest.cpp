/*
 * Tests what a port does with its decoded pictures: copying them into BMP form, drawing them on
 * surfaces and letting callbacks paint on them. Most tests open a live stream on one port, feed it
 * a few encoded pictures and wait on the display recorder or a capture surface before they look at
 * the result. BMP files are judged by ffprobe and ffmpeg, so that the writer is not checked
 * against itself. The port number and the two globals for the draw callbacks are shared, so the
 * port is closed after each test and the counters are reset where they are used.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "CVideoSurface.h"
#include "MediaStreamFormat.h"
#include "PlayerTestSupport.h"

namespace {

using namespace PlayerTest;

constexpr int32_t kPort = 63;
const std::string kFfprobe = "/usr/bin/ffprobe";
const std::string kFfmpeg = "/usr/bin/ffmpeg";

// A port playing the H.264 pictures as a live stream, held after the first `shown` pictures.
class PlayerPicture : public testing::Test {
 protected:
  void SetUp() override { CDisplayRecorder::Install(kPort, true); }
  void TearDown() override { MP4Play_CloseStream(kPort); }

  // The open mode is set before the stream is opened, and playing starts before any data is fed.
  // Nothing follows the first `shown` frames, so the last of them stays the current picture.
  // `shown` must not exceed the number of encoded frames. The return type has to be void because
  // gtest's ASSERT macros return from the function they stand in.
  void OpenAndPlay(uintptr_t hWindow, std::size_t shown = kFrames) {
    ASSERT_EQ(1, MP4Play_SetStreamOpenMode(kPort, MP4PLAY_STREAM_LIVE));
    ASSERT_EQ(1, MP4Play_OpenStream(kPort, MediaStreamFormat::kFileHeaderTemplate, 19, 8192000));
    ASSERT_EQ(1, MP4Play_Play(kPort, hWindow));
    std::vector<TestMedia::tagEncodedFrame> frames(
        H264().frames.begin(), H264().frames.begin() + static_cast<std::ptrdiff_t>(shown));
    ASSERT_TRUE(Feed(kPort, TestMedia::BuildStream(frames, {}), 20480));
    ASSERT_TRUE(CDisplayRecorder::WaitForCount(kPort, shown));
  }
};

std::string Probe(const std::string& path) {
  // Starting from -1, an exit code that was not set cannot pass for success.
  int exitCode = -1;
  // With these options ffprobe prints a single line such as "bmp,320,240"; its line end is
  // stripped below so that callers can compare the plain text.
  std::string out = RunProgram({kFfprobe, "-v", "error", "-show_entries",
                                "stream=codec_name,width,height", "-of", "csv=p=0", path},
                               exitCode);
  EXPECT_EQ(0, exitCode) << "ffprobe must be installed (scripts/packages.sh)";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// The luma of a BMP file as a real reader decodes it.
std::vector<uint8_t> GrayOf(const std::string& path) {
  int exitCode = -1;
  const std::string out = RunProgram(
      {kFfmpeg, "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "gray", "-"}, exitCode);
  EXPECT_EQ(0, exitCode);
  // The output is raw, one byte per pixel without a header, so 320 by 240 pixels give 76800 bytes.
  // The string is copied by its range because it may hold zero bytes.
  return std::vector<uint8_t>(out.begin(), out.end());
}

// Mean difference between a full-range grey picture and the limited-range luma of a decoded one.
double MeanDifference(const uint8_t* pGray, const uint8_t* pLuma, std::size_t size) {
  double sum = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Limited range runs from 16 to 235: 16 becomes 0, 235 becomes 255 and 126 becomes about 128.
    // Values outside that range are clamped as they would be in the conversion to RGB.
    const double full = std::clamp((pLuma[i] - 16) * 255.0 / 219.0, 0.0, 255.0);
    sum += std::abs(pGray[i] - full);
  }
  // The size must not be zero; the callers assert the exact picture size first.
  return sum / static_cast<double>(size);
}

TEST_F(PlayerPicture, SnapshotIsABmpThatARealReaderReads) {
  OpenAndPlay(0, 12);
  // The buffer size the desktop program reserves.
  std::vector<uint8_t> buffer(19437238, 0);
  uint32_t size = static_cast<uint32_t>(buffer.size());
  int32_t width = 0, height = 0, bits = 0;
  ASSERT_EQ(1, MP4Play_SnapBMP(kPort, buffer.data(), &size, &width, &height, &bits));
  // A BMP has 54 bytes of headers before its pixels. A row of 320 pixels takes 960 bytes, already
  // a multiple of four, so there is no padding and the total is 230454.
  EXPECT_EQ(54u + 320u * 3 * 240, size);
  EXPECT_EQ(kWidth, width);
  EXPECT_EQ(kHeight, height);
  EXPECT_EQ(24, bits);
  // Only the bytes reported as written go to the file.
  buffer.resize(size);
  const std::string path = TestMedia::WriteTempFile("snap.bmp", buffer);
  EXPECT_EQ("bmp,320,240", Probe(path));
  // Rows the right way up and the picture that was shown last: the reader's luma matches it.
  const std::vector<uint8_t> gray = GrayOf(path);
  ::unlink(path.c_str());
  ASSERT_EQ(static_cast<std::size_t>(kWidth * kHeight), gray.size());
  const auto shown = CDisplayRecorder::Shown(kPort);
  // An I420 picture begins with its luma plane, so the first 76800 bytes line up with the grey
  // pixels. The tolerance of 3 leaves room for rounding on the way through RGB; a picture upside
  // down would differ by more.
  EXPECT_LT(MeanDifference(gray.data(), shown.back().picture.data(), gray.size()), 3.0);
}

TEST_F(PlayerPicture, ASnapshotBufferTooSmallFailsCleanly) {
  OpenAndPlay(0, 3);
  std::vector<uint8_t> buffer(1000, 0xEE);
  // The size goes in as the room available and comes back as the room needed or used.
  uint32_t size = static_cast<uint32_t>(buffer.size());
  EXPECT_EQ(0, MP4Play_SnapBMP(kPort, buffer.data(), &size, nullptr, nullptr, nullptr));
  EXPECT_EQ(MP4PLAY_ERR_BUFFER_TOO_SMALL, MP4Play_GetLastError(kPort));
  EXPECT_EQ(54u + 320u * 3 * 240, size) << "the size needed comes back";
  EXPECT_EQ(std::vector<uint8_t>(1000, 0xEE), buffer) << "nothing written";
  // With exactly that size it works.
  buffer.assign(size, 0);
  // Here the size still holds the 230454 bytes reported by the refused call.
  EXPECT_EQ(1, MP4Play_SnapBMP(kPort, buffer.data(), &size, nullptr, nullptr, nullptr));
  EXPECT_EQ('B', buffer[0]);
  EXPECT_EQ(0, MP4Play_SnapBMP(kPort, buffer.data(), nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(MP4PLAY_ERR_BAD_ARGUMENT, MP4Play_GetLastError(kPort));
}

TEST_F(PlayerPicture, NoSnapshotBeforeAPictureOrOfAClosedPort) {
  std::vector<uint8_t> buffer(300000);
  // 300000 bytes are enough for a picture of this size, so neither refusal can come from the
  // buffer. The error tells the two states apart: a port that is not open gives the wrong order,
  // an open one without a picture gives no picture.
  uint32_t size = static_cast<uint32_t>(buffer.size());
  EXPECT_EQ(0, MP4Play_SnapBMP(kPort, buffer.data(), &size, nullptr, nullptr, nullptr));
  EXPECT_EQ(MP4PLAY_ERR_WRONG_ORDER, MP4Play_GetLastError(kPort));
  ASSERT_EQ(1, MP4Play_OpenStream(kPort, MediaStreamFormat::kFileHeaderTemplate, 19, 8192000));
  EXPECT_EQ(0, MP4Play_SnapBMP(kPort, buffer.data(), &size, nullptr, nullptr, nullptr));
  EXPECT_EQ(MP4PLAY_ERR_NO_PICTURE, MP4Play_GetLastError(kPort));
}

TEST_F(PlayerPicture, DisplayCallbackPicturesConvertToBmpFiles) {
  OpenAndPlay(0, 5);
  const auto shown = CDisplayRecorder::Shown(kPort).back();
  const std::string path = TestMedia::TempPath("converted.bmp");
  ASSERT_EQ(
      1, MP4Play_ConvertToBmpFile(shown.picture.data(), static_cast<int32_t>(shown.picture.size()),
                                  shown.iWidth, shown.iHeight, MP4PLAY_PICTURE_I420, path.c_str()));
  EXPECT_EQ("bmp,320,240", Probe(path));
  const std::vector<uint8_t> gray = GrayOf(path);
  ::unlink(path.c_str());
  ASSERT_EQ(static_cast<std::size_t>(kWidth * kHeight), gray.size());
  EXPECT_LT(MeanDifference(gray.data(), shown.picture.data(), gray.size()), 3.0);

  // A 320 by 240 picture in I420 has 115200 bytes, luma plus two quarter-size chroma planes, so
  // the first case is short by a single byte.
  const int32_t fullSize = static_cast<int32_t>(shown.picture.size());
  struct Case {
    const char* pszName;
    int32_t size, width, height, type;
    const char* pszPath;
  } refused[] = {
      {"buffer shorter than the picture", fullSize - 1, kWidth, kHeight, MP4PLAY_PICTURE_I420,
       path.c_str()},
      {"unknown picture type", fullSize, kWidth, kHeight, 7, path.c_str()},
      {"no size", fullSize, 0, kHeight, MP4PLAY_PICTURE_I420, path.c_str()},
      {"folder that does not exist", fullSize, kWidth, kHeight, MP4PLAY_PICTURE_I420,
       "/nonexistent/x.bmp"},
      {"no path", fullSize, kWidth, kHeight, MP4PLAY_PICTURE_I420, nullptr},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.pszName);
    EXPECT_EQ(0, MP4Play_ConvertToBmpFile(shown.picture.data(), c.size, c.width, c.height, c.type,
                                          c.pszPath));
  }
  // The converted file was deleted above, so finding it again would mean that a refused call had
  // created it.
  EXPECT_NE(0, ::access(path.c_str(), F_OK));
}

TEST_F(PlayerPicture, BogusAndStaleWindowHandlesAreRefused) {
  ASSERT_EQ(1, MP4Play_OpenStream(kPort, MediaStreamFormat::kFileHeaderTemplate, 19, 8192000));
  VideoSurfaceHandle stale = 0;
  {
    // The surface is destroyed at the end of this block, which leaves its handle stale.
    CCaptureSurface gone;
    stale = gone.Handle();
  }
  // The last value is the address of a live variable: memory that can be read is still no surface.
  for (uintptr_t bogus :
       {uintptr_t{12345}, uintptr_t{1}, stale, reinterpret_cast<uintptr_t>(&stale)}) {
    SCOPED_TRACE(bogus);
    EXPECT_EQ(0, MP4Play_Play(kPort, bogus));
    EXPECT_EQ(MP4PLAY_ERR_BAD_WINDOW, MP4Play_GetLastError(kPort));
  }
  // The refusals must leave the port able to play.
  EXPECT_EQ(1, MP4Play_Play(kPort, 0)) << "no window: decoding without drawing";
}

// Qt allows one application object per process and keeps referring to argc and argv, so these are
// static and live as long as it does. The object is created at the first call and not deleted,
// which keeps it out of the destruction of statics at exit.
QApplication& App() {
  static int s_argc = 1;
  static char s_name[] = "KestoPlayerTests";
  static char* s_argv[] = {s_name, nullptr};
  // CTest sets the offscreen platform; a run by hand gets it too.
  static QApplication* s_pApp = [] {
    // The last argument 0 keeps a platform that is already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(s_argc, s_argv);
  }();
  return *s_pApp;
}

template <typename TCondition>
bool ProcessEventsUntil(TCondition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Pictures are handed to the widget through this thread's event loop, so merely sleeping here
    // would keep them from arriving. Each turn handles events for at most about 10 ms before the
    // condition is tested again.
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Pictures reach a widget's surface on the widget's thread, scaled to fit it with the aspect
// kept; the widget may go away while the port plays on.
TEST_F(PlayerPicture, PicturesReachAVideoSurfaceWidget) {
  // A widget can only be created once the application object exists.
  App();
  auto pSurface = std::make_unique<Platform::CVideoSurface>();
  pSurface->resize(200, 100);
  pSurface->show();
  OpenAndPlay(pSurface->handle(), 20);
  ASSERT_TRUE(ProcessEventsUntil([&] { return pSurface->shownFrameCount() > 0; }));
  // Height is the limit: 100 / 240 is smaller than 200 / 320, and 320 * 100 / 240 gives 133
  // columns.
  EXPECT_EQ(QSize(133, 100), pSurface->currentFrameSize());

  // The port still holds the handle of the widget destroyed here.
  pSurface.reset();
  const std::size_t before = CDisplayRecorder::Count(kPort);
  std::vector<TestMedia::tagEncodedFrame> more(H264().frames.begin() + 20, H264().frames.end());
  // The second part continues the same stream: no file header again, and its stamps start 20
  // pictures on. At 90 kHz a picture of 40 ms is 3600 ticks, so the first stamp is 162000.
  TestMedia::tagStreamOptions options;
  options.bWithFileHeader = false;
  options.dwFirstStamp90kHz = 90000 + 20 * 3600;
  ASSERT_TRUE(Feed(kPort, TestMedia::BuildStream(more, options), 20480));
  EXPECT_TRUE(CDisplayRecorder::WaitForCount(kPort, before + 30)) << "decoding goes on";
}

// Paused, every change of the picture settings draws the held picture again.
TEST_F(PlayerPicture, BrightnessAndContrastChangeTheShownPicture) {
  CCaptureSurface surface;
  OpenAndPlay(surface.Handle(), 5);
  ASSERT_TRUE(surface.WaitForCount(5));
  ASSERT_EQ(1, MP4Play_Pause(kPort, 1));
  int32_t levels[4] = {};
  ASSERT_EQ(1, MP4Play_GetColor(kPort, 0, &levels[0], &levels[1], &levels[2], &levels[3]));
  EXPECT_EQ(8, levels[0]);
  EXPECT_EQ(8, levels[1]);
  const double plain = surface.Pictures().back().MeanGreen();

  // The count is read before the change, because the redraw may come at any moment after it.
  // Returns the picture that the change caused.
  const auto afterChange = [&](const std::function<int32_t()>& change) {
    const std::size_t before = surface.Count();
    EXPECT_EQ(1, change());
    EXPECT_TRUE(surface.WaitForCount(before + 1));
    return surface.Pictures().back();
  };
  EXPECT_GT(afterChange([] { return MP4Play_ChangeBright(kPort, 16); }).MeanGreen(), plain + 40);
  EXPECT_LT(afterChange([] { return MP4Play_ChangeBright(kPort, 0); }).MeanGreen(), plain - 40);
  // Going back to the middle level 8 must restore the picture, so levels apply to the picture as
  // decoded and do not add up.
  EXPECT_NEAR(afterChange([] { return MP4Play_ChangeBright(kPort, 8); }).MeanGreen(), plain, 1.0);
  ASSERT_EQ(1, MP4Play_GetColor(kPort, 0, &levels[0], nullptr, nullptr, nullptr));
  EXPECT_EQ(8, levels[0]);

  // Contrast spreads the values: the bright square and the dark corner drift apart.
  const auto spread = [](const CCaptureSurface::tagPicture& picture) {
    // Column 62 of row 90 lies in the bright square and the point 1, 1 in the dark corner; channel
    // 1 is green.
    return static_cast<int>(picture.Channel(2 + 60, 90, 1)) -
           static_cast<int>(picture.Channel(1, 1, 1));
  };
  const int plainSpread = spread(surface.Pictures().back());
  EXPECT_GT(spread(afterChange([] { return MP4Play_ChangeContrast(kPort, 16); })),
            plainSpread + 20);

  // Levels run from 0 to 16, so 17 and -1 are the nearest values outside.
  EXPECT_EQ(0, MP4Play_ChangeBright(kPort, 17));
  EXPECT_EQ(MP4PLAY_ERR_BAD_ARGUMENT, MP4Play_GetLastError(kPort));
  EXPECT_EQ(0, MP4Play_ChangeContrast(kPort, -1));
  EXPECT_EQ(0, MP4Play_GetColor(kPort, 1, &levels[0], nullptr, nullptr, nullptr));
  // RefreshPlay draws the held picture again.
  EXPECT_EQ(spread(afterChange([] { return MP4Play_RefreshPlay(kPort); })),
            spread(surface.Pictures().back()));
}

// A picture scaled to a surface keeps its colours: scaling and converting to RGB apply the
// colour range once.
TEST_F(PlayerPicture, ScaledPicturesKeepTheirColours) {
  CCaptureSurface surface;
  OpenAndPlay(surface.Handle(), 5);
  ASSERT_TRUE(surface.WaitForCount(5));
  ASSERT_EQ(1, MP4Play_Pause(kPort, 1));
  const auto whole = surface.Pictures().back();
  ASSERT_EQ(kWidth, whole.iWidth);
  // The surface is square but the picture is not: the width allows a scale of one half, so 160 by
  // 120 is drawn and not 160 by 160.
  ASSERT_EQ(1, VideoSurface_SetSize(surface.Handle(), 160, 160));
  ASSERT_EQ(1, MP4Play_RefreshPlay(kPort));
  ASSERT_TRUE(surface.WaitForCount(6));
  const auto half = surface.Pictures().back();
  EXPECT_EQ(160, half.iWidth);
  EXPECT_EQ(120, half.iHeight);
  EXPECT_NEAR(whole.MeanGreen(), half.MeanGreen(), 2.0);
  // The bright square (rows 60 to 119, from column 28 in picture 4) is where it was, halved.
  EXPECT_NEAR(whole.Channel(58, 90, 1), half.Channel(29, 45, 1), 12);
}

// The draw callback writes these fields while the test reads them, possibly from another thread,
// hence the atomics. They are global because the callbacks are lambdas without captures.
struct DrawRecord {
  std::atomic<int> iCalls{0};
  std::atomic<int> iWidth{0};
  std::atomic<int> iPictureWidth{0};
  std::atomic<uint32_t> dwLastFrameNum{0};
};
DrawRecord g_draw;
std::atomic<int> g_recordMark{0};

TEST_F(PlayerPicture, RecordMarkAndDrawCallbacksPaintOnTheShownPicture) {
  CCaptureSurface surface;
  g_draw.iCalls = 0;
  g_draw.dwLastFrameNum = 0;
  // The port asks this callback whether to paint the mark, so changing g_recordMark is enough to
  // switch it on or off.
  ASSERT_EQ(1, MP4Play_SetRecordMarkCB(kPort, [](int32_t port, int32_t* pDraw) {
              EXPECT_EQ(kPort, port);
              *pDraw = g_recordMark.load();
            }));
  ASSERT_EQ(1, MP4Play_RigisterDrawFun(
                   kPort,
                   [](int32_t port, void* pContext, uintptr_t user) {
                     EXPECT_EQ(kPort, port);
                     EXPECT_EQ(0x77u, user);
                     auto* pDraw = static_cast<MP4PlayDrawContext*>(pContext);
                     g_draw.iCalls++;
                     g_draw.iWidth = pDraw->nWidth;
                     g_draw.iPictureWidth = pDraw->nPictureWidth;
                     g_draw.dwLastFrameNum = pDraw->nFrameNum;
                     // A green pixel in the lower left corner.
                     uint8_t* pPixel =
                         pDraw->pPixels +
                         static_cast<std::size_t>(pDraw->nHeight - 1) * pDraw->nStride;
                     pPixel[0] = 0;
                     pPixel[1] = 255;
                     pPixel[2] = 0;
                   },
                   0x77));
  // Set before any picture is fed, so that even the first one carries the mark.
  g_recordMark = 1;
  OpenAndPlay(surface.Handle(), 3);
  ASSERT_TRUE(surface.WaitForCount(3));
  auto picture = surface.Pictures().back();
  // One call for each picture drawn; frame numbers count from 1, so the third picture is number 3.
  EXPECT_EQ(3, g_draw.iCalls.load());
  EXPECT_EQ(3u, g_draw.dwLastFrameNum.load());
  EXPECT_EQ(kWidth, g_draw.iWidth.load())
      << "a surface that never told its size gets the picture's";
  EXPECT_EQ(kWidth, g_draw.iPictureWidth.load());
  // The mark: a red dot near the upper right corner (radius 6 for 240 lines, centre 14 from the
  // right and from the top).
  const int markX = picture.iWidth - 14;
  const auto isRed = [](const CCaptureSurface::tagPicture& p, int x, int y) {
    // Channels are in the order blue, green, red, so index 2 is red.
    return p.Channel(x, y, 2) == 255 && p.Channel(x, y, 1) == 0 && p.Channel(x, y, 0) == 0;
  };
  const auto isGreen = [](const CCaptureSurface::tagPicture& p, int x, int y) {
    return p.Channel(x, y, 2) == 0 && p.Channel(x, y, 1) == 255 && p.Channel(x, y, 0) == 0;
  };
  EXPECT_TRUE(isRed(picture, markX, 14));
  EXPECT_TRUE(isGreen(picture, 0, picture.iHeight - 1));

  // Without the mark and with the draw callback removed, the picture is as decoded there.
  g_recordMark = 0;
  ASSERT_EQ(1, MP4Play_RigisterDrawFun(kPort, nullptr, 0));
  ASSERT_EQ(1, MP4Play_Pause(kPort, 1));
  ASSERT_EQ(1, MP4Play_RefreshPlay(kPort));
  ASSERT_TRUE(surface.WaitForCount(4));
  picture = surface.Pictures().back();
  EXPECT_FALSE(isRed(picture, markX, 14));
  EXPECT_FALSE(isGreen(picture, 0, picture.iHeight - 1));
  // The redraw made no call, so the count stays at 3 after the callback is removed.
  EXPECT_EQ(3, g_draw.iCalls.load());
  MP4Play_SetRecordMarkCB(kPort, nullptr);
}

TEST_F(PlayerPicture, DisplayRegionShowsPartOfThePicture) {
  CCaptureSurface surface;
  // The region is given by its edges left, top, right and bottom, not by a size: here the lower
  // right quarter, 160 by 120. It is set before the stream is opened and must still hold
  // afterwards.
  ASSERT_EQ(1, MP4Play_SetDisplayRegion(kPort, 160, 120, 320, 240));
  OpenAndPlay(surface.Handle(), 2);
  ASSERT_TRUE(surface.WaitForCount(2));
  auto picture = surface.Pictures().back();
  EXPECT_EQ(160, picture.iWidth);
  EXPECT_EQ(120, picture.iHeight);
  // The right edge 50 lies left of the left edge 100.
  EXPECT_EQ(0, MP4Play_SetDisplayRegion(kPort, 100, 10, 50, 20));
  EXPECT_EQ(MP4PLAY_ERR_BAD_ARGUMENT, MP4Play_GetLastError(kPort));
  EXPECT_EQ(0, MP4Play_SetDisplayRegion(kPort, -1, 0, 50, 20));
  // Four zeros bring back the whole picture.
  ASSERT_EQ(1, MP4Play_SetDisplayRegion(kPort, 0, 0, 0, 0));
  ASSERT_EQ(1, MP4Play_Pause(kPort, 1));
  ASSERT_EQ(1, MP4Play_RefreshPlay(kPort));
  ASSERT_TRUE(surface.WaitForCount(3));
  EXPECT_EQ(kWidth, surface.Pictures().back().iWidth);
}

}  // namespace
