#include "CScreenItem.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "BitmapFiles.h"
#include "CButtonPNG.h"
#include "CFloatFrame.h"
#include "CItemTipDlg.h"
#include "CLanguageRes.h"
#include "CScreenWnd.h"
#include "CTipFade.h"
#include "ShellIds.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneUi {

namespace {

Qt::CursorShape ShapeOf(eFrameCursor eCursor) {
  switch (eCursor) {
    case eFrameCursor::eNorthSouth:
      return Qt::SizeVerCursor;
    case eFrameCursor::eWestEast:
      return Qt::SizeHorCursor;
    case eFrameCursor::eNorthWestSouthEast:
      return Qt::SizeFDiagCursor;
    case eFrameCursor::eNorthEastSouthWest:
      return Qt::SizeBDiagCursor;
    case eFrameCursor::eArrow:
      break;
  }
  return Qt::ArrowCursor;
}

Qt::Edges EdgesOf(int32_t nEdge) {
  switch (nEdge) {
    case 1: return Qt::LeftEdge;
    case 2: return Qt::RightEdge;
    case 3: return Qt::TopEdge;
    case 4: return Qt::TopEdge | Qt::LeftEdge;
    case 5: return Qt::TopEdge | Qt::RightEdge;
    case 6: return Qt::BottomEdge;
    case 7: return Qt::BottomEdge | Qt::LeftEdge;
    case 8: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
  }
}

}  // namespace

CScreenItem::CScreenItem(CScreenWnd* pGrid, int32_t nIndex)
    : QWidget(pGrid), m_pGrid(pGrid), m_nIndex(nIndex) {
  WindowKit::SetControlId(this, kIdVideoWindow);
  setMouseTracking(true);
  setMinimumSize(0, 0);
  m_pSurface = new Platform::CVideoSurface(this);
  // The window takes the clicks on its picture.
  m_pSurface->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_pSurface->hide();
  m_pAddButton = new CButtonPNG(this, kIdAddDevice);
  m_pAddButton->SetAddImages();
  connect(m_pAddButton, &QAbstractButton::clicked, this, [this] {
    m_pGrid->Shell().mainWindow.Send(kMsgQuickAdd, m_nIndex, 0);
  });
  m_strReconnectTip = pGrid->ReconnectTipText();
  Orvane::COrvaneCore& core = pGrid->Shell().core;
  m_pTip = new CItemTipDlg(
      m_strReconnectTip, CItemTipDlg::Texts{pGrid->LinkErrorText(), pGrid->ReconnectText()},
      [&core] { return core.Settings().nReconnectSeconds.load(); },
      [&core, nIndex] { core.Engine().StartReconnect(nIndex); }, this);
  m_pTip->hide();
  m_pLinkLine = new QLabel(this);
  m_pLinkLine->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_pLinkLine->setAlignment(Qt::AlignCenter);
  m_pLinkLine->setFont(WindowKit::ChromeFont(12, true));
  // The colours of the reconnect tip.
  m_pLinkLine->setStyleSheet(
      "QLabel { background-color: rgb(23, 59, 92); color: rgb(240, 241, 2); }");
  m_pLinkLine->hide();
}

void CScreenItem::SetVideoOn(bool bOn) {
  m_bVideoOn = bOn;
  m_pSurface->setVisible(bOn);
  m_pTip->setVisible(!bOn && m_bHasDevice);
  m_pGrid->OnItemVideoOn(m_nIndex, bOn);
  UpdateLinkLine();
  UpdateHoverTip();
  update();
}

void CScreenItem::SetHasDevice(bool bHasDevice) {
  m_bHasDevice = bHasDevice;
  m_pAddButton->setVisible(!bHasDevice);
  UpdateHoverTip();
  UpdateLinkLine();
}

// Never over video (a late call of another thread cannot put it there).
void CScreenItem::ShowTip() { m_pTip->setVisible(m_bHasDevice && !m_bVideoOn); }

void CScreenItem::HideTip() {
  m_pTip->hide();
  m_pTip->SetText(m_pGrid->ReconnectTipText());
}

void CScreenItem::SetTipText(const QString& strText) { setToolTip(m_bVideoOn ? strText : QString()); }

