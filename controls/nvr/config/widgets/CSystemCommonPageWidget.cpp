/*
 * Shows and edits the general settings of the device, such as its name, lock time, date and time
 * formats and daylight saving, and runs a display of the device's clock. Changes in the lists and
 * edits go straight into the stWorking record of the configuration store. ShowValues works in the
 * other direction and raises m_bFilling meanwhile, so the list handlers ignore it. A timer calls
 * Tick once a second to read and show the time, and the name and daylight saving dialogs store
 * their results only when accepted.
 */
#include "CSystemCommonPageWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "ActiveDeviceContext.h"
#include "CDaylightSavingDialog.h"
#include "CFontChooserDialog.h"
#include "ConfigStore.h"
#include "ControlUtilities.h"
#include "ICiu.h"
#include "PageDialogs.h"

namespace NvrConfig {

namespace {

// Tick indexes this array by the position in the date format list, so it needs an entry for each
// item of that list, in the same order.
constexpr const char* kClockFormatKeys[] = {
    "IDS_SYSCOMMONPARAM_TIMEFORMATESTR_01", "IDS_SYSCOMMONPARAM_TIMEFORMATESTR_02",
    "IDS_SYSCOMMONPARAM_TIMEFORMATESTR_03", "IDS_SYSCOMMONPARAM_TIMEFORMATESTR_04"};

// Items are added in table order, so a list position can be turned back into a value through the
// same table.
QComboBox* MakeList(QWidget* pParent, ListTable table) {
  auto* pList = new QComboBox(pParent);
  for (const tagListEntry& stEntry : table) pList->addItem(PageText(stEntry.pszKey, stEntry.pszDefault));
  return pList;
}

// The handle is looked up at every call, so a change of the active device takes effect at the next
// read.
int32_t LoginHandle() { return NvrCommon::ActiveDeviceContext().nLoginHandle; }

}  // namespace

// m_fnNow supplies the computer's time to both the timer and the sync button; Tick and SyncClock
// take the time as an argument and never ask for it themselves.
CSystemCommonPageWidget::CSystemCommonPageWidget(QWidget* pParent)
    : CConfigPage(pParent), m_fnNow([] { return std::time(nullptr); }) {
  auto* pGrid = new QGridLayout(this);
  int nRow = 0;
  // nRow is captured by reference and grows with each call, so the order of the calls is the order
  // on screen. pAfter is for the third column, such as a button or a unit.
  const auto addRow = [&](const char* pszKey, const char* pszDefault, QWidget* pField, QWidget* pAfter = nullptr) {
    pGrid->addWidget(new QLabel(PageText(pszKey, pszDefault), this), nRow, 0);
    pGrid->addWidget(pField, nRow, 1);
    if (pAfter != nullptr) pGrid->addWidget(pAfter, nRow, 2);
    ++nRow;
  };
  m_pName = new QLineEdit(this);
  // The name is not typed here; it changes through ChooseName.
  m_pName->setReadOnly(true);
  m_pName->setAlignment(Qt::AlignCenter);
  m_pNameButton = new QPushButton(PageText("IDS_SET", "设置"), this);
  addRow("IDS_SYSCOMMON_DEVNAME", "设备名称", m_pName, m_pNameButton);
  m_pNumber = new QLineEdit(this);
  m_pNumber->setReadOnly(true);
  m_pNumber->setAlignment(Qt::AlignCenter);
  m_pNumber->setMaxLength(16);
  m_pNumber->setValidator(new QIntValidator(0, 999999999, m_pNumber));
  addRow("IDS_SYSCOMMON_DEVNUMBER", "设备编号", m_pNumber);
  m_pLockMinutes = new QLineEdit(this);
  m_pLockMinutes->setAlignment(Qt::AlignCenter);
  m_pLockMinutes->setValidator(new QIntValidator(0, 999999999, m_pLockMinutes));
  addRow("IDS_SYSCOMMON_LOCKTIME", "自动锁屏时间", m_pLockMinutes, new QLabel(PageText("IDS_SYSCOMMON_MINUTES", "分钟"), this));
  m_pLanguage = MakeList(this, MenuLanguageList());
  // The menu language is shown but cannot be changed by the user.
  m_pLanguage->setEnabled(false);
  addRow("IDS_SYSCOMMON_LANGUAGE", "菜单语言", m_pLanguage);
  m_pClock = new QLineEdit(this);
  m_pClock->setReadOnly(true);
  m_pClock->setAlignment(Qt::AlignCenter);
  m_pClock->setMinimumWidth(220);
  m_pSync = new QPushButton(PageText("IDS_SYSCOMMON_SYNC", "对时"), this);
  addRow("IDS_SYSCOMMON_DEVTIME", "设备时间", m_pClock, m_pSync);
  m_pDateFormat = MakeList(this, DateFormatList());
  addRow("IDS_SYSCOMMON_DATEFORMAT", "日期格式", m_pDateFormat);
  m_pTimeFormat = MakeList(this, TimeFormatList());
  addRow("IDS_SYSCOMMON_TIMEFORMAT", "时间格式", m_pTimeFormat);
  m_pDst = MakeList(this, DaylightSavingList());
  m_pDstButton = new QPushButton(PageText("IDS_SET", "设置"), this);
  addRow("IDS_SYSCOMMON_DST", "夏令时", m_pDst, m_pDstButton);
  m_pVideoStandard = MakeList(this, VideoStandardList());
  addRow("IDS_SYSCOMMON_VIDEOIN", "视频制式", m_pVideoStandard);
  // The time zone list is never shown (the device keeps its own zone).
  m_pTimeZone = MakeList(this, TimeZoneList());
  m_pTimeZone->setVisible(false);
  m_pTimeZone->setEnabled(false);
  // nRow now points past the last row, so the spare height goes below the fields.
  pGrid->setRowStretch(nRow, 1);
  pGrid->setColumnStretch(3, 1);

  // The handlers below keep pointers into this record for the life of the page, so stWorking must
  // be changed in place and never moved to another address.
  DeviceCfgStruct& stDevice = CConfigStore::Instance().DeviceSettings().stWorking;
  const auto storeList = [this](QComboBox* pList, ListTable table, int32_t* pnField) {
    connect(pList, &QComboBox::currentIndexChanged, this, [this, table, pnField](int nPosition) {
      if (m_bFilling) return;
      // A position without a value in the table, such as -1 for no selection, leaves the stored
      // field as it was.
      if (const auto nValue = ValueOfPosition(table, nPosition)) *pnField = *nValue;
    });
  };
  storeList(m_pVideoStandard, VideoStandardList(), &stDevice.Standard.VideoInStandard);
  storeList(m_pLanguage, MenuLanguageList(), &stDevice.GUI.MenuLanguage);
  storeList(m_pDateFormat, DateFormatList(), &stDevice.GUI.DateFormat);
  storeList(m_pTimeFormat, TimeFormatList(), &stDevice.GUI.TimeFormat);
  storeList(m_pTimeZone, TimeZoneList(), &stDevice.TimeZone.TimeZone);
  // Daylight saving has its own handler because it must also switch the button that opens its
  // dialog. Position 1 stores 1, any other position 0.
  connect(m_pDst, &QComboBox::currentIndexChanged, this, [this](int nPosition) {
    if (m_bFilling) return;
    CConfigStore::Instance().DeviceSettings().stWorking.DST.EnableDST = nPosition == 1 ? 1 : 0;
    m_pDstButton->setEnabled(nPosition == 1);
  });
  // The edits act on the user's typing only.
  connect(m_pNumber, &QLineEdit::textEdited, this, [this](const QString& strText) {
    int32_t& nNumber = CConfigStore::Instance().DeviceSettings().stWorking.DVRID.DvrID;
    if (const auto nValue = DeviceNumberOf(strText.toStdString())) {
      nNumber = *nValue;
      return;
    }
    ShowPageBox(this, eBoxIcon::eWarning, NvrCommon::LoadResString(4003), NvrCommon::LoadResString(4620), true);
    m_pNumber->setText(QString::number(nNumber));
  });
  connect(m_pLockMinutes, &QLineEdit::textEdited, this, [this](const QString& strText) {
    // The record holds seconds while the edit shows minutes. The reference gives access to the
    // last accepted value in case the new text is refused.
    int32_t& nSeconds = CConfigStore::Instance().DeviceSettings().stWorking.GUI.AutoLockScreenTime;
    // This runs at each keystroke, so a number is checked and stored while it is still being
    // typed.
    if (const auto nValue = ScreenLockSecondsOf(strText.toStdString())) {
      nSeconds = *nValue;
      return;
    }
    ShowPageBox(this, eBoxIcon::eWarning, "IDS_ERROR", "IDS_SYS_COMMON_PARAM_ERROR_02");
    // The last accepted value is shown again. setText raises no textEdited, so this does not start
    // the handler anew.
    m_pLockMinutes->setText(QString::number(ScreenLockMinutesOf(nSeconds)));
  });
  connect(m_pNameButton, &QPushButton::clicked, this, &CSystemCommonPageWidget::ChooseName);
  connect(m_pDstButton, &QPushButton::clicked, this, &CSystemCommonPageWidget::EditDaylightSaving);
  connect(m_pSync, &QPushButton::clicked, this, [this] { SyncClock(m_fnNow()); });
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(1000);
  connect(m_pTimer, &QTimer::timeout, this, [this] { Tick(m_fnNow()); });
  // The timer runs from construction on, even for a page that is not shown; Tick itself decides
  // whether there is anything to do.
  m_pTimer->start();
}

void CSystemCommonPageWidget::ShowValues() {
  const DeviceCfgStruct& stDevice = CConfigStore::Instance().DeviceSettings().stWorking;
  // currentIndexChanged fires for changes made by code too. Without the flag, merely showing the
  // page could alter the record: an EnableDST of 5 would be written back as 0 or 1.
  m_bFilling = true;
  m_pName->setText(QString::fromStdString(DeviceNameText()));
  m_pLockMinutes->setText(QString::number(ScreenLockMinutesOf(stDevice.GUI.AutoLockScreenTime)));
  m_pNumber->setText(QString::number(stDevice.DVRID.DvrID));
  m_pVideoStandard->setCurrentIndex(PositionOfValue(VideoStandardList(), stDevice.Standard.VideoInStandard));
  m_pLanguage->setCurrentIndex(PositionOfValue(MenuLanguageList(), stDevice.GUI.MenuLanguage));
  m_pDateFormat->setCurrentIndex(PositionOfValue(DateFormatList(), stDevice.GUI.DateFormat));
  m_pTimeFormat->setCurrentIndex(PositionOfValue(TimeFormatList(), stDevice.GUI.TimeFormat));
  m_pTimeZone->setCurrentIndex(PositionOfValue(TimeZoneList(), stDevice.TimeZone.TimeZone));
  // Any stored value other than 0 is shown as switched on.
  m_pDst->setCurrentIndex(PositionOfValue(DaylightSavingList(), stDevice.DST.EnableDST != 0 ? 1 : 0));
  // The button is set here as well, because the list's handler returns early while the page is
  // being filled.
  m_pDstButton->setEnabled(stDevice.DST.EnableDST != 0);
  // The flag has to come down on every way out; left raised, it would make the lists drop the
  // user's choices silently.
  m_bFilling = false;
}

void CSystemCommonPageWidget::LoadPage() {
  ShowValues();
  m_clock.Reload();
}

void CSystemCommonPageWidget::Tick(std::time_t tNow) {
  // The clock runs only while this page is the one shown.
  if (!isVisible() || !isEnabled()) return;
  // The device is asked only after the visibility test above, so hidden pages cause no reads.
  const auto stShown = m_clock.Tick(NCL::Ciu(), LoginHandle(), tNow);
  if (!stShown) return;  // a failed read keeps the text; the next tick reads again
  const int nPosition = m_pDateFormat->currentIndex();
  // With no date format selected there is no key to pick, and -1 must not reach kClockFormatKeys.
  if (nPosition < 0) {
    m_pClock->clear();
    return;
  }
  // The time format comes from the working record, so a newly chosen one shows at the next
  // successful tick, before anything is saved.
  const int32_t nTimeFormat = CConfigStore::Instance().DeviceSettings().stWorking.GUI.TimeFormat;
  const std::string strFormat = PageText(kClockFormatKeys[nPosition]).toStdString();
  m_pClock->setText(QString::fromStdString(ClockText(nPosition, strFormat, ClockArgumentsOf(*stShown, nTimeFormat))));
}

// The clock text is not touched here; after a successful synchronisation the new time appears with
// a later tick.
void CSystemCommonPageWidget::SyncClock(std::time_t tNow) {
  // A refused synchronisation is told, not passed over.
  if (!m_clock.SyncToPc(NCL::Ciu(), LoginHandle(), tNow))
    ShowPageBox(this, eBoxIcon::eError, "IDS_ERROR", "IDS_SYSCOMMON_SYNC_FAILED");
}

void CSystemCommonPageWidget::ChooseName() {
  std::string strText = m_pName->text().toStdString();
  CFontChooserDialog chooser(strText, QApplication::activeWindow());
  chooser.SetFont(DeviceNameFont());
  if (RunPageDialog(chooser) != QDialog::Accepted) return;
  // The name is stored before it is drawn. If drawing fails, the record already has the new name
  // while the field still shows the old one.
  StoreDeviceName(strText);
  // Zero means the name was drawn; any other result is reported and ends the method.
  if (RenderDeviceName(NCL::Ciu(), strText, chooser.GetFont()) != 0) {
    ShowPageBox(this, eBoxIcon::eError, "IDS_ERROR", "IDS_SAVE_ERROR_005");
    return;
  }
  m_pName->setText(QString::fromStdString(strText));
}

void CSystemCommonPageWidget::EditDaylightSaving() {
  // This refers to the working record itself, so the assignment after an accepted dialog replaces
  // all its daylight saving settings at once, while cancelling assigns nothing.
  DSTStruct& stDst = CConfigStore::Instance().DeviceSettings().stWorking.DST;
  CDaylightSavingDialog dialog(stDst, QApplication::activeWindow());
  if (RunPageDialog(dialog) == QDialog::Accepted) stDst = dialog.Record();
}

}  // namespace NvrConfig
