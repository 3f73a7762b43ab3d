/*
 * Builds the controls the setup pages share: skinned buttons, a row of commands, a list with
 * ticks, a tree of windows and a colour swatch. The free functions make child controls of a page
 * and report clicks through the callbacks they are given. The tree passes its clicks on to a
 * window choice and then sets its boxes from that choice, which decides what is ticked. Since
 * setting a box from code raises the same signal as a user's click, the tree blocks its own
 * signals while it fills or updates itself.
 */
#include "SetupPageKit.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "ShellPaths.h"
#include "WindowKit.h"

namespace OrvaneSetup {

WindowKit::CImageButton* SkinButton(QWidget* pParent, const SetupServices& services, int32_t nId,
                                    const char* pszTextId, const QRect& rect) {
  auto* pButton = new WindowKit::CImageButton(pParent, nId);
  pButton->SetBitmaps(OrvaneUi::BmpPath("mouse_1.bmp"), OrvaneUi::BmpPath("mouse_2.bmp"),
                      OrvaneUi::BmpPath("mouse_3.bmp"));
  pButton->SetButtonText(services.Text(pszTextId));
  pButton->setGeometry(rect);
  return pButton;
}

// The button handlers keep a reference to services, so that object must live at least as long as
// the page. The page is the context of each connection, so the callbacks stop with it. Edit and
// delete run their callback alone; the other commands also refill the page.
QCheckBox* CommandRow(QWidget* pPage, const SetupServices& services, const PageCommands& commands) {
  QObject::connect(SkinButton(pPage, services, 1067, "IDS_EDIT", {2, 2, 72, 23}),
                   &WindowKit::CImageButton::clicked, pPage, commands.fnEdit);
  QObject::connect(SkinButton(pPage, services, 1095, "IDS_DELETE", {82, 2, 72, 23}),
                   &WindowKit::CImageButton::clicked, pPage, commands.fnDelete);
  const std::pair<int32_t, const char*> aSwitches[] = {{1096, "IDS_START_OVER"}, {1006, "IDS_STOP"}};
  for (int i = 0; i < 2; ++i) {
    const std::function<std::string()> fnCommand = i == 0 ? commands.fnStart : commands.fnStop;
    // The left edge is 162 for the first button and 242 for the second, carrying on the 80 pixel
    // spacing of the buttons at 2 and 82.
    QObject::connect(SkinButton(pPage, services, aSwitches[i].first, aSwitches[i].second,
                                {162 + 80 * i, 2, 72, 23}),
                     &WindowKit::CImageButton::clicked, pPage,
                     [pPage, &services, fnCommand, fnRefill = commands.fnRefill] {
                       // The command returns a message id, or an empty string when there is
                       // nothing to say. The refill runs in both cases, so the page shows the
                       // state after a failed command too.
                       services.MessageIfAny(pPage, fnCommand());
                       fnRefill();
                     });
  }
  auto* pSelectAll = new QCheckBox(services.Text("IDS_SELECT_ALL"), pPage);
  WindowKit::SetControlId(pSelectAll, 1097);
  pSelectAll->setGeometry(325, 7, 80, 13);
  // The clicked signal comes from the user only, so code that sets this box with setChecked does
  // not run the command again.
  QObject::connect(pSelectAll, &QCheckBox::clicked, pPage,
                   [fnSelectAll = commands.fnSelectAll, fnRefill = commands.fnRefill](bool bChecked) {
                     fnSelectAll(bChecked);
                     fnRefill();
                   });
  return pSelectAll;
}

QTreeWidget* CheckList(QWidget* pParent, int32_t nId, const QStringList& listHeaders,
                       const std::vector<int>& vecWidths) {
  auto* pList = new QTreeWidget(pParent);
  WindowKit::SetControlId(pList, nId);
  pList->setRootIsDecorated(false);
  pList->setAllColumnsShowFocus(true);
  pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  pList->setSelectionMode(QAbstractItemView::SingleSelection);
  pList->setHeaderLabels(listHeaders);
  pList->header()->setDefaultAlignment(Qt::AlignLeft);
  pList->setStyleSheet("QTreeWidget::item { border-right: 1px solid #d0d0d0; "
                       "border-bottom: 1px solid #d0d0d0; }");
  // The header labels above set the number of columns, so the widths come after them. Columns
  // beyond the end of vecWidths keep their default width.
  for (std::size_t i = 0; i < vecWidths.size(); ++i) {
    pList->setColumnWidth(static_cast<int>(i), vecWidths[i]);
  }
  return pList;
}

// The signal also comes when code changes a row, so a caller that fills the list should block the
// list's signals meanwhile or expect calls for its own changes. Rows must be top-level items, as
// the index of a child would be -1.
void OnRowTicked(QTreeWidget* pList, QObject* pContext,
                 std::function<void(std::size_t nRow, bool bTicked)> fnTicked) {
  QObject::connect(pList, &QTreeWidget::itemChanged, pContext,
                   [pList, fnTicked](QTreeWidgetItem* pItem, int nColumn) {
                     if (nColumn != 0) return;
                     fnTicked(static_cast<std::size_t>(pList->indexOfTopLevelItem(pItem)),
                              pItem->checkState(0) == Qt::Checked);
                   });
}

CWindowTree::CWindowTree(QWidget* pParent, int32_t nId, const QString& strRoot,
                         CWindowChoice& choice)
    : QTreeWidget(pParent), m_choice(choice), m_strRoot(strRoot) {
  WindowKit::SetControlId(this, nId);
  setHeaderHidden(true);
  // A box toggled by a click comes before the click itself: a click that toggled no box was on
  // an entry's text.
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* pItem, int) {
    m_bBoxToggled = true;
    // The root has no parent and gives -1. A window's row gives its place under the root, which is
    // also its index in the choice's entries, because Rebuild adds them in that order.
    const int nChild = pItem->parent() != nullptr ? pItem->parent()->indexOfChild(pItem) : -1;
    if (nChild < 0) {
      m_choice.ClickRootBox();
    } else {
      m_choice.ClickBox(static_cast<std::size_t>(nChild));
    }
    // Qt has already flipped the clicked box; this puts every box in line with what the choice
    // made of the click.
    ShowChoice();
  });
  // A box toggled from the keyboard sets the flag without a click to clear it. Clearing it at each
  // press keeps the next click on a text from being taken for a click on a box.
  connect(this, &QTreeWidget::itemPressed, this, [this] { m_bBoxToggled = false; });
  connect(this, &QTreeWidget::itemClicked, this, [this] {
    if (!m_bBoxToggled) {
      m_choice.ClickText();
      ShowChoice();
    }
    m_bBoxToggled = false;
  });
}

