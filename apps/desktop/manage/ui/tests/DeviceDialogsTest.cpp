// The device dialogs offscreen over the scripted adapter and the services of a temporary data
// root: discovery fills the detected list and ">" the slot row and DeviceInfo.xml; the record
// button over column 8 and the 1 s refresh; the address column's sort; red cells; the small
// dialogs through the device manager; the quick add binding its window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "CDeviceListFile.h"
#include "CControlPanelController.h"
#include "CMainWindowController.h"
#include "COrvaneDialogs.h"
#include "ShellIds.h"
#include "DeviceStatusDialogs.h"
#include "ProbeRecord.h"
#include "ShellPaths.h"
#include "CDeviceManageDlg.h"
#include "CQuickAddDlg.h"
#include "DeviceDialogs.h"
#include "ManageTestKit.h"
#include "UiTestSupport.h"
#include "WindowKit.h"

using namespace OrvaneUi;
using ManageTest::PrivateReply;

namespace {

void QTest_KeyEscape(QWidget& widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&widget, &enter);
}

class DeviceManageDlgTest : public ::testing::Test, public ManageTest::CManageFixture {
 protected:
  void SetUp() override {
    UiTest::App();
    CDeviceManageDlg::Options stOptions;
    stOptions.fnStartManualRecord = [this](int32_t nWindow) {
      m_vecStarts.push_back(nWindow);
      m_slots.Update(nWindow, [](Orvane::ChannelRecord& stSlot) {
        stSlot.m_strRecordState = Orvane::kRecordOn;
        stSlot.m_nRecordType = Orvane::eRecordManual;
      });
      return 0;
    };
    stOptions.fnRunModal = [this](QDialog& dialog) {
      m_vecModal.push_back(dialog.windowTitle().toStdString());
      return m_fnAnswer ? m_fnAnswer(dialog) : 0;
    };
    m_pDialog = std::make_unique<CDeviceManageDlg>(m_services, stOptions);
    m_pDialog->show();
  }
  void TearDown() override { m_pDialog.reset(); }

  // A private round with these replies, until the list shows them.
  void Discover(const std::vector<DeviceProbeInfo>& vecReplies) {
    Click(1013);
    for (const DeviceProbeInfo& stReply : vecReplies) m_adapter.Deliver(stReply);
    ASSERT_TRUE(UiTest::ProcessEventsUntil(
        [&] { return m_pDialog->DetectedList()->rowCount() == static_cast<int>(vecReplies.size()); }));
  }
  void Click(int32_t nId) {
    auto* pButton = qobject_cast<QAbstractButton*>(m_pDialog->Button(nId));
    ASSERT_NE(pButton, nullptr);
    pButton->click();
  }
  QString Cell(QTableWidget* pTable, int r, int c) const { return pTable->item(r, c)->text(); }
  std::vector<std::string> Column(QTableWidget* pTable, int c) const {
    std::vector<std::string> vec;
    for (int r = 0; r < pTable->rowCount(); ++r) vec.push_back(Cell(pTable, r, c).toStdString());
    return vec;
  }
  int DetectedRowOf(const QString& strAddress) const {
    for (int r = 0; r < m_pDialog->DetectedList()->rowCount(); ++r) {
      if (Cell(m_pDialog->DetectedList(), r, 1) == strAddress) return r;
    }
    return -1;
  }
  void OnlyPrivateDiscovery() {
    for (int32_t nId : {1100, 1102}) {
      qobject_cast<QCheckBox*>(WindowKit::FindChildControl(m_pDialog.get(), nId))->setChecked(false);
    }
  }
  Orvane::ChannelRecordTable SavedList() {
    Orvane::ChannelRecordTable table;
    Orvane::CDeviceListFile::Load(DeviceListPath(), table, m_secrets);
    return table;
  }

  std::unique_ptr<CDeviceManageDlg> m_pDialog;
  std::vector<int32_t> m_vecStarts;
  std::vector<std::string> m_vecModal;
  std::function<int(QDialog&)> m_fnAnswer;
};

}  // namespace

// Opening: 108 numbered rows without devices, the record button hidden.
TEST_F(DeviceManageDlgTest, OpensWith108EmptySlotsAndNoRecordButton) {
  QTableWidget* pSlots = m_pDialog->SlotList();
  ASSERT_EQ(pSlots->rowCount(), 108);
  EXPECT_EQ(Cell(pSlots, 0, 0), "1");
  EXPECT_EQ(Cell(pSlots, 107, 0), "108");
  EXPECT_EQ(Cell(pSlots, 5, 1), "");
  EXPECT_EQ(Cell(pSlots, 5, 4), "");
  EXPECT_EQ(pSlots->columnCount(), 12);
  EXPECT_EQ(m_pDialog->DetectedList()->columnCount(), 7);
  pSlots->selectRow(5);
  EXPECT_FALSE(m_pDialog->RecordButton()->isVisible());
  // After the first refresh a slot without a device shows the off text of its record state.
  m_pDialog->RefreshSlots();
  EXPECT_EQ(Cell(pSlots, 5, 8), "IDS_RECORD_OFF");
}

