#include "CLiveGridWidget.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

#include <atomic>

#include "CVideoSurface.h"
#include "ControlUtilities.h"
#include "DVSADevice.h"
#include "LanguageDoc.h"
#include "MediaBlock.h"
#include "Preview.h"
#include "PreviewToolbarPicture.h"
#include "ShellTexts.h"
#include "StorageManager.h"
#include "UserRights.h"
#include "VideoSurface.h"

namespace NvrShell {

namespace {
constexpr int kFirstButton = 1100;
constexpr int32_t kPtzRight = 8;
// The buttons 1100..1107: their tool tips, where the edition sets no help texts of its own.
const char* const kButtonTips[8] = {"Contrast up", "Contrast down", "Brightness up", "Brightness down",
                                    "Sound", "Local recording", "Snapshot", "Close"};

// The strip of the buttons' pictures: the one drawn at build time beside the control module, or
// the same picture drawn here when that file is missing or has another size. The mask colour is
// transparent.
const QPixmap& PreviewToolbarPixmap() {
  static const QPixmap strip = [] {
    QImage image(QString::fromStdString(NvrCommon::LanguageDoc::ModuleFolder() + "/" + kPreviewToolbarFile));
    if (image.width() != kPreviewPictureWidth * kPreviewPictureCount || image.height() != kPreviewPictureHeight) {
      image = DrawPreviewToolbarStrip();
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(PreviewToolbarMaskColor()));
    return pixmap;
  }();
  return strip;
}

// Button i's icon: normal, mouse over, pressed and disabled pictures of its group; the sound and
// recording buttons show their "on" picture while checked.
QIcon ButtonIcon(int i) {
  const QPixmap& strip = PreviewToolbarPixmap();
  const auto picture = [&strip, i](int nInGroup) {
    return strip.copy((i * 4 + nInGroup) * kPreviewPictureWidth, 0, kPreviewPictureWidth, kPreviewPictureHeight);
  };
  QIcon icon;
  if (i == 4 || i == 5) {
    icon.addPixmap(picture(1), QIcon::Normal, QIcon::Off);
    icon.addPixmap(picture(2), QIcon::Normal, QIcon::On);
    icon.addPixmap(picture(0), QIcon::Active, QIcon::Off);
    icon.addPixmap(picture(0), QIcon::Active, QIcon::On);
    icon.addPixmap(picture(3), QIcon::Disabled, QIcon::Off);
    icon.addPixmap(picture(3), QIcon::Disabled, QIcon::On);
  } else {
    icon.addPixmap(picture(0), QIcon::Normal);
    icon.addPixmap(picture(2), QIcon::Active);
    icon.addPixmap(picture(1), QIcon::Selected);
    icon.addPixmap(picture(3), QIcon::Disabled);
  }
  return icon;
}
const QColor kCellColor(85, 94, 155);
const QColor kGridColor(64, 64, 64);
const QColor kSelectionColor(0, 255, 0);
// A cell whose stream did not start again after a reconnect tries again this often.
constexpr int kRetryPeriodMs = 10000;

// The blocks each live stream has delivered, for the frame watch: a fixed table that the media
// threads count into without a lock or an allocation. A stream takes a free entry with its first
// block; the watch gives back the entries of streams no cell shows (a pruned stream that still
// runs takes an entry again with its next block).
struct tagStreamBlocks {
  std::atomic<int32_t> hStream{-1};
  std::atomic<uint64_t> qwBlocks{0};
};
constexpr std::size_t kCountedStreams = 64;
std::array<tagStreamBlocks, kCountedStreams> g_aStreamBlocks;

void CountBlock(int32_t hStream) {
  if (hStream < 0) return;
  for (tagStreamBlocks& stEntry : g_aStreamBlocks) {
    if (stEntry.hStream.load(std::memory_order_acquire) == hStream) {
      stEntry.qwBlocks.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
  for (tagStreamBlocks& stEntry : g_aStreamBlocks) {
    int32_t hFree = -1;
    if (stEntry.hStream.load(std::memory_order_relaxed) != -1) continue;
    stEntry.qwBlocks.store(1, std::memory_order_relaxed);
    if (stEntry.hStream.compare_exchange_strong(hFree, hStream, std::memory_order_acq_rel)) return;
  }
  // Every entry taken: this stream is not watched (the watch never calls it dead).
}

// The stream's block count: 0 while it has no entry and a free one is there (no block yet);
// false when every entry is taken and the stream has none (it is not watched).
bool BlocksOf(int32_t hStream, uint64_t& qwBlocks) {
  bool bAnyFree = false;
  for (const tagStreamBlocks& stEntry : g_aStreamBlocks) {
    const int32_t hEntry = stEntry.hStream.load(std::memory_order_acquire);
    if (hEntry == hStream) {
      qwBlocks = stEntry.qwBlocks.load(std::memory_order_relaxed);
      return true;
    }
    bAnyFree = bAnyFree || hEntry == -1;
  }
  qwBlocks = 0;
  return bAnyFree;
}

// Gives back every entry whose stream is not in the set.
template <typename TKeep>
void ForgetStreamsExcept(const TKeep& fnKeep) {
  for (tagStreamBlocks& stEntry : g_aStreamBlocks) {
    int32_t hEntry = stEntry.hStream.load(std::memory_order_acquire);
    if (hEntry != -1 && !fnKeep(hEntry)) stEntry.hStream.compare_exchange_strong(hEntry, -1, std::memory_order_acq_rel);
  }
}

// Every block of every live stream, on the client library's media thread: counted for the frame
// watch, then to the local store, which writes it for a recording cell and keeps the stream's
// file header for a later recording. Nothing is copied or queued and no window is touched.
int32_t PreviewMediaCallback(int32_t hStream, const MediaFrameInformation* pFrame, void*) {
  if (pFrame != nullptr) {
    CountBlock(hStream);
    NvrStorage::StorageManager::Instance().InsertPreviewFileHeader(NvrStorage::MediaBlockOf(hStream, *pFrame));
  }
  return 1;
}

constexpr int kFrameWatchPeriodMs = 5000;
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
    pButton->setText(QString::fromUtf8(kButtonTips[i]));
    pButton->setToolTip(pButton->text());
    pButton->setIcon(ButtonIcon(i));
    pButton->setIconSize(QSize(kPreviewPictureWidth, kPreviewPictureHeight));
    pButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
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
  const std::string& strKey = cell.strStatusKey;
  QString strStatus = ShellText(strKey.c_str(), strKey == "IDS_MSGPREVIEWING"     ? "Previewing"
                                                : strKey == "IDS_STARTINGPREVIEW" ? "Starting..."
                                                : strKey == "IDS_STREAMFULL"      ? "Stream table full"
                                                : strKey == "IDS_NOFRAMES"        ? "No picture"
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
    m_apRetryTimers[k] = new QTimer(this);
    m_apRetryTimers[k]->setObjectName(QString("RetryTimer%1").arg(k));
    m_apRetryTimers[k]->setInterval(kRetryPeriodMs);
    connect(m_apRetryTimers[k], &QTimer::timeout, this, [this, k] { OnRetryTimer(k); });
  }
  m_pFrameWatch = new QTimer(this);
  m_pFrameWatch->setObjectName("FrameWatch");
  m_pFrameWatch->setInterval(kFrameWatchPeriodMs);
  connect(m_pFrameWatch, &QTimer::timeout, this, &CLiveGridWidget::OnFrameWatch);
  m_pFrameWatch->start();
  m_controller.SetNoticeSink([this](int32_t nCell, const char* pszKey) {
    emit Notice(nCell, ShellText(pszKey, pszKey));
  });
  RefreshCells();
}

void CLiveGridWidget::SetButtonPrompts(ButtonPromptText fnText) {
  m_fnPromptText = std::move(fnText);
  for (CLiveCellWidget* pCell : m_apCells) {
    pCell->ShowPromptLine(static_cast<bool>(m_fnPromptText));
    // The help texts are the buttons' tool tips too.
    for (int nId = kFirstButton; m_fnPromptText && nId < kFirstButton + 8; ++nId) {
      const QString strText = m_fnPromptText(nId);
      if (!strText.isEmpty()) pCell->Button(nId)->setToolTip(strText);
    }
  }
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
  StopIdleRetries();
  RefreshCells();
  emit ChannelsChanged();
  emit SelectionChanged(m_controller.Selected());
  return setClosed;
}

void CLiveGridWidget::RestartAll() {
  for (QTimer* pTimer : m_apRetryTimers) pTimer->stop();
  for (int32_t nCell : m_controller.RestartAll()) m_apRetryTimers[nCell]->start();
  RefreshCells();
}

void CLiveGridWidget::OnRetryTimer(int32_t nCell) {
  // A failed start keeps the timer for the next attempt, without limit; a started or closed cell
  // needs it no more.
  const bool bBound = m_controller.Cell(nCell).pPreview != nullptr;
  if (!bBound || m_controller.StartCell(nCell)) m_apRetryTimers[nCell]->stop();
  RefreshCells();
}

void CLiveGridWidget::OnFrameWatch() {
  bool bChanged = false;
  for (int32_t k = 0; k < kCellCount; ++k) {
    if (!m_controller.IsPreviewing(k)) continue;
    const std::string strBefore = m_controller.Cell(k).strStatusKey;
    uint64_t qwBlocks = 0;
    if (!BlocksOf(m_controller.Cell(k).pPreview->GetStreamHandle(), qwBlocks)) continue;
    // The last picture of a stream that went silent is not shown as if it were live, nor is one
    // the player hands over after the silence was noticed (decoded from blocks that came before).
    const bool bSilentNow = m_controller.NoteFrames(k, qwBlocks);
    if (bSilentNow || (m_controller.Cell(k).strStatusKey == "IDS_NOFRAMES" &&
                       !m_apCells[k]->Player()->currentFrameSize().isEmpty())) {
      VideoSurface_Clear(m_apCells[k]->Player()->handle());
    }
    bChanged = bChanged || m_controller.Cell(k).strStatusKey != strBefore;
  }
  ForgetStreamsExcept([this](int32_t hStream) {
    for (int32_t k = 0; k < kCellCount; ++k) {
      if (m_controller.IsPreviewing(k) && m_controller.Cell(k).pPreview->GetStreamHandle() == hStream) return true;
    }
    return false;
  });
  if (bChanged) RefreshCells();
}

void CLiveGridWidget::StopIdleRetries() {
  for (int32_t k = 0; k < kCellCount; ++k) {
    if (m_controller.Cell(k).pPreview == nullptr) m_apRetryTimers[k]->stop();
  }
}

bool CLiveGridWidget::StoreReadyFor(int32_t nCell, int nId) {
  if (!m_fnLocalSettings) return true;
  NvrStorage::StorageManager& store = NvrStorage::StorageManager::Instance();
  if (store.GetCurrentDisk().empty() && m_fnLocalSettings() != 1) return false;
  if (!store.CanStore()) {
    emit Warning(nCell, nId == 1105 ? ShellText("IDS_NOTENOUGHTORECORD", "There is not enough disk space to record.")
                                    : ShellText("IDS_NOTENOUGHTOCAPIMAGE", "There is not enough disk space for a snapshot."));
  }
  return true;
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
    case 1105:
      // Stopping a recording needs no disk.
      if (!cell.bRecording && m_controller.IsPreviewing(nCell) && !StoreReadyFor(nCell, nId)) break;
      m_controller.SetRecording(nCell, !cell.bRecording);
      break;
    case 1106: {
      if (!m_controller.IsPreviewing(nCell) || !m_fnSnapshotPath || !StoreReadyFor(nCell, nId)) break;
      const std::string strPath = m_controller.TakeSnapshot(nCell, m_fnSnapshotPath(cell.nChannel));
      if (!strPath.empty()) emit SnapshotTaken(nCell, QString::fromStdString(strPath));
      break;
    }
    case 1107:
      m_controller.StopCell(nCell);
      StopIdleRetries();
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
