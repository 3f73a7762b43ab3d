#pragma once

// The live-view grid: 16 cells, each a video surface the unit draws into, a status line and
// eight small buttons (contrast, brightness, sound, recording, snapshot, close), arranged by the
// layout of CLiveGridController. A click selects a cell, a double click maximises it, the mouse
// on the edges of a playing cell steers its PTZ head.

#include <QWidget>

#include <array>
#include <functional>

#include "CLiveGridController.h"

namespace Platform {
class CVideoSurface;
}
class QLabel;
class QTimer;
class QToolButton;
class QMouseEvent;

namespace NCL {
class DVSADevice;
}

namespace NvrShell {

class CLiveGridWidget;

class CLiveCellWidget : public QWidget {
  Q_OBJECT
 public:
  CLiveCellWidget(CLiveGridWidget& grid, int32_t nIndex);
  Platform::CVideoSurface* Player() const { return m_pPlayer; }
  QToolButton* Button(int nId) const;  // 1100..1107
  void Refresh(const CLiveGridController::tagCell& cell);
  // The second status line with the help text of the button under the mouse (another edition's).
  QLabel* PromptLine() const { return m_pPrompt; }
  void ShowPromptLine(bool bShow);

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  // The mouse entered a button (its id), or moved over the cell or its picture (0).
  void ShowButtonPrompt(int nId);

  CLiveGridWidget& m_grid;
  const int32_t m_nIndex;
  Platform::CVideoSurface* m_pPlayer = nullptr;
  QLabel* m_pStatus = nullptr;
  QLabel* m_pPrompt = nullptr;
  int m_nPromptButton = 0;
  std::array<QToolButton*, 8> m_apButtons{};
  CMousePtz m_mousePtz;
};

// The name of a live-view cell elsewhere in the suite.
using CPreviewer = CLiveCellWidget;

class CLiveGridWidget : public QWidget {
  Q_OBJECT
 public:
  // Where a snapshot of a cell's channel goes (the store's name, before the unique one).
  using SnapshotPathMaker = std::function<std::string(int32_t nChannel)>;

  // Hooks of another edition of the grid: the mouse in a cell's player window (true: handled,
  // the edge PTZ does not run), a double click in a player window (in place of maximising) and
  // a change of the arrangement before it is applied.
  using PlayerMouseHook = std::function<bool(int32_t nCell, QWidget* pPlayer, QMouseEvent* pEvent)>;
  using DoubleClickHook = std::function<void(int32_t nCell)>;
  using ArrangeHook = std::function<void(tagGridArrangement& stGrid)>;
  // Asked before a cell button runs; true: the click is swallowed.
  using CellButtonFilter = std::function<bool(int32_t nCell, int nId)>;
  void SetCellButtonFilter(CellButtonFilter fnFilter) { m_fnButtonFilter = std::move(fnFilter); }
  // The help texts of the cell buttons (1100..1107): set, every cell shows them in a second
  // status line while the mouse is on a button.
  using ButtonPromptText = std::function<QString(int nId)>;
  void SetButtonPrompts(ButtonPromptText fnText);
  const ButtonPromptText& ButtonPrompts() const { return m_fnPromptText; }

  explicit CLiveGridWidget(QWidget* pParent = nullptr);
  CLiveGridController& Controller() { return m_controller; }
  void SetPlayerMouseHook(PlayerMouseHook fnHook) { m_fnPlayerMouse = std::move(fnHook); }
  void SetDoubleClickHook(DoubleClickHook fnHook) { m_fnDoubleClick = std::move(fnHook); }
  void SetArrangeHook(ArrangeHook fnHook) { m_fnArrange = std::move(fnHook); }
  const PlayerMouseHook& PlayerMouse() const { return m_fnPlayerMouse; }
  const DoubleClickHook& DoubleClick() const { return m_fnDoubleClick; }
  void SetDevice(NCL::DVSADevice* pDevice) { m_pDevice = pDevice; }
  // Asked before a previewing cell starts recording (1105) or takes a snapshot (1106) while no
  // record disk is chosen: the local storage settings (message 1157), 1 when the user confirmed
  // them; any other answer stops the recording or snapshot. Unset: the grid asks nothing.
  using LocalSettingsAsk = std::function<int()>;
  void SetLocalSettingsAsk(LocalSettingsAsk fnAsk) { m_fnLocalSettings = std::move(fnAsk); }
  void SetSnapshotPathMaker(SnapshotPathMaker fnMaker) { m_fnSnapshotPath = std::move(fnMaker); }
  CLiveCellWidget* Cell(int32_t nIndex) const { return m_apCells.at(nIndex); }

