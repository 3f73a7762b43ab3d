/*
 * Serves the three recording pages (base, manual and event) with one widget, and has the small
 * dialog for typing a bit rate or delay. CRecordStreamModel holds the rules: a user's choice goes
 * through Act() to a model method, and Render() then redraws the page from a fresh View(). The
 * widgets are never the source of the settings, though the copy buttons read positions from their
 * combos. LoadPage() must fill the fixed lists first, because Render() only sets positions in
 * those. The current channel is kept in m_nChannel.
 */
#include "CRecordPageWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "ConfigStore.h"
#include "ConfigTexts.h"

namespace NvrConfig {

namespace {

// The dialog key and the control ids of a page's labels and buttons (the language file's texts
// go by these ids).
struct tagPageControls {
  // The manual page has 0 for the pre-record and delay ids. The constructor builds these rows on
  // each page all the same, and Render() decides whether they are seen.
  const char* pszDialogKey;
  int32_t nFrameRateLabel, nPreRecordLabel, nDelayLabel, nBitrateInput, nDelayInput;
};
tagPageControls ControlsOf(eRecordPage ePage) {
  switch (ePage) {
    case eRecordPage::eBase: return {"IDD_RECORD_BASE_PAGE", 7185, 7186, 340, 1301, 7002};
    case eRecordPage::eManual: return {"IDD_RECORD_MANUAL_PAGE", 7185, 0, 0, 1302, 0};
    case eRecordPage::eEvent: return {"IDD_RECORD_EVENT_PAGE", 842, 7288, 7267, 1303, 1304};
  }
  // Reached only by a value outside the three pages; the empty key and zero ids keep the result
  // defined.
  return {"", 0, 0, 0, 0, 0};
}

// Replaces a combo's list without its signals reaching any slot. A position past the end selects
// nothing: with three texts, position 2 selects the last and 3 gives -1. The same holds for an
// empty list.
void Fill(QComboBox* pCombo, const std::vector<tagText>& vecTexts, int32_t nSelected) {
  const QSignalBlocker blocker(pCombo);
  pCombo->clear();
  for (const tagText& stText : vecTexts) pCombo->addItem(ShownText(stText));
  pCombo->setCurrentIndex(nSelected < pCombo->count() ? nSelected : -1);
}

// A display keeps its text where the model shows none.
void Show(QLineEdit* pEdit, const tagText& stText) {
  if (!stText.strKey.empty()) pEdit->setText(ShownText(stText));
}

}  // namespace

// One class serves both dialogs. eWhich picks the texts, the control ids, the value shown first
// and, in Confirm(), the setter.
CRecordValueDialog::CRecordValueDialog(eKind eWhich, int32_t nChannel, int32_t nRecordIndex, QWidget* pParent)
    : QDialog(pParent), m_eKind(eWhich), m_nChannel(nChannel), m_nRecordIndex(nRecordIndex) {
  const bool bBitrate = eWhich == eKind::eBitrate;
  QString strCaption = QString::fromUtf8("自定义");
  const std::map<int32_t, QString> mapTexts =
      DialogTexts(bBitrate ? "IDD_RECORD_SELFBITRATE_DLG" : "IDD_RECORD_DELAYTIME_DLG", &strCaption);
  auto text = [&](int32_t nId, const char* pszDefault) { return DialogText(mapTexts, nId, pszDefault); };
  setWindowTitle(strCaption);
  auto* pGrid = new QGridLayout(this);
  m_pEdit = new QLineEdit(this);
  m_pEdit->setMaxLength(255);
  // The bit-rate dialog's three statics have no ids of their own; their rows go by 9001 to 9003.
  pGrid->addWidget(new QLabel(bBitrate ? text(9001, "码率上限:") : text(7267, "延迟时间:"), this), 0, 0);
  pGrid->addWidget(m_pEdit, 0, 1);
  pGrid->addWidget(new QLabel(bBitrate ? text(9002, "千比特/秒") : text(7268, "秒"), this), 0, 2);
  pGrid->addWidget(new QLabel(bBitrate ? text(9003, "输入范围为128~10240") : text(7269, "输入范围为10~300"), this),
                   1, 0, 1, 3);
  // The button ids differ between the two dialogs: 1 and 2 for the bit rate, 3 and 4 for the
  // delay.
  m_pOk = new QPushButton(text(bBitrate ? 1 : 3, "确定"), this);
  m_pOk->setDefault(true);
  auto* pCancel = new QPushButton(text(bBitrate ? 2 : 4, "取消"), this);
  auto* pButtons = new QHBoxLayout;
  pButtons->addStretch();
  pButtons->addWidget(m_pOk);
  pButtons->addWidget(pCancel);
  pGrid->addLayout(pButtons, 2, 0, 1, 3);
  connect(m_pOk, &QPushButton::clicked, this, &CRecordValueDialog::Confirm);
  connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);

