#pragma once

// The two windows drawn over a channel's live picture: the motion grid and the privacy mask
// areas. Each plays the channel's stream into itself; the player calls the draw callback on its
// own thread for every shown picture, and the callback paints a copy of the grid or the areas
// onto the picture's pixels. Without a live picture the window paints the same over black, so
// the areas stay visible and editable.

#include <QPainter>

#include <atomic>
#include <memory>

#include "CVideoSurface.h"
#include "MotionDetection.h"
#include "PrivacyMask.h"

namespace NCL {
class Channel;
class Preview;
}  // namespace NCL

namespace NvrConfig {

class CLivePictureWindow : public Platform::CVideoSurface {
 public:
  explicit CLivePictureWindow(QWidget* pParent = nullptr);
  ~CLivePictureWindow() override;
  // Starts the channel's live stream in this window with the draw callback (main or sub stream
  // as the live view shows it): the started flag.
  bool StartPreview(NCL::Channel* pChannel);
  // A fixed stream for the next start (1 main, 4 or 5 a sub stream) instead of the live view's.
  void SetMediaType(int32_t nMediaType) { m_nMediaType = nMediaType; }
  bool IsStarted() const { return m_bStarted; }
  // Ends the stream: no draw callback runs once it returns. Every drawing window calls it in
  // its own destructor, while its overlay is still whole (the callback calls DrawOverlay).
  void StopPreview();
  // Pictures of the live stream the overlay was painted on so far.
  uint64_t DrawnPictures() const { return m_u64Drawn.load(); }
  // Paints the overlay in window coordinates (the painter is scaled to the target).
  virtual void DrawOverlay(QPainter& painter) const = 0;

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  static int32_t DrawCallback(int32_t hStream, void* pDrawContext, void* pUser);

  std::unique_ptr<NCL::Preview> m_pPreview;
  bool m_bStarted = false;
  int32_t m_nMediaType = 0;  // 0: as the live view shows the channel
  std::atomic<uint64_t> m_u64Drawn{0};
  // The window's size for the player's thread: width in the high, height in the low half.
  std::atomic<uint64_t> m_u64Size{0};
};

class CMotionAreaWindow : public CLivePictureWindow {
 public:
  // pGrid: a grid kept by the caller (the camera edition's area model), else the window's own.
  explicit CMotionAreaWindow(QWidget* pParent = nullptr, CMotionGrid* pGrid = nullptr)
      : CLivePictureWindow(pParent), m_pGrid(pGrid != nullptr ? pGrid : &m_grid) {}
  ~CMotionAreaWindow() override;
  CMotionGrid& Grid() { return *m_pGrid; }
  void DrawOverlay(QPainter& painter) const override;

 protected:
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;

 private:
  CMotionGrid m_grid;
  CMotionGrid* m_pGrid;
};

class CMaskAreaWindow : public CLivePictureWindow {
 public:
  explicit CMaskAreaWindow(QWidget* pParent = nullptr);
  ~CMaskAreaWindow() override;
  CMaskAreas& Areas() { return m_areas; }
  void DrawOverlay(QPainter& painter) const override;

 protected:
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;

 private:
  CMaskAreas m_areas;
};

// The motion area dialog's own-drawn grid over the live picture elsewhere in the suite.
using CMoveAreaWnd = CMotionAreaWindow;

// The cover area dialog's own-drawn window of mask areas elsewhere in the suite.
using CNewMosaicAreaWnd = CMaskAreaWindow;

}  // namespace NvrConfig
