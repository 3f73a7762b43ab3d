#pragma once

// The week grid with its day captions (Sunday to Saturday, beside the rows) and its two legends
// (no recording, timed recording) on the right: the record plan page's preview (template 167,
// read-only) and the plan editor's grid (editable; a press on a legend chooses the pen).

#include <QLabel>
#include <QWidget>
#include <array>

#include "CPlanGridWidget.h"
#include "SetupPageKit.h"

namespace OrvaneSetup {

struct WeekGridIds {
  std::array<int32_t, 7> anDays;
  std::array<int32_t, 2> anLegends;
  std::array<int32_t, 2> anCaptions;
};

class CWeekGridPanel : public QWidget {
 public:
  // The preview's and the editor's control ids.
  static const WeekGridIds kPreviewIds;
  static const WeekGridIds kEditorIds;
  static constexpr int kLegendWidth = 120;

  CWeekGridPanel(QWidget* pParent, const SetupServices& services, const WeekGridIds& ids,
                 bool bEditable);
  CPlanGridWidget* GridWidget() const { return m_pGrid; }
  CPlanGrid& Grid() { return m_pGrid->Grid(); }
  void SetGrid(const CPlanGrid::Grid& grid);
  CLegendSwatch* Legend(int nPen) const { return m_apLegends[static_cast<std::size_t>(nPen)]; }
  void SelectPen(uint8_t byPen);

 protected:
  void resizeEvent(QResizeEvent* pEvent) override;

 private:
  CPlanGridWidget* m_pGrid;
  std::array<QLabel*, 7> m_apDays{};
  std::array<CLegendSwatch*, 2> m_apLegends{};
  std::array<QLabel*, 2> m_apCaptions{};
};

// The record plan page's preview (template 167).
class CPlanDlg : public CWeekGridPanel {
 public:
  static constexpr int32_t kTemplateId = 167;
  CPlanDlg(QWidget* pParent, const SetupServices& services);
};

}  // namespace OrvaneSetup
