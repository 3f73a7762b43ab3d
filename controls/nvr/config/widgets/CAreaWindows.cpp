/*
 * Plays a channel's live stream into a window and paints an overlay on it, a motion grid or mask
 * areas, which the mouse edits. While a stream runs, the player's thread enters DrawCallback,
 * which maps window pixels onto the picture and calls the virtual DrawOverlay; with no stream,
 * paintEvent calls the same DrawOverlay. The mouse handlers pass window coordinates to the grid or
 * area model and ask for a repaint. The window's size reaches the player's thread through one
 * atomic value.
 */
#include "CAreaWindows.h"

#include <QMouseEvent>

#include <algorithm>

#include "Channel.h"
#include "Kesto_MP4Play.h"
#include "Preview.h"
#include "StorageManager.h"

namespace NvrConfig {

namespace {

const QColor kGridPen(240, 247, 157);
const QColor kCellBrush(40, 121, 49);
const QColor kAreaBrush(128, 128, 128);

}  // namespace

CLivePictureWindow::CLivePictureWindow(QWidget* pParent) : Platform::CVideoSurface(pParent) {
  setMouseTracking(false);
  // Qt may hold back the first resize event until the window is shown, so the size is packed here
  // too. A window of 704 by 576 gives 0x000002C000000240.
  m_u64Size = (static_cast<uint64_t>(width()) << 32) | static_cast<uint64_t>(height());
}

// The derived part is already destroyed here, so each derived destructor has to stop the stream
// itself; this call then finds nothing left to stop.
CLivePictureWindow::~CLivePictureWindow() { StopPreview(); }

void CLivePictureWindow::StopPreview() {
  // The player's thread may be inside the callback: the stream ends before the grid goes.
  if (m_bStarted && m_pPreview) m_pPreview->Stop();
  m_bStarted = false;
  m_pPreview.reset();
}

CMotionAreaWindow::~CMotionAreaWindow() { StopPreview(); }

CMaskAreaWindow::~CMaskAreaWindow() { StopPreview(); }

bool CLivePictureWindow::StartPreview(NCL::Channel* pChannel) {
  if (pChannel == nullptr) return false;
  m_pPreview = std::make_unique<NCL::Preview>(pChannel);
  NCL::PreviewStartParams stParams;
  stParams.nTransferMode = 1;
  const int32_t nIndex = pChannel->GetIndex();
  // The range is tested before the cast to eight bits, so an index of -1 takes the main stream
  // instead of asking about channel 255.
  stParams.nMediaType =
      nIndex >= 0 && nIndex < 16 && NvrStorage::StorageManager::Instance().IsSubStream(static_cast<uint8_t>(nIndex)) ? 5 : 1;
  if (m_nMediaType > 0) stParams.nMediaType = m_nMediaType;
  stParams.nDecodeMode = 1;
  stParams.nShowMode = 1;
  stParams.dwColorWord = 0xFFFFFF;
  stParams.nDrawMode = 2;
  stParams.pfnDraw = &CLivePictureWindow::DrawCallback;
  stParams.pDrawUser = this;
  stParams.hWindow = handle();
  // If the start fails the flag stays false, and the repaint below lets paintEvent draw the
  // overlay.
  m_bStarted = m_pPreview->Start(stParams);
  update();
  return m_bStarted;
}

int32_t CLivePictureWindow::DrawCallback(int32_t /*hStream*/, void* pDrawContext, void* pUser) {
  auto* pContext = static_cast<MP4PlayDrawContext*>(pDrawContext);
  auto* pWindow = static_cast<CLivePictureWindow*>(pUser);
  if (pContext == nullptr || pWindow == nullptr || pContext->pPixels == nullptr || pContext->nWidth <= 0 ||
      pContext->nHeight <= 0)
    return 0;
  // The image wraps the player's buffer without copying it, so what is painted lands in the
  // picture itself.
  QImage image(pContext->pPixels, pContext->nWidth, pContext->nHeight, pContext->nStride, QImage::Format_RGB32);
  QPainter painter(&image);
  // The overlay is laid out in window pixels, where the mouse works; the window shows the
  // picture centred with its aspect kept, so window pixels map onto the picture through that.
  const uint64_t u64Size = pWindow->m_u64Size.load();
  // Both halves come from one load, so a resize during the callback can't pair a new width with an
  // old height.
  const QSize windowSize(static_cast<int>(u64Size >> 32), static_cast<int>(u64Size & 0xFFFFFFFFu));
  if (windowSize.width() > 0 && windowSize.height() > 0) {
    // A 1920x1080 picture in a 960x600 window gives min(0.5, 0.556) = 0.5, so it covers 960x540
    // with bars of 30 above and below. The painter moves up by 30, then doubles: window point
    // (480, 300) lands on picture point (960, 540).
    const double dScale = std::min(static_cast<double>(windowSize.width()) / pContext->nWidth,
                                   static_cast<double>(windowSize.height()) / pContext->nHeight);
    painter.scale(1.0 / dScale, 1.0 / dScale);
    painter.translate(-(windowSize.width() - pContext->nWidth * dScale) / 2.0,
                      -(windowSize.height() - pContext->nHeight * dScale) / 2.0);
  }
  pWindow->DrawOverlay(painter);
  ++pWindow->m_u64Drawn;
  return 0;
}

void CLivePictureWindow::resizeEvent(QResizeEvent* pEvent) {
  Platform::CVideoSurface::resizeEvent(pEvent);
  // A negative height would be sign-extended by the cast and overwrite the width in the high half,
  // hence the clamp to 0.
  m_u64Size = (static_cast<uint64_t>(std::max(width(), 0)) << 32) | static_cast<uint64_t>(std::max(height(), 0));
}

void CLivePictureWindow::paintEvent(QPaintEvent* pEvent) {
  Platform::CVideoSurface::paintEvent(pEvent);
  if (m_bStarted) return;  // the player's pictures carry the overlay
  QPainter painter(this);
  DrawOverlay(painter);
}

void CMotionAreaWindow::DrawOverlay(QPainter& painter) const {
  // One snapshot serves the whole paint, so the counts, cell sizes and cells belong together even
  // if the mouse changes the grid meanwhile.
  const CMotionGrid::tagSnapshot stGrid = m_pGrid->Snapshot();
  if (stGrid.nColumns <= 0 || stGrid.nRows <= 0) return;
  for (int32_t r = 0; r < stGrid.nRows; ++r)
    for (int32_t k = 0; k < stGrid.nColumns; ++k)
      if (stGrid.abCells[r][k] != 0)
        painter.fillRect(k * stGrid.nCellWidth, r * stGrid.nCellHeight, stGrid.nCellWidth, stGrid.nCellHeight, kCellBrush);
  painter.setPen(QPen(kGridPen, 1));
  const int32_t nRight = stGrid.nColumns * stGrid.nCellWidth;
  const int32_t nBottom = stGrid.nRows * stGrid.nCellHeight;
  // The bounds are inclusive to draw the closing edge: 4 columns of 10 pixels need lines at 0, 10,
  // 20, 30 and 40.
  for (int32_t k = 0; k <= stGrid.nColumns; ++k) painter.drawLine(k * stGrid.nCellWidth, 0, k * stGrid.nCellWidth, nBottom);
  for (int32_t r = 0; r <= stGrid.nRows; ++r) painter.drawLine(0, r * stGrid.nCellHeight, nRight, r * stGrid.nCellHeight);
}

void CMotionAreaWindow::mousePressEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  if (pEvent->button() == Qt::LeftButton || pEvent->button() == Qt::RightButton)
    m_pGrid->Press(point.x(), point.y(), pEvent->button() == Qt::LeftButton);
  update();
}

