/*
 * Paints a week as seven day rows of 48 half-hour cells and turns left-button presses and drags
 * into edits of the schedule. The page widget owns the model, and the grid holds a reference to
 * it. A legend click sets the type in the model, the mouse handlers pass it widget pixels, and the
 * grid repaints when it answers true. The cell and line positions come from the model too, so its
 * rectangle has to follow the widget's size.
 */
#include "CRecordSchedulePageWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "CDialogTextMap.h"
#include "CWidgetTextTarget.h"
#include "CameraConfigTexts.h"
#include "LanguageDoc.h"
#include "WidgetHelpers.h"

namespace CameraConfig {

namespace {

// Indexed by record type, in the order of the legend's texts, pictures and ids. Cells and legend
// swatches share the table, so a reordering has to touch them all.
const QColor kTypeColours[3] = {QColor(255, 255, 255), QColor(0, 0, 255), QColor(0, 255, 0)};
// The grid's margin for the day names (left) and the hours (top).
constexpr int kDayColumn = 40, kHourRow = 16;

// A row of the page's language dialog, or the template's text.
QString DayText(int32_t nControlId, const char* pszDefault) {
  NvrCommon::CDialogTextMap stDialog;
  // An empty text in the language file counts as none, so the default is shown instead of a blank
  // label.
  if (NvrCommon::LanguageDoc().ApplyDialogTexts(NvrCommon::kNvrTextModule, "IDD_RECORDSCHEDULE_EX", stDialog)) {
    auto it = stDialog.Texts().find(nControlId);
    if (it != stDialog.Texts().end() && !it->second.empty()) return QString::fromStdString(it->second);
  }
  return QString::fromUtf8(pszDefault);
}

}  // namespace

CRecordScheduleGrid::CRecordScheduleGrid(CRecordSchedulePageModel& model, QWidget* pParent)
    : QWidget(pParent), m_model(model) {
  // 8 pixels a cell and 18 a row besides the margins: 40 + 384 = 424 wide, 16 + 126 = 142 high.
  setMinimumSize(kDayColumn + 48 * 8, kHourRow + 7 * 18);
}

void CRecordScheduleGrid::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  // The area right of the day names and below the hours, one pixel short of the far edges: a
  // widget of 424 by 142 gives 383 by 125. Painting and mouse positions both rely on this
  // rectangle.
  m_model.SetRect({kDayColumn, kHourRow, width() - kDayColumn - 1, height() - kHourRow - 1});
}

// The cells are filled first and the lines drawn after them, otherwise the fills would cover the
// grid.
void CRecordScheduleGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The day labels are the dialog's rows 7507 to 7513 (the template's, 7331 included).
  static const char* const apszDays[7] = {"Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."};
  static constexpr int32_t kDayIds[7] = {7507, 7508, 7509, 7331, 7511, 7512, 7513};
  for (int32_t nDay = 0; nDay < 7; ++nDay) {
    for (int32_t nCell = 0; nCell < 48; ++nCell) {
      const int32_t nValue = m_model.CellValue(nDay, nCell);
      // The check also keeps the index inside kTypeColours.
      if (nValue < 0 || nValue > 2) continue;  // other values stay unpainted
      const tagScheduleRect stRect = m_model.CellRect(nDay, nCell);
      painter.fillRect(stRect.nLeft, stRect.nTop, stRect.nWidth, stRect.nHeight, kTypeColours[nValue]);
    }
    painter.drawText(QRect(0, m_model.LineY(nDay), kDayColumn - 4, m_model.LineY(nDay + 1) - m_model.LineY(nDay)),
                     Qt::AlignRight | Qt::AlignVCenter, DayText(kDayIds[nDay], apszDays[nDay]));
  }
  painter.setPen(Qt::black);
  for (int32_t k = 0; k <= 48; ++k) painter.drawLine(m_model.LineX(k), m_model.LineY(0), m_model.LineX(k), m_model.LineY(7));
  for (int32_t k = 0; k <= 7; ++k) painter.drawLine(m_model.LineX(0), m_model.LineY(k), m_model.LineX(48), m_model.LineY(k));
  for (int32_t nHour = 0; nHour <= 24; nHour += 2)
    painter.drawText(QRect(m_model.LineX(2 * nHour) - 10, 0, 20, kHourRow), Qt::AlignCenter, QString::number(nHour));
}

void CRecordScheduleGrid::mousePressEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton) return;
  if (m_model.Press(pEvent->position().toPoint().x(), pEvent->position().toPoint().y())) update();
}