  // An index out of range falls back to 0, so that reading the first shown value stays inside the
  // arrays: channels below kMaxChannels and record types 0 to 2.
  const CompressChannelStruct& stChannel =
      CConfigStore::Instance().m_stCompress.stWorking.CompressChannel[nChannel >= 0 && nChannel < kMaxChannels ? nChannel : 0];
  const int32_t nValue =
      bBitrate ? stChannel.RecordPara[nRecordIndex >= 0 && nRecordIndex < 3 ? nRecordIndex : 0].VideoBitrateH
               : stChannel.DelayRecordTime;
  m_pEdit->setText(QString::number(nValue));
}

void CRecordValueDialog::Confirm() {
  const std::string strText = m_pEdit->text().toStdString();
  // The setter gets the raw text and does the checking. Null means the value was taken; otherwise
  // the result is the text key of the error.
  const char* pszError =
      m_eKind == eKind::eBitrate
          ? CRecordStreamModel::SetUserBitrate(CConfigStore::Instance(), m_nChannel, m_nRecordIndex, strText)
          : CRecordStreamModel::SetUserDelay(CConfigStore::Instance(), m_nChannel, strText);
  if (pszError == nullptr) {
    accept();
    return;
  }
  // A handler set in m_fnError takes the place of the message box. In both cases the dialog stays
  // open for a correction.
  if (m_fnError) {
    m_fnError(pszError);
    return;
  }
  QMessageBox::critical(this, KeyText("IDS_ERROR"), KeyText(pszError));
}

