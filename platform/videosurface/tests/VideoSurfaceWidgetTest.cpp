#include <gtest/gtest.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "CVideoSurface.h"

namespace {

QApplication& App() {
  static int s_argc = 1;
  static char s_name[] = "KestoVideoSurfaceTests";
  static char* s_argv[] = {s_name, nullptr};
  // CTest sets the offscreen platform; a run by hand gets it too.
  static QApplication* s_pApp = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(s_argc, s_argv);
  }();
  return *s_pApp;
}

// Pictures of one colour whose releases are counted.
class PictureSource {
 public:
  VideoSurfaceFrame Make(int32_t width, int32_t height) {
    auto* pPicture =
        new Picture{this, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0x80)};
    return VideoSurfaceFrame{pPicture->pixels.data(), width,   height, width * 4,
                             &PictureSource::Release, pPicture};
  }
  int Released() const { return m_iReleased.load(); }

 private:
  struct Picture {
    PictureSource* pOwner;
    std::vector<uint8_t> pixels;
  };
  static void Release(void* pOpaque) {
    auto* pPicture = static_cast<Picture*>(pOpaque);
    pPicture->pOwner->m_iReleased++;
    delete pPicture;
  }
  std::atomic<int> m_iReleased{0};
};

template <typename TCondition>
bool ProcessEventsUntil(TCondition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

class VideoSurfaceWidget : public testing::Test {
 protected:
  void SetUp() override {
    App();
    m_pSurface = std::make_unique<Platform::CVideoSurface>();
    m_pSurface->resize(320, 240);
    m_pSurface->show();
  }
  std::unique_ptr<Platform::CVideoSurface> m_pSurface;
  PictureSource m_pictures;
};

// Without a picture: black, or the idle image centred on its top-left pixel's colour.
TEST_F(VideoSurfaceWidget, IdleImageShowsCentredOnItsCornerColourWhileNoPictureIs) {
  EXPECT_EQ(QColor(Qt::black), m_pSurface->grab().toImage().pixelColor(5, 5));
  QImage idle(40, 20, QImage::Format_RGB32);
  idle.fill(QColor(10, 20, 30));
  for (int y = 5; y < 15; ++y) {
    for (int x = 10; x < 30; ++x) idle.setPixelColor(x, y, QColor(200, 100, 0));
  }
  m_pSurface->setIdleImage(idle);
  const QImage shown = m_pSurface->grab().toImage();
  EXPECT_EQ(QColor(10, 20, 30), shown.pixelColor(5, 5));      // outside the picture: its corner colour
  EXPECT_EQ(QColor(200, 100, 0), shown.pixelColor(160, 120));  // the picture's middle at the centre
  EXPECT_EQ(QColor(10, 20, 30), shown.pixelColor(160 - 15, 120));  // its own border, drawn at its size
}

TEST_F(VideoSurfaceWidget, PublishesItsSizeWhileShownAndZeroWhileHidden) {
  int32_t width = -2;
  int32_t height = -2;
  ASSERT_EQ(1, VideoSurface_GetSize(m_pSurface->handle(), &width, &height));
  EXPECT_EQ(320, width);
  EXPECT_EQ(240, height);
  m_pSurface->resize(400, 200);
  ASSERT_EQ(1, VideoSurface_GetSize(m_pSurface->handle(), &width, &height));
  EXPECT_EQ(400, width);
  EXPECT_EQ(200, height);
  m_pSurface->hide();
  ASSERT_EQ(1, VideoSurface_GetSize(m_pSurface->handle(), &width, &height));
  EXPECT_EQ(0, width);
  EXPECT_EQ(0, height);
}

// Pictures presented on another thread reach the widget on its own thread; only the newest of a
// burst is kept, and every other one is released.
TEST_F(VideoSurfaceWidget, KeepsTheNewestPictureOfABurstFromAnotherThread) {
  const VideoSurfaceHandle handle = m_pSurface->handle();
  std::thread presenter([&] {
    for (int i = 1; i <= 10; ++i) {
      VideoSurfaceFrame frame = m_pictures.Make(16 * i, 8 * i);
      EXPECT_EQ(1, VideoSurface_Present(handle, &frame));
    }
  });
  presenter.join();
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_pSurface->shownFrameCount() > 0; }));
  EXPECT_EQ(1u, m_pSurface->shownFrameCount());
  EXPECT_EQ(QSize(160, 80), m_pSurface->currentFrameSize());
  EXPECT_EQ(9, m_pictures.Released());
  m_pSurface->repaint();  // paints the held picture; must not touch released pixels

  ASSERT_EQ(1, VideoSurface_Clear(handle));
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_pSurface->currentFrameSize().isEmpty(); }));
  EXPECT_EQ(10, m_pictures.Released());
}

