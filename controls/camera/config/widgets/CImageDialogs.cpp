/*
 * Implements five modal dialogs that edit the camera's image settings. Four of them build a model
 * from a record or block they are given: handlers write a control's value into the model, and Show
 * paints the model's view back onto the controls. The code that opened such a dialog reads the
 * result from the model once the dialog is accepted. The lens level dialog has no model and writes
 * straight into the caller's bytes. Time pickers also signal when the program sets them, so the
 * dialogs that listen to them raise m_bShowing while Show runs.
 */
#include "CImageDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "CAlarmPagesWidgets.h"
#include "CAreaDialogs.h"
#include "CArmingScheduleDlg.h"
#include "CLinkageDialogs.h"
#include "CameraConfigTexts.h"

namespace CameraConfig {

namespace {

// The format decides what can be edited: with a literal 00 at its end, as in HH:mm:00, the picker
// has no seconds section and displays 00 whatever seconds the time holds.
QTimeEdit* Picker(QWidget* pParent, const char* pszFormat) {
  auto* pPicker = new QTimeEdit(pParent);
  pPicker->setDisplayFormat(QString::fromLatin1(pszFormat));
  return pPicker;
}

// Fields out of range, such as hour 24, make an invalid QTime, and setTime on a picker ignores it,
// leaving the earlier time on display.
QTime TimeOf(const tagDayTime& stTime) { return QTime(stTime.nHour, stTime.nMinute, stTime.nSecond); }
tagDayTime DayTimeFrom(const QTime& time) { return {time.hour(), time.minute(), time.second()}; }

// A page step of 1 makes a click beside the handle move the bar by one unit rather than Qt's
// default of ten.
QSlider* Bar(QWidget* pParent, int32_t nMinimum, int32_t nMaximum) {
  auto* pBar = new QSlider(Qt::Horizontal, pParent);
  pBar->setRange(nMinimum, nMaximum);
  pBar->setPageStep(1);
  return pBar;
}

// A track bar's value is taken when the mouse lets it go (or a key moves it).
template <typename Fn>
void OnBarTaken(QSlider* pBar, QObject* pContext, Fn fn) {
  // Setting the bar from the program emits neither of these two signals, so Show can call setValue
  // without the value coming back to the model.
  QObject::connect(pBar, &QSlider::sliderReleased, pContext, [pBar, fn] { fn(pBar->value()); });
  // This signal arrives before value() is updated, so the new position has to be read from
  // sliderPosition(). While the mouse holds the handle nothing is taken; the release above does
  // that.
  QObject::connect(pBar, &QSlider::actionTriggered, pContext, [pBar, fn](int) {
    if (!pBar->isSliderDown()) fn(pBar->sliderPosition());
  });
}

QComboBox* Combo(QWidget* pParent, const std::vector<std::string>& vecKeys) {
  auto* pCombo = new QComboBox(pParent);
  for (const std::string& strKey : vecKeys) pCombo->addItem(ConfigText(strKey));
  return pCombo;
}

// The position in this list is the mode number handed to SetMode and read back from the rows, so
// the order must not change.
const std::vector<std::string> kImageModeKeys = {"IDS_IMGMOD_NORMAL", "IDS_IMGMOD_SOFT", "IDS_IMGMOD_SHARP",
                                                 "IDS_IMGMOD_USERDEF"};

}  // namespace

// ----- Display parameters.

CCameraDisplayParamDlg::CCameraDisplayParamDlg(CCameraTabModel& tabs, int32_t nChannel, std::vector<uint8_t> vecRecord,
                                               QWidget* pParent)
    : QDialog(pParent), m_model(tabs, nChannel, std::move(vecRecord)) {
  setWindowTitle(ConfigText("IDD_CAMERA_DISPLAY_PARAM_DLG"));
  auto* pLayout = new QVBoxLayout(this);
  m_pTimeRow = new QWidget(this);
  // Adding the section box and the pickers to this layout makes them children of the row widget,
  // so Show can hide them with one call.
  auto* pTime = new QHBoxLayout(m_pTimeRow);
  pTime->setContentsMargins(0, 0, 0, 0);
  m_pSection = Combo(this, {"IDS_CAMERA_IMAGE_PAGE_DISPLAYPARAM_01", "IDS_CAMERA_IMAGE_PAGE_DISPLAYPARAM_02",
                            "IDS_CAMERA_IMAGE_PAGE_DISPLAYPARAM_03", "IDS_CAMERA_IMAGE_PAGE_DISPLAYPARAM_04"});
  m_pBegin = Picker(this, "HH:mm:00");
  m_pEnd = Picker(this, "HH:mm:ss");
  pTime->addWidget(m_pSection);
  pTime->addWidget(m_pBegin);
  pTime->addWidget(new QLabel(QStringLiteral("-"), this));
  pTime->addWidget(m_pEnd);
  pLayout->addWidget(m_pTimeRow);
  auto* pBars = new QGridLayout;
  const char* const apszNames[4] = {"IDS_CAMERA_DISPLAY_BRIGHTNESS", "IDS_CAMERA_DISPLAY_HUE",
                                    "IDS_CAMERA_DISPLAY_SATURATION", "IDS_CAMERA_DISPLAY_CONTRAST"};
  for (int32_t i = 0; i < 4; ++i) {
    // The loop index is cast to the model's enum, so the four names above, the bars and the view's
    // values must all keep the enum's order.
    const auto eWhich = static_cast<CDisplayParamModel::eValue>(i);
    m_apBars[i] = Bar(this, 0, CDisplayParamModel::Maximum(eWhich));
    m_apLabels[i] = new QLabel(this);
    auto* pName = new QLabel(ConfigText(apszNames[i]), this);
    pBars->addWidget(pName, i, 0);
    pBars->addWidget(m_apBars[i], i, 1);
    pBars->addWidget(m_apLabels[i], i, 2);
    // The hue stays hidden with its label.
    if (eWhich == CDisplayParamModel::eValue::eHue) {
      pName->hide();
      m_apBars[i]->hide();
      m_apLabels[i]->hide();
    }
    // The bar's value goes to the model first, and Show then sets bar and label from what the
    // model holds, so the two cannot drift apart.
    OnBarTaken(m_apBars[i], this, [this, eWhich](int nValue) {
      m_model.SetValue(eWhich, nValue);
      Show();
    });
  }
  pLayout->addLayout(pBars);
  auto* pButtons = new QHBoxLayout;
  m_pDefaults = new QPushButton(ConfigText("IDS_CAMERA_DISPLAY_DEFAULT"), this);
  m_pApply = new QPushButton(ConfigText("IDS_APPLY"), this);
  pButtons->addWidget(m_pDefaults);
  pButtons->addWidget(m_pApply);
  pButtons->addWidget(OkCancelButtons(this));
  pLayout->addLayout(pButtons);
  // Another section brings its own times and values, so all the controls are painted again after
  // the load.
  connect(m_pSection, &QComboBox::activated, this, [this](int nIndex) {
    m_model.LoadSection(nIndex);
    Show();
  });
  connect(m_pBegin, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
    // setTime emits this signal too. Without the flag, Show would write the times it is just
    // displaying back into the model.
    if (!m_bShowing) m_model.SetBegin(DayTimeFrom(time));
  });
  connect(m_pEnd, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
    if (m_bShowing) return;
    // The model returns the end time it really took. If 10:00:00 was entered and the model answers
    // with another time, the dialog is painted again to show that one; if they agree, the picker
    // is left alone while the user edits it.
    const tagDayTime stShown = m_model.SetEnd(DayTimeFrom(time));
    if (TimeOf(stShown) != time) Show();
  });
  // Apply leaves the dialog open, whatever the model answers.
  connect(m_pApply, &QPushButton::clicked, this, [this] { m_model.Apply(); });
  connect(m_pDefaults, &QPushButton::clicked, this, [this] {
    // A false result means that there is nothing new to show, and the controls stay as they are.
    if (m_model.RestoreDefaults()) Show();
  });
  Show();
}