// Discovery with the private protocol only, then ">" onto slot 3: the row leaves the detected
// list, the slot row shows the device and DeviceInfo.xml holds it with the typed account.
TEST_F(DeviceManageDlgTest, DiscoverThenAddOneFillsTheSlotRowAndTheDeviceList) {
  OnlyPrivateDiscovery();
  auto* pUser = qobject_cast<QLineEdit*>(WindowKit::FindChildControl(m_pDialog.get(), 1025));
  auto* pPassword = qobject_cast<QLineEdit*>(WindowKit::FindChildControl(m_pDialog.get(), 1026));
  ASSERT_NE(pUser, nullptr);
  EXPECT_EQ(pUser->text(), "admin");
  EXPECT_EQ(pPassword->text(), "480372");
  EXPECT_EQ(pPassword->echoMode(), QLineEdit::Password);
  pUser->setText("op");
  pPassword->setText("pw1");
  Discover({PrivateReply(0x35, 1, 0x01, "192.168.1.11", 6000), PrivateReply(0x35, 1, 0x02, "192.168.1.12")});
  EXPECT_EQ(m_adapter.CountOf("DeviceProbeExStart2"), 1u);
  EXPECT_EQ(m_adapter.CountOf("DeviceProbeExStart "), 0u);

  QTableWidget* pDetected = m_pDialog->DetectedList();
  pDetected->selectRow(DetectedRowOf("192.168.1.11"));
  m_pDialog->SlotList()->selectRow(3);
  Click(1014);
  EXPECT_EQ(pDetected->rowCount(), 1);
  EXPECT_EQ(DetectedRowOf("192.168.1.11"), -1);
  QTableWidget* pSlots = m_pDialog->SlotList();
  EXPECT_EQ(Cell(pSlots, 3, 2), "192.168.1.11");
  EXPECT_EQ(Cell(pSlots, 3, 5), "00-1A-2B-3C-4D-01");
  EXPECT_EQ(Cell(pSlots, 3, 7), "192.168.1.11");
  EXPECT_EQ(Cell(pSlots, 3, 9), "6000");
  EXPECT_EQ(Cell(pSlots, 3, 4), "IDS_DEVICE_OFFLINE");
  const Orvane::ChannelRecordTable table = SavedList();
  EXPECT_EQ(table[3].m_strIp, "192.168.1.11");
  EXPECT_EQ(table[3].m_strUserName, "op");
  EXPECT_EQ(table[3].m_strPassword, "pw1");
  EXPECT_EQ(table[3].m_nPort, 6000);
}

// The record button sits over column 8 of the selected device row with the start caption; a
// click starts manual recording, shows the stop caption, and the refresh shows the on text.
TEST_F(DeviceManageDlgTest, RecordButtonOverColumn8FollowsTheRecording) {
  Bind(2, "192.168.1.30", "00-1A-2B-3C-4D-30");
  m_slots.Update(2, [](Orvane::ChannelRecord& stSlot) { stSlot.m_strType = "IPC"; });
  Bind(6, "192.168.1.31", "00-1A-2B-3C-4D-31");
  m_pDialog->SlotListChanged();
  QTableWidget* pSlots = m_pDialog->SlotList();
  EXPECT_EQ(Cell(pSlots, 2, 8), "IDS_RECORD_OFF");
  pSlots->selectRow(2);
  QPushButton* pButton = m_pDialog->RecordButton();
  ASSERT_TRUE(pButton->isVisible());
  EXPECT_EQ(pButton->text(), "IDS_RECORD_BUTTON_ON");
  EXPECT_EQ(pButton->geometry(), pSlots->visualItemRect(pSlots->item(2, 8)));
  pButton->click();
  EXPECT_EQ(m_vecStarts, std::vector<int32_t>{2});
  EXPECT_EQ(pButton->text(), "IDS_RECORD_BUTTON_OFF");
  // The 1 s refresh (timer 35327) writes the on text into column 8.
  ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return Cell(pSlots, 2, 8) == "IDS_RECORD_ON"; }));
  pButton->click();
  EXPECT_EQ(m_shell.Calls(), std::vector<std::string>{"StopWindowRecord 2 2"});
  EXPECT_EQ(pButton->text(), "IDS_RECORD_BUTTON_ON");
  // A device added by hand shows the private protocol as its type and has the button too; a row
  // without a device hides it.
  pSlots->selectRow(6);
  EXPECT_EQ(Cell(pSlots, 6, 1), "IDS_PROTOCOL_PRIVATE");
  EXPECT_TRUE(pButton->isVisible());
  pSlots->selectRow(10);
  EXPECT_FALSE(pButton->isVisible());
}

// Every column is at least as wide as its heading and its longest text (a P2P device's cloud id,
// the record state), and never narrower than its base width.
TEST_F(DeviceManageDlgTest, ColumnsShowTheirWholeTexts) {
  Bind(0, "VEXO-DEMO-000001", "VEXO-DEMO-000001", 0);
  m_slots.Update(0, [](Orvane::ChannelRecord& stSlot) {
    stSlot.m_strName = "P2P camera in the entrance hall";
    stSlot.m_strCloudId = "VEXO-DEMO-000001";
    stSlot.m_strSoftVersion = "V2.1.0 build 20240506";
  });
  Bind(1, "192.168.100.200", "00-1A-2B-3C-4D-5E");
  m_pDialog->SlotListChanged();
  m_pDialog->RefreshSlots();
  QTableWidget* pSlots = m_pDialog->SlotList();
  const int anBase[] = {60, 102, 114, 62, 80, 114, 100, 100, 65, 80, 60, 60};
  for (int c = 0; c < pSlots->columnCount(); ++c) {
    EXPECT_GE(pSlots->columnWidth(c), anBase[c]) << c;
    EXPECT_GE(pSlots->columnWidth(c), pSlots->horizontalHeader()->sectionSizeHint(c)) << "heading of " << c;
    for (int r : {0, 1}) {
      const QString strText = Cell(pSlots, r, c);
      EXPECT_GE(pSlots->columnWidth(c), pSlots->fontMetrics().horizontalAdvance(strText) + 6)
          << "row " << r << " column " << c << ": " << strText.toStdString();
    }
  }
}

