/*
 * Builds the Qt pages for a camera's alarm inputs, alarm outputs and exceptions, and the modal
 * snapshot and PTZ linkage dialogs. Each page owns a model over the shared tab model: a handler
 * passes the user's choice to the page model, and where other controls may depend on it, ShowModel
 * copies the model's view back into the widgets. The handlers hang on activated, clicked and
 * textEdited, which Qt sends for user actions and not for setCurrentIndex, setChecked or setText,
 * so ShowModel can fill the controls without calling them again. Linkage dialogs edit a separate
 * model or record that the page takes back only after OK.
 */
#include "CAlarmPagesWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "CArmingScheduleDlg.h"
#include "CLinkageDialogs.h"
#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"

namespace CameraConfig {

namespace {

// The first widget takes the spare width and the second keeps its own. The layout is made without
// a parent; the form it is added to takes it over.
QHBoxLayout* Row(QWidget* pFirst, QWidget* pSecond) {
  auto* pRow = new QHBoxLayout;
  pRow->addWidget(pFirst, 1);
  pRow->addWidget(pSecond);
  return pRow;
}

// The name button of the input and output pages: the font dialog starts from the stored font of
// the name entry (of the names from firstEntry); an accepted name goes to fnTake.
void ChooseAndRender(QWidget* pParent, CCameraTabModel& tabs, const FnChooseName& fnChoose, int32_t nSelected,
                     std::size_t firstEntry, const std::string& strName,
                     const std::function<void(const tagChosenName&)>& fnTake) {
  // Without a selection, -1 would become a huge offset in the cast below. The input page's
  // ShowModel leaves its name button enabled in that state, so the click is stopped here.
  if (nSelected < 0) return;
  LatticeFont stFont{};
  // Name entries lie one after another, Title::kSize apart: selection 2 reads its font at
  // firstEntry + 2 * Title::kSize of the alarm block.
  FontFromTitle(tabs.Mirror().Working(eBlock::eAlarm), firstEntry + Title::kSize * static_cast<std::size_t>(nSelected), stFont);
  // A chooser set on the page stands in for the real dialog. Either way an empty result means
  // nothing was chosen, and fnTake is not called.
  const auto stChosen = fnChoose ? fnChoose(strName, stFont) : ChooseNameAndFont(pParent, strName, stFont, tabs.Device().nDeviceType);
  if (stChosen) fnTake(*stChosen);
}

}  // namespace

// The snapshot linkage dialog (395): count and interval.
bool RunSnapshotDialog(QWidget* pParent, CSnapLinkageModel& model) {
  // The handlers below capture the model and the local pointers by reference. This works because
  // exec() runs inside this function, while all of them still exist; a dialog shown without
  // blocking would need other captures.
  QDialog dialog(pParent);
  dialog.setWindowTitle(ConfigText("IDD_LINKAGE_SNAP_DLG"));
  auto* pForm = new QFormLayout(&dialog);
  auto* pCount = new QLineEdit(QString::number(model.Count()), &dialog);
  auto* pInterval = new QLineEdit(QString::number(model.Interval()), &dialog);
  pInterval->setEnabled(model.IntervalEnabled());
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_SNAPCOUNT"), pCount);
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_SNAPINTERVAL"), pInterval);
  QObject::connect(pCount, &QLineEdit::textEdited, &dialog, [&](const QString& strText) {
    // Text that is empty, no number or too long for 64 bits reaches the model as 0. When the model
    // turns a value down, the field goes back to the count the model still holds.
    if (!model.OnCount(strText.toLongLong())) pCount->setText(QString::number(model.Count()));
    // The count decides whether an interval can be entered, so this is set again after each edit
    // of the count.
    pInterval->setEnabled(model.IntervalEnabled());
  });
  QObject::connect(pInterval, &QLineEdit::textEdited, &dialog, [&](const QString& strText) {
    if (!model.OnInterval(strText.toLongLong())) pInterval->setText(QString::number(model.Interval()));
  });
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  SpeakStandardButtons(*pButtons);
  QObject::connect(pButtons, &QDialogButtonBox::accepted, &dialog, [&] {
    // Confirm returns null when the values can be taken, otherwise the key of the message to show.
    // The return then skips accept(), so the dialog stays open with the user's entries.
    if (const char* pszKey = model.Confirm(pInterval->text().toLongLong())) {
      QMessageBox::critical(&dialog, ConfigText("IDS_ERROR"), ConfigText(pszKey));
      return;
    }
    dialog.accept();
  });
  QObject::connect(pButtons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  pForm->addRow(pButtons);
  // The model has already been changed by the edits when the dialog is cancelled, so callers must
  // use it only when this returns true.
  return dialog.exec() == QDialog::Accepted;
}

// The PTZ linkage dialog (393) of channel 1.
bool RunPtzDialog(QWidget* pParent, CPtzLinkageModel& model) {
  QDialog dialog(pParent);
  dialog.setWindowTitle(ConfigText("IDD_LINKAGE_PTZ_DLG"));
  auto* pGrid = new QGridLayout(&dialog);
  // The actions take the dialog's rows of the language file; these are for a control without one.
  const struct {
    int32_t nControl;
    const char* pszDefault;
  } kActions[4] = {{266, "No action"}, {810, "Preset"}, {811, "Cruise"}, {265, "Track"}};
  QRadioButton* apRadios[4] = {};
  QLineEdit* apEdits[4] = {};
  for (int32_t nAction = 0; nAction < 4; ++nAction) {
    apRadios[nAction] = new QRadioButton(QString::fromUtf8(kActions[nAction].pszDefault), &dialog);
    // The control number is what ApplyDialogTexts goes by further down to replace the default
    // caption, so it has to be set before that call.
    NvrCommon::SetControlId(apRadios[nAction], kActions[nAction].nControl);
    pGrid->addWidget(apRadios[nAction], nAction, 0);
    // The first action has no number, so apEdits[0] stays null and loops over the edits must start
    // at 1.
    if (nAction == 0) continue;
    // The model counts from 0 and the field from 1: index 0 of the current action shows as 1. A
    // field whose action is not chosen shows 0.
    apEdits[nAction] = new QLineEdit(QString::number(model.Action() == nAction ? model.Index() + 1 : 0), &dialog);
    apEdits[nAction]->setEnabled(model.Action() == nAction);
    pGrid->addWidget(apEdits[nAction], nAction, 1);
    // The row number and the edit are captured by value, since both the loop variable and its turn
    // are gone when the signal comes.
    QObject::connect(apEdits[nAction], &QLineEdit::textEdited, &dialog, [&model, nAction, pEdit = apEdits[nAction]](const QString& strText) {
      const int32_t nShown = model.OnNumber(nAction, strText.toStdString());
      // The field is rewritten only when its text differs from the number the model wants shown;
      // setting it each time would move the cursor to the end while typing.
      if (QString::number(nShown) != strText) pEdit->setText(QString::number(nShown));
    });
  }
  const int32_t nStart = model.Action();
  // An action outside 0 to 3 leaves all radio buttons unchecked instead of indexing past the
  // array.
  if (nStart >= 0 && nStart <= 3) apRadios[nStart]->setChecked(true);
  // A second loop is needed because the handler copies the whole apEdits array. Connected in the
  // loop above, the handlers of the earlier rows would hold null for edits not yet made.
  for (int32_t nAction = 0; nAction < 4; ++nAction)
    QObject::connect(apRadios[nAction], &QRadioButton::clicked, &dialog, [&model, nAction, apEdits] {
      // The action is chosen first, then each field is filled: the chosen one with the number
      // remembered for it, the others with 0. These setText calls do not send textEdited, so the
      // zeros never reach OnNumber.
      model.ChooseAction(nAction);
      for (int32_t k = 1; k < 4; ++k) {
        apEdits[k]->setEnabled(k == nAction);
        apEdits[k]->setText(QString::number(k == nAction ? model.Remembered(k) : 0));
      }
    });
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  SpeakStandardButtons(*pButtons);
  QObject::connect(pButtons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(pButtons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  pGrid->addWidget(pButtons, 4, 0, 1, 2);
  // The rows' caption is the short one of the NVR edition's dialog; the camera's says what it links.
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_LINKAGE_PTZ_DLG", &dialog);
  dialog.setWindowTitle(ConfigText("IDD_LINKAGE_PTZ_DLG"));
  return dialog.exec() == QDialog::Accepted;
}

// ----- Alarm input -----------------------------------------------------------------------------

CAlarmInPageWidget::CAlarmInPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs), m_pModel(std::make_unique<CAlarmInPageModel>(tabs)) {
  // The model is made in the initializer list because the input combo below is already filled from
  // its view.
  setObjectName(QStringLiteral("CAlarmInPage"));
  auto* pForm = new QFormLayout(this);
  m_pInput = new QComboBox(this);
  // Items are added in the order of the view's keys, so the combo's index can go straight to
  // Select.
  for (const std::string& strKey : m_pModel->View().vecInputKeys) m_pInput->addItem(ConfigText(strKey));
  pForm->addRow(ConfigText("IDS_ALARMIN"), m_pInput);
  m_pType = KeyedCombo(this, {"IDS_ALARM_TYPESTR_01", "IDS_ALARM_TYPESTR_02"});
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_TYPE"), m_pType);
  m_pName = new QLineEdit(this);
  m_pName->setReadOnly(true);
  m_pNameSet = new QPushButton(ConfigText("IDS_SET"), this);
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_NAME"), Row(m_pName, m_pNameSet));
  // In the two-item combos of arming and linkage the order carries the meaning: the handlers read
  // item 0 as off and item 1 as on, and ShowModel sets them the same way.
  m_pArming = KeyedCombo(this, {"IDS_ALARM_DEFEND_TIME_01", "IDS_ALARM_DEFEND_TIME_02"});
  m_pSchedule = new QPushButton(ConfigText("IDS_ALARM_PAGE_SCHEDULE"), this);
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_ARMING"), Row(m_pArming, m_pSchedule));
  m_pScreen = KeyedCombo(this, {"IDS_ALARM_LDSYGJ_01", "IDS_ALARM_LDSYGJ_02"});
  m_pScreenSet = new QPushButton(ConfigText("IDS_SET"), this);
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_SCREEN"), Row(m_pScreen, m_pScreenSet));
  m_pRecord = KeyedCombo(this, {"IDS_ALARM_LDLX_01", "IDS_ALARM_LDLX_02"});
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_RECORD"), m_pRecord);
  m_pSnapshot = KeyedCombo(this, {"IDS_ALARM_LDPZ_01", "IDS_ALARM_LDPZ_02"});
  m_pSnapshotSet = new QPushButton(ConfigText("IDS_SET"), this);
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_SNAPSHOT"), Row(m_pSnapshot, m_pSnapshotSet));
  m_pOutput = KeyedCombo(this, {"IDS_ALARM_LDBJSC_01", "IDS_ALARM_LDBJSC_02"});
  pForm->addRow(ConfigText("IDS_ALARMOUT"), m_pOutput);
  m_pCentre = KeyedCombo(this, {"IDS_ALARM_LDSCBJZX_01", "IDS_ALARM_LDSCBJZX_02"});
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_CENTRE"), m_pCentre);
  m_pPtz = KeyedCombo(this, {"IDS_ALARM_LD_PTZ_01", "IDS_ALARM_LD_PTZ_02"});
  m_pPtzSet = new QPushButton(ConfigText("IDS_SET"), this);
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_PTZ"), Row(m_pPtz, m_pPtzSet));
  m_pEmail = KeyedCombo(this, {"IDS_ALARM_LD_EMAIL_01", "IDS_ALARM_LD_EMAIL_02"});
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_EMAIL"), m_pEmail);

  connect(m_pInput, &QComboBox::activated, this, [this](int nIndex) {
    m_pModel->Select(nIndex);
    ShowModel();
  });
  connect(m_pType, &QComboBox::activated, this, [this](int nIndex) { m_pModel->SetType(nIndex); });
  connect(m_pArming, &QComboBox::activated, this, [this](int nIndex) {
    m_pModel->SetArming(nIndex != 0);
    ShowModel();
  });
  // The six linkage combos differ only in their flag bit, so one handler serves them all. Screen
  // display is kept apart because it goes through SetScreen and has flags of its own.
  const std::pair<QComboBox*, uint32_t> aLinkages[] = {{m_pRecord, AlarmIn::kRecord}, {m_pSnapshot, AlarmIn::kSnapshot},
                                                       {m_pOutput, AlarmIn::kOutput}, {m_pCentre, AlarmIn::kCentre},
                                                       {m_pPtz, AlarmIn::kPtz},       {m_pEmail, AlarmIn::kEmail}};
  // The bit is copied into the handler by name, since C++17 does not let a lambda capture a
  // structured binding directly.
  for (const auto& [pCombo, dwBit] : aLinkages)
    connect(pCombo, &QComboBox::activated, this, [this, dwBit = dwBit](int nIndex) {
      m_pModel->SetLinkage(dwBit, nIndex != 0);
      ShowModel();
    });
  connect(m_pScreen, &QComboBox::activated, this, [this](int nIndex) {
    m_pModel->SetScreen(nIndex != 0);
    ShowModel();
  });
  // The dialog starts from the model's flags, and its result is taken only on OK. The page is
  // shown again in either case.
  connect(m_pScreenSet, &QPushButton::clicked, this, [this] {
    CScreenDisplayDlg dialog(m_pModel->ScreenFlags(), m_tabs.Device().nDeviceType, this);
    if (dialog.exec() == QDialog::Accepted) m_pModel->TakeScreenFlags(dialog.Flags());
    ShowModel();
  });
  connect(m_pSchedule, &QPushButton::clicked, this, [this] {
    CArmingScheduleDlg dialog(m_pModel->Schedule(), this);
    // The schedule itself is not drawn on the page, so no ShowModel follows.
    if (dialog.exec() == QDialog::Accepted) m_pModel->SetSchedule(dialog.Model().Record());
  });
  connect(m_pSnapshotSet, &QPushButton::clicked, this, [this] {
    // The dialog works on this local model. A cancelled dialog drops it with its edits, and the
    // page's model stays as it was.
    CSnapLinkageModel model = m_pModel->SnapshotDialog();
    if (RunSnapshotDialog(this, model)) m_pModel->TakeSnapshotDialog(model);
  });
  connect(m_pPtzSet, &QPushButton::clicked, this, [this] {
    // Same pattern as the snapshot dialog, but the local model is built from a record and gives a
    // record back.
    CPtzLinkageModel model(m_pModel->PtzDialogRecord());
    if (RunPtzDialog(this, model)) m_pModel->TakePtzDialogRecord(model.Record());
  });
  connect(m_pNameSet, &QPushButton::clicked, this, [this] {
    // 71832 is the byte offset of the first input's name entry in the alarm block. The chooser is
    // read from the member at the click, so one set after construction is used too.
    ChooseAndRender(this, m_tabs, m_fnChoose, m_pModel->View().nSelected, 71832, m_pModel->View().strName,
                    [this](const tagChosenName& stChosen) { m_pModel->SetNameAndFont(stChosen.strText, stChosen.stFont); });
    ShowModel();
  });
  // The controls have no state from the model until this call, so it comes after all of them are
  // made.
  ShowModel();
}

// Selects the current input again, so that the user's choice survives while the model makes its
// view anew; showing the old view alone would not do that.
void CAlarmInPageWidget::Refresh() {
  m_pModel->Select(m_pModel->View().nSelected);
  ShowModel();
}

// Copies the view into the controls and writes nothing to the model. Where a control is switched
// by the view, it needs both a selected input and the model's own flag.
void CAlarmInPageWidget::ShowModel() {
  const auto& stView = m_pModel->View();
  const bool bAny = stView.nSelected >= 0;
  // A selection of -1 leaves the combo without a current item.
  m_pInput->setCurrentIndex(stView.nSelected);
  m_pName->setText(QString::fromStdString(stView.strName));
  // A type other than 1 shows as the first item; the stored value is not changed by showing it.
  m_pType->setCurrentIndex(stView.nType == 1 ? 1 : 0);
  m_pArming->setCurrentIndex(stView.bArming ? 1 : 0);
  m_pArming->setEnabled(bAny && stView.bArmingEnabled);
  m_pSchedule->setEnabled(bAny && stView.bScheduleEnabled);
  m_pScreen->setCurrentIndex(stView.bScreen ? 1 : 0);
  m_pScreenSet->setEnabled(bAny && stView.bScreenSetEnabled);
  m_pRecord->setCurrentIndex(stView.bRecord ? 1 : 0);
  m_pSnapshot->setCurrentIndex(stView.bSnapshot ? 1 : 0);
  m_pSnapshotSet->setEnabled(bAny && stView.bSnapshotSetEnabled);
  m_pOutput->setCurrentIndex(stView.bOutput ? 1 : 0);
  m_pCentre->setCurrentIndex(stView.bCentre ? 1 : 0);
  m_pCentre->setEnabled(bAny && stView.bCentreEnabled);
  m_pPtz->setCurrentIndex(stView.bPtz ? 1 : 0);
  m_pPtzSet->setEnabled(bAny && stView.bPtzSetEnabled);
  m_pEmail->setCurrentIndex(stView.bEmail ? 1 : 0);
  m_pEmail->setEnabled(bAny && stView.bEmailEnabled);
}

// ----- Alarm output ----------------------------------------------------------------------------

CAlarmOutPageWidget::CAlarmOutPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs), m_pModel(std::make_unique<CAlarmOutPageModel>(tabs)) {
  setObjectName(QStringLiteral("CAlarmOutPage"));
  auto* pForm = new QFormLayout(this);
  m_pName = new QLineEdit(this);
  m_pName->setReadOnly(true);
  m_pNameSet = new QPushButton(ConfigText("IDS_SET"), this);
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_NAME"), Row(m_pName, m_pNameSet));
  m_pArming = KeyedCombo(this, {"IDS_ALARM_DEFEND_TIME_01", "IDS_ALARM_DEFEND_TIME_02"});
  m_pSchedule = new QPushButton(ConfigText("IDS_ALARM_PAGE_SCHEDULE"), this);
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_ARMING"), Row(m_pArming, m_pSchedule));
  // The item's index is handed to SetHoldEntry and comes back as nHoldEntry, so the order of these
  // four keys must match the model's entries.
  m_pHold = KeyedCombo(this, {"IDS_ALARM_OUT_DELAY_01", "IDS_ALARM_OUT_DELAY_02", "IDS_ALARM_OUT_DELAY_03",
                              "IDS_ALARM_OUT_DELAY_04"});
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_HOLD"), m_pHold);
  m_pMinutes = new QLineEdit(this);
  // The label is kept in a member because it has to be hidden together with its field.
  m_pMinutesLabel = new QLabel(ConfigText("IDS_PTZ_ACTION_CYCLE_MINUTES"), this);
  pForm->addRow(m_pMinutesLabel, m_pMinutes);
  connect(m_pArming, &QComboBox::activated, this, [this](int nIndex) {
    m_pModel->SetArming(nIndex != 0);
    ShowModel();
  });
  connect(m_pHold, &QComboBox::activated, this, [this](int nIndex) {
    m_pModel->SetHoldEntry(nIndex);
    ShowModel();
  });
  connect(m_pMinutes, &QLineEdit::textEdited, this, [this](const QString& strText) {
    // The model answers with the text to show, which may differ from what was typed. Only then is
    // the field rewritten, so accepted input keeps its cursor position.
    const std::string strShown = m_pModel->OnMinutes(strText.toStdString());
    if (strShown != strText.toStdString()) m_pMinutes->setText(QString::fromStdString(strShown));
  });
  connect(m_pSchedule, &QPushButton::clicked, this, [this] {
    CArmingScheduleDlg dialog(m_pModel->Schedule(), this);
    if (dialog.exec() == QDialog::Accepted) m_pModel->SetSchedule(dialog.Model().Record());
  });
  connect(m_pNameSet, &QPushButton::clicked, this, [this] {
    // Same path as on the input page, with the output names beginning at byte 85016 of the alarm
    // block.
    ChooseAndRender(this, m_tabs, m_fnChoose, m_pModel->View().nSelected, 85016, m_pModel->View().strName,
                    [this](const tagChosenName& stChosen) { m_pModel->SetNameAndFont(stChosen.strText, stChosen.stFont); });
    ShowModel();
  });
  ShowModel();
}

// This page has no combo for choosing an output, so the model is asked to show its current one
// again before the controls are filled.
void CAlarmOutPageWidget::Refresh() {
  m_pModel->Show();
  ShowModel();
}

void CAlarmOutPageWidget::ShowModel() {
  const auto& stView = m_pModel->View();
  const bool bAny = stView.nSelected >= 0;
  m_pName->setText(QString::fromStdString(stView.strName));
  m_pArming->setCurrentIndex(stView.bArming ? 1 : 0);
  m_pArming->setEnabled(bAny && stView.bArmingEnabled);
  m_pSchedule->setEnabled(bAny && stView.bScheduleEnabled);
  m_pHold->setCurrentIndex(stView.nHoldEntry);
  m_pMinutes->setVisible(stView.bMinutesShown);
  m_pMinutesLabel->setVisible(stView.bMinutesShown);
  // The text is set only when the field is shown and differs, so a repeated ShowModel does not
  // disturb the cursor.
  if (stView.bMinutesShown && m_pMinutes->text().toStdString() != stView.strMinutes)
    m_pMinutes->setText(QString::fromStdString(stView.strMinutes));
  // The casts give both pointers one common type, which a braced list in a range loop needs. With
  // no output selected, the name button and the hold combo are disabled here.
  for (QWidget* pControl : {static_cast<QWidget*>(m_pNameSet), static_cast<QWidget*>(m_pHold)}) pControl->setEnabled(bAny);
}

// ----- Exceptions ------------------------------------------------------------------------------

CExceptionPageWidget::CExceptionPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_pModel(std::make_unique<CExceptionPageModel>(tabs)) {
  setObjectName(QStringLiteral("CAlarmExceptionPage"));
  auto* pForm = new QFormLayout(this);
  // The combo's index is the position given to ShowPosition, so the order of these keys has to
  // agree with the model's positions.
  m_pTypes = KeyedCombo(this, {"IDS_ALARM_EXCEPTION_DISK", "IDS_ALARM_EXCEPTION_02", "IDS_ALARM_EXCEPTION_04",
                               "IDS_ALARM_EXCEPTION_DISK_FULL"});
  pForm->addRow(ConfigText("IDS_ALARM_PAGE_EXCEPTION"), m_pTypes);
  m_pRecord = new QCheckBox(ConfigText("IDS_ALARM_PAGE_TRIGGER_RECORD"), this);
  m_pCentre = new QCheckBox(ConfigText("IDS_LINKAGE_CENTRE"), this);
  m_pEmail = new QCheckBox(ConfigText("IDS_ALARM_PAGE_SEND_EMAIL"), this);
  m_pOutputs = new QCheckBox(ConfigText("IDS_ALARM_PAGE_TRIGGER_OUTPUT"), this);
  m_pAll = new QCheckBox(ConfigText("IDS_ALL"), this);
  for (QCheckBox* pBox : {m_pRecord, m_pCentre, m_pEmail, m_pOutputs}) pForm->addRow(pBox);
  auto* pOutputRow = new QHBoxLayout;
  pOutputRow->addWidget(m_pAll);
  // All eight boxes are made once, whatever the camera has; ShowModel decides which are visible.
  // The label counts from 1, while the handler passes the output number from 0.
  for (int i = 0; i < 8; ++i) {
    m_apOutput[i] = new QCheckBox(QString::number(i + 1), this);
    pOutputRow->addWidget(m_apOutput[i]);
    connect(m_apOutput[i], &QCheckBox::clicked, this, [this, i](bool bChecked) {
      m_pModel->SetOutput(i, bChecked);
      ShowModel();
    });
  }
  pOutputRow->addStretch(1);
  pForm->addRow(pOutputRow);
  connect(m_pTypes, &QComboBox::activated, this, [this](int nIndex) {
    m_pModel->ShowPosition(nIndex);
    ShowModel();
  });
  // These three boxes each stand for one bit and share SetFlag. The outputs box is left out, as it
  // has its own call and also controls whether the single output boxes appear.
  const std::pair<QCheckBox*, uint32_t> aFlags[] = {{m_pRecord, AlarmIn::kRecord}, {m_pCentre, 0x020}, {m_pEmail, 0x080}};
  for (const auto& [pBox, dwBit] : aFlags)
    connect(pBox, &QCheckBox::clicked, this, [this, dwBit = dwBit](bool bChecked) {
      m_pModel->SetFlag(dwBit, bChecked);
      ShowModel();
    });
  connect(m_pOutputs, &QCheckBox::clicked, this, [this](bool bChecked) {
    m_pModel->SetOutputs(bChecked);
    ShowModel();
  });
  // The handler passes on only the new state; which boxes are then checked comes back through
  // ShowModel from the model's output list.
  connect(m_pAll, &QCheckBox::clicked, this, [this](bool bChecked) {
    m_pModel->SetAllOutputs(bChecked);
    ShowModel();
  });
  ShowModel();
}

// Shows the current position again, so the user stays on the same exception type while the view is
// renewed.
void CExceptionPageWidget::Refresh() {
  m_pModel->ShowPosition(m_pModel->View().nPosition);
  ShowModel();
}

void CExceptionPageWidget::ShowModel() {
  const auto& stView = m_pModel->View();
  m_pTypes->setCurrentIndex(stView.nPosition);
  m_pRecord->setChecked(stView.bRecord);
  m_pRecord->setEnabled(stView.bRecordEnabled);
  m_pCentre->setChecked(stView.bCentre);
  m_pCentre->setVisible(stView.bCentreShown);
  m_pCentre->setEnabled(stView.bCentreEnabled);
  m_pEmail->setChecked(stView.bEmail);
  m_pEmail->setVisible(stView.bEmailShown);
  m_pEmail->setEnabled(stView.bEmailEnabled);
  m_pOutputs->setVisible(stView.bOutputsShown);
  m_pOutputs->setChecked(stView.bOutputs);
  // The box for all outputs follows the checked state of the outputs box, not merely its
  // visibility: unchecking outputs hides this one and the eight single ones.
  m_pAll->setVisible(stView.bOutputs);
  m_pAll->setChecked(stView.bAllOutputs);
  for (int i = 0; i < 8; ++i) {
    // The output list can be shorter than eight. With two entries, boxes 0 and 1 are shown and the
    // other six are hidden and unchecked.
    const bool bShown = stView.bOutputs && i < static_cast<int>(stView.vecOutputs.size());
    m_apOutput[i]->setVisible(bShown);
    // bShown has to stand first: it stops the evaluation before vecOutputs is read beyond its end.
    m_apOutput[i]->setChecked(bShown && stView.vecOutputs[i]);
  }
}

}  // namespace CameraConfig
