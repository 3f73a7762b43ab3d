/*
 * Arranges the panes in a grid and turns mouse input into selection, pane swaps, single-pane view
 * and full screen. Panes are addressed by index; applyLayout stores their rectangles in m_layout,
 * which placement, swaps and hit tests all read. A drag is a select on one cell and a release on
 * another. State changes travel as posted pane indexes, and onStateNotify reads the pane's state
 * when it runs.
 */
#include "CDlgVideoShow.h"

#include <strings.h>

#include "TechnicHelpers.h"

namespace LumiraView {

CDlgVideoShow::CDlgVideoShow(IGridView& view, ViewerClock clock) : m_view(view) {
  // Every text of the control is UTF-8 from here on.
  Technic::setTextEncoding(1);
  for (int32_t i = 0; i < kPaneCount; ++i) {
    m_vecPanes.push_back(std::make_unique<CPlayerWindow>(i, m_view.createPaneView(i), clock));
    // Posted, so that a host that stops the pane from its callback finds the status handled.
    m_vecPanes.back()->setStateChangeHandler([this](CPlayerWindow& pane) { m_view.postStateNotify(pane.index()); });
  }
}

CDlgVideoShow::~CDlgVideoShow() {
  // All panes are stopped before the first is destroyed; their state handlers hold this, so they
  // must end while the grid still exists.
  for (auto& pPane : m_vecPanes) pPane->stop();
  m_vecPanes.clear();
}

CPlayerWindow* CDlgVideoShow::pane(int32_t iIndex) {
  for (auto& pPane : m_vecPanes)
    if (pPane->index() == iIndex) return pPane.get();
  return nullptr;
}

void CDlgVideoShow::setCurrentIndex(int32_t iIndex) {
  m_iCurrent = iIndex;
  m_view.repaintFrames();
}

void CDlgVideoShow::setModel(int32_t iModel) {
  // Clamps to the models 1 to 7: 0 becomes 1 and 9 becomes 7.
  m_iModel = iModel <= 0 ? 1 : (iModel >= 8 ? 7 : iModel);
  m_bSinglePane = false;
  applyLayout();
}

void CDlgVideoShow::applyLayout() {
  if (m_iModel > 7) return;
  PaneRect client = m_view.clientRect();
  m_layout = layoutGrid(m_iModel, client.width(), client.height(), m_bSinglePane, m_iCurrent);
  int32_t iCount = paneCountOfModel(m_iModel);
  for (auto& pPane : m_vecPanes) {
    int32_t i = pPane->index();
    // Panes outside the view get an empty rectangle; they are hidden, not stopped.
    bool bShown = m_bSinglePane ? i == m_iCurrent : i < iCount;
    m_view.placePane(pPane->view(), bShown ? m_layout.panes[i] : PaneRect{});
    pPane->layoutChildren();
  }
  m_view.repaintFrames();
}

int32_t CDlgVideoShow::cellAt(int32_t x, int32_t y) const {
  // Single-pane view can show any index, so all cells are tried and the empty ones passed over.
  int32_t iCount = m_bSinglePane ? kPaneCount : paneCountOfModel(m_iModel);
  for (int32_t i = 0; i < iCount; ++i)
    if (!rectIsEmpty(m_layout.cells[i]) && rectContains(m_layout.cells[i], x, y)) return i;
  return -1;
}

void CDlgVideoShow::select(int32_t x, int32_t y) {
  int32_t iCell = cellAt(x, y);
  if (iCell >= 0) m_iCurrent = iCell;
  m_view.repaintFrames();
}

// Ends a click or a drag. Pressed on cell 0 and released on cell 2, the selection moves to 2 and
// swap(0, 2) exchanges the panes, so the dragged pane stays current. A release in the current cell
// only posts its state.
void CDlgVideoShow::release(int32_t x, int32_t y) {
  int32_t iCell = cellAt(x, y);
  if (iCell < 0) return;
  m_view.postStateNotify(iCell);
  if (iCell == m_iCurrent) return;
  int32_t iPrevious = m_iCurrent;
  m_iCurrent = iCell;
  // The double click has changed the layout since the press, so a release in another cell is no
  // drag and the panes keep their places.
  if (m_bDoubleClickPending) {
    m_bDoubleClickPending = false;
    m_view.repaintFrames();
    return;
  }
  if (swap(iPrevious, iCell)) m_view.repaintFrames();
}

bool CDlgVideoShow::swap(int32_t a, int32_t b) {
  if (a < 0 || a >= kPaneCount || b < 0 || b >= kPaneCount) return false;
  CPlayerWindow* pA = pane(a);
  CPlayerWindow* pB = pane(b);
  // The dragged pane must be busy; the target may be idle.
  if (pA == nullptr || pB == nullptr || !pA->isBusy()) return false;
  pA->setIndex(b);
  pB->setIndex(a);
  m_view.placePane(pA->view(), m_layout.panes[b]);
  m_view.placePane(pB->view(), m_layout.panes[a]);
  // The list keeps each pane at the position of its index.
  std::swap(m_vecPanes[std::size_t(a)], m_vecPanes[std::size_t(b)]);
  pA->layoutChildren();
  pB->layoutChildren();
  return true;
}

// From the windowed grid, the first double click shows the current pane alone in full screen and
// the next undoes both. If setFullScreen switched it on while m_bEnteredByDoubleClick was false, a
// double click ends full screen and leaves m_bSinglePane alone.
void CDlgVideoShow::doubleClick() {
  m_bDoubleClickPending = true;
  if (m_bFullScreen) {
    if (m_bEnteredByDoubleClick) m_bSinglePane = !m_bSinglePane;
    m_bEnteredByDoubleClick = false;
  } else {
    bool bWas = m_bEnteredByDoubleClick;
    m_bEnteredByDoubleClick = !m_bEnteredByDoubleClick;
    if (!bWas) m_bSinglePane = !m_bSinglePane;
  }
  setFullScreen(!m_bFullScreen);
  // Comes after the full-screen switch because applyLayout reads the client size.
  applyLayout();
}

void CDlgVideoShow::setFullScreen(bool bOn) {
  m_bFullScreen = bOn;
  m_view.setFullScreen(bOn);
}

// Takes the lowest index that is not busy, shown or hidden; with every pane busy, pane 0 is
// stopped and reused.
int32_t CDlgVideoShow::startOnFreePane(const PaneStartRequest& request) {
  CPlayerWindow* pTarget = nullptr;
  for (int32_t i = 0; i < kPaneCount && pTarget == nullptr; ++i) {
    CPlayerWindow* pPane = pane(i);
    if (pPane != nullptr && !pPane->isBusy()) pTarget = pPane;
  }
  if (pTarget == nullptr) pTarget = pane(0);
  if (pTarget == nullptr) return -1;
  pTarget->stop();
  return pTarget->start(request) ? 0 : -1;
}

void CDlgVideoShow::stopCurrent() {
  if (CPlayerWindow* pPane = currentPane()) pPane->stop();
}

void CDlgVideoShow::stopByDevice(const std::string& strDeviceId, int32_t iChannel) {
  for (int32_t i = 0; i < kPaneCount; ++i) {
    CPlayerWindow* pPane = pane(i);
    if (pPane != nullptr && pPane->channel() == iChannel && strcasecmp(pPane->deviceId().c_str(), strDeviceId.c_str()) == 0)
      pPane->stop();
  }
}

void CDlgVideoShow::stopAll() {
  for (int32_t i = 0; i < kPaneCount; ++i)
    if (CPlayerWindow* pPane = pane(i)) pPane->stop();
}

// Ids compare without regard to case. The lowest matching index wins, while stopByDevice stops
// every match.
CPlayerWindow* CDlgVideoShow::paneOfDevice(const std::string& strDeviceId, int32_t iChannel) {
  for (int32_t i = 0; i < kPaneCount; ++i) {
    CPlayerWindow* pPane = pane(i);
    if (pPane != nullptr && pPane->channel() == iChannel && strcasecmp(pPane->deviceId().c_str(), strDeviceId.c_str()) == 0)
      return pPane;
  }
  return nullptr;
}

StateNotification CDlgVideoShow::stateOf(int32_t iIndex) {
  StateNotification state;
  CPlayerWindow* pPane = iIndex >= 0 && iIndex < kPaneCount ? pane(iIndex) : nullptr;
  if (pPane == nullptr) return state;
  state.strDeviceId = pPane->deviceId();
  state.channel = pPane->channel();
  state.playing = pPane->isPlaying() ? 1 : 0;
  WmPhoneRemoteLivePlayer* pPlayer = pPane->player();
  state.recording = pPlayer != nullptr && pPlayer->isRecording() ? 1 : 0;
  if (pPlayer != nullptr) {
    state.soundOn = pPlayer->isSoundOn() ? 1 : 0;
    // The player counts stream types from 1, the notification from 0.
    state.streamType = pPlayer->getStreamType() - 1;
  }
  return state;
}

void CDlgVideoShow::onStateNotify(int32_t iIndex) { LumiraViewModule::instance().notifyState(stateOf(iIndex)); }

}  // namespace LumiraView
