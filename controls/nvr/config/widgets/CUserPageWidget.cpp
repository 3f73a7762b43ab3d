/*
 * Shows the accounts of the configuration store's working block and lets the user add, edit,
 * delete, enable or disable them and set their rights. A row remembers its slot in the store, and
 * that slot, not the row's position, identifies the account for the buttons and the operations on
 * a selection. An operation runs its dialog or question first where it has one, then goes through
 * a short-lived CUserPageModel on the active login. The list is then refreshed from the store
 * where a shown value may have changed. LoadPage supplies both the rows and the login name that
 * the permission rules use.
 */
#include "CUserPageWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "ActiveDeviceContext.h"
#include "CConfigFrame.h"
#include "CUserDialogs.h"
#include "ConfigStore.h"
#include "CWidgetTextTarget.h"
#include "ConfigText.h"
#include "PageSupport.h"
#include "UserPage.h"

namespace NvrConfig {

namespace {

// Item data role that holds the slot, set on column 0 by LoadPage and read there by SelectedSlot.
constexpr int kSlotRole = Qt::UserRole + 1;

// Gives a reference into the working block, so later reads see what the model changed. The slot is
// used as an index without a check, so callers must first rule out the -1 that SelectedSlot
// returns.
UserStruct& UserAt(int32_t nSlot) { return CConfigStore::Instance().Users().stWorking.User[nSlot]; }

// Zero means disabled; a value other than zero shows as enabled.
QString EnableText(const UserStruct& stUser) {
  return stUser.UserEnable.Enable == 0 ? LanguageText("IDS_ALARM_LD_PTZ_01", QString::fromUtf8("禁用"))
                                       : LanguageText("IDS_ALARM_LD_PTZ_02", QString::fromUtf8("启用"));
}

}  // namespace

CUserPageWidget::CUserPageWidget(QWidget* pParent) : CConfigPage(pParent) {
  auto* pLayout = new QVBoxLayout(this);
  m_pList = new QTreeWidget(this);
  NvrCommon::SetControlId(m_pList, 665);
  m_pList->setRootIsDecorated(false);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setAllColumnsShowFocus(true);
  m_pList->setHeaderLabels({LanguageText("IDS_USER_PAGE_LISTCOLUMN_BH", QString::fromUtf8("编号")),
                            LanguageText("IDS_USER_PAGE_LISTCOLUMN_USERNAME", QString::fromUtf8("用户名")),
                            LanguageText("IDS_USER_PAGE_LISTCOLUMN_ZT", QString::fromUtf8("状态")),
                            LanguageText("IDS_USER_PAGE_LISTCOLUMN_SN", QString::fromUtf8("使能"))});
  const int kWidths[] = {60, 160, 100, 100};
  for (int i = 0; i < 4; ++i) m_pList->setColumnWidth(i, kWidths[i]);
  pLayout->addWidget(m_pList, 1);
  auto* pButtons = new QHBoxLayout();
  pButtons->addStretch(1);
  m_pAdd = new QPushButton(QString::fromUtf8("添加"), this);
  m_pDelete = new QPushButton(QString::fromUtf8("删除"), this);
  m_pEdit = new QPushButton(QString::fromUtf8("编辑"), this);
  m_pRights = new QPushButton(QString::fromUtf8("设置权限"), this);
  // The ids run in the order of the list below: add 666, delete 667, edit 668, rights 669.
  int32_t nButton = 666;
  for (QPushButton* pButton : {m_pAdd, m_pDelete, m_pEdit, m_pRights}) {
    NvrCommon::SetControlId(pButton, nButton++);
    pButtons->addWidget(pButton);
  }
  pLayout->addLayout(pButtons);
  ApplyPageTexts(this, "IDD_USER_PAGE");
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CUserPageWidget::UpdateButtons);
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &CUserPageWidget::ToggleEnable);
  connect(m_pAdd, &QPushButton::clicked, this, &CUserPageWidget::AddUser);
  connect(m_pEdit, &QPushButton::clicked, this, &CUserPageWidget::EditUser);
  connect(m_pDelete, &QPushButton::clicked, this, &CUserPageWidget::DeleteUser);
  connect(m_pRights, &QPushButton::clicked, this, &CUserPageWidget::SetRights);
}

void CUserPageWidget::LoadPage() {
  // The login name is refreshed on each load, but only when the page sits in a configuration
  // frame; otherwise the earlier name stays.
  if (auto* pFrame = qobject_cast<CConfigFrame*>(window())) m_strLogin = pFrame->UserName();
  m_pList->clear();
  int32_t nRow = 0;
  for (int32_t nSlot : UserSlots()) {
    const UserStruct& stUser = UserAt(nSlot);
    // Constructing the item with the list as parent also adds it and gives the list ownership. The
    // shown number counts from 1 and is separate from the slot; the third column is left empty.
    auto* pItem = new QTreeWidgetItem(m_pList, {QString::number(++nRow), QString::fromStdString(UserNameOf(stUser)), QString(),
                                               EnableText(stUser)});
    pItem->setData(0, kSlotRole, nSlot);
  }
  // Called directly because the selection signal need not fire when nothing was selected before
  // the rebuild.
  UpdateButtons();
}

// The list allows one selected row, so the first item is the whole selection; -1 stands for none.
int32_t CUserPageWidget::SelectedSlot() const {
  const QList<QTreeWidgetItem*> listItems = m_pList->selectedItems();
  return listItems.isEmpty() ? -1 : listItems.front()->data(0, kSlotRole).toInt();
}