// Column 1 sorts by the four octets, the next click reverses; twin addresses and addresses
// bound to a slot are red; an offline slot's state is red.
TEST_F(DeviceManageDlgTest, AddressSortAndRedCells) {
  OnlyPrivateDiscovery();
  Bind(0, "10.0.0.1", "00-1A-2B-3C-4D-70");
  Discover({PrivateReply(0x35, 1, 0x01, "10.0.0.10"), PrivateReply(0x35, 1, 0x02, "10.0.0.9"),
            PrivateReply(0x35, 1, 0x03, "9.255.255.255"), PrivateReply(0x35, 1, 0x04, "10.0.0.1"),
            PrivateReply(0x35, 1, 0x05, "10.0.0.9")});
  QTableWidget* pDetected = m_pDialog->DetectedList();
  pDetected->horizontalHeader()->sectionClicked(1);
  const std::vector<std::string> vecAscending{"9.255.255.255", "10.0.0.1", "10.0.0.9", "10.0.0.9", "10.0.0.10"};
  std::vector<std::string> vecDescending(vecAscending.rbegin(), vecAscending.rend());
  const std::vector<std::string> vecFirst = Column(pDetected, 1);
  // The direction flag lives for the program's run: the first click of this test may be either.
  EXPECT_TRUE(vecFirst == vecAscending || vecFirst == vecDescending);
  pDetected->horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(Column(pDetected, 1), vecFirst == vecAscending ? vecDescending : vecAscending);
  for (int r = 0; r < pDetected->rowCount(); ++r) {
    const std::string strAddress = Cell(pDetected, r, 1).toStdString();
    const bool bRed = strAddress == "10.0.0.9" || strAddress == "10.0.0.1";
    SCOPED_TRACE(strAddress);
    EXPECT_EQ(pDetected->item(r, 1)->foreground().color(), bRed ? QColor(255, 0, 0) : QColor(0, 0, 0));
    EXPECT_EQ(pDetected->item(r, 0)->foreground().color(), QColor(0, 0, 0));
  }
  m_pDialog->SlotListChanged();
  QTableWidget* pSlots = m_pDialog->SlotList();
  EXPECT_EQ(pSlots->item(0, 4)->foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(pSlots->item(0, 2)->foreground().color(), QColor(0, 0, 0));
  m_slots.Update(0, [](Orvane::ChannelRecord& stSlot) { stSlot.m_nLinkStatus = Orvane::eLinkStreaming; });
  m_pDialog->RefreshSlots();
  EXPECT_EQ(Cell(pSlots, 0, 4), "IDS_DEVICE_ONLINE");
  EXPECT_EQ(pSlots->item(0, 4)->foreground().color(), QColor(0, 0, 0));
}

// A refused login says so in the state column when the list is filled, and the 1 s refresh keeps
// the reason instead of overwriting it with "offline".
TEST_F(DeviceManageDlgTest, ARefusedLoginKeepsItsReasonThroughTheRefresh) {
  Bind(0, "10.0.0.1", "00-1A-2B-3C-4D-70");
  m_slots.Update(0, [](Orvane::ChannelRecord& stSlot) { stSlot.m_nLinkStatus = Orvane::eLinkLoginRefused; });
  m_pDialog->SlotListChanged();
  QTableWidget* pSlots = m_pDialog->SlotList();
  EXPECT_EQ(Cell(pSlots, 0, 4), "IDS_LOGIN_REFUSED");
  m_pDialog->RefreshSlots();
  EXPECT_EQ(Cell(pSlots, 0, 4), "IDS_LOGIN_REFUSED");
  EXPECT_EQ(pSlots->item(0, 4)->foreground().color(), QColor(255, 0, 0));
}

// Manual add without a slot: the tip stands in the dialog (not only in the main window's tip,
// which fades behind it) through the refreshes, until the next command.
TEST_F(DeviceManageDlgTest, ACommandsTipStandsInTheDialogUntilTheNextCommand) {
  auto* pStatus = qobject_cast<QLabel*>(WindowKit::FindChildControl(m_pDialog.get(), CDeviceManageDlg::kStatusLine));
  ASSERT_NE(pStatus, nullptr);
  EXPECT_EQ(pStatus->text().toStdString(), "");
  Click(1018);
  EXPECT_EQ(m_vecModal.size(), 0u);
  EXPECT_EQ(pStatus->text().toStdString(), "IDS_TIP_CHANNEL_NOT_SELECT");
  EXPECT_TRUE(pStatus->isVisible());
  if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR"))
    m_pDialog->grab().save(QString::fromUtf8(pszFolder) + "/manager-tip.png");
  for (int i = 0; i < 3; ++i) m_pDialog->RefreshSlots();
  QCoreApplication::processEvents();
  EXPECT_EQ(pStatus->text().toStdString(), "IDS_TIP_CHANNEL_NOT_SELECT");
  // The next command replaces it.
  OnlyPrivateDiscovery();
  Click(1013);
  EXPECT_EQ(pStatus->text().toStdString(), "IDS_SEARCHING");
}

// The search line: searching while the round runs, the count found so far, and once the
// replies are in, what was found, "nothing found" included.
TEST_F(DeviceManageDlgTest, TheSearchSaysThatItSearchesAndWhatItFound) {
  auto* pStatus = qobject_cast<QLabel*>(WindowKit::FindChildControl(m_pDialog.get(), CDeviceManageDlg::kStatusLine));
  ASSERT_NE(pStatus, nullptr);
  OnlyPrivateDiscovery();
  const struct {
    std::vector<DeviceProbeInfo> vecReplies;
    const char* pszSearching;
    const char* pszDone;
  } aCases[] = {
      {{}, "IDS_SEARCHING", "IDS_SEARCH_NOTHING_FOUND"},
      {{PrivateReply(0x35, 1, 0x01, "10.0.0.10")}, "IDS_SEARCHING_FOUND", "IDS_SEARCH_FOUND_ONE"},
      {{PrivateReply(0x35, 1, 0x01, "10.0.0.10"), PrivateReply(0x35, 1, 0x02, "10.0.0.11")},
       "IDS_SEARCHING_FOUND", "IDS_SEARCH_FOUND"},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(stCase.pszDone);
    Click(1013);
    EXPECT_EQ(pStatus->text().toStdString(), "IDS_SEARCHING");
    for (const DeviceProbeInfo& stReply : stCase.vecReplies) m_adapter.Deliver(stReply);
    if (!stCase.vecReplies.empty()) {
      ASSERT_TRUE(UiTest::ProcessEventsUntil(
          [&] { return m_pDialog->DetectedList()->rowCount() == static_cast<int>(stCase.vecReplies.size()); }));
      EXPECT_EQ(pStatus->text().toStdString(), stCase.pszSearching);
    }
    ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return pStatus->text().toStdString() == stCase.pszDone; }))
        << pStatus->text().toStdString();
    if (const char* pszFolder = std::getenv("ORVANE_SCREENSHOT_DIR"))
      m_pDialog->grab().save(QString::fromUtf8(pszFolder) + "/manager-" + stCase.pszDone + ".png");
  }
}

