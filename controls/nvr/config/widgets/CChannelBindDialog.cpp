/*
 * Edits the list of video source devices and binds decoder channels to their source channels, with
 * a preview of the chosen source. A source channel is known by one integer key, held by both the
 * tree and the source list, with kNoSource for unbound. A choice by the user is stored in
 * CChannelBindModel, kept in m_nRequestedKey and handed to the worker, whose thread plays it into
 * the preview window. Its results come back through the event queue to ShowState. The worker has
 * to stop before that window is destroyed.
 */
#include "CChannelBindDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CVideoSurface.h"
#include "CWidgetTextTarget.h"
#include "ConfigText.h"

namespace NvrConfig {

namespace {

// Used for the tree and the decoder list. The source list keeps its keys under Qt::UserRole, the
// default of addItem, findData and currentData, so the two must not be mixed.
constexpr int kDataRole = Qt::UserRole + 1;

}  // namespace

CSourceDeviceDialog::CSourceDeviceDialog(int32_t nSlot, QWidget* pParent) : QDialog(pParent), m_nSlot(nSlot) {
  // The fields start from what the model holds for this slot, and accept writes them back to the
  // same slot.
  const tagSourceDeviceInput stShown = CChannelBindModel::SourceDevice(nSlot);
  auto* pForm = new QFormLayout(this);
  // The labels' rows in the language file go by the ids 9001 to 9005 of this dialog.
  auto edit = [&](int32_t nLabelId, const char* pszLabel, const std::string& strText) {
    auto* pEdit = new QLineEdit(QString::fromStdString(strText), this);
    auto* pLabel = new QLabel(QString::fromUtf8(pszLabel), this);
    NvrCommon::SetControlId(pLabel, nLabelId);
    pForm->addRow(pLabel, pEdit);
    return pEdit;
  };
  m_pAddress = edit(9001, "设备地址:", stShown.strAddress);
  m_pPort = edit(9002, "端口:", std::to_string(stShown.dwPort));
  m_pPort->setValidator(new QIntValidator(0, 65535, m_pPort));
  m_pUserName = edit(9003, "用户名:", stShown.strUserName);
  m_pPassword = edit(9004, "密码:", stShown.strPassword);
  m_pPassword->setEchoMode(QLineEdit::Password);
  m_pChannels = edit(9005, "通道数:", std::to_string(stShown.dwChannels));
  m_pChannels->setValidator(new QIntValidator(0, kMaxSourceChannels, m_pChannels));
  pForm->addRow(OkCancelButtons(this, 1, 2));
  ApplyDialogCaption(*this, "IDD_SOURCE_DEVICE_DLG", QString::fromUtf8("视频源设备"));
}

void CSourceDeviceDialog::accept() {
  tagSourceDeviceInput stInput;
  // Only the address is trimmed; spaces in the user name or password may belong to them.
  stInput.strAddress = m_pAddress->text().trimmed().toStdString();
  // toUInt answers 0 for text it can't convert, so an empty port or channel count is stored as 0.
  stInput.dwPort = m_pPort->text().toUInt();
  stInput.strUserName = m_pUserName->text().toStdString();
  stInput.strPassword = m_pPassword->text().toStdString();
  stInput.dwChannels = m_pChannels->text().toUInt();
  CChannelBindModel::StoreSourceDevice(m_nSlot, stInput);
  QDialog::accept();
}

std::function<bool(QWidget*, int32_t)>& SourceDeviceDialog() {
  // The dialog opener can be replaced through the returned reference. It answers true only on OK,
  // when accept has already stored the device, so callers just have to refresh their lists.
  static std::function<bool(QWidget*, int32_t)> s_fnDialog = [](QWidget* pOwner, int32_t nSlot) {
    CSourceDeviceDialog dialog(nSlot, pOwner);
    return RunConfigDialog(dialog) == QDialog::Accepted;
  };
  return s_fnDialog;
}

CChannelBindDialog::CChannelBindDialog(NCL::ICiu& ciu, QWidget* pParent) : QDialog(pParent) {
  auto* pLayout = new QHBoxLayout(this);
  auto* pSources = new QGroupBox(QString::fromUtf8("视频源设备列表"), this);
  auto* pLeft = new QVBoxLayout(pSources);
  m_pTree = new QTreeWidget(pSources);
  m_pTree->setHeaderHidden(true);
  NvrCommon::SetControlId(pSources, 334);
  NvrCommon::SetControlId(m_pTree, 311);
  pLeft->addWidget(m_pTree, 1);
  auto* pButtons = new QHBoxLayout();
  m_pAdd = new QPushButton(QString::fromUtf8("添加"), pSources);
  m_pModify = new QPushButton(QString::fromUtf8("修改"), pSources);
  m_pDelete = new QPushButton(QString::fromUtf8("删除"), pSources);
  m_pSave = new QPushButton(QString::fromUtf8("保存"), pSources);
  NvrCommon::SetControlId(m_pAdd, 301);
  NvrCommon::SetControlId(m_pModify, 302);
  NvrCommon::SetControlId(m_pDelete, 303);
  NvrCommon::SetControlId(m_pSave, 304);
  for (QPushButton* pButton : {m_pAdd, m_pModify, m_pDelete, m_pSave}) pButtons->addWidget(pButton);
  pLeft->addLayout(pButtons);
  pLayout->addWidget(pSources, 1);

  auto* pRight = new QVBoxLayout();
  auto* pBinding = new QGroupBox(QString::fromUtf8("通道绑定"), this);
  auto* pGrid = new QGridLayout(pBinding);
  m_pDecoder = new QComboBox(pBinding);
  m_pSource = new QComboBox(pBinding);
  NvrCommon::SetControlId(pBinding, 335);
  NvrCommon::SetControlId(m_pDecoder, 273);
  NvrCommon::SetControlId(m_pSource, 274);
  auto* pDecoderLabel = new QLabel(QString::fromUtf8("解码通道"), pBinding);
  auto* pSourceLabel = new QLabel(QString::fromUtf8("视频源通道"), pBinding);
  NvrCommon::SetControlId(pDecoderLabel, 336);
  NvrCommon::SetControlId(pSourceLabel, 7127);
  pGrid->addWidget(pDecoderLabel, 0, 0);
  pGrid->addWidget(m_pDecoder, 0, 1);
  pGrid->addWidget(pSourceLabel, 1, 0);
  pGrid->addWidget(m_pSource, 1, 1);
  pRight->addWidget(pBinding);
  auto* pPicture = new QGroupBox(QString::fromUtf8("视频源图像"), this);
  auto* pPictureLayout = new QVBoxLayout(pPicture);
  NvrCommon::SetControlId(pPicture, 337);
  m_pState = new QLabel(pPicture);
  NvrCommon::SetControlId(m_pState, 7122);
  m_pPreview = new Platform::CVideoSurface(pPicture);
  m_pPreview->setMinimumSize(352, 288);
  pPictureLayout->addWidget(m_pState);
  pPictureLayout->addWidget(m_pPreview, 1);
  pRight->addWidget(pPicture, 1);
  pLayout->addLayout(pRight, 1);

  // Channels are added in order, so the list position is the channel number, and the binding code
  // uses currentIndex directly. Channel 0 is shown as 1.
  for (int32_t n = 0; n < CChannelBindModel::DecoderChannelCount(); ++n) {
    m_pDecoder->addItem(QString::number(n + 1));
    m_pDecoder->setItemData(n, n, kDataRole);
  }
  // activated fires only for a choice by the user, so refilling the lists or showing a binding
  // from code never stores one.
  connect(m_pDecoder, &QComboBox::activated, this, &CChannelBindDialog::DecoderChannelChanged);
  connect(m_pSource, &QComboBox::activated, this, &CChannelBindDialog::SourceChannelChanged);
  connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, &CChannelBindDialog::TreeDoubleClicked);
  connect(m_pAdd, &QPushButton::clicked, this, &CChannelBindDialog::AddSource);
  connect(m_pModify, &QPushButton::clicked, this, &CChannelBindDialog::ModifySource);
  connect(m_pDelete, &QPushButton::clicked, this, &CChannelBindDialog::DeleteSource);
  // Bindings and devices reach the model as they are changed, so this button only closes the
  // dialog; accept goes through done, which stops the worker.
  connect(m_pSave, &QPushButton::clicked, this, &QDialog::accept);
  ApplyDialogCaption(*this, "IDD_CHANNEL_BIND_DLG", QString::fromUtf8("通道绑定配置"));

