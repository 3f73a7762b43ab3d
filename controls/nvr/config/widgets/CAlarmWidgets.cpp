/*
 * Builds three alarm settings pages and three kinds of linkage dialog with Qt widgets, and joins
 * them to models that hold the rules. A page handler passes the selected list index and the new
 * value to its model, and where the change affects other fields it calls Render(), which reads a
 * fresh view and sets the widgets from it. LoadPage() fills the selection lists and has to run
 * before a page has anything to select. Dialogs work on a value handed to their constructor, and
 * the input and output pages copy the result into the store's working data only when the dialog
 * was accepted. Handlers hang on clicked, activated and textEdited, which Qt emits for user
 * actions and not for changes made by code, so redrawing does not set them off again.
 */
#include "CAlarmWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdio>

#include "CFontChooserDialog.h"
#include "CScheduleWidgets.h"
#include "ConfigStore.h"
#include "ConfigTexts.h"
#include "ControlUtilities.h"

namespace NvrConfig {

namespace {

// The off/on list of a linkage switch: its two keys, pszFormat with one %02d.
QComboBox* SwitchList(QWidget* pParent, const char* pszFormat) {
  auto* pCombo = new QComboBox(pParent);
  std::vector<std::string> vecKeys;
  // Key numbers start at 1 while list indexes start at 0: IDS_ALARM_TYPESTR_%02d gives _01 at
  // index 0 and _02 at index 1. The pages rely on this when they treat index 0 as off and select
  // an entry with a bool.
  for (int n = 1; n <= 2; ++n) {
    char szKey[64];
    // The buffer holds 63 characters and the terminator, and a longer key would be cut without
    // notice. The longest format passed here, IDS_ALARM_DEFEND_TIME_%02d, gives 24.
    std::snprintf(szKey, sizeof szKey, pszFormat, n);
    vecKeys.emplace_back(szKey);
  }
  FillKeys(pCombo, vecKeys);
  return pCombo;
}

// Default for the pages' m_fnRunDialog. It blocks until the dialog closes and returns its result
// code, which the callers compare with QDialog::Accepted.
int RunModal(QDialog& dialog) { return dialog.exec(); }

// The font chooser of the names, on the name as typed and the name's font.
bool ChooseFont(QWidget* pOwner, std::u16string& strName, LatticeFont& stFont) {
  // The chooser works on a UTF-8 copy, and strName is written only after it returns true, so a
  // cancelled choice leaves the name alone. The font goes in by reference, which is why callers
  // pass a local copy.
  std::string strText = QString::fromStdU16String(strName).toStdString();
  if (!ChooseLatticeFont(pOwner, strText, stFont)) return false;
  strName = QString::fromStdString(strText).toStdU16String();
  return true;
}

// A handler, when set, receives the bare text key and replaces the message box altogether. Without
// one the call blocks in a modal box until the user closes it.
void ShowError(QWidget* pOwner, const std::function<void(const std::string&)>& fnError, const char* pszKey) {
  if (fnError) {
    fnError(pszKey);
    return;
  }
  QMessageBox::critical(pOwner, KeyText("IDS_ERROR"), KeyText(pszKey));
}

// The OK / Cancel row of a dialog.
QPushButton* OkCancel(QDialog* pDialog, QBoxLayout* pLayout, const QString& strOk, const QString& strCancel) {
  auto* pRow = new QHBoxLayout;
  pRow->addStretch();
  auto* pOk = new QPushButton(strOk, pDialog);
  auto* pCancel = new QPushButton(strCancel, pDialog);
  pRow->addWidget(pOk);
  pRow->addWidget(pCancel);
  pLayout->addLayout(pRow);
  // Only Cancel is wired here. The OK button is returned unconnected because each dialog decides
  // what has to happen before it accepts, and a caller that forgets to connect it gets a dead
  // button.
  QObject::connect(pCancel, &QPushButton::clicked, pDialog, &QDialog::reject);
  return pOk;
}

}  // namespace

// One class serves three kinds of mask. The capacity given to m_boxes and the number of check
// boxes built below follow the same choice by kind and must stay equal, as both are indexed by the
// same item number. pCapture matters only to the snapshot kind and may be null.
CMaskBoxesDialog::CMaskBoxesDialog(eKind eWhich, uint32_t dwMask, int32_t nCount, const AlarmCapturePicStruct* pCapture,
                                   QWidget* pParent)
    : CButtonOnlyDialog(pParent),
      m_boxes(dwMask, nCount, eWhich == eKind::eAlarmOutputs ? kMaxAlarmOutputs : kMaxChannels,
              eWhich == eKind::eAlarmOutputs) {
  struct tagLayout {
    const char* pszKey;
    const char* pszCaption;
    int32_t nOk, nCancel;
    int32_t nAll;  // the label of the "all" box; the alarm output dialog's has no id of its own
  };
  const tagLayout stLayout = eWhich == eKind::eAlarmOutputs ? tagLayout{"IDD_LINKAGE_ALARMOUT_DLG", "联动报警输出", 799, 800, 9002}
                             : eWhich == eKind::eRecordChannels
                                 ? tagLayout{"IDD_LINKAGE_RECORD_DLG", "联动录像通道", 760, 761, 7037}
                                 : tagLayout{"IDD_LINKAGE_SNAP_DLG", "联动通道拍照", 779, 780, 7020};
  // The default caption goes in by address so that DialogTexts can replace it, which is why the
  // title is set only after that call.
  QString strCaption = QString::fromUtf8(stLayout.pszCaption);
  const std::map<int32_t, QString> mapTexts = DialogTexts(stLayout.pszKey, &strCaption);
  setWindowTitle(strCaption);
  auto* pLayout = new QVBoxLayout(this);
  auto* pGrid = new QGridLayout;
  m_pAll = new QCheckBox(DialogText(mapTexts, stLayout.nAll, "全"), this);
  pGrid->addWidget(m_pAll, 0, 0);
  const int32_t nLimit = eWhich == eKind::eAlarmOutputs ? kMaxAlarmOutputs : kMaxChannels;
  // Boxes are built up to the limit of the kind and those from Count() on are hidden, so the
  // position in m_vecBoxes equals the item number. Item 0 carries the label 1 and sits in column
  // 1, since column 0 belongs to the "all" box.
  for (int32_t n = 0; n < nLimit; ++n) {
    auto* pBox = new QCheckBox(QString::number(n + 1), this);
    pGrid->addWidget(pBox, 0, n + 1);
    pBox->setVisible(n < m_boxes.Count());
    m_vecBoxes.push_back(pBox);
    connect(pBox, &QCheckBox::clicked, this, [this, n](bool bChecked) {
      // The model takes the click first and then the whole row is redrawn, because one item can
      // change the state of the "all" box and the other way round.
      m_boxes.ClickItem(n, bChecked);
      ShowBoxes();
    });
  }
  connect(m_pAll, &QCheckBox::clicked, this, [this](bool bChecked) {
    m_boxes.ClickAll(bChecked);
    ShowBoxes();
  });
  pLayout->addLayout(pGrid);
  if (eWhich == eKind::eSnapshotChannels) {
    // Both branches of the conditional yield a temporary, so the settings start from a copy and
    // the caller's block stays untouched until the page writes Capture() back. A null pointer
    // starts from a value-initialized block.
    m_pSnapshot = std::make_unique<CSnapshotSettings>(pCapture != nullptr ? *pCapture : AlarmCapturePicStruct{});
    auto* pForm = new QFormLayout;
    m_pCount = new QLineEdit(QString::number(m_pSnapshot->Capture().CapPicCount), this);
    m_pInterval = new QLineEdit(QString::number(m_pSnapshot->Capture().CapPicIntervalTime), this);
    m_pInterval->setEnabled(m_pSnapshot->IntervalEnabled());
    // The two labels are statics without ids of their own; their rows go by 9003 and 9004.
    pForm->addRow(DialogText(mapTexts, 9003, "抓拍次数:"), m_pCount);
    pForm->addRow(DialogText(mapTexts, 9004, "时间间隔:"), m_pInterval);
    pLayout->addLayout(pForm);
    connect(m_pCount, &QLineEdit::textEdited, this, [this](const QString& strText) {
      // The model answers with the number to show, and the field is rewritten only if its text
      // differs. If "05" is answered with 5, the field becomes "5"; a cleared field gets a number
      // back at once, as a number never prints as empty text. Rewriting only on a difference
      // spares the cursor, which setText moves to the end.
      const int32_t nShown = m_pSnapshot->TypeCount(strText.toStdString());
      if (QString::number(nShown) != strText) m_pCount->setText(QString::number(nShown));
      // The count decides whether an interval applies, so the field is switched again after each
      // edit.
      m_pInterval->setEnabled(m_pSnapshot->IntervalEnabled());
    });
    connect(m_pInterval, &QLineEdit::textEdited, this, [this](const QString& strText) {
      const int32_t nShown = m_pSnapshot->TypeInterval(strText.toStdString());
      if (QString::number(nShown) != strText) m_pInterval->setText(QString::number(nShown));
    });
  }
  m_pOk = OkCancel(this, pLayout, DialogText(mapTexts, stLayout.nOk, "确定"), DialogText(mapTexts, stLayout.nCancel, "取消"));
  // OK leads to Confirm() and not straight to accept(), so that the snapshot settings can still
  // refuse.
  connect(m_pOk, &QPushButton::clicked, this, &CMaskBoxesDialog::Confirm);
  // The boxes were created unchecked; this first pass brings them in line with the mask passed in.
  ShowBoxes();
}

void CMaskBoxesDialog::ShowBoxes() {
  CheckQuietly(m_pAll, m_boxes.AllChecked());
  // Hidden boxes are set too, so Checked() must accept each index up to the limit of the kind, not
  // just those below Count().
  for (std::size_t n = 0; n < m_vecBoxes.size(); ++n) CheckQuietly(m_vecBoxes[n], m_boxes.Checked(static_cast<int32_t>(n)));
}

void CMaskBoxesDialog::Confirm() {
  // Output and record dialogs have no snapshot settings and go straight to accept(). For snapshots
  // the interval text is judged as it stands in the field; a refusal reports the error and returns
  // without closing, so the user can correct it.
  if (m_pSnapshot && !m_pSnapshot->Confirm(m_pInterval->text().toStdString())) {
    if (m_fnError) {
      m_fnError("IDS_ERROR");
      return;
    }
    QMessageBox::critical(this, QString::fromUtf8(NvrCommon::LoadResString(4003).c_str()),
                          QString::fromUtf8(NvrCommon::LoadResString(4691).c_str()));
    return;
  }
  accept();
}

// ScreenBoxes chooses the boxes for the board type and the number of spot outputs. m_vecLayout and
// m_vecBoxes run in parallel, and the mask is rebuilt from that pairing on OK.
CScreenDialog::CScreenDialog(uint32_t dwMask, uint32_t dwBoardType, int32_t nSpotOutputs, QWidget* pParent)
    : CButtonOnlyDialog(pParent), m_vecLayout(ScreenBoxes(dwBoardType, nSpotOutputs)), m_dwMask(dwMask) {
  QString strCaption = QString::fromUtf8("联动屏幕显示");
  const std::map<int32_t, QString> mapTexts = DialogTexts("IDD_ALARMIN_LTXS_DLG", &strCaption);
  setWindowTitle(strCaption);
  auto* pLayout = new QVBoxLayout(this);
  auto* pRow = new QHBoxLayout;
  for (const tagScreenBox& stBox : m_vecLayout) {
    // Two ids have default captions of their own, and any other box falls back to "spot".
    const char* pszDefault = stBox.nId == 3121 ? "主显" : stBox.nId == 7087 ? "辅显" : "spot";
    auto* pBox = new QCheckBox(DialogText(mapTexts, stBox.nId, pszDefault), this);
    // Each box stands for one bit: with a mask of 5, a box with bit 4 starts checked and one with
    // bit 2 does not.
    pBox->setChecked((dwMask & stBox.dwBit) != 0);
    pBox->setVisible(stBox.bVisible);
    pRow->addWidget(pBox);
    m_vecBoxes.push_back(pBox);
  }
  pLayout->addLayout(pRow);
  m_pOk = OkCancel(this, pLayout, DialogText(mapTexts, 3122, "确定"), DialogText(mapTexts, 3123, "取消"));
  connect(m_pOk, &QPushButton::clicked, this, [this] {
    std::vector<bool> vecChecked;
    // Hidden boxes are collected as well, because ScreenMaskOf needs one state per layout entry in
    // the same order. Skipping one would shift the later states onto the wrong bits.
    for (QCheckBox* pBox : m_vecBoxes) vecChecked.push_back(pBox->isChecked());
    // The mask changes only here, so after Cancel Mask() still returns the value given to the
    // constructor.
    m_dwMask = ScreenMaskOf(m_vecLayout, vecChecked);
    accept();
  });
}

// Clicks and typing go straight into m_stHandle, the dialog's own copy, for whichever channel is
// shown. Switching channels therefore loses nothing, OK needs no extra collecting step, and Cancel
// simply leaves the copy unused.
CPtzDialog::CPtzDialog(const HandleExceptionStruct& stHandle, int32_t nChannels, QWidget* pParent)
    : CButtonOnlyDialog(pParent), m_stHandle(stHandle) {
  QString strCaption = QString::fromUtf8("联动PTZ");
  const std::map<int32_t, QString> mapTexts = DialogTexts("IDD_LINKAGE_PTZ_DLG", &strCaption);
  setWindowTitle(strCaption);
  auto* pLayout = new QVBoxLayout(this);
  auto* pGrid = new QGridLayout;
  m_pChannel = new QComboBox(this);
  for (int32_t n = 0; n < ClampCount(nChannels, kMaxChannels); ++n) {
    // The key number runs two ahead of the zero-based channel and is padded to three digits:
    // channel 0 uses _002 and channel 9 uses _011. Key _001 is the leading entry of the pages'
    // copy lists.
    const QString strKey = QStringLiteral("IDS_CAMERA_IMAGE_PAGE_FZ_%1").arg(n + 2, 3, 10, QLatin1Char('0'));
    m_pChannel->addItem(KeyText(strKey.toStdString()));
  }
  // The channel label is a static without an id of its own; its row goes by 9005.
  pGrid->addWidget(new QLabel(DialogText(mapTexts, 9005, "通道"), this), 0, 0);
  pGrid->addWidget(m_pChannel, 0, 1);
  // The position in this table is the action number passed to SelectPtzAction and the index into
  // m_apRadios, so the order must not change even though the ids are not sorted.
  const struct {
    int32_t nId;
    const char* pszDefault;
  } kRadios[] = {{266, "无动作"}, {810, "预置点"}, {811, "巡  航"}, {265, "轨  迹"}};
  for (int32_t a = 0; a < 4; ++a) {
    m_apRadios[a] = new QRadioButton(DialogText(mapTexts, kRadios[a].nId, kRadios[a].pszDefault), this);
    // Actions 1 to 3 take the rows of the same number, and action 0 goes below them in row 4.
    pGrid->addWidget(m_apRadios[a], a == 0 ? 4 : a, 0);
    connect(m_apRadios[a], &QRadioButton::clicked, this, [this, a] {
      // The choice is stored for the shown channel before the redraw, as the view decides from the
      // record which number fields are enabled.
      SelectPtzAction(m_stHandle, m_pChannel->currentIndex(), a);
      ShowChannel();
    });
    // Action 0 has no number field, hence the shift by one from here on: action 2 uses
    // m_apNumbers[1].
    if (a == 0) continue;
    m_apNumbers[a - 1] = new QLineEdit(this);
    pGrid->addWidget(m_apNumbers[a - 1], a, 1);
    connect(m_apNumbers[a - 1], &QLineEdit::textEdited, this, [this, a](const QString& strText) {
      // The call passes the channel and the text but not the field typed in, so the target can
      // follow only from the record itself. The field is then corrected if the returned number
      // reads differently from the text.
      const int32_t nShown = TypePtzNumber(m_stHandle, m_pChannel->currentIndex(), strText.toStdString());
      if (QString::number(nShown) != strText) m_apNumbers[a - 1]->setText(QString::number(nShown));
    });
  }
  pLayout->addLayout(pGrid);
  m_pOk = OkCancel(this, pLayout, DialogText(mapTexts, 813, "确定"), DialogText(mapTexts, 812, "取消"));
  connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_pChannel, &QComboBox::activated, this, [this] { ShowChannel(); });
  ShowChannel();
}

