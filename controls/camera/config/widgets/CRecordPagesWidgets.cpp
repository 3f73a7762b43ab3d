/*
 * Builds the base, manual and event record pages from one widget class, together with a small
 * dialog for user-defined values. A user's choice goes through Act(), which calls a setter of the
 * model and then Show(), which reads a new view and repaints the widgets from it. The model
 * therefore decides what is displayed, apart from m_bUserLimit and m_bUserDelay, which remember
 * that the user picked the user-defined item. The value dialogs write to the mirror directly, so
 * their callers run Show() afterwards. Texts are looked up by key through RecordText().
 */
#include "CRecordPagesWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

#include "CameraConfigTexts.h"

namespace CameraConfig {

// Tries four sources in turn: the language file, the table, the pattern for channel names and
// finally ConfigText(). A key missing from the table is therefore no error here.
QString RecordText(const std::string& strKey) {
  // The control's language file first; the table below is for a control without one.
  if (QString strText = LanguageFileText(strKey); !strText.isEmpty()) return strText;
  // Built once, on the first call that finds no text in the language file.
  static const std::map<std::string, const char*> s_mapTexts = {
      {"IDS_RECORD_BASE_PAGE_MLLX_01", "Video"},
      {"IDS_RECORD_BASE_PAGE_MLLX_02", "Video and audio"},
      {"IDS_RECORD_BASE_PAGE_LXZL_01", "High"},
      {"IDS_RECORD_BASE_PAGE_LXZL_02", "Medium"},
      {"IDS_RECORD_BASE_PAGE_LXZL_03", "Low"},
      {"IDS_RECORD_BASE_PAGE_LXZL_04", "User-defined"},
      {"IDS_RECORD_BASE_PAGE_WLLX_01", "Constant quality"},
      {"IDS_RECORD_BASE_PAGE_WLLX_02", "Bit-rate limit"},
      {"IDS_RECORD_BASE_PAGE_WZ_01", "1 Highest"},
      {"IDS_RECORD_BASE_PAGE_WZ_02", "2 Higher"},
      {"IDS_RECORD_BASE_PAGE_WZ_03", "3 Medium"},
      {"IDS_RECORD_BASE_PAGE_WZ_04", "4 Low"},
      {"IDS_RECORD_BASE_PAGE_WZ_05", "5 Lower"},
      {"IDS_RECORD_BASE_PAGE_WZ_06", "6 Lowest"},
      {"IDS_RECORD_BASE_PAGE_WLSX_01", "1024 kbit/s"},
      {"IDS_RECORD_BASE_PAGE_WLSX_02", "2048 kbit/s"},
      {"IDS_RECORD_BASE_PAGE_WLSX_03", "3072 kbit/s"},
      {"IDS_RECORD_BASE_PAGE_WLSX_04", "4096 kbit/s"},
      {"IDS_RECORD_BASE_PAGE_WLSX_05", "5120 kbit/s"},
      {"IDS_RECORD_BASE_PAGE_WLSX_06", "6144 kbit/s"},
      {"IDS_RECORD_BASE_PAGE_WLSX_07", "7168 kbit/s"},
      {"IDS_RECORD_BASE_PAGE_WLSX_08", "8192 kbit/s"},
      {"IDS_RECORD_BASE_PAGE_WLSX_09", "User-defined"},
      {"IDS_RECORD_BASE_PAGE_WLSX_10", "768 kbit/s"},
      {"IDS_RECORD_BASE_PAGE_WLSX_11", "512 kbit/s"},
      {"IDS_RECORD_BASE_PAGE_STATIC_01", "Bit-rate limit:"},
      {"IDS_RECORD_BASE_PAGE_STATIC_02", "Picture quality:"},
      {"IDS_RECORD_BASE_PAGE_FBL_01", "CIF(352*288)"},
      {"IDS_RECORD_BASE_PAGE_FBL_02", "D1(704*576)"},
      {"IDS_RECORD_BASE_PAGE_ZL_01", "Full rate"},
      {"IDS_RECORD_BASE_PAGE_ZL_02", "1 fps"},
      {"IDS_RECORD_BASE_PAGE_ZL_03", "2 fps"},
      {"IDS_RECORD_BASE_PAGE_ZL_04", "3 fps"},
      {"IDS_RECORD_BASE_PAGE_ZL_05", "6 fps"},
      {"IDS_RECORD_BASE_PAGE_ZL_06", "8 fps"},
      {"IDS_RECORD_BASE_PAGE_ZL_07", "10 fps"},
      {"IDS_RECORD_BASE_PAGE_ZL_08", "15 fps"},
      {"IDS_RECORD_BASE_PAGE_ZL_09", "20 fps"},
      {"IDS_RECORD_BASE_PAGE_FZLXLX_01", "Normal record"},
      {"IDS_RECORD_BASE_PAGE_FZLXLX_02", "Manual record"},
      {"IDS_RECORD_BASE_PAGE_FZLXLX_03", "Event record"},
      {"IDS_RECORD_BASE_PAGE_FZLXLX_04", "Both"},
      {"IDS_RECORD_BASE_PAGE_ROI_00", "Off"},
      {"IDS_RECORD_BASE_PAGE_ROI_01", "Level 1"},
      {"IDS_RECORD_BASE_PAGE_ROI_02", "Level 2"},
      {"IDS_RECORD_BASE_PAGE_ROI_03", "Level 3"},
      {"IDS_RECORD_BASE_PAGE_ROI_04", "Level 4"},
      {"IDS_RECORD_BASE_PAGE_ROI_05", "Level 5"},
      {"IDS_RECORD_EVENT_PAGE_YLSJ_01", "None"},
      {"IDS_RECORD_EVENT_PAGE_YLSJ_02", "5 s"},
      {"IDS_RECORD_EVENT_PAGE_YLSJ_03", "10 s"},
      {"IDS_RECORD_EVENT_PAGE_YCSJ_02", "10 s"},
      {"IDS_RECORD_EVENT_PAGE_YCSJ_03", "30 s"},
      {"IDS_RECORD_STREAM_MAIN", "Main stream"},
      {"IDS_RECORD_STREAM_VGA", "VGA stream"},
      {"IDS_RECORD_STREAM_CIF", "CIF stream"},
      {"IDS_CAMERA_IMAGE_PAGE_FZ_001", "All channels"},
      {"IDS_KBITS", "kbit/s"},
      {"IDD_RECORD_BASE_PAGE_GOV_ERROR", "The I-frame interval must lie between 1 and 200."},
      {"IDD_RECORD_SELFBITRATE_DLG", "User-defined bit rate"},
      {"IDD_RECORD_DELAYTIME_DLG", "User-defined delay"},
      {"IDS_FRAME_RATE_RANGE", "Range: "},
      // The record and stream pages' field labels and buttons.
      {"IDS_RECORD_PAGE_INPUT", "Input"},
      {"IDS_RECORD_PAGE_STREAMTYPE", "Stream type:"},
      {"IDS_RECORD_PAGE_QUALITY", "Record quality:"},
      {"IDS_RECORD_PAGE_RESOLUTION", "Resolution:"},
      {"IDS_RECORD_PAGE_BITRATETYPE", "Bit-rate type:"},
      {"IDS_RECORD_PAGE_FRAMERATE", "Frame rate:"},
      {"IDS_RECORD_PAGE_GOV", "I-frame interval:"},
      {"IDS_RECORD_PAGE_ROI", "ROI area:"},
      {"IDS_RECORD_PAGE_PARAMS", "Record parameters"},
      {"IDS_RECORD_PAGE_PRERECORD", "Pre-record time:"},
      {"IDS_RECORD_PAGE_DELAY", "Delay time:"},
      {"IDS_RECORD_PAGE_COPY", "Copy"},
      {"IDS_RECORD_PAGE_COPYTYPE", "Copy to record type:"},
      {"IDS_RECORD_PAGE_DEVSTREAM", "Device record stream:"},
      {"IDS_RECORD_PAGE_DELAY_SECONDS", "Delay time (s):"},
      {"IDS_RECORD_PAGE_DELAY_RANGE", "Input range 10~300"},
      {"IDS_RECORD_PAGE_VIDEOBITRATE", "Video bit rate:"},
      {"IDS_RECORD_PAGE_VIDEOFRAMERATE", "Video frame rate:"},
      {"IDS_RECORD_PARAM_ERROR_01", "The delay must lie between 10 and 300 seconds."},
      {"IDS_RECORD_PARAM_ERROR_02", "The bit rate must lie between 128 and 5120 kbit/s."},
      {"IDS_RECORD_PARAM_ERROR_03", "The bit rate must lie between 128 and 10240 kbit/s."},
  };
  auto it = s_mapTexts.find(strKey);
  if (it != s_mapTexts.end()) return QString::fromUtf8(it->second);
  // The prefix has 18 characters, so the rest is the number; toInt() drops leading zeros, and
  // "IDS_ALARM_CHANNEL_005" becomes "Channel 5".
  if (strKey.rfind("IDS_ALARM_CHANNEL_", 0) == 0) return QStringLiteral("Channel %1").arg(QString::fromStdString(strKey.substr(18)).toInt());
  return ConfigText(strKey);
}

// Builds the hint for the bit-rate dialog. With the table's texts and a maximum of 5120 it starts
// with "Range: " and ends with "~5120 kbit/s". The arg() call with several strings replaces the
// placeholders in one pass, so inserted digits are not taken for placeholders.
QString UserBitrateRangeText(int32_t nMaximumKbits) {
  // One argument each: a placeholder run into a digit ("%1" before "128") would read as "%11".
  return QStringLiteral("%1%2~%3 %4")
      .arg(RecordText("IDS_FRAME_RATE_RANGE"), QString::number(kUserBitrateMin), QString::number(nMaximumKbits),
           RecordText("IDS_KBITS"));
}

namespace {

// A text key wins over the number. Without a key, 2048 gives "2048 kbit/s" with the table's unit,
// and zero or less gives an empty field.
QString Shown(const tagShown& stShown) {
  if (stShown.strText.empty()) return stShown.nKbits > 0 ? QStringLiteral("%1 %2").arg(stShown.nKbits).arg(RecordText("IDS_KBITS")) : QString();
  return RecordText(stShown.strText);
}

// Replaces the whole list, so the selection has to be given anew each time.
void Fill(QComboBox* pCombo, const std::vector<std::string>& vecKeys, int32_t nSelected) {
  pCombo->clear();
  for (const std::string& strKey : vecKeys) pCombo->addItem(RecordText(strKey));
  // An index outside the list falls back to the first item: 8 in a list of three selects 0. An
  // empty list gets -1, Qt's value for no selection.
  pCombo->setCurrentIndex(nSelected >= 0 && nSelected < pCombo->count() ? nSelected : (pCombo->count() ? 0 : -1));
}

// Makes the greyed field that stands in for a combo box while a preset fixes the value.
QLineEdit* Display(QWidget* pParent) {
  auto* pEdit = new QLineEdit(pParent);
  pEdit->setReadOnly(true);
  pEdit->setEnabled(false);
  return pEdit;
}

// A row of a grid: the label, then the widgets side by side (buttons at their own width).
QLabel* AddRow(QGridLayout& grid, int32_t& nRow, const QString& strLabel, std::initializer_list<QWidget*> listWidgets) {
  // The label's parent is the widget the grid is installed on, so the grid must already belong to
  // its group box.
  auto* pLabel = new QLabel(strLabel, grid.parentWidget());
  grid.addWidget(pLabel, nRow, 0);
  auto* pCell = new QHBoxLayout;
  // Stretch 0 keeps a button at its own width, and stretch 1 lets the other widgets share the
  // rest.
  for (QWidget* pWidget : listWidgets) pCell->addWidget(pWidget, pWidget->inherits("QPushButton") ? 0 : 1);
  grid.addLayout(pCell, nRow, 1);
  ++nRow;
  return pLabel;
}

// The key becomes the page's object name; a page that is neither manual nor event gets the base
// key.
const char* DialogKey(eRecordPage ePage) {
  switch (ePage) {
    case eRecordPage::eManual: return "IDD_RECORD_MANUAL_PAGE";
    case eRecordPage::eEvent: return "IDD_RECORD_EVENT_PAGE";
    default: return "IDD_RECORD_BASE_PAGE";
  }
}

}  // namespace

// ----- Dialogs 419 and 420 ---------------------------------------------------------------------

CRecordUserValueDlg::CRecordUserValueDlg(const std::string& strTitleKey, const QString& strLabel, const QString& strHint,
                                         int32_t nValue, FnStore fnStore, FnMessage fnMessage, QWidget* pParent)
    : QDialog(pParent), m_fnStore(std::move(fnStore)), m_fnMessage(std::move(fnMessage)) {
  setWindowTitle(RecordText(strTitleKey));
  auto* pLayout = new QGridLayout(this);
  m_pValue = new QLineEdit(QString::number(nValue), this);
  m_pValue->setMaxLength(255);
  // Limits the typing to digits and a broad range. The real limits are applied by the store
  // function, which receives the text as typed, possibly empty.
  m_pValue->setValidator(new QIntValidator(0, 999999, m_pValue));
  pLayout->addWidget(new QLabel(strLabel, this), 0, 0);
  pLayout->addWidget(m_pValue, 0, 1);
  pLayout->addWidget(new QLabel(strHint, this), 1, 0, 1, 2);
  m_pOk = new QPushButton(RecordText("IDS_OK"), this);
  auto* pCancel = new QPushButton(RecordText("IDS_CANCEL"), this);
  pLayout->addWidget(m_pOk, 2, 0);
  pLayout->addWidget(pCancel, 2, 1);
  connect(m_pOk, &QPushButton::clicked, this, [this] {
    // The store function both checks and saves: null means saved, anything else is the key of the
    // error. On an error the dialog stays open with the text unchanged. It is called without a
    // test, so the caller has to supply one, and the same goes for the message function.
    if (const char* pszError = m_fnStore(m_pValue->text().toStdString())) {
      m_fnMessage(pszError, "IDS_ERROR");
      return;
    }
    accept();
  });
  connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ----- The record pages ------------------------------------------------------------------------

CRecordPageWidget::CRecordPageWidget(eRecordPage ePage, CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_ePage(ePage), m_tabs(tabs), m_model(ePage, tabs) {
  setObjectName(QString::fromUtf8(DialogKey(ePage)));
  const bool bBase = ePage == eRecordPage::eBase;
  // Only the base page sets this mask. It is written through a returned reference and so is kept
  // outside the widget.
  if (bBase) ResourceDistributeChannelMask() = ResourceMaskForBasePage(tabs.Mirror());

  auto* pOuter = new QVBoxLayout(this);
  auto* pMain = new QGroupBox(RecordText("IDS_RECORD_STREAM_MAIN"), this);
  auto* pGrid = new QGridLayout(pMain);
  int32_t nRow = 0;
  // nRow is captured by reference and AddRow() advances it, so the rows appear in the order of the
  // calls.
  const auto addRow = [&](const QString& strLabel, std::initializer_list<QWidget*> listWidgets) {
    return AddRow(*pGrid, nRow, strLabel, listWidgets);
  };
  m_pStreamType = new QComboBox(pMain);
  Fill(m_pStreamType, {"IDS_RECORD_BASE_PAGE_MLLX_01", "IDS_RECORD_BASE_PAGE_MLLX_02"}, 0);
  m_pPreset = new QComboBox(pMain);
  Fill(m_pPreset, NumberedKeys("IDS_RECORD_BASE_PAGE_LXZL_%02d", 1, 4), 0);
  // Left empty here, as is the limit list below, because their items depend on the view and Show()
  // fills them. Each of the four settings with a preset value has a second, read-only widget in
  // the same row, and Show() makes one of the two visible.
  m_pResolution = new QComboBox(pMain);
  m_pResolutionShown = Display(pMain);
  m_pBitrateType = new QComboBox(pMain);
  Fill(m_pBitrateType, {"IDS_RECORD_BASE_PAGE_WLLX_01", "IDS_RECORD_BASE_PAGE_WLLX_02"}, 0);
  m_pBitrateTypeShown = Display(pMain);
  m_pLimit = new QComboBox(pMain);
  m_pLimitShown = Display(pMain);
  m_pBitrateInput = new QPushButton(RecordText("IDS_RECORD_PAGE_INPUT"), pMain);
  m_pFrameRate = new QComboBox(pMain);
  Fill(m_pFrameRate, NumberedKeys("IDS_RECORD_BASE_PAGE_ZL_%02d", 1, 9), 0);
  m_pFrameRateShown = Display(pMain);
  addRow(RecordText("IDS_RECORD_PAGE_STREAMTYPE"), {m_pStreamType});
  addRow(RecordText("IDS_RECORD_PAGE_QUALITY"), {m_pPreset});
  addRow(RecordText("IDS_RECORD_PAGE_RESOLUTION"), {m_pResolution, m_pResolutionShown});
  addRow(RecordText("IDS_RECORD_PAGE_BITRATETYPE"), {m_pBitrateType, m_pBitrateTypeShown});
  m_pLimitLabel = addRow(RecordText("IDS_RECORD_BASE_PAGE_STATIC_01"), {m_pLimit, m_pLimitShown, m_pBitrateInput});
  addRow(RecordText("IDS_RECORD_PAGE_FRAMERATE"), {m_pFrameRate, m_pFrameRateShown});
  // The I-frame interval and ROI widgets exist on the base page only; elsewhere their pointers
  // stay null, so code that uses them must test the page first.
  if (bBase) {
    m_pGov = new QLineEdit(pMain);
    m_pGov->setMaxLength(3);
    addRow(RecordText("IDS_RECORD_PAGE_GOV"), {m_pGov});
    m_pRoi = new QComboBox(pMain);
    Fill(m_pRoi, NumberedKeys("IDS_RECORD_BASE_PAGE_ROI_%02d", 0, 5), 0);
    m_pRoiSet = new QPushButton(RecordText("IDS_SET"), pMain);
    QLabel* pRoiLabel = addRow(RecordText("IDS_RECORD_PAGE_ROI"), {m_pRoi, m_pRoiSet});
    // The row lists include the labels, so that Show() can hide a row completely.
    m_vecRoiRow = {pRoiLabel, m_pRoi, m_pRoiSet};
  }
  pOuter->addWidget(pMain);

  // Pre-record, delay, copy to record type and the device's record stream.
  auto* pRecord = new QGroupBox(RecordText("IDS_RECORD_PAGE_PARAMS"), this);
  auto* pRecordGrid = new QGridLayout(pRecord);
  int32_t nRecordRow = 0;
  const auto addRecordRow = [&](const QString& strLabel, std::initializer_list<QWidget*> listWidgets) {
    return AddRow(*pRecordGrid, nRecordRow, strLabel, listWidgets);
  };
  // The manual page has neither pre-record nor delay. m_pPreRecord then stays null, which the code
  // below and Show() use as the test for these widgets.
  if (ePage != eRecordPage::eManual) {
    m_pPreRecord = new QComboBox(pRecord);
    Fill(m_pPreRecord, NumberedKeys("IDS_RECORD_EVENT_PAGE_YLSJ_%02d", 1, 3), 0);
    m_pDelay = new QComboBox(pRecord);
    // The third item, position 2, is the user-defined delay. The handler and Show() both rely on
    // that position.
    Fill(m_pDelay, {"IDS_RECORD_EVENT_PAGE_YCSJ_02", "IDS_RECORD_EVENT_PAGE_YCSJ_03", "IDS_RECORD_BASE_PAGE_WLSX_09"}, 0);
    m_pDelayInput = new QPushButton(RecordText("IDS_RECORD_PAGE_INPUT"), pRecord);
    QLabel* pPre = addRecordRow(RecordText("IDS_RECORD_PAGE_PRERECORD"), {m_pPreRecord});
    QLabel* pDelay = addRecordRow(RecordText("IDS_RECORD_PAGE_DELAY"), {m_pDelay, m_pDelayInput});
    // The delay's input button is left out, since it follows its own condition, bDelayInput, and
    // not that of the rows.
    m_vecPreDelayRow = {pPre, m_pPreRecord, pDelay, m_pDelay};
  }
  m_pCopyType = new QComboBox(pRecord);
  Fill(m_pCopyType, m_model.CopyTypeKeys(), 0);
  m_pCopyTypeButton = new QPushButton(RecordText("IDS_RECORD_PAGE_COPY"), pRecord);
  QLabel* pCopyLabel = addRecordRow(RecordText("IDS_RECORD_PAGE_COPYTYPE"), {m_pCopyType, m_pCopyTypeButton});
  m_vecCopyTypeRow = {pCopyLabel, m_pCopyType, m_pCopyTypeButton};
  if (bBase) {
    m_pRecordStream = new QComboBox(pRecord);
    QLabel* pStream = addRecordRow(RecordText("IDS_RECORD_PAGE_DEVSTREAM"), {m_pRecordStream});
    // The list contains the group box itself, so hiding the storage rows on the base page also
    // hides the pre-record, delay and copy rows inside it.
    m_vecStorageRow = {pRecord, pStream, m_pRecordStream};
  }
  // Copy to channel: the camera has one channel, so the row stays hidden (its handler stays).
  m_pCopyChannel = new QComboBox(pRecord);
  Fill(m_pCopyChannel, CRecordPageModel::CopyChannelKeys(), 0);
  m_pCopyChannelButton = new QPushButton(RecordText("IDS_RECORD_PAGE_COPY"), pRecord);
  m_pCopyChannel->hide();
  m_pCopyChannelButton->hide();
  pRecordGrid->addWidget(m_pCopyChannel, nRecordRow, 0);
  pRecordGrid->addWidget(m_pCopyChannelButton, nRecordRow, 1);
  pOuter->addWidget(pRecord);
  pOuter->addStretch(1);

  // activated is emitted for a user's choice only, not for setCurrentIndex(), so the repaint in
  // Show() does not start these handlers again. The inner lambda may capture by reference because
  // Act() calls it before returning.
  connect(m_pStreamType, &QComboBox::activated, this, [this](int n) { Act([&] { m_model.SelectStreamType(m_nChannel, n); }); });
  connect(m_pPreset, &QComboBox::activated, this, [this](int n) { Act([&] { m_model.SelectPreset(m_nChannel, n); }); });
  connect(m_pResolution, &QComboBox::activated, this, [this](int n) { Act([&] { m_model.SelectResolution(m_nChannel, n); }); });
  connect(m_pBitrateType, &QComboBox::activated, this, [this](int n) { Act([&] { m_model.SelectBitrateType(m_nChannel, n); }); });
  connect(m_pLimit, &QComboBox::activated, this, [this](int n) {
    // Position 8 is the user-defined limit. The flag has to be set before Act(), whose Show()
    // reads it; choosing another item clears it.
    m_bUserLimit = n == 8;
    Act([&] { m_model.SelectLimit(m_nChannel, n); });
  });
  connect(m_pFrameRate, &QComboBox::activated, this, [this](int n) { Act([&] { m_model.SelectFrameRate(m_nChannel, n); }); });
  // The type is read from the list at the click, so choosing a type alone copies nothing.
  connect(m_pCopyTypeButton, &QPushButton::clicked, this,
          [this] { Act([&] { m_model.CopyToRecordType(m_nChannel, m_pCopyType->currentIndex()); }); });
  connect(m_pCopyChannelButton, &QPushButton::clicked, this,
          [this] { Act([&] { m_model.CopyToChannel(m_nChannel, m_pCopyChannel->currentIndex()); }); });
  connect(m_pBitrateInput, &QPushButton::clicked, this, [this] { OnBitrateInput(); });
  if (m_pPreRecord) {
    connect(m_pPreRecord, &QComboBox::activated, this, [this](int n) { Act([&] { m_model.SelectPreRecord(m_nChannel, n); }); });
    connect(m_pDelay, &QComboBox::activated, this, [this](int n) {
      // Same order as for the limit: the flag first, then the action and its repaint.
      m_bUserDelay = n == 2;
      Act([&] { m_model.SelectDelay(m_nChannel, n); });
    });
    connect(m_pDelayInput, &QPushButton::clicked, this, [this] { OnDelayInput(); });
  }
  if (bBase) {
    // Calls the model without Act(), so a keystroke does not repaint the page. setText() in Show()
    // does not emit textEdited and so never arrives here.
    connect(m_pGov, &QLineEdit::textEdited, this, [this](const QString& strText) {
      // The typed text stays in the field either way.
      if (const char* pszError = m_model.SetGov(m_nChannel, strText.toStdString())) Message(pszError, "IDS_ERROR");
    });
    connect(m_pRoi, &QComboBox::activated, this, [this](int n) { Act([&] { m_model.SelectRoiMode(m_nChannel, n); }); });
    connect(m_pRoiSet, &QPushButton::clicked, this, [this] {
      if (!m_fnRoi) return;
      // The ROI dialog gets the present area and returns an optional; an empty one changes
      // nothing.
      if (auto optArea = m_fnRoi(m_nChannel, m_model.RoiArea(m_nChannel))) Act([&] { m_model.SetRoiArea(m_nChannel, *optArea); });
    });
    connect(m_pRecordStream, &QComboBox::activated, this, [this](int n) { Act([&] { m_model.SelectRecordStream(n); }); });
  }
  // Must come last, since Show() uses the widgets and row lists built above.
  Refresh();
}

// The ROI button is enabled only while a dialog function is set, so the page is painted again
// after a change. Refresh() also drops the two user-defined flags.
void CRecordPageWidget::SetRoiDialog(FnRoiDialog fn) {
  m_fnRoi = std::move(fn);
  Refresh();
}

// The common path for user actions. The repaint follows every action, because one setting can
// alter which others are visible, enabled or listed.
void CRecordPageWidget::Act(const std::function<void()>& fnAction) {
  if (m_bFilling) return;
  fnAction();
  Show();
}

int CRecordPageWidget::RunDialog(QDialog& dialog) { return m_fnRun ? m_fnRun(dialog) : dialog.exec(); }

// Both arguments are text keys. A handler gets them as they are, while the message box shows their
// texts.
void CRecordPageWidget::Message(const std::string& strText, const std::string& strCaption) {
  if (m_fnMessage) {
    m_fnMessage(strText, strCaption);
    return;
  }
  QMessageBox::critical(this, RecordText(strCaption), RecordText(strText));
}

// Lets the user type a bit rate for this page's record kind. SetUserBitrate() checks it against
// the same kind that gives the maximum in the hint, so the two have to stay paired. The lambda
// holds the mirror by reference, which is fine as the dialog ends with this method.
void CRecordPageWidget::OnBitrateInput() {
  CCameraMirror& mirror = m_tabs.Mirror();
  const int32_t nKind = m_model.RecordIndex(), c = m_nChannel;
  CRecordUserValueDlg dialog(
      "IDD_RECORD_SELFBITRATE_DLG", RecordText("IDS_RECORD_BASE_PAGE_STATIC_01"),
      UserBitrateRangeText(UserBitrateMax(nKind)),
      UserBitrateOf(mirror, c, nKind),
      [&mirror, nKind, c](const std::string& strText) { return SetUserBitrate(mirror, c, nKind, strText); },
      [this](const std::string& strText, const std::string& strCaption) { Message(strText, strCaption); }, this);
  RunDialog(dialog);
  // Show() and not Refresh(), so that m_bUserLimit survives and the list stays on the user-defined
  // item. It runs after a cancel too, which merely repaints.
  Show();
}

// Works like OnBitrateInput(), but the starting value is read straight from the channel's entry in
// the working compression block. SetUserDelay() judges the typed text.
void CRecordPageWidget::OnDelayInput() {
  CCameraMirror& mirror = m_tabs.Mirror();
  const int32_t c = m_nChannel;
  CRecordUserValueDlg dialog(
      "IDD_RECORD_DELAYTIME_DLG", RecordText("IDS_RECORD_PAGE_DELAY_SECONDS"), RecordText("IDS_RECORD_PAGE_DELAY_RANGE"),
      Get32(mirror.Working(eBlock::eCompress), CompressEntry(c) + CompressChannel::kDelay),
      [&mirror, c](const std::string& strText) { return SetUserDelay(mirror, c, strText); },
      [this](const std::string& strText, const std::string& strCaption) { Message(strText, strCaption); }, this);
  RunDialog(dialog);
  Show();
}

// Forgets that a user-defined item was picked, so the limit and delay lists show what the model
// reports for the stored values.
void CRecordPageWidget::Refresh() {
  m_bUserLimit = m_bUserDelay = false;
  Show();
}

void CRecordPageWidget::Show() {
  // Act() ignores actions while this is set, so it has to be cleared on every way out of the
  // method.
  m_bFilling = true;
  tagRecordView stView = m_model.View(m_nChannel);
  // Picking the user-defined item stores no typed value yet, so the view's own nLimit might select
  // another item and hide the input button. The flag overrides both, but only in custom mode with
  // bit-rate type 1, the bit-rate limit.
  if (stView.bCustom && stView.nBitrateType == 1 && m_bUserLimit) {
    stView.nLimit = 8;
    stView.bBitrateInput = true;
  }
  // The same for the delay, where the user-defined item is number 2.
  if (stView.bPreDelayRows && m_bUserDelay) {
    stView.nDelay = 2;
    stView.bDelayInput = true;
  }
  m_pStreamType->setCurrentIndex(stView.nStreamType);
  m_pStreamType->setEnabled(stView.bStreamTypeEnabled);
  m_pPreset->setCurrentIndex(stView.nPreset);
  const bool bCustom = stView.bCustom;
  // In custom mode the combo boxes are visible, otherwise the read-only fields; each pair switches
  // together, so a row never shows both.
  m_pResolution->setVisible(bCustom);
  m_pBitrateType->setVisible(bCustom);
  m_pLimit->setVisible(bCustom);
  m_pFrameRate->setVisible(bCustom);
  m_pResolutionShown->setVisible(!bCustom);
  m_pBitrateTypeShown->setVisible(!bCustom);
  m_pLimitShown->setVisible(!bCustom);
  m_pFrameRateShown->setVisible(!bCustom);
  // The row serves two meanings, so its label is set from the view at each repaint.
  m_pLimitLabel->setText(RecordText(stView.strLimitLabelKey));
  if (bCustom) {
    // This list and the limit list are rebuilt each time, as their items come with the view; the
    // type and frame-rate lists are fixed and only need an index.
    Fill(m_pResolution, stView.vecResolutions, stView.nResolution);
    m_pBitrateType->setCurrentIndex(stView.nBitrateType);
    Fill(m_pLimit, stView.vecLimitKeys, stView.nLimit);
    // Stops at the shorter of the two lists: with nine items and five rates, items 0 to 4 are
    // looked at and the rest keep their text.
    for (int n = 0; n < m_pLimit->count() && n < static_cast<int>(stView.vecLimitKbits.size()); ++n) {
      const int32_t nKbits = stView.vecLimitKbits[static_cast<std::size_t>(n)];
      // Zero or less means no rate for this item, so the text from its key stays.
      if (nKbits > 0)
        m_pLimit->setItemText(n, QString::fromStdString(LimitTextOfKbits(m_pLimit->itemText(n).toStdString(), nKbits)));
    }
    m_pFrameRate->setCurrentIndex(stView.nFrameRate);
  } else {
    m_pResolutionShown->setText(Shown(stView.stPreset.stResolution));
    m_pBitrateTypeShown->setText(Shown(stView.stPreset.stType));
    m_pLimitShown->setText(Shown(stView.stPreset.stLimit));
    m_pFrameRateShown->setText(Shown(stView.stPreset.stFrameRate));
  }
  m_pBitrateInput->setVisible(stView.bBitrateInput);
  // Empty on the manual page, so nothing happens there.
  for (QWidget* pWidget : m_vecPreDelayRow) pWidget->setVisible(stView.bPreDelayRows);
  if (m_pPreRecord) {
    m_pPreRecord->setCurrentIndex(stView.nPreRecord);
    m_pDelay->setCurrentIndex(stView.nDelay);
    m_pDelayInput->setVisible(stView.bDelayInput);
  }
  for (QWidget* pWidget : m_vecCopyTypeRow) pWidget->setVisible(stView.bCopyTypeRow);
  if (m_ePage == eRecordPage::eBase) {
    // While the field has the focus its text is left alone, so a repaint can't overwrite a
    // half-typed number or move the cursor.
    if (!m_pGov->hasFocus()) m_pGov->setText(QString::fromStdString(stView.strGov));
    m_pGov->setEnabled(stView.bGovEnabled);
    for (QWidget* pWidget : m_vecRoiRow) pWidget->setVisible(stView.bRoiRow);
    m_pRoi->setCurrentIndex(stView.nRoiMode);
    // Needs both the model's consent and a dialog function; without the second a click would do
    // nothing.
    m_pRoiSet->setEnabled(stView.bRoiSetEnabled && m_fnRoi != nullptr);
    Fill(m_pRecordStream, stView.vecRecordStreamKeys, stView.nRecordStream);
    m_pRecordStream->setEnabled(stView.bRecordStreamEnabled);
    for (QWidget* pWidget : m_vecStorageRow) pWidget->setVisible(stView.bStorageRows);
  }
  m_bFilling = false;
}

}  // namespace CameraConfig