// Manual add through the add device dialog: P2P with count 8, boxes 3 and 8 cleared binds six
// slots from the selected one with device channels 0, 1, 3, 4, 5, 6.
TEST_F(DeviceManageDlgTest, ManualAddThroughTheAddDeviceDialog) {
  m_pDialog->SlotList()->selectRow(10);
  m_fnAnswer = [](QDialog& dialog) {
    auto& add = dynamic_cast<CAddDeviceDlg&>(dialog);
    qobject_cast<QComboBox*>(WindowKit::FindChildControl(&add, 1143))->setCurrentIndex(2);
    qobject_cast<QComboBox*>(WindowKit::FindChildControl(&add, 1144))->setCurrentIndex(2);
    EXPECT_FALSE(WindowKit::FindChildControl(&add, 1024)->isVisibleTo(&add));
    EXPECT_TRUE(WindowKit::FindChildControl(&add, 1057)->isVisibleTo(&add));
    qobject_cast<QCheckBox*>(WindowKit::FindChildControl(&add, CAddDeviceDlg::BoxId(2)))->setChecked(false);
    qobject_cast<QCheckBox*>(WindowKit::FindChildControl(&add, CAddDeviceDlg::BoxId(7)))->setChecked(false);
    qobject_cast<QLineEdit*>(WindowKit::FindChildControl(&add, 1023))->setText("VEXO-5");
    add.OnOk();
    return add.result();
  };
  Click(1018);
  ASSERT_EQ(m_vecModal.size(), 1u);
  std::vector<int32_t> vecChannels;
  for (int32_t w = 10; w < 20; ++w) {
    const Orvane::ChannelRecord stSlot = m_slots.Get(w);
    if (stSlot.m_strIp == "VEXO-5") vecChannels.push_back(stSlot.m_nPort);
  }
  EXPECT_EQ(vecChannels, (std::vector<int32_t>{0, 1, 3, 4, 5, 6}));
  EXPECT_EQ(Cell(m_pDialog->SlotList(), 10, 2), "VEXO-5");
  EXPECT_EQ(SavedList()[15].m_strIp, "VEXO-5");
}