void CPtzDialog::ShowChannel() {
  const tagPtzLinkageView stView = PtzViewOf(m_stHandle, m_pChannel->currentIndex());
  // The range test keeps an unknown action from indexing outside m_apRadios; the radios then stay
  // as they are. Setting one radio clears the others, because radio buttons with the same parent
  // exclude each other.
  if (stView.nAction >= 0 && stView.nAction <= 3) m_apRadios[stView.nAction]->setChecked(true);
  for (int32_t n = 0; n < 3; ++n) {
    m_apNumbers[n]->setText(QString::number(stView.anNumbers[n]));
    m_apNumbers[n]->setEnabled(stView.abEnabled[n]);
  }
}

// Sets up the rows first and the connections after them, since the connections need the widget
// pointers that the rows assign. The two function members start with the real dialogs and can be
// replaced later, because the handlers read them at each use.
CAlarmInPage::CAlarmInPage(QWidget* pParent)
    : CConfigPage(pParent), m_fnRunDialog(&RunModal), m_fnChooseFont(&ChooseFont), m_model(CConfigStore::Instance()) {
  const std::map<int32_t, QString> mapTexts = DialogTexts("IDD_ALARM_IN_PAGE");
  auto* pGrid = new QGridLayout(this);
  int nRow = 0;
  // Adds one line to the grid and moves nRow on, so the order of the calls is the order on screen.
  // A button is made only if ppButton is given, and its pointer is stored through it.
  auto row = [&](int32_t nLabel, const char* pszLabel, QWidget* pField, QPushButton** ppButton = nullptr,
                 int32_t nButton = 0) {
    pGrid->addWidget(new QLabel(DialogText(mapTexts, nLabel, pszLabel), this), nRow, 0);
    pGrid->addWidget(pField, nRow, 1);
    if (ppButton != nullptr) {
      *ppButton = new QPushButton(DialogText(mapTexts, nButton, "设置"), this);
      pGrid->addWidget(*ppButton, nRow, 2);
    }
    ++nRow;
  };
  row(7226, "报警输入:", m_pInput = new QComboBox(this));
  row(7227, "报警器类型:", m_pType = SwitchList(this, "IDS_ALARM_TYPESTR_%02d"));
  row(7228, "报警器名称:", m_pName = new QLineEdit(this), &m_pNameButton, 609);
  row(7229, "布防时间:", m_pArming = SwitchList(this, "IDS_ALARM_DEFEND_TIME_%02d"), &m_pSchedule, 599);
  row(7230, "联动屏幕显示:", m_pScreen = SwitchList(this, "IDS_ALARM_LDSYGJ_%02d"), &m_pScreenButton, 608);
  row(7231, "联动声音告警:", m_pSound = SwitchList(this, "IDS_ALARM_LDSYGJ_%02d"));
  row(7232, "联动录像:", m_pRecord = SwitchList(this, "IDS_ALARM_LDLX_%02d"), &m_pRecordButton, 600);
  row(7233, "联动报警输出:", m_pAlarmOut = SwitchList(this, "IDS_ALARM_LDBJSC_%02d"), &m_pAlarmOutButton, 603);
  row(7234, "联动上传报警中心:", m_pCentre = SwitchList(this, "IDS_ALARM_LDSCBJZX_%02d"));
  row(7235, "联动PTZ:", m_pPtz = SwitchList(this, "IDS_ALARM_LD_PTZ_%02d"), &m_pPtzButton, 605);
  row(7236, "联动E-Mail通知:", m_pEmail = SwitchList(this, "IDS_ALARM_LD_EMAIL_%02d"));
  row(7237, "联动拍照:", m_pSnapshot = SwitchList(this, "IDS_ALARM_LDPZ_%02d"), &m_pSnapshotButton, 601);
  row(7179, "复制到:", m_pCopyTarget = new QComboBox(this), &m_pCopy, 607);
  // The row helper falls back to the setting caption, so the copy button gets its text again with
  // its own default.
  m_pCopy->setText(DialogText(mapTexts, 607, "复制"));
  pGrid->setRowStretch(nRow, 1);
  pGrid->setColumnStretch(3, 1);

  // Shared path of the list handlers: do nothing without a selected input, store the change, then
  // redraw, since one setting can enable or disable others. Handlers capture act by value because
  // this local is gone once the constructor returns; fnAction runs before act returns, so the
  // inner lambdas may capture by reference.
  auto act = [this](const std::function<void(int32_t)>& fnAction) {
    if (Selected() < 0) return;
    fnAction(Selected());
    Render();
  };
  connect(m_pInput, &QComboBox::activated, this, [this] { Render(); });
  connect(m_pType, &QComboBox::activated, this, [this, act](int n) { act([&](int32_t i) { m_model.SelectType(i, n); }); });
  connect(m_pArming, &QComboBox::activated, this, [this, act](int n) { act([&](int32_t i) { m_model.SelectArming(i, n); }); });
  connect(m_pScreen, &QComboBox::activated, this, [this, act](int n) { act([&](int32_t i) { m_model.SelectScreen(i, n); }); });
  // These switches differ only in the linkage bit they set, so one handler serves them all, with
  // index 0 clearing the bit and any other index setting it.
  const std::pair<QComboBox*, uint32_t> kLinks[] = {{m_pSound, kLinkSound},     {m_pRecord, kLinkRecord},
                                                    {m_pAlarmOut, kLinkAlarmOut}, {m_pCentre, kLinkCentre},
                                                    {m_pPtz, kLinkPtz},          {m_pEmail, kLinkEmail},
                                                    {m_pSnapshot, kLinkSnapshot}};
  // The capture dwBit = dwBit in the handler copies the value under a new name, because a
  // structured binding cannot be captured directly before C++20.
  for (const auto& [pCombo, dwBit] : kLinks)
    connect(pCombo, &QComboBox::activated, this,
            [this, act, dwBit = dwBit](int n) { act([&](int32_t i) { m_model.SetLink(i, dwBit, n != 0); }); });
  // Only the user's typing stores the name; the rendering waits for the setting button.
  connect(m_pName, &QLineEdit::textEdited, this, [this](const QString& strText) {
    if (Selected() >= 0) m_model.TypeName(Selected(), strText.toStdU16String());
  });
  connect(m_pNameButton, &QPushButton::clicked, this, [this] {
    const int32_t i = Selected();
    if (i < 0) return;
    // Name and font are local copies, so leaving the chooser without a choice returns before the
    // model is touched.
    std::u16string strName = m_pName->text().toStdU16String();
    LatticeFont stFont = m_model.NameFont(i);
    if (!m_fnChooseFont(this, strName, stFont)) return;
    // RenderName returns null on success and an error key otherwise. The redraw follows in both
    // cases, so the page ends up showing what the model holds.
    if (const char* pszError = m_model.RenderName(NCL::Ciu(), i, strName, stFont)) ShowError(this, m_fnError, pszError);
    Render();
  });
  connect(m_pSchedule, &QPushButton::clicked, this, [this] {
    // The pointer leads into the stored record and is used again after the dialog closes, so that
    // record must stay in place while the dialog runs. Null means there is no such input and the
    // click does nothing.
    AlarmInChannelStruct* pInput = m_model.Input(Selected());
    if (pInput == nullptr) return;
    CArmingScheduleDialog dialog(this);
    dialog.SetSchedule(pInput->AlarmInChannelTime);
    if (m_fnRunDialog(dialog) == QDialog::Accepted) pInput->AlarmInChannelTime = dialog.Schedule();
  });
  auto maskButton = [this](QPushButton* pButton, CMaskBoxesDialog::eKind eWhich) {
    connect(pButton, &QPushButton::clicked, this, [this, eWhich] {
      AlarmInChannelStruct* pInput = m_model.Input(Selected());
      if (pInput == nullptr) return;
      HandleExceptionStruct& stHandle = pInput->HandleException;
      // The snapshot count and interval sit in the alarm block and not in the input's record, so
      // accepting them from one input changes them for every input. The channel mask remains the
      // input's own.
      AlarmCapturePicStruct& stCapture = CConfigStore::Instance().m_stAlarm.stWorking.AlarmCapturePic;
      const DeviceInfoStruct& stInfo = CConfigStore::Instance().DeviceInfo().stWorking;
      const bool bOutputs = eWhich == CMaskBoxesDialog::eKind::eAlarmOutputs;
      const bool bSnapshot = eWhich == CMaskBoxesDialog::eKind::eSnapshotChannels;
      // Binding a reference to the chosen field lets the same line below write the result back for
      // all three kinds.
      int32_t& nMask = bOutputs ? stHandle.AlarmOutChannelMask
                                : (bSnapshot ? stHandle.SnapshotChannelMask : stHandle.RecordChannelMask);
      CMaskBoxesDialog dialog(eWhich, static_cast<uint32_t>(nMask),
                              bOutputs ? stInfo.AlarmOutChannels : stInfo.VideoInChannels,
                              bSnapshot ? &stCapture : nullptr, this);
      if (m_fnRunDialog(dialog) != QDialog::Accepted) return;
      // The field is signed and the dialog's mask unsigned. The casts keep the bits: a mask with
      // bit 31 set is stored as a negative number and reads back as the same mask.
      nMask = static_cast<int32_t>(dialog.Mask());
      // Capture() is null for the other two kinds, so the dereference depends on this test.
      if (bSnapshot) stCapture = *dialog.Capture();
    });
  };
  maskButton(m_pRecordButton, CMaskBoxesDialog::eKind::eRecordChannels);
  maskButton(m_pAlarmOutButton, CMaskBoxesDialog::eKind::eAlarmOutputs);
  maskButton(m_pSnapshotButton, CMaskBoxesDialog::eKind::eSnapshotChannels);
  connect(m_pScreenButton, &QPushButton::clicked, this, [this] {
    AlarmInChannelStruct* pInput = m_model.Input(Selected());
    if (pInput == nullptr) return;
    const DeviceInfoStruct& stInfo = CConfigStore::Instance().DeviceInfo().stWorking;
    CScreenDialog dialog(static_cast<uint32_t>(pInput->HandleException.MonitorMask), stInfo.BoardType,
                         stInfo.SpotOutChannles, this);
    if (m_fnRunDialog(dialog) == QDialog::Accepted) pInput->HandleException.MonitorMask = static_cast<int32_t>(dialog.Mask());
  });
  connect(m_pPtzButton, &QPushButton::clicked, this, [this] {
    AlarmInChannelStruct* pInput = m_model.Input(Selected());
    if (pInput == nullptr) return;
    CPtzDialog dialog(pInput->HandleException, CConfigStore::ChannelCount(), this);
    // The entire linkage record is replaced, not just its PTZ part. That works because the dialog
    // started from a copy of the same record and is modal, so the page's switches cannot change it
    // meanwhile.
    if (m_fnRunDialog(dialog) == QDialog::Accepted) pInput->HandleException = dialog.Handle();
  });
  // The target is passed as a list position, which runs one ahead of the input number because
  // LoadPage() puts an extra entry first: position 3 is input 2.
  connect(m_pCopy, &QPushButton::clicked, this, [this] { m_model.Copy(Selected(), m_pCopyTarget->currentIndex()); });
}