void CWindowTree::Rebuild() {
  // Setting flags, icons and data raises itemChanged, which the handler above would take for a
  // click on a box.
  const QSignalBlocker blocker(this);
  clear();
  auto* pRoot = new QTreeWidgetItem(this, QStringList{m_strRoot});
  pRoot->setFlags(pRoot->flags() | Qt::ItemIsUserCheckable);
  pRoot->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
  for (const WindowEntry& entry : m_choice.Entries()) {
    auto* pItem = new QTreeWidgetItem(pRoot, QStringList{QString::fromStdString(entry.strName)});
    pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
    pItem->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    pItem->setData(0, Qt::UserRole, entry.nWindow);
  }
  expandItem(pRoot);
  // An item shows a box only once it has a check state, and this call gives the new items theirs.
  ShowChoice();
}

void CWindowTree::ShowChoice() {
  // The blocker restores the earlier state when it ends, so a call from Rebuild leaves the signals
  // blocked until Rebuild is done.
  const QSignalBlocker blocker(this);
  QTreeWidgetItem* pRoot = topLevelItem(0);
  if (pRoot == nullptr) return;
  pRoot->setCheckState(0, m_choice.RootChecked() ? Qt::Checked : Qt::Unchecked);
  const auto& vecEntries = m_choice.Entries();
  // The smaller of the two counts ends the loop, so entries that changed since the last Rebuild
  // are not read past their end.
  for (int i = 0; i < pRoot->childCount() && i < static_cast<int>(vecEntries.size()); ++i) {
    pRoot->child(i)->setCheckState(
        0, vecEntries[static_cast<std::size_t>(i)].bChecked ? Qt::Checked : Qt::Unchecked);
  }
}

CLegendSwatch::CLegendSwatch(QWidget* pParent, int32_t nId, const QColor& colour)
    : QWidget(pParent), m_colour(colour) {
  WindowKit::SetControlId(this, nId);
}

void CLegendSwatch::SetSelected(bool bSelected) {
  m_bSelected = bSelected;
  update();
}

void CLegendSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), m_colour);
  painter.setPen(QPen(m_bSelected ? QColor(255, 128, 0) : Qt::black, m_bSelected ? 3 : 1));
  // drawRect paints one pixel beyond the rectangle's width and height, so a 20 pixel wide swatch
  // needs a width of 19. The thick pen is centred on its line, so the left and top lines move in
  // by 1 to show all 3 pixels.
  painter.drawRect(rect().adjusted(m_bSelected ? 1 : 0, m_bSelected ? 1 : 0, -1, -1));
}

void CLegendSwatch::mousePressEvent(QMouseEvent* pEvent) {
  if (pEvent->button() == Qt::LeftButton && fnPressed) fnPressed();
}

}  // namespace OrvaneSetup
