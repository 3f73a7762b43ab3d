/*
 * Lays video panes out as child surfaces and turns mouse input on them into selection, layout and
 * picture-ratio changes. The split model decides which items are placed and where; Relayout copies
 * that onto the surfaces and runs after each change that can move them. The event filter on the
 * surfaces finds the item behind an event and routes presses, releases, double clicks and paints.
 * Busy flags per item gate both the ratio menu and the refresh requests, which are merged into one
 * queued call of the refresh callback.
 */
#include "CScreenWnd.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <map>
#include <vector>

#include "BitmapFiles.h"
#include "CVideoSurface.h"

namespace OstrelUi {

CScreenWnd::CScreenWnd(QWidget* pParent, const Orvane::CLanguageRes* pLanguage,
                       const std::string& strIdlePicture)
    : QWidget(pParent), m_pLanguage(pLanguage) {
  const QImage idle = strIdlePicture.empty() ? QImage() : WindowKit::LoadBitmap(strIdlePicture);
  for (int i = 0; i < Ostrel::CSplitModel::kWindows; ++i) {
    m_arrSurfaces[i] = new Platform::CVideoSurface(this);
    // Set before the filter is installed, because eventFilter treats an object without this
    // property as no pane of its own.
    m_arrSurfaces[i]->setProperty("ostrelItem", i);
    m_arrSurfaces[i]->setIdleImage(idle);
    m_arrSurfaces[i]->installEventFilter(this);
    m_arrSurfaces[i]->setMouseTracking(true);  // moves without a button ask for a redraw too
    m_arrSurfaces[i]->hide();
  }
  Relayout();
}

void CScreenWnd::SetWindowCount(int nCount) {
  if (m_model.SetWindowCount(nCount)) Relayout();
}

// Hiding the surfaces first matters: the model returns just the placed items, so a pane left out
// of the new layout would otherwise stay on screen. The closing update redraws the selection
// frame, which this widget paints around the surface.
void CScreenWnd::Relayout() {
  for (Platform::CVideoSurface* pSurface : m_arrSurfaces) pSurface->hide();
  for (const Ostrel::CSplitModel::Placement& stPlaced : m_model.Layout(width(), height())) {
    Platform::CVideoSurface* pSurface = m_arrSurfaces[stPlaced.m_nItem];
    // The surface gets the picture rectangle, which depends on the item's keep-ratio flag, whereas
    // ItemAt tests the whole placed rectangle.
    const Ostrel::PaneRect stPicture =
        Ostrel::CSplitModel::PictureRect(stPlaced.m_stRect, m_model.KeepRatio(stPlaced.m_nItem));
    pSurface->setGeometry(stPicture.m_nX, stPicture.m_nY, stPicture.m_nWidth, stPicture.m_nHeight);
    pSurface->show();
  }
  update();
}

// An index out of range is ignored. A call with false clears the tip and repaints the surface; a
// call with true leaves repainting to others.
void CScreenWnd::SetBusy(int nItem, bool bBusy, const QString& strTip) {
  if (nItem < 0 || nItem >= Ostrel::CSplitModel::kWindows) return;
  m_arrBusy[nItem] = bBusy;
  m_arrSurfaces[nItem]->setToolTip(bBusy ? strTip : QString());
  if (!bBusy) m_arrSurfaces[nItem]->update();
}

void CScreenWnd::ItemPressed(int nItem) {
  m_model.Select(nItem);
  update();
  if (m_fnSelect) m_fnSelect(nItem);
}

// The item is the one under the pointer at release, which can differ from the pressed one. The
// layout is redone only when the model reports a change.
void CScreenWnd::ItemReleased(int nItem) {
  if (m_model.ButtonUp(nItem)) Relayout();
}

void CScreenWnd::ItemDoubleClicked(int nItem) {
  m_model.DoubleClick(nItem);
  Relayout();
}

// Returns null for an index out of range or a pane that is not busy, so no menu opens there. The
// caller owns the menu, and the submenus and actions die with it.
std::unique_ptr<QMenu> CScreenWnd::RatioMenu(int nItem) {
  if (nItem < 0 || nItem >= Ostrel::CSplitModel::kWindows || !m_arrBusy[nItem]) return nullptr;
  // The resource's texts, then the language table's rows by command id or by position.
  struct Sub {
    const char* pszTitle;
    int nFit;
    int nKeep;
  };
  const Sub kSubs[2] = {{"\u753b\u9762\u6bd4\u4f8b", kAllFit, kAllKeep},
                        {"\u5355\u7a97\u53e3\u753b\u9762\u6bd4\u4f8b", kOneFit, kOneKeep}};
  auto pMenu = std::make_unique<QMenu>();
  std::vector<QMenu*> vecSubs;
  std::map<int, QAction*> mapActions;
  for (const Sub& stSub : kSubs) {
    QMenu* pSub = pMenu->addMenu(QString::fromUtf8(stSub.pszTitle));
    vecSubs.push_back(pSub);
    for (int nCommand : {stSub.nFit, stSub.nKeep}) {
      QAction* pAction = pSub->addAction(QString::fromUtf8(nCommand == stSub.nFit ? "\u9002\u5e94\u7a97\u53e3"
                                                                                 : "\u4fdd\u6301\u6bd4\u7387"));
      pAction->setData(nCommand);
      mapActions[nCommand] = pAction;
    }
  }
  if (m_pLanguage != nullptr) {
    for (const Orvane::CLanguageRes::MenuText& stRow : m_pLanguage->GetMenuTexts("Orvane", "IDR_MENU_REPLY1")) {
      const QString strText = QString::fromStdString(stRow.strText);
      // A row with a command id renames that action, and an unknown id is dropped. A row with id 0
      // names a submenu by position: 0 is the first title, 1 the second, and other positions are
      // skipped.
      if (stRow.nCommandId != 0) {
        const auto it = mapActions.find(stRow.nCommandId);
        if (it != mapActions.end()) it->second->setText(strText);
      } else if (stRow.nSubMenu == 0 && stRow.nPosition >= 0 && stRow.nPosition < int(vecSubs.size())) {
        vecSubs[stRow.nPosition]->setTitle(strText);
      }
    }
  }
  // The one window's choice is shown checked.
  QAction* pChecked = mapActions[m_model.KeepRatio(nItem) ? kOneKeep : kOneFit];
  // Only the active choice is made checkable, so the other entries carry no check mark.
  pChecked->setCheckable(true);
  pChecked->setChecked(true);
  return pMenu;
}

// The two one-window commands act on the model's selected item, so the pane must be selected
// before its menu command is run. An unknown command returns without a new layout.
void CScreenWnd::RatioCommand(int nCommand) {
  switch (nCommand) {
    case kAllFit: m_model.SetKeepRatioAll(false); break;
    case kAllKeep: m_model.SetKeepRatioAll(true); break;
    case kOneFit: m_model.SetKeepRatio(m_model.Selected(), false); break;
    case kOneKeep: m_model.SetKeepRatio(m_model.Selected(), true); break;
    default: return;
  }
  Relayout();
}

void CScreenWnd::ItemRightClicked(int nItem, const QPoint& stGlobal) {
  ItemPressed(nItem);  // a right click selects the window too
  std::unique_ptr<QMenu> pMenu = RatioMenu(nItem);
  if (!pMenu) return;
  // exec runs its own event loop until the menu closes and gives null when it is dismissed, which
  // leaves the ratios as they were.
  if (QAction* pChosen = pMenu->exec(stGlobal)) RatioCommand(pChosen->data().toInt());
}

// One call after this turn of the event loop, however many windows asked in it.
void CScreenWnd::AskRefresh() {
  if (m_bRefreshAsked) return;
  m_bRefreshAsked = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the callback, so a request made while it runs queues another call instead
        // of being lost.
        m_bRefreshAsked = false;
        if (m_fnRefresh) m_fnRefresh();
      },
      Qt::QueuedConnection);
}

