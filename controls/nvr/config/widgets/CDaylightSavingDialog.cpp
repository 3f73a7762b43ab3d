/*
 * Edits one daylight saving record, with a row for the start, a row for the end and a row for the
 * time shift. The constructor builds the fields and fills them from the record; switching between
 * the week form and the date form makes ShowInForm derive the two rows from that record again. On
 * OK, accept collects the fields as typed and hands them to StoreDstRecord, whose error key, if
 * there is one, keeps the dialog open.
 */
#include "CDaylightSavingDialog.h"

#include <QDialogButtonBox>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include "DaylightSaving.h"
#include "ConfigText.h"
#include "PageDialogs.h"

namespace NvrConfig {

namespace {

// The index is the weekday number of the record's view and of the input, with Sunday at 0,
// although Sunday's key ends in 07. So weekday 0 shows the 07 text and weekday 3 the 03 text. The
// lists are filled in this order and their index is used directly, so the order must not change.
const char* const kWeekdayKeys[7][2] = {
    {"IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_07", "星期日"}, {"IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_01", "星期一"},
    {"IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_02", "星期二"}, {"IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_03", "星期三"},
    {"IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_04", "星期四"}, {"IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_05", "星期五"},
    {"IDC_SYS_COMMON_PARAM_XSZ_SET_WEEKFORMAT_06", "星期六"},
};

}  // namespace

CDaylightSavingDialog::CDaylightSavingDialog(const DSTStruct& stRecord, QWidget* pParent)
    : QDialog(pParent), m_stRecord(stRecord) {
  setObjectName("DaylightSavingDialog");
  setWindowTitle(DialogCaption("IDD_SYS_COMMON_PARAM_XSZ", "夏时制设置"));
  auto* pGrid = new QGridLayout(this);
  auto digits = [this] {
    auto* pEdit = new QLineEdit(this);
    // This limits typing to numbers of at most five digits, not to the range of the field: 13 can
    // be typed as a month, and a field can be left empty. Such input reaches StoreDstRecord as it
    // is.
    pEdit->setValidator(new QIntValidator(0, 99999, pEdit));
    pEdit->setMaximumWidth(48);
    return pEdit;
  };
  // The unit labels are statics without ids of their own; their rows go by 9001 to 9006.
  auto label = [this](int32_t nId, const char* pszText) { return IdLabel(this, nId, pszText); };
  auto weekdays = [this] {
    auto* pList = new QComboBox(this);
    for (const auto& apszKey : kWeekdayKeys) pList->addItem(PageText(apszKey[0], apszKey[1]));
    return pList;
  };
  m_pForm = new QComboBox(this);
  // The list index is used as the form number, by DstFormOf, ShowInForm and accept, so the order
  // of these two items must agree with kDstWeekForm and kDstDateForm.
  m_pForm->addItem(PageText("IDS_IDS_SYSCOMMON_XSZ_SET_01", "按周"));
  m_pForm->addItem(PageText("IDS_IDS_SYSCOMMON_XSZ_SET_02", "按日期"));
  pGrid->addWidget(new QLabel(PageText("IDS_SYSCOMMON_XSZ_FORM", "模式"), this), 0, 0);
  pGrid->addWidget(m_pForm, 0, 1, 1, 3);
  // Builds one row and sets the caller's member pointers through the reference parameters, so the
  // start and end rows get the same layout. The fields must be created before the list below,
  // which copies their pointers.
  const auto addPoint = [&](int nRow, const char* pszKey, const char* pszDefault, QLineEdit*& pMonth,
                            QLineEdit*& pNumber, QLabel*& pUnit, QComboBox*& pWeekday, QLineEdit*& pHour,
                            QLineEdit*& pMinute) {
    pGrid->addWidget(new QLabel(PageText(pszKey, pszDefault), this), nRow, 0);
    pMonth = digits();
    pNumber = digits();
    pUnit = new QLabel(this);
    pWeekday = weekdays();
    pHour = digits();
    pMinute = digits();
    int nColumn = 1;
    // Ten widgets go into columns 1 to 10 beside the caption in column 0, which is why the button
    // row further down spans 11 columns. Both rows use ids 9001 to 9004, so an id alone does not
    // tell start from end.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{pMonth, label(9001, "月"), label(9002, "第"), pNumber, pUnit,
                                                            pWeekday, pHour, label(9003, "时"), pMinute,
                                                            label(9004, "分")}) {
      pGrid->addWidget(pWidget, nRow, nColumn++);
    }
  };
  addPoint(1, "IDS_SYSCOMMON_XSZ_START", "开始时间", m_pStartMonth, m_pStartNumber, m_pStartUnit, m_pStartWeekday,
           m_pStartHour, m_pStartMinute);
  addPoint(2, "IDS_SYSCOMMON_XSZ_END", "结束时间", m_pEndMonth, m_pEndNumber, m_pEndUnit, m_pEndWeekday, m_pEndHour,
           m_pEndMinute);
  pGrid->addWidget(new QLabel(PageText("IDS_SYSCOMMON_XSZ_ADJUST", "时间调整"), this), 3, 0);
  m_pDirection = new QComboBox(this);
  // The index is the direction number, taken from DstDirectionOf and returned by accept: 0 for
  // plus, 1 for minus.
  m_pDirection->addItem(PageText("IDC_SYS_COMMON_PARAM_XSZ_SET_SJTZ_01", "+"));
  m_pDirection->addItem(PageText("IDC_SYS_COMMON_PARAM_XSZ_SET_SJTZ_02", "-"));
  pGrid->addWidget(m_pDirection, 3, 1, 1, 2);
  m_pMinutes = digits();
  pGrid->addWidget(m_pMinutes, 3, 3);
  pGrid->addWidget(label(9005, "分钟"), 3, 4);
  pGrid->addWidget(label(9006, "（不能超过60分钟）"), 3, 5, 1, 4);
  pGrid->addWidget(MakeOkCancel(this), 4, 0, 1, 11);
  ApplyDialogCaption(*this, "IDD_SYS_COMMON_PARAM_XSZ", QString::fromUtf8("夏时制设置"));

  m_pForm->setCurrentIndex(DstFormOf(m_stRecord));
  // Called directly because the signal is not connected yet. Even if it were, setting an index
  // that is already current emits nothing, and the rows would stay empty.
  ShowInForm(m_pForm->currentIndex());
  m_pDirection->setCurrentIndex(DstDirectionOf(m_stRecord));
  // Direction and minutes are filled only here, not in ShowInForm, so what is typed there survives
  // a change of form.
  m_pMinutes->setText(QString::number(DstMinutesOf(m_stRecord)));
  // The record handed in is shown again in the new form, not what is being typed.
  connect(m_pForm, &QComboBox::currentIndexChanged, this, [this](int nForm) { ShowInForm(nForm); });
}

