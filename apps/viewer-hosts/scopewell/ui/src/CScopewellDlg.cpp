/*
 * Builds the viewer's main window: a button bar and three pages (live view, device list, folders),
 * of which ShowPage shows one at a time. The dialog holds the viewer control and drives it by
 * numeric dispatch ids; the live view and the folders page call that same control. The device page
 * edits a list in memory and writes it to the device file, and the live view reads the file again
 * whenever it is shown, which is how saved edits reach its tree. Folders missing in the control
 * are kept as flag bits that ShowPage hands to ChoosePage. The constructor leaves all pages hidden
 * and unplaced, so LayOut has to follow it.
 */
#include "CScopewellDlg.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>

#include "CProgramFolder.h"
#include "ComponentDispatch.h"
#include "WindowKit.h"

namespace Scopewell {

namespace {

// Reads the bytes as UTF-8, the counterpart of the toStdString calls in Fields, so device names
// keep their characters both ways.
QString Q(const std::string& strText) { return QString::fromStdString(strText); }

// The pictures of the live view's buttons lie in NetworkConfig/bmp of the program folder.
QString ButtonImage(const char* pszFile) { return Q(KestoPlatform::CProgramFolder::Path() + "/NetworkConfig/bmp/" + pszFile); }

// Describes one live view button. pszName is both the Qt object name and the key for
// CLiveViewPage::Button, so Layout and UpdateToggles depend on its exact spelling.
struct tagToolButton {
  const char* pszName;
  const char* pszTooltipId;  // null: no tooltip
  const char* pszImage;
  const char* pszActiveImage;  // hover and pressed
  const char* pszLabel;      // shown where the picture is missing
  int32_t nDispatchId;
  int32_t nArgument;         // -1: no argument
};

// The layout buttons share id 26 and differ only in the argument, which is not always the cell
// count: 4, 16, 25 and 36 cells send the cells per side (2, 4, 5, 6), while 1 and 8 are sent as
// they are. A new row also needs a place in Layout, or its button stays at its default position.
const tagToolButton kToolButtons[] = {
    {"focusNear", "IDS_FOCUS_NEAR", "jjj0.png", "jjj.png", "F+", 22, -1},
    {"zoomIn", "IDS_ZOOM_IN", "sxd0.png", "sxd.png", "Z+", 18, -1},
    {"irisIncrease", "IDS_IRIS_INCREASE", "q0.png", "q.png", "I+", 21, -1},
    {"focusFar", "IDS_FOCUS_FAR", "jj0.png", "jj.png", "F-", 23, -1},
    {"zoomOut", "IDS_ZOOM_OUT", "sxx0.png", "sxx.png", "Z-", 19, -1},
    {"irisDecrease", "IDS_IRIS_DECREASE", "qq0.png", "qq.png", "I-", 20, -1},
    {"up", "IDS_UP", "up0.png", "up.png", "\u25B2", 12, -1},
    {"left", "IDS_LEFT", "left0.png", "left.png", "\u25C0", 14, -1},
    {"reset", "IDS_RESET", "h0.png", "h.png", "\u25CF", 17, -1},
    {"right", "IDS_RIGHT", "right0.png", "right.png", "\u25B6", 15, -1},
    {"down", "IDS_DOWN", "down0.png", "down.png", "\u25BC", 13, -1},
    {"snapshot", "IDS_SNAP", "snap0.png", "snap.png", "Snap", 7, -1},
    {"recordOn", "IDS_RECORD_BUTTON_ON", "record0.png", "record.png", "Rec", 8, -1},
    {"recordOff", "IDS_RECORD_BUTTON_OFF", "records0.png", "records.png", "Rec\u25A0", 9, -1},
    {"closeVideo", "IDS_CLOSE_VIDEO", "close0.png", "close.png", "\u2715", 2, -1},
    {"soundOn", "IDS_START_SOUND", "voice0.png", "voice.png", "\u266A", 3, -1},
    {"soundOff", "IDS_STOP_SOUND", "voicex0.png", "voicex.png", "\u266A\u2715", 4, -1},
    {"talkOn", "IDS_START_PHONE", "talk0.png", "talk.png", "Talk", 5, -1},
    {"talkOff", "IDS_STOP_PHONE", "talkx0.png", "talkx.png", "Talk\u2715", 6, -1},
    {"closeAll", "IDS_CLOSE_ALL_VIDEO", "closev0.png", "closev.png", "\u2715\u2715", 31, -1},
    {"layout1", nullptr, "1-1.png", "1.png", "1", 26, 1},
    {"layout4", nullptr, "4-1.png", "4.png", "4", 26, 2},
    {"layout8", nullptr, "8-1.png", "8.png", "8", 26, 8},
    {"layout16", nullptr, "16-1.png", "16.png", "16", 26, 4},
    {"layout25", nullptr, "25-1.png", "25.png", "25", 26, 5},
    {"layout36", nullptr, "36-1.png", "36.png", "36", 26, 6},
};

}  // namespace

// The program icon, drawn by the build into the program folder.
QString ProgramIconPath() { return Q(KestoPlatform::CProgramFolder::Path() + "/config/bmp/scopewell.png"); }

// The index follows the order root, device, channel used by FillDeviceTree. Any other index gives
// an empty path instead of reading past the table.
QString TreePicturePath(int32_t iPicture) {
  static const char* const kFiles[] = {"tree_all.png", "tree_device.png", "tree_channel.png"};
  if (iPicture < 0 || iPicture > 2) return {};
  return Q(KestoPlatform::CProgramFolder::Path() + "/config/bmp/" + kFiles[iPicture]);
}

CLiveViewPage::CLiveViewPage(QWidget* pParent, CLumiraviewctrl1& control, const Orvane::CLanguageRes& language)
    : CBitmapPanel(pParent), m_control(control), m_language(language) {
  setObjectName("LiveView");
  m_pTree = new QTreeWidget(this);
  m_pTree->setObjectName("DeviceTree");
  m_pTree->setHeaderHidden(true);
  m_pTree->setRootIsDecorated(true);
  QObject::connect(m_pTree, &QTreeWidget::itemDoubleClicked, this,
                   [this](QTreeWidgetItem* pItem, int) { OnDeviceTreeDblClick(pItem); });
  m_control.Call(10, {Component::CVariant(ViewerLanguageCode())});
  for (const tagToolButton& button : kToolButtons) {
    auto* pButton = new CButtonPNG(this);
    pButton->setObjectName(button.pszName);
    // The label shows only where the picture file is missing.
    pButton->setText(QString::fromUtf8(button.pszLabel));
    if (button.pszTooltipId != nullptr) pButton->SetToolTipText(Q(m_language.GetString("Orvane", button.pszTooltipId)));
    pButton->SetNormalImage(ButtonImage(button.pszImage));
    const QString strActive = ButtonImage(button.pszActiveImage);
    pButton->SetHoverImage(strActive);
    pButton->SetPressedImage(strActive);
    // The click handler runs long after the loop has ended, so it keeps its own copy of the row.
    const tagToolButton stButton = button;
    QObject::connect(pButton, &QAbstractButton::clicked, this, [this, stButton] {
      std::vector<Component::CVariant> vecArguments;
      // An argument of -1 leaves the list empty, so the method is called without arguments.
      // "layout8" sends the single argument 8.
      if (stButton.nArgument >= 0) vecArguments.emplace_back(stButton.nArgument);
      m_control.Call(stButton.nDispatchId, vecArguments);
      std::string strName = stButton.pszName;
      // The toggles follow the press, whatever the control answered.
      if (strName == "recordOn" || strName == "recordOff") m_bRecording = strName == "recordOn";
      // Each test touches only its own pair, so other buttons leave the flag alone. After
      // "soundOff" the flag is false and UpdateToggles offers "soundOn" again.
      if (strName == "soundOn" || strName == "soundOff") m_bSoundOn = strName == "soundOn";
      if (strName == "talkOn" || strName == "talkOff") m_bTalking = strName == "talkOn";
      UpdateToggles();
    });
    m_vecButtons.emplace_back(button.pszName, pButton);
  }
  // Can run only after the loop, since it looks up all six toggle buttons by name and uses the
  // results unchecked.
  UpdateToggles();
}

// Compares whole names and returns null for an unknown one. Layout and UpdateToggles use the
// pointer without a check, so every name they pass must be in kToolButtons.
CButtonPNG* CLiveViewPage::Button(const std::string& strName) {
  for (auto& [strOne, pButton] : m_vecButtons)
    if (strOne == strName) return pButton;
  return nullptr;
}

// Shows exactly one button of each on/off pair. Layout gives both the same rectangle, so with both
// visible one would cover the other.
void CLiveViewPage::UpdateToggles() {
  Button("recordOn")->setVisible(!m_bRecording);
  Button("recordOff")->setVisible(m_bRecording);
  Button("soundOn")->setVisible(!m_bSoundOn);
  Button("soundOff")->setVisible(m_bSoundOn);
  Button("talkOn")->setVisible(!m_bTalking);
  Button("talkOff")->setVisible(m_bTalking);
}

// Rebuilds tree and device rows together from the device file. Each node carries two numbers for
// OnDeviceTreeDblClick: under Qt::UserRole the index into m_vecDevices, and under the next role
// the channel, with 0 for the device itself. Clearing first keeps a second call from doubling the
// nodes.
void CLiveViewPage::FillDeviceTree() {
  ClearDeviceTree();
  auto* pRoot = new QTreeWidgetItem(m_pTree, QStringList(Q(m_language.GetString("Orvane", "IDS_ALL_DEVICE"))));
  // The root needs an explicit -1: a node without data reads back as 0, and a double click on it
  // would then start the first device.
  pRoot->setData(0, Qt::UserRole, -1);
  // Each node shows the picture of its kind; a missing file leaves the node without one.
  const QIcon aPictures[] = {QIcon(TreePicturePath(0)), QIcon(TreePicturePath(1)), QIcon(TreePicturePath(2))};
  m_pTree->setIconSize(QSize(16, 16));
  pRoot->setIcon(0, aPictures[0]);
  std::string strPrefix = m_language.GetString("Orvane", "IDS_CHANNEL");
  KestoPlatform::CSecretBox secrets;
  m_vecDevices = CScopewellDeviceList::Read(CScopewellDeviceList::DefaultPath(), secrets);
  for (std::size_t i = 0; i < m_vecDevices.size(); ++i) {
    auto* pDevice = new QTreeWidgetItem(pRoot, QStringList(Q(m_vecDevices[i].strName)));
    pDevice->setData(0, Qt::UserRole, int(i));
    pDevice->setData(0, Qt::UserRole + 1, 0);
    pDevice->setIcon(0, aPictures[1]);
    // Channels count from 1, because 0 already stands for the device node. A count of 4 gives
    // nodes 1 to 4, and a count of 0 leaves the device without children.
    for (int32_t c = 1; c <= ChannelCount(m_vecDevices[i].strChannels); ++c) {
      auto* pChannel = new QTreeWidgetItem(pDevice, QStringList(Q(strPrefix + std::to_string(c))));
      pChannel->setData(0, Qt::UserRole, int(i));
      pChannel->setData(0, Qt::UserRole + 1, c);
      pChannel->setIcon(0, aPictures[2]);
    }
  }
  pRoot->setExpanded(true);
}

// Both must go together, since the nodes hold indexes into m_vecDevices. Pointers to tree items
// are invalid after this.
void CLiveViewPage::ClearDeviceTree() {
  m_pTree->clear();
  m_vecDevices.clear();
}

// Turns the clicked node back into a device and a channel. Channel 3 of the second device carries
// 1 and 3; the device node itself carries 1 and 0. StartCalls decides from these and the server
// setting which calls to make, and each one goes to the control in turn.
void CLiveViewPage::OnDeviceTreeDblClick(QTreeWidgetItem* pItem) {
  if (pItem == nullptr) return;
  int iDevice = pItem->data(0, Qt::UserRole).toInt();
  // Stops the root with its -1, as well as any index outside the rows now loaded.
  if (iDevice < 0 || iDevice >= int(m_vecDevices.size())) return;
  int32_t iChannel = pItem->data(0, Qt::UserRole + 1).toInt();
  for (const tagStartCall& call : StartCalls(m_vecDevices[std::size_t(iDevice)], iChannel, ServerAddressSetting())) {
    // The control takes these eight arguments by position, so their order must not change.
    m_control.Call(1, {Component::CVariant(call.strCloudId), Component::CVariant(call.iChannel),
                       Component::CVariant(call.strUser), Component::CVariant(call.strPassword),
                       Component::CVariant(call.strServer), Component::CVariant(call.iPort),
                       Component::CVariant(call.strDeviceName), Component::CVariant(call.strToken)});
  }
}

// Reads the device file anew on each show, so devices saved on the other page appear here. The
// tree is rebuilt, which drops the earlier selection and collapses opened devices.
void CLiveViewPage::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  FillDeviceTree();
  Layout();
}