// Gives -1 for a point outside the placed panes, such as a release beyond the widget.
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
  // Returning true keeps button events from the surface itself; paints and moves return false so
  // that the surface still handles them.
  switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton) ItemPressed(nItem);
      if (static_cast<QMouseEvent*>(pEvent)->button() == Qt::RightButton) {
        ItemRightClicked(nItem, static_cast<QMouseEvent*>(pEvent)->globalPosition().toPoint());
      }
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
    case QEvent::Paint: {
      // The window keeps and paints the last picture itself; a paint that shows no newer one
      // than the last paint did came from the window system, and the engine redraws the
      // pictures (a paused picture, at the window's new size after a resize).
      const uint64_t u64Frames = m_arrSurfaces[nItem]->shownFrameCount();
      // With 120 frames shown at the last paint and 120 now, the paint brought nothing new and a
      // refresh is asked for; at 121 a newer picture is being shown and none is.
      if (m_arrBusy[nItem] && u64Frames == m_arrPaintedFrames[nItem]) AskRefresh();
      m_arrPaintedFrames[nItem] = u64Frames;
      return false;
    }
    case QEvent::MouseMove:
      if (m_arrBusy[nItem]) AskRefresh();
      return false;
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
    // Children cover their parent, so the frame runs just outside the surface. For one at x 100
    // and 200 wide, the lines lie at x 99 and 300, beside its columns 100 to 299.
    painter.drawRect(m_arrSurfaces[nSelected]->geometry().adjusted(-1, -1, 0, 0));
  }
}

void CScreenWnd::resizeEvent(QResizeEvent*) { Relayout(); }

}  // namespace OstrelUi