// Qt returns -1 when nothing is selected, and the handlers either test for that or leave it to the
// model's lookup.
int32_t CAlarmInPage::Selected() const { return m_pInput->currentIndex(); }

void CAlarmInPage::LoadPage() {
  // The position has to be read before FillKeys refills the list. On the first load it is -1,
  // which becomes 0.
  const int nShown = std::max(0, m_pInput->currentIndex());
  std::vector<std::string> vecInputs;
  for (int32_t n = 0; n < m_model.InputCount(); ++n) vecInputs.push_back(AlarmChannelKey(n));
  FillKeys(m_pInput, vecInputs);
  // The extra leading entry is added only after the input list has been filled, so it appears in
  // the copy list alone.
  vecInputs.insert(vecInputs.begin(), "IDS_CAMERA_IMAGE_PAGE_FZ_001");
  FillKeys(m_pCopyTarget, vecInputs);
  // The earlier selection survives a reload if it still exists: position 5 is kept with eight
  // inputs but falls back to 0 with four.
  SelectQuietly(m_pInput, nShown < m_pInput->count() ? nShown : 0);
  SelectQuietly(m_pCopyTarget, 0);
  Render();
}

void CAlarmInPage::Render() {
  const tagAlarmInView stView = m_model.View(Selected());
  // This pass sets the same enabled state on all child widgets except labels and the input list,
  // which has to stay usable for choosing another input. The individual setEnabled calls must come
  // after it, or it would overwrite them.
  for (QWidget* pWidget : findChildren<QWidget*>()) {
    if (pWidget != m_pInput && qobject_cast<QLabel*>(pWidget) == nullptr) pWidget->setEnabled(stView.bValid);
  }
  // Without a valid input the disabled fields keep their last contents.
  if (!stView.bValid) return;
  m_pName->setText(QString::fromStdU16String(stView.strName));
  SelectQuietly(m_pType, stView.nType);
  SelectQuietly(m_pArming, stView.nArming);
  m_pArming->setEnabled(stView.bArmingEnabled);
  m_pSchedule->setEnabled(stView.bScheduleEnabled);
  SelectQuietly(m_pScreen, stView.nScreen);
  m_pScreenButton->setEnabled(stView.bScreenButton);
  // The flag doubles as the list index, false for entry 0 and true for entry 1, as SwitchList lays
  // them out.
  SelectQuietly(m_pSound, stView.bSound);
  SelectQuietly(m_pRecord, stView.bRecord);
  m_pRecordButton->setEnabled(stView.bRecord);
  SelectQuietly(m_pAlarmOut, stView.bAlarmOut);
  m_pAlarmOutButton->setEnabled(stView.bAlarmOut);
  SelectQuietly(m_pCentre, stView.bCentre);
  m_pCentre->setEnabled(stView.bCentreEnabled);
  SelectQuietly(m_pPtz, stView.bPtz);
  m_pPtzButton->setEnabled(stView.bPtz);
  SelectQuietly(m_pEmail, stView.bEmail);
  m_pEmail->setEnabled(stView.bEmailEnabled);
  SelectQuietly(m_pSnapshot, stView.bSnapshot);
  m_pSnapshotButton->setEnabled(stView.bSnapshot);
}