void CLiveViewPage::hideEvent(QHideEvent* pEvent) {
  QWidget::hideEvent(pEvent);
  ClearDeviceTree();
}

void CLiveViewPage::resizeEvent(QResizeEvent* pEvent) {
  QWidget::resizeEvent(pEvent);
  Layout();
}

// Places the tree in the left 200 pixels, the buttons in the right 200 and the control's window
// between them. The 500 in g is the height taken by the four button groups with their margins, and
// g spreads the rest evenly. At h = 800, g is 100 and the groups start at 20, 220, 470 and 670,
// with 102 free pixels between them. Below a height of 500 g turns negative and the groups close
// up.
void CLiveViewPage::Layout() {
  const int32_t w = width(), h = height(), g = (h - 500) / 3;
  m_pTree->setGeometry(0, 0, 200, h);
  // The control may have no window, in which case the middle stays empty and the buttons are still
  // placed.
  if (m_control.Window() != nullptr) {
    m_control.Window()->setParent(this);
    m_control.Window()->setGeometry(200, 0, w - 400, h);
    // Moving a widget to a new parent hides it in Qt, so it has to be shown again.
    m_control.Window()->show();
  }
  // Columns are 50 apart for buttons 48 wide, which leaves 2 pixels between them and 32 at the
  // right edge.
  const int32_t x0 = w - 180, x1 = w - 130, x2 = w - 80;
  auto place = [&](const char* pszName, int32_t x, int32_t y) { Button(pszName)->setGeometry(x, y, 48, 48); };
  place("focusNear", x0, 20), place("zoomIn", x1, 20), place("irisIncrease", x2, 20);
  place("focusFar", x0, 70), place("zoomOut", x1, 70), place("irisDecrease", x2, 70);
  place("up", x1, g + 120);
  place("left", x0, g + 170), place("reset", x1, g + 170), place("right", x2, g + 170);
  place("down", x1, g + 220);
  place("snapshot", x0, 2 * g + 270), place("recordOn", x1, 2 * g + 270), place("recordOff", x1, 2 * g + 270);
  place("closeVideo", x2, 2 * g + 270);
  place("soundOn", x0, 2 * g + 320), place("soundOff", x0, 2 * g + 320), place("talkOn", x1, 2 * g + 320);
  place("talkOff", x1, 2 * g + 320), place("closeAll", x2, 2 * g + 320);
  place("layout1", x0, h - 130), place("layout4", x1, h - 130), place("layout8", x2, h - 130);
  place("layout16", x0, h - 80), place("layout25", x1, h - 80), place("layout36", x2, h - 80);
  UpdateToggles();
}

