#pragma once

// The split screen: 108 video windows (each a video surface the player draws into), 4 to 36 of
// them in a grid or one enlarged, after CSplitModel. A click selects a window and gives it the
// sound, a double click enlarges it or returns to the grid, a drag from one window onto another
// swaps them. A right click on a playing window opens the picture-ratio menu (all windows or
// this one: fit the window, or keep 16:9); its texts come from the language table's menu
// "IDR_MENU_REPLY1". A playing window that the window system paints (shown, uncovered, resized)
// or that the mouse moves over asks the main window to have the pictures redrawn; the asks of one
// turn of the event loop reach it as one, after the turn, and a paint that only shows the
// picture the player has just handed the window asks nothing (so a redrawn picture never asks
// for the next).

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include <QMenu>

#include "CLanguageRes.h"

#include "CSplitModel.h"

namespace Platform {
class CVideoSurface;
}

namespace OstrelUi {

class CScreenWnd : public QWidget {
 public:
  // The ratio menu's commands.
  enum eRatioCommand { kAllFit = 32772, kAllKeep = 32774, kOneFit = 32775, kOneKeep = 32776 };
  // strIdlePicture: the picture of idle windows (config/bmp/background.bmp), loaded once and
  // shared by all 108; empty or missing: black.
  explicit CScreenWnd(QWidget* pParent = nullptr, const Orvane::CLanguageRes* pLanguage = nullptr,
                      const std::string& strIdlePicture = {});

  void SetWindowCount(int nCount);
  void Relayout();
  const Ostrel::CSplitModel& Model() const { return m_model; }
  Platform::CVideoSurface* Surface(int nItem) { return m_arrSurfaces[nItem]; }
  void SetBusy(int nItem, bool bBusy, const QString& strTip);
  bool Busy(int nItem) const { return m_arrBusy[nItem]; }
  // The ratio menu for the item (nullptr for an idle item: no menu), with the language table's
  // texts; the caller shows it. Its actions carry the command as data.
  std::unique_ptr<QMenu> RatioMenu(int nItem);
  // A ratio command: the keep-ratio flag of every window or of the selected one, laid out again.
  void RatioCommand(int nCommand);
  // Called with the selected item (the sound window).
  void OnSelect(std::function<void(int)> fnSelect) { m_fnSelect = std::move(fnSelect); }
  // Called when a busy window asks for the pictures to be redrawn.
  void OnRefreshPictures(std::function<void()> fnRefresh) { m_fnRefresh = std::move(fnRefresh); }

  // Mouse handling by item, as the items forward it.
  void ItemPressed(int nItem);
  void ItemReleased(int nItem);
  void ItemDoubleClicked(int nItem);
  void ItemRightClicked(int nItem, const QPoint& stGlobal);

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  int ItemAt(const QPoint& stGlobal) const;
  void AskRefresh();

  Ostrel::CSplitModel m_model;
  std::array<Platform::CVideoSurface*, Ostrel::CSplitModel::kWindows> m_arrSurfaces{};
  std::function<void(int)> m_fnSelect;
  std::function<void()> m_fnRefresh;
  bool m_bRefreshAsked = false;
  // The pictures each window had taken over at its last paint.
  std::array<uint64_t, Ostrel::CSplitModel::kWindows> m_arrPaintedFrames{};
  const Orvane::CLanguageRes* m_pLanguage;
  std::array<bool, Ostrel::CSplitModel::kWindows> m_arrBusy{};
};

// The window a screen item plays into elsewhere in the suite (the player draws into the surface).
using CPlayWnd = Platform::CVideoSurface;

}  // namespace OstrelUi
