/*
 * Paints a week as a grid of seven day rows with two cells an hour, and lets the user draw values
 * into it with the mouse. A legend click picks the value, which its chosen signal passes to the
 * grid as the tool; a left press or drag then applies it. The grid works through a pointer to a
 * schedule owned elsewhere: the arming dialog's own copy, or the shown channel's record in the
 * store's working configuration. Whoever changes that schedule from outside has to repaint the
 * grid.
 */
#include "CScheduleWidgets.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ActiveDeviceContext.h"
#include "ConfigStore.h"
#include "ConfigTexts.h"
#include "ControlUtilities.h"
#include "CWidgetTextTarget.h"
#include "ICiu.h"
#include "LanguageDoc.h"

namespace NvrConfig {

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);

// Room for the day names at the left (at least; a longer name widens it), the gap between a name
// and the grid, and the room for the hours above the grid.
constexpr int kDayMargin = 52;
constexpr int kDayGap = 6;
constexpr int kHourMargin = 18;

}  // namespace

CScheduleGridWidget::CScheduleGridWidget(eGridDivision eDivision, std::vector<QColor> vecColours, QColor armedColour,
                                         std::vector<QString> vecDays, QWidget* pParent)
    : QWidget(pParent),
      m_grid(eDivision, {}),
      m_vecColours(std::move(vecColours)),
      m_armedColour(armedColour),
      m_vecDays(std::move(vecDays)) {
  // The floor allows 7 by 16 pixels a cell (48 across, 7 down) before resizeEvent takes its 8 and
  // 1 pixels off, which leaves the grid 328 by 111.
  setMinimumSize(336 + DayMargin(), 112 + kHourMargin);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

int CScheduleGridWidget::DayMargin() const {
  int nWidest = 0;
  for (const QString& strDay : m_vecDays) nWidest = std::max(nWidest, fontMetrics().horizontalAdvance(strDay));
  // A widest name of 40 pixels needs 50, so the minimum of 52 holds; one of 60 pixels widens the
  // margin to 70.
  return std::max(kDayMargin, nWidest + kDayGap + 4);
}

QRect CScheduleGridWidget::DayNameRect(int32_t nDay) const {
  // The height is the distance between two grid lines, so the name stays level with its row when
  // the rows are not equally high.
  return {0, m_grid.LineY(nDay), DayMargin() - kDayGap, m_grid.LineY(nDay + 1) - m_grid.LineY(nDay)};
}

void CScheduleGridWidget::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  const int nDayMargin = DayMargin();
  // The grid gets its place here, in widget coordinates, which lets the mouse handlers pass their
  // points on unchanged. At the size hint of 540 by 180 with a margin of 52, it is 480 by 161
  // pixels at (52, 18).
  m_grid.SetRect({nDayMargin, kHourMargin, width() - nDayMargin - 8, height() - kHourMargin - 1});
}

void CScheduleGridWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  // Without a schedule the cells are skipped, but names, hours and lines are still drawn.
  if (m_grid.Schedule() != nullptr) {
    for (int32_t nDay = 0; nDay < kScheduleDays; ++nDay) {
      for (int32_t nCell = 0; nCell < kScheduleCells; ++nCell) {
        const int32_t nValue = m_grid.Value({nDay, nCell});
        QColor colour;
        // The arming dialog has one colour, so value 0 is white and 3 takes the armed colour. The
        // record page has three colours and no armed one, so 3 stays unpainted and the background
        // shows.
        if (nValue < static_cast<int32_t>(m_vecColours.size()))
          colour = m_vecColours[nValue];
        else if (m_armedColour.isValid())
          colour = m_armedColour;
        if (!colour.isValid()) continue;
        const tagGridRect stCell = m_grid.CellRect({nDay, nCell});
        painter.fillRect(stCell.nLeft, stCell.nTop, stCell.nWidth, stCell.nHeight, colour);
      }
    }
  }
  painter.setPen(palette().windowText().color());
  const tagGridRect& stRect = m_grid.Rect();
  for (int32_t nDay = 0; nDay < kScheduleDays && nDay < static_cast<int32_t>(m_vecDays.size()); ++nDay)
    painter.drawText(DayNameRect(nDay), Qt::AlignRight | Qt::AlignVCenter, m_vecDays[nDay]);
  for (int32_t nHour = 0; nHour <= 24; nHour += 3) {
    const int nX = m_grid.LineX(2 * nHour);
    painter.drawText(QRect(nX - 15, 0, 30, kHourMargin - 2), Qt::AlignHCenter | Qt::AlignBottom, QString::number(nHour));
  }
  // The lines come after the cell fills, which would otherwise cover them. The bound is inclusive
  // because 48 cells need 49 lines.
  for (int32_t k = 0; k <= kScheduleCells; ++k)
    painter.drawLine(m_grid.LineX(k), stRect.nTop, m_grid.LineX(k), m_grid.LineY(kScheduleDays));
  for (int32_t l = 0; l <= kScheduleDays; ++l)
    painter.drawLine(stRect.nLeft, m_grid.LineY(l), m_grid.LineX(kScheduleCells), m_grid.LineY(l));
}