// Builds the rows for all three page kinds alike; only the texts and their ids depend on ePage.
// The contents come later, from LoadPage() and Render().
CRecordPageWidget::CRecordPageWidget(eRecordPage ePage, QWidget* pParent)
    : CConfigPage(pParent), m_model(ePage, CConfigStore::Instance()) {
  const tagPageControls stControls = ControlsOf(ePage);
  const std::map<int32_t, QString> mapTexts = DialogTexts(stControls.pszDialogKey);
  auto text = [&](int32_t nId, const char* pszDefault) { return DialogText(mapTexts, nId, pszDefault); };
  auto* pGrid = new QGridLayout(this);
  // The helpers below capture nRow by reference and place their widget in the current row. Each
  // ++nRow therefore has to stand between the widgets of two rows.
  int nRow = 0;
  auto label = [&](int32_t nId, const char* pszDefault) {
    auto* pLabel = new QLabel(text(nId, pszDefault), this);
    pGrid->addWidget(pLabel, nRow, 0);
    return pLabel;
  };
  auto combo = [&](int nColumn = 1) {
    auto* pCombo = new QComboBox(this);
    pGrid->addWidget(pCombo, nRow, nColumn);
    return pCombo;
  };
  // A display edit on top of its combo.
  auto edit = [&] {
    // It shares the cell with the combo, and Render() sets which of them is visible. It is
    // disabled because it only displays.
    auto* pEdit = new QLineEdit(this);
    pEdit->setEnabled(false);
    pGrid->addWidget(pEdit, nRow, 1);
    return pEdit;
  };
  auto button = [&](int32_t nId, const char* pszDefault) {
    auto* pButton = new QPushButton(text(nId, pszDefault), this);
    pGrid->addWidget(pButton, nRow, 2);
    return pButton;
  };

  label(7138, "通道:");
  m_pChannel = combo();
  m_pUnbound = new QLabel(KeyText("IDS_STR_NO_BIND", QString::fromUtf8("未绑定")), this);
  pGrid->addWidget(m_pUnbound, ++nRow, 0, 1, 3);
  ++nRow;
  // Three groups are gathered here for Render() to show or hide as a whole: the general rows, the
  // pre-record rows and the copy rows. A widget whose visibility has a rule of its own, such as
  // m_pResolution or m_pDelayInput, stays out of them and is set singly.
  m_vecRows.push_back(label(7181, "码流类型:"));
  m_pStreamType = combo();
  ++nRow;
  m_vecRows.push_back(label(7182, "录像质量:"));
  m_pQuality = combo();
  ++nRow;
  m_vecRows.push_back(label(7183, "分辨率:"));
  m_pResolution = combo();
  m_pResolutionEdit = edit();
  ++nRow;
  m_vecRows.push_back(label(7184, "位率类型:"));
  m_pType = combo();
  m_pTypeEdit = edit();
  ++nRow;
  // The label starts empty, since its text depends on the model's state; Render() sets it.
  m_pLimitLabel = new QLabel(this);
  pGrid->addWidget(m_pLimitLabel, nRow, 0);
  m_vecRows.push_back(m_pLimitLabel);
  m_pLimit = combo();
  m_pLimitEdit = edit();
  m_pBitrateInput = button(stControls.nBitrateInput, "输入");
  ++nRow;
  m_vecRows.push_back(label(stControls.nFrameRateLabel, "帧率:"));
  m_pFrameRate = combo();
  m_pFrameRateEdit = edit();
  ++nRow;
  m_vecPreRecordRows.push_back(label(stControls.nPreRecordLabel, "预录时间:"));
  m_pPreRecord = combo();
  m_vecPreRecordRows.push_back(m_pPreRecord);
  ++nRow;
  m_vecPreRecordRows.push_back(label(stControls.nDelayLabel, "延迟时间:"));
  m_pDelay = combo();
  m_vecPreRecordRows.push_back(m_pDelay);
  m_pDelayInput = button(stControls.nDelayInput, "输入");
  ++nRow;
  m_vecCopyRows.push_back(label(7124, "复制到录像类型:"));
  m_pCopyType = combo();
  m_pCopyTypeButton = button(317, "复制");
  m_vecCopyRows.insert(m_vecCopyRows.end(), {m_pCopyType, m_pCopyTypeButton});
  ++nRow;
  m_vecCopyRows.push_back(label(7125, "复制到通道:"));
  m_pCopyChannel = combo();
  m_pCopyChannelButton = button(628, "复制");
  m_vecCopyRows.insert(m_vecCopyRows.end(), {m_pCopyChannel, m_pCopyChannelButton});
  pGrid->setRowStretch(++nRow, 1);
  pGrid->setColumnStretch(3, 1);
  m_vecRows.insert(m_vecRows.end(), {m_pStreamType, m_pQuality});

  // The fixed lists and the channel and copy lists are filled at every load (LoadPage), the others
  // by Render.
  connect(m_pChannel, &QComboBox::activated, this, [this](int nIndex) {
    // The channel has to change before Render(), which asks the model for the view of m_nChannel.
    m_nChannel = nIndex;
    Render();
  });
  // Ties a combo to the model method that takes the channel and the chosen position. The signal
  // activated comes only from the user, so positions set in Render() do not call the model again.
  auto onActivated = [this](QComboBox* pCombo, void (CRecordStreamModel::*pfnSelect)(int32_t, int32_t)) {
    connect(pCombo, &QComboBox::activated, this,
            [this, pfnSelect](int nIndex) { Act([&](int32_t c) { (m_model.*pfnSelect)(c, nIndex); }); });
  };
  onActivated(m_pStreamType, &CRecordStreamModel::SelectStreamType);
  onActivated(m_pQuality, &CRecordStreamModel::SelectQuality);
  onActivated(m_pResolution, &CRecordStreamModel::SelectResolution);
  onActivated(m_pType, &CRecordStreamModel::SelectBitrateType);
  onActivated(m_pLimit, &CRecordStreamModel::SelectLimit);
  onActivated(m_pFrameRate, &CRecordStreamModel::SelectFrameRate);
  onActivated(m_pPreRecord, &CRecordStreamModel::SelectPreRecord);
  onActivated(m_pDelay, &CRecordStreamModel::SelectDelay);
  // The target is read at the click, as choosing it in the combo changes nothing by itself.
  connect(m_pCopyTypeButton, &QPushButton::clicked, this,
          [this] { Act([this](int32_t c) { m_model.CopyToRecordType(c, m_pCopyType->currentIndex()); }); });
  connect(m_pCopyChannelButton, &QPushButton::clicked, this, [this] {
    Act([this](int32_t c) {
      // The positions shown for pre-record time and delay are passed along with the channel copy;
      // the copy to a record type does without them.
      m_model.CopyToChannel(c, m_pCopyChannel->currentIndex(), m_pPreRecord->currentIndex(), m_pDelay->currentIndex());
    });
  });
  connect(m_pBitrateInput, &QPushButton::clicked, this, [this] { RunValueDialog(CRecordValueDialog::eKind::eBitrate); });
  connect(m_pDelayInput, &QPushButton::clicked, this, [this] { RunValueDialog(CRecordValueDialog::eKind::eDelay); });
}