// Unlike the input page, most handlers here pass the list position to the model without testing it
// first, so the model has to cope with -1 when no output is selected.
CAlarmOutPage::CAlarmOutPage(QWidget* pParent)
    : CConfigPage(pParent), m_fnRunDialog(&RunModal), m_fnChooseFont(&ChooseFont), m_model(CConfigStore::Instance()) {
  const std::map<int32_t, QString> mapTexts = DialogTexts("IDD_ALARM_OUT_PAGE");
  auto* pGrid = new QGridLayout(this);
  pGrid->addWidget(new QLabel(DialogText(mapTexts, 7238, "报警输出:"), this), 0, 0);
  pGrid->addWidget(m_pOutput = new QComboBox(this), 0, 1);
  pGrid->addWidget(new QLabel(DialogText(mapTexts, 7239, "报警名称:"), this), 1, 0);
  pGrid->addWidget(m_pName = new QLineEdit(this), 1, 1);
  pGrid->addWidget(m_pNameButton = new QPushButton(DialogText(mapTexts, 613, "设置"), this), 1, 2);
  pGrid->addWidget(new QLabel(DialogText(mapTexts, 7240, "布防时间表:"), this), 2, 0);
  pGrid->addWidget(m_pArming = SwitchList(this, "IDS_ALARM_DEFEND_TIME_%02d"), 2, 1);
  pGrid->addWidget(m_pSchedule = new QPushButton(DialogText(mapTexts, 610, "设置"), this), 2, 2);
  pGrid->addWidget(new QLabel(DialogText(mapTexts, 7241, "输出延时:"), this), 3, 0);
  m_pDelay = new QComboBox(this);
  // The order is fixed: the position is what SelectDelay receives, and the last entry, index 3, is
  // the custom one that opens the minutes field.
  FillKeys(m_pDelay, {"IDS_ALARM_OUT_DELAY_01", "IDS_ALARM_OUT_DELAY_02", "IDS_ALARM_OUT_DELAY_03", "IDS_ALARM_OUT_DELAY_04"});
  pGrid->addWidget(m_pDelay, 3, 1);
  auto* pMinutes = new QHBoxLayout;
  pMinutes->addWidget(m_pMinutes = new QLineEdit(this));
  pMinutes->addWidget(m_pMinutesUnit = new QLabel(DialogText(mapTexts, 857, "分钟"), this));
  pGrid->addLayout(pMinutes, 3, 2);
  m_pCopyLabel = new QLabel(DialogText(mapTexts, 7179, "复制到:"), this);
  pGrid->addWidget(m_pCopyLabel, 4, 0);
  pGrid->addWidget(m_pCopyTarget = new QComboBox(this), 4, 1);
  pGrid->addWidget(m_pCopy = new QPushButton(DialogText(mapTexts, 612, "复制"), this), 4, 2);
  pGrid->setRowStretch(5, 1);
  pGrid->setColumnStretch(3, 1);

  connect(m_pOutput, &QComboBox::activated, this, [this] { Render(); });
  connect(m_pArming, &QComboBox::activated, this, [this](int n) {
    m_model.SelectArming(m_pOutput->currentIndex(), n);
    Render();
  });
  connect(m_pDelay, &QComboBox::activated, this, [this](int n) {
    m_model.SelectDelay(m_pOutput->currentIndex(), n);
    // The three fixed delays are redrawn as usual. Index 3 must not be, because Render() would
    // move the list back to the entry of the stored delay before the user could type any minutes.
    if (n != 3) {
      Render();
      return;
    }
    // The custom entry shows the stored delay in minutes and stores nothing yet.
    const tagAlarmOutView stView = m_model.View(m_pOutput->currentIndex());
    m_pMinutes->setText(QString::number(stView.nMinutes));
    m_pMinutes->setVisible(true);
    m_pMinutesUnit->setVisible(true);
  });
  connect(m_pMinutes, &QLineEdit::textEdited, this, [this](const QString& strText) {
    const int32_t nShown = m_model.TypeMinutes(m_pOutput->currentIndex(), strText.toStdString());
    if (QString::number(nShown) != strText) m_pMinutes->setText(QString::number(nShown));
  });
  connect(m_pName, &QLineEdit::textEdited, this, [this](const QString& strText) {
    // No redraw follows, because Render() would set the text again and throw the cursor to the end
    // at each keystroke.
    m_model.TypeName(m_pOutput->currentIndex(), strText.toStdU16String());
  });
  connect(m_pNameButton, &QPushButton::clicked, this, [this] {
    const int32_t j = m_pOutput->currentIndex();
    if (m_model.Output(j) == nullptr) return;
    std::u16string strName = m_pName->text().toStdU16String();
    LatticeFont stFont = m_model.NameFont(j);
    if (!m_fnChooseFont(this, strName, stFont)) return;
    if (const char* pszError = m_model.RenderName(NCL::Ciu(), j, strName, stFont)) ShowError(this, m_fnError, pszError);
    Render();
  });
  connect(m_pSchedule, &QPushButton::clicked, this, [this] {
    AlarmOutChannelStruct* pOutput = m_model.Output(m_pOutput->currentIndex());
    if (pOutput == nullptr) return;
    CArmingScheduleDialog dialog(this);
    dialog.SetSchedule(pOutput->AlarmOutChannelTime);
    if (m_fnRunDialog(dialog) == QDialog::Accepted) pOutput->AlarmOutChannelTime = dialog.Schedule();
  });
  // Position 0 of the target list is the extra entry from LoadPage(), so a target output stands
  // one place further down than in the output list.
  connect(m_pCopy, &QPushButton::clicked, this,
          [this] { m_model.Copy(m_pOutput->currentIndex(), m_pCopyTarget->currentIndex()); });
}

