#pragma once

// A widget that shows the pictures a player presents through its video-surface handle. The
// desktop program's video windows and the browser controls create one per picture area and pass
// handle() wherever a window handle is expected. Pictures may arrive on any thread; the widget
// keeps only the newest one and shows it on its own thread, centred, aspect kept, on black.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <mutex>

#include "VideoSurface.h"

namespace Platform {

class CVideoSurface : public QWidget {
 public:
  explicit CVideoSurface(QWidget* pParent = nullptr);
  ~CVideoSurface() override;

  CVideoSurface(const CVideoSurface&) = delete;
  CVideoSurface& operator=(const CVideoSurface&) = delete;

  // The opaque handle of this surface; valid until the widget is destroyed.
  VideoSurfaceHandle handle() const { return m_hSurface; }

  // Pictures taken over to the widget's thread so far, and the size of the one shown now
  // (0 x 0 when none). Widget thread only.
  uint64_t shownFrameCount() const { return m_u64ShownFrameCount; }
  // Optional: a picture shown while no video picture is (the widget filled with the colour of
  // its top-left pixel, the picture at its own size centred and clipped); none: black.
  void setIdleImage(const QImage& image) { m_idleImage = image; update(); }
  QSize currentFrameSize() const;

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void showEvent(QShowEvent* pEvent) override;
  void hideEvent(QHideEvent* pEvent) override;

 private:
  // Owns one presented picture and releases it exactly once.
  class CHeldFrame {
   public:
    CHeldFrame() = default;
    explicit CHeldFrame(const VideoSurfaceFrame& frame) : m_frame(frame), m_bIsSet(true) {}
    CHeldFrame(CHeldFrame&& other) noexcept { *this = std::move(other); }
    CHeldFrame& operator=(CHeldFrame&& other) noexcept;
    ~CHeldFrame() { Reset(); }
    void Reset();
    bool IsSet() const { return m_bIsSet; }
    const VideoSurfaceFrame& Frame() const { return m_frame; }

   private:
    VideoSurfaceFrame m_frame{};
    bool m_bIsSet = false;
  };

  // Sink functions: run on the presenting thread under the registry entry's lock.
  static void SinkPresent(void* pContext, const VideoSurfaceFrame* pFrame);
  static void SinkClear(void* pContext);

  // Where the current picture is drawn: centred, aspect kept (widget coordinates).
  QRectF PictureRect() const;
  void PostTakeOver();
  void TakeOver();
  // Takes over what waits for every surface, on the widgets' thread.
  static void TakeOverWaiting();
  void PublishSize();

  VideoSurfaceHandle m_hSurface = VIDEOSURFACE_NONE;

  // Handed over from presenting threads; guarded by m_mutex.
  std::mutex m_mutex;
  CHeldFrame m_pendingFrame;
  bool m_bHasPendingClear = false;
  bool m_bIsTakeOverPosted = false;  // this surface is in the list of waiting ones

  // Widget thread only.
  CHeldFrame m_currentFrame;
  QImage m_currentImage;
  QImage m_idleImage;
  uint64_t m_u64ShownFrameCount = 0;
};

}  // namespace Platform