// Edits a copy of the device list held in m_devices. Add, modify and delete change only that copy
// and the table; the file changes only in SaveDevices. An empty confirmDelete means that rows are
// deleted without asking.
CDeviceListPage::CDeviceListPage(QWidget* pParent, const Orvane::CLanguageRes& language,
                                 KestoPlatform::CSecretBox& secrets, MessageFunction message,
                                 std::function<bool()> confirmDelete)
    : CBitmapPanel(pParent), m_language(language), m_secrets(secrets), m_message(std::move(message)),
      m_confirmDelete(std::move(confirmDelete)) {
  setObjectName("DeviceList");
  // CScopewellDlg::LayOut centres the page by this size and does not set one itself.
  resize(564, 512);
  m_pList = new QTableWidget(0, 4, this);
  m_pList->setObjectName("Devices");
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One selected row at most, because modify, delete and the fields below all work on the current
  // row.
  m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pList->verticalHeader()->hide();
  QStringList titles;
  for (const char* pszId : {"IDS_ORDER_ID", "IDS_DEVICE_CLOUDID", "IDS_DEVICE_NAME", "IDS_CHANNEL_NUM"})
    titles << Q(m_language.GetString("Orvane", pszId));
  m_pList->setHorizontalHeaderLabels(titles);
  const int aiWidths[4] = {60, 110, 150, 80};
  for (int i = 0; i < 4; ++i) m_pList->setColumnWidth(i, aiWidths[i]);
  m_pList->setGeometry(21, 23, 522, 375);
  QObject::connect(m_pList, &QTableWidget::itemSelectionChanged, this, [this] { OnDeviceListClick(); });
  auto label = [&](const char* pszId, int x, int y) {
    auto* pLabel = new QLabel(Q(m_language.GetString("Orvane", pszId)), this);
    pLabel->setStyleSheet("color: white;");
    pLabel->setGeometry(x, y, 80, 24);
  };
  label("IDS_DEVICE_CLOUDID", 30, 416), label("IDS_DEVICE_NAME", 220, 416), label("IDS_DEVICE_USER", 30, 448);
  label("IDS_DEVICE_PASSWORD", 220, 448), label("IDS_CHANNEL_NUM", 405, 416);
  auto edit = [&](const char* pszName, int x, int y) {
    auto* pEdit = new QLineEdit(this);
    pEdit->setObjectName(pszName);
    pEdit->setGeometry(x, y, 90, 22);
    return pEdit;
  };
  m_pCloudId = edit("cloudId", 90, 416), m_pName = edit("deviceName", 278, 416);
  m_pUser = edit("userName", 90, 448), m_pPassword = edit("password", 278, 448);
  m_pPassword->setEchoMode(QLineEdit::Password);
  m_pChannels = new QComboBox(this);
  m_pChannels->setObjectName("channels");
  for (const char* pszChoice : CScopewellDeviceList::kChannelChoices) m_pChannels->addItem(pszChoice);
  m_pChannels->setGeometry(470, 416, 70, 22);
  const char* apszButtons[4] = {"IDS_ADD", "IDS_MODIFY", "IDS_DELETE", "IDS_SAVE"};
  // Paired by index with apszButtons, so both arrays must keep the same order.
  const std::function<void()> actions[4] = {[this] { OnAddDevice(); }, [this] { OnModifyDevice(); },
                                            [this] { OnDeleteDevice(); }, [this] { SaveDevices(); }};
  for (int i = 0; i < 4; ++i) {
    auto* pButton = new CButtonST(Q(m_language.GetString("Orvane", apszButtons[i])), this);
    pButton->setObjectName(apszButtons[i]);
    pButton->setGeometry(20 + 150 * i, 480, 72, 23);
    QObject::connect(pButton, &QAbstractButton::clicked, this, actions[i]);
  }
  // Load has to come before Refill, which copies the table's rows from m_devices.
  m_devices.Load(CScopewellDeviceList::DefaultPath(), m_secrets);
  Refill();
}

