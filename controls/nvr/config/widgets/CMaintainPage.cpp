/*
 * Edits a maintenance block through Block(), which calls m_fnBlock afresh on each use, so no
 * reference to the block is kept. A user's edit is written to the block, UpdateMode then redraws
 * the rows from it, and Edited tells the owner last. LoadPage goes through UpdateMode as well but
 * does not call Edited. While UpdateMode sets the picker, m_bUpdating keeps the picker's signal
 * from being taken for an edit.
 */
#include "CMaintainPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "CWidgetTextTarget.h"
#include "ConfigStore.h"
#include "PageSupport.h"

namespace NvrConfig {

CMaintainPage::CMaintainPage(QWidget* pParent, FnBlock fnBlock, std::function<void()> fnEdited)
    : CConfigPage(pParent), m_fnBlock(std::move(fnBlock)), m_fnEdited(std::move(fnEdited)) {
  // Without a block from the caller, the page works on the store's working copy.
  if (!m_fnBlock) m_fnBlock = []() -> MaintenanceStruct& { return CConfigStore::Instance().m_stMaintenance.stWorking; };
  m_fnNow = &PcLocalTime;
  auto* pGrid = new QGridLayout(this);
  m_pMode = new QComboBox(this);
  NvrCommon::SetControlId(m_pMode, 515);
  const std::pair<const char*, const char*> aModes[4] = {{"IDS_DEVICE_MAINTAIN_PAGE_MODE01", "关闭"},
                                                         {"IDS_DEVICE_MAINTAIN_PAGE_MODE02", "每天"},
                                                         {"IDS_DEVICE_MAINTAIN_PAGE_MODE03", "每周"},
                                                         {"IDS_DEVICE_MAINTAIN_PAGE_MODE04", "一次"}};
  // UpdateMode compares the list position with kMaintainDaily, kMaintainWeekly and kMaintainOnce,
  // so the order of these entries must agree with those constants.
  for (const auto& [pszKey, pszDefault] : aModes) m_pMode->addItem(PageText(pszKey, pszDefault));
  // The mode label has no id of its own in the page's layout; its row goes by 9001.
  pGrid->addWidget(IdLabel(this, 9001, "维护模式:"), 0, 0);
  pGrid->addWidget(m_pMode, 0, 1);

  m_pWeekLabel = new QLabel(QString::fromUtf8("周计划:"), this);
  NvrCommon::SetControlId(m_pWeekLabel, 3103);
  auto* pDays = new QHBoxLayout;
  // Sunday is day 0, as DayFlag and SetDayFlags are indexed here; the ids follow, with Saturday at
  // 518 + 6 = 524.
  const char* apszDays[7] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
  for (int d = 0; d < 7; ++d) {
    m_apDays[d] = new QCheckBox(QString::fromUtf8(apszDays[d]), this);
    NvrCommon::SetControlId(m_apDays[d], 518 + d);
    pDays->addWidget(m_apDays[d]);
    // clicked is not emitted by setChecked, so UpdateMode can set the boxes without coming back
    // here.
    connect(m_apDays[d], &QCheckBox::clicked, this, &CMaintainPage::OnWeekdayClicked);
  }
  pGrid->addWidget(m_pWeekLabel, 1, 0);
  pGrid->addLayout(pDays, 1, 1);

  auto* pTimeLabel = new QLabel(QStringLiteral("维护时间:"), this);
  NvrCommon::SetControlId(pTimeLabel, 3104);
  m_pTime = new QDateTimeEdit(this);
  NvrCommon::SetControlId(m_pTime, 3107);
  m_pTime->setDateTimeRange(QDateTime(QDate(1970, 1, 2), QTime(0, 0, 0)), QDateTime(QDate(2037, 12, 31), QTime(23, 59, 59)));
  m_pTime->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0, 0)));
  pGrid->addWidget(pTimeLabel, 2, 0);
  pGrid->addWidget(m_pTime, 2, 1);

  auto* pNextLabel = new QLabel(QStringLiteral("系统下次维护时间:"), this);
  NvrCommon::SetControlId(pNextLabel, 3105);
  m_pNext = new QLineEdit(this);
  NvrCommon::SetControlId(m_pNext, 517);
  m_pNext->setReadOnly(true);
  pGrid->addWidget(pNextLabel, 3, 0);
  pGrid->addWidget(m_pNext, 3, 1);
  pGrid->setRowStretch(4, 1);
  pGrid->setColumnStretch(2, 1);
  ApplyPageTexts(this, "IDD_DEVICE_MAINTAIN_PAGE");

  // activated comes from the user's choice and not from setCurrentIndex, so a load does not count
  // as an edit.
  connect(m_pMode, &QComboBox::activated, this, [this] {
    UpdateMode();
    Edited();
  });
  // dateTimeChanged is also emitted when code sets the picker. Without the flag, UpdateMode would
  // call itself through OnTimeChanged and report edits nobody made.
  connect(m_pTime, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (!m_bUpdating) OnTimeChanged();
  });
}

