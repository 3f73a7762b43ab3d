/*
 * Shows the disk groups with their partitions and opens the dialogs that change a group's
 * retention time, record channels and partitions. The channel and partition dialogs send one
 * request at a time and wait for the device's event, which arrives on another thread and is posted
 * to the dialog. A timer looks at the same wait every second and feeds in a failure result when it
 * has expired, so event and time-out take the same path. The page itself keeps m_vecRows in step
 * with the rows of the view, because the button states are looked up by row index.
 */
#include "CDiskGroupPage.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "CDiskView.h"
#include "CWidgetTextTarget.h"
#include "ConfigLoad.h"
#include "ControlUtilities.h"
#include "DiskBlock.h"
#include "DiskListPage.h"
#include "PageSupport.h"
#include "PartitionPage.h"

namespace NvrConfig {

namespace {

// A call from the event thread, posted to a dialog and dropped when the dialog is gone by then.
template <typename TDialog, typename TCall>
void PostTo(TDialog* pDialog, TCall fnCall) {
  // Whether the dialog still exists is tested when the posted call runs, not when it is posted,
  // since the dialog may close in between.
  QPointer<TDialog> pSelf(pDialog);
  QMetaObject::invokeMethod(qApp, [pSelf, fnCall] {
    if (pSelf) fnCall(pSelf.data());
  }, Qt::QueuedConnection);
}

Qt::CheckState StateOf(CGroupChannels::eAllBox eState) {
  switch (eState) {
    case CGroupChannels::eAllBox::eChecked: return Qt::Checked;
    case CGroupChannels::eAllBox::eUnchecked: return Qt::Unchecked;
    // Every state other than checked and unchecked is shown as partly checked.
    default: return Qt::PartiallyChecked;
  }
}

// The dialog's look at its wait every second.
void WatchEvery(QDialog* pDialog, std::function<void()> fnCheck) {
  // The timer belongs to the dialog and runs as long as the dialog exists, also while nothing is
  // waited for; Expired() then returns false.
  auto* pTimer = new QTimer(pDialog);
  pTimer->setInterval(1000);
  QObject::connect(pTimer, &QTimer::timeout, pDialog, std::move(fnCheck));
  pTimer->start();
}

}  // namespace

void CDiskEventWait::Begin() {
  // The steady clock keeps the wait independent of changes to the system time. Calling Begin again
  // restarts the full time-out.
  m_started = std::chrono::steady_clock::now();
  m_bOnlineAtStart = NvrCommon::IsDeviceOnline();
  m_bWaiting = true;
}

bool CDiskEventWait::Expired(std::chrono::steady_clock::time_point now, bool bDeviceOnline) {
  if (!m_bWaiting) return false;
  // The wait goes on while time is left and the link has not been lost since Begin. Begun online,
  // it ends at the first look that finds the device offline; begun offline, the link state is
  // ignored. An elapsed time equal to m_timeout already counts as expired.
  if (now - m_started < m_timeout && (bDeviceOnline || !m_bOnlineAtStart)) return false;
  // Clearing the flag makes the expiry count once, so the next tick does not report a second
  // failure for the same request.
  m_bWaiting = false;
  return true;
}

CGroupChannelDialog::CGroupChannelDialog(QWidget* pParent) : QDialog(pParent) {
  auto* pGrid = new QGridLayout(this);
  const char* apszRows[3] = {"普通盘组", "报警盘组", "冗于盘组"};
  // The column and row labels are statics without ids of their own; their rows go by 9001 ("all")
  // and 9002 to 9004 (the three group types).
  pGrid->addWidget(IdLabel(this, 9001, "全"), 0, 1);
  for (int n = 0; n < 16; ++n) pGrid->addWidget(new QLabel(QString::number(n + 1), this), 0, n + 2);
  for (int r = 0; r < 3; ++r) {
    pGrid->addWidget(IdLabel(this, 9002 + r, apszRows[r]), r + 1, 0);
    m_apAll[r] = new QCheckBox(this);
    m_apAll[r]->setTristate(r != 0);
    // Each row takes 17 ids in a run: the "all" box and then its 16 channels. Row 0 has 1040 and
    // 1041 to 1056, row 1 has 1057 and 1058 to 1073, row 2 has 1074 and 1075 to 1090.
    NvrCommon::SetControlId(m_apAll[r], 1040 + 17 * r);
    pGrid->addWidget(m_apAll[r], r + 1, 1);
    const auto eRow = static_cast<CGroupChannels::eRow>(r);
    // The click goes to m_channels, and Show then sets every box from it, so the state Qt gave the
    // clicked box does not count. The signal is clicked and not toggled because Show changes the
    // boxes itself, and clicked is not emitted for that.
    connect(m_apAll[r], &QCheckBox::clicked, this, [this, eRow] {
      m_channels.ClickAll(eRow);
      Show();
    });
    for (int n = 0; n < 16; ++n) {
      m_apBoxes[r][n] = new QCheckBox(this);
      NvrCommon::SetControlId(m_apBoxes[r][n], 1041 + 17 * r + n);
      pGrid->addWidget(m_apBoxes[r][n], r + 1, n + 2);
      connect(m_apBoxes[r][n], &QCheckBox::clicked, this, [this, eRow, n] {
        m_channels.ClickChannel(eRow, n);
        Show();
      });
    }
  }
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_pOk = pButtons->button(QDialogButtonBox::Ok);
  // Qt's own button texts are English: the language file's instead.
  m_pOk->setText(PageText("IDS_OK", "确定"));
  pButtons->button(QDialogButtonBox::Cancel)->setText(PageText("IDS_CANCEL", "取消"));
  pGrid->addWidget(pButtons, 4, 0, 1, 18);
  connect(pButtons, &QDialogButtonBox::accepted, this, &CGroupChannelDialog::accept);
  connect(pButtons, &QDialogButtonBox::rejected, this, &CGroupChannelDialog::reject);
  ApplyPageTexts(this, "IDD_DEVICE_DISKGEOUP_CHANNEL_DLG");
  Show();
  // Subscribed last, when the boxes and the first view are in place. The subscription is also the
  // last member declared, so it is destroyed before m_channels and the other members. The callback
  // passes on only the results of setting group channels.
  m_pSubscription = std::make_unique<CDiskEventSubscription>(
      PageCiu(), PageUser(), [this](uint32_t dwOperation, uint32_t dwResult, uint32_t) {
        if (dwOperation == static_cast<uint32_t>(eDiskOperation::eSetGroupChannels))
          PostTo(this, [dwResult](CGroupChannelDialog* pDialog) { pDialog->OnResult(dwResult); });
      });
  m_pSubscription->Subscribe();
  WatchEvery(this, [this] { CheckWait(std::chrono::steady_clock::now()); });
}

void CGroupChannelDialog::CheckWait(std::chrono::steady_clock::time_point now) {
  // No event in time, or the link went: the mask in flight counts as refused.
  if (m_wait.Expired(now, NvrCommon::IsDeviceOnline())) OnResult(1);
}

// Redraws the whole grid from m_channels, since one click can change other boxes and what is
// enabled. A row that m_channels does not have is shown unchecked.
void CGroupChannelDialog::Show() {
  for (int r = 0; r < 3; ++r) {
    const auto eRow = static_cast<CGroupChannels::eRow>(r);
    const bool bRow = m_channels.HasRow(eRow);
    m_apAll[r]->setCheckState(bRow ? StateOf(m_channels.AllBox(eRow)) : Qt::Unchecked);
    m_apAll[r]->setEnabled(m_channels.AllBoxEnabled(eRow));
    for (int n = 0; n < 16; ++n) {
      m_apBoxes[r][n]->setChecked(bRow && m_channels.Checked(eRow, n));
      m_apBoxes[r][n]->setEnabled(m_channels.Enabled(eRow, n));
    }
  }
}

void CGroupChannelDialog::accept() {
  // OK stays disabled from here on, as each outcome either waits for the device or ends the
  // dialog; a second click cannot start another send.
  m_pOk->setEnabled(false);
  switch (m_channels.Start(PageCiu(), PageUser())) {
    // The event is posted and not handled on the thread it arrives on, so it does not cut in
    // between Start and Begin.
    case CGroupChannels::eOutcome::eWaiting: m_wait.Begin(); return;
    case CGroupChannels::eOutcome::eNothingSent:
      // A refused send is told; unchanged masks close quietly.
      if (m_channels.Refused()) PagePrompts().fnTell(this, "IDS_OPERFAILED");
      done(m_nNothingSentResult);
      return;
    case CGroupChannels::eOutcome::eDone: done(QDialog::Accepted); return;
  }
}

// Called for the device's event and, with 1, for an expired wait. While m_channels has another
// mask in flight the dialog stays open, and the wait begins anew so that each mask gets the full
// time-out.
void CGroupChannelDialog::OnResult(uint32_t dwResult) {
  m_wait.End();
  if (m_channels.OnResult(PageCiu(), PageUser(), dwResult) == CGroupChannels::eOutcome::eWaiting) {
    m_wait.Begin();
    return;
  }
  // A failure is told, but the dialog still ends as accepted, because the sending has run to its
  // end.
  if (m_channels.ApplyResults()) PagePrompts().fnTell(this, "IDS_OPERFAILED");
  done(QDialog::Accepted);
}

CPartitionManagerDialog::CPartitionManagerDialog(int32_t nGroupSlot, QWidget* pParent)
    : QDialog(pParent), m_manager(nGroupSlot) {
  auto* pGrid = new QGridLayout(this);
  m_pAvailable = new QListWidget(this);
  NvrCommon::SetControlId(m_pAvailable, 1020);
  m_pMembers = new QListWidget(this);
  NvrCommon::SetControlId(m_pMembers, 1031);
  auto* pIn = new QPushButton(QStringLiteral(">>"), this);
  NvrCommon::SetControlId(pIn, 1032);
  auto* pOut = new QPushButton(QStringLiteral("<<"), this);
  NvrCommon::SetControlId(pOut, 1033);
  auto* pMoves = new QVBoxLayout;
  pMoves->addStretch();
  pMoves->addWidget(pIn);
  pMoves->addWidget(pOut);
  pMoves->addStretch();
  pGrid->addWidget(new QLabel(QStringLiteral("可用分区"), this), 0, 0);
  pGrid->addWidget(new QLabel(QStringLiteral("已用分区"), this), 0, 2);
  pGrid->addWidget(m_pAvailable, 1, 0);
  pGrid->addLayout(pMoves, 1, 1);
  pGrid->addWidget(m_pMembers, 1, 2);
  m_pMessage = new QLabel(this);
  NvrCommon::SetControlId(m_pMessage, 1035);
  pGrid->addWidget(m_pMessage, 2, 0, 1, 3);
  m_pOk = new QPushButton(QStringLiteral("确定"), this);
  NvrCommon::SetControlId(m_pOk, 1);
  auto* pExit = new QPushButton(QStringLiteral("退出"), this);
  NvrCommon::SetControlId(pExit, 2);
  auto* pButtons = new QHBoxLayout;
  pButtons->addStretch();
  pButtons->addWidget(m_pOk);
  pButtons->addWidget(pExit);
  pGrid->addLayout(pButtons, 3, 0, 1, 3);
  ApplyPageTexts(this, "IDD_DEVICE_DISKGROUP_PRARTITION_MGR_DLG");
  m_strCaption = windowTitle();
  const DiskGroupStruct* pGroup = CDiskBlock::Group(nGroupSlot);
  // The type is checked to be 0 to 7 before its name is looked up. Without a valid group or a
  // caption the title stays as ApplyPageTexts left it.
  if (pGroup != nullptr && pGroup->GroupType >= 0 && pGroup->GroupType < 8 && !m_strCaption.isEmpty())
    setWindowTitle(m_strCaption + QStringLiteral(" - ") + QString::fromStdString(GroupName(pGroup->GroupType)));

  auto moveIn = [this] {
    // A group holds 32 partitions at most: the 33rd is refused with a message.
    if (m_pAvailable->currentRow() >= 0 && !m_manager.MoveIn(m_pAvailable->currentRow()))
      m_pMessage->setText(PageText("IDS_DISK_GROUP_PARTITION_FULL_TIP"));
    ShowLists();
  };
  auto moveOut = [this] {
    m_manager.MoveOut(m_pMembers->currentRow());
    ShowLists();
  };
  connect(pIn, &QPushButton::clicked, this, moveIn);
  connect(m_pAvailable, &QListWidget::itemDoubleClicked, this, moveIn);
  connect(pOut, &QPushButton::clicked, this, moveOut);
  connect(m_pMembers, &QListWidget::itemDoubleClicked, this, moveOut);
  connect(m_pOk, &QPushButton::clicked, this, &CPartitionManagerDialog::OnOk);
  connect(pExit, &QPushButton::clicked, this, &CPartitionManagerDialog::reject);
  ShowLists();
  m_pSubscription = std::make_unique<CDiskEventSubscription>(
      PageCiu(), PageUser(), [this](uint32_t dwOperation, uint32_t dwResult, uint32_t) {
        // Only the results of this dialog's requests (add or remove a partition).
        if (CPartitionManager::IsStepEvent(dwOperation))
          PostTo(this, [dwResult](CPartitionManagerDialog* pDialog) { pDialog->OnStep(dwResult); });
      });
  m_pSubscription->Subscribe();
  WatchEvery(this, [this] { CheckWait(std::chrono::steady_clock::now()); });
}

void CPartitionManagerDialog::CheckWait(std::chrono::steady_clock::time_point now) {
  // No event in time, or the link went: the request in flight counts as failed.
  if (m_wait.Expired(now, NvrCommon::IsDeviceOnline())) OnStep(1);
}

void CPartitionManagerDialog::ShowLists() {
  // Both lists are rebuilt from m_manager, which also drops the selection, so the next move by
  // button needs a new one.
  m_pAvailable->clear();
  m_pMembers->clear();
  for (const std::string& strName : m_manager.Available()) m_pAvailable->addItem(QString::fromStdString(strName));
  for (const std::string& strName : m_manager.Members()) m_pMembers->addItem(QString::fromStdString(strName));
}

void CPartitionManagerDialog::OnOk() {
  bool bOver = false;
  // False means there is nothing to send: either the group would hold too many partitions, which
  // is told, or the call ends without a word and OK stays usable.
  if (!m_manager.CollectChanges(&bOver)) {
    if (bOver) m_pMessage->setText(PageText("IDS_DISK_GROUP_PARTITION_FULL_TIP"));
    return;
  }
  m_bStarted = true;
  // Must come before OnStep, which returns at once while OK is enabled. The 0 stands in for a good
  // previous result and gets the first request sent.
  m_pOk->setEnabled(false);
  OnStep(0);
}

void CPartitionManagerDialog::OnStep(uint32_t dwResult) {
  // The disabled OK button is the mark of a running sequence. It also keeps out events that arrive
  // after the sequence has ended, for example one that comes after its time-out.
  if (m_pOk->isEnabled()) return;  // no request of this dialog runs
  m_wait.End();
  const char* pszTip = nullptr;
  std::string strName;
  // Step takes the result of the last request and says whether another one was sent. For that one
  // it also gives the text key and the partition name of the message.
  switch (m_manager.Step(PageCiu(), PageUser(), dwResult, &pszTip, &strName)) {
    case CPartitionManager::eStep::eSent:
      m_pMessage->setText(FormatText(PageText(pszTip, pszTip), {QString::fromStdString(strName)}));
      // Every request has its own wait; OnStep runs again with its event, or with 1 from
      // CheckWait.
      m_wait.Begin();
      return;
    case CPartitionManager::eStep::eFinished:
      m_pMessage->setText(PageText("IDS_DISK_GROUP_PARTITION_RESULT_SUCCEED_TIP"));
      m_pOk->setEnabled(true);
      // A stop asked for during the sequence is carried out here, as reject() only recorded it.
      if (m_manager.StopRequested()) done(QDialog::Accepted);
      return;
    case CPartitionManager::eStep::eFailed:
      m_pMessage->setText(PageText("IDS_DISK_GROUP_PARTITION_RESULT_FAILED_TIP"));
      // The group as the device has it now.
      if (LoadDiskInfo(PageCiu(), PageUser()) == 0) {
        m_manager.LoadLists();
        ShowLists();
      }
      m_pOk->setEnabled(true);
      // Exit was pressed while it ran: the dialog ends with this result too.
      if (m_manager.StopRequested()) done(QDialog::Accepted);
      return;
  }
}

void CPartitionManagerDialog::reject() {
  if (m_pOk->isEnabled()) {
    // m_bStarted is never reset, so leaving after any run, even a failed one, gives Accepted and
    // makes the page list the groups again.
    done(m_bStarted ? QDialog::Accepted : QDialog::Rejected);
    return;
  }
  // While a request is in flight the dialog stays open and only notes the wish to leave; OnStep
  // closes it when the sequence finishes or fails.
  m_manager.RequestStop();
}

CDiskGroupPage::CDiskGroupPage(QWidget* pParent) : CConfigPage(pParent) {
  m_fnChooseKeepTime = ModalKeepTimeChooser();
  m_fnRunDialog = [](QDialog& dialog) { return dialog.exec(); };
  QVBoxLayout* pLayout = nullptr;
  m_pView = AddDiskPageView(this, pLayout);
  const std::vector<QPushButton*> vecButtons =
      AddButtonRow(this, pLayout, {{301, "盘组设置"}, {302, "通道设置"}, {303, "分区管理"}});
  m_pSettings = vecButtons[0];
  m_pChannels = vecButtons[1];
  m_pPartitions = vecButtons[2];
  ApplyPageTexts(this, "IDD_DEVICE_DISKPART_SUBPAGE");
  // The veto hook is used as a notice of the row being selected: it sets the buttons for that row
  // and returns false, so it never stops a selection.
  m_pView->Model().SetVeto([this](const tagDiskViewRow*, const tagDiskViewItem*, const tagDiskViewRow& stRow,
                                  const tagDiskViewItem&) {
    UpdateButtons(&stRow);
    return false;
  });
  connect(m_pSettings, &QPushButton::clicked, this, &CDiskGroupPage::OnGroupSetup);
  connect(m_pChannels, &QPushButton::clicked, this, &CDiskGroupPage::OnGroupChannels);
  connect(m_pPartitions, &QPushButton::clicked, this, &CDiskGroupPage::OnPartitionManager);
  UpdateButtons(nullptr);
}

void CDiskGroupPage::List() {
  CDiskViewModel& model = m_pView->Model();
  model.DeleteAllRows();
  // The old rows are gone, so the buttons go to their state without a group until a row is
  // selected; both callers of List restore a selection afterwards.
  UpdateButtons(nullptr);
  m_vecRows = GroupRows();
  for (const tagGroupRow& stRow : m_vecRows) {
    // The group slot is stored as the row's data, and the commands read it from there. The rows
    // are added in the order of m_vecRows, which UpdateButtons relies on when it uses the row
    // index.
    const int32_t nRow = model.AddRow(stRow.strFirst, stRow.strSecond, 1, stRow.bRedText ? kColourRed : 0,
                                      static_cast<uint32_t>(stRow.nSlot));
    for (const tagGroupItem& stItem : stRow.vecItems) {
      if (stItem.bNotPartitioned)
        model.AddItem(nRow, RawText(stItem.strFirst.c_str()), {}, kColourGrey, kColourRed, 0);
      else
        model.AddItem(nRow, stItem.strFirst, stItem.strSecond, kColourBlue, 0, 0);
    }
  }
  m_pView->Refresh();
}


void CDiskGroupPage::LoadPage() {
  List();
  // A fresh load selects the first row and item, unlike showEvent, which keeps the user's
  // selection.
  RestoreSelection(*m_pView, 0, 0);
}

void CDiskGroupPage::showEvent(QShowEvent* pEvent) {
  CConfigPage::showEvent(pEvent);
  int32_t nRow = 0, nItem = 0;
  // Read before List, which deletes the rows and the selection with them.
  m_pView->Model().Selection(&nRow, &nItem);
  List();
  RestoreSelection(*m_pView, nRow, nItem);
}

void CDiskGroupPage::UpdateButtons(const tagDiskViewRow* pRow) {
  const tagGroupRow* pGroup = nullptr;
  // A null row or an index outside m_vecRows leaves pGroup null, and GroupButtons then decides for
  // the case without a group.
  if (pRow != nullptr && pRow->nIndex >= 0 && pRow->nIndex < static_cast<int32_t>(m_vecRows.size()))
    pGroup = &m_vecRows[pRow->nIndex];
  const tagGroupButtons stButtons = GroupButtons(pGroup);
  m_pSettings->setEnabled(stButtons.bSettings);
  m_pChannels->setEnabled(stButtons.bChannels);
  m_pPartitions->setEnabled(stButtons.bPartitions);
}

int32_t CDiskGroupPage::SelectedGroupSlot() const {
  int32_t nRow = -1;
  m_pView->Model().Selection(&nRow, nullptr);
  // Returns -1 when no row is selected. The callers do not test the slot itself, only the group
  // pointer they get for it.
  return nRow < 0 ? -1 : static_cast<int32_t>(m_pView->Model().RowData(nRow));
}

void CDiskGroupPage::OnGroupSetup() {
  const int32_t nSlot = SelectedGroupSlot();
  const DiskGroupStruct* pGroup = CDiskBlock::Group(nSlot);
  if (pGroup == nullptr) return;
  const std::optional<int32_t> nChosen = m_fnChooseKeepTime(this, pGroup->GroupType, pGroup->DataKeepTime);
  // An empty choice sends nothing and shows no message; only a chosen value that could not be set
  // is told.
  if (nChosen && !SetKeepTime(PageCiu(), PageUser(), nSlot, pGroup->GroupType, *nChosen))
    PagePrompts().fnTell(this, "IDS_OPERFAILED");
}

void CDiskGroupPage::OnGroupChannels() {
  CGroupChannelDialog dialog(this);
  // Set before the dialog runs, because accept() uses it when OK had nothing to send. The page
  // does not look at the dialog's result.
  dialog.m_nNothingSentResult = m_nChannelsNothingSentResult;
  m_fnRunDialog(dialog);
}

void CDiskGroupPage::OnPartitionManager() {
  const int32_t nSlot = SelectedGroupSlot();
  const DiskGroupStruct* pGroup = CDiskBlock::Group(nSlot);
  // The group is checked again at the click, so a group that is not valid or not enabled never
  // gets the dialog, whatever the button's state.
  if (pGroup == nullptr || pGroup->Valid == 0 || pGroup->Enable == 0) return;
  int32_t nRow = 0, nItem = 0;
  m_pView->Model().Selection(&nRow, &nItem);
  CPartitionManagerDialog dialog(nSlot, this);
  // The rule has to be in place before the dialog runs, as OK starts the requests from inside it.
  dialog.Manager().SetPartitionIdRule(m_fnPartitionId);
  // Accepted means that a sequence was started, not that it succeeded; after a failure the groups
  // may have changed in part, so they are listed again too.
  if (m_fnRunDialog(dialog) == QDialog::Accepted) {
    List();
    RestoreSelection(*m_pView, nRow, nItem);
  }
}

}  // namespace NvrConfig
