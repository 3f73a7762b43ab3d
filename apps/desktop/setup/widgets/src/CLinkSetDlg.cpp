/*
 * Edits motion linkages in a page and two steps: the page lists them, the first step takes the
 * window and the end of the recording, the second the sensitivity and the motion area over a live
 * preview. OnEdit resets and loads the first step, whose OnNext hands over the page's pending
 * linkage to be filled and opens the second. OK there has the page save the linkage and then sends
 * the changes to the device. Both steps are created at first use and kept as children of the page,
 * so what was entered in the first survives a Prev.
 */
#include "CLinkSetDlg.h"

#include <algorithm>

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "CMoveAreaDlg.h"
#include "SetupPageKit.h"
#include "WindowKit.h"

namespace OrvaneSetup {

CLinkSetDlg::CLinkSetDlg(const SetupServices& services, QWidget* pParent)
    : QWidget(pParent), m_services(services) {
  WindowKit::SetControlId(this, kTemplateId);
  m_pController = std::make_unique<CLinkageController>(
      *services.pSettings, *services.pOperationLog, *services.pClock, *services.pSlots,
      services.strConfigFolder + "/MotionRecordInfo.xml", *services.pAlarms);

  m_pSelectAll = CommandRow(this, services,
                            {[this] { OnEdit(); }, [this] { OnDelete(); },
                             [this] { return m_pController->Start(); },
                             [this] { return m_pController->Stop(); },
                             [this](bool bChecked) { m_pController->SelectAll(bChecked); },
                             [this] { Refill(); }});
  m_pList = CheckList(this, 1104,
                      {services.Text("IDS_OPTIONS"), services.Text("IDS_CHANNEL_MOTION"),
                       services.Text("IDS_RECORD_TIME"), services.Text("IDS_LINK_ISENABLE")},
                      {45, 310, 80, 80});
  // The row number serves as the index into the controller's rows, which holds because Refill adds
  // the items in the order of Rows().
  OnRowTicked(m_pList, this, [this](std::size_t nRow, bool bTicked) {
    m_pController->SetChecked(nRow, bTicked);
  });
  services.ApplyTexts(this, "IDD_LINK_SET_DLG");
  m_pController->Fill();
  Refill();
}

CLinkSetDlg::~CLinkSetDlg() = default;

void CLinkSetDlg::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  m_pList->setGeometry(0, 27, width(), height() - 27);
}

void CLinkSetDlg::Refill() {
  // The items are already in the list when their check state is set, which makes the list signal a
  // change. Unblocked, filling could come back to SetChecked as if the user had ticked the rows.
  const QSignalBlocker blocker(m_pList);
  m_pList->clear();
  for (const LinkRow& row : m_pController->Rows()) {
    auto* pItem = new QTreeWidgetItem(m_pList);
    pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
    pItem->setCheckState(0, row.bChecked ? Qt::Checked : Qt::Unchecked);
    pItem->setText(1, QString::fromStdString(row.strName));
    pItem->setText(2, QString::fromStdString(row.strSeconds));
    // The state in the words of the record plans' list.
    pItem->setText(3, m_services.Text(row.bEnabled ? "IDS_ENABLE" : "IDS_DISABLE"));
  }
}

// A message id from BeginEdit ends the edit here, before either step is touched. Without bRow the
// first step opens on its reset values; with it, the row's source, seconds and state are loaded.
void CLinkSetDlg::OnEdit() {
  const LinkEditStart stStart = m_pController->BeginEdit();
  if (!stStart.strMessageId.empty()) {
    m_services.Message(this, stStart.strMessageId);
    return;
  }
  // Only a dialog left from an earlier edit needs the reset; on the first edit ShowRecordStep
  // creates one with a fresh step.
  if (m_pRecordStep != nullptr) m_pRecordStep->Step().Reset();
  ShowRecordStep();
  if (stStart.bRow) {
    m_pRecordStep->Step().LoadLinkage(stStart.row.source, stStart.row.strSeconds,
                                      stStart.row.bEnabled);
  }
  // ShowRecordStep has set the controls before LoadLinkage ran, so they are set again from the
  // loaded values.
  m_pRecordStep->ShowStep();
}

