/*
 * Fills a table with the binding and state of the NVR's channels and turns the user's clicks into
 * binding calls. LoadPage builds all rows from BindRows; after that a timer replaces single rows
 * with what m_refresh.Tick returns. One-key bind, delete and delete all go out through PageCiu and
 * PageUser and don't touch the rows themselves. The double-click dialog works on the store's
 * working copies instead, so those are kept beforehand and put back unless the dialog ends with
 * OK.
 */
#include "CChannelBindPage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

#include "CChannelBindDialog.h"
#include "CKeyStore.h"
#include "CSecretBox.h"
#include "CWidgetTextTarget.h"
#include "ConfigSave.h"
#include "ConfigStore.h"
#include "ControlText.h"
#include "PageDialogs.h"
#include "PageSupport.h"

namespace NvrConfig {

CChannelBindPage::CChannelBindPage(QWidget* pParent) : CConfigPage(pParent) {
  // The key store is opened on each call, not once here, so a one-key bind uses what it holds at
  // the time of the click.
  m_fnSource = [] {
    KestoPlatform::CSecretBox box;
    return OneKeySource(Settings::CKeyStore::User(), box);
  };
  auto* pLayout = new QVBoxLayout(this);
  auto* pGroup = new QGroupBox(QStringLiteral("通道状态"), this);
  NvrCommon::SetControlId(pGroup, 334);
  auto* pGroupLayout = new QVBoxLayout(pGroup);
  m_pList = new QTableWidget(0, 4, pGroup);
  NvrCommon::SetControlId(m_pList, 332);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->verticalHeader()->hide();
  const std::pair<const char*, const char*> aColumns[4] = {{"IDS_CHANNEL", "通道"},
                                                           {"IDS_STR_VIDEOSRC_DEVICE", "视频源设备"},
                                                           {"IDS_STR_VIDEOSRC_CH", "视频源通道"},
                                                           {"IDS_STATE", "状态"}};
  const int anWidths[4] = {80, 170, 100, 150};
  for (int n = 0; n < 4; ++n) {
    m_pList->setHorizontalHeaderItem(n, new QTableWidgetItem(PageText(aColumns[n].first, aColumns[n].second)));
    m_pList->setColumnWidth(n, anWidths[n]);
  }
  NvrCommon::FitSectionsToCaptions(m_pList->horizontalHeader());
  pGroupLayout->addWidget(m_pList);
  m_pStale = new QLabel(PageText("IDS_STR_VALUES_STALE"), pGroup);
  m_pStale->setStyleSheet(QStringLiteral("color: #c00000"));
  m_pStale->hide();
  pGroupLayout->addWidget(m_pStale);
  pLayout->addWidget(pGroup);
  auto* pButtons = new QHBoxLayout;
  m_pOneKey = new QPushButton(QStringLiteral("一键绑定通道"), this);
  NvrCommon::SetControlId(m_pOneKey, 302);
  m_pDelete = new QPushButton(QStringLiteral("删除"), this);
  NvrCommon::SetControlId(m_pDelete, 303);
  m_pDeleteAll = new QPushButton(QStringLiteral("全部删除"), this);
  NvrCommon::SetControlId(m_pDeleteAll, 304);
  pButtons->addStretch();
  for (QPushButton* pButton : {m_pOneKey, m_pDelete, m_pDeleteAll}) pButtons->addWidget(pButton);
  pLayout->addLayout(pButtons);
  ApplyPageTexts(this, "IDD_INFO_CHBIND_PAGE");

  connect(m_pOneKey, &QPushButton::clicked, this, &CChannelBindPage::OnOneKeyBind);
  connect(m_pDelete, &QPushButton::clicked, this, &CChannelBindPage::OnDelete);
  connect(m_pDeleteAll, &QPushButton::clicked, this, &CChannelBindPage::OnDeleteAll);
  // The signal's row and column are dropped: the dialog opens the same way whichever row was
  // double-clicked.
  connect(m_pList, &QTableWidget::cellDoubleClicked, this, [this] { OpenBindDialog(); });
  m_pTimer = new QTimer(this);
  m_pTimer->setInterval(kRefreshMs);
  connect(m_pTimer, &QTimer::timeout, this, &CChannelBindPage::OnTimer);
  // The timer runs for the whole life of the page, hidden or not; OnTimer itself decides whether a
  // tick does anything.
  m_pTimer->start();
}

// Puts new items into the row. The table owns them and deletes the ones they replace, so no item
// pointer may be kept across a refresh. New items also start without the grey of a stale row,
// which is why OnTimer colours the rows after this.
void CChannelBindPage::ShowRow(int nRow, const tagBindRow& stRow) {
  const std::string* apTexts[3] = {&stRow.strChannel, &stRow.strAddress, &stRow.strSourceChannel};
  for (int n = 0; n < 3; ++n) m_pList->setItem(nRow, n, new QTableWidgetItem(QString::fromStdString(*apTexts[n])));
  // The state arrives as a text key and has to be looked up, while the other three texts are shown
  // as they come.
  m_pList->setItem(nRow, 3, new QTableWidgetItem(QString::fromStdString(RawText(stRow.pszStateKey))));
  // The row's channel, whatever the order of the rows.
  m_pList->item(nRow, 0)->setData(Qt::UserRole, nRow);
}

void CChannelBindPage::LoadPage() {
  const std::vector<tagBindRow> vecRows = BindRows();
  // Going through zero rows drops all old items first, so nothing of an earlier load is left in a
  // row.
  m_pList->setRowCount(0);
  m_pList->setRowCount(static_cast<int>(vecRows.size()));
  for (int n = 0; n < static_cast<int>(vecRows.size()); ++n) ShowRow(n, vecRows[n]);
}

void CChannelBindPage::OnTimer() {
  // On a hidden or disabled page Tick is not reached, and the stale marks stay as they were.
  if (!isEnabled() || !isVisible()) return;
  // The channel number serves as the row index, so results beyond the table are left out: with 16
  // rows, channel 15 is shown and channel 16 is skipped.
  for (const auto& [nChannel, stRow] : m_refresh.Tick(PageCiu(), PageUser(), true))
    if (nChannel < m_pList->rowCount()) ShowRow(nChannel, stRow);
  // Rows the device did not answer for keep their last texts, greyed, with the line below.
  for (int nRow = 0; nRow < m_pList->rowCount(); ++nRow)
    for (int nColumn = 0; nColumn < m_pList->columnCount(); ++nColumn)
      if (QTableWidgetItem* pItem = m_pList->item(nRow, nColumn))
        pItem->setForeground(m_refresh.Stale(nRow) ? QBrush(Qt::gray) : QBrush());
  m_pStale->setVisible(m_refresh.AnyStale());
}

void CChannelBindPage::OnOneKeyBind() {
  if (!PagePrompts().fnAsk(this, "IDS_TIP_ONEKEYDIND")) return;
  // The source, with its password, is read only after the user has agreed.
  tagOneKeySource stSource = m_fnSource();
  const int32_t nResult = OneKeyBind(PageCiu(), PageUser(), stSource);
  // Wiped before a failure is told, so this copy of the password does not stay in memory while the
  // message is up.
  NvrCommon::WipeText(stSource.strPassword);
  if (nResult != 0) PagePrompts().fnTell(this, "IDS_OPERFAILED");
}

void CChannelBindPage::OnDelete() {
  // The list selects a single whole row, so all selected items share one row and the first is
  // enough to find it. The channel then comes from the number ShowRow stored in column 0.
  const QList<QTableWidgetItem*> listSelected = m_pList->selectedItems();
  if (listSelected.isEmpty()) return;
  const int nChannel = m_pList->item(listSelected.front()->row(), 0)->data(Qt::UserRole).toInt();
  if (!DeleteBinding(PageCiu(), PageUser(), nChannel)) PagePrompts().fnTell(this, "IDS_OPERFAILED");
}

void CChannelBindPage::OnDeleteAll() {
  // Any entry in the result counts as failure; the user is told once, however many there are.
  if (!DeleteAllBindings(PageCiu(), PageUser()).empty()) PagePrompts().fnTell(this, "IDS_OPERFAILED");
}

namespace {

// The save's messages of the bindings, as the page tells its others.
class CBindSaveSink : public ISaveSink {
 public:
  explicit CBindSaveSink(QWidget* pOwner) : m_pOwner(pOwner) {}
  void ShowError(const char* pszKey) override { PagePrompts().fnTell(m_pOwner, pszKey); }
  // Messages for the main view are dropped here; this sink passes on errors only.
  void PostToMainView(uint32_t, uintptr_t) override {}