void CScheduleGridWidget::mousePressEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton) return;
  const QPoint point = pEvent->position().toPoint();
  // Repaints only when the grid reports true for the press.
  if (m_grid.Press(point.x(), point.y())) update();
}

void CScheduleGridWidget::mouseMoveEvent(QMouseEvent* pEvent) {
  // A move event names no button of its own, so the held buttons are tested; a drag with another
  // button draws nothing.
  if ((pEvent->buttons() & Qt::LeftButton) == 0) return;
  const QPoint point = pEvent->position().toPoint();
  if (m_grid.Drag(point.x(), point.y())) update();
}

CScheduleLegend::CScheduleLegend(std::vector<tagEntry> vecEntries, QWidget* pParent) : QWidget(pParent) {
  auto* pLayout = new QHBoxLayout(this);
  pLayout->setContentsMargins(0, 0, 0, 0);
  for (const tagEntry& stEntry : vecEntries) {
    QPixmap swatch(16, 16);
    swatch.fill(stEntry.colour);
    {
      // The inner block ends the painter before the pixmap is copied into the icon.
      QPainter painter(&swatch);
      painter.drawRect(0, 0, 15, 15);
    }
    auto* pButton = new QPushButton(QIcon(swatch), stEntry.strText, this);
    pButton->setCheckable(true);
    pLayout->addWidget(pButton);
    m_vecButtons.emplace_back(stEntry.nValue, pButton);
    // The value is captured by copy because the entry is gone once the constructor returns. A
    // click toggles a checkable button first, so Choose checks it again when the user clicks the
    // tool already chosen.
    connect(pButton, &QPushButton::clicked, this, [this, nValue = stEntry.nValue] {
      Choose(nValue);
      emit chosen(nValue);
    });
  }
  pLayout->addStretch();
}

QPushButton* CScheduleLegend::Button(int32_t nValue) const {
  for (const auto& [nEntry, pButton] : m_vecButtons)
    if (nEntry == nValue) return pButton;
  return nullptr;
}

void CScheduleLegend::Choose(int32_t nValue) {
  // A value that no entry has unchecks every button. This emits no chosen signal, so a caller must
  // also set the grid's tool itself.
  for (const auto& [nEntry, pButton] : m_vecButtons) pButton->setChecked(nEntry == nValue);
}

bool CScheduleLegend::ShowPictures(int32_t nValue, const char* pszPlainKey, const char* pszChosenKey) {
  QPushButton* pButton = Button(nValue);
  if (pButton == nullptr) return false;
  const NvrCommon::LanguageDoc document;
  QPixmap plain, chosen;
  // Both pictures are loaded before the button is touched, so a failure at either one leaves the
  // swatch as it was.
  if (!NvrCommon::LoadBitmap(document, pszPlainKey, NvrCommon::kNvrTextModule, plain) || plain.isNull()) return false;
  if (!NvrCommon::LoadBitmap(document, pszChosenKey, NvrCommon::kNvrTextModule, chosen) || chosen.isNull()) return false;
  QIcon icon;
  // The Off and On states follow the button's checked state, which switches the picture without
  // further code.
  for (const QIcon::Mode eMode : {QIcon::Normal, QIcon::Active}) {
    icon.addPixmap(plain, eMode, QIcon::Off);
    icon.addPixmap(chosen, eMode, QIcon::On);
  }
  pButton->setIcon(icon);
  // Without this the picture would be scaled down to the style's default icon size.
  pButton->setIconSize(plain.size());
  return true;
}

