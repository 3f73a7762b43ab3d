#pragma once

// The lens and image page of the camera control's side tab: the controls of CPtzElcController
// in rows on a panel much taller than the tab, scrolled by a separate scroll bar at the right edge
// with the controller's line and page steps. Every showing reloads the camera's blocks; each
// change is posted to the page itself (a queued call) and written there.

#include <QWidget>

#include <map>

#include "CPtzElcController.h"

class QScrollBar;

namespace CameraLens {

class CPtzElcPage : public QWidget {
  Q_OBJECT

 public:
  CPtzElcPage(int32_t nDeviceType, tagElcConfigCalls calls, QWidget* pParent = nullptr);

  CPtzElcController& Controller() { return m_controller; }
  // The widget of a control id (tests, screenshots); null for an unknown id.
  QWidget* ControlWidget(int32_t nId) const;
  QScrollBar& ScrollBar() { return *m_pScrollBar; }
  int32_t ScrollPosition() const { return m_nScrollPosition; }
  int32_t FullHeight() const;
  // Shows the controller's states on the widgets.
  void Sync();

 protected:
  void showEvent(QShowEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void wheelEvent(QWheelEvent* pEvent) override;
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

 private:
  void Build();
  void ScrollTo(int32_t nPosition);
  void LayOutScrolling();
  void ScrollByWheel(const QWheelEvent& event);

  CPtzElcController m_controller;
  QWidget* m_pPanel = nullptr;
  QScrollBar* m_pScrollBar = nullptr;
  std::map<int32_t, QWidget*> m_mapWidgets;
  std::map<int32_t, std::vector<QWidget*>> m_mapRowWidgets;  // a label id: the row's widgets
  int32_t m_nScrollPosition = 0;
  bool m_bSyncing = false;
};

// The name of the lens dialog elsewhere in the suite.
using CPtzElc = CPtzElcPage;

// The lens page of a camera main view's side tab, for the camera's model.
QWidget* MakeLensPage(int32_t nDeviceType, QWidget* pParent);

}  // namespace CameraLens