// Paints the whole dialog from the model. The flag must stay raised until both pickers are set,
// since each setTime may signal at once.
void CCameraDisplayParamDlg::Show() {
  m_bShowing = true;
  const auto& stView = m_model.View();
  m_pSection->setCurrentIndex(stView.nSection);
  m_pBegin->setTime(TimeOf(stView.stBegin));
  m_pEnd->setTime(TimeOf(stView.stEnd));
  m_pBegin->setEnabled(stView.bPickersEnabled);
  m_pEnd->setEnabled(stView.bPickersEnabled);
  m_pTimeRow->setVisible(stView.bTimeRowShown);
  for (int32_t i = 0; i < 4; ++i) {
    // The bar limits the value to its range while the label prints the number as it is.
    m_apBars[i]->setValue(stView.anValues[i]);
    m_apLabels[i]->setText(QString::number(stView.anValues[i]));
  }
  m_bShowing = false;
}

// The model has the last word on closing: when Ok returns false, the dialog stays open with
// everything the user entered.
void CCameraDisplayParamDlg::accept() {
  if (m_model.Ok()) QDialog::accept();
}

// ----- Image-mode time periods.

CCameraImageModeTimeDlg::CCameraImageModeTimeDlg(IConfigView& view, std::vector<uint8_t> vecBlock, QWidget* pParent)
    : QDialog(pParent), m_view(view), m_model(std::move(vecBlock)) {
  setWindowTitle(ConfigText("IDD_CAMERA_IMAGE_MODE_TIME_DLG"));
  auto* pLayout = new QVBoxLayout(this);
  auto* pGrid = new QGridLayout;
  // One row for each period: begin, end and mode. The begins are permanently disabled and only
  // display what the model works out for them.
  for (int32_t r = 0; r < 4; ++r) {
    m_apBegins[r] = Picker(this, r == 0 ? "HH:mm:00" : "HH:mm:ss");
    m_apBegins[r]->setEnabled(false);
    m_apEnds[r] = Picker(this, "HH:mm:ss");
    m_apModes[r] = Combo(this, kImageModeKeys);
    pGrid->addWidget(m_apBegins[r], r, 0);
    pGrid->addWidget(m_apEnds[r], r, 1);
    pGrid->addWidget(m_apModes[r], r, 2);
    // The item index is the mode number itself, stored for row r without painting the dialog
    // again.
    connect(m_apModes[r], &QComboBox::activated, this, [this, r](int nIndex) { m_model.SetMode(r, nIndex); });
    // The fourth end gets no handler, so a change there would not reach the model.
    if (r < 3)
      connect(m_apEnds[r], &QTimeEdit::timeChanged, this, [this, r](const QTime& time) {
        if (m_bShowing) return;
        // An end can affect more than its own row, so Show paints all four with whatever begins
        // and enabled states the model now reports.
        m_model.SetEnd(r, DayTimeFrom(time));
        Show();
      });
  }
  pLayout->addLayout(pGrid);
  pLayout->addWidget(OkCancelButtons(this));
  Show();
}