void CScreenItem::SetLinkStatus(int32_t nLinkStatus) {
  m_nLinkStatus = nLinkStatus;
  UpdateLinkLine();
}

void CScreenItem::SetPicture(int32_t nPicture) {
  m_nPicture = nPicture;
  if (nPicture == Orvane::ePictureLive) {
    HideTip();
    SetVideoOn(true);
    return;
  }
  if (nPicture != Orvane::ePictureNone) {
    // The last picture is not shown as if it were live.
    SetVideoOn(false);
    // Streams that gave no frame yet count no reconnect down (the frame watch will, if none
    // comes).
    if (nPicture == Orvane::ePictureAwaiting) m_pTip->hide();
  }
  UpdateLinkLine();
}

void CScreenItem::UpdateLinkLine() {
  const std::string strId = LinkLineTextId(m_nLinkStatus, m_nPicture, m_bVideoOn, m_bHasDevice);
  if (strId.empty()) {
    m_pLinkLine->hide();
    return;
  }
  m_pLinkLine->setText(QString::fromStdString(m_pGrid->Shell().texts.Text(strId)));
  m_pLinkLine->show();
  m_pLinkLine->raise();
}

void CScreenItem::UpdateHoverTip() {
  // The device name shows only while the window shows video.
  const std::string strName = m_pGrid->Shell().core.Slots().Get(m_nIndex).m_strName;
  setToolTip(m_bVideoOn ? QString::fromStdString(strName) : QString());
}

void CScreenItem::PlaceChildren() {
  m_pSurface->setGeometry(rect());
  m_pAddButton->setGeometry(20, height() - 52, 32, 32);
  m_pTip->setGeometry((width() - 200) / 2, (height() - 30) / 2, 200, 30);
  m_pLinkLine->setGeometry(0, 0, width(), 22);
}

void CScreenItem::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  PlaceChildren();
}

void CScreenItem::paintEvent(QPaintEvent*) {
  if (m_bVideoOn) return;
  QPainter painter(this);
  const QImage& image = m_pGrid->Background();
  if (image.isNull()) {
    painter.fillRect(rect(), QColor(28, 69, 108));
    return;
  }
  // The picture's top-left pixel stretched over the window, then the picture centred, shrunk
  // into the window when the window is smaller.
  WindowKit::DrawStretched(painter, rect(), image, QRect(0, 0, 1, 1));
  const int nWidth = std::min(image.width(), width());
  const int nHeight = std::min(image.height(), height());
  WindowKit::DrawStretched(painter, QRect((width() - nWidth) / 2, (height() - nHeight) / 2, nWidth, nHeight),
                           image);
}

void CScreenItem::LeftPress() {
  m_pGrid->OnItemPress(m_nIndex);
  if (!m_bFloating) {
    m_pGrid->Shell().mainWindow.Send(kMsgUserCheck);
    m_pGrid->Shell().mainWindow.Send(kMsgTipFadeNow);
  } else if (windowHandle() != nullptr) {
    // The system moves or resizes the floating window from here.
    const int32_t nEdge = CFloatFrame::SizingEdge(m_nHitCode);
    if (nEdge == 0) {
      windowHandle()->startSystemMove();
    } else {
      windowHandle()->startSystemResize(EdgesOf(nEdge));
    }
  }
}

void CScreenItem::mousePressEvent(QMouseEvent* pEvent) {
  const QPoint ptGlobal = pEvent->globalPosition().toPoint();
  if (pEvent->button() == Qt::LeftButton) {
    LeftPress();
    m_pGrid->Shell().mainWindow.Send(kMsgSelectionChanged);
    return;
  }
  if (pEvent->button() != Qt::RightButton) return;
  if (!m_bFloating) {
    LeftPress();
    m_pGrid->Shell().mainWindow.Send(kMsgSelectionChanged);
  } else {
    m_pGrid->OnItemPress(m_nIndex);
  }
  std::unique_ptr<QMenu> pMenu = BuildMenu();
  if (!pMenu) return;
  if (QAction* pChosen = pMenu->exec(ptGlobal)) RunMenuCommand(WindowKit::ControlId(pChosen));
}