void CUserPageWidget::UpdateButtons() {
  const int32_t nSlot = SelectedSlot();
  // Without a selection the rules get a null account and decide from the login name alone.
  const tagUserButtons stButtons = UserButtons(m_strLogin, nSlot >= 0 ? &UserAt(nSlot) : nullptr);
  m_pAdd->setEnabled(stButtons.bAdd);
  m_pDelete->setEnabled(stButtons.bDelete);
  m_pEdit->setEnabled(stButtons.bEdit);
  m_pRights->setEnabled(stButtons.bRights);
}

// A null key means success, so the result of a model call can be passed in directly.
void CUserPageWidget::ShowError(const char* pszKey) {
  if (pszKey != nullptr) ShowConfigError(this, LanguageText(pszKey, QString::fromLatin1(pszKey)));
}

void CUserPageWidget::AddUser() {
  // With no free slot there is nowhere to put an account, so the dialog does not open at all.
  if (CUserPageModel::FreeSlot() < 0) return;
  auto pDialog = std::make_unique<CUserAddDialog>(nullptr, m_strLogin, window());
  if (RunConfigDialog(*pDialog) != QDialog::Accepted) return;
  CUserPageModel model(NCL::Ciu(), NvrCommon::ActiveDeviceContext().nLoginHandle);
  int32_t nSlot = -1;
  // The slot stays at -1 unless the model assigns one. The rebuild depends on the slot and not on
  // the error text, so both can happen in one call.
  ShowError(model.Add(pDialog->Record(), nSlot));
  if (nSlot >= 0) LoadPage();
}

void CUserPageWidget::EditUser() {
  const int32_t nSlot = SelectedSlot();
  if (nSlot < 0) return;
  auto pDialog = std::make_unique<CUserAddDialog>(&UserAt(nSlot), m_strLogin, window());
  if (RunConfigDialog(*pDialog) != QDialog::Accepted) return;
  CUserPageModel model(NCL::Ciu(), NvrCommon::ActiveDeviceContext().nLoginHandle);
  ShowError(model.Edit(nSlot, pDialog->Record()));
  // The selection is fetched again instead of holding an item across the dialog, because a rebuild
  // of the list in between would delete the old items.
  const QList<QTreeWidgetItem*> listItems = m_pList->selectedItems();
  if (!listItems.isEmpty()) {
    // Both texts are read from the store and not from the dialog, so the row shows what the store
    // holds even after an error.
    listItems.front()->setText(1, QString::fromStdString(UserNameOf(UserAt(nSlot))));
    listItems.front()->setText(3, EnableText(UserAt(nSlot)));
  }
}

void CUserPageWidget::SetRights() {
  const int32_t nSlot = SelectedSlot();
  if (nSlot < 0) return;
  const UserStruct& stUser = UserAt(nSlot);
  // Whether the user functions are offered decides between the per-channel and the all-channels
  // layout; the default account gets its remote rights locked.
  auto pDialog = std::make_unique<CUserRightsDialog>(stUser.UserRight, UserFunctionsOffered(),
                                                     UserNameOf(stUser) == kDefaultName, CConfigStore::ChannelCount(), window());
  if (RunConfigDialog(*pDialog) != QDialog::Accepted) return;
  CUserPageModel model(NCL::Ciu(), NvrCommon::ActiveDeviceContext().nLoginHandle);
  // No refresh follows, since none of the columns shows rights.
  ShowError(model.SetRights(nSlot, pDialog->Rights()));
}

void CUserPageWidget::DeleteUser() {
  const int32_t nSlot = SelectedSlot();
  if (nSlot < 0) return;
  // One's own account cannot go; a refused removal says the same.
  const QString strRefused = LanguageText("IDS_USER_DEL_ERROR_0001", QStringLiteral("IDS_USER_DEL_ERROR_0001"));
  // Tested before the question, so the user is not asked to confirm a removal that would be
  // refused.
  if (CUserPageModel::IsOwnAccount(nSlot, m_strLogin)) {
    ShowConfigError(this, strRefused, "IDS_PROMPT");
    return;
  }
  if (!AskConfigQuestion(this, LanguageText("IDS_USER_DEL_SURE", QString::fromUtf8("确定删除该用户吗?")))) return;
  CUserPageModel model(NCL::Ciu(), NvrCommon::ActiveDeviceContext().nLoginHandle);
  if (model.Remove(nSlot, m_strLogin) != nullptr) {
    ShowConfigError(this, strRefused, "IDS_PROMPT");
    return;
  }
  // A full rebuild renumbers the rows: after removing the second of three, the former third shows
  // as 2.
  LoadPage();
}

void CUserPageWidget::ToggleEnable() {
  UpdateButtons();
  const int32_t nSlot = SelectedSlot();
  if (nSlot < 0) return;
  CUserPageModel model(NCL::Ciu(), NvrCommon::ActiveDeviceContext().nLoginHandle);
  // Starts as false and is set by the model, so the row's text is rewritten only when a flip is
  // reported.
  bool bFlipped = false;
  ShowError(model.ToggleEnable(nSlot, bFlipped));
  const QList<QTreeWidgetItem*> listItems = m_pList->selectedItems();
  if (bFlipped && !listItems.isEmpty()) listItems.front()->setText(3, EnableText(UserAt(nSlot)));
}

}  // namespace NvrConfig
