/*
 * Shows the camera's common settings as a form and keeps it in step with a CCommonPageModel. An
 * edit goes from the widget's signal to the model; combo choices on the visible rows and the set
 * button then call ShowModel, which copies the model's View back into the widgets, so the form
 * shows what the model holds and not merely what was clicked. Typed text goes to the model without
 * a redraw. The clock runs apart from this, on a timer that lives between showEvent and hideEvent.
 */
#include "CCommonPageWidget.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "CDaylightSavingDialog.h"
#include "CKeyStore.h"
#include "CSelectFontDlg.h"
#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"
#include "NetworkDialogsModel.h"

namespace CameraConfig {

namespace {

// Time zone entries are built from the number instead of a text key: 0 gives "GMT", 8 gives
// "GMT+8" and -5 gives "GMT-5", where the minus sign comes from the number itself.
QString ItemText(int32_t nControl, const tagComboItem& stItem) {
  if (nControl == CommonControl::kTimeZone)
    return stItem.nValue == 0 ? QStringLiteral("GMT") : QStringLiteral("GMT%1%2").arg(stItem.nValue > 0 ? "+" : "").arg(stItem.nValue);
  return ConfigText(stItem.pszKey);
}

}  // namespace

// Any result other than eOk gives the default. The constructor reads this once, so a changed
// setting counts from the next page created.
std::string WarnedVideoStandardModel() {
  std::string strModel;
  if (Settings::CKeyStore::User().GetText(kWarnedModelKey, kWarnedModelValue, strModel) == Settings::eStoreResult::eOk)
    return strModel;
  return kDefaultWarnedModel;
}

// Rows appear in the order of the calls below. ShowModel, called last, dereferences all nine slots
// of m_apCombos, so each control in kCombos needs its combo created before that call, hidden ones
// included.
CCommonPageWidget::CCommonPageWidget(CCameraTabModel& tabs, CCommonPageModel::FnNow fnNow, QWidget* pParent)
    : QWidget(pParent),
      m_pModel(std::make_unique<CCommonPageModel>(
          tabs, std::move(fnNow), [](const std::string& strKey) { return ConfigText(strKey).toStdString(); },
          WarnedVideoStandardModel())),
      m_tabs(tabs) {
  setObjectName(QStringLiteral("CSysCommonParamDlg"));
  auto* pForm = new QFormLayout(this);
  const auto addCombo = [&](int32_t nControl, const char* pszLabel, QLabel** ppLabel = nullptr) {
    auto* pCombo = new QComboBox(this);
    for (const auto& stItem : CommonComboItems(nControl)) pCombo->addItem(ItemText(nControl, stItem));
    // The slot is the control's position in kCombos, the same index ShowModel uses for
    // anSelection.
    for (int32_t i = 0; i < 9; ++i)
      if (CCommonPageModel::kCombos[i] == nControl) m_apCombos[i] = pCombo;
    auto* pLabel = new QLabel(ConfigText(pszLabel), this);
    if (ppLabel) *ppLabel = pLabel;
    pForm->addRow(pLabel, pCombo);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex. nControl
    // is captured by value because the handler outlives this call.
    connect(pCombo, &QComboBox::activated, this, [this, nControl](int nIndex) {
      if (m_bFilling) return;
      // m_fnConfirm is looked at when the choice is made, so a handler set after construction
      // still replaces the question box.
      m_pModel->OnComboChanged(nControl, nIndex, m_fnConfirm ? m_fnConfirm : [this](const std::string& strText, const std::string& strCaption) {
        return AskQuestionBox(this, ConfigText(strCaption), ConfigText(strText));
      });
      // Redrawing puts the combo back to the model's selection if the model did not take the new
      // one, and updates rows that depend on it.
      ShowModel();
    });
    return pCombo;
  };

  auto* pNameRow = new QHBoxLayout;
  m_pName = new QLineEdit(this);
  m_pName->setMaxLength(20);
  m_pSetName = new QPushButton(ConfigText("IDS_SET"), this);
  pNameRow->addWidget(m_pName);
  pNameRow->addWidget(m_pSetName);
  pForm->addRow(ConfigText("IDS_SYSCOMMON_DEVNAME"), pNameRow);
  // textEdited reports typing only; the setText calls in ShowModel do not come back through here.
  connect(m_pName, &QLineEdit::textEdited, this, [this](const QString& strText) { m_pModel->OnNameChanged(strText.toStdString()); });
  connect(m_pSetName, &QPushButton::clicked, this, &CCommonPageWidget::OnSetName);

  addCombo(CommonControl::kVideoStandard, "IDS_SYSCOMMON_VIDEOIN");
  auto* pClockRow = new QHBoxLayout;
  m_pClock = new QLineEdit(this);
  m_pClock->setReadOnly(true);
  m_pSync = new QPushButton(ConfigText("IDS_SYSCOMMON_SYNCPC"), this);
  pClockRow->addWidget(m_pClock);
  pClockRow->addWidget(m_pSync);
  pForm->addRow(ConfigText("IDS_SYSCOMMON_DEVTIME"), pClockRow);
  connect(m_pSync, &QPushButton::clicked, this, [this] {
    m_pModel->SyncClock();
    // Shows the synchronised time now instead of at the next timeout.
    Tick();
  });
  addCombo(CommonControl::kDateFormat, "IDS_SYSCOMMON_DATEFORMAT");
  addCombo(CommonControl::kTimeFormat, "IDS_SYSCOMMON_TIMEFORMAT");
  auto* pDaylight = addCombo(CommonControl::kDaylight, "IDS_SYSCOMMON_DST");
  m_pDaylightSet = new QPushButton(ConfigText("IDS_SET"), this);
  pForm->addRow(QString(), m_pDaylightSet);
  (void)pDaylight;
  connect(m_pDaylightSet, &QPushButton::clicked, this, &CCommonPageWidget::OnDaylightSet);
  // The label is kept because hiding the combo alone would leave its caption standing in the form.
  addCombo(CommonControl::kProfile, "IDS_SYSCOMMON_PROFILE", &m_pProfileLabel);
  addCombo(CommonControl::kNtp, "IDS_SYSCOMMON_NTP", &m_apNtpLabels[0]);
  m_pNtpServer = new QLineEdit(this);
  m_apNtpLabels[1] = new QLabel(ConfigText("IDS_SYSCOMMON_NTPSERVER"), this);
  pForm->addRow(m_apNtpLabels[1], m_pNtpServer);
  connect(m_pNtpServer, &QLineEdit::textEdited, this,
          [this](const QString& strText) { m_pModel->OnNtpServerChanged(strText.toStdString()); });
  addCombo(CommonControl::kNtpInterval, "IDS_SYSCOMMON_NTPINTV", &m_apNtpLabels[2]);

  // Kept by the camera template but not shown.
  m_pDeviceNumber = new QLineEdit(this);
  m_pDeviceNumber->setMaxLength(16);
  m_pLockMinutes = new QLineEdit(this);
  connect(m_pDeviceNumber, &QLineEdit::textEdited, this, [this](const QString& strText) {
    // When the model refuses the typed text, the field goes back to the model's last value.
    // setText does not emit textEdited, so this cannot call itself.
    if (!m_pModel->OnDeviceNumberChanged(strText.toStdString())) m_pDeviceNumber->setText(QString::fromStdString(m_pModel->View().strDeviceNumber));
  });
  connect(m_pLockMinutes, &QLineEdit::textEdited, this, [this](const QString& strText) {
    if (!m_pModel->OnLockMinutesChanged(strText.toStdString())) m_pLockMinutes->setText(QString::fromStdString(m_pModel->View().strLockMinutes));
  });
  for (QWidget* pHidden : {static_cast<QWidget*>(m_pDeviceNumber), static_cast<QWidget*>(m_pLockMinutes)}) pHidden->hide();
  // These two take no form row but still fill their slots in m_apCombos, which ShowModel relies
  // on.
  for (int32_t nHidden : {CommonControl::kLanguage, CommonControl::kTimeZone}) {
    auto* pCombo = new QComboBox(this);
    for (const auto& stItem : CommonComboItems(nHidden)) pCombo->addItem(ItemText(nHidden, stItem));
    for (int32_t i = 0; i < 9; ++i)
      if (CCommonPageModel::kCombos[i] == nHidden) m_apCombos[i] = pCombo;
    connect(pCombo, &QComboBox::activated, this, [this, nHidden](int nIndex) {
      if (!m_bFilling) m_pModel->OnComboChanged(nHidden, nIndex);
    });
    pCombo->hide();
  }

  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(1000);
  connect(m_pTimer, &QTimer::timeout, this, &CCommonPageWidget::Tick);
  ShowModel();
}

CCommonPageWidget::~CCommonPageWidget() = default;

// Gives nullptr for a control that is not in kCombos. ShowModel uses the result unchecked, so the
// profile and NTP controls must stay in that table.
QComboBox* CCommonPageWidget::Combo(int32_t nControl) const {
  for (int32_t i = 0; i < 9; ++i)
    if (CCommonPageModel::kCombos[i] == nControl) return m_apCombos[i];
  return nullptr;
}

void CCommonPageWidget::Refresh() {
  m_pModel->Refresh();
  ShowModel();
}

void CCommonPageWidget::ShowModel() {
  // Combo handlers ignore choices while this is set. It is cleared only on the last line, so an
  // early return added in between would leave the combos without effect.
  m_bFilling = true;
  const auto& stView = m_pModel->View();
  // setText moves the cursor to the end and drops the undo history, so the name is written only
  // when it differs. The NTP server below is treated the same way.
  if (m_pName->text().toStdString() != stView.strName) m_pName->setText(QString::fromStdString(stView.strName));
  m_pDeviceNumber->setText(QString::fromStdString(stView.strDeviceNumber));
  m_pLockMinutes->setText(QString::fromStdString(stView.strLockMinutes));
  for (int32_t i = 0; i < 9; ++i) m_apCombos[i]->setCurrentIndex(stView.anSelection[i]);
  m_pDaylightSet->setEnabled(stView.bDaylightSetEnabled);
  Combo(CommonControl::kProfile)->setVisible(stView.bProfileShown);
  m_pProfileLabel->setVisible(stView.bProfileShown);
  for (QWidget* pNtp : {static_cast<QWidget*>(Combo(CommonControl::kNtp)), static_cast<QWidget*>(m_pNtpServer),
                        static_cast<QWidget*>(Combo(CommonControl::kNtpInterval)), static_cast<QWidget*>(m_apNtpLabels[0]),
                        static_cast<QWidget*>(m_apNtpLabels[1]), static_cast<QWidget*>(m_apNtpLabels[2])})
    pNtp->setVisible(stView.bNtpShown);
  m_pNtpServer->setEnabled(stView.bNtpServerEnabled);
  m_apNtpLabels[1]->setEnabled(stView.bNtpServerEnabled);
  Combo(CommonControl::kNtpInterval)->setEnabled(stView.bNtpIntervalEnabled);
  if (m_pNtpServer->text().toStdString() != stView.strNtpServer) m_pNtpServer->setText(QString::fromStdString(stView.strNtpServer));
  m_bFilling = false;
}

// The dialog edits a copy of the 60-byte daylight-saving part; OK puts it back.
void CCommonPageWidget::OnDaylightSet() {
  // Held by reference, so the accepted record is written straight into the mirror's working block,
  // which must stay in place while the dialog runs.
  auto& vecDevice = m_tabs.Mirror().Working(eBlock::eDevice);
  NvrConfig::CDaylightSavingDialog dialog(DaylightRecordOf(vecDevice), this);
  if (m_fnRunDialog(dialog) == QDialog::Accepted) StoreDaylightRecord(vecDevice, dialog.Record());
}

// The name comes from the field as it stands. An installed chooser returns only a font, so that
// name is kept; the default dialog returns both text and font. If either returns nothing, the
// model is left unchanged.
void CCommonPageWidget::OnSetName() {
  const std::string strName = m_pName->text().toStdString();
  const LatticeFont stFont = m_pModel->NameFont();
  if (m_fnChooseFont) {
    const auto stChosen = m_fnChooseFont(strName, stFont);
    if (stChosen) m_pModel->SetNameAndFont(strName, *stChosen);
  } else if (const auto stChosen = ChooseNameAndFont(this, strName, stFont, m_pModel->DeviceType())) {
    m_pModel->SetNameAndFont(stChosen->strText, stChosen->stFont);
  }
  ShowModel();
}

// isEnabled is also false when a parent is disabled, and then the model's clock is not advanced.
// The field is rewritten only when the model's Tick returns true.
void CCommonPageWidget::Tick() {
  if (!isEnabled()) return;
  if (m_pModel->Tick()) m_pClock->setText(QString::fromStdString(m_pModel->ClockText()));
}

void CCommonPageWidget::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  // The timer's first timeout comes a full second after start, so the clock is drawn once by hand.
  Tick();
  m_pTimer->start();
}

void CCommonPageWidget::hideEvent(QHideEvent* pEvent) {
  m_pTimer->stop();
  QWidget::hideEvent(pEvent);
}

}  // namespace CameraConfig
