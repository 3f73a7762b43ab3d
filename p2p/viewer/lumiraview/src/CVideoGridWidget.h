#pragma once

// The widget of the pane grid: the 36 pane widgets on a dark background with the frame lines of
// the layout and the selection frame of the current pane. The grid's logic is CDlgVideoShow.

#include <QWidget>

#include <memory>
#include <vector>

#include "CDlgVideoShow.h"
#include "CPaneWidget.h"

namespace LumiraView {

class CVideoGridWidget : public QWidget, public IGridView {
 public:
  explicit CVideoGridWidget(QWidget* pParent);
  ~CVideoGridWidget() override;

  CDlgVideoShow& grid() { return *m_pGrid; }
  CPaneWidget* paneWidget(int32_t iIndex);

  IPaneView& createPaneView(int32_t iIndex) override;
  PaneRect clientRect() const override { return {0, 0, width(), height()}; }
  void placePane(IPaneView& pane, const PaneRect& rect) override;
  void repaintFrames() override { update(); }
  void postStateNotify(int32_t iIndex) override;
  void setFullScreen(bool bOn) override;

  // Mouse input of a pane, in this widget's coordinates.
  void paneSelect(const QPoint& point);
  void paneRelease(const QPoint& point);
  void paneDoubleClick();

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  std::vector<CPaneWidget*> m_vecPaneWidgets;
  std::unique_ptr<CDlgVideoShow> m_pGrid;
  QWidget* m_pSavedParent = nullptr;
};

}  // namespace LumiraView
