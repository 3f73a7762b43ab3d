#include "CLiveGridWidget.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "CVideoSurface.h"
#include "ControlUtilities.h"
#include "DVSADevice.h"
#include "MediaBlock.h"
#include "Preview.h"
#include "ShellTexts.h"
#include "StorageManager.h"
#include "UserRights.h"

namespace NvrShell {

namespace {
constexpr int kFirstButton = 1100;
constexpr int32_t kPtzRight = 8;
// The buttons right to left from the close button: their short captions and tips.
const char* const kButtonCaptions[8] = {"C+", "C-", "B+", "B-", "\u266A", "\u25CF", "\u25A3", "\u00D7"};
const char* const kButtonTips[8] = {"Contrast up", "Contrast down", "Brightness up", "Brightness down",
                                    "Sound", "Local recording", "Snapshot", "Close"};
const QColor kCellColor(85, 94, 155);
const QColor kGridColor(64, 64, 64);
const QColor kSelectionColor(0, 255, 0);

// Every block of every live stream, on the client library's media thread: to the local store,
// which writes it for a recording cell and keeps the stream's file header for a later recording.
// Nothing is copied or queued and no window is touched.
int32_t PreviewMediaCallback(int32_t hStream, const MediaFrameInformation* pFrame, void*) {
  if (pFrame != nullptr)
    NvrStorage::StorageManager::Instance().InsertPreviewFileHeader(NvrStorage::MediaBlockOf(hStream, *pFrame));
  return 1;
}
}  // namespace

CLiveCellWidget::CLiveCellWidget(CLiveGridWidget& grid, int32_t nIndex)
    : QWidget(&grid), m_grid(grid), m_nIndex(nIndex) {
  setObjectName(QString("Cell%1").arg(nIndex));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kCellColor);
  palette.setColor(QPalette::WindowText, QColor(250, 250, 250));
  setPalette(palette);
  m_pPlayer = new Platform::CVideoSurface(this);
  m_pPlayer->setObjectName("Player");
  m_pPlayer->setMouseTracking(true);
  m_pPlayer->installEventFilter(this);
  m_pStatus = new QLabel(this);
  m_pStatus->setObjectName("Status");
  QFont font = m_pStatus->font();
  font.setPixelSize(10);
  m_pStatus->setFont(font);
  m_pPrompt = new QLabel(this);
  m_pPrompt->setObjectName("Prompt");
  m_pPrompt->setFont(font);
  m_pPrompt->hide();
  for (int i = 0; i < 8; ++i) {
    auto* pButton = new QToolButton(this);
    pButton->setObjectName(QString("Button%1").arg(kFirstButton + i));
    pButton->setText(QString::fromUtf8(kButtonCaptions[i]));
    pButton->setToolTip(QString::fromUtf8(kButtonTips[i]));
    pButton->setFont(font);
    pButton->setAutoRaise(true);
    pButton->setCheckable(i == 4 || i == 5);
    connect(pButton, &QToolButton::clicked, this, [this, i] { m_grid.CellButton(m_nIndex, kFirstButton + i); });
    pButton->installEventFilter(this);
    m_apButtons[i] = pButton;
  }
}

QToolButton* CLiveCellWidget::Button(int nId) const { return m_apButtons.at(nId - kFirstButton); }

void CLiveCellWidget::Refresh(const CLiveGridController::tagCell& cell) {
  QString strStatus = ShellText(cell.strStatusKey.c_str(), cell.strStatusKey == "IDS_MSGPREVIEWING" ? "Previewing"
                                                           : cell.strStatusKey == "IDS_STARTINGPREVIEW" ? "Starting..."
                                                                                                      : "Idle");
  if (cell.nChannel >= 0) strStatus = QString("%1 %2").arg(cell.nChannel + 1).arg(strStatus);
  m_pStatus->setText(strStatus);
  m_apButtons[4]->setChecked(cell.bSound);
  m_apButtons[5]->setChecked(cell.bRecording);
}

void CLiveCellWidget::ShowPromptLine(bool bShow) {
  m_pPrompt->setVisible(bShow);
  setMouseTracking(bShow);
  resizeEvent(nullptr);
}

void CLiveCellWidget::ShowButtonPrompt(int nId) {
  if (m_pPrompt->isHidden() || nId == m_nPromptButton) return;
  m_nPromptButton = nId;
  m_pPrompt->setText(nId != 0 && m_grid.ButtonPrompts() ? m_grid.ButtonPrompts()(nId) : QString());
}

