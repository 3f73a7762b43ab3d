/*
 * Edits the general settings: snapshot folder, password, record limits, recording mark, reconnect
 * countdown and daily clock sync. The constructor lays out the controls at fixed positions, loads
 * a SystemParamFields from the controller and copies it in with ShowFields. Save goes the other
 * way, from Fields() to the controller, and shows the message that comes back. Numbers from the
 * edits travel as text, without conversion here. Two check boxes enable the password and record
 * edits, and their state is handed over with the fields.
 */
#include "CSystemParamDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QIntValidator>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "CImageButton.h"
#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneSetup {

namespace {

// Returns the pointer with its own type, so a control can be created, placed and stored in one
// expression. The parent has to be set in the control's constructor, since Place does not reparent
// it.
template <typename T>
T* Place(QWidget* pParent, T* pControl, int32_t nId, int nX, int nY, int nWidth, int nHeight) {
  WindowKit::SetControlId(pControl, nId);
  pControl->setGeometry(nX, nY, nWidth, nHeight);
  (void)pParent;
  return pControl;
}

// The label belongs to pParent, which deletes it, so callers may ignore the result. The height is
// fixed at 23, the same as the edits beside it.
QLabel* Label(QWidget* pParent, int32_t nId, const char* pszText, int nX, int nY, int nWidth) {
  return Place(pParent, new QLabel(QString::fromUtf8(pszText), pParent), nId, nX, nY, nWidth, 23);
}

}  // namespace

CSystemParamDlg::CSystemParamDlg(const SetupServices& services, QWidget* pParent)
    : QWidget(pParent), m_services(services) {
  WindowKit::SetControlId(this, kTemplateId);
  m_pController = std::make_unique<CSystemParamController>(
      *services.pSettings, *services.pOperationLog, *services.pClock,
      services.strConfigFolder + "/Config.xml", services.strConfigFolder);

  // The template's labels (texts from the language table's rows of IDD_SYSTEM_PARAM_DLG).
  Label(this, 1150, "Snapshot folder", 20, 28, 130);
  m_pSnapPath = Place(this, new QLineEdit(this), 1043, 160, 28, 430, 23);
  // Disabled so that the path cannot be typed; it changes through loading or the browse button.
  m_pSnapPath->setEnabled(false);
  auto* pBrowse = Place(this, new QPushButton("...", this), 1045, 600, 28, 32, 23);
  connect(pBrowse, &QPushButton::clicked, this, [this] { ChooseSnapshotFolder(); });

  m_pChangePassword = Place(this, new QCheckBox("Change password", this), 1054, 20, 70, 200, 23);
  const char* apszPasswordLabels[] = {"Old password", "New password", "Repeat new password"};
  // Row i lies 30 pixels below the one before, at 100, 130 and 160, with edit ids 1050 to 1052.
  // Fields() relies on this order: old, new, repeated.
  for (int i = 0; i < 3; ++i) {
    Label(this, 1151 + i, apszPasswordLabels[i], 40, 100 + 30 * i, 140);
    m_apPasswords[i] = Place(this, new QLineEdit(this), 1050 + i, 180, 100 + 30 * i, 150, 23);
    m_apPasswords[i]->setEchoMode(QLineEdit::Password);
  }
  m_pChangeRecord = Place(this, new QCheckBox("Change record settings", this), 1065, 360, 70, 250, 23);
  const char* apszRecordLabels[] = {"Record file length", "Disk reserve", "Files deleted per pass"};
  const char* apszUnits[] = {"minutes", "MB", "files"};
  // ShowFields and Fields() rely on this order too: 0 is the file length, 1 the disk reserve, 2
  // the file count.
  for (int i = 0; i < 3; ++i) {
    Label(this, 1154 + i, apszRecordLabels[i], 380, 100 + 30 * i, 150);
    m_apRecord[i] = Place(this, new QLineEdit(this), 1059 + i, 530, 100 + 30 * i, 80, 23);
    // The validator restricts typing only. An edit can still be empty, and setText is not checked
    // by it, so Fields() may deliver an empty text.
    m_apRecord[i]->setValidator(new QIntValidator(0, 999999999, m_apRecord[i]));
    Label(this, 1157 + i, apszUnits[i], 620, 100 + 30 * i, 60);
  }
  connect(m_pChangePassword, &QCheckBox::toggled, this, [this] { EnableGroups(); });
  connect(m_pChangeRecord, &QCheckBox::toggled, this, [this] { EnableGroups(); });

  Label(this, 1160, "Recording mark", 20, 210, 150);
  m_pShowState = Place(this, new QRadioButton("Show", this), 1075, 180, 210, 90, 23);
  m_pHideState = Place(this, new QRadioButton("Hide", this), 1076, 280, 210, 90, 23);
  // Radio buttons with the same parent exclude one another by default. Separate groups keep the
  // two pairs apart; without them, choosing On would clear Show.
  auto* pStateGroup = new QButtonGroup(this);
  pStateGroup->addButton(m_pShowState);
  pStateGroup->addButton(m_pHideState);
  Label(this, 1161, "Reconnect countdown", 20, 250, 150);
  m_pReconnect = Place(this, new QLineEdit(this), 1077, 180, 250, 60, 23);
  // The validator admits 0 to 99999, wider than the range in the label, so Fields() can hand on a
  // value such as 5.
  m_pReconnect->setValidator(new QIntValidator(0, 99999, m_pReconnect));
  Label(this, 1162, "seconds (10~600)", 250, 250, 150);
  Label(this, 1163, "Daily device clock sync", 20, 290, 150);
  m_pSyncOn = Place(this, new QRadioButton("On", this), 1131, 180, 290, 90, 23);
  m_pSyncOff = Place(this, new QRadioButton("Off", this), 1132, 280, 290, 90, 23);
  auto* pSyncGroup = new QButtonGroup(this);
  pSyncGroup->addButton(m_pSyncOn);
  pSyncGroup->addButton(m_pSyncOff);
  m_pSyncTime = Place(this, new QTimeEdit(this), 1134, 380, 290, 100, 23);
  m_pSyncTime->setDisplayFormat("HH:mm:ss");

  auto* pSave = new WindowKit::CImageButton(this, 1021);
  pSave->SetBitmaps(OrvaneUi::BmpPath("mouse_1.bmp"), OrvaneUi::BmpPath("mouse_2.bmp"),
                    OrvaneUi::BmpPath("mouse_3.bmp"));
  pSave->SetButtonText(services.Text("IDS_SAVE"));
  pSave->setGeometry(600, 370, 72, 23);
  connect(pSave, &WindowKit::CImageButton::clicked, this, [this] { Save(); });

  // Runs once the controls exist and have their ids; those created after it would keep their
  // English texts.
  services.ApplyTexts(this, "IDD_SYSTEM_PARAM_DLG");
  SystemParamFields stFields;
  m_pController->Load(stFields);
  ShowFields(stFields);
  // Called directly because toggled is not emitted for boxes that simply start unchecked; the
  // edits would otherwise stay enabled until the first click.
  EnableGroups();
}