void CLinkSetDlg::OnDelete() {
  if (!m_services.Ask(this, "IDS_TIP_WHETHER_OR_NOT_DELETE")) return;
  // The list is refilled even when Delete returned a message, so it shows the rows the controller
  // holds now.
  m_services.MessageIfAny(this, m_pController->Delete());
  Refill();
}

// Also the way back from the second step. It does not reset the step itself, since that would lose
// the entries on Prev; OnEdit does it.
void CLinkSetDlg::ShowRecordStep() {
  if (m_pRecordStep == nullptr) m_pRecordStep = new CAddLinkRecordDlg(m_services, *this);
  m_pRecordStep->ShowWithTitle(m_services.Text("IDS_DEVICE_LINKAGE_CONFIG"));
}

void CLinkSetDlg::ShowAreaStep(int32_t nWindow) {
  if (m_pAreaStep == nullptr) m_pAreaStep = new CAddLinkConfigDlg(m_services, *this);
  m_pAreaStep->ShowWithTitle(m_services.Text("IDS_DEVICE_LINKAGE_AREA_SET"), nWindow);
}

// Called by the second step's OK, after OnNext of the first step has passed. The refill shows the
// outcome, with or without a message.
void CLinkSetDlg::SaveLinkage() {
  m_services.MessageIfAny(this, m_pController->SaveLinkage(m_stPending));
  Refill();
}

CAddLinkRecordDlg::CAddLinkRecordDlg(const SetupServices& services, CLinkSetDlg& page)
    : CTitleDlg(kTemplateId, QString(), &page),
      m_services(services),
      m_page(page),
      m_step(*services.pSlots) {
  const int nTop = BandHeight();
  // The choice has to be filled before the tree is built from it: Rebuild makes the entries, while
  // ShowStep later only sets their boxes.
  m_step.Fill();
  m_pTree = new CWindowTree(this, 1115, services.Text("IDS_ALL_DEVICE"), m_step.Tree());
  m_pTree->setGeometry(20, nTop + 20, 500, 300);
  m_pTree->Rebuild();

  m_pAuto = new QRadioButton("End after the record file length", this);
  WindowKit::SetControlId(m_pAuto, 1117);
  m_pAuto->setGeometry(20, nTop + 335, 240, 23);
  m_pTimed = new QRadioButton("End after", this);
  WindowKit::SetControlId(m_pTimed, 1118);
  m_pTimed->setGeometry(20, nTop + 365, 160, 23);
  m_pSeconds = new QLineEdit(this);
  WindowKit::SetControlId(m_pSeconds, 1116);
  m_pSeconds->setGeometry(185, nTop + 365, 70, 23);
  // Digits only, but the pattern also accepts an empty text, so the step can be given an empty
  // number of seconds.
  m_pSeconds->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_pSeconds));
  auto* pUnit = new QLabel("seconds", this);
  WindowKit::SetControlId(pUnit, 1164);
  pUnit->setGeometry(262, nTop + 365, 60, 23);
  m_pEnable = new QCheckBox("Enable at once", this);
  WindowKit::SetControlId(m_pEnable, 1120);
  m_pEnable->setGeometry(20, nTop + 395, 240, 23);

  connect(m_pAuto, &QRadioButton::clicked, this, [this] {
    m_step.SetAutoEnd(true);
    ShowStep();
  });
  connect(m_pTimed, &QRadioButton::clicked, this, [this] {
    m_step.SetAutoEnd(false);
    ShowStep();
  });
  connect(m_pSeconds, &QLineEdit::textEdited, this,
          [this](const QString& strText) { m_step.SetSecondsText(strText.toStdString()); });
  connect(m_pEnable, &QCheckBox::toggled, this, [this](bool bOn) { m_step.SetEnabled(bOn); });

  auto* pPrev = SkinButton(this, services, 1073, "IDS_PREV", {270, nTop + 440, 72, 23});
  // Nothing comes before the first step, so its Prev button exists but stays hidden.
  pPrev->hide();
  connect(pPrev, &WindowKit::CImageButton::clicked, this, [this] { done(1); });
  connect(SkinButton(this, services, 1111, "IDS_NEXT", {360, nTop + 440, 72, 23}),
          &WindowKit::CImageButton::clicked, this, [this] { OnNext(); });
  connect(SkinButton(this, services, 1039, "IDS_CANCEL", {450, nTop + 440, 72, 23}),
          &WindowKit::CImageButton::clicked, this, [this] { done(0); });
  services.ApplyTexts(this, "IDD_ADD_LINK_RECORD_DLG");
  setFixedSize(540, nTop + 475);
  ShowStep();
}