void CLiveCellWidget::resizeEvent(QResizeEvent* pEvent) {
  if (pEvent != nullptr) QWidget::resizeEvent(pEvent);
  const int W = width();
  const int H = height();
  // With the prompt line the bar holds two lines of text: status above, help text below.
  const int nBar = m_pPrompt->isHidden() ? 15 : 30;
  m_pPlayer->setGeometry(0, 0, W, H - nBar);
  m_apButtons[7]->setGeometry(W - 19, H - 15, 16, 15);
  for (int i = 0; i < 7; ++i) m_apButtons[i]->setGeometry(W - 138 + 17 * i, H - 15, 16, 15);
  m_pStatus->setGeometry(0, H - nBar + 1, std::max(W - 136, 80), 14);
  m_pPrompt->setGeometry(0, H - 14, std::max(W - 136, 80), 14);
}

void CLiveCellWidget::mousePressEvent(QMouseEvent* pEvent) {
  m_grid.SelectCell(m_nIndex);
  QWidget::mousePressEvent(pEvent);
}

void CLiveCellWidget::mouseMoveEvent(QMouseEvent* pEvent) {
  ShowButtonPrompt(0);
  QWidget::mouseMoveEvent(pEvent);
}

bool CLiveCellWidget::eventFilter(QObject* pObject, QEvent* pEvent) {
  const QEvent::Type eType = pEvent->type();
  if (pObject != m_pPlayer) {
    for (int i = 0; i < 8; ++i) {
      if (pObject == m_apButtons[i] && eType == QEvent::Enter) ShowButtonPrompt(kFirstButton + i);
    }
    return false;
  }
  if (eType == QEvent::MouseMove) ShowButtonPrompt(0);
  if (eType == QEvent::MouseButtonDblClick) {
    if (m_grid.DoubleClick()) {
      m_grid.DoubleClick()(m_nIndex);
    } else {
      m_grid.ToggleMaximized(m_nIndex);
    }
    return true;
  }
  if (eType != QEvent::MouseButtonPress && eType != QEvent::MouseButtonRelease && eType != QEvent::MouseMove) {
    return false;
  }
  auto* pMouse = static_cast<QMouseEvent*>(pEvent);
  if (eType == QEvent::MouseButtonPress) m_grid.SelectCell(m_nIndex);
  if (m_grid.PlayerMouse() && m_grid.PlayerMouse()(m_nIndex, m_pPlayer, pMouse)) return false;
  const CLiveGridController::tagCell& cell = m_grid.Controller().Cell(m_nIndex);
  if (!m_grid.Controller().IsPreviewing(m_nIndex) || !NvrCommon::IsDeviceOnline() ||
      !NvrCommon::UserRights::Instance().HasRight(kPtzRight, static_cast<uint32_t>(cell.nChannel), false)) {
    return false;
  }
  const QPoint point = pMouse->position().toPoint();
  const int W = m_pPlayer->width();
  const int H = m_pPlayer->height();
  CMousePtz::tagSend stSend;
  if (eType == QEvent::MouseButtonPress && pMouse->button() == Qt::LeftButton) {
    stSend = m_mousePtz.Press(W, H, point.x(), point.y());
  } else if (eType == QEvent::MouseButtonRelease && pMouse->button() == Qt::LeftButton) {
    stSend = m_mousePtz.Release(W, H, point.x(), point.y());
  } else if (eType == QEvent::MouseMove) {
    stSend = m_mousePtz.Move(W, H, point.x(), point.y());
  }
  const int32_t nZone = PtzZoneAt(W, H, point.x(), point.y()).nMessage;
  m_pPlayer->setCursor(nZone == 1141 || nZone == 1143 ? Qt::SizeHorCursor
                       : nZone != 0                   ? Qt::SizeVerCursor
                                                      : Qt::ArrowCursor);
  if (stSend.nMessage != 0) m_grid.PtzEdge(m_nIndex, stSend.nMessage, stSend.bStart);
  return false;
}

CLiveGridWidget::CLiveGridWidget(QWidget* pParent) : QWidget(pParent) {
  setObjectName("LiveGrid");
  // The process's store is made here, on the window thread, before a media thread can ask for it.
  NvrStorage::StorageManager::Instance();
  NCL::SetPreviewMediaCallback(&PreviewMediaCallback);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kGridColor);
  setPalette(palette);
  for (int32_t k = 0; k < kCellCount; ++k) {
    m_apCells[k] = new CLiveCellWidget(*this, k);
    m_controller.SetSurface(k, m_apCells[k]->Player()->handle());
  }
  m_controller.SetNoticeSink([this](int32_t nCell, const char* pszKey) {
    emit Notice(nCell, ShellText(pszKey, pszKey));
  });
  RefreshCells();
}

void CLiveGridWidget::SetButtonPrompts(ButtonPromptText fnText) {
  m_fnPromptText = std::move(fnText);
  for (CLiveCellWidget* pCell : m_apCells) pCell->ShowPromptLine(static_cast<bool>(m_fnPromptText));
}