void CRecordScheduleGrid::mouseMoveEvent(QMouseEvent* pEvent) {
  // A move event carries no button of its own, so the held buttons are tested.
  if (!(pEvent->buttons() & Qt::LeftButton)) return;
  if (m_model.Drag(pEvent->position().toPoint().x(), pEvent->position().toPoint().y())) update();
}

CRecordSchedulePageWidget::CRecordSchedulePageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_model(tabs) {
  setObjectName(QStringLiteral("IDD_RECORDSCHEDULE_EX"));
  auto* pLayout = new QVBoxLayout(this);
  // As a child widget the grid is deleted after m_model is gone, so its destructor must not use
  // the model.
  m_pGrid = new CRecordScheduleGrid(m_model, this);
  pLayout->addWidget(m_pGrid);
  auto* pLegend = new QHBoxLayout;
  static const char* const apszTypes[3] = {"No record", "Timing Record", "Motion Record"};
  // The skin's legend pictures of the types, plain and selected; the type's colour where the
  // skin has none.
  static const char* const apszPictures[3][2] = {{"IDB_RECORD_ALL", "IDB_RECORD_ALLSEL"},
                                                 {"IDB_RECORD_NORMAL", "IDB_RECORD_NORMALSEL"},
                                                 {"IDB_RECORD_MOVE", "IDB_RECORD_MOVESEL"}};
  static constexpr int32_t kLegendIds[3] = {7514, 7515, 7516};
  for (int32_t nType = 0; nType < 3; ++nType) {
    m_apLegend[nType] = new QPushButton(QString::fromUtf8(apszTypes[nType]), this);
    NvrCommon::SetControlId(m_apLegend[nType], kLegendIds[nType]);
    m_apLegend[nType]->setCheckable(true);
    if (!ShowLegendPictures(*m_apLegend[nType], apszPictures[nType][0], apszPictures[nType][1])) {
      QPixmap swatch(14, 14);
      swatch.fill(kTypeColours[nType]);
      m_apLegend[nType]->setIcon(QIcon(swatch));
    }
    pLegend->addWidget(m_apLegend[nType]);
    connect(m_apLegend[nType], &QPushButton::clicked, this, [this, nType] { ChooseType(nType); });
  }
  pLegend->addStretch(1);
  pLayout->addLayout(pLegend);
  // The camera shows channel 1 only: the copy row stays hidden (its handler stays).
  m_pCopy = new QComboBox(this);
  m_pCopy->addItem(ConfigText("IDS_CAMERA_IMAGE_PAGE_FZ_001"));
  for (int32_t n = 1; n <= 16; ++n) {
    // The key's number is one ahead of the entry: entry 1 takes FZ_002, entry 16 takes FZ_017.
    const QString strKey = QStringLiteral("IDS_CAMERA_IMAGE_PAGE_FZ_%1").arg(n + 1, 3, 10, QLatin1Char('0'));
    m_pCopy->addItem(ConfigText(strKey.toStdString()));
  }
  m_pCopyButton = new QPushButton(ConfigText("IDS_RECORD_SCHEDULE_COPY"), this);
  m_pCopy->hide();
  m_pCopyButton->hide();
  connect(m_pCopyButton, &QPushButton::clicked, this, [this] {
    const int nEntry = m_pCopy->currentIndex();
    if (nEntry < 0) return;
    // Entry 0 is passed as -1, and entries 1 to 16 as 0 to 15. Copy answers null or the key of a
    // message.
    if (const char* pszError = m_model.Copy(nEntry - 1)) {
      if (m_fnMessage) m_fnMessage(pszError);
      else QMessageBox::critical(this, ConfigText("IDS_ERROR"), ConfigText(pszError));
    }
    m_pGrid->update();
  });
  pLayout->addStretch(1);
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_RECORDSCHEDULE_EX", this);
  ChooseType(0);
}

// A click has already toggled the checkable button. Setting all three from the model's type leaves
// the chosen one checked even when it is clicked twice.
void CRecordSchedulePageWidget::ChooseType(int32_t nType) {
  m_model.SelectType(nType);
  for (int32_t n = 0; n < 3; ++n) m_apLegend[n]->setChecked(n == m_model.Type());
}

void CRecordSchedulePageWidget::Refresh() {
  m_model.ShowChannel(m_model.Channel());
  m_pGrid->update();
}

}  // namespace CameraConfig