  // Comes before the worker starts because it sets m_nRequestedKey through ShowBinding, and the
  // first WakeWorker below asks for that key.
  FillTree(true);
  // The worker reports on its own thread; the result is shown on this one (and dropped once the
  // dialog is gone).
  m_pWorker = std::make_unique<CChannelBindWorker>(ciu, m_pPreview->handle(), [this](int32_t nResult) {
    QMetaObject::invokeMethod(this, [this, nResult] { ShowState(nResult); }, Qt::QueuedConnection);
  });
  m_pWorker->Start();
  WakeWorker();
}

// Covers a dialog destroyed without passing through done.
CChannelBindDialog::~CChannelBindDialog() { StopWorker(); }

void CChannelBindDialog::done(int nResult) {
  // The preview ends with the dialog, before its window goes.
  StopWorker();
  QDialog::done(nResult);
}

// After a time-out the pointer is null, so a later StopWorker or WakeWorker does nothing. After a
// normal stop the object stays until the dialog is destroyed.
void CChannelBindDialog::StopWorker() {
  if (m_pWorker && !m_pWorker->Stop()) {
    // A step outlasted the stop time-out: the worker's thread still runs in it, so the object is
    // left to that thread rather than freed under it. It reports nothing any more.
    (void)m_pWorker.release();
  }
}

