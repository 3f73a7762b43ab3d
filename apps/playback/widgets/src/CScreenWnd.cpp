#include "CScreenWnd.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "CVideoSurface.h"

namespace OstrelUi {

CScreenWnd::CScreenWnd(QWidget* pParent) : QWidget(pParent) {
  for (int i = 0; i < Ostrel::CSplitModel::kWindows; ++i) {
    m_arrSurfaces[i] = new Platform::CVideoSurface(this);
    m_arrSurfaces[i]->setProperty("ostrelItem", i);
    m_arrSurfaces[i]->installEventFilter(this);
    m_arrSurfaces[i]->hide();
  }
  Relayout();
}

void CScreenWnd::SetWindowCount(int nCount) {
  if (m_model.SetWindowCount(nCount)) Relayout();
}

void CScreenWnd::Relayout() {
  for (Platform::CVideoSurface* pSurface : m_arrSurfaces) pSurface->hide();
  for (const Ostrel::CSplitModel::Placement& stPlaced : m_model.Layout(width(), height())) {
    Platform::CVideoSurface* pSurface = m_arrSurfaces[stPlaced.m_nItem];
    pSurface->setGeometry(stPlaced.m_stRect.m_nX, stPlaced.m_stRect.m_nY,
                          stPlaced.m_stRect.m_nWidth, stPlaced.m_stRect.m_nHeight);
    pSurface->show();
  }
  update();
}

void CScreenWnd::SetBusy(int nItem, bool bBusy, const QString& strTip) {
  if (nItem < 0 || nItem >= Ostrel::CSplitModel::kWindows) return;
  m_arrSurfaces[nItem]->setToolTip(bBusy ? strTip : QString());
  if (!bBusy) m_arrSurfaces[nItem]->update();
}

void CScreenWnd::ItemPressed(int nItem) {
  m_model.Select(nItem);
  update();
  if (m_fnSelect) m_fnSelect(nItem);
}

void CScreenWnd::ItemReleased(int nItem) {
  if (m_model.ButtonUp(nItem)) Relayout();
}

void CScreenWnd::ItemDoubleClicked(int nItem) {
  m_model.DoubleClick(nItem);
  Relayout();
}

int CScreenWnd::ItemAt(const QPoint& stGlobal) const {
  for (const Ostrel::CSplitModel::Placement& stPlaced : m_model.Layout(width(), height())) {
    const QRect stRect(stPlaced.m_stRect.m_nX, stPlaced.m_stRect.m_nY, stPlaced.m_stRect.m_nWidth,
                       stPlaced.m_stRect.m_nHeight);
    if (stRect.contains(mapFromGlobal(stGlobal))) return stPlaced.m_nItem;
  }
  return -1;
}

bool CScreenWnd::eventFilter(QObject* pObject, QEvent* pEvent) {
  const QVariant item = pObject->property("ostrelItem");
  if (!item.isValid()) return QWidget::eventFilter(pObject, pEvent);
  const int nItem = item.toInt();
  switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) ItemPressed(nItem);
      return true;
    case QEvent::MouseButtonRelease: {
      // The release arrives at the pressed window; the window under the pointer is the target.
      const int nTarget = ItemAt(static_cast<QMouseEvent*>(pEvent)->globalPosition().toPoint());
      if (nTarget >= 0) ItemReleased(nTarget);
      return true;
    }
    case QEvent::MouseButtonDblClick:
      ItemDoubleClicked(nItem);
      return true;
    default:
      return QWidget::eventFilter(pObject, pEvent);
  }
}

void CScreenWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(28, 69, 108));
  const int nSelected = m_model.Selected();
  if (nSelected >= 0 && m_arrSurfaces[nSelected]->isVisible()) {
    painter.setPen(QPen(QColor(0, 127, 0), 2));
    painter.drawRect(m_arrSurfaces[nSelected]->geometry().adjusted(-1, -1, 0, 0));
  }
}

void CScreenWnd::resizeEvent(QResizeEvent*) { Relayout(); }

}  // namespace OstrelUi
