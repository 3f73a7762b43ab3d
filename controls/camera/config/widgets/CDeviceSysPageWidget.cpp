/*
 * Offers the device-wide actions as a column of buttons: restoring defaults, exporting and
 * importing parameters, upgrading, and managing PTZ protocols. Restoring asks and reports through
 * PagePrompts, while the others build a dialog and hand it to m_fnRunDialog. The PTZ action also
 * carries its results back into the mirror held by the tab model.
 */
#include "CDeviceSysPageWidget.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "CPtzProtocolDialog.h"
#include "CWidgetTextTarget.h"
#include "CTransferDialogs.h"
#include "DeviceSysModel.h"
#include "LanguageDoc.h"
#include "PageSupport.h"

namespace CameraConfig {

CDeviceSysPageWidget::CDeviceSysPageWidget(CCameraTabModel& tabs, NCL::ICiu& ciu, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs), m_ciu(ciu) {
  setObjectName(QStringLiteral("CDeviceSysPage"));
  // The handlers pass dialogs that are local variables, so any replacement runner must be finished
  // with the dialog when it returns.
  m_fnRunDialog = [](QDialog& dialog) { dialog.exec(); };
  auto* pColumn = new QVBoxLayout(this);
  const auto addButton = [&](int32_t nControlId, const char* pszText) {
    auto* pButton = new QPushButton(QString::fromUtf8(pszText), this);
    NvrCommon::SetControlId(pButton, nControlId);
    pButton->setMinimumWidth(160);
    pColumn->addWidget(pButton, 0, Qt::AlignHCenter);
    return pButton;
  };
  m_pRestore = addButton(550, "恢复默认设置");
  m_pExport = addButton(551, "导出参数设置");
  m_pImport = addButton(552, "导入参数设置");
  m_pPtzProtocol = addButton(553, "云台协议管理");
  m_pUpgrade = addButton(554, "系统升级");
  // Takes up the spare height so that the buttons stay together at the top.
  pColumn->addStretch();
  // The buttons' texts of the control's language file, where it has them.
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_DEVICE_SYS_PAGE", this);
  // The layout gives a hidden button no space, so the column closes up when this one is not shown.
  m_pPtzProtocol->setVisible(PtzProtocolButtonShown(tabs.Device().nDeviceType));
  const int32_t hUser = tabs.Device().hUser;
  connect(m_pRestore, &QPushButton::clicked, this, &CDeviceSysPageWidget::OnRestoreDefaults);
  connect(m_pExport, &QPushButton::clicked, this, [this, hUser] {
    // The parent is the top-level window, so the modal dialog belongs to the whole configuration
    // window and not just this page.
    NvrConfig::CExportDialog dialog(m_ciu, hUser, window());
    m_fnRunDialog(dialog);
  });
  connect(m_pImport, &QPushButton::clicked, this, [this, hUser] {
    NvrConfig::CUploadDialog dialog(NvrConfig::CUploadDialog::eKind::eImport, m_ciu, hUser, window());
    m_fnRunDialog(dialog);
  });
  connect(m_pUpgrade, &QPushButton::clicked, this, [this, hUser] {
    NvrConfig::CUploadDialog dialog(NvrConfig::CUploadDialog::eKind::eUpgrade, m_ciu, hUser, window());
    m_fnRunDialog(dialog);
  });
  connect(m_pPtzProtocol, &QPushButton::clicked, this, &CDeviceSysPageWidget::OnPtzProtocols);
}

// Declining the question ends here with nothing changed. RestoreDefaults runs while the argument
// of fnTell is evaluated, so the message appears only after it has returned and shows its result.
void CDeviceSysPageWidget::OnRestoreDefaults() {
  if (!NvrConfig::PagePrompts().fnAsk(this, "IDS_DEVICE_SYS_TIP1")) return;
  NvrConfig::PagePrompts().fnTell(this, RestoreDefaults(m_tabs, m_ciu));
}

void CDeviceSysPageWidget::OnPtzProtocols() {
  // The dialog edits a table record; each change it made on the camera goes back to the mirror.
  auto pTable = std::make_unique<PTZProCfgStruct>();
  // The record is filled from the mirror before the dialog receives it by reference. It is
  // declared ahead of the dialog and so is destroyed after it.
  PtzTableOf(m_tabs.Mirror(), *pTable);
  PTZProCfgStruct& stTable = *pTable;
  // The callback stores the whole table each time the dialog calls it, which is why the way the
  // dialog was closed is not examined afterwards.
  NvrConfig::CPtzProtocolDialog dialog(m_ciu, m_tabs.Device().hUser, stTable,
                                       [this, &stTable] { StorePtzTable(m_tabs.Mirror(), stTable); }, window());
  m_fnRunDialog(dialog);
}

}  // namespace CameraConfig