void CMaintainPage::LoadPage() {
  m_pMode->setCurrentIndex(MaintainPosition(Block()));
  // Has to be called here, since setCurrentIndex does not trigger the activated handler.
  UpdateMode();
}

void CMaintainPage::UpdateMode() {
  m_bUpdating = true;
  MaintenanceStruct& stBlock = Block();
  const int32_t nPosition = m_pMode->currentIndex();
  // Comes before the day flags and the time are read, so that the rows show the block as it is for
  // this mode. It runs on a load too, not just after an edit.
  ApplyMaintainPosition(stBlock, nPosition);
  const bool bWeekly = nPosition == kMaintainWeekly;
  const bool bTimed = nPosition >= kMaintainDaily && nPosition <= kMaintainOnce;
  m_pWeekLabel->setVisible(bWeekly);
  for (int d = 0; d < 7; ++d) {
    m_apDays[d]->setVisible(bWeekly);
    m_apDays[d]->setChecked(DayFlag(stBlock, d));
  }
  // The labels of the two time rows are not kept as members and are found by their control ids;
  // children without an id give an invalid QVariant and are passed over.
  for (QWidget* pWidget : findChildren<QWidget*>()) {
    const QVariant id = pWidget->property(NvrCommon::kControlIdProperty);
    if (id.isValid() && (id.toInt() == 3104 || id.toInt() == 3105)) pWidget->setVisible(bTimed);
  }
  m_pTime->setVisible(bTimed);
  m_pNext->setVisible(bTimed);
  if (bTimed) {
    const TimeStruct& stTime = stBlock.MaintenanceCommon.Time;
    if (nPosition == kMaintainOnce) {
      m_pTime->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
      // QDateTimeEdit ignores an invalid date, so a block with month 0 leaves the picker at its
      // old value.
      m_pTime->setDateTime(QDateTime(QDate(stTime.Year, stTime.Month, stTime.Day), QTime(stTime.Hour, stTime.Minute, 0)));
    } else {
      m_pTime->setDisplayFormat(QStringLiteral("HH:mm"));
      // Daily and weekly use just the hour and minute. The hidden date stays the picker's own, and
      // OnTimeChanged still passes it on with the time.
      m_pTime->setDateTime(QDateTime(m_pTime->date(), QTime(stTime.Hour, stTime.Minute, 0)));
    }
    const std::string strNext = NextMaintainText(stBlock, nPosition, m_fnNow());
    m_pNext->setText(strNext.empty() ? PageText("IDS_DEVICE_MAINTAIN_PAGE_01", "无") : QString::fromStdString(strNext));
  }
  m_bUpdating = false;
}

void CMaintainPage::OnTimeChanged() {
  const QDateTime value = m_pTime->dateTime();
  SetMaintainTime(Block(), {value.date().year(), value.date().month(), value.date().day(), value.time().hour(),
                            value.time().minute(), value.time().second()});
  // Works out the next maintenance time again; it comes before Edited, so the owner is told when
  // block and page agree.
  UpdateMode();
  Edited();
}

void CMaintainPage::OnWeekdayClicked() {
  // All seven boxes are read and stored as one set, whichever of them was clicked.
  bool abChecked[7];
  for (int d = 0; d < 7; ++d) abChecked[d] = m_apDays[d]->isChecked();
  SetDayFlags(Block(), abChecked);
  UpdateMode();
  Edited();
}

}  // namespace NvrConfig