void CAddLinkRecordDlg::ShowWithTitle(const QString& strTitle) {
  SetTitle(strTitle);
  ShowStep();
  show();
  raise();
}

// Sets the controls from the step, which holds the state. The radio buttons and the seconds field
// are connected to clicked and textEdited, which setChecked and setText do not emit, so handlers
// may call this without looping. The check box is connected to toggled, which setChecked does
// emit, hence the blocker.
void CAddLinkRecordDlg::ShowStep() {
  m_pTree->ShowChoice();
  m_pAuto->setChecked(m_step.AutoEnd());
  m_pTimed->setChecked(!m_step.AutoEnd());
  m_pSeconds->setText(QString::fromStdString(m_step.SecondsText()));
  m_pSeconds->setEnabled(!m_step.AutoEnd());
  const QSignalBlocker blocker(m_pEnable);
  m_pEnable->setChecked(m_step.Enabled());
}

// Next checks the entries, is handed the pending linkage and returns the window through nWindow.
// On a message the step stays open with its entries; otherwise the area step is shown before this
// one closes.
void CAddLinkRecordDlg::OnNext() {
  int32_t nWindow = -1;
  const std::string strMessage =
      m_step.Next(m_services.pSettings->nRecordFileSeconds.load(), m_page.Pending(), nWindow);
  if (!strMessage.empty()) {
    m_services.Message(this, strMessage);
    return;
  }
  m_page.ShowAreaStep(nWindow);
  done(1);
}

CAddLinkConfigDlg::CAddLinkConfigDlg(const SetupServices& services, CLinkSetDlg& page)
    : CTitleDlg(kTemplateId, QString(), &page),
      m_services(services),
      m_page(page),
      m_step(*services.pSlots, *services.pPictureConfig) {
  const int nTop = BandHeight();
  // The template's text of the label, replaced by the row of the step's dialog in the language
  // table (IDD_ADD_LINK_SET_DLG), so that it speaks the session's language.
  auto* pLabel = new QLabel(QString::fromUtf8("移动侦测："), this);
  WindowKit::SetControlId(pLabel, 1012);
  pLabel->setGeometry(20, nTop + 18, 90, 23);
  services.ApplyTexts(this, "IDD_ADD_LINK_SET_DLG");
  // A caption longer than the template's room pushes the list to its right.
  const int nLabelWidth = std::max(90, pLabel->sizeHint().width() + 6);
  // With a size hint of 60 the label keeps 90 pixels and the list starts at 110; with 120 it gets
  // 126 and the list starts at 146.
  pLabel->resize(nLabelWidth, 23);
  m_pSensitivity = new QComboBox(this);
  WindowKit::SetControlId(m_pSensitivity, 1113);
  m_pSensitivity->setGeometry(20 + nLabelWidth, nTop + 18, 160, 23);
  // The order matters: the item's index, 0 for disabled up to 3 for high, is the value exchanged
  // with the step.
  for (const char* pszId : {"IDS_SENSITIVITY_DISABLE", "IDS_SENSITIVITY_LOW",
                            "IDS_SENSITIVITY_MIDDLE", "IDS_SENSITIVITY_HIGH"}) {
    m_pSensitivity->addItem(services.Text(pszId));
  }
  // Comes before the connect, so neither this nor the filling above reaches SetSensitivity.
  m_pSensitivity->setCurrentIndex(0);
  // No handler of its own: a change takes effect at OK (and at the next showing's preview).
  connect(m_pSensitivity, &QComboBox::currentIndexChanged, this,
          [this](int nIndex) { m_step.SetSensitivity(nIndex); });
  m_pFrame = new QFrame(this);
  WindowKit::SetControlId(m_pFrame, 1114);
  m_pFrame->setGeometry(20, nTop + 52, 500, 375);
  m_pFrame->setStyleSheet("background: black;");
  m_pFrame->setAttribute(Qt::WA_NativeWindow);
  // The grid lies over the preview inside the frame, so that the picture shows through it.
  m_pArea = new CMoveAreaDlg(m_step.Area(), m_pFrame);
  m_pArea->hide();

  connect(SkinButton(this, services, 1073, "IDS_PREV", {260, nTop + 440, 72, 23}),
          &WindowKit::CImageButton::clicked, this, [this] { OnPrev(); });
  connect(SkinButton(this, services, 1074, "IDS_OK", {350, nTop + 440, 72, 23}),
          &WindowKit::CImageButton::clicked, this, [this] { OnOK(); });
  connect(SkinButton(this, services, 1039, "IDS_CANCEL", {440, nTop + 440, 72, 23}),
          &WindowKit::CImageButton::clicked, this, [this] { OnCancel(); });
  setFixedSize(540, nTop + 475);
}