void CRecordPageWidget::LoadPage() {
  const tagRecordView stView = m_model.View(m_nChannel);
  // The view may answer for another channel than the one asked for, so its channel is taken over
  // before anything else uses it.
  m_nChannel = stView.nChannel;
  Fill(m_pChannel, stView.vecChannels, m_nChannel);
  // The position 0 given to the fixed lists is only a start; the closing Render() selects the
  // model's positions when the rows are shown.
  Fill(m_pQuality, {{"IDS_RECORD_BASE_PAGE_LXZL_01"}, {"IDS_RECORD_BASE_PAGE_LXZL_02"},
                    {"IDS_RECORD_BASE_PAGE_LXZL_03"}, {"IDS_RECORD_BASE_PAGE_LXZL_04"}}, 0);
  Fill(m_pType, {{"IDS_RECORD_BASE_PAGE_WLLX_01"}, {"IDS_RECORD_BASE_PAGE_WLLX_02"}}, 0);
  Fill(m_pPreRecord, {{"IDS_RECORD_EVENT_PAGE_YLSJ_01"}, {"IDS_RECORD_EVENT_PAGE_YLSJ_02"},
                      {"IDS_RECORD_EVENT_PAGE_YLSJ_03"}}, 0);
  Fill(m_pDelay, {{"IDS_RECORD_EVENT_PAGE_YCSJ_02"}, {"IDS_RECORD_EVENT_PAGE_YCSJ_03"},
                  {"IDS_RECORD_BASE_PAGE_WLSX_09"}}, 0);
  Fill(m_pCopyType, stView.vecCopyTypes, 0);
  Fill(m_pCopyChannel, stView.vecCopyChannels, 0);
  Render();
}

// Redrawing after each action is needed because one choice can change other lists, their positions
// and which controls are visible or enabled.
void CRecordPageWidget::Act(const std::function<void(int32_t nChannel)>& fnAction) {
  fnAction(m_nChannel);
  Render();
}

void CRecordPageWidget::RunValueDialog(CRecordValueDialog::eKind eWhich) {
  // The record index comes from the model, so the bit rate is edited for the record type this page
  // stands for.
  CRecordValueDialog dialog(eWhich, m_nChannel, m_model.RecordIndex(), this);
  // The dialog is run through a function member. It stores its value itself in Confirm(), so its
  // result is not needed here, and redrawing after Cancel does no harm.
  m_fnRunDialog(dialog);
  // The user-defined entries show the stored value from now on.
  Render();
}