// Fills the row by position: cloud id, name, channels, user, password. Nothing is checked here;
// Add and Modify judge the values. With no channel choice selected, the channel text is empty.
tagDeviceRow CDeviceListPage::Fields() const {
  return {m_pCloudId->text().toStdString(), m_pName->text().toStdString(), m_pChannels->currentText().toStdString(),
          m_pUser->text().toStdString(), m_pPassword->text().toStdString()};
}

// Rewrites the whole table from m_devices. Row numbers come from the position, so after a deletion
// the rows below are renumbered. The table owns its items, and setItem deletes the one it
// replaces.
void CDeviceListPage::Refill() {
  m_pList->setRowCount(int(m_devices.Rows().size()));
  for (int i = 0; i < int(m_devices.Rows().size()); ++i) {
    const tagDeviceRow& row = m_devices.Rows()[std::size_t(i)];
    const std::string astrCells[4] = {CScopewellDeviceList::RowNumber(i), row.strCloudId, row.strName, row.strChannels};
    for (int c = 0; c < 4; ++c) m_pList->setItem(i, c, new QTableWidgetItem(Q(astrCells[c])));
  }
}

// Add answers with a text id when it refuses the row and with an empty string when it took it.
// After a refusal the table is not redrawn and the typed fields stay for correction.
void CDeviceListPage::OnAddDevice() {
  std::string strMessage = m_devices.Add(Fields());
  if (!strMessage.empty()) return m_message(strMessage);
  Refill();
}

