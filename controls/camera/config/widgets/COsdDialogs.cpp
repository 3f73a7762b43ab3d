/*
 * Holds two OSD dialogs that take a copy of their data, let the user edit it in widgets and hand
 * out a result once the input passes a check. One turns two byte blocks into eight text fields and
 * writes them back; the other turns a text, a face and a size into checked lines and a font. OK
 * leads to each dialog's accept() override, which keeps the window open on a refusal, so the
 * stored result changes only after a passed check.
 */
#include "COsdDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "CWidgetTextTarget.h"
#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"

namespace CameraConfig {

namespace {

void ShowRefusal(QWidget* pParent, const std::function<void(const std::string&)>& fnMessage, const std::string& strKey,
                 const QString& strSuffix = {}) {
  // A handler receives the bare key; the suffix reaches only the message box.
  if (fnMessage) fnMessage(strKey);
  else QMessageBox::critical(pParent, ConfigText("IDS_ERROR"), ConfigText(strKey) + strSuffix);
}

QDialogButtonBox* OkCancel(QDialog* pDialog) {
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
  SpeakStandardButtons(*pButtons);
  // accept() is virtual, so this connection runs the override of the dialog and its check, not
  // just QDialog's closing.
  QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
  QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
  return pButtons;
}

}  // namespace

COsdPositionDlg::COsdPositionDlg(std::vector<uint8_t> vecRecord, std::vector<uint8_t> vecOptionBlock, QWidget* pParent)
    : QDialog(pParent), m_vecRecord(std::move(vecRecord)), m_vecOptionBlock(std::move(vecOptionBlock)) {
  setWindowTitle(QStringLiteral("OSD"));
  auto* pForm = new QFormLayout(this);
  // The labels take the dialog's rows 9001 to 9008 of the language file; these are for a control
  // without one.
  const char* const apszLabels[8] = {"Name X", "Name Y", "Time X", "Time Y",
                                     "Text 1 X", "Text 1 Y", "Text 2 X", "Text 2 Y"};
  const tagOsdPositions stPositions = OsdPositionsOf(m_vecRecord, m_vecOptionBlock);
  for (int i = 0; i < 8; ++i) {
    m_apValues[i] = new QLineEdit(QString::fromStdString(stPositions.astrValues[i]), this);
    // The validator limits what can be typed, but an empty field is still possible, so accept()
    // checks the values again.
    m_apValues[i]->setValidator(new QIntValidator(0, 99999, m_apValues[i]));
    auto* pLabel = new QLabel(QString::fromUtf8(apszLabels[i]), this);
    NvrCommon::SetControlId(pLabel, 9001 + i);
    pForm->addRow(pLabel, m_apValues[i]);
  }
  pForm->addRow(OkCancel(this));
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_CAMERA_OSD_SET_LOG", this);
}

void COsdPositionDlg::accept() {
  tagOsdPositions stPositions;
  for (int i = 0; i < 8; ++i) stPositions.astrValues[i] = m_apValues[i]->text().toStdString();
  // A null key means the positions passed. The two blocks stay untouched until then.
  if (const char* pszKey = CheckOsdPositions(stPositions)) {
    ShowRefusal(this, m_fnMessage, pszKey);
    return;
  }
  StoreOsdPositions(stPositions, m_vecRecord, m_vecOptionBlock);
  QDialog::accept();
}

CCustomTextDlg::CCustomTextDlg(const std::string& strText, const LatticeFont& stFont, int32_t nDeviceType,
                               QWidget* pParent)
    : QDialog(pParent) {
  setWindowTitle(ConfigText("IDD_SELECTFONTADDINFO"));
  auto* pForm = new QFormLayout(this);
  m_pFaces = new QComboBox(this);
  for (const std::string& strFace : FontFaces()) m_pFaces->addItem(QString::fromStdString(strFace));
  // findText() gives -1 for a face that is not listed; the maximum with 0 turns that into the
  // first face.
  m_pFaces->setCurrentIndex(std::max(0, m_pFaces->findText(QString::fromUtf8(stFont.m_szFaceName))));
  m_pSizes = new QComboBox(this);
  for (int32_t nSize : FontSizes(nDeviceType)) m_pSizes->addItem(QString::number(nSize));
  const int nSize = m_pSizes->findText(QString::number(stFont.m_nHeight));
  // A height that is not in the device's list selects the last size.
  m_pSizes->setCurrentIndex(nSize >= 0 ? nSize : m_pSizes->count() - 1);
  m_pText = new QPlainTextEdit(QString::fromStdString(strText), this);
  pForm->addRow(ConfigText("IDS_FONT_FACE"), m_pFaces);
  pForm->addRow(ConfigText("IDS_FONT_SIZE"), m_pSizes);
  pForm->addRow(ConfigText("IDS_FONT_TEXT"), m_pText);
  pForm->addRow(OkCancel(this));
}

// Reads the two lists as they stand, unlike Lines(), which is filled by a successful accept().
LatticeFont CCustomTextDlg::Font() const {
  return FontOf(m_pFaces->currentText().toStdString(), m_pSizes->currentText().toInt());
}

void CCustomTextDlg::accept() {
  const tagLinesCheck stCheck = CheckLines(m_pText->toPlainText().toStdString(), m_pSizes->currentText().toInt());
  if (stCheck.pszKey != nullptr) {
    // The line-length message names the longest line allowed in bytes.
    ShowRefusal(this, m_fnMessage, stCheck.pszKey,
                stCheck.nLongestAllowed > 0 ? QString::number(stCheck.nLongestAllowed) : QString());
    return;
  }
  m_vecLines = stCheck.vecLines;
  QDialog::accept();
}

}  // namespace CameraConfig