void CMotionAreaWindow::mouseMoveEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  // No button test is needed: mouse tracking is off, so moves arrive only while a button is held.
  m_pGrid->Move(point.x(), point.y());
  update();
}

void CMotionAreaWindow::mouseReleaseEvent(QMouseEvent* /*pEvent*/) {
  m_pGrid->Release();
  update();
}

CMaskAreaWindow::CMaskAreaWindow(QWidget* pParent) : CLivePictureWindow(pParent) {
  // The extra pixel makes room for the last grid lines, which lie at kFrameWidth and kFrameHeight
  // themselves.
  setFixedSize(CMaskAreas::kFrameWidth + 1, CMaskAreas::kFrameHeight + 1);
}

void CMaskAreaWindow::DrawOverlay(QPainter& painter) const {
  for (const tagMaskRect& stArea : m_areas.Areas())
    if (!stArea.Empty())
      painter.fillRect(stArea.nLeft, stArea.nTop, stArea.nRight - stArea.nLeft, stArea.nBottom - stArea.nTop, kAreaBrush);
  painter.setPen(QPen(kGridPen, 1));
  for (int32_t k = 0; k <= CMaskAreas::kColumns; ++k)
    painter.drawLine(k * CMaskAreas::kCellWidth, 0, k * CMaskAreas::kCellWidth, CMaskAreas::kFrameHeight);
  for (int32_t r = 0; r <= CMaskAreas::kRows; ++r)
    painter.drawLine(0, r * CMaskAreas::kCellHeight, CMaskAreas::kFrameWidth, r * CMaskAreas::kCellHeight);
}

void CMaskAreaWindow::mousePressEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  if (pEvent->button() == Qt::LeftButton) m_areas.LeftDown(point.x(), point.y());
  update();
}

void CMaskAreaWindow::mouseMoveEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  // A move event names no button of its own, so the held buttons are tested here, not button() as
  // in press and release.
  if (pEvent->buttons() & Qt::LeftButton) m_areas.MouseMove(point.x(), point.y());
  update();
}

void CMaskAreaWindow::mouseReleaseEvent(QMouseEvent* pEvent) {
  const QPoint point = pEvent->position().toPoint();
  if (pEvent->button() == Qt::LeftButton) m_areas.LeftUp(point.x(), point.y());
  if (pEvent->button() == Qt::RightButton) m_areas.RightUp(point.x(), point.y());
  update();
}

}  // namespace NvrConfig