void CAlarmOutPage::LoadPage() {
  const int nShown = std::max(0, m_pOutput->currentIndex());
  std::vector<std::string> vecOutputs;
  // The entries are named after the output numbers the model returns, while the handlers pass back
  // the position in this list. The two need not be equal, so the model must count positions in the
  // order of Outputs().
  for (int32_t nOutput : m_model.Outputs()) vecOutputs.push_back(AlarmChannelKey(nOutput));
  FillKeys(m_pOutput, vecOutputs);
  vecOutputs.insert(vecOutputs.begin(), "IDS_CAMERA_IMAGE_PAGE_FZ_001");
  FillKeys(m_pCopyTarget, vecOutputs);
  SelectQuietly(m_pOutput, nShown < m_pOutput->count() ? nShown : 0);
  SelectQuietly(m_pCopyTarget, 0);
  Render();
}

// There is no early return for an invalid selection, so the view must carry usable values even
// then; they overwrite whatever the previous output left in the fields.
void CAlarmOutPage::Render() {
  const tagAlarmOutView stView = m_model.View(m_pOutput->currentIndex());
  // The casts give the braced list one common element type, without which the loop would not
  // compile. Arming and schedule are absent because they have flags of their own below.
  for (QWidget* pWidget : {static_cast<QWidget*>(m_pName), static_cast<QWidget*>(m_pNameButton),
                           static_cast<QWidget*>(m_pDelay), static_cast<QWidget*>(m_pMinutes)})
    pWidget->setEnabled(stView.bValid);
  m_pName->setText(QString::fromStdU16String(stView.strName));
  SelectQuietly(m_pArming, stView.nArming);
  m_pArming->setEnabled(stView.bArmingEnabled);
  m_pSchedule->setEnabled(stView.bScheduleEnabled);
  // This puts the list back on the stored delay, so a custom entry that was opened but never
  // filled in disappears at the next redraw.
  SelectQuietly(m_pDelay, stView.nDelay);
  m_pMinutes->setVisible(stView.bMinutes);
  m_pMinutesUnit->setVisible(stView.bMinutes);
  m_pMinutes->setText(QString::number(stView.nMinutes));
  m_pCopyLabel->setVisible(stView.bCopyRow);
  m_pCopyTarget->setVisible(stView.bCopyRow);
  m_pCopy->setVisible(stView.bCopyRow);
}