void CChannelBindDialog::FillTree(bool bSelectFirst) {
  m_pTree->clear();
  m_pSource->clear();
  // The unbound entry has to stay at position 0, where ShowBinding falls back to.
  m_pSource->addItem(LanguageText("IDS_STR_NO_BIND", QString::fromUtf8("未绑定")), kNoSource);
  const std::vector<tagSourceDevice> vecDevices = CChannelBindModel::Devices();
  for (const tagSourceDevice& stDevice : vecDevices) {
    auto* pDevice = new QTreeWidgetItem(m_pTree, {QString::fromStdString(stDevice.strAddress)});
    pDevice->setData(0, kDataRole, stDevice.nSlot);
    // The tree shows channels from 1 but the key is built from 0: the first channel of slot 2
    // reads 1 and holds SourceKey(2, 0).
    for (int32_t k = 0; k < stDevice.nChannels; ++k) {
      auto* pChannel = new QTreeWidgetItem(pDevice, {QString::number(k + 1)});
      pChannel->setData(0, kDataRole, SourceKey(stDevice.nSlot, k));
    }
  }
  for (const auto& [strText, nKey] : CChannelBindModel::SourceEntries())
    m_pSource->addItem(QString::fromStdString(strText), nKey);
  if (bSelectFirst) {
    if (m_pDecoder->count() > 0) m_pDecoder->setCurrentIndex(0);
    if (vecDevices.size() == 1) m_pTree->topLevelItem(0)->setExpanded(true);
  }
  // The source list was emptied above, so the selected decoder channel's binding has to be
  // selected again.
  ShowBinding();
}

void CChannelBindDialog::ShowBinding() {
  const int32_t nKey = CChannelBindModel::BoundKey(m_pDecoder->currentIndex());
  // An unbound channel takes position 0 directly. A bound key that is no longer listed gives -1
  // from findData, which also ends at position 0, and kNoSource is then requested. The stored
  // binding isn't touched here.
  const int nIndex = nKey == kNoSource ? 0 : m_pSource->findData(nKey);
  m_pSource->setCurrentIndex(nIndex < 0 ? 0 : nIndex);
  m_nRequestedKey = nIndex <= 0 ? kNoSource : nKey;
}

