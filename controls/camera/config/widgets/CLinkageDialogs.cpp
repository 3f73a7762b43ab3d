/*
 * Builds two small modal dialogs that edit bit flags: one box per display output for a device
 * type, and sixteen channel boxes with an "all" box. The first keeps its state in the boxes and
 * rebuilds the flags on request, while the second sends each click straight to its model. Neither
 * writes anything back itself, so the caller reads the result once the dialog has been accepted.
 */
#include "CLinkageDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QVBoxLayout>

#include "CWidgetTextTarget.h"
#include "CameraConfigTexts.h"
#include "LanguageDoc.h"
#include "WidgetHelpers.h"

namespace CameraConfig {

namespace {

QDialogButtonBox* OkCancel(QDialog* pDialog) {
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
  SpeakStandardButtons(*pButtons);
  QObject::connect(pButtons, &QDialogButtonBox::accepted, pDialog, &QDialog::accept);
  QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
  return pButtons;
}

const char* DisplayText(int32_t nControl) {
  switch (nControl) {
    case 3121: return "Main output";
    case 7087: return "Auxiliary output";
    case 305: case 7088: return "Spot 1";
    case 306: return "Spot 2";
    case 307: return "Spot 3";
    default: return "Spot 4";
  }
}

}  // namespace

CScreenDisplayDlg::CScreenDisplayDlg(uint8_t byFlags, int32_t nDeviceType, QWidget* pParent)
    : QDialog(pParent), m_nDeviceType(nDeviceType) {
  auto* pLayout = new QVBoxLayout(this);
  for (const tagDisplayBox& stBox : ScreenDisplayBoxes(nDeviceType)) {
    auto* pBox = new QCheckBox(QString::fromUtf8(DisplayText(stBox.nControl)), this);
    NvrCommon::SetControlId(pBox, stBox.nControl);
    pBox->setChecked((byFlags & stBox.byBit) != 0);
    m_mapBoxes[stBox.nControl] = pBox;
    pLayout->addWidget(pBox);
  }
  pLayout->addWidget(OkCancel(this));
  // The outputs take the dialog's rows of the language file (the texts above are for a file
  // without them); the title is the camera's, which says what the outputs are linked to.
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_ALARMIN_LTXS_DLG", this);
  setWindowTitle(ConfigText("IDD_ALARMIN_LTXS_DLG"));
}

// Starts from zero, so a bit passed to the constructor without a box for this device type is
// dropped. With boxes for bits 1 and 4 and only the second ticked, the result is 4.
uint8_t CScreenDisplayDlg::Flags() const {
  uint8_t byFlags = 0;
  for (const tagDisplayBox& stBox : ScreenDisplayBoxes(m_nDeviceType))
    if (m_mapBoxes.at(stBox.nControl)->isChecked()) byFlags |= stBox.byBit;
  return byFlags;
}

// Null when the device type has no box for this control.
QCheckBox* CScreenDisplayDlg::Box(int32_t nControl) const {
  auto it = m_mapBoxes.find(nControl);
  return it != m_mapBoxes.end() ? it->second : nullptr;
}

CRecordLinkageDlg::CRecordLinkageDlg(uint32_t dwChannels, int32_t nChannelCount, QWidget* pParent)
    : QDialog(pParent), m_model(dwChannels, nChannelCount) {
  setWindowTitle(ConfigText("IDD_LINKAGE_RECORD_DLG"));
  auto* pGrid = new QGridLayout(this);
  m_pAll = new QCheckBox(ConfigText("IDS_ALL"), this);
  m_pAll->setChecked(m_model.AllCheckedAtStart());
  pGrid->addWidget(m_pAll, 0, 0);
  // All sixteen boxes are created and placed, and those the model does not show are merely hidden.
  // Channels sit eight to a row below the "all" box: c = 10 lands in row 2, column 2.
  for (int32_t c = 0; c < 16; ++c) {
    m_apChannels[c] = new QCheckBox(QString::number(c + 1), this);
    m_apChannels[c]->setChecked(m_model.Checked(c));
    m_apChannels[c]->setVisible(m_model.Shown(c));
    pGrid->addWidget(m_apChannels[c], 1 + c / 8, c % 8);
    connect(m_apChannels[c], &QCheckBox::clicked, this, [this, c](bool bChecked) { m_model.SetChannel(c, bChecked); });
  }
  // The clicked signal comes from the user only, so setChecked in this loop does not run the
  // channel handlers, and SetAll must update the model itself.
  connect(m_pAll, &QCheckBox::clicked, this, [this](bool bChecked) {
    m_model.SetAll(bChecked);
    for (int32_t c = 0; c < 16; ++c) m_apChannels[c]->setChecked(bChecked);
  });
  pGrid->addWidget(OkCancel(this), 3, 0, 1, 8);
}

}  // namespace CameraConfig
