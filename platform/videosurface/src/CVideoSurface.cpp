#include "CVideoSurface.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <vector>

#include "VideoSurfaceFit.h"

namespace Platform {

namespace {

// The surfaces that have a picture (or a clear) waiting to be taken over, and whether a call
// that takes them over is queued to the widgets' thread. Pictures of many surfaces arriving
// close together (a grid whose streams run at the same rate) then cost the widgets' thread one
// wake-up and one queued call instead of one per picture. Surfaces leave the list when they are
// taken over or destroyed. Locked after a surface's own mutex, never before it.
struct tagWaitingSurfaces {
  std::mutex mutex;
  std::vector<CVideoSurface*> surfaces;
  bool bIsPosted = false;
};

tagWaitingSurfaces& WaitingSurfaces() {
  static tagWaitingSurfaces s_waiting;
  return s_waiting;
}

}  // namespace

CVideoSurface::CHeldFrame& CVideoSurface::CHeldFrame::operator=(CHeldFrame&& other) noexcept {
  if (this != &other) {
    Reset();
    m_frame = other.m_frame;
    m_bIsSet = other.m_bIsSet;
    other.m_bIsSet = false;
  }
  return *this;
}

void CVideoSurface::CHeldFrame::Reset() {
  if (m_bIsSet && m_frame.pfnRelease != nullptr) m_frame.pfnRelease(m_frame.pOpaque);
  m_bIsSet = false;
}

CVideoSurface::CVideoSurface(QWidget* pParent) : QWidget(pParent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  static const VideoSurfaceSink s_sink = {&CVideoSurface::SinkPresent, &CVideoSurface::SinkClear};
  m_hSurface = VideoSurface_Register(&s_sink, this);
}

CVideoSurface::~CVideoSurface() {
  // First leave the registry: when it returns no presenting thread is inside a sink function of
  // this widget any more, so the held pictures can be released safely. A take-over already posted
  // is discarded by Qt together with this object.
  VideoSurface_Unregister(m_hSurface);
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_bIsTakeOverPosted) {
    tagWaitingSurfaces& waiting = WaitingSurfaces();
    std::lock_guard<std::mutex> waitingLock(waiting.mutex);
    waiting.surfaces.erase(std::remove(waiting.surfaces.begin(), waiting.surfaces.end(), this),
                           waiting.surfaces.end());
  }
  m_pendingFrame.Reset();
}

void CVideoSurface::SinkPresent(void* pContext, const VideoSurfaceFrame* pFrame) {
  auto* pSurface = static_cast<CVideoSurface*>(pContext);
  CHeldFrame replaced;
  {
    std::lock_guard<std::mutex> lock(pSurface->m_mutex);
    replaced = std::move(pSurface->m_pendingFrame);
    pSurface->m_pendingFrame = CHeldFrame(*pFrame);
    pSurface->m_bHasPendingClear = false;
    pSurface->PostTakeOver();
  }
  // A picture that was never shown is released outside the lock, on the presenting thread.
}

void CVideoSurface::SinkClear(void* pContext) {
  auto* pSurface = static_cast<CVideoSurface*>(pContext);
  CHeldFrame replaced;
  std::lock_guard<std::mutex> lock(pSurface->m_mutex);
  replaced = std::move(pSurface->m_pendingFrame);
  pSurface->m_bHasPendingClear = true;
  pSurface->PostTakeOver();
}

// Called with m_mutex held. A surface is in the waiting list at most once, so a slow widget
// thread takes over one picture per surface however fast pictures arrive; pictures in between
// are replaced. One queued call serves all surfaces waiting when it runs.
void CVideoSurface::PostTakeOver() {
  if (m_bIsTakeOverPosted) return;
  m_bIsTakeOverPosted = true;
  tagWaitingSurfaces& waiting = WaitingSurfaces();
  std::lock_guard<std::mutex> waitingLock(waiting.mutex);
  waiting.surfaces.push_back(this);
  if (waiting.bIsPosted) return;
  waiting.bIsPosted = true;
  // Widgets live on the application's thread; its object outlives them.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { TakeOverWaiting(); }, Qt::QueuedConnection);
}

