/*
 * Builds a column of buttons for device maintenance. Restoring the defaults is done here after a
 * question, while export, import, upgrade and the PTZ protocols each open a dialog created for
 * that click. These dialogs run through m_fnRunDialog, which is read at the click, so a
 * replacement set after construction takes effect.
 */
#include "CDeviceSysPage.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "CPtzProtocolDialog.h"
#include "CTransferDialogs.h"
#include "CWidgetTextTarget.h"
#include "DeviceSysPage.h"
#include "PageSupport.h"

namespace NvrConfig {

CDeviceSysPage::CDeviceSysPage(QWidget* pParent) : CConfigPage(pParent) {
  auto* pColumn = new QVBoxLayout(this);
  auto addButton = [&](int32_t nControlId, const char* pszText) {
    auto* pButton = new QPushButton(QString::fromUtf8(pszText), this);
    NvrCommon::SetControlId(pButton, nControlId);
    pButton->setMinimumWidth(160);
    pColumn->addWidget(pButton, 0, Qt::AlignHCenter);
    return pButton;
  };
  m_pRestore = addButton(550, "恢复默认设置");
  m_pExport = addButton(551, "导出参数设置");
  m_pImport = addButton(552, "导入参数设置");
  m_pUpgrade = addButton(554, "系统升级");
  m_pPtzProtocol = addButton(553, "云台协议管理");
  // The NVR's page never shows the PTZ protocol button.
  m_pPtzProtocol->hide();
  pColumn->addStretch();
  ApplyPageTexts(this, "IDD_DEVICE_SYS_PAGE");
  connect(m_pRestore, &QPushButton::clicked, this, &CDeviceSysPage::OnRestoreDefaults);
  connect(m_pExport, &QPushButton::clicked, this, [this] {
    // The dialog lives on the stack of this handler, so m_fnRunDialog must be finished with it
    // when it returns.
    CExportDialog dialog(window());
    m_fnRunDialog(dialog);
  });
  connect(m_pImport, &QPushButton::clicked, this, [this] {
    CUploadDialog dialog(CUploadDialog::eKind::eImport, window());
    m_fnRunDialog(dialog);
  });
  connect(m_pUpgrade, &QPushButton::clicked, this, [this] {
    CUploadDialog dialog(CUploadDialog::eKind::eUpgrade, window());
    m_fnRunDialog(dialog);
  });
  connect(m_pPtzProtocol, &QPushButton::clicked, this, [this] {
    CPtzProtocolDialog dialog(window());
    m_fnRunDialog(dialog);
  });
  m_fnRunDialog = [](QDialog& dialog) { dialog.exec(); };
}

void CDeviceSysPage::OnRestoreDefaults() {
  if (!PagePrompts().fnAsk(this, "IDS_DEVICE_SYS_TIP1")) return;
  // The restore runs first, and the text key it returns picks the message shown.
  PagePrompts().fnTell(this, RestoreFactoryDefaults(PageCiu(), PageUser()));
}

}  // namespace NvrConfig