// A cloud id typed before the channel count is chosen stays in its field, whichever count.
TEST_F(DeviceManageDlgTest, ACloudIdTypedBeforeTheChannelCountStays) {
  m_pDialog->SlotList()->selectRow(20);
  m_fnAnswer = [](QDialog& dialog) {
    auto& add = dynamic_cast<CAddDeviceDlg&>(dialog);
    qobject_cast<QComboBox*>(WindowKit::FindChildControl(&add, 1143))->setCurrentIndex(2);
    auto* pCloudId = qobject_cast<QLineEdit*>(WindowKit::FindChildControl(&add, 1023));
    QTest::keyClicks(pCloudId, "VEXO-7");
    auto* pCount = qobject_cast<QComboBox*>(WindowKit::FindChildControl(&add, 1144));
    for (int nIndex : {1, 2, 0, 1}) {
      pCount->setCurrentIndex(nIndex);
      EXPECT_EQ(pCloudId->text().toStdString(), "VEXO-7") << nIndex;
    }
    add.OnOk();
    return add.result();
  };
  Click(1018);
  ASSERT_EQ(m_vecModal.size(), 1u);
  EXPECT_EQ(m_slots.Get(20).m_strIp, "VEXO-7");
}

// The add dialog's labels 1019, 1020, 1047 and 1048 show the rows of IDD_ADD_DEVICE_DLG in the
// language table, whatever the texts by name say; the dialog names the rows it took.
TEST(AddDeviceDialogTexts, TheLabelsTakeTheDialogsRowsOfTheLanguageTable) {
  UiTest::App();
  const DesktopTest::CTempFolder folder;
  std::filesystem::create_directories(folder.Sub("config/language/en"));
  ASSERT_TRUE(DesktopTest::WriteFile(folder.Sub("config/language/en/Language.xml"),
                                     R"(<?xml version="1.0" encoding="UTF-8"?>
<ContentConfig><ModuleName name="Orvane"><StringRS/>
<DialogRS name="IDD_ADD_DEVICE_DLG" title="Add device">
<LanguageID did="1019" memo="Account" /><LanguageID did="1020" memo="Secret" />
<LanguageID did="1047" memo="Speaks" /><LanguageID did="1048" memo="Inputs" />
</DialogRS></ModuleName></ContentConfig>
)"));
  const std::string strWasFolder = ProgramFolder();
  SetProgramFolder(folder.Path());
  setenv("LANG", "en_US.UTF-8", 1);
  {
    CAddDeviceDlg dialog("Add", "admin", "", [](const std::string& strId) { return "<" + strId + ">"; },
                         [](const Orvane::CAddDeviceForm::Device&) {}, {});
    for (const auto& [nId, pszText] : std::initializer_list<std::pair<int32_t, const char*>>{
             {1019, "Account"}, {1020, "Secret"}, {1047, "Speaks"}, {1048, "Inputs"}}) {
      auto* pLabel = qobject_cast<QLabel*>(WindowKit::FindChildControl(&dialog, nId));
      ASSERT_NE(pLabel, nullptr) << nId;
      EXPECT_EQ(pLabel->text().toStdString(), pszText) << nId;
    }
    EXPECT_EQ(dialog.property("languageDialog").toString().toStdString(), "IDD_ADD_DEVICE_DLG");
  }
  SetProgramFolder(strWasFolder);
}

// An empty address keeps the add dialog open with IDS_TIP_DEVICE_IP.
TEST_F(DeviceManageDlgTest, AddDeviceWithoutAddressShowsTheMessage) {
  m_pDialog->SlotList()->selectRow(0);
  std::vector<std::string> vecMessages;
  m_fnAnswer = [&](QDialog& dialog) {
    if (auto* pAdd = dynamic_cast<CAddDeviceDlg*>(&dialog)) {
      bool bClosed = false;
      const QMetaObject::Connection closed =
          QObject::connect(pAdd, &QDialog::finished, pAdd, [&bClosed] { bClosed = true; });
      pAdd->OnOk();
      QObject::disconnect(closed);
      EXPECT_FALSE(bClosed);
      return 0;
    }
    auto* pLabel = dialog.findChild<QLabel*>();
    vecMessages.push_back(pLabel != nullptr ? pLabel->text().toStdString() : "");
    return 1;
  };
  Click(1018);
  EXPECT_EQ(vecMessages, std::vector<std::string>{"IDS_TIP_DEVICE_IP"});
  EXPECT_EQ(m_slots.Get(0).m_strIp, "");
}

// A recorder of 4 channels: the NVR dialog shows boxes 1-4; select all binds channels 0-3.
TEST_F(DeviceManageDlgTest, RecorderChannelsThroughTheNvrDialog) {
  OnlyPrivateDiscovery();
  m_adapter.AcceptLogin("192.168.1.40", "admin", "480372");
  Discover({PrivateReply(0x78, 4, 0x40, "192.168.1.40")});
  m_fnAnswer = [](QDialog& dialog) {
    auto& nvr = dynamic_cast<CAddNVRChannelDlg&>(dialog);
    EXPECT_TRUE(nvr.Box(3)->isVisibleTo(&nvr));
    EXPECT_FALSE(nvr.Box(4)->isVisibleTo(&nvr));
    nvr.SelectAll()->click();
    qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(&nvr, 1021))->click();
    return nvr.result();
  };
  m_pDialog->DetectedList()->selectRow(0);
  m_pDialog->SlotList()->selectRow(0);
  Click(1014);
  ASSERT_EQ(m_vecModal.size(), 1u);
  for (int32_t w = 0; w < 4; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(m_slots.Get(w).m_strIp, "192.168.1.40");
    EXPECT_EQ(m_slots.Get(w).m_nDevChannel, w);
  }
  EXPECT_EQ(m_slots.Get(4).m_strIp, "");
  EXPECT_EQ(m_pDialog->DetectedList()->rowCount(), 0);
}