CAddLinkConfigDlg::~CAddLinkConfigDlg() { StopPreview(); }

// The dialog is shown first, so that a message from the step comes up over a visible dialog. The
// preview starts last, because StartShowing asks the step for the window and whether it wants one.
void CAddLinkConfigDlg::ShowWithTitle(const QString& strTitle, int32_t nWindow) {
  SetTitle(strTitle);
  show();
  raise();
  m_services.MessageIfAny(this, m_step.Show(nWindow));
  {
    // Showing the step's own value is not a change by the user and must not go back through
    // SetSensitivity.
    const QSignalBlocker blocker(m_pSensitivity);
    m_pSensitivity->setCurrentIndex(m_step.Sensitivity());
  }
  StartShowing();
}

void CAddLinkConfigDlg::StartShowing() {
  if (!m_step.WantsPreview()) return;
  // The preview runs on a player port of its own and is drawn into the frame; the area grid
  // lies over the frame only while it runs.
  m_bPreview = m_services.fnStartPreview && m_services.fnStartPreview(m_step.Window(), m_pFrame);
  // m_bPreview is false here, so StopPreview does not call fnStopPreview; it only repaints the
  // frame and hides the grid.
  if (!m_bPreview) {
    StopPreview();
    return;
  }
  PlaceArea();
  m_pArea->show();
  m_pArea->raise();
}

// May be called repeatedly: m_bPreview is false after the first call, so fnStopPreview runs once
// for each successful start. The destructor can use it too, because Qt deletes the child widgets
// later, in the base class.
void CAddLinkConfigDlg::StopPreview() {
  if (m_bPreview && m_services.fnStopPreview) m_services.fnStopPreview();
  m_bPreview = false;
  m_pFrame->update();
  m_pArea->hide();
}

// The frame is the grid's parent, so the grid takes the frame's own coordinates: 0, 0, 500, 375.
void CAddLinkConfigDlg::PlaceArea() { m_pArea->setGeometry(m_pFrame->rect()); }

void CAddLinkConfigDlg::moveEvent(QMoveEvent* pEvent) {
  CTitleDlg::moveEvent(pEvent);
  if (m_pArea->isVisible()) PlaceArea();
}

void CAddLinkConfigDlg::resizeEvent(QResizeEvent* pEvent) {
  CTitleDlg::resizeEvent(pEvent);
  if (m_pArea->isVisible()) PlaceArea();
}

// Saving and sending can each bring up a message, and neither keeps the dialog open.
void CAddLinkConfigDlg::OnOK() {
  StopPreview();
  // The linkage row is saved before the block is sent, and whatever the device answers.
  m_page.SaveLinkage();
  m_services.MessageIfAny(this, m_step.SendChanges());
  done(1);
}

void CAddLinkConfigDlg::OnPrev() {
  StopPreview();
  m_page.ShowRecordStep();
  done(1);
}

// Neither SaveLinkage nor SendChanges runs, so the entries are not saved and the device is sent
// nothing.
void CAddLinkConfigDlg::OnCancel() {
  StopPreview();
  done(0);
}

// Closing the window does not pass through the buttons' handlers, so the preview has to be stopped
// here as well.
void CAddLinkConfigDlg::closeEvent(QCloseEvent* pEvent) {
  StopPreview();
  CTitleDlg::closeEvent(pEvent);
}

}  // namespace OrvaneSetup
