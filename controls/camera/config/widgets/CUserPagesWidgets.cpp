/*
 * Runs the user accounts page and the online users page, along with the modal dialogs for an
 * account, its rights and the answer addresses. Lists are rebuilt from the models' rows, and each
 * cell carries the model's own number for its row, so a handler can get from a selected row to its
 * record without trusting the row position. Account edits are collected in a dialog model, and the
 * page stores them only after the dialog is accepted. The online list is polled by a timer that
 * runs between the page's show and hide events.
 */
#include "CUserPagesWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <map>

#include "CameraConfigTexts.h"
#include "WidgetHelpers.h"

namespace CameraConfig {

namespace {

// Builds an empty read-only table from pairs of text key and column width. The table belongs to
// pParent, so callers never delete it.
QTableWidget* ReportList(QWidget* pParent, std::initializer_list<std::pair<const char*, int>> listColumns) {
  auto* pList = new QTableWidget(0, static_cast<int>(listColumns.size()), pParent);
  int nColumn = 0;
  for (const auto& [pszKey, nWidth] : listColumns) {
    pList->setHorizontalHeaderItem(nColumn, new QTableWidgetItem(ConfigText(pszKey)));
    pList->setColumnWidth(nColumn++, nWidth);
  }
  // Runs after the loop because it works on the header texts and widths set there.
  WidenColumnsToHeaders(*pList);
  pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One whole row at a time: SelectedRecord relies on this to name a single account.
  pList->setSelectionMode(QAbstractItemView::SingleSelection);
  // With editing off, a double click on a cell is free to act as a command, as it does in the
  // accounts list.
  pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pList->verticalHeader()->hide();
  pList->setShowGrid(true);
  return pList;
}

// Fills a row that must already have been inserted, since setItem adds no rows. The table takes
// ownership of the items. Storing nData in each cell lets readers fetch it from column 0 whichever
// cell was clicked.
void SetRow(QTableWidget* pList, int nRow, const std::vector<QString>& vecTexts, int nData) {
  for (int c = 0; c < static_cast<int>(vecTexts.size()); ++c) {
    auto* pItem = new QTableWidgetItem(vecTexts[c]);
    pItem->setData(Qt::UserRole, nData);
    pList->setItem(nRow, c, pItem);
  }
}

// The user dialog (403).
bool RunUserDialogOn(QWidget* pParent, CUserDialogModel& model) {
  // The dialog sits on the stack and owns its fields. The handlers below capture locals by
  // reference, which holds because exec blocks until the dialog closes.
  QDialog dialog(pParent);
  dialog.setWindowTitle(ConfigText("IDD_USER_ADV_INFO_DLG"));
  auto* pForm = new QFormLayout(&dialog);
  const auto& stView = model.View();
  auto* pName = new QLineEdit(QString::fromStdString(stView.strName), &dialog);
  auto* pPassword = new QLineEdit(QString::fromStdString(stView.strPassword), &dialog);
  // Both password boxes start with the same text, so an edit that leaves the password alone still
  // submits a matching pair.
  auto* pConfirm = new QLineEdit(QString::fromStdString(stView.strPassword), &dialog);
  auto* pEmail = new QLineEdit(QString::fromStdString(stView.strEmail), &dialog);
  auto* pBinding = KeyedCombo(&dialog, {"IDS_ALARM_LDSYGJ_01", "IDS_ALARM_LDSYGJ_02"});
  auto* pMac = new QLineEdit(QString::fromStdString(stView.strMac), &dialog);
  auto* pEnabled = KeyedCombo(&dialog, {"IDS_ALARM_LDSYGJ_01", "IDS_ALARM_LDSYGJ_02"});
  pName->setMaxLength(16);
  pPassword->setMaxLength(16);
  pConfirm->setMaxLength(16);
  pEmail->setMaxLength(255);
  // Room for six two-digit groups and five separators: 6 * 2 + 5 = 17.
  pMac->setMaxLength(17);
  pPassword->setEchoMode(QLineEdit::Password);
  pConfirm->setEchoMode(QLineEdit::Password);
  pName->setEnabled(stView.bNameEnabled);
  // In both yes/no boxes index 1 means on; the input gathered on OK reads them back the same way.
  pBinding->setCurrentIndex(stView.bBinding ? 1 : 0);
  pBinding->setEnabled(stView.bBindingEnabled);
  pMac->setEnabled(stView.bMacEnabled);
  pEnabled->setCurrentIndex(stView.bEnabled ? 1 : 0);
  pEnabled->setEnabled(stView.bEnableEnabled);
  // The model decides whether the address field is open, so its view is asked again after the
  // change instead of using the index directly.
  QObject::connect(pBinding, &QComboBox::activated, &dialog, [&, pMac](int nIndex) {
    model.OnBindingChanged(nIndex == 1);
    pMac->setEnabled(model.View().bMacEnabled);
  });
  pForm->addRow(ConfigText("IDS_USER_PAGE_LISTCOLUMN_USERNAME"), pName);
  pForm->addRow(ConfigText("IDS_USER_INFO_PASSWORD"), pPassword);
  pForm->addRow(ConfigText("IDS_USER_INFO_CONFIRM"), pConfirm);
  pForm->addRow(ConfigText("IDS_USER_INFO_EMAIL"), pEmail);
  pForm->addRow(ConfigText("IDS_USER_INFO_MACBIND"), pBinding);
  pForm->addRow(ConfigText("IDS_SYS_NET_MAC"), pMac);
  pForm->addRow(ConfigText("IDS_USER_INFO_ENABLE"), pEnabled);
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  SpeakStandardButtons(*pButtons);
  QObject::connect(pButtons, &QDialogButtonBox::accepted, &dialog, [&] {
    // The values are matched to the members by position. Several neighbours share a type, so
    // swapping two of them would still compile and put the text in the wrong field.
    const CUserDialogModel::tagInput stInput{pName->text().toStdString(),   pPassword->text().toStdString(),
                                             pConfirm->text().toStdString(), pEmail->text().toStdString(),
                                             pMac->text().toStdString(),     pBinding->currentIndex() == 1,
                                             pEnabled->currentIndex() == 1};
    // A null result means the input was accepted. Otherwise the dialog stays open with the typed
    // text in place, so the user can correct it.
    if (model.Confirm(stInput) == nullptr) dialog.accept();
  });
  QObject::connect(pButtons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  pForm->addRow(pButtons);
  return dialog.exec() == QDialog::Accepted;
}

// The rights dialog (406): the shown boxes of the table.
bool RunRightsDialog(QWidget* pParent, CRightsModel& model) {
  // Each box shown needs an entry here: the lookup below uses at(), which throws for an unknown
  // control number. These texts are the starting ones, and the language file may replace them
  // further down.
  static const std::map<int32_t, const char*> s_mapTexts = {
      {884, "Send Email"},      {885, "System Settings"}, {886, "Voice Talk"},       {265, "Serial Output"},
      {263, "Alarm Output"},    {276, "Remote Upgrade"},  {277, "System Shutdown"},  {273, "Remote Playback"},
      {274, "Remote Preview"},  {275, "PTZ control"},     {301, "Manual Record"}};
  QDialog dialog(pParent);
  dialog.setWindowTitle(ConfigText("IDS_USER_RIGHTS_CAPTION"));
  auto* pGrid = new QGridLayout(&dialog);
  std::map<int32_t, QCheckBox*> mapBoxes;
  int nIndex = 0;
  for (const auto& stBox : CRightsModel::Boxes()) {
    // Skipped before nIndex advances, so hidden boxes leave no holes in the grid.
    if (!stBox.bShown) continue;
    auto* pBox = new QCheckBox(QString::fromUtf8(s_mapTexts.at(stBox.nControl)), &dialog);
    NvrCommon::SetControlId(pBox, stBox.nControl);
    pBox->setChecked(model.Checked(stBox.nControl));
    pBox->setEnabled(model.Changeable(stBox.nControl));
    // Two boxes to a row: the fourth shown box has index 3 and lands in row 1, column 1.
    pGrid->addWidget(pBox, nIndex / 2, nIndex % 2);
    ++nIndex;
    mapBoxes[stBox.nControl] = pBox;
  }
  // The init-capture gives each handler its own copy of the control number; C++17 does not allow a
  // structured binding to be captured by plain name.
  for (auto& [nControl, pBox] : mapBoxes)
    QObject::connect(pBox, &QCheckBox::clicked, &dialog, [&model, &mapBoxes, nControl = nControl](bool bChecked) {
      model.SetChecked(nControl, bChecked);
      // One click may change other rights in the model, so each box is read back. setChecked does
      // not emit clicked, so this loop cannot trigger the handler again.
      for (auto& [nOther, pOther] : mapBoxes) pOther->setChecked(model.Checked(nOther));
    });
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  SpeakStandardButtons(*pButtons);
  QObject::connect(pButtons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(pButtons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Always below the last box: with 11 boxes the last is in row 5 and the buttons go to row 11 / 2
  // + 1 = 6.
  pGrid->addWidget(pButtons, nIndex / 2 + 1, 0, 1, 2);
  // The ids have to be in place before ApplyDialogTexts runs on the dialog.
  NvrCommon::SetControlId(pButtons->button(QDialogButtonBox::Ok), 303);
  NvrCommon::SetControlId(pButtons->button(QDialogButtonBox::Cancel), 236);
  pButtons->button(QDialogButtonBox::Ok)->setText(ConfigText("IDS_OK"));
  pButtons->button(QDialogButtonBox::Cancel)->setText(ConfigText("IDS_CANCEL"));
  // The boxes' texts from the language file under the dialog's key; the caption stays the
  // control's own string.
  const QString strCaption = dialog.windowTitle();
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_USER_NOM_RIGHT_DLG", &dialog);
  // Puts the earlier caption back if applying the texts left the title empty.
  if (dialog.windowTitle().isEmpty()) dialog.setWindowTitle(strCaption);
  // Clicks have already changed the model by now, so on false the caller must discard it. The
  // accounts page does so by reading Result() only after true.
  return dialog.exec() == QDialog::Accepted;
}

// The answer-IP dialog (6621).
void RunAnswerIpDialog(QWidget* pParent, CCameraTabModel& tabs) {
  // The model lives as long as the dialog. Each button acts on it at once, so there is no
  // confirming step and the dialog's result is not used.
  CAnswerIpModel model(tabs);
  QDialog dialog(pParent);
  dialog.setWindowTitle(ConfigText("IDD_USER_WHITEIP"));
  auto* pLayout = new QVBoxLayout(&dialog);
  auto* pList = ReportList(&dialog, {{"IDS_USERONLINE_NO", 60}, {"IDS_USER_WHITE_IP", 120}});
  NvrCommon::SetControlId(pList, 326);
  // The address field's label and the note have no ids of their own in the dialog's layout; their
  // rows go by 9001 and 9002.
  auto* pAddressLabel = new QLabel(QString::fromUtf8("IP地址"), &dialog);
  NvrCommon::SetControlId(pAddressLabel, 9001);
  auto* pAddress = new QLineEdit(&dialog);
  NvrCommon::SetControlId(pAddress, 282);
  pAddress->setMaxLength(64);
  pAddressLabel->setBuddy(pAddress);
  auto* pNote = new QLabel(QString::fromUtf8("注意：admin用户不受IP限制"), &dialog);
  NvrCommon::SetControlId(pNote, 9002);
  pNote->setWordWrap(true);
  auto* pRow = new QHBoxLayout;
  auto* pAdd = new QPushButton(ConfigText("IDS_USER_PAGE_ADD"), &dialog);
  auto* pDelete = new QPushButton(ConfigText("IDS_USER_PAGE_DELETE"), &dialog);
  auto* pDeleteAll = new QPushButton(ConfigText("IDS_USER_PAGE_DELETE_ALL"), &dialog);
  auto* pExit = new QPushButton(ConfigText("IDS_USER_PAGE_EXIT"), &dialog);
  NvrCommon::SetControlId(pAdd, 301);
  NvrCommon::SetControlId(pDelete, 302);
  NvrCommon::SetControlId(pDeleteAll, 303);
  NvrCommon::SetControlId(pExit, 2);
  for (QWidget* pWidget : {static_cast<QWidget*>(pAddressLabel), static_cast<QWidget*>(pAddress),
                           static_cast<QWidget*>(pAdd), static_cast<QWidget*>(pDelete),
                           static_cast<QWidget*>(pDeleteAll), static_cast<QWidget*>(pExit)})
    pRow->addWidget(pWidget);
  pLayout->addWidget(pList);
  pLayout->addLayout(pRow);
  pLayout->addWidget(pNote);
  // Kept because applying the language texts may clear the title.
  const QString strCaption = dialog.windowTitle();
  NvrCommon::ApplyDialogTexts(NvrCommon::LanguageDoc(), NvrCommon::kNvrTextModule, "IDD_USER_WHITEIP", &dialog);
  if (dialog.windowTitle().isEmpty()) dialog.setWindowTitle(strCaption);
  // Rebuilds the list in address order, so the row number equals the address index. The first
  // address is displayed as number 1 but carries 0.
  const auto fill = [&] {
    pList->setRowCount(0);
    for (std::size_t i = 0; i < model.Addresses().size(); ++i) {
      pList->insertRow(static_cast<int>(i));
      SetRow(pList, static_cast<int>(i),
             {QString::number(i + 1), QString::fromStdString(CAnswerIpModel::AddressText(model.Addresses()[i]))},
             static_cast<int>(i));
    }
  };
  fill();
  QObject::connect(pAdd, &QPushButton::clicked, &dialog, [&] {
    // The list is read again whatever Add made of the text, so it shows what the model holds. The
    // address field keeps what was typed.
    model.Add(pAddress->text().toStdString());
    fill();
  });
  QObject::connect(pDelete, &QPushButton::clicked, &dialog, [&] {
    // The row can be used directly as the index because fill keeps both in step. With no current
    // row the value is -1, and it is passed on as it is.
    model.Delete(pList->currentRow());
    fill();
  });
  QObject::connect(pDeleteAll, &QPushButton::clicked, &dialog, [&] {
    model.DeleteAll();
    fill();
  });
  QObject::connect(pExit, &QPushButton::clicked, &dialog, &QDialog::reject);
  dialog.exec();
}

}  // namespace

// ----- User accounts ---------------------------------------------------------------------------

CUserPageWidget::CUserPageWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs), m_model(tabs) {
  setObjectName(QStringLiteral("CUserPage"));
  auto* pLayout = new QVBoxLayout(this);
  m_pList = ReportList(this, {{"IDS_USER_PAGE_LISTCOLUMN_BH", 60}, {"IDS_USER_PAGE_LISTCOLUMN_USERNAME", 160},
                              {"IDS_USER_PAGE_LISTCOLUMN_SN", 100}});
  pLayout->addWidget(m_pList);
  auto* pRow = new QHBoxLayout;
  m_pAdd = new QPushButton(ConfigText("IDS_USER_PAGE_ADD"), this);
  m_pDelete = new QPushButton(ConfigText("IDS_USER_PAGE_DELETE"), this);
  m_pEdit = new QPushButton(ConfigText("IDS_USER_PAGE_EDIT"), this);
  m_pRights = new QPushButton(ConfigText("IDS_USER_PAGE_RIGHTS"), this);
  for (QPushButton* pButton : {m_pAdd, m_pDelete, m_pEdit, m_pRights}) pRow->addWidget(pButton);
  pRow->addStretch(1);
  pLayout->addLayout(pRow);
  // Selection changes drive the buttons, including those caused by a rebuild of the list.
  connect(m_pList, &QTableWidget::itemSelectionChanged, this, &CUserPageWidget::UpdateButtons);
  connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this] {
    // A double click flips the account's enabled state. The list is rebuilt only on result 0, as
    // otherwise there is no new state to show.
    if (m_model.ToggleEnable(SelectedRecord()) == 0) Refresh();
  });
  // -1 stands for a new account; the edit button passes the selected record instead.
  connect(m_pAdd, &QPushButton::clicked, this, [this] { RunUserDialog(-1); });
  connect(m_pEdit, &QPushButton::clicked, this, [this] { RunUserDialog(SelectedRecord()); });
  connect(m_pDelete, &QPushButton::clicked, this, [this] {
    // The model asks its question through this callback, which keeps message boxes out of it. The
    // list is refreshed after either answer.
    m_model.DeleteUser(SelectedRecord(), [this](const std::string& strText, const std::string& strCaption) {
      return AskQuestion(this, strText, strCaption);
    });
    Refresh();
  });
  connect(m_pRights, &QPushButton::clicked, this, [this] {
    const int32_t nRecord = SelectedRecord();
    if (nRecord < 0) return;
    // The rights are edited in a separate model made from the stored part, so nothing reaches the
    // account unless the dialog ends with OK. The list has no rights column and needs no refresh
    // afterwards.
    CRightsModel rights(m_model.RightsPart(nRecord), m_model.IsDefaultAccount(nRecord));
    if (RunRightsDialog(this, rights)) m_model.SetRights(nRecord, rights.Result());
  });
  Refresh();
  // The buttons keep their template state until the first click in the list.
}

// Returns the record number and not the row: a selected third row carrying 5 gives 5. A table can
// have a current row with nothing selected, so both are checked, and -1 means no account.
int32_t CUserPageWidget::SelectedRecord() const {
  const auto* pItem = m_pList->currentRow() >= 0 ? m_pList->item(m_pList->currentRow(), 0) : nullptr;
  return pItem && !m_pList->selectedItems().isEmpty() ? pItem->data(Qt::UserRole).toInt() : -1;
}

void CUserPageWidget::Refresh() {
  // Must be read before the rows are cleared, because afterwards there is no selection left to
  // read.
  const int32_t nSelected = SelectedRecord();
  m_pList->setRowCount(0);
  for (const tagUserRow& stRow : m_model.Rows()) {
    const int nRow = m_pList->rowCount();
    m_pList->insertRow(nRow);
    SetRow(m_pList, nRow,
           {QString::fromStdString(stRow.strNumber), QString::fromStdString(stRow.strName), ConfigText(stRow.pszState)},
           stRow.nRecord);
    // Matching by record keeps the selection on the same account when rows move. If an account
    // above it is deleted, the highlight moves up with it; if the account itself is gone, no row
    // is selected.
    if (stRow.nRecord == nSelected) m_pList->selectRow(nRow);
  }
  // Called directly since the button states also depend on the records. Adding an account with
  // nothing selected may use the last free record without any selection change to report it.
  UpdateButtons();
}

void CUserPageWidget::UpdateButtons() {
  const tagUserButtons stButtons = m_model.Buttons(SelectedRecord());
  // Adding needs both the permission and a free record to put the account in.
  m_pAdd->setEnabled(stButtons.bAdd && m_model.HasFreeRecord());
  m_pDelete->setEnabled(stButtons.bDelete);
  m_pEdit->setEnabled(stButtons.bEdit);
  m_pRights->setEnabled(stButtons.bRights);
}

void CUserPageWidget::RunUserDialog(int32_t nRecord) {
  // An edit starts from the stored bytes, a new account from an empty record.
  CUserDialogModel dialog(m_tabs, nRecord >= 0 ? m_model.StoredRecord(nRecord) : std::vector<uint8_t>{});
  // Cancel leaves here, before anything is written and with the list untouched.
  if (!RunUserDialogOn(this, dialog)) return;
  if (nRecord >= 0) m_model.EditUser(nRecord, dialog.Record());
  else m_model.AddUser(dialog.Record());
  Refresh();
}

// ----- Online users ----------------------------------------------------------------------------

COnlineUsersWidget::COnlineUsersWidget(CCameraTabModel& tabs, QWidget* pParent)
    : QWidget(pParent), m_tabs(tabs), m_model(tabs, [](const std::string& strKey) { return ConfigText(strKey).toStdString(); }) {
  // The model already holds a lookup that turns text keys into std::string, so it can word its
  // rows without using Qt itself.
  setObjectName(QStringLiteral("CUserOnline"));
  auto* pLayout = new QVBoxLayout(this);
  m_pList = ReportList(this, {{"IDS_USERONLINE_NO", 50}, {"IDS_USERONLINE_NAME", 80}, {"IDS_USERONLINE_LOGIN", 170},
                              {"IDS_USERONLINE_TIME", 150}, {"IDS_USERONLINE_FLOW", 70}});
  pLayout->addWidget(m_pList);
  auto* pRow = new QHBoxLayout;
  m_pDisconnect = new QPushButton(ConfigText("IDS_USERONLINE_DISCONNECT"), this);
  m_pIpManagement = new QPushButton(ConfigText("IDS_USERONLINE_IP_MANAGE"), this);
  m_pRestriction = new QCheckBox(ConfigText("IDS_USERONLINE_IP_RESTRICT"), this);
  pRow->addWidget(m_pDisconnect);
  pRow->addWidget(m_pIpManagement);
  pRow->addWidget(m_pRestriction);
  pRow->addStretch(1);
  pLayout->addLayout(pRow);
  connect(m_pDisconnect, &QPushButton::clicked, this, [this] {
    const auto* pItem = m_pList->currentRow() >= 0 ? m_pList->item(m_pList->currentRow(), 0) : nullptr;
    // Without a current row there is no entry to disconnect.
    if (pItem == nullptr) return;
    m_model.Disconnect(pItem->data(Qt::UserRole).toInt());
    Refresh();
  });
  connect(m_pRestriction, &QCheckBox::clicked, this, [this](bool bChecked) {
    // The address button follows the box only after the model reports 0; on any other result it
    // keeps its state.
    if (m_model.SetRestriction(bChecked) == 0) m_pIpManagement->setEnabled(bChecked);
  });
  connect(m_pIpManagement, &QPushButton::clicked, this, [this] { RunAnswerIpDialog(this, m_tabs); });
  const int32_t nRestriction = m_model.Restriction();
  // A negative value means the state is not known, so both controls keep their defaults.
  // setChecked emits no clicked signal, so showing the state does not write it back.
  if (nRestriction >= 0) {
    m_pRestriction->setChecked(nRestriction == 1);
    m_pIpManagement->setEnabled(nRestriction == 1);
  }
  // Only prepared here; showEvent starts it, so a page that is never shown never polls.
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(3000);
  connect(m_pTimer, &QTimer::timeout, this, &COnlineUsersWidget::PollTick);
  Refresh();
}

void COnlineUsersWidget::Refresh() {
  // Each row carries nEntry, the value Disconnect takes, while the number in the first column is
  // display text only.
  m_pList->setRowCount(0);
  for (const tagOnlineRow& stRow : m_model.Rows()) {
    const int nRow = m_pList->rowCount();
    m_pList->insertRow(nRow);
    SetRow(m_pList, nRow,
           {QString::fromStdString(stRow.strNumber), QString::fromStdString(stRow.strName),
            QString::fromStdString(stRow.strLogin), QString::fromStdString(stRow.strTime),
            QString::fromStdString(stRow.strRate)},
           stRow.nEntry);
  }
}

void COnlineUsersWidget::PollTick() {
  // The order matters: a disabled or hidden page stops before Poll is called. The list is rebuilt
  // only when Poll returns true, which spares the user's current row on the other ticks.
  if (isEnabled() && isVisible() && m_model.Poll()) Refresh();
}

void COnlineUsersWidget::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  // The first poll comes one full interval, 3 seconds, after the page appears; until then it shows
  // the rows from the last refresh.
  m_pTimer->start();
}

void COnlineUsersWidget::hideEvent(QHideEvent* pEvent) {
  // Ends polling while the page is out of sight; the next show event starts a fresh interval.
  m_pTimer->stop();
  QWidget::hideEvent(pEvent);
}

}  // namespace CameraConfig