// Each check box writes to the model for the exception type currently selected and then redraws,
// so one set of boxes serves all types.
CExceptionPage::CExceptionPage(QWidget* pParent) : CConfigPage(pParent), m_model(CConfigStore::Instance()) {
  const std::map<int32_t, QString> mapTexts = DialogTexts("IDD_ALARM_EXCEPTION_PAGE");
  auto* pLayout = new QVBoxLayout(this);
  auto* pTypeRow = new QHBoxLayout;
  pTypeRow->addWidget(new QLabel(DialogText(mapTexts, 7242, "异常类型:"), this));
  pTypeRow->addWidget(m_pType = new QComboBox(this));
  pTypeRow->addStretch();
  pLayout->addLayout(pTypeRow);
  auto* pGroup = new QGroupBox(DialogText(mapTexts, 7243, "联动处理"), this);
  auto* pGrid = new QGridLayout(pGroup);
  auto box = [&](int32_t nId, const char* pszDefault, int nRow, int nColumn) {
    auto* pBox = new QCheckBox(DialogText(mapTexts, nId, pszDefault), pGroup);
    pGrid->addWidget(pBox, nRow, nColumn);
    return pBox;
  };
  m_pSound = box(614, "声音告警", 0, 0);
  m_pPrompt = box(615, "叠加提示信息", 0, 1);
  m_pCentre = box(616, "上传报警中心", 1, 0);
  m_pEmail = box(617, "E-Mail联动", 1, 1);
  m_pOutputs = box(618, "触发报警输出", 2, 0);
  auto* pOutputRow = new QHBoxLayout;
  m_pAll = new QCheckBox(DialogText(mapTexts, 619, "全"), pGroup);
  pOutputRow->addWidget(m_pAll);
  // A box is made for each possible output, whatever the device has, and Render() hides the
  // surplus. This lets the array be indexed by output number without gaps.
  for (int32_t j = 0; j < kMaxAlarmOutputs; ++j) {
    m_apOutputs[j] = new QCheckBox(QString::number(j + 1), pGroup);
    pOutputRow->addWidget(m_apOutputs[j]);
    connect(m_apOutputs[j], &QCheckBox::clicked, this, [this, j](bool bOn) {
      m_model.SetOutput(m_pType->currentIndex(), j, bOn);
      Render();
    });
  }
  pOutputRow->addStretch();
  pGrid->addLayout(pOutputRow, 3, 0, 1, 2);
  pLayout->addWidget(pGroup);
  pLayout->addStretch();
  const std::pair<QCheckBox*, uint32_t> kBits[] = {
      {m_pSound, kLinkSound}, {m_pPrompt, kLinkPrompt}, {m_pCentre, kLinkCentre}, {m_pEmail, kLinkEmail},
      {m_pOutputs, kLinkAlarmOut}};
  // The bit is copied into each handler, since the table is local to the constructor.
  for (const auto& [pBox, dwBit] : kBits)
    connect(pBox, &QCheckBox::clicked, this, [this, dwBit = dwBit](bool bOn) {
      m_model.SetLink(m_pType->currentIndex(), dwBit, bOn);
      Render();
    });
  connect(m_pAll, &QCheckBox::clicked, this, [this](bool bOn) {
    m_model.SetAllOutputs(m_pType->currentIndex(), bOn);
    Render();
  });
  connect(m_pType, &QComboBox::activated, this, [this] { Render(); });
}