void CCameraImageModeTimeDlg::Show() {
  m_bShowing = true;
  for (int32_t r = 0; r < 4; ++r) {
    const auto& stRow = m_model.Rows()[static_cast<std::size_t>(r)];
    m_apBegins[r]->setTime(TimeOf(stRow.stBegin));
    m_apEnds[r]->setTime(TimeOf(stRow.stEnd));
    m_apEnds[r]->setEnabled(stRow.bEndEnabled);
    // A stored mode outside 0 to 3 leaves the box blank: 7 shows as no selection. The stored value
    // itself is not touched until the user picks an item.
    m_apModes[r]->setCurrentIndex(stRow.nMode >= 0 && stRow.nMode <= 3 ? stRow.nMode : -1);
    m_apModes[r]->setEnabled(stRow.bModeEnabled);
  }
  m_bShowing = false;
}

void CCameraImageModeTimeDlg::accept() {
  // The view passed to the constructor is lent to the model for this check; a false result keeps
  // the dialog open.
  if (m_model.Ok(m_view)) QDialog::accept();
}

// ----- Lens level.

CCameraLensLevel::CCameraLensLevel(std::vector<uint8_t>& vecIsp, QWidget* pParent) : QDialog(pParent) {
  setWindowTitle(ConfigText("IDD_CAMERA_LENS_LEVEL_DLG"));
  auto* pLayout = new QVBoxLayout(this);
  m_pLevel = Combo(this, LensLevelKeys());
  m_pLevel->setCurrentIndex(LensLevelItem(vecIsp));
  // The handler holds a reference to the caller's vector, which must therefore outlive the dialog.
  // Each choice is written at once, with no copy to discard.
  connect(m_pLevel, &QComboBox::activated, this, [&vecIsp](int nIndex) { SetLensLevel(vecIsp, nIndex); });
  pLayout->addWidget(m_pLevel);
  pLayout->addWidget(OkCancelButtons(this));
}

