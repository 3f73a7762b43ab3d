/*
 * Lets the user edit one line of text with a face and a size, and previews the result on each
 * change. ChooseNameAndFont runs the dialog and reads the text and font back after OK. The OK
 * button goes through accept, which closes the dialog only when CheckSingleLine has no objection.
 */
#include "CSelectFontDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"
#include "OsdFontModel.h"

namespace CameraConfig {

CSelectFontDlg::CSelectFontDlg(const std::string& strText, const LatticeFont& stFont, int32_t nDeviceType,
                               QWidget* pParent)
    : QDialog(pParent) {
  setWindowTitle(ConfigText("IDD_SELECTFONT"));
  auto* pForm = new QFormLayout(this);
  m_pFaces = new QComboBox(this);
  for (const std::string& strFace : FontFaces()) m_pFaces->addItem(QString::fromStdString(strFace));
  const int nFace = m_pFaces->findText(QString::fromUtf8(stFont.m_szFaceName));
  // No face name selects the first entry; a name that is not in the list gives -1, which leaves
  // the combo without a choice.
  m_pFaces->setCurrentIndex(stFont.m_szFaceName[0] == '\0' ? 0 : nFace);
  m_pSizes = new QComboBox(this);
  for (int32_t nSize : FontSizes(nDeviceType)) m_pSizes->addItem(QString::number(nSize));
  const int nSize = m_pSizes->findText(QString::number(stFont.m_nHeight));
  // Without a face name, or with a height that is not listed, the last size is taken: index 4 in a
  // list of five.
  m_pSizes->setCurrentIndex(stFont.m_szFaceName[0] != '\0' && nSize >= 0 ? nSize : m_pSizes->count() - 1);
  m_pText = new QLineEdit(QString::fromStdString(strText), this);
  // This also cuts a longer start text to 20 characters.
  m_pText->setMaxLength(20);
  m_pPreview = new QLabel(this);
  m_pPreview->setMinimumHeight(56);
  pForm->addRow(ConfigText("IDS_FONT_FACE"), m_pFaces);
  pForm->addRow(ConfigText("IDS_FONT_SIZE"), m_pSizes);
  pForm->addRow(ConfigText("IDS_FONT_TEXT"), m_pText);
  pForm->addRow(m_pPreview);
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  SpeakStandardButtons(*pButtons);
  connect(pButtons, &QDialogButtonBox::accepted, this, &CSelectFontDlg::accept);
  connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  pForm->addRow(pButtons);
  connect(m_pFaces, &QComboBox::currentIndexChanged, this, &CSelectFontDlg::ShowPreview);
  connect(m_pSizes, &QComboBox::currentIndexChanged, this, &CSelectFontDlg::ShowPreview);
  connect(m_pText, &QLineEdit::textEdited, this, &CSelectFontDlg::ShowPreview);
  // The combos were filled before their signals were connected, so the first preview needs its own
  // call.
  ShowPreview();
}

std::string CSelectFontDlg::Text() const { return m_pText->text().toStdString(); }

LatticeFont CSelectFontDlg::Font() const {
  return FontOf(m_pFaces->currentText().toStdString(), m_pSizes->currentText().toInt());
}

void CSelectFontDlg::ShowPreview() {
  QFont font(m_pFaces->currentText());
  // A pixel size must be above zero; an empty size reads as 0 and becomes 8.
  font.setPixelSize(std::max(8, m_pSizes->currentText().toInt()));
  m_pPreview->setFont(font);
  m_pPreview->setText(m_pText->text());
}

void CSelectFontDlg::accept() {
  // A key means refusal: the message is shown and the return skips QDialog::accept, so the dialog
  // stays open with the user's entries.
  if (const char* pszKey = CheckSingleLine(Text(), m_pSizes->currentText().toInt())) {
    if (m_fnMessage) m_fnMessage(pszKey);
    else QMessageBox::critical(this, ConfigText("IDS_ERROR"), ConfigText(pszKey));
    return;
  }
  QDialog::accept();
}

// The dialog lives on the stack, so text and font are copied out before it goes.
std::optional<tagChosenName> ChooseNameAndFont(QWidget* pParent, const std::string& strText, const LatticeFont& stFont,
                                               int32_t nDeviceType) {
  CSelectFontDlg dialog(strText, stFont, nDeviceType, pParent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return tagChosenName{dialog.Text(), dialog.Font()};
}

}  // namespace CameraConfig
