/*
 * Drives the camera configuration dialog and its pages as a user would and checks what reaches the
 * camera. A scripted fake camera supplies the settings blocks, the test opens the frame dialog,
 * moves by navigation buttons and tabs, edits the page's controls and saves. The results are read
 * from three places: the set commands and bytes the fake camera recorded, the message keys and the
 * messages posted to the main view. Blocks are scripted before the dialog opens, and recorded
 * calls are cleared before the step under test. Frame state and loaded language texts outlive a
 * dialog, so tests reset or unload them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>


#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QCoreApplication>
#include <QPointer>
#include <QDateTimeEdit>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include "CCameraConfigDlg.h"
#include "CDialogTextMap.h"
#include "CWidgetTextTarget.h"
#include "UserPagesModel.h"
#include "LanguageDoc.h"
#include "CameraConfigTexts.h"
#include "CCommonPageWidget.h"
#include "CAlarmPagesWidgets.h"
#include "OsdFontModel.h"
#include "CNetworkPageWidget.h"
#include "CLinkageDialogs.h"
#include "COsdDialogs.h"
#include "CSelectFontDlg.h"
#include "CUserPagesWidgets.h"
#include "CWifiPageWidget.h"
#include "WifiPageModel.h"
#include "CFakeCamera.h"
#include "CMaintainPage.h"
#include "KestoQtTestApplication.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// Gives each test a fake camera filled with the typical blocks and collects what the dialogs say
// and post. GoogleTest builds a new fixture per test, so the vectors and the camera's recorded
// calls start empty.
class WidgetsTest : public ::testing::Test {
 protected:
  // The Qt application has to exist before any widget is built, so it comes first. The blocks are
  // scripted here, before the test body, which may replace some of them ahead of Open().
  void SetUp() override {
    KestoTest::QtApplication();
    CCameraFrameModel::ResetForTests();
    tagCameraBlocks::Typical().ScriptInto(camera);
  }
  // The frame model's state is static and would otherwise reach the next test, whose first dialog
  // expects to open on the System group.
  void TearDown() override { CCameraFrameModel::ResetForTests(); }
  // Builds the dialog without showing it. Its message handler stands in for message boxes, so a
  // refused save or a failed read is recorded and the test runs on without waiting for a click.
  std::unique_ptr<CCameraConfigDlg> Open(const tagCameraDevice& stDevice) {
    // A fixed clock lets the shown time be compared as text: 1773493509 is 13:05:09 UTC on 14
    // March 2026.
    auto pDialog = std::make_unique<CCameraConfigDlg>(camera, stDevice, nullptr, [] { return std::time_t{1773493509}; });
    // Both handlers write to the fixture through this, so the dialog must not be used after the
    // fixture is gone. The handler's second argument is dropped; tests compare the first one, a
    // text key.
    pDialog->SetMessageHandler([this](const std::string& strText, const std::string&) { vecMessages.push_back(strText); });
    pDialog->SetMainViewPoster([this](uint32_t dwMessage, uintptr_t) { vecPosts.push_back(dwMessage); });
    return pDialog;
  }
  // Tests call ClearCalls() just before the step they check, so that SetCommands() and Sets()[0]
  // hold what that step sent and not earlier traffic.
  CFakeCamera camera;
  std::vector<std::string> vecMessages;
  std::vector<uint32_t> vecPosts;
};

TEST_F(WidgetsTest, TheFrameOpensOnTheSystemGroupAndSwitchesGroupsAndTabs) {
  // No alarm inputs and no storage: the buttons of those groups are then absent, and Button()
  // answers null for them instead of a disabled button.
  auto pDialog = Open(CameraOfType(113, 0, false));
  EXPECT_EQ(pDialog->Button(2), nullptr);  // no alarm inputs
  EXPECT_EQ(pDialog->Button(5), nullptr);  // no storage
  ASSERT_NE(pDialog->Button(8), nullptr);
  EXPECT_TRUE(pDialog->Button(0)->isChecked());
  ASSERT_EQ(pDialog->TabBar()->count(), 2);
  EXPECT_EQ(pDialog->TabBar()->tabText(1), QStringLiteral("Network"));
  ASSERT_NE(pDialog->CommonPage(), nullptr);
  EXPECT_EQ(pDialog->CurrentPage(), pDialog->CommonPage());
  EXPECT_EQ(pDialog->CommonPage()->m_pName->text(), QStringLiteral("Gate camera"));

  pDialog->Button(6)->click();
  EXPECT_TRUE(pDialog->Button(6)->isChecked());
  EXPECT_FALSE(pDialog->Button(0)->isChecked());
  ASSERT_EQ(pDialog->TabBar()->count(), 2);
  // Changing the tab bar's index emits its signal at once, so the page switch is finished when the
  // next line looks at it.
  pDialog->TabBar()->setCurrentIndex(1);
  EXPECT_EQ(pDialog->Tabs().CurrentPageId(), PageId::kOnlineUsers);
  EXPECT_EQ(pDialog->CurrentPage(), pDialog->PageWidget(PageId::kOnlineUsers));
  EXPECT_EQ(pDialog->CurrentPage()->objectName(), QStringLiteral("CUserOnline"));
}

TEST_F(WidgetsTest, TheToolBarOpensOneDialogPerOwnerAndReopensItOnTheSystemGroup) {
  QWidget owner;
  int nNewWindows = 0;
  // Called for a newly made window only. The second opening reuses the first dialog and leaves the
  // count at 1, so set-up placed in this callback runs once per window.
  const auto fnNew = [&](CCameraConfigDlg& dialog) {
    ++nNewWindows;
    dialog.SetMessageHandler([this](const std::string& strText, const std::string&) { vecMessages.push_back(strText); });
  };
  CCameraConfigDlg* pFirst = ShowToolBarConfigDialog(camera, CameraOfType(113), &owner, fnNew);
  ASSERT_NE(pFirst, nullptr);
  // Leaves the System group on purpose: the reopening below must bring button 0 and the common
  // page back, not the group used last.
  pFirst->Button(3)->click();
  EXPECT_TRUE(pFirst->Button(3)->isChecked());
  CCameraConfigDlg* pSecond = ShowToolBarConfigDialog(camera, CameraOfType(113), &owner, fnNew);
  EXPECT_EQ(pSecond, pFirst);
  EXPECT_EQ(nNewWindows, 1);
  EXPECT_EQ(owner.findChildren<CCameraConfigDlg*>().size(), 1);
  EXPECT_TRUE(pFirst->isVisible());
  EXPECT_TRUE(pFirst->Button(0)->isChecked());
  EXPECT_EQ(pFirst->CurrentPage(), pFirst->CommonPage());
  // Closed, the window goes; the next opening makes a new one.
  QPointer<CCameraConfigDlg> pClosed = pFirst;
  pFirst->close();
  // close() only schedules the deletion. No event loop runs in the test, so the deferred deletes
  // are delivered by hand; without this the QPointer would still hold the old dialog.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(pClosed.isNull());
  CCameraConfigDlg* pThird = ShowToolBarConfigDialog(camera, CameraOfType(113), &owner, fnNew);
  EXPECT_EQ(nNewWindows, 2);
  EXPECT_EQ(owner.findChildren<CCameraConfigDlg*>().size(), 1);
  // The dialog is a child of the owner, which would delete it later anyway; deleting it here
  // detaches it first, so it is not freed twice.
  delete pThird;
  EXPECT_TRUE(vecMessages.empty());
}

// The tool bar's dialog stands centred over its owner's window at each opening: the first, after
// the user moved it, after the window grew, and after it was closed and opened again.
TEST_F(WidgetsTest, TheToolBarsDialogShowsCentredOverItsOwnersWindow) {
  QWidget owner;
  owner.resize(1200, 760);
  owner.move(40, 30);
  owner.show();
  QPointer<CCameraConfigDlg> pDialog;
  const struct {
    const char* pszStep;
    std::function<void()> fnBefore;
  } aSteps[] = {
      {"first opening", [] {}},
      {"moved by the user", [&] { pDialog->move(0, 0); }},
      {"the window grew", [&] { owner.resize(owner.width() + 100, owner.height() + 80); }},
      {"closed and opened again",
       [&] {
         // After this step the QPointer is null, and the opening that follows has to build and
         // centre a new window instead of moving the old one.
         pDialog->close();
         QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
       }},
  };
  // The steps build on each other and their order matters: the second moves the dialog the first
  // one opened, and the fourth closes the one the third left over the enlarged owner.
  for (const auto& step : aSteps) {
    SCOPED_TRACE(step.pszStep);
    step.fnBefore();
    pDialog = ShowToolBarConfigDialog(camera, CameraOfType(113), &owner, {});
    ASSERT_FALSE(pDialog.isNull());
    ASSERT_TRUE(pDialog->isVisible());
    EXPECT_EQ(owner.geometry().center(), pDialog->geometry().center());
  }
  delete pDialog.data();
}

TEST_F(WidgetsTest, ANameTypedOnTheCommonPageIsSavedWithItsLattice) {
  auto pDialog = Open(CameraOfType(113));
  camera.ClearCalls();
  QLineEdit* pName = pDialog->CommonPage()->m_pName;
  pName->selectAll();
  // insert() replaces the selected text and emits textEdited, which setText() does not. The page
  // tells a typed name from one filled in by the program by that signal.
  pName->insert(QStringLiteral("Yard"));  // as typed: textEdited
  pDialog->Button(8)->click();
  // One command carries the name, and the main view hears of the change through one posted
  // message.
  EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{126}));
  EXPECT_EQ(vecPosts, (std::vector<uint32_t>{kMsgDeviceNameChanged}));
  EXPECT_TRUE(pDialog->Button(0)->isChecked());
  // Button 8 runs the save and does not stay checked; the group shown before, button 0, remains
  // the selected one.
  EXPECT_FALSE(pDialog->Button(8)->isChecked());
  EXPECT_TRUE(vecMessages.empty());
}

TEST_F(WidgetsTest, TheCommonPageShowsTheClockAndTheFontChooserRendersTheName) {
  // The page turns the fixed time into local time, so the zone is set to UTC before the dialog
  // opens. tzset() makes the C library take up the changed variable.
  setenv("TZ", "UTC", 1);
  tzset();
  auto pDialog = Open(CameraOfType(113));
  CCommonPageWidget* pPage = pDialog->CommonPage();
  // Updates the clock directly, so the test need not wait for a timer.
  pPage->Tick();
  EXPECT_EQ(pPage->m_pClock->text(), QStringLiteral("2026-03-14 Saturday  13:05:09"));
  pPage->Combo(CommonControl::kDateFormat)->setCurrentIndex(1);
  // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user. The
  // page listens to activated(), so the tests emit it by hand after setting the index.
  emit pPage->Combo(CommonControl::kDateFormat)->activated(1);
  pPage->Tick();
  EXPECT_EQ(pPage->m_pClock->text(), QStringLiteral("2026-03-14  13:05:09"));
  // Stands in for the font dialog: it keeps the offered font, changes the height to 24 and returns
  // it as if OK was pressed. An empty optional would mean no choice.
  pPage->SetFontChooser([](const std::string&, const LatticeFont& stFont) {
    LatticeFont stChosen = stFont;
    stChosen.m_nHeight = 24;
    return std::optional<LatticeFont>(stChosen);
  });
  camera.ClearCalls();
  pPage->m_pName->setText(QStringLiteral("Back door"));
  pPage->m_pSetName->click();
  // The set button sends the text now in the edit, "Back door", to be rendered as a lattice,
  // without a save of the whole page.
  EXPECT_EQ(camera.LatticeTexts(), (std::vector<std::string>{"Back door"}));
  // isHidden() asks about the control itself. isVisible() would be false for every control here,
  // as Open() does not show the dialog.
  EXPECT_FALSE(pPage->m_pNtpServer->isHidden());
}

TEST_F(WidgetsTest, AGroupThatCannotBeReadShowsTheLoginError) {
  // Queues one failing answer, error 20, for the read of block 121. It is used up by the first
  // visit to the group, so the second visit reads the typical block.
  camera.QueueGetResult(121, kWholeBlock, 20);
  auto pDialog = Open(CameraOfType(113));
  pDialog->Button(6)->click();
  EXPECT_EQ(vecMessages, (std::vector<std::string>{"IDS_LOGIN_ERROR_09"}));
  EXPECT_EQ(pDialog->TabBar()->count(), 0);
  // Goes to another group and back, which makes the dialog read the users block again. This time
  // the read works and the two tabs appear.
  pDialog->Button(3)->click();
  pDialog->Button(6)->click();
  EXPECT_EQ(pDialog->TabBar()->count(), 2);
}

// The ports are checked in two places. The page itself turns down an HTTP port equal to the
// signalling port while it is typed; a clash of the mobile and media ports is found by Save(),
// which then returns 0.
TEST_F(WidgetsTest, TheNetworkPageFeedsTheSaveAndCorrectsItsPorts) {
  auto pDialog = Open(CameraOfType(113));
  pDialog->TabBar()->setCurrentIndex(1);
  CNetworkPageWidget* pPage = pDialog->NetworkPage();
  ASSERT_NE(pPage, nullptr);
  EXPECT_EQ(pDialog->CurrentPage(), pPage);
  EXPECT_EQ(pPage->m_apAddresses[0]->text(), QStringLiteral("192.168.1.64"));
  EXPECT_EQ(pPage->m_apPorts[1]->text(), QStringLiteral("5050"));
  EXPECT_TRUE(pPage->m_pModeSet->isHidden());
  // An HTTP port equal to the signalling port puts the old one back into the edit.
  pPage->m_apPorts[0]->selectAll();
  // The correction is made within the insert itself: the edit already reads 80 again on the next
  // line, before any save or change of focus.
  pPage->m_apPorts[0]->insert(QStringLiteral("5050"));
  EXPECT_EQ(pPage->m_apPorts[0]->text(), QStringLiteral("80"));
  // A mobile port equal to the media port passes the page and stops the save.
  pPage->m_apPorts[3]->selectAll();
  pPage->m_apPorts[3]->insert(QStringLiteral("5051"));
  // The calls are not cleared again before the second save, so the single 102 found after it also
  // proves that the refused save sent nothing.
  camera.ClearCalls();
  EXPECT_EQ(pDialog->Save(), 0);
  EXPECT_EQ(vecMessages, (std::vector<std::string>{"IDS_PORTSAME_ERROR"}));
  pPage->m_apPorts[3]->selectAll();
  pPage->m_apPorts[3]->insert(QStringLiteral("5060"));
  vecMessages.clear();
  EXPECT_EQ(pDialog->Save(), 1);
  EXPECT_EQ(camera.SetCommands(), (std::vector<uint32_t>{102}));
  // DHCP mode: the address edits lock and the apply button shows.
  pPage->m_pMode->setCurrentIndex(1);
  emit pPage->m_pMode->activated(1);
  EXPECT_FALSE(pPage->m_apAddresses[0]->isEnabled());
  EXPECT_FALSE(pPage->m_pModeSet->isHidden());
}

TEST_F(WidgetsTest, AnOutOfRangePortIsSavedAsTheEditShowsIt) {
  auto pDialog = Open(CameraOfType(113));
  pDialog->TabBar()->setCurrentIndex(1);
  CNetworkPageWidget* pPage = pDialog->NetworkPage();
  ASSERT_NE(pPage, nullptr);
  pPage->m_apPorts[2]->selectAll();
  pPage->m_apPorts[2]->insert(QStringLiteral("70000"));
  // The edit corrects the number while it is typed, so the user sees the value that will be saved.
  // Merely cut to 16 bits, 70000 would have been sent as 4464.
  EXPECT_EQ(pPage->m_apPorts[2]->text(), QStringLiteral("65535"));
  camera.ClearCalls();
  EXPECT_EQ(pDialog->Save(), 1);
  ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{102}));
  EXPECT_EQ(Get16(camera.Sets()[0].vecData, Network::kMediaPort), 65535);
  EXPECT_TRUE(vecMessages.empty());
}

TEST_F(WidgetsTest, AlarmPagesEditTheAlarmBlockThatTheSaveSends) {
  // One alarm input gives the camera the alarm button, which is absent when the count is 0.
  auto pDialog = Open(CameraOfType(113, 1));
  pDialog->Button(2)->click();
  ASSERT_EQ(pDialog->TabBar()->count(), 3);
  auto* pInput = dynamic_cast<CAlarmInPageWidget*>(pDialog->CurrentPage());
  ASSERT_NE(pInput, nullptr);
  pInput->m_pRecord->setCurrentIndex(1);
  emit pInput->m_pRecord->activated(1);
  // Stands in for the name dialog and answers "Gate" with the font it was given.
  pInput->SetNameChooser([](const std::string&, const LatticeFont& stFont) {
    return std::optional<tagChosenName>(tagChosenName{"Gate", stFont});
  });
  pInput->m_pNameSet->click();
  EXPECT_EQ(pInput->m_pName->text(), QStringLiteral("Gate"));
  // Moves to another page before saving, so the test also shows that the input page's edits are
  // kept in the block and do not depend on that page being current.
  pDialog->TabBar()->setCurrentIndex(1);
  auto* pOutput = dynamic_cast<CAlarmOutPageWidget*>(pDialog->CurrentPage());
  ASSERT_NE(pOutput, nullptr);
  camera.ClearCalls();
  EXPECT_EQ(pDialog->Save(), 1);
  // The record choice and the new name travel in one command, as both belong to the same block.
  ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{118}));
  const auto& vecSent = camera.Sets()[0].vecData;
  // The first input's record starts at byte 24, so this is the word at 36. Only bit 0x04, set by
  // the record choice, is tested; the other bits may have any value.
  EXPECT_EQ(Get32(vecSent, 24 + 12) & 0x04, 0x04);
  EXPECT_EQ(Utf8Of(GetWideText(vecSent, 71832 + 4, 21)), "Gate");
}

// The alarm input page links an input to the monitors: "Yes" shows it on the main output, and the
// page's button opens the screen display dialog over the input's monitor mask, whose choice on OK
// is what the save sends; "No" clears the mask and the button waits.
TEST_F(WidgetsTest, TheAlarmInputPageLinksTheInputToTheMonitorsThroughTheScreenDisplayDialog) {
  auto pDialog = Open(CameraOfType(113, 1));
  pDialog->Button(2)->click();
  auto* pInput = dynamic_cast<CAlarmInPageWidget*>(pDialog->CurrentPage());
  ASSERT_NE(pInput, nullptr);
  ASSERT_NE(pInput->m_pScreen, nullptr);
  EXPECT_FALSE(pInput->m_pScreenSet->isEnabled());
  pInput->m_pScreen->setCurrentIndex(1);
  emit pInput->m_pScreen->activated(1);
  EXPECT_TRUE(pInput->m_pScreenSet->isEnabled());
  // The dialog the button opens: the main output checked, the auxiliary one chosen too.
  const struct {
    bool bAccept;
    int32_t nSentMask;
  } kAnswers[] = {{false, 0x01}, {true, 0x21}};
  // The first round cancels: the auxiliary box was checked in the dialog, yet the mask stays 0x01,
  // set by "Yes". The second round accepts and adds 0x20, which makes 0x21.
  for (const auto& stAnswer : kAnswers) {
    SCOPED_TRACE(stAnswer.bAccept);
    int nShown = 0;
    bool bMainChecked = false;
    // The click below does not return until the modal dialog closes, so the timer must be running
    // before it. Its callback is served by the dialog's own event loop, checks the boxes and
    // closes it.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* pShown = qobject_cast<CScreenDisplayDlg*>(QApplication::activeModalWidget());
      // The timer may fire before the dialog is up; it then simply tries again at its next
      // timeout.
      if (pShown == nullptr) return;
      ++nShown;
      bMainChecked = pShown->Box(3121) != nullptr && pShown->Box(3121)->isChecked();
      if (QCheckBox* pAux = pShown->Box(7087)) pAux->setChecked(true);
      stAnswer.bAccept ? pShown->accept() : pShown->reject();
    });
    watch.start();
    pInput->m_pScreenSet->click();
    watch.stop();
    EXPECT_EQ(nShown, 1);
    EXPECT_TRUE(bMainChecked);
    camera.ClearCalls();
    // Both rounds have something to send: the first carries the change made by "Yes", the second
    // the one made by OK.
    EXPECT_EQ(pDialog->Save(), 1);
    ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{118}));
    EXPECT_EQ(Get32(camera.Sets()[0].vecData, 24 + AlarmIn::kMonitorMask), stAnswer.nSentMask);
  }
  pInput->m_pScreen->setCurrentIndex(0);
  emit pInput->m_pScreen->activated(0);
  EXPECT_FALSE(pInput->m_pScreenSet->isEnabled());
  camera.ClearCalls();
  EXPECT_EQ(pDialog->Save(), 1);
  ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{118}));
  // "No" clears the whole mask, the auxiliary output's 0x20 included, and not just the main
  // output's bit that "Yes" had set.
  EXPECT_EQ(Get32(camera.Sets()[0].vecData, 24 + AlarmIn::kMonitorMask), 0);
}

TEST_F(WidgetsTest, UserPagesListAccountsAndSessions) {
  auto stBlocks = tagCameraBlocks::Typical();
  auto& vecUsers = stBlocks[eBlock::eUsers];
  // Account k starts at 12 + 812 * k with a word that marks it as used, and its name follows 4
  // bytes in. For "guard", k = 1, the record is at 824 and the name at 828.
  for (int32_t k = 0; k < 2; ++k) {
    Set32(vecUsers, 12 + 812 * k, 1);
    SetText(vecUsers, 12 + 812 * k + 4, 64, k == 0 ? "admin" : "guard");
  }
  // The first session record starts at 13008, with its own mark in the first word and the user's
  // name 20 bytes in.
  Set32(vecUsers, 13008, 1);
  SetText(vecUsers, 13008 + 20, 64, "guard");
  camera.SetBlock(eBlock::eUsers, vecUsers);
  auto pDialog = Open(CameraOfType(113));
  pDialog->Button(6)->click();
  auto* pUsers = dynamic_cast<CUserPageWidget*>(pDialog->CurrentPage());
  ASSERT_NE(pUsers, nullptr);
  ASSERT_EQ(pUsers->m_pList->rowCount(), 2);
  // The second row, "guard", may be deleted. The first, "admin", may only be edited, so the delete
  // button follows the selected row.
  pUsers->m_pList->selectRow(1);
  EXPECT_TRUE(pUsers->m_pDelete->isEnabled());
  pUsers->m_pList->selectRow(0);
  EXPECT_FALSE(pUsers->m_pDelete->isEnabled());
  EXPECT_TRUE(pUsers->m_pEdit->isEnabled());
  pDialog->TabBar()->setCurrentIndex(1);
  auto* pOnline = dynamic_cast<COnlineUsersWidget*>(pDialog->CurrentPage());
  ASSERT_NE(pOnline, nullptr);
  ASSERT_EQ(pOnline->m_pList->rowCount(), 1);
  EXPECT_EQ(pOnline->m_pList->item(0, 1)->text(), QStringLiteral("guard"));
  EXPECT_EQ(pOnline->m_pList->item(0, 2)->text(), QStringLiteral("Local"));
}

TEST_F(WidgetsTest, TheWifiPageShowsWhenTheCameraHasItAndFeedsTheSave) {
  auto stBlocks = tagCameraBlocks::Typical();
  // This word in the network block says that the camera has Wi-Fi and adds the third tab to the
  // System group, which otherwise has two.
  Set32(stBlocks[eBlock::eNetwork], 20040, 1);
  camera.SetBlock(eBlock::eNetwork, stBlocks[eBlock::eNetwork]);
  auto pDialog = Open(CameraOfType(113));
  ASSERT_EQ(pDialog->TabBar()->count(), 3);
  pDialog->TabBar()->setCurrentIndex(2);
  auto* pWifi = dynamic_cast<CWifiPageWidget*>(pDialog->CurrentPage());
  ASSERT_NE(pWifi, nullptr);
  // setText() emits no textEdited, so the value reaches the save without that signal, unlike the
  // name on the common page.
  pWifi->m_apAddresses[3]->setText(QStringLiteral("9.9.9.9"));
  camera.ClearCalls();
  EXPECT_EQ(pDialog->Save(), 1);
  ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{102}));
  EXPECT_EQ(GetText(camera.Sets()[0].vecData, 17488, 16), "9.9.9.9");
}

// The typical network block of a camera whose wireless interface is on.
std::vector<uint8_t> WirelessNetwork() {
  // Takes a copy of the block, so a caller may change it further; it has no effect until it is
  // passed to SetBlock().
  std::vector<uint8_t> vecNet = tagCameraBlocks::Typical()[eBlock::eNetwork];
  Set32(vecNet, Wifi::kStatus, 1);
  Set32(vecNet, Wifi::kStatusEnable, 1);
  return vecNet;
}

// Filling the controls must not count as an edit. If it did, looking at the page would be enough
// to make the next save write the network block.
TEST_F(WidgetsTest, LoadingTheWifiPageOfADhcpCameraChangesNothingThatASaveWouldSend) {
  std::vector<uint8_t> vecNet = WirelessNetwork();
  Set32(vecNet, Wifi::kDhcp, 1);
  Set32(vecNet, Wifi::kDhcpEnable, 1);
  SetText(vecNet, Wifi::kAddress, 16, "10.0.0.7");
  camera.SetBlock(eBlock::eNetwork, vecNet);
  auto pDialog = Open(CameraOfType(113));
  ASSERT_EQ(pDialog->TabBar()->count(), 3);
  pDialog->TabBar()->setCurrentIndex(2);
  auto* pWifi = dynamic_cast<CWifiPageWidget*>(pDialog->CurrentPage());
  ASSERT_NE(pWifi, nullptr);
  // The order differs from the mode list of the network page, where DHCP is index 1.
  EXPECT_EQ(pWifi->m_pDhcp->currentIndex(), 0);  // DHCP
  EXPECT_FALSE(pWifi->m_apAddresses[0]->isEnabled());
  EXPECT_EQ(Get32(pDialog->Mirror().Working(eBlock::eNetwork), Wifi::kDhcpEnable), 1);
  // Shown again by the System button: still nothing written.
  pDialog->SelectNavButton(0);
  camera.ClearCalls();
  // With nothing changed, Save() still reports success with 1 and sends no command.
  EXPECT_EQ(pDialog->Save(), 1);
  EXPECT_TRUE(camera.SetCommands().empty());
  EXPECT_TRUE(vecMessages.empty());
}

TEST_F(WidgetsTest, TheMaintenancePageEditsBlock131ThatTheSaveSends) {
  auto stBlocks = tagCameraBlocks::Typical();
  Set32(stBlocks[eBlock::eCustom], 80, 1);  // the camera offers automatic maintenance
  auto& vecMaintenance = stBlocks[eBlock::eMaintenance];
  Set32(vecMaintenance, 4, 1);            // valid
  Set32(vecMaintenance, 8, 0);            // off
  Set32(vecMaintenance, 32, 3);           // at 03:30
  Set32(vecMaintenance, 36, 30);
  // Scripts all the blocks again over those from SetUp(), as both the custom and the maintenance
  // block were changed.
  stBlocks.ScriptInto(camera);
  auto pDialog = Open(CameraOfType(113));
  pDialog->Button(4)->click();
  // Fetched by its page id, so the test does not rely on which tab of the group holds it.
  auto* pPage = dynamic_cast<NvrConfig::CMaintainPage*>(pDialog->PageWidget(PageId::kMaintain));
  ASSERT_NE(pPage, nullptr);
  EXPECT_EQ(pPage->m_pMode->currentIndex(), 0);
  camera.ClearCalls();
  // Shown without an edit: nothing to send.
  EXPECT_EQ(pDialog->Save(), 1);
  EXPECT_TRUE(camera.SetCommands().empty());
  pPage->m_pMode->setCurrentIndex(1);
  emit pPage->m_pMode->activated(1);  // daily
  // The time was stored while maintenance was off. Switching it on keeps 03:30 and does not fall
  // back to a default.
  EXPECT_EQ(pPage->m_pTime->time(), QTime(3, 30));
  EXPECT_EQ(pDialog->Save(), 1);
  // The block is named by its read command, 131, and is written with 132.
  ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{132}));
  const std::vector<uint8_t>& vecSent = camera.Sets()[0].vecData;
  EXPECT_EQ(Get32(vecSent, 4), 1);   // changed
  EXPECT_EQ(Get32(vecSent, 8), 1);   // on
  EXPECT_EQ(Get32(vecSent, 12), 0);  // daily
  EXPECT_TRUE(vecMessages.empty());
}

TEST_F(WidgetsTest, TheRefilledHotspotListKeepsTheSelectionByMac) {
  std::vector<uint8_t> vecNet = WirelessNetwork();
  // This leading word is 1 although two entries follow and both are listed, so it is not a count.
  // Each entry carries its own mark in its first word.
  Set32(vecNet, Wifi::kAccessPoints, 1);
  const auto hotspot = [&](std::vector<uint8_t>& vecBlock, int32_t k, const char* pszSsid, const char* pszMac) {
    const std::size_t entry = Wifi::kAccessPoints + 4 + Wifi::kEntrySize * k;
    Set32(vecBlock, entry, 1);
    SetText(vecBlock, entry + Wifi::kEntrySsid, 128, pszSsid);
    SetText(vecBlock, entry + Wifi::kEntryMac, 20, pszMac);
  };
  hotspot(vecNet, 0, "Office", "00:11:22:33:44:55");
  hotspot(vecNet, 1, "Cafe", "66:77:88:99:AA:BB");
  camera.SetBlock(eBlock::eNetwork, vecNet);
  auto pDialog = Open(CameraOfType(113));
  pDialog->TabBar()->setCurrentIndex(2);
  auto* pWifi = dynamic_cast<CWifiPageWidget*>(pDialog->CurrentPage());
  ASSERT_NE(pWifi, nullptr);
  ASSERT_EQ(pWifi->m_pList->rowCount(), 2);
  // Selects "Cafe" while it is in row 1. After the scan that row holds "Office", so a selection
  // kept by row number would end up on the wrong hotspot.
  pWifi->m_pList->selectRow(1);
  // The camera's next scan lists the selected hotspot first.
  std::vector<uint8_t> vecScan(Wifi::kAccessPointsSize, 0);
  Set32(vecScan, 0, 1);
  const auto scanned = [&](int32_t k, const char* pszSsid, const char* pszMac) {
    // The scan holds the access point part alone, so its entries are counted from byte 4 and not
    // from Wifi::kAccessPoints + 4 as in the whole block.
    const std::size_t entry = 4 + Wifi::kEntrySize * k;
    Set32(vecScan, entry, 1);
    SetText(vecScan, entry + Wifi::kEntrySsid, 128, pszSsid);
    SetText(vecScan, entry + Wifi::kEntryMac, 20, pszMac);
  };
  scanned(0, "Cafe", "66:77:88:99:AA:BB");
  scanned(1, "Office", "00:11:22:33:44:55");
  // Answers a read of part 0x8000 of block 101 with the new scan, leaving the rest of the network
  // block as it was.
  camera.SetPart(101, 0x8000, vecScan);
  // The second round repeats the same scan: the selection, now in row 0, must stay there and not
  // be lost or moved by another refill.
  for (int i = 0; i < 2; ++i) {
    // The model fetches the scan first and the widget then refills its list from the model; the
    // other way round the list would still show the old order.
    pWifi->Model().Refresh(false);
    pWifi->Refresh();
    ASSERT_EQ(pWifi->m_pList->rowCount(), 2);
    // Three selected items are the three cells of a single row; more would mean that the old row
    // had stayed selected as well.
    ASSERT_EQ(pWifi->m_pList->selectedItems().size(), 3);
    EXPECT_EQ(pWifi->m_pList->selectedItems()[0]->row(), 0);
    EXPECT_EQ(pWifi->m_pList->item(0, 0)->text(), QStringLiteral("Cafe"));
  }
}

TEST_F(WidgetsTest, TheVideoStandardOfTheWarnedModelAsksFirstOnThePage) {
  tagCameraDevice stDevice = CameraOfType(113);
  stDevice.strModel = WarnedVideoStandardModel();
  // An empty model name would make the test pass through a camera that gives no warning, so it
  // stops here instead.
  ASSERT_FALSE(stDevice.strModel.empty());
  auto pDialog = Open(stDevice);
  CCommonPageWidget* pPage = pDialog->CommonPage();
  ASSERT_NE(pPage, nullptr);
  std::vector<std::string> vecAsked;
  // Answers the question with "no" and notes that it was asked.
  pPage->SetConfirm([&](const std::string& strText, const std::string&) {
    vecAsked.push_back(strText);
    return false;
  });
  QComboBox* pStandard = pPage->Combo(CommonControl::kVideoStandard);
  pStandard->setCurrentIndex(1);
  emit pStandard->activated(1);
  // Asked exactly once: putting the old standard back into the list does not raise the question
  // again.
  EXPECT_EQ(vecAsked, (std::vector<std::string>{"IDS_SYS_COMMON_PARAM_WARNNING_01"}));
  EXPECT_EQ(pStandard->currentIndex(), 0);  // refused: the old standard again
  EXPECT_FALSE(pDialog->Mirror().Changed(eBlock::eDevice));
}

TEST_F(WidgetsTest, OsdAndFontDialogsRefuseWhatDoesNotFit) {
  std::vector<std::string> vecRefusals;
  const auto fnRecord = [&](const std::string& strKey) { vecRefusals.push_back(strKey); };
  // Starts from zeroed records of 36 and 96 bytes, so the words checked below can only come from
  // the dialog.
  COsdPositionDlg osd(std::vector<uint8_t>(36, 0), std::vector<uint8_t>(96, 0));
  osd.SetMessageHandler(fnRecord);
  // 704 is the first value refused and 703 the last one taken. A refused accept() reports its key
  // and leaves the dialog open, so the same object can be corrected and accepted again.
  osd.m_apValues[0]->setText(QStringLiteral("704"));
  osd.accept();
  EXPECT_EQ(vecRefusals, (std::vector<std::string>{"IDS_CAMERA_OSD_SET_LOG_001"}));
  EXPECT_NE(osd.result(), QDialog::Accepted);
  osd.m_apValues[0]->setText(QStringLiteral("703"));
  osd.accept();
  EXPECT_EQ(osd.result(), QDialog::Accepted);
  EXPECT_EQ(Get32(osd.Record(), 16), 703);
  EXPECT_EQ(Get32(osd.OptionBlock(), 0), 1);

  // The text edit holds 20 characters; at 48 pixels three letters are already too many.
  CSelectFontDlg font("", FontOf("DejaVu Sans", 48), 113);
  font.SetMessageHandler(fnRecord);
  // The limit of 20 counts characters, while accept() also checks the size of the text in the
  // chosen font: "abc" is far below 20 and still refused at 48 pixels, "ab" passes.
  EXPECT_EQ(font.m_pText->maxLength(), 20);
  font.m_pText->setText(QStringLiteral("abc"));
  font.accept();
  EXPECT_EQ(vecRefusals.back(), "IDS_FONT_SELECT_ERROR_02");
  font.m_pText->setText(QStringLiteral("ab"));
  font.accept();
  EXPECT_EQ(font.result(), QDialog::Accepted);
  EXPECT_EQ(font.Font().m_nHeight, 48);
  EXPECT_STREQ(font.Font().m_szFaceName, "DejaVu Sans");

  CCustomTextDlg custom("1234567890", FontOf("DejaVu Sans", 24), 116);
  custom.SetMessageHandler(fnRecord);
  EXPECT_EQ(custom.m_pSizes->count(), 17);
  // At 24 pixels a line of ten digits is refused, while the nine digits in the next try are
  // accepted.
  custom.accept();
  EXPECT_EQ(vecRefusals.back(), "IDS_FONT_SELECT_USERDEF_ERROR_LINE_SUM");
  custom.m_pText->setPlainText(QStringLiteral("123456789\n\nabc"));
  custom.accept();
  // The empty middle line comes back as one space, so "abc" remains the third line.
  EXPECT_EQ(custom.Lines(), (std::vector<std::string>{"123456789", " ", "abc"}));
}

TEST_F(WidgetsTest, ScreenDisplayAndRecordLinkageDialogs) {
  CScreenDisplayDlg spots(0x1F, 148);
  ASSERT_NE(spots.Box(307), nullptr);
  EXPECT_TRUE(spots.Box(307)->isChecked());
  // Box 307 stands for bit 0x08: 0x1F without it is 0x17, and the other bits are left alone.
  spots.Box(307)->setChecked(false);
  EXPECT_EQ(spots.Flags(), 0x17);
  CScreenDisplayDlg camera113(0xFF, 113);
  EXPECT_EQ(camera113.Box(306), nullptr);
  // Bits for outputs that this type lacks are dropped even when nothing is clicked: of 0xFF only
  // 0x20, 0x02 and 0x01 remain, which is 0x23.
  EXPECT_EQ(camera113.Flags(), 0x23);

  CRecordLinkageDlg one(0x0, 1);
  EXPECT_FALSE(one.m_apChannels[0]->isHidden());
  EXPECT_TRUE(one.m_apChannels[1]->isHidden());
  one.m_apChannels[0]->click();
  EXPECT_EQ(one.Channels(), 0x1u);
  EXPECT_FALSE(one.m_pAll->isChecked());  // a channel box leaves the all box as it was
  CRecordLinkageDlg four(0x2, 4);
  // Checks all four channels, whatever was set before: the mask goes from 0x2 to 0xF, one bit per
  // channel.
  four.m_pAll->click();
  EXPECT_EQ(four.Channels(), 0xFu);
}

// The screen-display linkage dialog names its outputs in the session's words: the rows of the
// dialog's entry in the language file.
TEST_F(WidgetsTest, TheScreenDisplayDialogNamesItsOutputsInTheSessionsLanguage) {
  // The destructor unloads the texts even when an ASSERT leaves the test early, so a later test
  // does not start with the last language.
  struct tagUnload {
    ~tagUnload() { NvrCommon::LanguageDoc::Unload(); }
  } unloadAtTheEnd;
  const struct {
    const char* pszFolder;
    int32_t nDeviceType;
    int32_t nControl;
    const char* pszText;
  } kCases[] = {
      {"Config_EN", 113, 3121, "Main"},       {"Config_EN", 113, 7087, "Auxiliary"},
      {"Config_EN", 148, 306, "SPOT 2"},      {"Config_RU", 113, 3121, "Основной"},
      {"Config_RU", 113, 7087, "Дополнительный"}, {"Config_RU", 148, 308, "SPOT 4"},
  };
  for (const auto& stCase : kCases) {
    SCOPED_TRACE(std::string(stCase.pszFolder) + " " + std::to_string(stCase.nControl));
    // The loaded texts are shared by all LanguageDoc objects, which is why loading through a
    // temporary works. The previous case's language is removed first, so no text of it can satisfy
    // this case.
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(std::string(CAMERACONFIG_LANGUAGE_DIR) + "/" + stCase.pszFolder +
                                                  "/ChinesePRC.xml"));
    // Built after the load, since the boxes must carry their texts from the file just read.
    CScreenDisplayDlg dialog(0x01, stCase.nDeviceType);
    ASSERT_NE(dialog.Box(stCase.nControl), nullptr);
    EXPECT_EQ(dialog.Box(stCase.nControl)->text().toStdString(), stCase.pszText);
    EXPECT_EQ(dialog.windowTitle(), ConfigText("IDD_ALARMIN_LTXS_DLG"));
  }
}

// The answer-IP list, opened from the online users page in a session of each shipped language:
// the address field has its label, and the note under the list says that admin is not limited by
// IP, both in the session's words (the rows of the dialog's entry in the language file).
TEST_F(WidgetsTest, TheAnswerIpListLabelsItsFieldAndSaysAdminIsNotLimitedByIp) {
  for (const char* pszFolder : {"Config_EN", "Config_RU"}) {
    SCOPED_TRACE(pszFolder);
    NvrCommon::LanguageDoc::Unload();
    ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(std::string(CAMERACONFIG_LANGUAGE_DIR) + "/" + pszFolder +
                                                  "/ChinesePRC.xml"));
    // Reads the expected text straight from the language file's dialog entry, keyed by control id.
    // A missing row gives an empty string, which the checks below rule out, so two missing texts
    // cannot pass as equal.
    const auto row = [](int32_t nControlId) {
      NvrCommon::CDialogTextMap stDialog;
      NvrCommon::LanguageDoc().ApplyDialogTexts(NvrCommon::kNvrTextModule, "IDD_USER_WHITEIP", stDialog);
      const auto it = stDialog.Texts().find(nControlId);
      return it != stDialog.Texts().end() ? QString::fromStdString(it->second) : QString();
    };
    auto stBlocks = tagCameraBlocks::Typical();
    // These two words of the users block switch the restriction on, which the IP management button
    // needs to be enabled.
    Set32(stBlocks[eBlock::eUsers], User::kRestriction, 1);
    Set32(stBlocks[eBlock::eUsers], User::kRestriction + 4, 1);
    camera.SetBlock(eBlock::eUsers, stBlocks[eBlock::eUsers]);
    // The second language opens a dialog in the same test, so the frame state left by the first is
    // cleared here too.
    CCameraFrameModel::ResetForTests();
    auto pDialog = Open(CameraOfType(113));
    pDialog->Button(6)->click();
    pDialog->TabBar()->setCurrentIndex(1);
    auto* pOnline = dynamic_cast<COnlineUsersWidget*>(pDialog->CurrentPage());
    ASSERT_NE(pOnline, nullptr);
    ASSERT_TRUE(pOnline->m_pIpManagement->isEnabled());
    QString strLabel, strNote, strTitle;
    QWidget* pBuddy = nullptr;
    bool bShown = false;
    // Queued before the click, which does not return while the list is open. The callback runs in
    // the list's event loop, copies what is needed and closes it.
    QTimer::singleShot(0, [&] {
      auto* pList = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (pList == nullptr) return;
      strTitle = pList->windowTitle();
      for (QLabel* pLabel : pList->findChildren<QLabel*>()) {
        // A label without the property yields 0 and matches neither id.
        const int nId = pLabel->property(NvrCommon::kControlIdProperty).toInt();
        if (nId == 9001) {
          strLabel = pLabel->text();
          pBuddy = pLabel->buddy();
          bShown = pLabel->isVisible();
        }
        if (nId == 9002) {
          strNote = pLabel->text();
          // The result stays true only if both labels are visible; 9001 has to be met first, as
          // its branch sets the value afresh.
          bShown = bShown && pLabel->isVisible();
        }
      }
      // The buddy is checked while the list still exists. Afterwards the pointer is compared with
      // null and not followed.
      if (pBuddy != nullptr && pBuddy->property(NvrCommon::kControlIdProperty).toInt() != 282) pBuddy = nullptr;
      pList->reject();
    });
    pOnline->m_pIpManagement->click();
    EXPECT_FALSE(row(9001).isEmpty());
    EXPECT_TRUE(row(9002).contains(QStringLiteral("admin"))) << row(9002).toStdString();
    EXPECT_EQ(row(9001), strLabel);
    EXPECT_EQ(row(9002), strNote);
    EXPECT_NE(pBuddy, nullptr) << "the label names the address field (282)";
    EXPECT_TRUE(bShown);
    EXPECT_EQ(ConfigText("IDD_USER_WHITEIP"), strTitle);
  }
  NvrCommon::LanguageDoc::Unload();
}

// A message with a "%s" shows the name it is given, not the mark.
TEST(ConfigMessageText, PutsTheArgumentInPlaceOfTheMark) {
  // This test does not use the fixture, so it sets up the Qt application itself.
  KestoTest::QtApplication();
  // The process id keeps test runs that go on at the same time from writing to one file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("cammessages-" + std::to_string(::getpid()) + ".xml");
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before LoadFile() opens it.
  std::ofstream(file) << "<ContentConfig><ModuleName name=\"ZEZezuvar\"><StringRS>"
                         "<LanguageID id=\"IDS_USER_NAMESAME_ERROR\" memo=\"The user %s exists already\"/>"
                         "<LanguageID id=\"IDS_TWOPWDNOTMATCH\" memo=\"The two passwords differ\"/>"
                         "</StringRS></ModuleName></ContentConfig>";
  NvrCommon::LanguageDoc document;
  ASSERT_TRUE(document.LoadFile(file.string()));
  EXPECT_EQ(ConfigMessageText("IDS_USER_NAMESAME_ERROR", "guard"), QStringLiteral("The user guard exists already"));
  // A text without the mark is returned as it is, and the argument is ignored.
  EXPECT_EQ(ConfigMessageText("IDS_TWOPWDNOTMATCH", "guard"), QStringLiteral("The two passwords differ"));
  NvrCommon::LanguageDoc::Unload();
  std::filesystem::remove(file);
}

// Every page that the navigation and tabs lead to, for each kind of camera and with every optional
// page on (Wi-Fi, manual and event record, maintenance, storage), is a page of its own, not the
// caption a page without a window shows.
TEST_F(WidgetsTest, EveryPageAUserCanReachHasItsWindow) {
  tagCameraBlocks blocks = tagCameraBlocks::Typical();
  Set32(blocks[eBlock::eCustom], Custom::kRecordMode, 1);
  Set32(blocks[eBlock::eCustom], 80, 1);  // the maintenance page
  Set32(blocks[eBlock::eNetwork], Network::kWifiPresent, 1);
  blocks.ScriptInto(camera);
  std::set<int32_t> setShown;
  for (const int32_t nType : {112, 113, kTypePtzCamera, kTypeBoxCamera116, 120, 121}) {
    SCOPED_TRACE(nType);
    // Each camera type must start from a fresh frame state, not from the group and blocks of the
    // type before.
    CCameraFrameModel::ResetForTests();
    auto pDialog = Open(CameraOfType(nType));
    // Buttons 0 to 7 choose groups; button 8 is the save and is left out. A group that the type
    // does not offer has no button and is skipped.
    for (int32_t nButton = 0; nButton < 8; ++nButton) {
      if (pDialog->Button(nButton) == nullptr) continue;
      pDialog->SelectNavButton(nButton);
      // The number of tabs is read after the group was chosen, as it differs between groups and
      // cameras.
      for (int nTab = 0; nTab < pDialog->TabBar()->count(); ++nTab) {
        pDialog->TabBar()->setCurrentIndex(nTab);
        QWidget* pPage = pDialog->CurrentPage();
        ASSERT_NE(pPage, nullptr) << nButton << "/" << nTab;
        // The comparison is with the exact class: a plain QWidget is the caption shown for a page
        // without a window. A page class derived directly from QWidget needs Q_OBJECT, or it would
        // report QWidget's meta object and fail here.
        EXPECT_NE(pPage->metaObject(), &QWidget::staticMetaObject)
            << nButton << "/" << nTab << " " << pPage->objectName().toStdString() << " shows only its caption";
        // Finds the page's id by looking for the table row whose widget is the one shown. The set
        // keeps one entry for a page that several types share.
        for (const tagCameraPage& stPage : CameraPageTable())
          if (pDialog->PageWidget(stPage.nPageId) == pPage) setShown.insert(stPage.nPageId);
      }
    }
  }
  // Each page of the table was reached by one camera or another.
  EXPECT_EQ(setShown.size(), CameraPageTable().size());
}

}  // namespace
}  // namespace CameraConfigTest