// Refills both rows from m_stRecord in the given form; every value other than kDstDateForm is
// treated as the week form. The weekday lists are hidden in the date form but still filled, and
// accept still reads them.
void CDaylightSavingDialog::ShowInForm(int nForm) {
  const bool bDate = nForm == kDstDateForm;
  m_pStartWeekday->setVisible(!bDate);
  m_pEndWeekday->setVisible(!bDate);
  // The same number field holds a week in one form and a day in the other, so its unit has to
  // change along with the value.
  const QString strUnit = bDate ? PageText("IDC_SYS_COMMON_PARAM_XSZ_SET_STATIC_002", "日")
                                : PageText("IDC_SYS_COMMON_PARAM_XSZ_SET_STATIC_001", "周");
  m_pStartUnit->setText(strUnit);
  m_pEndUnit->setText(strUnit);
  const tagDstView stView = ShowDstRecord(m_stRecord, bDate ? kDstDateForm : kDstWeekForm);
  const auto show = [](const tagDstPoint& stPoint, QLineEdit* pMonth, QLineEdit* pNumber, QComboBox* pWeekday,
                       QLineEdit* pHour, QLineEdit* pMinute) {
    pMonth->setText(QString::number(stPoint.nMonth));
    pNumber->setText(QString::number(stPoint.nNumber));
    // A weekday outside 0 to 6 falls back to Sunday: 3 selects Wednesday, while 7 or -1 selects
    // entry 0.
    pWeekday->setCurrentIndex(stPoint.nWeekday >= 0 && stPoint.nWeekday < 7 ? stPoint.nWeekday : 0);
    pHour->setText(QString::number(stPoint.nHour));
    pMinute->setText(QString::number(stPoint.nMinute));
  };
  show(stView.stStart, m_pStartMonth, m_pStartNumber, m_pStartWeekday, m_pStartHour, m_pStartMinute);
  show(stView.stEnd, m_pEndMonth, m_pEndNumber, m_pEndWeekday, m_pEndHour, m_pEndMinute);
}

// Texts are passed on unconverted, so an empty field arrives as an empty string and not as 0. The
// form number goes with them, because the number fields mean different things in each form.
void CDaylightSavingDialog::accept() {
  tagDstInput stInput;
  stInput.nForm = m_pForm->currentIndex();
  stInput.nDirection = m_pDirection->currentIndex();
  stInput.strStartMonth = m_pStartMonth->text().toStdString();
  stInput.strStartNumber = m_pStartNumber->text().toStdString();
  stInput.strStartHour = m_pStartHour->text().toStdString();
  stInput.strStartMinute = m_pStartMinute->text().toStdString();
  stInput.nStartWeekday = m_pStartWeekday->currentIndex();
  stInput.strEndMonth = m_pEndMonth->text().toStdString();
  stInput.strEndNumber = m_pEndNumber->text().toStdString();
  stInput.strEndHour = m_pEndHour->text().toStdString();
  stInput.strEndMinute = m_pEndMinute->text().toStdString();
  stInput.nEndWeekday = m_pEndWeekday->currentIndex();
  stInput.strMinutes = m_pMinutes->text().toStdString();
  // A null result means the record was stored. Otherwise the result is the key of the message, and
  // returning before QDialog::accept leaves the dialog open with everything typed still in place.
  if (const char* pszError = StoreDstRecord(stInput, m_stRecord)) {
    ShowPageBox(this, eBoxIcon::eError, "IDS_ERROR", pszError);
    return;
  }
  QDialog::accept();
}

}  // namespace NvrConfig
