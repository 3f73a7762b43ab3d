/*
 * Shows a camera's record mode as three radio buttons and sends the chosen one back on OK. Each
 * show event asks the model for the state, which ShowState() turns into a checked button; OnOk()
 * does the reverse and closes only if the model reports success. OpenRecordControlDialog() reuses
 * a window of the same parent and login, so a dialog can live on hidden between openings.
 */
#include "CRecordControlDlg.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "CWidgetTextTarget.h"
#include "CameraConfigTexts.h"
#include "LanguageDoc.h"

namespace CameraConfig {

CRecordControlDlg::CRecordControlDlg(IConfigLink& link, int32_t hUser, QWidget* pParent)
    : QDialog(pParent), m_model(link, hUser) {
  setObjectName(QStringLiteral("IDD_RECORD_REMOTE_CONTROL"));
  setWindowTitle(QStringLiteral("录像控制"));
  auto* pLayout = new QVBoxLayout(this);
  m_pAutomatic = new QRadioButton(QStringLiteral("自动"), this);
  m_pManual = new QRadioButton(QStringLiteral("手动"), this);
  m_pOff = new QRadioButton(QStringLiteral("关闭"), this);
  auto* pGroup = new QButtonGroup(this);
  const int32_t anControls[3] = {7109, 7110, 7111};
  int32_t nRadio = 0;
  for (QRadioButton* pRadio : {m_pAutomatic, m_pManual, m_pOff}) {
    // The ids follow the order of the list in the loop, so the two must be changed together.
    NvrCommon::SetControlId(pRadio, anControls[nRadio++]);
    pGroup->addButton(pRadio);
    pLayout->addWidget(pRadio);
  }
  auto* pButtons = new QHBoxLayout;
  auto* pOk = new QPushButton(ConfigText("IDS_OK"), this);
  auto* pCancel = new QPushButton(ConfigText("IDS_CANCEL"), this);
  pButtons->addStretch(1);
  pButtons->addWidget(pOk);
  pButtons->addWidget(pCancel);
  pLayout->addLayout(pButtons);
  // The caption and the radios' texts of the control's language file (the template's above).
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_RECORD_REMOTE_CONTROL", this);
  connect(pOk, &QPushButton::clicked, this, &CRecordControlDlg::OnOk);
  connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CRecordControlDlg::showEvent(QShowEvent* pEvent) {
  QDialog::showEvent(pEvent);
  // If the state can't be read, the radios keep their last setting.
  if (m_model.Show()) ShowState(m_model.State());
}

// The state numbers differ from the button order: 1 is automatic, 0 is manual and 2 is off.
void CRecordControlDlg::ShowState(int32_t nState) {
  // Another value leaves the radios as they are.
  if (nState == 1) m_pAutomatic->setChecked(true);
  if (nState == 0) m_pManual->setChecked(true);
  if (nState == 2) m_pOff->setChecked(true);
}

void CRecordControlDlg::OnOk() {
  // The inverse of ShowState(), with -1 when no button is checked.
  const int32_t nChoice = m_pAutomatic->isChecked() ? 1 : (m_pManual->isChecked() ? 0 : (m_pOff->isChecked() ? 2 : -1));
  // Asked at each OK, because the mirror belongs to another dialog that may have opened or closed
  // meanwhile.
  m_model.SetMirror(m_fnMirror ? m_fnMirror() : nullptr);
  if (m_model.Ok(nChoice) == CRecordControlModel::eOutcome::eClose) {
    accept();
    return;
  }
  // After a failure the radios go back to the state the model holds.
  ShowState(m_model.State());
  if (m_fnMessage) m_fnMessage("IDS_RECORD_REMOTE_CONTROL_ERR");
  else QMessageBox::critical(this, ConfigText("IDS_ERROR"), ConfigText("IDS_RECORD_REMOTE_CONTROL_ERR"));
}

CRecordControlDlg* OpenRecordControlDialog(IConfigLink& link, int32_t hUser, std::function<CCameraMirror*()> fnMirror,
                                           QWidget* pParent) {
  // One window per owner: ending it hides it, and the next opening shows the same window again
  // (each showing reads the camera's state). It goes with its owner.
  auto* pDialog =
      pParent != nullptr ? pParent->findChild<CRecordControlDlg*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  // The login is fixed when the dialog is built, so another login needs a new window.
  if (pDialog == nullptr || pDialog->Model().Login() != hUser) {
    delete pDialog;
    pDialog = new CRecordControlDlg(link, hUser, pParent);
  }
  // Replaced on a reused window too, which would otherwise keep the source of an earlier opening.
  pDialog->SetMirrorSource(std::move(fnMirror));
  pDialog->show();
  pDialog->raise();
  pDialog->activateWindow();
  return pDialog;
}

}  // namespace CameraConfig