// ----- Motion detection settings.

CCameraMoveSetDlg::CCameraMoveSetDlg(CCameraTabModel& tabs, NCL::Channel* pChannel, std::vector<uint8_t> vecRecord,
                                     tagSnapSettings& stSnap, QWidget* pParent)
    : QDialog(pParent),
      m_model(std::move(vecRecord), tabs.Device().byAlarmOutputs,
              Get32(tabs.Mirror().Working(eBlock::eCustom), Custom::kTimeSections) != 0,
              Get32(tabs.Mirror().Working(eBlock::eCustom), Custom::kEmail) == 1, tabs.Device().nChannelCount),
      m_pChannel(pChannel),
      m_stSnap(stSnap) {
  // Of the two custom words read for the model above, any non-zero time section word counts as on,
  // but the e-mail word only when it is exactly 1.
  setWindowTitle(ConfigText("IDD_CAMERA_MOVE_SET_DLG"));
  auto* pLayout = new QGridLayout(this);
  m_pArea = new QPushButton(ConfigText("IDS_CAMERA_MOVE_SET_AREA"), this);
  m_pArming = Combo(this, {"IDS_ALARM_DEFEND_TIME_01", "IDS_ALARM_DEFEND_TIME_02"});
  m_pSchedule = new QPushButton(ConfigText("IDS_SET"), this);
  pLayout->addWidget(m_pArea, 0, 0);
  pLayout->addWidget(m_pArming, 1, 0);
  pLayout->addWidget(m_pSchedule, 1, 1);
  const auto box = [this](const char* pszKey) { return new QCheckBox(ConfigText(pszKey), this); };
  m_pSound = box("IDS_LINKAGE_SOUND");
  m_pCentre = box("IDS_LINKAGE_CENTRE");
  m_pEmail = box("IDS_LINKAGE_EMAIL");
  m_pPtz = box("IDS_LINKAGE_PTZ");
  m_pSnapshot = box("IDS_LINKAGE_SNAPSHOT");
  m_pRecord = box("IDS_LINKAGE_RECORD");
  m_pOutputs = box("IDS_LINKAGE_OUTPUT");
  m_pPtzSet = new QPushButton(ConfigText("IDS_SET"), this);
  m_pSnapSet = new QPushButton(ConfigText("IDS_SET"), this);
  m_pRecordSet = new QPushButton(ConfigText("IDS_SET"), this);
  pLayout->addWidget(m_pSound, 2, 0);
  pLayout->addWidget(m_pCentre, 3, 0);
  pLayout->addWidget(m_pEmail, 4, 0);
  pLayout->addWidget(m_pPtz, 5, 0);
  pLayout->addWidget(m_pPtzSet, 5, 1);
  pLayout->addWidget(m_pSnapshot, 6, 0);
  pLayout->addWidget(m_pSnapSet, 6, 1);
  pLayout->addWidget(m_pRecord, 7, 0);
  pLayout->addWidget(m_pRecordSet, 7, 1);
  pLayout->addWidget(m_pOutputs, 8, 0);
  auto* pOutputs = new QHBoxLayout;
  // The model counts outputs from 0 and the labels from 1, so the box labelled 3 calls SetOutput
  // with 2.
  for (int32_t n = 0; n < 8; ++n) {
    m_apOutputs[n] = new QCheckBox(QString::number(n + 1), this);
    pOutputs->addWidget(m_apOutputs[n]);
    connect(m_apOutputs[n], &QCheckBox::clicked, this, [this, n](bool bOn) { m_model.SetOutput(n, bOn); });
  }
  pLayout->addLayout(pOutputs, 9, 0, 1, 2);
  pLayout->addWidget(OkCancelButtons(this), 10, 0, 1, 2);
  // Pairs each linkage box with its bit in the alarm record. A new linkage needs an entry here and
  // its lines in Show.
  const std::pair<QCheckBox*, uint32_t> aFlags[] = {{m_pSound, AlarmIn::kSound},       {m_pCentre, AlarmIn::kCentre},
                                                    {m_pEmail, AlarmIn::kEmail},       {m_pPtz, AlarmIn::kPtz},
                                                    {m_pSnapshot, AlarmIn::kSnapshot}, {m_pRecord, AlarmIn::kRecord}};
  for (const auto& [pBox, dwBit] : aFlags)
    connect(pBox, &QCheckBox::clicked, this, [this, dwBit = dwBit](bool bOn) {
      // Show follows because a flag can also change which of the set buttons are enabled.
      m_model.SetFlag(dwBit, bOn);
      Show();
    });
  connect(m_pOutputs, &QCheckBox::clicked, this, [this](bool bOn) {
    m_model.SetOutputs(bOn);
    Show();
  });
  connect(m_pArming, &QComboBox::activated, this, [this](int nIndex) {
    m_model.SetArming(nIndex);
    Show();
  });
  connect(m_pArea, &QPushButton::clicked, this, [this] {
    // Like the other set buttons below, this one lets a second dialog edit its own copy and takes
    // the result only on acceptance, so a cancelled one leaves the model as it was.
    CMoveAreaDlg dialog(m_pChannel, m_model.AreaColumns(), m_model.AreaRows(), m_model.AreaCells(), this);
    if (dialog.exec() == QDialog::Accepted) m_model.TakeAreaCells(dialog.Cells());
  });
  connect(m_pSchedule, &QPushButton::clicked, this, [this] {
    CArmingScheduleDlg dialog(m_model.ScheduleCopy(), this);
    if (dialog.exec() == QDialog::Accepted) m_model.TakeSchedule(dialog.Model().Record());
  });
  connect(m_pPtzSet, &QPushButton::clicked, this, [this] {
    CPtzLinkageModel model(m_model.PtzBlock());
    if (RunPtzDialog(this, model)) m_model.TakePtzBlock(model.Record());
  });
  connect(m_pSnapSet, &QPushButton::clicked, this, [this] {
    // m_stSnap belongs to the caller. Whatever is taken into it stays there even if the motion
    // dialog itself is cancelled afterwards, unlike changes to the record in m_model.
    CSnapLinkageModel model = m_model.SnapshotDialog(m_stSnap);
    if (RunSnapshotDialog(this, model)) m_model.TakeSnapshotDialog(model, m_stSnap);
  });
  // The captured tabs object must outlive the dialog, because the channel count is read at each
  // click.
  connect(m_pRecordSet, &QPushButton::clicked, this, [this, &tabs] {
    const CRecordLinkageModel model = m_model.RecordDialog();
    CRecordLinkageDlg dialog(model.Channels(), tabs.Device().nChannelCount, this);
    if (dialog.exec() == QDialog::Accepted)
      m_model.TakeRecordDialog(CRecordLinkageModel(dialog.Channels(), tabs.Device().nChannelCount));
  });
  Show();
}

