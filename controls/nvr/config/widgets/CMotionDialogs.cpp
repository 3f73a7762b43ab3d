/*
 * Sets what a camera does on motion and on video loss: when it is armed, which actions follow, and
 * the details of those actions. Both set dialogs hold the caller's record by reference and change
 * it while they are open, so a caller that must be able to drop the edits on Cancel has to pass a
 * copy. CActionBoxes writes the action bits and signals each change, which switches the matching
 * detail buttons. Those buttons open dialogs from the shared LinkageDialogs() table, which work on
 * copies that are taken over after OK.
 */
#include "CMotionDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

#include "CAlarmWidgets.h"
#include "CScheduleWidgets.h"
#include "ConfigStore.h"
#include "CWidgetTextTarget.h"
#include "ConfigText.h"

namespace NvrConfig {

namespace {

// The group box of the linked actions has no id of its own in the dialogs' layouts; its row in the
// language file goes by this one.
constexpr int32_t kLinkageGroupId = 9001;

// The arming row: its label (a static, id -1), the arming mode list and the schedule button.
QHBoxLayout* ArmingRow(QWidget* pParent, int32_t nListId, int32_t nScheduleId, QComboBox*& pArming,
                       QPushButton*& pSchedule) {
  // The two reference parameters hand the list and the button back to the caller. The widgets
  // already belong to pParent, while the row has no parent until the caller adds it to a layout.
  auto* pRow = new QHBoxLayout();
  pArming = new QComboBox(pParent);
  NvrCommon::SetControlId(pArming, nListId);
  // The positions carry meaning: 0 is all day and 1 is by schedule, and the dialogs enable the
  // schedule button for any position other than 0.
  pArming->addItem(LanguageText("IDS_ALARM_DEFEND_TIME_01", QString::fromUtf8("全天布防")));
  pArming->addItem(LanguageText("IDS_ALARM_DEFEND_TIME_02", QString::fromUtf8("按时间布防")));
  pSchedule = new QPushButton(QString::fromUtf8("设置"), pParent);
  NvrCommon::SetControlId(pSchedule, nScheduleId);
  auto* pLabel = new QLabel(QString::fromUtf8("布防时间:"), pParent);
  NvrCommon::SetControlId(pLabel, -1);
  pRow->addWidget(pLabel);
  pRow->addWidget(pArming);
  pRow->addWidget(pSchedule);
  return pRow;
}

// The alarm pages' arming schedule and linkage dialogs, on the caller's values.
tagLinkageDialogs AlarmLinkageDialogs() {
  // Each function returns true after OK, having written the result to its reference argument; on
  // any other outcome the argument stays untouched.
  tagLinkageDialogs stDialogs;
  stDialogs.fnSchedule = [](QWidget* pOwner, TimeSchedule& stSchedule) {
    CArmingScheduleDialog dialog(pOwner);
    dialog.SetSchedule(stSchedule);
    if (RunConfigDialog(dialog) != QDialog::Accepted) return false;
    stSchedule = dialog.Schedule();
    return true;
  };
  // The PTZ dialog edits the linkage record's PTZ part; the schedule it is handed stays as it is.
  stDialogs.fnPtz = [](QWidget* pOwner, HandleExceptionStruct& stActions, TimeSchedule& /*stSchedule*/) {
    CPtzDialog dialog(stActions, CConfigStore::ChannelCount(), pOwner);
    if (RunConfigDialog(dialog) != QDialog::Accepted) return false;
    stActions = dialog.Handle();
    return true;
  };
  stDialogs.fnRecordChannels = [](QWidget* pOwner, int32_t& nMask) {
    const DeviceInfoStruct& stInfo = CConfigStore::Instance().DeviceInfo().stWorking;
    // The record keeps the mask signed and the dialog works unsigned; the casts keep the bits, so
    // -1 goes in as 0xFFFFFFFF. The channel count is read at each opening, not when the table is
    // built.
    CMaskBoxesDialog dialog(CMaskBoxesDialog::eKind::eRecordChannels, static_cast<uint32_t>(nMask),
                            stInfo.VideoInChannels, nullptr, pOwner);
    if (RunConfigDialog(dialog) != QDialog::Accepted) return false;
    nMask = static_cast<int32_t>(dialog.Mask());
    return true;
  };
  stDialogs.fnMonitors = [](QWidget* pOwner, int32_t& nMask) {
    const DeviceInfoStruct& stInfo = CConfigStore::Instance().DeviceInfo().stWorking;
    CScreenDialog dialog(static_cast<uint32_t>(nMask), stInfo.BoardType, stInfo.SpotOutChannles, pOwner);
    if (RunConfigDialog(dialog) != QDialog::Accepted) return false;
    nMask = static_cast<int32_t>(dialog.Mask());
    return true;
  };
  return stDialogs;
}

}  // namespace

// One table for all callers, built on the first call. It is returned by reference and can be
// changed, so the entries may be empty, and the button handlers test them before calling.
tagLinkageDialogs& LinkageDialogs() {
  static tagLinkageDialogs s_stDialogs = AlarmLinkageDialogs();
  return s_stDialogs;
}

// Keeps a reference to the caller's actions and writes to them at each click, so the record must
// outlive the widget.
CActionBoxes::CActionBoxes(HandleExceptionStruct& stActions, std::initializer_list<tagAction> actions,
                           const tagOutputIds& stOutputIds, QWidget* pParent)
    : QWidget(pParent), m_stActions(stActions) {
  auto* pLayout = new QGridLayout(this);
  int32_t nRow = 0;
  for (const tagAction& stAction : actions) {
    auto* pBox = new QCheckBox(QString::fromUtf8(stAction.pszText), this);
    NvrCommon::SetControlId(pBox, stAction.nControlId);
    // Set before the connect below, so that showing the record neither writes to it nor emits
    // ActionChanged.
    pBox->setChecked((m_stActions.HandleType & stAction.dwBit) != 0);
    // Two boxes to a row: action 3 goes to row 1, column 1.
    pLayout->addWidget(pBox, nRow / 2, nRow % 2);
    ++nRow;
    m_vecBoxes.emplace_back(stAction.dwBit, pBox);
    // The handler needs its own copy of the bit, because stAction belongs to a list that does not
    // outlast the constructor.
    const uint32_t dwBit = stAction.dwBit;
    connect(pBox, &QCheckBox::toggled, this, [this, dwBit](bool bOn) {
      // The record changes before the signal goes out, so a listener that reads it finds the new
      // state.
      SetAction(m_stActions, dwBit, bOn);
      emit ActionChanged(dwBit, bOn);
    });
  }
  // Rounds up to the number of grid rows in use: four actions give 2, five or six give 3. The
  // output switch takes that row and the output boxes the one below.
  nRow = (nRow + 1) / 2;
  m_pOutputSwitch = new QCheckBox(QString::fromUtf8("联动报警输出"), this);
  NvrCommon::SetControlId(m_pOutputSwitch, stOutputIds.nSwitch);
  m_pOutputSwitch->setChecked((m_stActions.HandleType & kActionAlarmOutputs) != 0);
  pLayout->addWidget(m_pOutputSwitch, nRow, 0, 1, 2);
  auto* pOutputs = new QHBoxLayout();
  for (int32_t j = 0; j < 8; ++j) {
    m_apOutputs[j] = new QCheckBox(QString::number(j + 1), this);
    NvrCommon::SetControlId(m_apOutputs[j], stOutputIds.anOutputs[j]);
    pOutputs->addWidget(m_apOutputs[j]);
    // clicked and not toggled, because ShowOutputs calls setChecked and that must not write to the
    // record. Outputs count from 0 here, while the box shows j + 1.
    connect(m_apOutputs[j], &QCheckBox::clicked, this, [this, j](bool bOn) { SetAlarmOutput(m_stActions, j, bOn); });
  }
  pOutputs->addStretch(1);
  pLayout->addLayout(pOutputs, nRow + 1, 0, 1, 2);
  // The output switch is not in m_vecBoxes and does not emit ActionChanged; it redraws the output
  // boxes itself.
  connect(m_pOutputSwitch, &QCheckBox::clicked, this, [this](bool bOn) {
    SetAction(m_stActions, kActionAlarmOutputs, bOn);
    ShowOutputs();
  });
  ShowOutputs();
}

// Gives null for a bit that was not among the actions passed to the constructor.
QCheckBox* CActionBoxes::Box(uint32_t dwBit) const {
  for (const auto& [dwBoxBit, pBox] : m_vecBoxes)
    if (dwBoxBit == dwBit) return pBox;
  return nullptr;
}

// Takes both visibility and ticks from the record and the number of outputs, so it has to run
// again whenever the switch changes the record.
void CActionBoxes::ShowOutputs() {
  const tagOutputBoxes stBoxes = OutputBoxes(m_stActions, AlarmOutputCount());
  for (int32_t j = 0; j < 8; ++j) {
    m_apOutputs[j]->setVisible(stBoxes.abShown[j]);
    m_apOutputs[j]->setChecked(stBoxes.abChecked[j]);
  }
}

// Reads stMotion once to fill the grid and keeps no reference to it. The edited cells stay in the
// window's grid, from where OpenArea stores them after OK.
CMotionAreaDialog::CMotionAreaDialog(NCL::Channel* pChannel, const MotionStruct& stMotion, QWidget* pParent)
    : QDialog(pParent) {
  constexpr int32_t kWidth = 660;
  constexpr int32_t kHeight = 576;
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setContentsMargins(0, 0, 0, 4);
  m_pWindow = new CMotionAreaWindow(this);
  m_pWindow->setFixedSize(kWidth, kHeight - 36);
  // The cells fill the window; the dialog's buttons sit in the 36 pixels below.
  m_pWindow->Grid().Load(stMotion, kWidth, kHeight);
  pLayout->addWidget(m_pWindow);
  pLayout->addWidget(OkCancelButtons(this, 413, 414));
  ApplyDialogCaption(*this, "IDD_CAMERA_MOVE_AREA_DLG", QString::fromUtf8("侦测区域"));
  // Started last, when the grid is loaded and the layout is complete.
  m_pWindow->StartPreview(pChannel);
}

CMotionSetDialog::CMotionSetDialog(NCL::Channel* pChannel, MotionStruct& stMotion, QWidget* pParent)
    : QDialog(pParent), m_pChannel(pChannel), m_stMotion(stMotion) {
  auto* pLayout = new QVBoxLayout(this);
  QHBoxLayout* pTop = ArmingRow(this, 417, 418, m_pArming, m_pSchedule);
  m_pArea = new QPushButton(QString::fromUtf8("区域设置"), this);
  NvrCommon::SetControlId(m_pArea, 416);
  // Goes in front of the arming label that ArmingRow put first.
  pTop->insertWidget(0, m_pArea);
  pLayout->addLayout(pTop);
  auto* pGroup = new QGroupBox(QString::fromUtf8("联动处理方式"), this);
  NvrCommon::SetControlId(pGroup, kLinkageGroupId);
  auto* pGroupLayout = new QVBoxLayout(pGroup);
  // Each action is a bit, a control id and a text; then come the id of the output switch and those
  // of the eight outputs. The output ids jump from 431 to 434 because 432 and 433 are the dialog's
  // own buttons.
  m_pActions = new CActionBoxes(m_stMotion.HandleException,
                                {{kActionMonitor, 7108, "联动屏幕显示"}, {kActionSound, 419, "声音告警"},
                                 {kActionRecord, 264, "通道录像"}, {kActionAlarmCentre, 420, "上传报警中心"},
                                 {kActionPtz, 422, "PTZ"}, {kActionEmail, 421, "E-Mail联动"}},
                                {424, {428, 429, 430, 431, 434, 435, 436, 437}}, pGroup);
  pGroupLayout->addWidget(m_pActions);
  auto* pLinkage = new QHBoxLayout();
  m_pMonitor = new QPushButton(QString::fromUtf8("屏幕显示"), pGroup);
  m_pRecord = new QPushButton(QString::fromUtf8("录像通道"), pGroup);
  m_pPtz = new QPushButton(QStringLiteral("PTZ"), pGroup);
  NvrCommon::SetControlId(m_pMonitor, 7109);
  NvrCommon::SetControlId(m_pRecord, 427);
  NvrCommon::SetControlId(m_pPtz, 425);
  for (QPushButton* pButton : {m_pMonitor, m_pRecord, m_pPtz}) pLinkage->addWidget(pButton);
  pGroupLayout->addLayout(pLinkage);
  pLayout->addWidget(pGroup);
  pLayout->addWidget(OkCancelButtons(this, 432, 433));
  ApplyDialogCaption(*this, "IDD_CAMERA_MOVE_SET_DLG", QString::fromUtf8("移动侦测处理"));

  // The first state is set before the signals are connected, so each button has to be enabled or
  // disabled by hand here; later the handlers do it.
  m_pArming->setCurrentIndex(ArmingPosition(m_stMotion.MotionTime));
  m_pSchedule->setEnabled(m_pArming->currentIndex() != 0);
  const uint32_t dwType = m_stMotion.HandleException.HandleType;
  m_pMonitor->setEnabled((dwType & kActionMonitor) != 0);
  m_pRecord->setEnabled((dwType & kActionRecord) != 0);
  m_pPtz->setEnabled((dwType & kActionPtz) != 0);
  // Box() is used without a null test, which holds as long as kActionEmail stays in the list
  // above.
  m_pActions->Box(kActionEmail)->setEnabled(EmailOffered());
  // A change of the list affects just the button here; the position reaches the record in
  // accept().
  connect(m_pArming, &QComboBox::currentIndexChanged, this, [this](int nPosition) { m_pSchedule->setEnabled(nPosition != 0); });
  connect(m_pActions, &CActionBoxes::ActionChanged, this, [this](uint32_t dwBit, bool bOn) {
    if (dwBit == kActionMonitor) m_pMonitor->setEnabled(bOn);
    if (dwBit == kActionRecord) m_pRecord->setEnabled(bOn);
    if (dwBit == kActionPtz) m_pPtz->setEnabled(bOn);
  });
  connect(m_pArea, &QPushButton::clicked, this, &CMotionSetDialog::OpenArea);
  connect(m_pSchedule, &QPushButton::clicked, this, [this] {
    if (!LinkageDialogs().fnSchedule) return;
    // The schedule dialog gets a copy, and after OK it replaces MotionTime as a whole. The arming
    // position is stored over it later, in accept().
    TimeSchedule stSchedule = MotionScheduleForEditing(m_stMotion);
    if (LinkageDialogs().fnSchedule(this, stSchedule)) m_stMotion.MotionTime = stSchedule;
  });
  connect(m_pPtz, &QPushButton::clicked, this, [this] {
    if (!LinkageDialogs().fnPtz) return;
    HandleExceptionStruct stActions = m_stMotion.HandleException;
    TimeSchedule stSchedule = m_stMotion.MotionTime;
    // Both copies are taken back after OK. The PTZ function built above leaves the schedule alone,
    // but another one set in the table may change it.
    if (LinkageDialogs().fnPtz(this, stActions, stSchedule)) {
      m_stMotion.HandleException = stActions;
      m_stMotion.MotionTime = stSchedule;
    }
  });
  connect(m_pRecord, &QPushButton::clicked, this, [this] {
    int32_t nMask = m_stMotion.HandleException.RecordChannelMask;
    // The mask is edited in a local copy; with an empty table entry the button does nothing.
    if (LinkageDialogs().fnRecordChannels && LinkageDialogs().fnRecordChannels(this, nMask))
      m_stMotion.HandleException.RecordChannelMask = nMask;
  });
  connect(m_pMonitor, &QPushButton::clicked, this, [this] {
    int32_t nMask = m_stMotion.HandleException.MonitorMask;
    if (LinkageDialogs().fnMonitors && LinkageDialogs().fnMonitors(this, nMask))
      m_stMotion.HandleException.MonitorMask = nMask;
  });
}

void CMotionSetDialog::OpenArea() {
  // A scope of 0 or above 32 cannot be laid out on the grid (it used to divide by zero or run
  // past the 32 x 32 cells): the area dialog is refused with a message.
  if (const char* pszKey = CMotionGrid::CheckScope(m_stMotion)) {
    // CheckScope returns the language key of the message, or null when the scope can be shown; the
    // Chinese text is passed along as the default.
    ShowConfigError(this, LanguageText(pszKey, QString::fromUtf8("设备的侦测区域大小无效")));
    return;
  }
  auto pArea = std::make_unique<CMotionAreaDialog>(m_pChannel, m_stMotion, this);
  // The grid is stored after OK and while pArea still exists, since the cells live in its window.
  // Cancel leaves the areas in the record as they were.
  if (RunConfigDialog(*pArea) == QDialog::Accepted) pArea->Window()->Grid().StoreInto(m_stMotion);
}

void CMotionSetDialog::accept() {
  // Has to come before the base call, which closes the dialog, so that the caller finds the arming
  // mode in the record. After Cancel the mode is not stored, although boxes clicked earlier have
  // already changed the record.
  StoreMotionArming(m_stMotion, m_pArming->currentIndex());
  QDialog::accept();
}

// Built like the motion dialog but without an area, monitor or record button. The arming mode is
// stored when it is chosen, so there is no accept() of its own.
CVideoLossDialog::CVideoLossDialog(VILostStruct& stLoss, QWidget* pParent) : QDialog(pParent), m_stLoss(stLoss) {
  auto* pLayout = new QVBoxLayout(this);
  pLayout->addLayout(ArmingRow(this, 395, 396, m_pArming, m_pSchedule));
  auto* pGroup = new QGroupBox(QString::fromUtf8("联动处理方式"), this);
  NvrCommon::SetControlId(pGroup, kLinkageGroupId);
  auto* pGroupLayout = new QVBoxLayout(pGroup);
  // As in the motion dialog, the output ids leave a gap, here 407 and 408, for the two dialog
  // buttons. kActionEmail has to stay in the list for the Box() call below.
  m_pActions = new CActionBoxes(m_stLoss.HandleException,
                                {{kActionSound, 397, "声音告警"}, {kActionAlarmCentre, 398, "上传报警中心"},
                                 {kActionEmail, 399, "E-Mail联动"}, {kActionPtz, 400, "PTZ"}},
                                {402, {403, 404, 405, 406, 409, 410, 411, 412}}, pGroup);
  pGroupLayout->addWidget(m_pActions);
  m_pPtz = new QPushButton(QStringLiteral("PTZ"), pGroup);
  NvrCommon::SetControlId(m_pPtz, 401);
  pGroupLayout->addWidget(m_pPtz);
  pLayout->addWidget(pGroup);
  pLayout->addWidget(OkCancelButtons(this, 407, 408));
  ApplyDialogCaption(*this, "IDD_CAMERA_LOSE_SET_LOG", QString::fromUtf8("视频丢失处理"));

  // The list shows the State read from the device; it is written only when the user chooses.
  m_pArming->setCurrentIndex(ArmingPosition(m_stLoss.VILostTime));
  m_pSchedule->setEnabled(m_pArming->currentIndex() != 0);
  m_pActions->Box(kActionEmail)->setEnabled(EmailOffered());
  m_pPtz->setEnabled((m_stLoss.HandleException.HandleType & kActionPtz) != 0);
  // activated is emitted for the user's choice and not for setCurrentIndex, so opening the dialog
  // does not write an arming mode.
  connect(m_pArming, &QComboBox::activated, this, [this](int nPosition) {
    StoreLossArming(m_stLoss, nPosition);
    m_pSchedule->setEnabled(nPosition != 0);
  });
  connect(m_pActions, &CActionBoxes::ActionChanged, this, [this](uint32_t dwBit, bool bOn) {
    if (dwBit == kActionPtz) m_pPtz->setEnabled(bOn);
  });
  connect(m_pSchedule, &QPushButton::clicked, this, [this] {
    if (!LinkageDialogs().fnSchedule) return;
    TimeSchedule stSchedule = LossScheduleForEditing(m_stLoss);
    // The edited schedule goes through TakeLossScheduleGrid and is not assigned over VILostTime,
    // unlike in the motion dialog.
    if (LinkageDialogs().fnSchedule(this, stSchedule)) TakeLossScheduleGrid(m_stLoss, stSchedule);
  });
  connect(m_pPtz, &QPushButton::clicked, this, [this] {
    if (!LinkageDialogs().fnPtz) return;
    HandleExceptionStruct stActions = m_stLoss.HandleException;
    TimeSchedule stSchedule = m_stLoss.VILostTime;
    // Just the actions are taken back. The schedule copy is there because fnPtz asks for one, and
    // changes to it are dropped.
    if (LinkageDialogs().fnPtz(this, stActions, stSchedule)) m_stLoss.HandleException = stActions;
  });
}

}  // namespace NvrConfig