void CDeviceListPage::OnModifyDevice() {
  int iRow = m_pList->currentRow();
  // Both tests are needed: Qt can keep a current row after its selection has been removed, and
  // such a row must not be changed.
  if (iRow < 0 || m_pList->selectedItems().isEmpty()) return;
  std::string strMessage = m_devices.Modify(iRow, Fields());
  if (!strMessage.empty()) return m_message(strMessage);
  Refill();
}

void CDeviceListPage::OnDeleteDevice() {
  int iRow = m_pList->currentRow();
  if (iRow < 0 || m_pList->selectedItems().isEmpty()) return;
  // Asked only once a row is known to be selected, so the question does not appear for nothing.
  if (m_confirmDelete && !m_confirmDelete()) return;
  m_devices.Remove(iRow);
  Refill();
}

void CDeviceListPage::SaveDevices() {
  if (m_devices.Save(CScopewellDeviceList::DefaultPath(), m_secrets))
    m_message("IDS_TIP_SAVE_SUCCESS");
  else
    m_message("IDS_TIP_SAVE_FAILED");
}

// Copies the selected row into the fields, where OnModifyDevice picks them up again. The signal
// also comes when a selection is cleared, hence the check of the row against the list.
void CDeviceListPage::OnDeviceListClick() {
  int iRow = m_pList->currentRow();
  if (iRow < 0 || iRow >= int(m_devices.Rows().size())) return;
  const tagDeviceRow& row = m_devices.Rows()[std::size_t(iRow)];
  m_pCloudId->setText(Q(row.strCloudId));
  m_pName->setText(Q(row.strName));
  int iChoice = -1;
  // The first choice that starts with the row's channel text wins, so the order of the choices
  // matters: "1" would also match an entry beginning with "16" if that came earlier. An empty text
  // is kept out because every string starts with it.
  for (int i = 0; i < m_pChannels->count() && iChoice < 0; ++i)
    if (!row.strChannels.empty() && m_pChannels->itemText(i).startsWith(Q(row.strChannels))) iChoice = i;
  // With no match the index is -1, which empties the box instead of leaving the previous device's
  // choice standing.
  m_pChannels->setCurrentIndex(iChoice);
  m_pUser->setText(Q(row.strUser));
  m_pPassword->setText(Q(row.strPassword));
}