// Leaves the password edits and the two change boxes alone, so loading never ticks them.
void CSystemParamDlg::ShowFields(const SystemParamFields& stFields) {
  m_pSnapPath->setText(QString::fromStdString(stFields.strSnapPath));
  m_apRecord[0]->setText(QString::fromStdString(stFields.strFileMinutes));
  m_apRecord[1]->setText(QString::fromStdString(stFields.strDiskReserve));
  m_apRecord[2]->setText(QString::fromStdString(stFields.strTrunFileCount));
  (stFields.bShowRecordState ? m_pShowState : m_pHideState)->setChecked(true);
  m_pReconnect->setText(QString::fromStdString(stFields.strReconnect));
  // A negative choice means that none is set: neither button is checked and the time stays as it
  // was. Fields() then returns -1 again, so the state survives a load and a save.
  if (stFields.nSyncChoice >= 0) {
    (stFields.nSyncChoice == 1 ? m_pSyncOn : m_pSyncOff)->setChecked(true);
    // The remainders keep values that are too large inside QTime's range: 24:60:00 becomes
    // 00:00:00.
    m_pSyncTime->setTime(QTime(stFields.nSyncHour % 24, stFields.nSyncMinute % 60,
                               stFields.nSyncSecond % 60));
  }
}

void CSystemParamDlg::EnableGroups() {
  // Disabling an edit keeps its text, and Fields() still reads it. The two change flags therefore
  // have to be passed along with the texts.
  for (QLineEdit* pEdit : m_apPasswords) pEdit->setEnabled(m_pChangePassword->isChecked());
  for (QLineEdit* pEdit : m_apRecord) pEdit->setEnabled(m_pChangeRecord->isChecked());
}

// Reads the controls as they stand and checks nothing. The password members are plain copies of
// the edits' texts.
SystemParamFields CSystemParamDlg::Fields() const {
  SystemParamFields stFields;
  stFields.strSnapPath = m_pSnapPath->text().toStdString();
  stFields.bChangePassword = m_pChangePassword->isChecked();
  stFields.strOldPassword = m_apPasswords[0]->text().toStdString();
  stFields.strNewPassword = m_apPasswords[1]->text().toStdString();
  stFields.strNewPasswordAgain = m_apPasswords[2]->text().toStdString();
  stFields.bChangeRecord = m_pChangeRecord->isChecked();
  stFields.strFileMinutes = m_apRecord[0]->text().toStdString();
  stFields.strDiskReserve = m_apRecord[1]->text().toStdString();
  stFields.strTrunFileCount = m_apRecord[2]->text().toStdString();
  stFields.bShowRecordState = m_pShowState->isChecked();
  stFields.strReconnect = m_pReconnect->text().toStdString();
  // On gives 1, Off gives 0, and -1 stands for neither being checked.
  stFields.nSyncChoice = m_pSyncOn->isChecked() ? 1 : (m_pSyncOff->isChecked() ? 0 : -1);
  const QTime time = m_pSyncTime->time();
  stFields.nSyncHour = time.hour();
  stFields.nSyncMinute = time.minute();
  stFields.nSyncSecond = time.second();
  return stFields;
}

void CSystemParamDlg::Save() {
  SystemParamFields stFields = Fields();
  const SaveOutcome outcome = m_pController->Save(stFields);
  // The typed passwords do not outlive the save.
  for (std::string* pText :
       {&stFields.strOldPassword, &stFields.strNewPassword, &stFields.strNewPasswordAgain}) {
    std::fill(pText->begin(), pText->end(), '\0');
  }
  // The message is shown for success and failure alike; the page stays open and the controls keep
  // their contents.
  m_services.Message(this, outcome.strMessageId);
}

void CSystemParamDlg::ChooseSnapshotFolder() {
  const std::string strFolder =
      CSystemParamController::ChosenFolder(m_services.ChooseFolder(this, "IDS_SNAP_PATH"));
  // An empty result keeps the path already shown. A new one only changes the edit here and reaches
  // the controller with the next Save.
  if (!strFolder.empty()) m_pSnapPath->setText(QString::fromStdString(strFolder));
}

}  // namespace OrvaneSetup
