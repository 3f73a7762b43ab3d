#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "VideoSurface.h"
#include "VideoSurfaceFit.h"

namespace {

// A sink that counts what reaches it and releases every picture it is given.
struct CountingSink {
  std::atomic<int> iPresented{0};
  std::atomic<int> iCleared{0};

  static void Present(void* pContext, const VideoSurfaceFrame* pFrame) {
    static_cast<CountingSink*>(pContext)->iPresented++;
    pFrame->pfnRelease(pFrame->pOpaque);
  }
  static void Clear(void* pContext) { static_cast<CountingSink*>(pContext)->iCleared++; }
  VideoSurfaceHandle Register() {
    const VideoSurfaceSink sink = {&CountingSink::Present, &CountingSink::Clear};
    return VideoSurface_Register(&sink, this);
  }
};

// A picture whose release is counted, to prove that every path releases exactly once.
struct ReleaseCounter {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(16 * 8 * 4, 0x40);
  std::atomic<int> iReleased{0};

  static void Release(void* pOpaque) { static_cast<ReleaseCounter*>(pOpaque)->iReleased++; }
  VideoSurfaceFrame Frame(int32_t width = 16, int32_t height = 8, int32_t stride = 64) {
    return VideoSurfaceFrame{pixels.data(), width, height, stride, &ReleaseCounter::Release, this};
  }
};

TEST(SurfaceRegistry, HandlesThatWereNeverIssuedOrAreGoneAreRefused) {
  CountingSink sink;
  const VideoSurfaceHandle live = sink.Register();
  ASSERT_NE(VIDEOSURFACE_NONE, live);
  const VideoSurfaceHandle gone = sink.Register();
  ASSERT_EQ(1, VideoSurface_Unregister(gone));

  int32_t width = 0;
  int32_t height = 0;
  const VideoSurfaceHandle refused[] = {
      VIDEOSURFACE_NONE, 1, 63, 107, gone, reinterpret_cast<VideoSurfaceHandle>(&sink)};
  for (VideoSurfaceHandle handle : refused) {
    SCOPED_TRACE(handle);
    ReleaseCounter picture;
    VideoSurfaceFrame frame = picture.Frame();
    EXPECT_EQ(0, VideoSurface_IsValid(handle));
    EXPECT_EQ(0, VideoSurface_Present(handle, &frame));
    EXPECT_EQ(1, picture.iReleased.load()) << "a refused picture is released once";
    EXPECT_EQ(0, VideoSurface_Clear(handle));
    EXPECT_EQ(0, VideoSurface_SetSize(handle, 10, 10));
    EXPECT_EQ(0, VideoSurface_GetSize(handle, &width, &height));
    EXPECT_EQ(0, VideoSurface_Unregister(handle));
  }
  EXPECT_EQ(0, sink.iPresented.load());
  EXPECT_EQ(0, sink.iCleared.load());
  EXPECT_EQ(1, VideoSurface_Unregister(live));
}

TEST(SurfaceRegistry, HandlesAreNotReused) {
  CountingSink sink;
  std::vector<VideoSurfaceHandle> seen;
  for (int i = 0; i < 50; ++i) {
    const VideoSurfaceHandle handle = sink.Register();
    for (VideoSurfaceHandle earlier : seen) ASSERT_NE(earlier, handle);
    seen.push_back(handle);
    ASSERT_EQ(1, VideoSurface_Unregister(handle));
  }
}

TEST(SurfaceRegistry, MalformedPicturesAreRefusedAndReleased) {
  CountingSink sink;
  const VideoSurfaceHandle handle = sink.Register();
  struct Case {
    const char* pszName;
    int32_t width, height, stride;
    bool bNullPixels;
  } cases[] = {
      {"stride below four bytes a pixel", 16, 8, 63, false},
      {"zero width", 0, 8, 64, false},
      {"negative height", 16, -1, 64, false},
      {"no pixels", 16, 8, 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    ReleaseCounter picture;
    VideoSurfaceFrame frame = picture.Frame(c.width, c.height, c.stride);
    if (c.bNullPixels) frame.pPixels = nullptr;
    EXPECT_EQ(0, VideoSurface_Present(handle, &frame));
    EXPECT_EQ(1, picture.iReleased.load());
  }
  EXPECT_EQ(0, sink.iPresented.load());
  ReleaseCounter good;
  VideoSurfaceFrame frame = good.Frame();
  EXPECT_EQ(1, VideoSurface_Present(handle, &frame));
  EXPECT_EQ(1, sink.iPresented.load());
  EXPECT_EQ(1, good.iReleased.load());
  VideoSurface_Unregister(handle);
}

TEST(SurfaceRegistry, SizeIsUnknownUntilTheSurfaceTellsIt) {
  CountingSink sink;
  const VideoSurfaceHandle handle = sink.Register();
  int32_t width = 0;
  int32_t height = 0;
  ASSERT_EQ(1, VideoSurface_GetSize(handle, &width, &height));
  EXPECT_EQ(-1, width);
  EXPECT_EQ(-1, height);
  EXPECT_EQ(0, VideoSurface_SetSize(handle, -5, 10));
  EXPECT_EQ(1, VideoSurface_SetSize(handle, 704, 576));
  ASSERT_EQ(1, VideoSurface_GetSize(handle, &width, &height));
  EXPECT_EQ(704, width);
  EXPECT_EQ(576, height);
  EXPECT_EQ(0, VideoSurface_GetSize(handle, nullptr, &height));
  VideoSurface_Unregister(handle);
}

// A sink call in progress holds up the removal of its surface, so a window may free itself as
// soon as unregistering returns.
TEST(SurfaceRegistry, UnregisterWaitsForASinkCallInProgress) {
  struct SlowSink {
    std::atomic<bool> bEntered{false};
    std::atomic<bool> bLeft{false};
    static void Present(void* pContext, const VideoSurfaceFrame* pFrame) {
      auto* pSelf = static_cast<SlowSink*>(pContext);
      pSelf->bEntered = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      pFrame->pfnRelease(pFrame->pOpaque);
      pSelf->bLeft = true;
    }
    static void Clear(void*) {}
  } slow;
  const VideoSurfaceSink sink = {&SlowSink::Present, &SlowSink::Clear};
  const VideoSurfaceHandle handle = VideoSurface_Register(&sink, &slow);
  ReleaseCounter picture;
  std::thread presenter([&] {
    VideoSurfaceFrame frame = picture.Frame();
    VideoSurface_Present(handle, &frame);
  });
  while (!slow.bEntered) std::this_thread::yield();
  ASSERT_EQ(1, VideoSurface_Unregister(handle));
  EXPECT_TRUE(slow.bLeft.load());
  presenter.join();
  EXPECT_EQ(1, picture.iReleased.load());
}

// The handle functions are the library's whole export.
TEST(SurfaceRegistry, ExportsAreTheHandleFunctions) {
  Dl_info info{};
  ASSERT_NE(0, dladdr(reinterpret_cast<void*>(&VideoSurface_Register), &info));
  const std::string command = std::string("/usr/bin/nm -D --defined-only ") + info.dli_fname;
  FILE* pPipe = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, pPipe);
  std::set<std::string> functions;
  char address[64], type[8], name[256];
  while (std::fscanf(pPipe, "%63s %7s %255s", address, type, name) == 3) {
    if (std::string(type) == "T") functions.insert(name);
  }
  ASSERT_EQ(0, pclose(pPipe));
  const std::set<std::string> expected = {"VideoSurface_Clear",     "VideoSurface_GetSize",
                                          "VideoSurface_IsValid",   "VideoSurface_Present",
                                          "VideoSurface_Register",  "VideoSurface_SetSize",
                                          "VideoSurface_Unregister"};
  EXPECT_EQ(expected, functions);
}

TEST(VideoSurfaceFit, KeepsTheAspectAndCentres) {
  struct Case {
    int32_t pictureWidth, pictureHeight, areaWidth, areaHeight, sampleNum, sampleDen;
    VideoSurfaceFit::FitRect expected;
  } cases[] = {
      {320, 240, 320, 240, 1, 1, {0, 0, 320, 240}},
      {320, 240, 800, 300, 1, 1, {200, 0, 400, 300}},   // pillar box
      {1920, 1080, 400, 400, 1, 1, {0, 87, 400, 225}},  // letter box
      {704, 576, 352, 288, 12, 11, {0, 12, 352, 264}},  // wide pixels: 4:3, not 11:9...
      {704, 576, 384, 288, 12, 11, {0, 0, 384, 288}},   // ...exactly 4:3 here
      {16, 9, 0, 100, 1, 1, {0, 0, 0, 0}},              // hidden area
      {0, 9, 100, 100, 1, 1, {0, 0, 0, 0}},             // no picture
      {10000, 1, 100, 100, 1, 1, {0, 49, 100, 1}},      // never thinner than one pixel
  };
  for (const Case& c : cases) {
    const auto r = VideoSurfaceFit::Fit(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight,
                                        c.sampleNum, c.sampleDen);
    SCOPED_TRACE(testing::Message() << c.pictureWidth << "x" << c.pictureHeight << " in "
                                    << c.areaWidth << "x" << c.areaHeight);
    EXPECT_EQ(c.expected.iLeft, r.iLeft);
    EXPECT_EQ(c.expected.iTop, r.iTop);
    EXPECT_EQ(c.expected.iWidth, r.iWidth);
    EXPECT_EQ(c.expected.iHeight, r.iHeight);
  }
}

}  // namespace