void CChannelBindDialog::StoreBinding() {
  const int32_t nChannel = m_pDecoder->currentIndex();
  // With no decoder channel selected there is nothing to bind.
  if (nChannel < 0) return;
  CChannelBindModel::StoreBinding(nChannel, m_pSource->currentIndex() < 0 ? kNoSource : m_pSource->currentData().toInt());
}

void CChannelBindDialog::WakeWorker() {
  // The worker gets its own copy of the source's login data, taken here.
  if (m_pWorker) m_pWorker->Request(CChannelBindModel::Request(m_nRequestedKey));
}

void CChannelBindDialog::DecoderChannelChanged() {
  // Another decoder channel only shows its own binding and moves the preview to it; nothing is
  // stored.
  ShowBinding();
  WakeWorker();
}

void CChannelBindDialog::SourceChannelChanged() {
  StoreBinding();
  // Kept apart from the stored binding, so the preview follows the choice even when no decoder
  // channel is selected.
  m_nRequestedKey = m_pSource->currentIndex() < 0 ? kNoSource : m_pSource->currentData().toInt();
  WakeWorker();
}

void CChannelBindDialog::TreeDoubleClicked(QTreeWidgetItem* pItem) {
  // Only channel rows have a parent. A device row holds a slot number instead of a source key, so
  // it mustn't go further.
  if (pItem == nullptr || pItem->parent() == nullptr) return;
  const int32_t nKey = pItem->data(0, kDataRole).toInt();
  const int nIndex = m_pSource->findData(nKey);
  if (nIndex < 0) return;
  // Selecting from code emits no activated signal, so the storing and the wake-up that
  // SourceChannelChanged would do follow by hand.
  m_pSource->setCurrentIndex(nIndex);
  m_nRequestedKey = nKey;
  StoreBinding();
  WakeWorker();
}

int32_t CChannelBindDialog::SelectedSlot() const {
  const QTreeWidgetItem* pItem = m_pTree->currentItem();
  // Gives a slot only for a device row. With a channel row or nothing selected it is -1, so Modify
  // and Delete do nothing then.
  return pItem == nullptr || pItem->parent() != nullptr ? -1 : pItem->data(0, kDataRole).toInt();
}

void CChannelBindDialog::AddSource() {
  const int32_t nSlot = CChannelBindModel::FreeSlot();
  if (nSlot < 0) {
    ShowConfigError(this, LanguageText("IDS_ERR_NO_IDLE_SRC_DEVICE", QString::fromUtf8("没有空闲的视频源设备")));
    return;
  }
  // The slot is only a proposal until the dialog stores it; on Cancel the tree stays as it is.
  if (SourceDeviceDialog() && SourceDeviceDialog()(this, nSlot)) FillTree(false);
}

void CChannelBindDialog::ModifySource() {
  const int32_t nSlot = SelectedSlot();
  if (nSlot < 0 || !SourceDeviceDialog() || !SourceDeviceDialog()(this, nSlot)) return;
  // Bindings that no longer fit the changed device go first, because FillTree shows the binding it
  // reads from the model.
  CChannelBindModel::DropStaleBindings();
  FillTree(false);
  // Asked again even if the key is the same, since the address or login data behind it may have
  // changed.
  WakeWorker();
}

void CChannelBindDialog::DeleteSource() {
  const int32_t nSlot = SelectedSlot();
  if (nSlot < 0) return;
  if (!AskConfigQuestion(this, LanguageText("IDS_MSG_IS_SURE_DELETE", QString::fromUtf8("确定删除吗?")))) return;
  // The slot goes before the refill, so the lists are rebuilt without it and the preview request
  // follows the binding that is left.
  CChannelBindModel::DeleteSlot(nSlot);
  FillTree(false);
  WakeWorker();
}

void CChannelBindDialog::ShowState(int32_t nResult) {
  const char* pszKey = PreviewStateKey(nResult);
  // A result without a key clears the label. Otherwise the key itself is the fallback text if the
  // language file has no entry.
  m_pState->setText(pszKey == nullptr ? QString() : LanguageText(pszKey, QString::fromLatin1(pszKey)));
}

}  // namespace NvrConfig