void CLiveGridWidget::RefreshCells() {
  for (int32_t k = 0; k < kCellCount; ++k) m_apCells[k]->Refresh(m_controller.Cell(k));
}

void CLiveGridWidget::Rearrange() {
  tagGridArrangement stGrid = m_controller.Arrange(width(), height());
  if (!stGrid.bValid) return;
  if (m_fnArrange) m_fnArrange(stGrid);
  for (int32_t k = 0; k < kCellCount; ++k) {
    const tagCellRect& stCell = stGrid.aCells[k];
    m_apCells[k]->setGeometry(stCell.x, stCell.y, stCell.nWidth, stCell.nHeight);
    m_apCells[k]->setVisible(stCell.bShown);
  }
  update();
}

void CLiveGridWidget::SetLayoutCode(int32_t nCode) {
  if (m_controller.SetLayoutCode(nCode)) Rearrange();
}

bool CLiveGridWidget::OpenChannel(int32_t nChannel) {
  if (m_pDevice == nullptr) return false;
  const bool bOpened = m_controller.OpenChannel(*m_pDevice, nChannel);
  RefreshCells();
  emit ChannelsChanged();
  emit SelectionChanged(m_controller.Selected());
  return bOpened;
}

std::set<int32_t> CLiveGridWidget::OpenAllChannels() {
  if (m_pDevice == nullptr) return {};
  std::set<int32_t> setOpened = m_controller.OpenAllChannels(*m_pDevice);
  RefreshCells();
  emit ChannelsChanged();
  emit SelectionChanged(m_controller.Selected());
  return setOpened;
}

std::set<int32_t> CLiveGridWidget::CloseAllChannels() {
  std::set<int32_t> setClosed = m_controller.CloseAllChannels();
  RefreshCells();
  emit ChannelsChanged();
  emit SelectionChanged(m_controller.Selected());
  return setClosed;
}

void CLiveGridWidget::RestartAll() {
  m_controller.RestartAll();
  RefreshCells();
}

void CLiveGridWidget::SelectCell(int32_t nCell) {
  if (nCell == m_controller.Selected()) return;
  m_controller.Select(nCell);
  update();
  emit SelectionChanged(nCell);
}

void CLiveGridWidget::ToggleMaximized(int32_t nCell) {
  m_controller.Select(nCell);
  m_controller.ToggleMaximized();
  Rearrange();
}

void CLiveGridWidget::PtzEdge(int32_t /*nCell*/, int32_t nMessage, bool bStart) {
  emit PtzEdgeRequested(nMessage, bStart);
}

void CLiveGridWidget::CellButton(int32_t nCell, int nId) {
  if (m_fnButtonFilter && m_fnButtonFilter(nCell, nId)) return;
  const CLiveGridController::tagCell& cell = m_controller.Cell(nCell);
  switch (nId) {
    case 1100: case 1101: m_controller.StepLevel(nCell, true, nId == 1100); break;
    case 1102: case 1103: m_controller.StepLevel(nCell, false, nId == 1102); break;
    case 1104:
      if (!NvrCommon::IsPlaybackActive()) m_controller.SetSound(nCell, !cell.bSound);
      break;
    case 1105: m_controller.SetRecording(nCell, !cell.bRecording); break;
    case 1106: {
      if (!m_controller.IsPreviewing(nCell) || !m_fnSnapshotPath) break;
      const std::string strPath = m_controller.TakeSnapshot(nCell, m_fnSnapshotPath(cell.nChannel));
      if (!strPath.empty()) emit SnapshotTaken(nCell, QString::fromStdString(strPath));
      break;
    }
    case 1107:
      m_controller.StopCell(nCell);
      emit ChannelsChanged();
      emit SelectionChanged(m_controller.Selected());
      break;
    default: break;
  }
  RefreshCells();
}

int CLiveGridWidget::OnPlaybackOpened(int wParam, int /*lParam*/) {
  if (wParam != 1) return 0;
  NvrCommon::SetPlaybackActive(true);
  for (int32_t nCell = 0; nCell < kCellCount; ++nCell) {
    if (m_controller.Cell(nCell).bSound) m_controller.SetSound(nCell, false);
  }
  RefreshCells();
  return 0;
}

void CLiveGridWidget::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  Rearrange();
}

void CLiveGridWidget::paintEvent(QPaintEvent* pEvent) {
  QWidget::paintEvent(pEvent);
  if (m_controller.IsMaximized() || m_controller.LayoutCode() == 1) return;
  const QRect rect = m_apCells[m_controller.Selected()]->geometry();
  QPainter painter(this);
  painter.setPen(QPen(kSelectionColor, 2));
  painter.drawRect(rect.adjusted(-1, -1, 1, 1));
}

}  // namespace NvrShell
