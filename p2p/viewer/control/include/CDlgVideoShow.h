#pragma once

// The pane grid without its widgets: 36 panes in one of seven layout models, the current pane
// with its selection frame, selection, drag swap, the single-pane full-screen view and the state
// notification. Its widget (IGridView) places the panes, draws the frames and posts the
// notification back to the grid's thread.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "CPlayerWindow.h"
#include "LumiraViewModule.h"
#include "PaneLayout.h"

namespace LumiraView {

inline constexpr uint32_t WM_STATE_NOTIFY = 6024;

class IGridView {
 public:
  virtual ~IGridView() = default;
  // Makes the widget of pane i (called once per pane, in index order, at construction).
  virtual IPaneView& createPaneView(int32_t iIndex) = 0;
  virtual PaneRect clientRect() const = 0;
  // Moves the pane's widget to the rectangle (an empty one hides it).
  virtual void placePane(IPaneView& pane, const PaneRect& rect) = 0;
  // Repaints the frame lines (cells(), currentIndex() and model() tell what to draw).
  virtual void repaintFrames() = 0;
  // Posts the state notification of the pane index to the grid's thread.
  virtual void postStateNotify(int32_t iIndex) = 0;
  virtual void setFullScreen(bool bOn) = 0;
};

class CDlgVideoShow {
 public:
  explicit CDlgVideoShow(IGridView& view, ViewerClock clock = ViewerClock::system());
  ~CDlgVideoShow();

  CPlayerWindow* pane(int32_t iIndex);
  CPlayerWindow* currentPane() { return pane(m_iCurrent); }
  int32_t currentIndex() const { return m_iCurrent; }
  void setCurrentIndex(int32_t iIndex);
  int32_t model() const { return m_iModel; }
  // Clamped to 1..7; leaves the single-pane view.
  void setModel(int32_t iModel);
  bool isSinglePane() const { return m_bSinglePane; }
  bool isFullScreen() const { return m_bFullScreen; }
  const GridLayout& layout() const { return m_layout; }

  void applyLayout();
  // Mouse input in client coordinates.
  void select(int32_t x, int32_t y);
  void release(int32_t x, int32_t y);
  void doubleClick();
  void setFullScreen(bool bOn);

  // The first pane showing no session (index order), else pane 0; 0 when it started, else -1.
  int32_t startOnFreePane(const PaneStartRequest& request);
  void stopCurrent();
  void stopByDevice(const std::string& strDeviceId, int32_t iChannel);
  void stopAll();
  // The first pane, in index order, of the device id (without regard to case) and channel.
  CPlayerWindow* paneOfDevice(const std::string& strDeviceId, int32_t iChannel);
  // What the state callback reports for the pane of that index.
  StateNotification stateOf(int32_t iIndex);
  // The posted WM_STATE_NOTIFY: reports the pane of the posted index to the registered callback.
  // A click posts the pane it makes current; a pane whose camera is lost, or plays again after a
  // loss, posts its own index.
  void onStateNotify(int32_t iIndex);

 private:
  bool swap(int32_t a, int32_t b);
  int32_t cellAt(int32_t x, int32_t y) const;

  IGridView& m_view;
  std::vector<std::unique_ptr<CPlayerWindow>> m_vecPanes;
  int32_t m_iModel = 7;
  int32_t m_iCurrent = 0;
  bool m_bSinglePane = false;
  bool m_bFullScreen = false;
  bool m_bEnteredByDoubleClick = false;
  bool m_bDoubleClickPending = false;
  GridLayout m_layout;
};

}  // namespace LumiraView