CArmingScheduleDialog::CArmingScheduleDialog(QWidget* pParent) : CButtonOnlyDialog(pParent) {
  QString strCaption = QString::fromUtf8("布防时间");
  const std::map<int32_t, QString> mapTexts = DialogTexts("IDD_DISPOSE_TIME_DLG", &strCaption);
  setWindowTitle(strCaption);
  // The day names are the dialog's rows 9003 (Sunday) to 9009 (Saturday) in the session's
  // language; the string table's names (4412 Sunday, 4406 to 4411 Monday to Saturday) stand in
  // where the language file lacks a row.
  const uint32_t kTableDays[kScheduleDays] = {4412, 4406, 4407, 4408, 4409, 4410, 4411};
  std::vector<QString> vecDays;
  for (int32_t n = 0; n < kScheduleDays; ++n) {
    const auto it = mapTexts.find(9003 + n);
    vecDays.push_back(it != mapTexts.end() && !it->second.isEmpty()
                          ? it->second
                          : QString::fromStdString(NvrCommon::LoadResString(kTableDays[n])));
  }
  // White is the colour of value 0; every higher value is painted blue as armed.
  m_pGrid = new CScheduleGridWidget(eGridDivision::eFractional, {kWhite}, kBlue, std::move(vecDays), this);
  // The legend's two entries are statics without ids of their own; their rows go by 9001 and 9002.
  m_pLegend = new CScheduleLegend({{1, kBlue, DialogText(mapTexts, 9001, "布防")}, {0, kWhite, DialogText(mapTexts, 9002, "不布防")}},
                                  this);
  // The skin's tool pictures: the arm tool the timed-record pair, the disarm tool the no-record pair.
  m_pLegend->ShowPictures(1, "IDB_RECORD_NORMAL", "IDB_RECORD_NORMALSEL");
  m_pLegend->ShowPictures(0, "IDB_RECORD_ALL", "IDB_RECORD_ALLSEL");
  connect(m_pLegend, &CScheduleLegend::chosen, this, [this](int nValue) { m_pGrid->Grid().SetTool(nValue); });
  auto* pLayout = new QVBoxLayout(this);
  pLayout->addWidget(m_pGrid);
  auto* pButtons = new QHBoxLayout;
  pButtons->addWidget(m_pLegend);
  pButtons->addStretch();
  m_pOk = new QPushButton(DialogText(mapTexts, 756, "确定"), this);
  auto* pCancel = new QPushButton(DialogText(mapTexts, 757, "取消"), this);
  pButtons->addWidget(m_pOk);
  pButtons->addWidget(pCancel);
  pLayout->addLayout(pButtons);
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The grid keeps the address of the member, so SetSchedule can overwrite its contents without
  // handing it over again.
  m_pGrid->Grid().SetSchedule(&m_stSchedule);
  // No legend button is checked at the start, to match: the user picks a tool before drawing.
  m_pGrid->Grid().SetTool(CScheduleGrid::kNoTool);
  resize(620, 300);
}

void CArmingScheduleDialog::SetSchedule(const TimeSchedule& stSchedule) {
  // Drawing changes this copy directly and Cancel does not restore it, so a caller that runs the
  // dialog again should set the schedule first.
  m_stSchedule = ArmingScheduleCopy(stSchedule);
  m_pGrid->update();
}

CRecordSchedulePage::CRecordSchedulePage(QWidget* pParent) : CConfigPage(pParent) {
  const std::map<int32_t, QString> mapTexts = DialogTexts("IDD_RECORDSCHEDULE_EX");
  auto* pLayout = new QVBoxLayout(this);
  auto* pChannelRow = new QHBoxLayout;
  pChannelRow->addWidget(new QLabel(DialogText(mapTexts, 7138, "通道"), this));
  m_pChannel = new QComboBox(this);
  pChannelRow->addWidget(m_pChannel);
  pChannelRow->addStretch();
  pLayout->addLayout(pChannelRow);

  std::vector<QString> vecDays;
  const char* const kDays[] = {"日", "一", "二", "三", "四", "五", "六"};
  for (int32_t n = 0; n < kScheduleDays; ++n) vecDays.push_back(DialogText(mapTexts, 7187 + n, kDays[n]));
  // The invalid colour means there is no armed colour, so values above 2 are left unpainted.
  m_pGrid = new CScheduleGridWidget(eGridDivision::eWholePixels, {kWhite, kBlue, kGreen}, QColor(), vecDays, this);
  pLayout->addWidget(m_pGrid, 1);

  // The buttons stand in the order timed, motion, none; the number in each entry, not its
  // position, is the value drawn.
  m_pLegend = new CScheduleLegend({{1, kBlue, DialogText(mapTexts, 7195, "定时录像")},
                                   {2, kGreen, DialogText(mapTexts, 7196, "移动录像")},
                                   {0, kWhite, DialogText(mapTexts, 7194, "无录像")}},
                                  this);
  pLayout->addWidget(m_pLegend);
  auto* pCopyRow = new QHBoxLayout;
  pCopyRow->addWidget(new QLabel(DialogText(mapTexts, 7197, "复制该设置到"), this));
  m_pCopyTarget = new QComboBox(this);
  pCopyRow->addWidget(m_pCopyTarget);
  m_pCopy = new QPushButton(DialogText(mapTexts, 301, "复制"), this);
  pCopyRow->addWidget(m_pCopy);
  pCopyRow->addStretch();
  pLayout->addLayout(pCopyRow);

  connect(m_pLegend, &CScheduleLegend::chosen, this, [this](int nValue) { m_pGrid->Grid().SetTool(nValue); });
  connect(m_pChannel, &QComboBox::activated, this, [this](int nIndex) { ShowChannel(nIndex); });
  connect(m_pCopy, &QPushButton::clicked, this, &CRecordSchedulePage::Copy);
  // The page starts with the no-record type chosen.
  m_pLegend->Choose(0);
  // Set directly because Choose does not emit the signal that otherwise passes the tool on.
  m_pGrid->Grid().SetTool(0);
}

