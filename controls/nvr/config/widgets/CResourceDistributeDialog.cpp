/*
 * Offers the modes that ResourceModes lists for the model's channel count, with one tick box per
 * channel. The constructor fills the controls from m_model, and OnModeChanged keeps the
 * description and the boxes in step with the chosen mode. On OK, accept packs the ticks into a bit
 * mask and hands it to the model with the mode; the model's outcome decides whether the dialog
 * closes, reports or asks.
 */
#include "CResourceDistributeDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "CWidgetTextTarget.h"
#include "PageSupport.h"

namespace NvrConfig {

CResourceDistributeDialog::CResourceDistributeDialog(QWidget* pParent) : QDialog(pParent) {
  setWindowTitle(QStringLiteral("资源分配模式设定"));
  auto* pGrid = new QGridLayout(this);
  // The mode label is a static without an id of its own; its row goes by 9001.
  pGrid->addWidget(IdLabel(this, 9001, "模式"), 0, 0);
  m_pMode = new QComboBox(this);
  NvrCommon::SetControlId(m_pMode, 7090);
  pGrid->addWidget(m_pMode, 0, 1, 1, 7);
  auto* pLine = new QFrame(this);
  pLine->setFrameShape(QFrame::HLine);
  pGrid->addWidget(pLine, 1, 0, 1, 8);
  // Eight boxes a row from grid row 2: g = 9 is labelled 10, has id 7100 and stands in row 3,
  // column 1.
  for (int g = 0; g < 16; ++g) {
    m_apChannels[g] = new QCheckBox(QString::number(g + 1), this);
    NvrCommon::SetControlId(m_apChannels[g], 7091 + g);
    pGrid->addWidget(m_apChannels[g], 2 + g / 8, g % 8);
  }
  m_pDescription = new QLabel(this);
  NvrCommon::SetControlId(m_pDescription, 7107);
  m_pDescription->setWordWrap(true);
  pGrid->addWidget(m_pDescription, 4, 0, 1, 8);
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  pGrid->addWidget(pButtons, 5, 0, 1, 8);
  connect(pButtons, &QDialogButtonBox::accepted, this, &CResourceDistributeDialog::accept);
  connect(pButtons, &QDialogButtonBox::rejected, this, &CResourceDistributeDialog::reject);
  // The device's texts for this dialog stand under the record schedule's dialog key.
  ApplyPageTexts(this, "IDD_RECORDSCHEDULE");

  // Without a mode table the combo stays empty and its signal unconnected.
  const tagResourceMode* pModes = ResourceModes(m_model.Channels());
  if (pModes == nullptr) {
    for (QCheckBox* pBox : m_apChannels) pBox->hide();
    return;
  }
  for (int n = 0; n < 3; ++n) m_pMode->addItem(PageText(pModes[n].pszModeKey, pModes[n].pszModeKey));
  m_pMode->setCurrentIndex(m_model.Mode() >= 0 && m_model.Mode() <= 2 ? m_model.Mode() : -1);
  for (int g = 0; g < 16; ++g) {
    if (g >= m_model.Channels()) m_apChannels[g]->hide();
    // Bit g of the mask is channel g, so mask 5 ticks the boxes labelled 1 and 3. Boxes past the
    // channel count stay unticked and add no bit in accept.
    m_apChannels[g]->setChecked(g < m_model.Channels() && (m_model.Mask() >> g & 1u) != 0);
  }
  connect(m_pMode, &QComboBox::activated, this, &CResourceDistributeDialog::OnModeChanged);
  // activated fires only for a user's choice, so the first state is set by hand.
  OnModeChanged();
}

void CResourceDistributeDialog::OnModeChanged() {
  const tagResourceMode* pModes = ResourceModes(m_model.Channels());
  const int nMode = m_pMode->currentIndex();
  if (pModes == nullptr) return;
  m_pDescription->setText(nMode >= 0 && nMode <= 2 ? PageText(pModes[nMode].pszDescriptionKey) : QString());
  // Mode 0 hides the boxes but keeps their ticks, so accept still passes them on.
  for (int g = 0; g < m_model.Channels() && g < 16; ++g) m_apChannels[g]->setVisible(nMode != 0);
}

void CResourceDistributeDialog::accept() {
  uint32_t dwChecked = 0;
  for (int g = 0; g < 16; ++g)
    if (m_apChannels[g]->isChecked()) dwChecked |= 1u << g;
  int32_t nLimit = 0;
  bool bConfirmed = false;
  // The first pass is unconfirmed. A yes to the question repeats the call with the same mode and
  // mask, now confirmed; a no leaves the dialog open.
  for (;;) {
    switch (m_model.Accept(PageCiu(), PageUser(), m_pMode->currentIndex(), dwChecked, bConfirmed, &nLimit)) {
      // The base class is named because a plain accept() would call this override again.
      case CResourceDistribution::eOutcome::eClose: QDialog::accept(); return;
      case CResourceDistribution::eOutcome::eNoModes: return;
      case CResourceDistribution::eOutcome::eTooMany:
        PagePrompts().fnTellText(this, FormatText(PageText("IDS_RESOURCEDISTRIBUTE_001", "%d"), {QString::number(nLimit)}));
        return;
      case CResourceDistribution::eOutcome::eSendFailed: PagePrompts().fnTell(this, "IDS_SAVE_ERROR_012"); return;
      case CResourceDistribution::eOutcome::eConfirmMode:
        if (!PagePrompts().fnAsk(this, "IDS_RESOURCEDISTRIBUTE_00")) return;
        bConfirmed = true;
        continue;
    }
  }
}

}  // namespace NvrConfig