// No guard flag is needed here: the handlers listen to clicked and activated, which setChecked and
// setCurrentIndex do not emit.
void CCameraMoveSetDlg::Show() {
  const auto& stView = m_model.View();
  m_pArming->setCurrentIndex(stView.nArming);
  m_pArming->setEnabled(stView.bArmingEnabled);
  m_pSchedule->setEnabled(stView.bScheduleEnabled);
  m_pSound->setChecked(stView.bSound);
  m_pCentre->setChecked(stView.bCentre);
  m_pEmail->setChecked(stView.bEmail);
  m_pEmail->setEnabled(stView.bEmailEnabled);
  m_pPtz->setChecked(stView.bPtz);
  m_pPtzSet->setEnabled(stView.bPtzSetEnabled);
  m_pSnapshot->setChecked(stView.bSnapshot);
  m_pSnapSet->setEnabled(stView.bSnapshotSetEnabled);
  m_pRecord->setChecked(stView.bRecord);
  m_pRecordSet->setEnabled(stView.bRecordSetEnabled);
  m_pOutputs->setChecked(stView.bOutputs);
  m_pOutputs->setVisible(stView.bOutputsShown);
  for (int32_t n = 0; n < 8; ++n) {
    // Visibility and check mark are separate in the view, so a hidden output still receives its
    // checked state.
    m_apOutputs[n]->setVisible(stView.abOutputShown[n]);
    m_apOutputs[n]->setChecked(stView.abOutputChecked[n]);
  }
}