TEST_F(VideoSurfaceWidget, DestroyingTheWidgetRetiresItsHandleAndReleasesItsPictures) {
  const VideoSurfaceHandle handle = m_pSurface->handle();
  VideoSurfaceFrame shown = m_pictures.Make(32, 16);
  ASSERT_EQ(1, VideoSurface_Present(handle, &shown));
  ASSERT_TRUE(ProcessEventsUntil([&] { return m_pSurface->shownFrameCount() == 1; }));
  VideoSurfaceFrame pending = m_pictures.Make(32, 16);
  ASSERT_EQ(1, VideoSurface_Present(handle, &pending));  // posted, not yet taken over

  m_pSurface.reset();
  EXPECT_EQ(2, m_pictures.Released());
  EXPECT_EQ(0, VideoSurface_IsValid(handle));
  VideoSurfaceFrame late = m_pictures.Make(32, 16);
  EXPECT_EQ(0, VideoSurface_Present(handle, &late));
  EXPECT_EQ(3, m_pictures.Released());
  QApplication::processEvents();  // the discarded take-over must not run on the dead widget
}

// Pictures for several surfaces presented together are all taken over, each surface's newest,
// also when one of the surfaces is destroyed while its picture waits; and a surface presented
// to again after its take-over is taken over again.
TEST_F(VideoSurfaceWidget, PicturesOfManySurfacesAreAllTakenOverWhenOneIsDestroyedWhileWaiting) {
  std::vector<std::unique_ptr<Platform::CVideoSurface>> others;
  for (int i = 0; i < 4; ++i) {
    others.push_back(std::make_unique<Platform::CVideoSurface>());
    others.back()->resize(64, 48);
    others.back()->show();
  }
  std::vector<VideoSurfaceHandle> handles = {m_pSurface->handle()};
  for (const auto& pOther : others) handles.push_back(pOther->handle());
  std::thread presenter([&] {
    for (int round = 1; round <= 2; ++round) {
      for (std::size_t i = 0; i < handles.size(); ++i) {
        VideoSurfaceFrame frame = m_pictures.Make(8 * round, 4 * static_cast<int32_t>(i + 1));
        EXPECT_EQ(1, VideoSurface_Present(handles[i], &frame));
      }
    }
  });
  presenter.join();
  others[1].reset();  // its picture was waiting to be taken over
  EXPECT_EQ(6, m_pictures.Released());  // the five replaced in the burst, and its own
  ASSERT_TRUE(ProcessEventsUntil([&] {
    return m_pSurface->shownFrameCount() > 0 && others[0]->shownFrameCount() > 0 &&
           others[2]->shownFrameCount() > 0 && others[3]->shownFrameCount() > 0;
  }));
  EXPECT_EQ(QSize(16, 4), m_pSurface->currentFrameSize());
  EXPECT_EQ(QSize(16, 8), others[0]->currentFrameSize());
  EXPECT_EQ(QSize(16, 16), others[2]->currentFrameSize());
  EXPECT_EQ(QSize(16, 20), others[3]->currentFrameSize());
  EXPECT_EQ(6, m_pictures.Released());  // the shown ones are held

  VideoSurfaceFrame again = m_pictures.Make(24, 12);
  ASSERT_EQ(1, VideoSurface_Present(others[3]->handle(), &again));
  ASSERT_TRUE(ProcessEventsUntil([&] { return others[3]->shownFrameCount() == 2; }));
  EXPECT_EQ(QSize(24, 12), others[3]->currentFrameSize());
  EXPECT_EQ(7, m_pictures.Released());  // the picture it showed before
  EXPECT_EQ(1u, m_pSurface->shownFrameCount());
}

}  // namespace