  void SetLayoutCode(int32_t nCode);
  bool OpenChannel(int32_t nChannel);
  std::set<int32_t> OpenAllChannels();
  std::set<int32_t> CloseAllChannels();
  // Starts every bound cell's stream again (after a reconnect); a cell that does not start shows
  // IDS_STARTINGPREVIEW and tries again every 10 s on its retry timer until it runs or is closed.
  void RestartAll();
  // A cell's retry timer (timer 100, every 10 s while it waits for its stream to start again).
  QTimer* RetryTimer(int32_t nCell) const { return m_apRetryTimers.at(nCell); }
  // The frame watch (every 5 s): a previewing cell whose stream delivered no block for two ticks
  // says so and shows no picture instead of its last, frozen one.
  QTimer* FrameWatch() const { return m_pFrameWatch; }
  void SelectCell(int32_t nCell);
  void ToggleMaximized(int32_t nCell);
  void CellButton(int32_t nCell, int nId);
  // Message 1154: with wParam 1 a playback window was opened: playback is marked active (the
  // cells' sound buttons wait) and every cell's sound goes off. Answers 0.
  int OnPlaybackOpened(int wParam, int lParam);
  // A mouse PTZ edge (1141..1144) of a playing cell.
  void PtzEdge(int32_t nCell, int32_t nMessage, bool bStart);
  void Rearrange();
  void RefreshCells();

 signals:
  // A cell's stream stopped or started (the tree marks the channel).
  void ChannelsChanged();
  void SelectionChanged(int nCell);
  // A snapshot was stored at that path.
  void SnapshotTaken(int nCell, const QString& strPath);
  void Notice(int nCell, const QString& strText);
  // The store has no room: the recording or snapshot goes on, and the user is warned.
  void Warning(int nCell, const QString& strText);
  void PtzEdgeRequested(int nMessage, bool bStart);

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;
  void paintEvent(QPaintEvent* pEvent) override;

 private:
  // Before 1105 starts a recording or 1106 takes a snapshot: false when the user did not choose a
  // record disk; a store without room is warned of and the action goes on.
  bool StoreReadyFor(int32_t nCell, int nId);
  void OnRetryTimer(int32_t nCell);
  void OnFrameWatch();
  // Stops the retry timers of the cells that have no channel any more.
  void StopIdleRetries();

  CLiveGridController m_controller;
  NCL::DVSADevice* m_pDevice = nullptr;
  std::array<CLiveCellWidget*, kCellCount> m_apCells{};
  SnapshotPathMaker m_fnSnapshotPath;
  PlayerMouseHook m_fnPlayerMouse;
  DoubleClickHook m_fnDoubleClick;
  ArrangeHook m_fnArrange;
  CellButtonFilter m_fnButtonFilter;
  ButtonPromptText m_fnPromptText;
  LocalSettingsAsk m_fnLocalSettings;
  std::array<QTimer*, kCellCount> m_apRetryTimers{};
  QTimer* m_pFrameWatch = nullptr;
};

// The name of the live-view grid elsewhere in the suite.
using CPreviewManager = CLiveGridWidget;

// A live cell's player window elsewhere in the suite (the client library draws into the surface).
using CPlayerWnd = Platform::CVideoSurface;

}  // namespace NvrShell
