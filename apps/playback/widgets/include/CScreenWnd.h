#pragma once

// The split screen: 108 video windows (each a video surface the player draws into), 4 to 36 of
// them in a grid or one enlarged, after CSplitModel. A click selects a window and gives it the
// sound, a double click enlarges it or returns to the grid, a drag from one window onto another
// swaps them.

#include <QWidget>
#include <array>
#include <functional>

#include "CSplitModel.h"

namespace Platform {
class CVideoSurface;
}

namespace OstrelUi {

class CScreenWnd : public QWidget {
 public:
  explicit CScreenWnd(QWidget* pParent = nullptr);

  void SetWindowCount(int nCount);
  void Relayout();
  const Ostrel::CSplitModel& Model() const { return m_model; }
  Platform::CVideoSurface* Surface(int nItem) { return m_arrSurfaces[nItem]; }
  void SetBusy(int nItem, bool bBusy, const QString& strTip);
  // Called with the selected item (the sound window).
  void OnSelect(std::function<void(int)> fnSelect) { m_fnSelect = std::move(fnSelect); }

  // Mouse handling by item, as the items forward it.
  void ItemPressed(int nItem);
  void ItemReleased(int nItem);
  void ItemDoubleClicked(int nItem);

 protected:
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;

 private:
  int ItemAt(const QPoint& stGlobal) const;

  Ostrel::CSplitModel m_model;
  std::array<Platform::CVideoSurface*, Ostrel::CSplitModel::kWindows> m_arrSurfaces{};
  std::function<void(int)> m_fnSelect;
};

}  // namespace OstrelUi
