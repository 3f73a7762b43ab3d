/*
 * Stands in for the window side of the pane grid, so its logic runs without widgets. The grid asks
 * CFakeGridView for pane views and places them, and the fakes record what they are told in public
 * members for a test to read. Posted calls, from a pane or from a state notification, go into the
 * one queue owned by the grid view and have no effect until the test calls Run(). A test sets
 * m_pGrid after building the grid; until then a notification is recorded but reaches nobody.
 */
#pragma once

// Views of the pane grid for tests without widgets: posted calls wait in one queue that the test
// runs on its own thread, as a window's message loop would.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CDlgVideoShow.h"

namespace ControlTest {

class CPostQueue {
 public:
  void Post(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_queue.push_back(std::move(function));
  }
  // Runs what was posted so far (and what those calls post); the number of calls run.
  int Run() {
    int iCount = 0;
    for (;;) {
      std::function<void()> function;
      {
        // The lock ends with this block, before the call is made. A posted call may itself call
        // Post(), which takes the same non-recursive mutex and would deadlock if it were still
        // held.
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_queue.empty()) return iCount;
        function = std::move(m_queue.front());
        m_queue.pop_front();
      }
      function();
      ++iCount;
    }
  }

 private:
  std::mutex m_lock;
  std::deque<std::function<void()>> m_queue;
};

class CFakePaneView : public LumiraView::IPaneView {
 public:
  explicit CFakePaneView(CPostQueue& queue) : m_queue(queue) {}
  uintptr_t surface() const override { return 0; }
  // The size of the placed rectangle moved to the origin: a pane placed at (2, 2)-(298, 223)
  // reports (0, 0)-(296, 221).
  LumiraView::PaneRect clientRect() const override { return {0, 0, m_rect.width(), m_rect.height()}; }
  void showStatusText(const std::string& strText, bool bVisible) override {
    m_strStatus = strText;
    m_bStatusVisible = bVisible;
  }
  void showNotice(bool bVisible, const std::string& strText, const std::string&, const std::string& strFolder) override {
    m_bNotice = bVisible;
    m_strNotice = strText;
    m_strNoticeFolder = strFolder;
  }
  // Starting a timer that is already present replaces its interval. No time passes here, so a
  // timer never fires by itself.
  void startTimer(int32_t iId, int32_t iMs) override { m_timers[iId] = iMs; }
  void stopTimer(int32_t iId) override { m_timers.erase(iId); }
  void post(std::function<void()> function) override { m_queue.Post(std::move(function)); }
  void repaint() override {}
  void showRecordIndicator(int32_t iIndicator) override { m_vecIndicators.push_back(iIndicator); }
  void showButtons(bool bVisible) override { m_bButtons = bVisible; }

  LumiraView::PaneRect m_rect;
  std::string m_strStatus;
  bool m_bStatusVisible = false;
  bool m_bNotice = false;
  std::string m_strNotice, m_strNoticeFolder;
  std::map<int32_t, int32_t> m_timers;
  std::vector<int32_t> m_vecIndicators;
  bool m_bButtons = false;

 private:
  CPostQueue& m_queue;
};

class CFakeGridView : public LumiraView::IGridView {
 public:
  LumiraView::IPaneView& createPaneView(int32_t) override {
    // Held by pointer so that the reference returned stays valid when the vector grows.
    m_vecPanes.push_back(std::make_unique<CFakePaneView>(m_queue));
    return *m_vecPanes.back();
  }
  LumiraView::PaneRect clientRect() const override { return m_client; }
  void placePane(LumiraView::IPaneView& pane, const LumiraView::PaneRect& rect) override {
    // The cast holds because createPaneView() makes nothing but CFakePaneView objects.
    static_cast<CFakePaneView&>(pane).m_rect = rect;
  }
  void repaintFrames() override { ++m_iFrameRepaints; }
  void postStateNotify(int32_t iIndex) override {
    m_vecNotified.push_back(iIndex);
    // The grid pointer is read when the call runs, not when it is posted.
    m_queue.Post([this, iIndex] {
      if (m_pGrid != nullptr) m_pGrid->onStateNotify(iIndex);
    });
  }
  void setFullScreen(bool bOn) override { m_bFullScreen = bOn; }

  // Declared before the panes, which keep a reference to it, so it is destroyed after them.
  CPostQueue m_queue;
  LumiraView::PaneRect m_client{0, 0, 400, 300};
  std::vector<std::unique_ptr<CFakePaneView>> m_vecPanes;
  std::vector<int32_t> m_vecNotified;
  int m_iFrameRepaints = 0;
  bool m_bFullScreen = false;
  LumiraView::CDlgVideoShow* m_pGrid = nullptr;
};

}  // namespace ControlTest