void CRecordSchedulePage::LoadPage() {
  const int32_t nChannels = CConfigStore::ChannelCount();
  // Read before the lists are cleared, which would lose the index. The shown channel is kept while
  // it exists: index 10 falls back to 0 on a device with 8 channels.
  const int nShown = m_pChannel->currentIndex() >= 0 && m_pChannel->currentIndex() < nChannels ? m_pChannel->currentIndex() : 0;
  {
    // Keeps the clearing and refilling from raising index signals; ShowChannel is called once at
    // the end instead.
    const QSignalBlocker channelBlocker(m_pChannel);
    const QSignalBlocker targetBlocker(m_pCopyTarget);
    m_pChannel->clear();
    m_pCopyTarget->clear();
    // Channel i is the copy list's entry i + 1; entry 0 names all channels.
    for (int32_t n = 0; n <= nChannels; ++n) {
      // The number is padded to three digits: n = 0 gives the key ending in 001 for all channels,
      // and n = 1 gives 002 for the first channel.
      const QString strKey = QStringLiteral("IDS_CAMERA_IMAGE_PAGE_FZ_%1").arg(n + 1, 3, 10, QLatin1Char('0'));
      if (n > 0) m_pChannel->addItem(KeyText(strKey.toStdString()));
      m_pCopyTarget->addItem(KeyText(strKey.toStdString()));
    }
    // With no channels the index is -1, and ShowChannel then takes the schedule away from the
    // grid.
    m_pChannel->setCurrentIndex(nChannels > 0 ? nShown : -1);
    m_pCopyTarget->setCurrentIndex(0);
  }
  ShowChannel(m_pChannel->currentIndex());
}

void CRecordSchedulePage::ShowChannel(int32_t nChannel) {
  CConfigStore& store = CConfigStore::Instance();
  const bool bShown = nChannel >= 0 && nChannel < CConfigStore::ChannelCount();
  // The grid works on the store's working copy itself, so drawn cells need no write-back when the
  // channel changes. An index out of range gives null, which shows an empty grid.
  m_pGrid->Grid().SetSchedule(bShown ? &store.m_stSchedule.stWorking.RecordTime[nChannel] : nullptr);
  m_pGrid->update();
}

void CRecordSchedulePage::Copy() {
  // The target index is shifted by one: entry 0 becomes -1 for all channels, entry 3 becomes
  // channel 2. A null result means success, otherwise it is the text key of the error.
  const char* pszError =
      CopyRecordSchedule(NCL::Ciu(), NvrCommon::ActiveDeviceContext().nLoginHandle, CConfigStore::Instance(),
                         m_pChannel->currentIndex(), m_pCopyTarget->currentIndex() - 1);
  if (pszError == nullptr) {
    // The shown channel can be among the targets, and the grid does not notice changes made to the
    // store.
    m_pGrid->update();
    return;
  }
  // A refused copy changes nothing, and says so.
  if (m_fnError) {
    m_fnError(pszError);
    return;
  }
  QMessageBox::critical(this, KeyText("IDS_ERROR"), KeyText(pszError));
}

}  // namespace NvrConfig