// ----- User-defined image mode.

CCameraUserDefMode::CCameraUserDefMode(CCameraTabModel& tabs, std::vector<uint8_t> vecRecord, QWidget* pParent)
    : QDialog(pParent), m_model(tabs, std::move(vecRecord)) {
  setWindowTitle(ConfigText("IDD_CAMERA_USERDEF_MODE_DLG"));
  auto* pForm = new QFormLayout(this);
  m_pExposureMode = Combo(this, {"IDC_CAMERA_USERDEF_MODE_DLG_EXPMODE_ATUO", "IDC_CAMERA_USERDEF_MODE_DLG_EXPMODE_BACKL",
                                 "IDC_CAMERA_USERDEF_MODE_DLG_EXPMODE_SHUTTER"});
  m_pExposureTime = Combo(this, m_model.ExposureTimeKeys());
  m_pWhiteBalance = Combo(this, {"IDC_CAMERA_USERDEF_MODE_DLG_WBALANCE_AUTO", "IDC_CAMERA_USERDEF_MODE_DLG_WBALANCE_SIMPLE",
                                 "IDC_CAMERA_USERDEF_MODE_DLG_WBALANCE_MANUAL"});
  m_pGainLabel = new QLabel(this);
  m_pShutterLabel = new QLabel(this);
  pForm->addRow(ConfigText("IDC_CAMERA_USERDEF_MODE_DLG_EXPMODE"), m_pExposureMode);
  // The first name is empty because the gain row uses m_pGainLabel, whose text Show takes from the
  // view.
  const char* const apszNames[7] = {"", "IDC_CAMERA_USERDEF_MODE_DLG_RGAIN", "IDC_CAMERA_USERDEF_MODE_DLG_BGAIN",
                                    "IDC_CAMERA_USERDEF_MODE_DLG_2DNR", "IDC_CAMERA_USERDEF_MODE_DLG_3DNR",
                                    "IDC_CAMERA_USERDEF_MODE_DLG_SHARP", "IDC_CAMERA_USERDEF_MODE_DLG_WDR"};
  for (int32_t i = 0; i < 7; ++i) {
    // As in the display dialog, the index doubles as the model's enum value. The lower end differs
    // by bar and comes from the model; the upper end is 100 for all seven.
    const auto eWhich = static_cast<CUserDefModeModel::eBar>(i);
    m_apBars[i] = Bar(this, CUserDefModeModel::Minimum(eWhich), 100);
    m_apLabels[i] = new QLabel(this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(m_apBars[i]);
    pRow->addWidget(m_apLabels[i]);
    OnBarTaken(m_apBars[i], this, [this, eWhich](int nValue) {
      m_model.SetBar(eWhich, nValue);
      Show();
    });
    // The shutter and white balance rows are added right after the first bar, which places them
    // between the gain and the red and blue gains in the form.
    if (i == 0) {
      pForm->addRow(m_pGainLabel, pRow);
      pForm->addRow(m_pShutterLabel, m_pExposureTime);
      pForm->addRow(ConfigText("IDC_CAMERA_USERDEF_MODE_DLG_WBALANCE"), m_pWhiteBalance);
    } else {
      pForm->addRow(ConfigText(apszNames[i]), pRow);
    }
  }
  m_pApply = new QPushButton(ConfigText("IDS_APPLY"), this);
  pForm->addRow(m_pApply);
  pForm->addRow(OkCancelButtons(this));
  // The mode can change the two label texts and the exposure time shown, so the dialog is painted
  // again; the exposure time handler below needs no such step.
  connect(m_pExposureMode, &QComboBox::activated, this, [this](int nIndex) {
    m_model.SetExposureMode(nIndex);
    Show();
  });
  connect(m_pExposureTime, &QComboBox::activated, this, [this](int nIndex) { m_model.SetExposureTime(nIndex); });
  connect(m_pWhiteBalance, &QComboBox::activated, this, [this](int nIndex) {
    m_model.SetWhiteBalance(nIndex);
    Show();
  });
  connect(m_pApply, &QPushButton::clicked, this, [this] { m_model.Apply(); });
  Show();
}

void CCameraUserDefMode::Show() {
  m_bShowing = true;
  const auto& stView = m_model.View();
  // An index outside the list is shown as no selection instead of a wrong item. For the exposure
  // time the valid range is 0 to 13, so 14 leaves that box blank.
  m_pExposureMode->setCurrentIndex(stView.nExposureMode >= 0 && stView.nExposureMode < 3 ? stView.nExposureMode : -1);
  m_pExposureTime->setCurrentIndex(stView.nExposureTime >= 0 && stView.nExposureTime < 14 ? stView.nExposureTime : -1);
  m_pWhiteBalance->setCurrentIndex(stView.nWhiteBalance >= 0 && stView.nWhiteBalance < 3 ? stView.nWhiteBalance : -1);
  for (int32_t i = 0; i < 7; ++i) {
    m_apBars[i]->setValue(stView.anPositions[i]);
    // The label text comes ready from the model and need not equal the bar's position.
    m_apLabels[i]->setText(QString::fromStdString(stView.astrLabels[i]));
  }
  const auto nRed = static_cast<int32_t>(CUserDefModeModel::eBar::eRedGain);
  const auto nBlue = static_cast<int32_t>(CUserDefModeModel::eBar::eBlueGain);
  // Only the red and blue gains follow the manual white balance state; the other five bars stay
  // enabled.
  for (int32_t i : {nRed, nBlue}) {
    m_apBars[i]->setEnabled(stView.bManualGainsEnabled);
    m_apLabels[i]->setEnabled(stView.bManualGainsEnabled);
  }
  m_pGainLabel->setText(ConfigText(stView.pszGainLabelKey));
  m_pShutterLabel->setText(ConfigText(stView.pszShutterLabelKey));
  m_bShowing = false;
}

}  // namespace CameraConfig