void CVideoSurface::TakeOverWaiting() {
  tagWaitingSurfaces& waiting = WaitingSurfaces();
  for (;;) {
    // One at a time: a surface destroyed meanwhile has left the list.
    CVideoSurface* pSurface = nullptr;
    {
      std::lock_guard<std::mutex> waitingLock(waiting.mutex);
      if (waiting.surfaces.empty()) {
        waiting.bIsPosted = false;
        return;
      }
      pSurface = waiting.surfaces.front();
      waiting.surfaces.erase(waiting.surfaces.begin());
    }
    pSurface->TakeOver();
  }
}

void CVideoSurface::TakeOver() {
  CHeldFrame arrived;
  bool bClear = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bIsTakeOverPosted = false;
    arrived = std::move(m_pendingFrame);
    bClear = m_bHasPendingClear;
    m_bHasPendingClear = false;
  }
  const QSize previousSize = m_currentImage.isNull() ? QSize() : m_currentImage.size();
  if (arrived.IsSet()) {
    const VideoSurfaceFrame& frame = arrived.Frame();
    // The image only borrows the pixels; m_currentFrame keeps them alive until it is replaced.
    m_currentImage =
        QImage(frame.pPixels, frame.nWidth, frame.nHeight, frame.nStride, QImage::Format_RGB32);
    m_currentFrame = std::move(arrived);
    ++m_u64ShownFrameCount;
  } else if (bClear) {
    m_currentImage = QImage();
    m_currentFrame.Reset();
  }
  if (!m_currentImage.isNull() && m_currentImage.size() == previousSize) {
    // A picture of the size shown before covers the same place: the bars beside it stay.
    update(PictureRect().toAlignedRect());
  } else {
    update();
  }
}

QRectF CVideoSurface::PictureRect() const {
  const qreal dpr = devicePixelRatioF();
  const int32_t areaWidth = static_cast<int32_t>(width() * dpr);
  const int32_t areaHeight = static_cast<int32_t>(height() * dpr);
  const VideoSurfaceFit::FitRect fit =
      VideoSurfaceFit::Fit(m_currentImage.width(), m_currentImage.height(), areaWidth, areaHeight);
  return QRectF(fit.iLeft / dpr, fit.iTop / dpr, fit.iWidth / dpr, fit.iHeight / dpr);
}

QSize CVideoSurface::currentFrameSize() const {
  return m_currentImage.isNull() ? QSize(0, 0) : m_currentImage.size();
}

void CVideoSurface::paintEvent(QPaintEvent* pEvent) {
  QPainter painter(this);
  if (m_currentImage.isNull()) {
    if (m_idleImage.isNull()) {
      painter.fillRect(pEvent->rect(), Qt::black);
      return;
    }
    painter.fillRect(pEvent->rect(), m_idleImage.pixelColor(0, 0));
    painter.drawImage((width() - m_idleImage.width()) / 2, (height() - m_idleImage.height()) / 2, m_idleImage);
    return;
  }
  const QRectF target = PictureRect();
  // Only the bars beside the picture are painted black: the picture covers the rest, and
  // filling the whole widget first would write every pixel twice.
  const QRegion bars = QRegion(pEvent->rect()).subtracted(QRegion(target.toAlignedRect()));
  for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
  // Players scale to the published size already; smoothing is only needed between a resize and
  // the next picture.
  painter.setRenderHint(QPainter::SmoothPixmapTransform,
                        qRound(target.width() * devicePixelRatioF()) != m_currentImage.width());
  painter.drawImage(target, m_currentImage);
}

void CVideoSurface::PublishSize() {
  const qreal dpr = devicePixelRatioF();
  if (isVisible()) {
    VideoSurface_SetSize(m_hSurface, static_cast<int32_t>(width() * dpr),
                         static_cast<int32_t>(height() * dpr));
  } else {
    VideoSurface_SetSize(m_hSurface, 0, 0);
  }
}

void CVideoSurface::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  PublishSize();
}

void CVideoSurface::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  PublishSize();
}

void CVideoSurface::hideEvent(QHideEvent* pEvent) {
  QWidget::hideEvent(pEvent);
  PublishSize();
}

}  // namespace Platform