// The modify name and address dialogs: confirm returns the text (unchanged, or empty), quit 0.
TEST(SmallDeviceDialogsTest, ModifyNameAndAddress) {
  UiTest::App();
  const TextOfId fnText = [](const std::string& strId) { return strId; };
  {
    CModifyDeviceNameDlg dialog("Front door", "title", fnText);
    dialog.show();
    EXPECT_EQ(dialog.NameEdit()->selectedText(), "Front door");
    dialog.NameEdit()->clear();
    qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(&dialog, 1070))->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.GetName(), "");
  }
  {
    CModifyDeviceNameDlg dialog("Front door", "title", fnText);
    qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(&dialog, 1071))->click();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.GetName(), "");
  }
  {
    CModifyDeviceIpDlg dialog("prompt", "10.0.0.9", "title", fnText);
    qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(&dialog, 1070))->click();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.GetAddress(), "10.0.0.9");
  }
  {
    CModifyDeviceIpDlg dialog("prompt", "10.0.0.9", "title", fnText);
    dialog.AddressControl()->Field(3)->setText("");
    dialog.AddressControl()->Field(2)->setText("12");
    qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(&dialog, 1070))->click();
    EXPECT_EQ(dialog.GetAddress(), "10.0.12.0");
  }
  {
    CModifyDeviceIpDlg dialog("prompt", "10.0.0.9", "title", fnText);
    qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(&dialog, 1071))->click();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.GetAddress(), "");
  }
}

// Network settings of a found device through 1024: the refusals come in the order address,
// mask, gateway and keep the dialog open; a saved change goes to the device with its log row.
TEST_F(DeviceManageDlgTest, NetworkSettingsRefuseInOrderThenSend) {
  OnlyPrivateDiscovery();
  Discover({PrivateReply(0x35, 1, 0x21, "192.168.1.21")});
  std::vector<std::string> vecMessages;
  m_fnAnswer = [&](QDialog& dialog) {
    auto* pConfig = dynamic_cast<CConfigDlg*>(&dialog);
    if (pConfig == nullptr) {
      vecMessages.push_back(dialog.findChild<QLabel*>()->text().toStdString());
      return 1;
    }
    EXPECT_EQ(qobject_cast<QLineEdit*>(WindowKit::FindChildControl(pConfig, 1078))->text(), "00-1A-2B-3C-4D-21");
    pConfig->AddressControl(1129)->SetAddress("");
    pConfig->AddressControl(1073)->SetAddress("0.0.0.0");
    pConfig->AddressControl(1074)->SetAddress("");
    pConfig->OnSave();
    pConfig->AddressControl(1129)->SetAddress("192.168.1.21");
    pConfig->OnSave();
    pConfig->AddressControl(1073)->SetAddress("255.255.255.0");
    pConfig->OnSave();
    EXPECT_EQ(pConfig->result(), 0);
    pConfig->AddressControl(1074)->SetAddress("192.168.1.254");
    pConfig->PortEdit()->setText("6001");
    pConfig->OnSave();
    return pConfig->result();
  };
  m_pDialog->DetectedList()->selectRow(0);
  Click(1024);
  EXPECT_EQ(vecMessages, (std::vector<std::string>{"IDS_MSGIPERR", "IDS_MSGMASKERR", "IDS_MSGGWERR"}));
  const auto vecSent = m_adapter.SetDeviceConfigs();
  ASSERT_EQ(vecSent.size(), 1u);
  const DeviceProbeInfo& stSent = vecSent[0].stInfo;
  EXPECT_STREQ(reinterpret_cast<const char*>(&stSent) + Orvane::ProbeRecord::kGateway, "192.168.1.254");
  EXPECT_FALSE(LogRows().empty());
}

