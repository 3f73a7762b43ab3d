/*
 * Lets the user edit a channel's four OSD coordinates and hands them back only after OK. The
 * constructor copies the record, accept() passes the four typed texts to StoreOsdPositions
 * together with that copy, and EditOsdRecord assigns the copy to the caller's record once the
 * dialog has been accepted. On Cancel the caller's record stays as it was.
 */
#include "COsdDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>

#include "ConfigStore.h"
#include "FontChooser.h"
#include "ConfigText.h"
#include "PageDialogs.h"

namespace NvrConfig {

COsdDialog::COsdDialog(const OSDCfgStruct& stRecord, QWidget* pParent) : QDialog(pParent), m_stRecord(stRecord) {
  setObjectName("OsdDialog");
  setWindowTitle(DialogCaption("IDD_CAMERA_OSD_SET_LOG", "OSD"));
  auto* pForm = new QFormLayout(this);
  // The four labels are statics without ids of their own; their rows go by 9001 to 9004.
  auto addEdit = [&](int32_t nLabelId, const char* pszLabel, int32_t nValue) {
    auto* pEdit = new QLineEdit(QString::number(nValue), this);
    // The validator only restrains typing. accept() reads the raw texts, so even an empty field
    // reaches StoreOsdPositions, which decides what is valid.
    pEdit->setValidator(new QIntValidator(0, 999999, pEdit));
    pEdit->setMaxLength(255);
    pForm->addRow(IdLabel(this, nLabelId, pszLabel), pEdit);
    return pEdit;
  };
  m_pNameX = addEdit(9001, "名称坐标X", stRecord.NameTopLeftX);
  m_pNameY = addEdit(9002, "名称坐标Y", stRecord.NameTopLeftY);
  m_pTimeX = addEdit(9003, "时间坐标X", stRecord.TimeTopLeftX);
  m_pTimeY = addEdit(9004, "时间坐标Y", stRecord.TimeTopLeftY);
  pForm->addRow(MakeOkCancel(this));
  ApplyDialogCaption(*this, "IDD_CAMERA_OSD_SET_LOG", QStringLiteral("OSD"));
}

void COsdDialog::accept() {
  const tagOsdInput stInput{m_pNameX->text().toStdString(), m_pNameY->text().toStdString(),
                            m_pTimeX->text().toStdString(), m_pTimeY->text().toStdString()};
  // A non-null result is the text key of the error. The dialog then stays open with the typed
  // values, as the base accept() is not reached.
  if (const char* pszError = StoreOsdPositions(stInput, m_stRecord)) {
    ShowPageBox(this, eBoxIcon::eError, "IDS_ERROR", pszError);
    return;
  }
  QDialog::accept();
}

bool EditOsdRecord(QWidget* pOwner, OSDCfgStruct& stRecord) {
  COsdDialog dialog(stRecord, pOwner);
  if (RunPageDialog(dialog) != QDialog::Accepted) return false;
  stRecord = dialog.Record();
  return true;
}

bool EditOsdPositions(int32_t nChannel, QWidget* pOwner) {
  // Valid indices into OSDCfg run from 0 to kMaxChannels - 1; for others no dialog opens.
  if (nChannel < 0 || nChannel >= kMaxChannels) return false;
  return EditOsdRecord(pOwner, CConfigStore::Instance().Picture().stWorking.OSDCfg[nChannel]);
}

}  // namespace NvrConfig