 private:
  QWidget* m_pOwner;
};

// The working copies the dialog edits, kept while it runs (they hold the sources' passwords, so
// the keeping copy is wiped when it goes).
struct tagBindCopies {
  SourceDevInfoCfgStruct stSources;
  DecoderChannelInfo astDecoders[kMaxChannels];
  // A plain memset on a dying object may be optimised away; explicit_bzero is not. It zeroes the
  // whole object, so the members must stay plain data: a std::string here would be destroyed after
  // its insides were cleared.
  ~tagBindCopies() { explicit_bzero(this, sizeof *this); }
};

}  // namespace

void CChannelBindPage::OpenBindDialog() {
  CConfigStore& store = CConfigStore::Instance();
  auto pKept = std::make_unique<tagBindCopies>();
  // Both copies must be taken before the dialog exists, because it edits the store's working
  // copies in place.
  pKept->stSources = store.m_stSourceDevices.stWorking;
  std::memcpy(pKept->astDecoders, store.m_stDecoderChannels.astWorking, sizeof pKept->astDecoders);
  CChannelBindDialog dialog(PageCiu(), window());
  if (RunPageDialog(dialog) == QDialog::Accepted) {
    // After OK the kept copies are not put back, even if the save reports an error through the
    // sink.
    CBindSaveSink sink(this);
    SaveChannelBindings(PageCiu(), PageUser(), sink);
  } else {
    // Reached by every result other than Accepted, so closing the window undoes the edits just as
    // Cancel does.
    store.m_stSourceDevices.stWorking = pKept->stSources;
    std::memcpy(store.m_stDecoderChannels.astWorking, pKept->astDecoders, sizeof pKept->astDecoders);
  }
  LoadPage();
}

}  // namespace NvrConfig