// The diagnosis lists bound windows only, with the texts of the opening; the colours follow the
// live state; Escape does not close it.
TEST_F(DeviceManageDlgTest, DiagnosisListsBoundWindowsAndFollowsTheLiveState) {
  Bind(1, "192.168.1.50", "");
  Bind(4, "VEXO-7", "", 0);
  m_slots.Update(1, [](Orvane::ChannelRecord& stSlot) { stSlot.m_nLinkStatus = 7; });
  m_slots.Update(4, [](Orvane::ChannelRecord& stSlot) { stSlot.m_nLinkStatus = Orvane::eLinkStreaming; });
  m_slots.Update(9, [](Orvane::ChannelRecord& stSlot) { stSlot.m_strName = "named, no address"; });
  m_fnAnswer = [&](QDialog& dialog) {
    auto& state = dynamic_cast<CDeviceStateDlg&>(dialog);
    QTableWidget* pList = state.List();
    EXPECT_EQ(pList->rowCount(), 2);
    EXPECT_EQ(pList->item(0, 0)->text(), "192.168.1.50");
    EXPECT_EQ(pList->item(0, 1)->text(), "IDS_DEVSTATE_LINKERR");
    EXPECT_EQ(pList->item(0, 2)->text(), "IDS_DEVSTATE_LINKERR_6");
    EXPECT_EQ(pList->item(0, 1)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(pList->item(1, 1)->text(), "IDS_DEVSTATE_LINKED");
    EXPECT_NE(pList->item(1, 1)->foreground().color(), QColor(255, 0, 0));
    // Window 1 reconnects: default colours at the next repaint, the texts stay.
    m_slots.Update(1, [](Orvane::ChannelRecord& stSlot) { stSlot.m_nLinkStatus = Orvane::eLinkConnecting; });
    state.Recolour();
    EXPECT_NE(pList->item(0, 1)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(pList->item(0, 1)->text(), "IDS_DEVSTATE_LINKERR");
    state.show();
    QTest_KeyEscape(state);
    EXPECT_TRUE(state.isVisible());
    return 0;
  };
  Click(1023);
  EXPECT_EQ(m_vecModal.size(), 1u);
}

// The diagnosis has a Close button of its own (Escape leaves it open).
TEST_F(DeviceManageDlgTest, TheDiagnosisClosesByItsOwnButton) {
  Bind(1, "192.168.1.50", "");
  m_fnAnswer = [&](QDialog& dialog) {
    dialog.show();
    auto* pClose = qobject_cast<QAbstractButton*>(WindowKit::FindChildControl(&dialog, CDeviceStateDlg::kCloseButton));
    EXPECT_NE(pClose, nullptr);
    if (pClose == nullptr) return -1;
    EXPECT_TRUE(pClose->isVisible());
    EXPECT_EQ(pClose->text().toStdString(), "IDS_QUIT");
    pClose->click();
    EXPECT_FALSE(dialog.isVisible());
    return dialog.result();
  };
  Click(1023);
  EXPECT_EQ(m_vecModal.size(), 1u);
}

// Enter in the rename dialog's field renames the selected slot's device.
TEST_F(DeviceManageDlgTest, EnterInTheRenameDialogRenames) {
  Bind(2, "192.168.1.52", "00-1A-2B-3C-4D-52");
  m_pDialog->SlotListChanged();
  m_pDialog->SlotList()->selectRow(2);
  m_fnAnswer = [](QDialog& dialog) {
    auto& rename = dynamic_cast<CModifyDeviceNameDlg&>(dialog);
    rename.show();
    rename.NameEdit()->clear();
    QTest::keyClicks(rename.NameEdit(), "Gate");
    QTest::keyClick(rename.NameEdit(), Qt::Key_Return);
    EXPECT_FALSE(rename.isVisible());
    return rename.result();
  };
  Click(1020);
  ASSERT_EQ(m_vecModal.size(), 1u);
  EXPECT_EQ(m_slots.Get(2).m_strName, "Gate");
  EXPECT_EQ(Cell(m_pDialog->SlotList(), 2, 7), "Gate");
}

// The upgrade of the checked slots: a modeless dialog whose rows follow the posted statuses; it
// outlives the device manager while its upload runs and goes once hidden and done.
TEST_F(DeviceManageDlgTest, UpgradeRowsFollowPostedStatusesAndOutliveTheManager) {
  Bind(3, "192.168.1.3", "00-1A-2B-3C-4D-03");
  m_adapter.AcceptLogin("192.168.1.3", "admin", "p");
  UserLoginPara stPara{};
  std::strcpy(stPara.ServerIP, "192.168.1.3");
  std::strcpy(stPara.UName, "admin");
  std::strcpy(stPara.UPass, "p");
  int32_t hUser = -1;
  ASSERT_EQ(m_adapter.UserLogin(&hUser, 0, &stPara), 0);
  m_slots.LoginHandle(3).store(hUser);
  m_pDialog->SlotListChanged();
  m_pDialog->SlotList()->item(3, 0)->setCheckState(Qt::Checked);
  Click(1021);
  QPointer<QDialog> pUpgradeDialog = m_pDialog->LastUpgrade();
  ASSERT_NE(pUpgradeDialog, nullptr);
  auto* pUpgrade = dynamic_cast<CDeviceUpdateDlg*>(pUpgradeDialog.data());
  ASSERT_EQ(pUpgrade->List()->rowCount(), 1);
  EXPECT_EQ(pUpgrade->List()->item(0, 1)->text(), "192.168.1.3");
  const std::string strFile = m_folder.Sub("fw.gz");
  DesktopTest::WriteFile(strFile, std::string(1000, 'x'));
  pUpgrade->ChooseFile(QString::fromStdString(strFile));
  EXPECT_EQ(pUpgrade->PathEdit()->text().toStdString(), strFile);
  pUpgrade->OnStart();
  ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return m_adapter.CountOf("FileUploadControl") == 1; }));
  const int32_t hUpload = m_adapter.UploadOfUser(hUser);
  m_adapter.DeliverUploadStatus(hUpload, 0, 429);
  ASSERT_TRUE(UiTest::ProcessEventsUntil(
      [&] { return pUpgrade->List()->item(0, 3)->text() == "IDS_UPGRADINGPERCENT[42%]"; }));
  // The device manager closes; the upgrade goes on and its statuses still reach the dialog.
  EXPECT_TRUE(pUpgrade->isVisible());
  m_pDialog.reset();
  ASSERT_FALSE(pUpgradeDialog.isNull());
  EXPECT_TRUE(pUpgrade->isVisible());
  EXPECT_EQ(pUpgrade->parent(), nullptr);
  pUpgrade->hide();
  m_adapter.DeliverUploadStatus(hUpload, 5, 1000);
  ASSERT_TRUE(UiTest::ProcessEventsUntil([&] { return pUpgradeDialog.isNull(); }));
  EXPECT_EQ(m_adapter.UploadsClosed(), std::vector<int32_t>{hUpload});
  EXPECT_EQ(LogRows().back(), "8 192.168.1.3");
}