void CExceptionPage::LoadPage() {
  const int nShown = std::max(0, m_pType->currentIndex());
  std::vector<std::string> vecTypes;
  // Keys count from 1, so type k stands at list position k - 1, with the number padded to two
  // digits.
  for (int32_t k = 1; k <= CExceptionModel::kTypes; ++k)
    vecTypes.push_back(QStringLiteral("IDS_ALARM_EXCEPTION_%1").arg(k, 2, 10, QLatin1Char('0')).toStdString());
  FillKeys(m_pType, vecTypes);
  // No upper bound is tested because the list has kTypes entries on each load, so an earlier
  // position still fits.
  SelectQuietly(m_pType, nShown);
  Render();
}

void CExceptionPage::Render() {
  const tagExceptionView stView = m_model.View(m_pType->currentIndex());
  // Hiding does not stop the updates below: both boxes still receive their state, so they are
  // right when a type that shows them is selected.
  m_pCentre->setVisible(stView.bCentreAndEmailShown);
  m_pEmail->setVisible(stView.bCentreAndEmailShown);
  CheckQuietly(m_pSound, stView.bSound);
  CheckQuietly(m_pPrompt, stView.bPrompt);
  CheckQuietly(m_pCentre, stView.bCentre);
  CheckQuietly(m_pEmail, stView.bEmail);
  m_pEmail->setEnabled(stView.bEmailEnabled);
  m_pCentre->setEnabled(stView.bCentreEnabled);
  CheckQuietly(m_pOutputs, stView.bOutputs);
  for (int32_t j = 0; j < kMaxAlarmOutputs; ++j) {
    // A box needs both the output switch on and an existing output. With the switch on and four
    // outputs, j from 0 to 3 is shown, labelled 1 to 4.
    m_apOutputs[j]->setVisible(stView.bOutputs && j < stView.nOutputCount);
    CheckQuietly(m_apOutputs[j], stView.abOutput[j]);
  }
  m_pAll->setVisible(stView.bOutputs);
  CheckQuietly(m_pAll, stView.bAll);
}

}  // namespace NvrConfig