// Brings all controls in line with the model's view of the current channel. It changes only
// widgets, so it can be called at any time after LoadPage() has filled the fixed lists.
void CRecordPageWidget::Render() {
  const tagRecordView stView = m_model.View(m_nChannel);
  m_pUnbound->setVisible(stView.bUnbound);
  // The setting rows need a bound channel and at least one channel in the list.
  const bool bRows = !stView.bUnbound && !stView.vecChannels.empty();
  for (QWidget* pWidget : m_vecRows) pWidget->setVisible(bRows);
  for (QWidget* pWidget : m_vecPreRecordRows) pWidget->setVisible(bRows && stView.bPreRecordRows);
  for (QWidget* pWidget : m_vecCopyRows) pWidget->setVisible(bRows && stView.bCopyRows);
  if (!bRows) {
    // These widgets belong to none of the three groups, so they must be hidden here before
    // returning, or they would stand alone without their rows. The channel combo stays visible, so
    // another channel can be chosen.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pResolution, m_pResolutionEdit, m_pType, m_pTypeEdit,
                                                            m_pLimit, m_pLimitEdit, m_pBitrateInput, m_pFrameRate,
                                                            m_pFrameRateEdit, m_pDelayInput})
      pWidget->setVisible(false);
    return;
  }
  Fill(m_pStreamType, stView.vecStreamTypes, stView.nStreamType);
  m_pStreamType->setEnabled(stView.bStreamTypeEnabled);
  {
    // The quality texts are fixed, so only the position moves, with signals held back.
    const QSignalBlocker blocker(m_pQuality);
    m_pQuality->setCurrentIndex(stView.nQuality);
  }

  // Displays and combos have separate flags in the view, so the model alone decides which of the
  // two a cell shows.
  m_pResolutionEdit->setVisible(stView.bResolutionDisplay);
  m_pTypeEdit->setVisible(stView.bTypeDisplay);
  m_pLimitEdit->setVisible(stView.bLimitDisplay);
  m_pFrameRateEdit->setVisible(stView.bFrameRateDisplay);
  Show(m_pResolutionEdit, stView.stResolutionDisplay);
  Show(m_pTypeEdit, stView.stTypeDisplay);
  Show(m_pLimitEdit, stView.stLimitDisplay);
  Show(m_pFrameRateEdit, stView.stFrameRateDisplay);

  m_pResolution->setVisible(stView.bResolutionCombo);
  m_pType->setVisible(stView.bTypeCombo);
  m_pLimit->setVisible(stView.bLimitCombo);
  m_pFrameRate->setVisible(stView.bFrameRateCombo);
  Fill(m_pResolution, stView.vecResolutions, stView.nResolution);
  {
    const QSignalBlocker blocker(m_pType);
    m_pType->setCurrentIndex(stView.nBitrateType);
  }
  // While the combo is hidden its list is left as it was; it is filled when the view shows it
  // again.
  if (stView.bLimitCombo) Fill(m_pLimit, stView.vecLimits, stView.nLimit);
  std::vector<tagText> vecRates;
  // The keys count from 01 with two digits: n = 1 gives IDS_RECORD_BASE_PAGE_ZL_01 and n = 12
  // gives IDS_RECORD_BASE_PAGE_ZL_12. The combo's positions start at 0, so position 0 is rate key
  // 01. A count of 0 leaves the list empty with nothing selected.
  for (int32_t n = 1; n <= stView.nFrameRateCount; ++n)
    vecRates.push_back({QStringLiteral("IDS_RECORD_BASE_PAGE_ZL_%1").arg(n, 2, 10, QLatin1Char('0')).toStdString()});
  Fill(m_pFrameRate, vecRates, stView.nFrameRate);
  // An empty key means no new label; the last text stays.
  if (!stView.strLimitLabel.empty()) m_pLimitLabel->setText(KeyText(stView.strLimitLabel));
  m_pBitrateInput->setVisible(stView.bBitrateInput);

  {
    const QSignalBlocker preBlocker(m_pPreRecord);
    const QSignalBlocker delayBlocker(m_pDelay);
    m_pPreRecord->setCurrentIndex(stView.nPreRecord);
    m_pDelay->setCurrentIndex(stView.nDelay);
  }
  // The button is in no group, so the condition of the pre-record rows is repeated here; without
  // it the button would show on a page where its row is hidden.
  m_pDelayInput->setVisible(stView.bPreRecordRows && stView.bDelayInput);
  m_pPreRecord->setEnabled(stView.bPreRecordEnabled);
  m_pDelay->setEnabled(stView.bPreRecordEnabled);
  m_pDelayInput->setEnabled(stView.bPreRecordEnabled);
  // Only the copy to a record type can be disabled; the copy to a channel is governed by the
  // visibility of its row alone.
  m_pCopyType->setEnabled(stView.bCopyTypeEnabled);
  m_pCopyTypeButton->setEnabled(stView.bCopyTypeEnabled);
}

}  // namespace NvrConfig
