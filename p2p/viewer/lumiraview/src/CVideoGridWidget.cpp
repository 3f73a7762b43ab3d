/*
 * Gives the grid logic in CDlgVideoShow its window. The logic calls back through IGridView to
 * create, place and repaint panes, and this widget passes resizes and the panes' mouse input on to
 * it. Cell geometry stays in the logic's layout, which paintEvent reads to draw the frames.
 */
#include "CVideoGridWidget.h"

#include <QPainter>

namespace LumiraView {

CVideoGridWidget::CVideoGridWidget(QWidget* pParent) : QWidget(pParent) {
  setObjectName("VideoGrid");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(50, 50, 50));
  setPalette(palette);
  m_pGrid = std::make_unique<CDlgVideoShow>(*this);
  // Relies on the construction above having filled m_vecPaneWidgets through createPaneView, in
  // index order.
  for (int32_t i = 0; i < kPaneCount; ++i) m_vecPaneWidgets[std::size_t(i)]->setModel(m_pGrid->pane(i));
}

// This body runs before the QWidget base deletes the child panes, so the logic can still reach
// their views while it shuts down.
CVideoGridWidget::~CVideoGridWidget() {
  // The panes stop their players before their widgets (and surfaces) go.
  m_pGrid.reset();
}

IPaneView& CVideoGridWidget::createPaneView(int32_t iIndex) {
  auto* pPane = new CPaneWidget(iIndex, this);
  m_vecPaneWidgets.push_back(pPane);
  return *pPane;
}

CPaneWidget* CVideoGridWidget::paneWidget(int32_t iIndex) {
  CPlayerWindow* pModel = m_pGrid->pane(iIndex);
  // The downcast holds because createPaneView makes the views, and it makes nothing but
  // CPaneWidget objects.
  return pModel != nullptr ? static_cast<CPaneWidget*>(&pModel->view()) : nullptr;
}

void CVideoGridWidget::placePane(IPaneView& pane, const PaneRect& rect) {
  auto& widget = static_cast<CPaneWidget&>(pane);
  if (rectIsEmpty(rect)) {
    widget.setGeometry(0, 0, 0, 0);
    widget.hide();
    return;
  }
  widget.setGeometry(rect.left, rect.top, rect.width(), rect.height());
  widget.show();
}

void CVideoGridWidget::postStateNotify(int32_t iIndex) {
  // Runs later from this widget's event loop, and is dropped if the widget is destroyed first.
  QMetaObject::invokeMethod(this, [this, iIndex] { m_pGrid->onStateNotify(iIndex); }, Qt::QueuedConnection);
}

void CVideoGridWidget::setFullScreen(bool bOn) {
  if (bOn && parentWidget() != nullptr) {
    // Saved before setParent clears it. In full screen the widget has no parent, so a second
    // switch on does nothing, and a switch off without a saved parent does nothing either.
    m_pSavedParent = parentWidget();
    setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
    showFullScreen();
  } else if (!bOn && m_pSavedParent != nullptr) {
    setParent(m_pSavedParent, Qt::Widget);
    setGeometry(m_pSavedParent->rect());
    m_pSavedParent = nullptr;
    // setParent hides the widget, so it has to be shown again.
    show();
  }
}

void CVideoGridWidget::paneSelect(const QPoint& point) {
  setFocus();
  m_pGrid->select(point.x(), point.y());
}

void CVideoGridWidget::paneRelease(const QPoint& point) { m_pGrid->release(point.x(), point.y()); }

void CVideoGridWidget::paneDoubleClick() { m_pGrid->doubleClick(); }

void CVideoGridWidget::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  m_pGrid->applyLayout();
}

void CVideoGridWidget::paintEvent(QPaintEvent* pEvent) {
  QWidget::paintEvent(pEvent);
  QPainter painter(this);
  const GridLayout& layout = m_pGrid->layout();
  // Single pane mode looks at all cells, so one beyond the model's count is drawn as well if it
  // has a size.
  int32_t iCount = m_pGrid->isSinglePane() ? kPaneCount : paneCountOfModel(m_pGrid->model());
  painter.setPen(QPen(QColor(48, 58, 65), 4));
  for (int32_t i = 0; i < iCount; ++i) {
    const PaneRect& cell = layout.cells[std::size_t(i)];
    if (!rectIsEmpty(cell)) painter.drawRect(cell.left, cell.top, cell.width(), cell.height());
  }
  int32_t iCurrent = m_pGrid->currentIndex();
  // An index outside the cells considered above gets no selection frame.
  if (iCurrent >= 0 && iCurrent < iCount) {
    const PaneRect& cell = layout.cells[std::size_t(iCurrent)];
    painter.setPen(QPen(QColor(26, 144, 212), 2));
    // The lines run a pixel inside the cell's edges to keep the 2 pixel pen within it, and come
    // last so they lie over the frame lines.
    painter.drawLine(cell.left, cell.top + 1, cell.right, cell.top + 1);
    painter.drawLine(cell.right - 1, cell.top, cell.right - 1, cell.bottom);
    painter.drawLine(cell.left, cell.bottom - 1, cell.right, cell.bottom - 1);
    painter.drawLine(cell.left + 1, cell.top, cell.left + 1, cell.bottom);
  }
}

}  // namespace LumiraView