// Shows the two folders but cannot edit them: the fields are read-only, and a folder changes only
// through the control's own browse methods.
CFoldersPage::CFoldersPage(QWidget* pParent, CScopewellDlg& shell, const Orvane::CLanguageRes& language)
    : CBitmapPanel(pParent), m_shell(shell) {
  setObjectName("Folders");
  resize(537, 170);
  // Each label stands above its field: the language table's texts are longer than a label column.
  auto row = [&](const char* pszId, int y, QLineEdit*& pEdit, const char* pszButton, std::function<void()> action) {
    auto* pLabel = new QLabel(Q(language.GetString("Orvane", pszId)), this);
    pLabel->setStyleSheet("color: white;");
    pLabel->setGeometry(30, y, 470, 20);
    // pEdit is a reference to the member passed in, so this line sets m_pRecord or m_pSnapshot.
    pEdit = new QLineEdit(this);
    pEdit->setReadOnly(true);
    pEdit->setGeometry(30, y + 24, 430, 24);
    auto* pBrowse = new CButtonST("...", this);
    pBrowse->setObjectName(pszButton);
    pBrowse->setGeometry(468, y + 24, 32, 23);
    QObject::connect(pBrowse, &QAbstractButton::clicked, this, std::move(action));
  };
  row("IDS_RECORD_PATH", 24, m_pRecord, "recordBrowse", [this] { OnRecordPathBrowse(); });
  row("IDS_SNAP_PATH", 96, m_pSnapshot, "snapshotBrowse", [this] { OnSnapshotPathBrowse(); });
}

void CFoldersPage::showEvent(QShowEvent* pEvent) {
  QWidget::showEvent(pEvent);
  m_pRecord->setText(Q(m_shell.RecordFolder()));
  m_pSnapshot->setText(Q(m_shell.SnapshotFolder()));
}

// Calls the control's method 29, then has the shell read the folder back from the control, and
// only then updates the field. Read earlier, the field would show the old folder. The snapshot
// handler does the same with method 28.
void CFoldersPage::OnRecordPathBrowse() {
  m_shell.Control().Call(29);
  m_shell.ReReadRecordFolder();
  m_pRecord->setText(Q(m_shell.RecordFolder()));
}

void CFoldersPage::OnSnapshotPathBrowse() {
  m_shell.Control().Call(28);
  m_shell.ReReadSnapshotFolder();
  m_pSnapshot->setText(Q(m_shell.SnapshotFolder()));
}

