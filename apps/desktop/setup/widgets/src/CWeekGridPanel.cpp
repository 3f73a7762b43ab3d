/*
 * Combines a CPlanGridWidget with the day names and a colour legend of two entries. The same panel
 * serves as preview and as editor: the id set gives the controls their numbers, and bEditable
 * decides whether the grid accepts drawing and the legends act as pens. Pressing a legend then
 * calls SelectPen, which sets the value the grid draws with. CPlanDlg is the read-only form and
 * starts with an empty grid.
 */
#include "CWeekGridPanel.h"

#include "WindowKit.h"

namespace OrvaneSetup {

// The sets list day, legend and caption ids, days from Sunday on. They are not interchangeable:
// 1012 and 1016 are days here but group boxes in CRecordSetDlg.
const WeekGridIds CWeekGridPanel::kPreviewIds{{1012, 1016, 1019, 1020, 1047, 1048, 1049},
                                              {1100, 1101},
                                              {1055, 1056}};
const WeekGridIds CWeekGridPanel::kEditorIds{{1019, 1020, 1047, 1048, 1049, 1055, 1056},
                                             {1093, 1094},
                                             {1057, 1058}};

CWeekGridPanel::CWeekGridPanel(QWidget* pParent, const SetupServices& services,
                               const WeekGridIds& ids, bool bEditable)
    : QWidget(pParent) {
  m_pGrid = new CPlanGridWidget(this);
  m_pGrid->SetReadOnly(!bEditable);
  static const char* const apszDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (std::size_t i = 0; i < m_apDays.size(); ++i) {
    m_apDays[i] = new QLabel(apszDays[i], this);
    m_apDays[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WindowKit::SetControlId(m_apDays[i], ids.anDays[i]);
  }
  // Value 0 white (no recording), 1 blue (timed recording), as the grid paints them.
  static const char* const apszCaptions[] = {"No recording", "Timed recording"};
  const QColor aColours[] = {Qt::white, QColor(0, 0, 255)};
  for (std::size_t i = 0; i < 2; ++i) {
    m_apLegends[i] = new CLegendSwatch(this, ids.anLegends[i], aColours[i]);
    m_apCaptions[i] = new QLabel(apszCaptions[i], this);
    m_apCaptions[i]->setWordWrap(true);
    WindowKit::SetControlId(m_apCaptions[i], ids.anCaptions[i]);
    if (bEditable) {
      // Copied for the lambda, which runs long after the loop variable is gone. The legend's index
      // is also the cell value it draws.
      const uint8_t byPen = static_cast<uint8_t>(i);
      m_apLegends[i]->fnPressed = [this, byPen] { SelectPen(byPen); };
    }
  }
  // Starts with pen 0, so that a legend is marked from the beginning; a preview marks none.
  if (bEditable) SelectPen(0);
  (void)services;
}

void CWeekGridPanel::SetGrid(const CPlanGrid::Grid& grid) {
  m_pGrid->Grid().SetGrid(grid);
  // The values go straight into the grid's data, past the widget, so the repaint has to be
  // requested here.
  m_pGrid->update();
}

void CWeekGridPanel::SelectPen(uint8_t byPen) {
  m_pGrid->Grid().SetPen(byPen);
  for (std::size_t i = 0; i < 2; ++i) m_apLegends[i]->SetSelected(i == byPen);
}

void CWeekGridPanel::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  // The grid widget keeps 6 pixels inside its right edge: the legends take the last 120.
  m_pGrid->setGeometry(0, 0, std::max(120, width() - kLegendWidth + 6), height());
  // Read after setGeometry because GridRect depends on the new size. Its coordinates hold for the
  // panel too, as the grid widget sits at 0, 0.
  const QRectF rect = m_pGrid->GridRect();
  const double dRow = rect.height() / CPlanGrid::kDays;
  for (std::size_t i = 0; i < m_apDays.size(); ++i) {
    // Each top is computed from the unrounded row height, so rounding errors do not add up over
    // the week. The width of 36 fits the grid's left margin of 40.
    m_apDays[i]->setGeometry(0, static_cast<int>(rect.top() + dRow * static_cast<double>(i)), 36,
                             static_cast<int>(dRow));
  }
  const int nLegendX = width() - kLegendWidth + 14;
  for (std::size_t i = 0; i < 2; ++i) {
    const int nY = static_cast<int>(rect.top()) + 8 + static_cast<int>(i) * 40;
    m_apLegends[i]->setGeometry(nLegendX, nY, 22, 16);
    // A caption is 32 high and starts 8 above its swatch of 16, which centres the two. Its width
    // ends at the panel's right edge, since 14 + 28 = 42.
    m_apCaptions[i]->setGeometry(nLegendX + 28, nY - 8, kLegendWidth - 42, 32);
  }
}

CPlanDlg::CPlanDlg(QWidget* pParent, const SetupServices& services)
    : CWeekGridPanel(pParent, services, kPreviewIds, false) {
  WindowKit::SetControlId(this, kTemplateId);
  services.ApplyTexts(this, "IDD_PLAN_DLG");
  // The braces set each cell to 0, so the preview is white until a plan is passed to SetGrid.
  CPlanGrid::Grid empty{};
  SetGrid(empty);
}

}  // namespace OrvaneSetup
