/*
 * Builds the window in which a camera cruise is edited and hands each action on to the cruise
 * editor object. The constructor creates the pickers, the buttons and the grid, gives the controls
 * their ids, and lets the language table replace the texts at the end, when all controls exist.
 * Add reads the pickers and passes their values to the editor, which shares the grid widget's
 * control; a refusal comes back as a message. The mouse handlers move the window by a grip offset
 * remembered at the press.
 */
#include "CPtzCruiseDlg.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "CGridCtrlWidget.h"
#include "CameraDialogs.h"
#include "CWidgetTextTarget.h"
#include "LanguageDoc.h"
#include "ShellTexts.h"

namespace CameraCruise {

namespace {

// Control ids of the dialog's template, kept so that the language table can set the texts.
constexpr int32_t kIdPreset = 313;
constexpr int32_t kIdDwell = 269;
constexpr int32_t kIdSpeed = 314;
constexpr int32_t kIdAdd = 3;
constexpr int32_t kIdClear = 4;
constexpr int32_t kIdClose = 1;
constexpr int32_t kIdCancel = 2;
constexpr int32_t kIdPresetLabel = 7483;
constexpr int32_t kIdDwellLabel = 7484;
constexpr int32_t kIdSpeedLabel = 7485;

// Runs inside the constructor's initializer list, because the editor's own initializer already
// needs the finished grid. That works only while m_pGrid is declared before m_editor, since
// members are initialized in declaration order.
CameraGrid::CGridCtrlWidget* MakeGrid(QWidget* pParent) {
  auto* pGrid = new CameraGrid::CGridCtrlWidget(pParent, 270);
  pGrid->setObjectName(QStringLiteral("CruiseGrid"));
  return pGrid;
}

}  // namespace

CPtzCruiseDlg::CPtzCruiseDlg(NCL::Ptz& ptz, int32_t nCruise, QWidget* pParent)
    : CPtzCruiseDlg(SenderOf(ptz), nCruise, pParent) {}

CPtzCruiseDlg::CPtzCruiseDlg(PtzSender fnSend, int32_t nCruise, QWidget* pParent)
    : QDialog(pParent), m_pGrid(MakeGrid(this)), m_editor(std::move(fnSend), nCruise, m_pGrid->Grid()) {
  setObjectName(QStringLiteral("IDD_PTZ_CRUISE_EDIT"));
  setWindowTitle(NvrShell::ShellText("IDD_PTZ_CRUISE_EDIT", "Cruise settings"));

  // The control id is what lets ApplyDialogTexts find the label later; the colon belongs to the
  // keyed text only.
  auto Label = [this](int32_t nId, const char* pszKey, const char* pszDefault) {
    auto* pLabel = new QLabel(NvrShell::ShellText(pszKey, pszDefault) + ":", this);
    NvrCommon::SetControlId(pLabel, nId);
    return pLabel;
  };
  m_pPreset = new QComboBox(this);
  m_pPreset->setObjectName(QStringLiteral("Preset"));
  NvrCommon::SetControlId(m_pPreset, kIdPreset);
  // The list shows numbers from 1 while OnAdd passes the index from 0, so preset 5 goes to the
  // editor as 4. The speed list below works the same way.
  for (int32_t i = 1; i <= kPresetCount; ++i) m_pPreset->addItem(QString::number(i));
  m_pPreset->setCurrentIndex(0);

  // 0 to 99 seconds, 1 by default, shown as minutes and seconds.
  m_pDwell = new QTimeEdit(this);
  m_pDwell->setObjectName(QStringLiteral("DwellTime"));
  NvrCommon::SetControlId(m_pDwell, kIdDwell);
  m_pDwell->setDisplayFormat(QStringLiteral(" mm : ss"));
  // 1 minute 39 seconds is 60 + 39 = 99 seconds, the upper limit.
  m_pDwell->setTimeRange(QTime(0, 0, 0), QTime(0, 1, 39));
  m_pDwell->setTime(QTime(0, 0, 1));

  m_pSpeed = new QComboBox(this);
  m_pSpeed->setObjectName(QStringLiteral("Speed"));
  NvrCommon::SetControlId(m_pSpeed, kIdSpeed);
  for (int32_t i = 1; i <= kSpeedCount; ++i) m_pSpeed->addItem(QString::number(i));
  m_pSpeed->setCurrentIndex(0);
  // The list stays disabled at index 0, and OnAdd still reads that index as the speed.
  m_pSpeed->setEnabled(false);

  auto* pFields = new QGridLayout;
  pFields->addWidget(Label(kIdPresetLabel, "IDS_PRESETPOINT", "Preset"), 0, 0);
  pFields->addWidget(m_pPreset, 0, 1);
  pFields->addWidget(Label(kIdDwellLabel, "IDS_CRUISETIME", "Dwell time"), 1, 0);
  pFields->addWidget(m_pDwell, 1, 1);
  QLabel* pSpeedLabel = Label(kIdSpeedLabel, "IDS_CRUISESPEED", "Cruise speed");
  pSpeedLabel->setEnabled(false);
  pFields->addWidget(pSpeedLabel, 2, 0);
  pFields->addWidget(m_pSpeed, 2, 1);

  auto Button = [this](int32_t nId, const char* pszName, const char* pszKey, const char* pszDefault) {
    auto* pButton = new QPushButton(NvrShell::ShellText(pszKey, pszDefault), this);
    pButton->setObjectName(QString::fromLatin1(pszName));
    NvrCommon::SetControlId(pButton, nId);
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // then take Enter. With this off, Enter goes to Close, the default button.
    pButton->setAutoDefault(false);
    return pButton;
  };
  QPushButton* pAdd = Button(kIdAdd, "AddButton", "IDS_CRUISE_ADD", "Add");
  QPushButton* pClear = Button(kIdClear, "ClearButton", "IDS_CRUISE_CLEAR", "Clear");
  QPushButton* pClose = Button(kIdClose, "CloseButton", "IDS_CLOSE", "Close");
  pClose->setDefault(true);
  connect(pAdd, &QPushButton::clicked, this, &CPtzCruiseDlg::OnAdd);
  connect(pClear, &QPushButton::clicked, this, &CPtzCruiseDlg::OnClear);
  connect(pClose, &QPushButton::clicked, this, [this] { done(kIdClose); });

  auto* pButtons = new QHBoxLayout;
  pButtons->addWidget(pAdd);
  pButtons->addWidget(pClear);
  pButtons->addStretch(1);
  pButtons->addWidget(pClose);

  const std::string strPreset = NvrShell::ShellText("IDS_PRESETPOINT", "Preset").toStdString();
  const std::string strDwell = NvrShell::ShellText("IDS_CRUISETIME", "Dwell time").toStdString();
  m_editor.SetUpGrid(strPreset, strDwell);
  // Room for the row numbers, both columns and a frame.
  m_pGrid->setMinimumSize(CameraGrid::CGridCtrl::kRowNumberWidth + 2 * 120 + 20, 160);

  // The list sits in a sunken edge.
  auto* pEdge = new QFrame(this);
  pEdge->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* pEdgeLayout = new QVBoxLayout(pEdge);
  pEdgeLayout->setContentsMargins(2, 2, 2, 2);
  // The layout makes the frame the grid's parent. The grid is still deleted with the dialog's
  // child widgets, which happens after m_editor is destroyed, so the editor does not outlive it.
  pEdgeLayout->addWidget(m_pGrid);

  auto* pLayout = new QVBoxLayout(this);
  pLayout->addLayout(pFields);
  pLayout->addWidget(pEdge, 1);
  pLayout->addLayout(pButtons);
  // A language file with the dialog's own entry gives its texts by control id over the keyed
  // texts above; the camera's files carry the keys only.
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_PTZ_CRUISE_EDIT", this);
}

// Passes the two list indexes and the dwell time in seconds to the editor. Only eRefused brings up
// a message; every other result passes silently.
void CPtzCruiseDlg::OnAdd() {
  const QTime dwell = m_pDwell->time();
  const int32_t nDwell = CPtzCruiseEditor::DwellSeconds(dwell.hour(), dwell.minute(), dwell.second());
  if (m_editor.Add(m_pPreset->currentIndex(), nDwell, m_pSpeed->currentIndex()) == eAddResult::eRefused) {
    ShowMessage(NvrShell::ShellText("IDS_CRUISE_POINT_FAILED", "The camera did not take the cruise point."));
  }
}

void CPtzCruiseDlg::OnClear() { m_editor.Clear(); }

// Qt sends Escape and the closing of the window here. The base version would end with result 0
// instead of the cancel id.
void CPtzCruiseDlg::reject() { done(kIdCancel); }

void CPtzCruiseDlg::ShowMessage(const QString& strText) {
  const QString strCaption = NvrShell::ShellText("IDS_PROMPT", "Prompt");
  if (m_fnMessage) {
    m_fnMessage(strCaption, strText);
    return;
  }
  QMessageBox::warning(this, strCaption, strText);
}

// A press anywhere on the dialog's own surface (not on a control) drags the window.
void CPtzCruiseDlg::mousePressEvent(QMouseEvent* pEvent) {
  if (pEvent->button() != Qt::LeftButton) {
    QDialog::mousePressEvent(pEvent);
    return;
  }
  m_bDragging = true;
  // The offset is taken from the frame's corner because move() places a window by its frame. A
  // press at (500, 300) on a frame at (420, 250) keeps (80, 50), so moving to (510, 300) puts the
  // frame at (430, 250).
  m_ptDragOffset = pEvent->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CPtzCruiseDlg::mouseMoveEvent(QMouseEvent* pEvent) {
  // Nothing handles the release, so a drag ends at the first move that arrives without the left
  // button held.
  if (m_bDragging && (pEvent->buttons() & Qt::LeftButton)) {
    move(pEvent->globalPosition().toPoint() - m_ptDragOffset);
    return;
  }
  m_bDragging = false;
  QDialog::mouseMoveEvent(pEvent);
}

// Blocks until the dialog is closed. The result code is not used, as points are passed on at each
// Add and not on closing.
void RunCruiseEditor(NCL::Ptz& ptz, int32_t nCruise, QWidget* pOwner) {
  CPtzCruiseDlg dialog(ptz, nCruise, pOwner);
  dialog.exec();
}

void WireCruiseEditor(CameraShell::tagCameraDialogs& dialogs) { dialogs.fnCruiseEditor = RunCruiseEditor; }

}  // namespace CameraCruise