namespace {

// The program's dialog factory on a core of its own with the scripted adapter.
class QuickAddFactoryTest : public ::testing::Test {
 protected:
  static std::string StatusLine(CQuickAddDlg& dialog) {
    auto* pStatus = qobject_cast<QLabel*>(WindowKit::FindChildControl(&dialog, CQuickAddDlg::kStatusLine));
    return pStatus != nullptr ? pStatus->text().toStdString() : std::string("(no search line)");
  }
  UiTest::CTestCore m_core;
  UiTest::CFakeTexts m_texts;
  ManageTest::CScriptedAdapter m_adapter;
};

}  // namespace

// Message 1030 for window w opens the quick add of w: discovery starts at opening, the list shows
// what was found, Add binds the selected device to window w, saves the list and closes.
TEST_F(QuickAddFactoryTest, QuickAddBindsItsWindow) {
  UiTest::App();
  UiTest::CFakeDialogs others;
  COrvaneDialogs dialogs(m_core.Core(), m_texts, others, &m_adapter);
  int nStep = 0;
  QTimer driver;
  QElapsedTimer elapsed;
  elapsed.start();
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* pQuick = dynamic_cast<CQuickAddDlg*>(QApplication::activeModalWidget());
    if (pQuick == nullptr) return;
    if (elapsed.elapsed() > 60000) {
      pQuick->done(0);
      return;
    }
    if (nStep == 0 && m_adapter.CountOf("RegisterDetectOver") > 0) {
      EXPECT_EQ(pQuick->Controller().Window(), 6);
      m_adapter.DetectOver();
      nStep = 1;
    } else if (nStep == 1 && m_adapter.CountOf("DeviceProbeExStart2") > 0) {
      m_adapter.Deliver(PrivateReply(0x35, 1, 0x61, "127.0.0.61"));
      nStep = 2;
    } else if (nStep == 2 && pQuick->List()->rowCount() == 1 &&
               StatusLine(*pQuick) == "Search done: 1 device found.") {
      pQuick->List()->selectRow(0);
      qobject_cast<QAbstractButton*>(pQuick->Button(1067))->click();
      nStep = 3;
    }
  });
  driver.start(20);
  // The add button of window 6 posts message 1030 with the window; the main window's handler
  // runs the quick add of that window.
  OrvaneUi::ShellState state;
  UiTest::CFakeView view;
  ControlPanelOptions stPanel;
  stPanel.bStartWatchdog = false;
  CControlPanelController panel(m_core.Core(), state, view, dialogs, m_texts, stPanel);
  CMainWindowController controller(m_core.Core(), state, view, dialogs, m_texts, panel, m_core.Folder().Path());
  controller.OnMessage(kMsgQuickAdd, 6, 0);
  driver.stop();
  EXPECT_EQ(nStep, 3);
  EXPECT_EQ(m_core.Core().Slots().Get(6).m_strIp, "127.0.0.61");
  EXPECT_EQ(m_core.Core().Slots().Get(6).m_strMAC, "00-1A-2B-3C-4D-61");
  // The dialogs built elsewhere go to the factory given.
  dialogs.SystemSettings();
  EXPECT_TRUE(dialogs.RemoteReplay(3));
  EXPECT_EQ(others.m_vecOpened, (std::vector<std::string>{"SystemSettings", "RemoteReplay 3"}));
}

// The quick add searches as it opens: its line says so, and that nothing was found when no
// device answered.
TEST_F(QuickAddFactoryTest, QuickAddSaysThatItSearchesAndThatNothingWasFound) {
  UiTest::App();
  UiTest::CFakeDialogs others;
  COrvaneDialogs dialogs(m_core.Core(), m_texts, others, &m_adapter);
  std::vector<std::string> vecLines;
  QTimer driver;
  QElapsedTimer elapsed;
  elapsed.start();
  QObject::connect(&driver, &QTimer::timeout, [&] {
    auto* pQuick = dynamic_cast<CQuickAddDlg*>(QApplication::activeModalWidget());
    if (pQuick == nullptr) return;
    const std::string strLine = StatusLine(*pQuick);
    if (vecLines.empty() || vecLines.back() != strLine) vecLines.push_back(strLine);
    if (m_adapter.CountOf("RegisterDetectOver") > 0 && m_adapter.CountOf("DeviceProbeExStart2") == 0) {
      m_adapter.DetectOver();
    }
    if (elapsed.elapsed() > 60000 || strLine.rfind("Search done", 0) == 0) pQuick->done(0);
  });
  driver.start(20);
  dialogs.QuickAdd(2);
  driver.stop();
  ASSERT_FALSE(vecLines.empty());
  EXPECT_EQ(vecLines.front(), "Searching the network for devices...");
  EXPECT_EQ(vecLines.back(),
            "Search done: nothing found. No device that is not added yet answered; check that the devices are on "
            "and on this network.");
}
