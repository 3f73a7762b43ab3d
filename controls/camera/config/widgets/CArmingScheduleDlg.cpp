/*
 * Lets the user paint a week's arming schedule in half-hour cells. The legend buttons choose the
 * value to paint, the grid turns mouse positions into day and column for the model, and each
 * change repaints the grid from the model. The grid and the dialog share the one
 * CArmingScheduleModel, built from the schedule passed in, and the caller reads the result there
 * through Model().
 */
#include "CArmingScheduleDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"

namespace CameraConfig {

namespace {

// The grid: 7 rows (Sunday first) of 48 half-hour cells.
class CScheduleGrid : public QWidget {
 public:
  // The smallest grid has cells of 12 by 22 pixels, 577 by 155 in all; the extra pixel leaves room
  // for the last line.
  CScheduleGrid(CArmingScheduleModel& model, QWidget* pParent) : QWidget(pParent), m_model(model) {
    setMinimumSize(48 * 12 + 1, 7 * 22 + 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Whole pixels per cell, so a width that 48 does not divide leaves a strip at the right: at
    // 600 pixels the cells are 12 wide and the grid ends at 576.
    const int nWidth = width() / 48, nHeight = height() / 7;
    for (int d = 0; d < 7; ++d)
      for (int c = 0; c < 48; ++c)
        painter.fillRect(c * nWidth, d * nHeight, nWidth, nHeight, m_model.Cell(d, c) == 1 ? QColor(0, 0, 255) : Qt::white);
    painter.setPen(Qt::gray);
    for (int k = 0; k <= 48; ++k) painter.drawLine(k * nWidth, 0, k * nWidth, 7 * nHeight);
    for (int k = 0; k <= 7; ++k) painter.drawLine(0, k * nHeight, 48 * nWidth, k * nHeight);
  }
  void mousePressEvent(QMouseEvent* pEvent) override {
    const auto [nDay, nColumn] = CellAt(pEvent->position().toPoint());
    m_model.Press(nDay, nColumn);
    update();
  }
  void mouseMoveEvent(QMouseEvent* pEvent) override {
    // Only a drag with the left button held paints on; other moves are ignored.
    if (!(pEvent->buttons() & Qt::LeftButton)) return;
    const auto [nDay, nColumn] = CellAt(pEvent->position().toPoint());
    m_model.DragTo(nDay, nColumn);
    update();
  }

 private:
  // Uses the same cell size as paintEvent, so a click lands in the cell that is seen. In a grid of
  // 577 by 155, the point (130, 50) gives day 50 / 22 = 2 and column 130 / 12 = 10, which is
  // Tuesday from 5:00. The minimum of 1 prevents a division by zero in a very small widget.
  std::pair<int, int> CellAt(QPoint point) const {
    const int nWidth = std::max(1, width() / 48), nHeight = std::max(1, height() / 7);
    return {point.y() / nHeight, point.x() / nWidth};
  }
  CArmingScheduleModel& m_model;
};

}  // namespace

CArmingScheduleDlg::CArmingScheduleDlg(std::vector<uint8_t> vecSchedule, QWidget* pParent)
    : QDialog(pParent), m_model(std::move(vecSchedule)) {
  setWindowTitle(ConfigText("IDD_DISPOSE_TIME_DLG"));
  auto* pLayout = new QVBoxLayout(this);
  auto* pLegend = new QHBoxLayout;
  auto* pArmed = new QPushButton(ConfigText("IDS_ARMING_ARMED"), this);
  auto* pNotArmed = new QPushButton(ConfigText("IDS_ARMING_NOT_ARMED"), this);
  for (QPushButton* pButton : {pArmed, pNotArmed}) {
    pButton->setCheckable(true);
    pLegend->addWidget(pButton);
  }
  // The skin's legend pictures: armed the timed-record pair, not armed the no-record pair.
  m_apLegend[0] = pArmed;
  // The order is the one Legend() promises: 0 armed, 1 not armed.
  m_apLegend[1] = pNotArmed;
  ShowLegendPictures(*pArmed, "IDB_RECORD_NORMAL", "IDB_RECORD_NORMALSEL");
  ShowLegendPictures(*pNotArmed, "IDB_RECORD_ALL", "IDB_RECORD_ALLSEL");
  pLegend->addStretch(1);
  connect(pArmed, &QPushButton::clicked, this, [this, pArmed, pNotArmed] {
    m_model.ChooseValue(1);
    // A click on a checkable button toggles it, so a second click on the chosen one would switch
    // it off. Both states are therefore set outright, which keeps exactly the chosen button down.
    pArmed->setChecked(true);
    pNotArmed->setChecked(false);
  });
  connect(pNotArmed, &QPushButton::clicked, this, [this, pArmed, pNotArmed] {
    m_model.ChooseValue(0);
    pArmed->setChecked(false);
    pNotArmed->setChecked(true);
  });
  pLayout->addLayout(pLegend);
  m_pGrid = new CScheduleGrid(m_model, this);
  pLayout->addWidget(m_pGrid);
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  SpeakStandardButtons(*pButtons);
  connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  pLayout->addWidget(pButtons);
}

}  // namespace CameraConfig