void CScreenItem::mouseReleaseEvent(QMouseEvent* pEvent) {
  // Qt keeps the mouse with the window it was pressed on: the window the button came up over is
  // found from the release point.
  if (pEvent->button() == Qt::LeftButton) m_pGrid->OnItemRelease(pEvent->globalPosition().toPoint());
}

void CScreenItem::mouseDoubleClickEvent(QMouseEvent* pEvent) {
  if (pEvent->button() == Qt::LeftButton) m_pGrid->OnItemDoubleClick(m_nIndex);
}

void CScreenItem::mouseMoveEvent(QMouseEvent* pEvent) {
  if (!m_bFloating) {
    m_pGrid->setFocus();
    return;
  }
  if (isMaximized()) return;
  const QPoint pt = pEvent->position().toPoint();
  m_nHitCode = CFloatFrame::HitTest(pt.x(), pt.y(), GridRect{0, 0, width(), height()});
  setCursor(ShapeOf(CFloatFrame::CursorOf(m_nHitCode)));
}

void CScreenItem::ToggleFloat() {
  if (!m_bFloating) {
    m_rectDocked = geometry();
    const QRect rectScreen(mapToGlobal(QPoint(0, 0)), size());
    m_bFloating = true;
    m_pGrid->OnItemFloating(m_nIndex, true);
    setParent(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setMinimumSize(CFloatFrame::kMinWidth, CFloatFrame::kMinHeight);
    setGeometry(rectScreen);
    show();
    return;
  }
  hide();
  m_bFloating = false;
  m_pGrid->OnItemFloating(m_nIndex, false);
  setMinimumSize(0, 0);
  setCursor(Qt::ArrowCursor);
  setParent(m_pGrid, Qt::Widget);
  show();
  m_pGrid->setFocus();
  setGeometry(m_rectDocked);
}

VideoWindowState CScreenItem::MenuState() const {
  Orvane::COrvaneCore& core = m_pGrid->Shell().core;
  const Orvane::ChannelRecord stSlot = core.Slots().Get(m_nIndex);
  VideoWindowState stState;
  stState.bHasDevice = m_bHasDevice;
  stState.bVideoOn = m_bVideoOn;
  stState.bFloating = m_bFloating;
  stState.nPort = stSlot.m_nPort;
  stState.bSoundOn = m_pGrid->Shell().state.bSoundOn;
  stState.bRecordOn = stSlot.IsRecording();
  stState.bSubShown = core.Engine().IsSubShown(m_nIndex);
  stState.bNoSubStream = core.Engine().HasNoSubStream(m_nIndex);
  return stState;
}

std::unique_ptr<QMenu> CScreenItem::BuildMenu() const {
  const MenuSpec stSpec = BuildVideoWindowMenu(MenuState());
  if (stSpec.nMenuId == 0) return nullptr;
  auto pMenu = std::make_unique<QMenu>();
  WindowKit::SetControlId(pMenu.get(), stSpec.nMenuId);
  for (const MenuItemSpec& stItem : stSpec.vecItems) {
    WindowKit::AddMenuCommand(pMenu.get(), stItem.nCommandId, QString::fromStdString(stItem.strDefaultText));
  }
  // The language table's rows of the menu, then the texts that follow the window's state.
  std::vector<WindowKit::MenuRow> vecRows;
  const Orvane::CLanguageRes language(ProgramFolder());
  for (const auto& stRow : language.GetMenuTexts("Orvane", stSpec.strMenuName)) {
    vecRows.push_back(WindowKit::MenuRow{stRow.nCommandId, stRow.nSubMenu, stRow.nPosition, stRow.strText});
  }
  WindowKit::ApplyMenuTexts(pMenu.get(), vecRows);
  for (const MenuItemSpec& stItem : stSpec.vecItems) {
    QAction* pAction = WindowKit::FindMenuCommand(pMenu.get(), stItem.nCommandId);
    if (!stItem.strTextId.empty()) {
      pAction->setText(QString::fromStdString(m_pGrid->Shell().texts.Text(stItem.strTextId)));
    }
    pAction->setEnabled(stItem.bEnabled);
  }
  return pMenu;
}

void CScreenItem::RunMenuCommand(int32_t nCommandId) const {
  if (nCommandId != 0) m_pGrid->Shell().mainWindow.Send(WindowKit::kCommandMessage, nCommandId, 0);
}

}  // namespace OrvaneUi
