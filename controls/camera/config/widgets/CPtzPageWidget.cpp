/*
 * Shows the PTZ settings of a channel and runs two dialogs for its idle action. User edits on the
 * page go straight to the page model, while the action dialog works on its own model, whose result
 * the page fetches after acceptance. Refresh() rebuilds the protocol list and then calls
 * ShowChannel(), which loads the other fields. Both raise m_bFilling, because filling a combo box
 * emits the same signal as a user's choice and would otherwise write back into the model. Dialogs
 * run through m_fnRunDialog, exec() by default, so a caller can replace the modal loop.
 */
#include "CPtzPageWidget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdio>

#include "CWidgetTextTarget.h"
#include "LanguageDoc.h"
#include "WidgetHelpers.h"

namespace CameraConfig {

namespace {

// Cancel is connected here, but OK is handed back unconnected, since each dialog must check its
// input before it may close. The row has no parent until the caller adds it to a layout.
QHBoxLayout* OkCancel(QDialog* pDialog, QPushButton** ppOk) {
  auto* pRow = new QHBoxLayout;
  pRow->addStretch();
  *ppOk = new QPushButton(ConfigText("IDS_OK"), pDialog);
  auto* pCancel = new QPushButton(ConfigText("IDS_CANCEL"), pDialog);
  // The dialog's language block names them by these ids.
  NvrCommon::SetControlId(*ppOk, 1);
  NvrCommon::SetControlId(pCancel, 2);
  pRow->addWidget(*ppOk);
  pRow->addWidget(pCancel);
  QObject::connect(pCancel, &QPushButton::clicked, pDialog, &QDialog::reject);
  return pRow;
}

}  // namespace

// The model is built from seconds, while the field shows the text the model gives for minutes. The
// view is kept by reference and must outlive the dialog.
CPtzCycleDlg::CPtzCycleDlg(int32_t nSeconds, IConfigView& view, QWidget* pParent)
    : QDialog(pParent), m_model(nSeconds), m_view(view) {
  setWindowTitle(QStringLiteral("守望周期自定义"));
  auto* pLayout = new QVBoxLayout(this);
  m_pMinutes = new QLineEdit(QString::fromStdString(m_model.MinutesText()), this);
  m_pMinutes->setMaxLength(255);
  auto* pForm = new QFormLayout;
  pForm->addRow(ConfigText("IDS_PTZ_ACTION_CYCLE_MINUTES"), m_pMinutes);
  pLayout->addLayout(pForm);
  QPushButton* pOk = nullptr;
  pLayout->addLayout(OkCancel(this, &pOk));
  connect(pOk, &QPushButton::clicked, this, &CPtzCycleDlg::OnOk);
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_PTZACTION_CYCLE", this);
}

void CPtzCycleDlg::OnOk() {
  // Accept() returns null when the text was taken; otherwise it returns the key of the message,
  // and the dialog stays open for a correction.
  if (const char* pszRefusal = m_model.Accept(m_pMinutes->text().toStdString())) {
    m_view.ShowMessage(pszRefusal, "IDS_ERROR", eIcon::eError);
    return;
  }
  accept();
}

CPtzActionDlg::CPtzActionDlg(CCameraTabModel& tabs, int32_t nChannel, QWidget* pParent)
    : QDialog(pParent), m_tabs(tabs), m_model(tabs.Mirror(), nChannel) {
  setWindowTitle(QStringLiteral("云台守望"));
  m_fnRunDialog = [](QDialog& dialog) { return dialog.exec(); };
  auto* pLayout = new QVBoxLayout(this);
  auto* pPeriodRow = new QHBoxLayout;
  // SelectPeriod() receives the item's position, so the order here has to agree with the model's
  // numbering, kCustomItem included.
  m_pPeriod = KeyedCombo(this, {"IDS_ONCE_AT_START", "IDS_5MIN", "IDS_15MIN", "IDS_30MIN", "IDS_CUSTOMIZE"});
  m_pCustom = new QPushButton(ConfigText("IDS_CUSTOMIZE"), this);
  pPeriodRow->addWidget(m_pPeriod, 1);
  pPeriodRow->addWidget(m_pCustom);
  pLayout->addLayout(pPeriodRow);
  auto* pGrid = new QGridLayout;
  m_pTypes = new QButtonGroup(this);
  const char* apszTypes[4] = {"IDS_PTZ_ACTION_PRESET", "IDS_PTZ_ACTION_CRUISE", "IDS_PTZ_ACTION_TRACK", "IDS_PTZ_ACTION_SCAN"};
  const QString strNumber = QString::fromStdString(m_model.NumberText());
  for (int32_t i = 0; i < 4; ++i) {
    m_apTypes[i] = new QRadioButton(ConfigText(apszTypes[i]), this);
    // The button id equals the row, so the id from idClicked also serves as the index into
    // m_apNumbers.
    m_pTypes->addButton(m_apTypes[i], i);
    m_apNumbers[i] = new QLineEdit(strNumber, this);
    pGrid->addWidget(m_apTypes[i], i, 0);
    pGrid->addWidget(m_apNumbers[i], i, 1);
    // textEdited comes from typing only, so putting the model's rewritten text back with setText()
    // does not call this handler again. An empty rewrite leaves the typed text alone.
    connect(m_apNumbers[i], &QLineEdit::textEdited, this, [this, i](const QString& strText) {
      std::string strRewrite;
      m_model.OnNumberTyped(i, strText.toStdString(), &strRewrite);
      if (!strRewrite.empty()) m_apNumbers[i]->setText(QString::fromStdString(strRewrite));
    });
  }
  pLayout->addLayout(pGrid);
  QPushButton* pOk = nullptr;
  pLayout->addLayout(OkCancel(this, &pOk));
  // A negative type means that none is chosen; the radios then stay unchecked and EnableNumbers()
  // disables the four fields.
  if (m_model.CheckedType() >= 0) m_apTypes[m_model.CheckedType()]->setChecked(true);
  EnableNumbers();
  ShowPeriod();
  connect(m_pPeriod, &QComboBox::currentIndexChanged, this, [this](int nItem) {
    m_model.SelectPeriod(nItem);
    m_pCustom->setEnabled(nItem == CPtzActionModel::kCustomItem);
  });
  connect(m_pTypes, &QButtonGroup::idClicked, this, [this](int nType) {
    m_model.CheckType(nType);
    EnableNumbers();
  });
  connect(m_pCustom, &QPushButton::clicked, this, &CPtzActionDlg::OnCustom);
  connect(pOk, &QPushButton::clicked, this, &CPtzActionDlg::OnOk);
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_PTZACTION", this);
}

void CPtzActionDlg::ShowPeriod() {
  // Without the blocker, selecting the model's own item would run the period handler and send it
  // back through SelectPeriod(). The handler also sets the custom button, so that is done by hand
  // below.
  const QSignalBlocker block(m_pPeriod);
  m_pPeriod->setCurrentIndex(m_model.PeriodItem());
  m_pCustom->setEnabled(m_model.CustomEnabled());
}

void CPtzActionDlg::EnableNumbers() {
  for (int32_t i = 0; i < 4; ++i) m_apNumbers[i]->setEnabled(i == m_model.CheckedType());
}

void CPtzActionDlg::OnCustom() {
  CPtzCycleDlg dialog(m_model.Cycle(), m_tabs.View(), this);
  // A cancelled dialog sets the present cycle again, so both ways pass through SetCustomCycle().
  // ShowPeriod() then moves the list to the item the model reports.
  if (m_fnRunDialog(dialog) == QDialog::Accepted) m_model.SetCustomCycle(dialog.Seconds());
  else m_model.SetCustomCycle(m_model.Cycle());
  ShowPeriod();
}

void CPtzActionDlg::OnOk() {
  const int32_t nType = m_model.CheckedType();
  // With no type checked an empty text is passed. The model decides, and false keeps the dialog
  // open.
  if (!m_model.Accept(nType >= 0 ? m_apNumbers[nType]->text().toStdString() : std::string())) return;
  accept();
}

CPtzPageWidget::CPtzPageWidget(CCameraTabModel& tabs, QWidget* pParent) : QWidget(pParent), m_tabs(tabs), m_model(tabs) {
  setObjectName(QStringLiteral("CCameraPTZPage"));
  m_fnRunDialog = [](QDialog& dialog) { return dialog.exec(); };
  auto* pForm = new QFormLayout(this);
  m_pChannel = new QComboBox(this);
  // Sixteen items, keys 002 to 017. The position is the channel number used with the model, so key
  // 002 stands for channel 0.
  for (int32_t i = 2; i <= 17; ++i) {
    char szKey[40];
    std::snprintf(szKey, sizeof szKey, "IDS_CAMERA_IMAGE_PAGE_FZ_%03d", i);
    m_pChannel->addItem(ConfigText(szKey));
  }
  m_pChannel->setCurrentIndex(0);
  m_pChannel->hide();
  m_pProtocol = new QComboBox(this);
  m_pAddress = new QLineEdit(this);
  m_pAddress->setMaxLength(255);
  // The keys run from 004 down to 001; the model is given the position in this list, not the
  // number in the key.
  m_pBaud = KeyedCombo(this, {"IDS_CAMERA_PTZ_PAGE_BAUD_RATE_004", "IDS_CAMERA_PTZ_PAGE_BAUD_RATE_003",
                              "IDS_CAMERA_PTZ_PAGE_BAUD_RATE_002", "IDS_CAMERA_PTZ_PAGE_BAUD_RATE_001"});
  // Item 0 is idle on and item 1 is idle off, as ShowChannel() selects them; the button is usable
  // only with item 0.
  m_pIdle = KeyedCombo(this, {"IDS_SYSCOMMON_XSZ_01", "IDS_SYSCOMMON_XSZ_02"});
  m_pSet = new QPushButton(QStringLiteral("设置"), this);
  NvrCommon::SetControlId(m_pSet, 301);
  auto* pIdleRow = new QHBoxLayout;
  pIdleRow->addWidget(m_pIdle, 1);
  pIdleRow->addWidget(m_pSet);
  pForm->addRow(ConfigText("IDS_CAMERA_PTZ_PAGE_PROTOCOL"), m_pProtocol);
  pForm->addRow(ConfigText("IDS_CAMERA_PTZ_PAGE_ADDRESS"), m_pAddress);
  pForm->addRow(ConfigText("IDS_CAMERA_PTZ_PAGE_BAUD"), m_pBaud);
  pForm->addRow(ConfigText("IDS_CAMERA_PTZ_PAGE_IDLE"), pIdleRow);
  m_pIdle->setCurrentIndex(0);
  // The button's text of the control's language file, where it has it.
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_CAMERA_PTZ_PAGE", this);
  // Clearing the list emits -1 and adding the first name emits 0, hence both tests.
  connect(m_pProtocol, &QComboBox::currentIndexChanged, this, [this](int nItem) {
    if (!m_bFilling && nItem >= 0) m_model.SetProtocol(Channel(), m_pProtocol->itemText(nItem).toStdString());
  });
  connect(m_pAddress, &QLineEdit::textEdited, this, [this](const QString& strText) {
    // A refused address is replaced by the stored one. setText() does not emit textEdited, so the
    // correction is not checked again.
    if (m_model.SetAddress(Channel(), strText.toStdString())) return;
    m_tabs.View().ShowMessage("IDS_CAMERA_PTZ_PAGE_DECODERADDRESS_ERROR_01", "IDS_ERROR", eIcon::eError);
    m_pAddress->setText(QString::fromStdString(m_model.StoredAddress(Channel())));
  });
  connect(m_pBaud, &QComboBox::currentIndexChanged, this, [this](int nItem) {
    if (!m_bFilling) m_model.SetBaudItem(Channel(), nItem);
  });
  connect(m_pIdle, &QComboBox::currentIndexChanged, this, [this](int nItem) {
    if (m_bFilling) return;
    m_model.SetIdleItem(Channel(), nItem);
    m_pSet->setEnabled(nItem == 0);
  });
  connect(m_pChannel, &QComboBox::currentIndexChanged, this, [this] { ShowChannel(); });
  connect(m_pSet, &QPushButton::clicked, this, &CPtzPageWidget::OnSetAction);
  Refresh();
}

int32_t CPtzPageWidget::Channel() const { return m_pChannel->currentIndex(); }

void CPtzPageWidget::Refresh() {
  m_bFilling = true;
  // The model must reload before its names are read. The flag is dropped before ShowChannel(),
  // which raises and drops it itself.
  m_model.ReloadProtocols();
  m_pProtocol->clear();
  for (const std::string& strName : m_model.Protocols()) m_pProtocol->addItem(QString::fromStdString(strName));
  m_bFilling = false;
  ShowChannel();
}

void CPtzPageWidget::ShowChannel() {
  // A combo box without a selection gives -1, which is no channel for the model.
  if (Channel() < 0) return;
  m_bFilling = true;
  const tagPtzPageView stView = m_model.Show(Channel());
  // A name or rate not in its list leaves the list's selection as it is.
  if (stView.nProtocolItem >= 0) m_pProtocol->setCurrentIndex(stView.nProtocolItem);
  m_pAddress->setText(QString::fromStdString(stView.strAddress));
  if (stView.nBaudItem >= 0) m_pBaud->setCurrentIndex(stView.nBaudItem);
  m_pIdle->setCurrentIndex(stView.bIdleOn ? 0 : 1);
  // Set here because the idle handler returns early while m_bFilling is up.
  m_pSet->setEnabled(stView.bIdleOn);
  m_bFilling = false;
}

void CPtzPageWidget::OnSetAction() {
  CPtzActionDlg dialog(m_tabs, Channel(), window());
  // Nothing is stored on cancel or when the accepted dialog holds no action. The results are read
  // while the dialog is still alive on the stack.
  if (m_fnRunDialog(dialog) != QDialog::Accepted || !dialog.Model().HasAction()) return;
  m_model.SetAction(Channel(), dialog.Model().Action(), dialog.Model().Index());
}

}  // namespace CameraConfig
