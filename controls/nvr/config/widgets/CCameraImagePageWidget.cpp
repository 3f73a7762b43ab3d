/*
 * Shows the image settings of one selected channel and writes each change into the working picture
 * block. ShowChannel fills the controls from the view that CCameraImageModel::Fill returns; the
 * lists write back through the model's setters when the user picks an entry. The buttons open
 * dialogs that edit a channel's record, which goes back into the block on OK. Each handler asks
 * IsChannel first, or leaves the channel number to the model, because an empty list gives -1 as
 * the current channel.
 */
#include "CCameraImagePageWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

#include "CDisplayParamDialog.h"
#include "CFontChooserDialog.h"
#include "CMaskAreaDialog.h"
#include "CMotionDialogs.h"
#include "COsdDialog.h"
#include "CameraImagePage.h"
#include "ConfigStore.h"
#include "ConfigText.h"
#include "Device.h"
#include "PageSupport.h"
#include "CWidgetTextTarget.h"

namespace NvrConfig {

namespace {

// Returns a reference into the store, so an assignment through it changes the working copy
// directly.
PicCfgStruct& Picture() { return CConfigStore::Instance().Picture().stWorking; }

// The order of the entries matters: the model's setters and the view's positions work with the
// list position, not the text.
void FillList(QComboBox* pList, std::initializer_list<std::pair<const char*, const char*>> entries) {
  for (const auto& [pszKey, pszDefault] : entries) pList->addItem(LanguageText(pszKey, QString::fromUtf8(pszDefault)));
}

}  // namespace

tagTitleDialogs& TitleDialogs() {
  // Built on the first call and shared afterwards. Callers get a reference, so a replaced function
  // is used from the next click on.
  static tagTitleDialogs s_stDialogs{&EditOsdRecord, &ChooseLatticeFont};
  return s_stDialogs;
}

std::string ChannelListKey(int32_t nNumber) {
  // The fixed part takes 26 characters and a 32-bit number at most 11, so 48 bytes hold any key
  // with its terminator. Number 7 ends in 007, number 12 in 012.
  char szKey[48] = {};
  std::snprintf(szKey, sizeof szKey, "IDS_CAMERA_IMAGE_PAGE_FZ_0%02d", nNumber);
  return szKey;
}

CCameraImagePageWidget::CCameraImagePageWidget(QWidget* pParent) : CConfigPage(pParent) {
  auto* pLayout = new QVBoxLayout(this);
  auto* pTop = new QHBoxLayout();
  m_pChannel = new QComboBox(this);
  m_pNotice = IdLabel(this, 7126, "未绑定");
  pTop->addWidget(IdLabel(this, 7138, "通道:"));
  pTop->addWidget(m_pChannel);
  pTop->addWidget(m_pNotice);
  pTop->addStretch(1);
  pLayout->addLayout(pTop);

  auto button = [](QWidget* pParent, int32_t nControlId, const char* pszText) {
    auto* pButton = new QPushButton(QString::fromUtf8(pszText), pParent);
    NvrCommon::SetControlId(pButton, nControlId);
    return pButton;
  };
  // This row and the other rows sit in containers of their own, so ShowChannel can hide a whole
  // group with one call.
  m_pDisplayRow = new QWidget(this);
  auto* pDisplay = new QHBoxLayout(m_pDisplayRow);
  pDisplay->setContentsMargins(0, 0, 0, 0);
  m_pDisplayButton = button(m_pDisplayRow, 388, "设置");
  pDisplay->addWidget(IdLabel(m_pDisplayRow, 7174, "图像参数:"));
  pDisplay->addWidget(m_pDisplayButton);
  pDisplay->addStretch(1);
  pLayout->addWidget(m_pDisplayRow);

  m_pOtherRows = new QWidget(this);
  auto* pGrid = new QGridLayout(m_pOtherRows);
  pGrid->setContentsMargins(0, 0, 0, 0);
  m_pName = new QLineEdit(m_pOtherRows);
  // The title can't be typed here; it changes through SetTitle, where the font is chosen along
  // with it.
  m_pName->setReadOnly(true);
  m_pName->setAlignment(Qt::AlignCenter);
  m_pNameButton = button(m_pOtherRows, 389, "设置");
  m_pMask = new QComboBox(m_pOtherRows);
  // Position 0 means on in this list and in the video-loss list, but off in the motion list, so
  // the handlers below enable their buttons on opposite tests.
  FillList(m_pMask, {{"IDS_CAMERA_IMAGE_PAGE_SPZG_01", "开启"}, {"IDS_CAMERA_IMAGE_PAGE_SPZG_02", "关闭"}});
  m_pMaskButton = button(m_pOtherRows, 390, "设置");
  m_pMotion = new QComboBox(m_pOtherRows);
  FillList(m_pMotion, {{"IDS_CAMERA_IMAGE_PAGE_YDZC_01", "关闭"}, {"IDS_CAMERA_IMAGE_PAGE_YDZC_02", "低"},
                       {"IDS_CAMERA_IMAGE_PAGE_YDZC_03", "中"}, {"IDS_CAMERA_IMAGE_PAGE_YDZC_04", "高"}});
  m_pMotionButton = button(m_pOtherRows, 392, "设置");
  m_pOsd = new QComboBox(m_pOtherRows);
  FillList(m_pOsd, {{"IDS_CAMERA_IMAGE_PAGE_DJMC_004", "不显示"}, {"IDS_CAMERA_IMAGE_PAGE_DJMC_001", "时间"},
                    {"IDS_CAMERA_IMAGE_PAGE_DJMC_002", "名称"}, {"IDS_CAMERA_IMAGE_PAGE_DJMC_003", "时间和名称"}});
  m_pOsdButton = button(m_pOtherRows, 393, "设置");
  m_pLoss = new QComboBox(m_pOtherRows);
  FillList(m_pLoss, {{"IDS_CAMERA_IMAGE_PAGE_SPJC_01", "开启"}, {"IDS_CAMERA_IMAGE_PAGE_SPJC_02", "关闭"}});
  m_pLossButton = button(m_pOtherRows, 391, "设置");
  m_pCopyTarget = new QComboBox(m_pOtherRows);
  m_pCopyButton = button(m_pOtherRows, 394, "复制");
  // The order of this table is the order of the rows on the page; the ids tie each label to its
  // text in the language file.
  const struct {
    int32_t nLabel;
    const char* pszLabel;
    QWidget* pField;
    QPushButton* pButton;
  } kRows[] = {{7175, "通道名称:", m_pName, m_pNameButton}, {7176, "视频遮盖:", m_pMask, m_pMaskButton},
               {7177, "移动侦测:", m_pMotion, m_pMotionButton}, {7178, "叠加信息:", m_pOsd, m_pOsdButton},
               {7180, "视频检测:", m_pLoss, m_pLossButton},      {7179, "复制到:", m_pCopyTarget, m_pCopyButton}};
  int32_t nRow = 0;
  for (const auto& stRow : kRows) {
    pGrid->addWidget(IdLabel(m_pOtherRows, stRow.nLabel, stRow.pszLabel), nRow, 0);
    pGrid->addWidget(stRow.pField, nRow, 1);
    pGrid->addWidget(stRow.pButton, nRow, 2);
    ++nRow;
  }
  pGrid->setColumnStretch(1, 1);
  pLayout->addWidget(m_pOtherRows);
  pLayout->addStretch(1);
  // Runs once the labels and buttons exist and carry their ids, since the texts are matched to
  // controls already on the page.
  ApplyPageTexts(this, "IDD_CAMERA_IMAGE_PAGE");
  // The notice's template text gives way to the string of its own.
  m_pNotice->setText(LanguageText("IDS_STR_NO_BIND", QString::fromUtf8("未绑定")));

  // The channel list reacts to every index change, while the setting lists use activated, which Qt
  // emits only for a choice by the user. ShowChannel can therefore set their positions without
  // writing anything back into the block.
  connect(m_pChannel, &QComboBox::currentIndexChanged, this, [this] { ShowChannel(); });
  connect(m_pMask, &QComboBox::activated, this, [this](int nPosition) {
    CCameraImageModel::SetMask(Channel(), nPosition);
    m_pMaskButton->setEnabled(nPosition == 0);
  });
  connect(m_pLoss, &QComboBox::activated, this, [this](int nPosition) {
    CCameraImageModel::SetVideoLoss(Channel(), nPosition);
    m_pLossButton->setEnabled(nPosition == 0);
  });
  connect(m_pMotion, &QComboBox::activated, this, [this](int nPosition) {
    CCameraImageModel::SetMotion(Channel(), nPosition);
    m_pMotionButton->setEnabled(nPosition != 0);
  });
  connect(m_pOsd, &QComboBox::activated, this, [this](int nPosition) {
    const int32_t nChannel = Channel();
    // The channel indexes OSDCfg below, so an empty selection of -1 has to leave before that.
    if (!CCameraImageModel::IsChannel(nChannel)) return;
    CCameraImageModel::SetOsd(nChannel, nPosition);
    // The button follows the record as SetOsd left it, not the list position.
    m_pOsdButton->setEnabled(Picture().OSDCfg[nChannel].ShowOsd != 0);
  });
  connect(m_pDisplayButton, &QPushButton::clicked, this, &CCameraImagePageWidget::OpenDisplayParams);
  connect(m_pMaskButton, &QPushButton::clicked, this, &CCameraImagePageWidget::OpenMask);
  connect(m_pMotionButton, &QPushButton::clicked, this, &CCameraImagePageWidget::OpenMotion);
  connect(m_pLossButton, &QPushButton::clicked, this, &CCameraImagePageWidget::OpenVideoLoss);
  connect(m_pOsdButton, &QPushButton::clicked, this, &CCameraImagePageWidget::OpenOsd);
  connect(m_pNameButton, &QPushButton::clicked, this, &CCameraImagePageWidget::SetTitle);
  connect(m_pCopyButton, &QPushButton::clicked, this, &CCameraImagePageWidget::CopyToChannels);
}

int32_t CCameraImagePageWidget::Channel() const { return m_pChannel->currentIndex(); }

void FillChannelLists(QComboBox* pChannels, QComboBox* pCopyTargets) {
  const int32_t nCount = CConfigStore::ChannelCount();
  // With an unchanged count the lists are left alone, so the selected channel survives a reload of
  // the page.
  if (pChannels->count() == nCount) return;
  // Clearing and refilling would otherwise emit currentIndexChanged and run ShowChannel on a
  // half-built list.
  pChannels->blockSignals(true);
  pChannels->clear();
  pCopyTargets->clear();
  pCopyTargets->addItem(LanguageText(ChannelListKey(1).c_str(), QString::fromUtf8("全部")));
  // Key number 1 is the entry for all channels, so channel p uses p + 2: channel 0 is shown as 1
  // and takes the key ending in 002.
  for (int32_t p = 0; p < nCount; ++p) {
    const QString strDefault = QString::fromUtf8("通道%1").arg(p + 1);
    pChannels->addItem(LanguageText(ChannelListKey(p + 2).c_str(), strDefault));
    pCopyTargets->addItem(LanguageText(ChannelListKey(p + 2).c_str(), strDefault));
  }
  pChannels->setCurrentIndex(nCount > 0 ? 0 : -1);
  pCopyTargets->setCurrentIndex(0);
  pChannels->blockSignals(false);
}

void CCameraImagePageWidget::LoadPage() {
  FillChannelLists(m_pChannel, m_pCopyTarget);
  // Called explicitly because the refill above is silent, and an unchanged list emits nothing
  // either.
  ShowChannel();
}

void CCameraImagePageWidget::ShowChannel() {
  const int32_t nChannel = Channel();
  if (!CCameraImageModel::IsChannel(nChannel)) return;
  const tagImagePageView stView = CCameraImageModel::Fill(nChannel);
  // An unbound channel shows only the notice. A bound one shows the display row, and the other
  // rows only if the view allows all settings.
  m_pNotice->setVisible(!stView.bSourceBound);
  m_pDisplayRow->setVisible(stView.bSourceBound);
  m_pOtherRows->setVisible(stView.bSourceBound && stView.bAllSettings);
  m_pOsd->setCurrentIndex(stView.nOsdPosition);
  // Without all settings the other rows are hidden, and their remaining fields keep the values of
  // the channel shown before.
  if (!stView.bAllSettings) return;
  m_pName->setText(QString::fromStdString(stView.strName));
  m_pMask->setCurrentIndex(stView.nMaskPosition);
  m_pMaskButton->setEnabled(stView.bMaskButton);
  m_pLoss->setCurrentIndex(stView.nLossPosition);
  m_pLossButton->setEnabled(stView.bLossButton);
  m_pMotion->setCurrentIndex(stView.nMotionPosition);
  m_pMotionButton->setEnabled(stView.bMotionButton);
  m_pOsdButton->setEnabled(stView.bOsdButton);
}

void CCameraImagePageWidget::OpenDisplayParams() {
  const int32_t nChannel = Channel();
  if (!CCameraImageModel::IsChannel(nChannel)) return;
  auto pDialog = std::make_unique<CDisplayParamDialog>(Picture().Chroma[nChannel], window());
  // The block changes only on OK; after Cancel the dialog's values are dropped with it.
  if (RunConfigDialog(*pDialog) == QDialog::Accepted) Picture().Chroma[nChannel] = pDialog->Chroma();
}

void CCameraImagePageWidget::OpenMask() {
  const int32_t nChannel = Channel();
  if (!CCameraImageModel::IsChannel(nChannel)) return;
  // The mask is switched on before the copy is taken, so the dialog's record carries the flag. The
  // block keeps the flag even if the dialog is cancelled.
  Picture().Mosaic[nChannel].EnableMosaic = 1;
  // Declared before the dialog, so it outlives it. StoreAreas runs only after OK, and the filled
  // copy then replaces the channel's record.
  MosaicStruct stMosaic = Picture().Mosaic[nChannel];
  NCL::Channel* pChannel = m_pDevice != nullptr ? m_pDevice->GetChannel(nChannel) : nullptr;
  auto pDialog = std::make_unique<CMaskAreaDialog>(pChannel, stMosaic, window());
  if (RunConfigDialog(*pDialog) != QDialog::Accepted) return;
  pDialog->StoreAreas();
  Picture().Mosaic[nChannel] = stMosaic;
}

void CCameraImagePageWidget::OpenMotion() {
  const int32_t nChannel = Channel();
  if (!CCameraImageModel::IsChannel(nChannel)) return;
  auto pMotion = std::make_unique<MotionStruct>(Picture().Motion[nChannel]);
  // Without a device the dialog gets a null channel, for which a live picture window starts no
  // stream.
  NCL::Channel* pChannel = m_pDevice != nullptr ? m_pDevice->GetChannel(nChannel) : nullptr;
  auto pDialog = std::make_unique<CMotionSetDialog>(pChannel, *pMotion, window());
  if (RunConfigDialog(*pDialog) == QDialog::Accepted) Picture().Motion[nChannel] = *pMotion;
}

void CCameraImagePageWidget::OpenVideoLoss() {
  const int32_t nChannel = Channel();
  if (!CCameraImageModel::IsChannel(nChannel)) return;
  // Set in the block itself before the copy, so detection stays enabled whichever button ends the
  // dialog.
  Picture().VILost[nChannel].Enable = 1;
  auto pLoss = std::make_unique<VILostStruct>(Picture().VILost[nChannel]);
  auto pDialog = std::make_unique<CVideoLossDialog>(*pLoss, window());
  if (RunConfigDialog(*pDialog) == QDialog::Accepted) Picture().VILost[nChannel] = *pLoss;
}

void CCameraImagePageWidget::OpenOsd() {
  const int32_t nChannel = Channel();
  if (!CCameraImageModel::IsChannel(nChannel) || !TitleDialogs().fnOsd) return;
  OSDCfgStruct stOsd = Picture().OSDCfg[nChannel];
  // The function edits a local copy, so a false answer leaves the channel's record as it was.
  if (TitleDialogs().fnOsd(window(), stOsd)) Picture().OSDCfg[nChannel] = stOsd;
}

void CCameraImagePageWidget::SetTitle() {
  const int32_t nChannel = Channel();
  if (!CCameraImageModel::IsChannel(nChannel)) return;
  std::string strText = m_pName->text().toStdString();
  // Text and font are both copies; nothing is renamed unless the font dialog answers true.
  LatticeFont stFont = CConfigStore::Instance().m_astChannelFonts[nChannel];
  if (!TitleDialogs().fnFont || !TitleDialogs().fnFont(window(), strText, stFont)) return;
  const char* pszError = CCameraImageModel::RenameWithFont(NCL::Ciu(), nChannel, strText, stFont);
  // The name is read back from the model, so the field shows what is stored whether or not the
  // rename succeeded. This comes before the error box, which would otherwise appear over the old
  // text.
  m_pName->setText(QString::fromStdString(CCameraImageModel::Fill(nChannel).strName));
  if (pszError != nullptr) ShowConfigError(this, LanguageText(pszError, QString::fromLatin1(pszError)));
}

void CCameraImagePageWidget::CopyToChannels() {
  // Position 0 of the target list stands for all channels and position p + 1 for channel p, so
  // position 3 copies to channel 2.
  CCameraImageModel::CopyToChannels(Channel(), m_pCopyTarget->currentIndex());
}

}  // namespace NvrConfig
