/*
 * Shows a channel's picture with the mask areas of the caller's record; drawing changes the
 * window's areas until StoreAreas copies them back. The record is held by reference and must
 * outlive the dialog.
 */
#include "CMaskAreaDialog.h"

#include <QVBoxLayout>

#include "ConfigText.h"

namespace NvrConfig {

CMaskAreaDialog::CMaskAreaDialog(NCL::Channel* pChannel, MosaicStruct& stMosaic, QWidget* pParent)
    : QDialog(pParent), m_stMosaic(stMosaic) {
  ApplyDialogCaption(*this, "IDD_CAMERA_COVER_AREA_DLG", QString::fromUtf8("设置区域"));
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setContentsMargins(1, 1, 1, 4);
  m_pWindow = new CMaskAreaWindow(this);
  m_pWindow->Areas().Load(m_stMosaic);
  pLayout->addWidget(m_pWindow);
  pLayout->addWidget(OkCancelButtons(this));
  m_pWindow->StartPreview(pChannel);
}

void CMaskAreaDialog::StoreAreas() { m_pWindow->Areas().StoreInto(m_stMosaic); }

}  // namespace NvrConfig