// Empty functions for message or confirmDelete are replaced by message boxes. Both must be settled
// before the device page is built, because it receives them in its constructor.
CScopewellDlg::CScopewellDlg(std::string strProgramFolder, MessageFunction message,
                             std::function<bool()> confirmDelete)
    : CBitmapPanel(nullptr), m_language(ScopewellLanguage(std::move(strProgramFolder))), m_message(std::move(message)) {
  setObjectName("Scopewell");
  setWindowTitle("Scopewell");
  // Qt's standard buttons of the program's message boxes take the language file's words.
  WindowKit::SetStandardButtonTexts(
      [language = m_language](const std::string& strKey) { return language.GetString("Orvane", strKey); });
  // The selectors match object names, so they have to agree with the setObjectName calls in this
  // file.
  setStyleSheet("QWidget#Scopewell { background: rgb(28, 38, 52); }"
                "QWidget#ButtonBar { background: rgb(16, 24, 34); }"
                "QWidget#DeviceList, QWidget#Folders { background: rgb(40, 52, 68); }");
  if (!m_message) {
    m_message = [this](const std::string& strId) {
      QMessageBox::information(this, Q(m_language.GetString("Orvane", "IDS_PROMPT")),
                               Q(m_language.GetString("Orvane", strId)));
    };
  }
  if (!confirmDelete) {
    confirmDelete = [this] {
      return QMessageBox::question(nullptr, Q(m_language.GetString("Orvane", "IDS_PROMPT")),
                                   Q(m_language.GetString("Orvane", "IDS_TIP_WHETHER_OR_NOT_DELETE")),
                                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
  }
  m_fDpiScale = ScreenDpiScale(this);
  m_pBar = new CBitmapPanel(this, "buttonbar.bmp");
  m_pBar->setObjectName("ButtonBar");
  const char* apszBar[4] = {"IDS_REALTIME_VIDEO", "IDS_DEVICE_MANAGE", "IDS_INFO_MANAGE", "IDS_QUIT"};
  // The places are matched to apszBar by index, so BarButtons must give at least four in the same
  // order. They lie relative to the bar, which is the buttons' parent.
  std::vector<tagBarButton> vecPlaces = BarButtons(m_fDpiScale);
  for (int i = 0; i < 4; ++i) {
    m_apBarButtons[i] = new CButtonST(Q(m_language.GetString("Orvane", apszBar[i])), m_pBar);
    m_apBarButtons[i]->setObjectName(apszBar[i]);
    m_apBarButtons[i]->setGeometry(vecPlaces[std::size_t(i)].x, vecPlaces[std::size_t(i)].y,
                                   vecPlaces[std::size_t(i)].width, vecPlaces[std::size_t(i)].height);
  }
  QObject::connect(m_apBarButtons[0], &QAbstractButton::clicked, this, [this] { ShowPage(kPageLiveView); });
  QObject::connect(m_apBarButtons[1], &QAbstractButton::clicked, this, [this] { ShowPage(kPageDevices); });
  QObject::connect(m_apBarButtons[2], &QAbstractButton::clicked, this, [this] { ShowPage(kPageFolders); });
  QObject::connect(m_apBarButtons[3], &QAbstractButton::clicked, this, [this] { close(); });
  // The page has to exist before Create, which receives it. If Create fails, the error goes to
  // stderr and the window is still built.
  m_pLiveView = new CLiveViewPage(this, m_control, m_language);
  std::string strError;
  if (!m_control.Create(m_pLiveView, strError)) std::fprintf(stderr, "Scopewell: the viewer control: %s\n", strError.c_str());
  m_pDevices = new CDeviceListPage(this, m_language, m_secrets, m_message, std::move(confirmDelete));
  // A plain QWidget subclass does not paint a style sheet background by itself; this attribute
  // makes Qt draw it.
  m_pDevices->setAttribute(Qt::WA_StyledBackground);
  m_pFolders = new CFoldersPage(this, *this, m_language);
  m_pFolders->setAttribute(Qt::WA_StyledBackground);
  // Child widgets would otherwise appear along with the dialog, all three at once. LayOut chooses
  // the first page.
  m_pLiveView->hide();
  m_pDevices->hide();
  m_pFolders->hide();
  setWindowIcon(QIcon(ProgramIconPath()));
  m_pSystemMenu = new QMenu(this);
  m_pSystemMenu->setObjectName("SystemMenu");
  m_pSystemMenu->addSeparator();
  QAction* pAbout = m_pSystemMenu->addAction(
      QString::fromUtf8(Orvane::CLanguageRes::IsChineseLanguage() ? kAboutItem : kEnglishAboutItem));
  // The command number travels in the action's data and reaches OnSysCommand through the menu's
  // triggered signal.
  pAbout->setData(kAboutCommand);
  QObject::connect(m_pSystemMenu, &QMenu::triggered, this, [this](QAction* pAction) { OnSysCommand(pAction->data().toInt()); });
}

// The listener's callback captures this, so listening has to end before the members are destroyed.
CScopewellDlg::~CScopewellDlg() { m_listener.Stop(); }

// Brings the window to the front when a message arrives on wPort; its content is ignored. The
// callback is set before Open so that it is in place for the first message. Returns what Open
// returns.
bool CScopewellDlg::StartWakeUpListener(uint16_t wPort) {
  m_listener.SetCallBack([this](const char*, int) {
    // From the receive thread: the show runs on the UI thread.
    QMetaObject::invokeMethod(this, [this] {
      // Counted inside the queued part, so the counter changes on the UI thread and not on the
      // receive thread.
      ++m_iWakeUps;
      // The normal show: a minimised window stays minimised.
      show();
      raise();
      activateWindow();
    }, Qt::QueuedConnection);
  });
  return m_listener.Open(wPort);
}

void CScopewellDlg::contextMenuEvent(QContextMenuEvent* pEvent) { m_pSystemMenu->popup(pEvent->globalPos()); }

void CScopewellDlg::OnSysCommand(int32_t iCommand) {
  if (iCommand != kAboutCommand) return;
  CAboutDlg about(this);
  about.exec();
}

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent) {
  setObjectName("AboutBox");
  const bool bChinese = Orvane::CLanguageRes::IsChineseLanguage();
  setWindowTitle(QString::fromUtf8(bChinese ? kCaption : kEnglishCaption));
  auto* pLayout = new QVBoxLayout(this);
  auto* pRow = new QHBoxLayout();
  auto* pIcon = new QLabel(this);
  pIcon->setObjectName("AboutIcon");
  // The 64 x 64 program icon is scaled down to 48 x 48 here.
  pIcon->setPixmap(QPixmap(ProgramIconPath()).scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  auto* pText = new QLabel(QString::fromUtf8(bChinese ? kVersionText : kEnglishVersionText), this);
  pText->setObjectName("AboutText");
  pRow->addWidget(pIcon);
  pRow->addSpacing(12);
  pRow->addWidget(pText, 1);
  pLayout->addLayout(pRow);
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QObject::connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  pLayout->addWidget(pButtons);
}

void CScopewellDlg::Message(const std::string& strId) { m_message(strId); }

// Places everything for the given screen and chooses the first page. On 1920 x 1080 the bar starts
// at y = 1020, the live view takes 1720 x 860 at (100, 80), and the 564 x 512 device page lands at
// (678, 284).
void CScopewellDlg::LayOut(const QRect& screenRect) {
  setGeometry(screenRect);
  const int w = screenRect.width(), h = screenRect.height();
  m_pBar->setGeometry(0, h - 60, w, 60);
  m_pLiveView->setGeometry(100, 80, w - 200, h - 220);
  m_pDevices->move((w - m_pDevices->width()) / 2, (h - m_pDevices->height()) / 2);
  m_pFolders->move((w - m_pFolders->width()) / 2, (h - m_pFolders->height()) / 2);
  // The flags must be fresh before the choice below: the live view opens only if neither folder is
  // missing, otherwise the folders page is requested.
  RefreshPaths();
  if (m_iMissingPathFlags == 0) {
    m_pLiveView->show();
    m_pDevices->hide();
    m_pFolders->hide();
  } else {
    ShowPage(kPageFolders);
  }
}

// Resizing by itself moves no page; the children are placed only in LayOut.
void CScopewellDlg::resizeEvent(QResizeEvent* pEvent) { QWidget::resizeEvent(pEvent); }

void CScopewellDlg::keyPressEvent(QKeyEvent* pEvent) {
  // Enter and Escape do not close the main window.
  if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter || pEvent->key() == Qt::Key_Escape) return;
  QWidget::keyPressEvent(pEvent);
}

// Reads both folders from the control, 39 for snapshots and 40 for recordings, and recomputes all
// flags from them.
void CScopewellDlg::RefreshPaths() {
  m_strSnapshotFolder = m_control.Text(39);
  m_strRecordFolder = m_control.Text(40);
  m_iMissingPathFlags = MissingPathFlags(m_strSnapshotFolder, m_strRecordFolder);
}

// iBit is a mask, not a bit number: 1 stands for the snapshot folder and 2 for the record folder.
// With both missing the flags are 3, and clearing 2 leaves 1.
void CScopewellDlg::SetPathFlag(int32_t iBit, bool bMissing) {
  if (bMissing)
    m_iMissingPathFlags |= iBit;
  else
    m_iMissingPathFlags &= ~iBit;
}

// Can only clear the flag. If the control answers with an empty folder, the stored text becomes
// empty but the flag stays as it was.
void CScopewellDlg::ReReadRecordFolder() {
  m_strRecordFolder = m_control.Text(40);
  if (!m_strRecordFolder.empty()) SetPathFlag(2, false);
}

void CScopewellDlg::ReReadSnapshotFolder() {
  m_strSnapshotFolder = m_control.Text(39);
  if (!m_strSnapshotFolder.empty()) SetPathFlag(1, false);
}

// The page shown can differ from the one requested: ChoosePage weighs the request against the
// missing folders and may add a message. With the default message box the switch waits until the
// user closes it. Hiding the live view clears its tree and showing it again reloads the devices.
void CScopewellDlg::ShowPage(ePage eRequested) {
  tagPageChoice choice = ChoosePage(eRequested, m_iMissingPathFlags);
  if (!choice.strMessageId.empty()) m_message(choice.strMessageId);
  m_pLiveView->setVisible(choice.ePageShown == kPageLiveView);
  m_pDevices->setVisible(choice.ePageShown == kPageDevices);
  m_pFolders->setVisible(choice.ePageShown == kPageFolders);
  // The two centred pages lie over the live view's area, so the chosen one is raised. The cast
  // gives both branches of the conditional a common pointer type.
  if (choice.ePageShown != kPageLiveView) (choice.ePageShown == kPageDevices ? (QWidget*)m_pDevices : m_pFolders)->raise();
}

}  // namespace Scopewell
