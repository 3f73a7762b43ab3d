/*
 * Drives the configuration dialog through its own buttons, tabs and fields against the fake unit,
 * and checks what is shown, what is sent and which errors are raised. OpenFrame scripts the
 * device's blocks, builds the frame, loads it and then forgets the calls made so far, so later
 * checks see only what the test's own clicks caused. Errors of the frame are gathered as text keys
 * in vecErrors, while the message boxes of the pages are caught by a hook. The hook and the loaded
 * language text outlast a frame, so a test that sets them takes them back before it ends.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "CConfigFrame.h"
#include "CNetworkPageWidget.h"
#include "CSystemCommonPageWidget.h"
#include "PageDialogs.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "KestoQtTestApplication.h"
#include "LanguageDoc.h"
#include "PageSupport.h"

namespace NvrConfigTest {
namespace {

class ConfigFrameTest : public ConfigFixture {
 protected:
  void SetUp() override {
    // Qt widgets need an application object before the first one is built, so this comes ahead of
    // everything else.
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
  }
  // Gives a frame that has already tried to load. With bLoads false the alarm block 117 is taken
  // out again after the scripting, so LoadAll fails with -1 and the test gets a frame without
  // data.
  std::unique_ptr<NvrConfig::CConfigFrame> OpenFrame(const tagDeviceBlocks& stBlocks, bool bLoads = true) {
    stBlocks.ScriptInto(fake);
    if (!bLoads) fake.RemoveConfigBlock(117, NvrConfig::kWholeBlock);
    LeaveLogin(stBlocks);
    auto pFrame = std::make_unique<NvrConfig::CConfigFrame>(fake, kUser, "admin");
    // Set before LoadAll, as a failed load reports through it. The handler holds this fixture, so
    // a frame must not outlive the test.
    pFrame->SetErrorHandler([this](const std::string& strKey) { vecErrors.push_back(strKey); });
    EXPECT_EQ(pFrame->LoadAll(), bLoads ? 0 : -1);
    fake.ClearCalls();
    return pFrame;
  }
  std::vector<std::string> vecErrors;
};

TEST_F(ConfigFrameTest, OpensOnTheFirstGroupAndSwitchesGroupsAndTabs) {
  auto pFrame = OpenFrame(tagDeviceBlocks(4));
  // The first group has a single tab and group 3 has three, so the tab count shows which group is
  // open.
  EXPECT_EQ(pFrame->TabBar()->count(), 1);
  EXPECT_TRUE(pFrame->Button(0)->isChecked());
  pFrame->Button(3)->click();
  ASSERT_EQ(pFrame->TabBar()->count(), 3);
  EXPECT_FALSE(pFrame->Button(0)->isChecked());
  EXPECT_TRUE(pFrame->Button(3)->isChecked());
  ASSERT_NE(pFrame->NetworkPage(), nullptr);
  EXPECT_EQ(pFrame->CurrentPage(), pFrame->NetworkPage());
  EXPECT_EQ(pFrame->NetworkPage()->m_pAddress->text(), QStringLiteral("192.168.1.10"));
  // A tab change by the keyboard switches the page too.
  pFrame->TabBar()->setCurrentIndex(2);
  EXPECT_EQ(pFrame->Pages().CurrentPageKey(), 4362);
  EXPECT_EQ(pFrame->CurrentPage(), pFrame->PageWidget(382));

  // Runs only when the environment names a folder; otherwise the picture is skipped. The events
  // are processed after show so that the window is laid out and painted before it is grabbed.
  if (const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR")) {
    pFrame->TabBar()->setCurrentIndex(0);
    pFrame->NetworkPage()->m_pGateway->setText(QStringLiteral("192.168.1.254"));
    pFrame->show();
    QApplication::processEvents();
    pFrame->grab().save(QString::fromUtf8(pszFolder) + QStringLiteral("/config-frame-network.png"));
  }
}

TEST_F(ConfigFrameTest, SaveReadsTheNetworkPageAndKeepsTheGroupShown) {
  auto pFrame = OpenFrame(tagDeviceBlocks(4));
  pFrame->Button(3)->click();
  // The new gateway is only in the field. The save button must read the page into the store first,
  // or no difference would be found and nothing sent.
  pFrame->NetworkPage()->m_pGateway->setText(QStringLiteral("192.168.1.254"));
  pFrame->Button(NvrConfig::CNavigationModel::kSaveButton)->click();
  EXPECT_TRUE(vecErrors.empty());
  // Only the network block goes out, since nothing else was changed.
  EXPECT_EQ(SetCommands(), std::vector<int64_t>{102});
  EXPECT_STREQ(SentBlock<NetCfgStruct>(102).NetEth.Gateway, "192.168.1.254");
  EXPECT_TRUE(pFrame->Button(3)->isChecked());
  // The save button sits among the group buttons but is an action: it must not stay checked or
  // take the place of group 3.
  EXPECT_FALSE(pFrame->Button(NvrConfig::CNavigationModel::kSaveButton)->isChecked());
  EXPECT_EQ(pFrame->TabBar()->count(), 3);

  fake.ClearCalls();
  // A change in a different block, put straight into the store. The page then refuses its media
  // port, and that one error must hold back this change as well, so no block is sent at all.
  NvrConfig::CConfigStore::Instance().DeviceSettings().stWorking.GUI.AutoLockScreenTime = 9;
  pFrame->NetworkPage()->m_pMediaPort->setText(QStringLiteral("80"));
  pFrame->Button(NvrConfig::CNavigationModel::kSaveButton)->click();
  EXPECT_EQ(vecErrors, std::vector<std::string>{"IDS_SYS_NET_MEDIAPORT_ERROR"});
  EXPECT_TRUE(fake.CallsOf("KestoCIU_SetConfig").empty());
}

// The frame's own close button ends it as the title bar's close does (the dialog's rejection,
// nothing saved), run modally (the exported ShowDialog) or not (the tool bar).
TEST_F(ConfigFrameTest, TheCloseButtonClosesAsTheTitleBarDoes) {
  auto pFrame = OpenFrame(tagDeviceBlocks(4));
  QPushButton* pClose = pFrame->findChild<QPushButton*>(QStringLiteral("CloseButton"));
  ASSERT_NE(pClose, nullptr);
  EXPECT_EQ(pClose->text(), QStringLiteral("Close"));
  std::vector<int> vecFinished;
  QObject::connect(pFrame.get(), &QDialog::finished, [&vecFinished](int nResult) { vecFinished.push_back(nResult); });
  pFrame->Button(3)->click();
  // An unsaved edit is left pending, so that a close which saved would show up as a SetConfig
  // call.
  pFrame->NetworkPage()->m_pGateway->setText(QStringLiteral("192.168.1.254"));

  pFrame->show();
  pClose->click();
  EXPECT_FALSE(pFrame->isVisible());
  // exec does not return until the dialog ends, so the click is queued beforehand and is delivered
  // by the dialog's own event loop.
  QTimer::singleShot(0, pClose, &QPushButton::click);
  EXPECT_EQ(pFrame->exec(), QDialog::Rejected);
  EXPECT_FALSE(pFrame->isVisible());
  // The title bar's close, for comparison.
  pFrame->show();
  EXPECT_TRUE(pFrame->close());
  // Three closings, one result each: the button without exec, the button within exec, and the
  // title bar.
  EXPECT_EQ(vecFinished, (std::vector<int>{QDialog::Rejected, QDialog::Rejected, QDialog::Rejected}));
  EXPECT_TRUE(fake.CallsOf("KestoCIU_SetConfig").empty()) << "closing saves nothing";
  EXPECT_TRUE(vecErrors.empty());
}

TEST_F(ConfigFrameTest, FailedLoadShowsNoPagesAndSavesNothing) {
  auto pFrame = OpenFrame(tagDeviceBlocks(4), false);
  // The text says what failed, not the caption again.
  EXPECT_EQ(vecErrors, std::vector<std::string>{"IDS_STR_LOADCFG_FAILED"});
  // Real texts are loaded here because the check is about wording: the message must exist and
  // differ from the caption.
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(NVRCONFIG_LANGUAGE_FILE));
  EXPECT_FALSE(NvrConfig::RawText("IDS_STR_LOADCFG_FAILED").empty());
  EXPECT_NE(NvrConfig::RawText("IDS_STR_LOADCFG_FAILED"), NvrConfig::RawText("IDS_ERROR"));
  NvrCommon::LanguageDoc::Unload();
  EXPECT_EQ(pFrame->TabBar()->count(), 0);
  // The first group's button stays checked although it has no tabs, and clicking another group
  // builds none either.
  EXPECT_TRUE(pFrame->Button(0)->isChecked());
  pFrame->Button(3)->click();
  EXPECT_EQ(pFrame->TabBar()->count(), 0);
  // With no page to edit, the change is made in the store directly. Saving would have something to
  // send, yet must send nothing after a failed load.
  NvrConfig::CConfigStore::Instance().DeviceSettings().stWorking.GUI.AutoLockScreenTime = 9;
  pFrame->Button(NvrConfig::CNavigationModel::kSaveButton)->click();
  EXPECT_TRUE(fake.CallsOf("KestoCIU_SetConfig").empty());
}

// A refused clock synchronisation and a refused switch to DHCP say what failed, in the session's
// language, not "Error" twice.
TEST_F(ConfigFrameTest, RefusedClockSyncAndDhcpSwitchSayWhatFailed) {
  std::string strFile = NVRCONFIG_LANGUAGE_FILE;
  // Turns the path into that of the English sibling folder. The last "/Config/" is replaced, 8
  // characters long; a path without it would make replace throw.
  strFile.replace(strFile.rfind("/Config/"), 8, "/Config_EN/");
  ASSERT_TRUE(NvrCommon::LanguageDoc().LoadFile(strFile));
  std::vector<std::pair<std::string, std::string>> vecBoxes;
  // Returning true answers the question box with yes, so the switch to DHCP goes on to the device
  // without a user.
  NvrConfig::SetPageBoxHook([&vecBoxes](NvrConfig::eBoxIcon, const QString& strCaption, const QString& strText) {
    vecBoxes.emplace_back(strCaption.toStdString(), strText.toStdString());
    return true;
  });
  tagDeviceBlocks stBlocks(4);
  stBlocks.stNetwork.DHCPCfg.DhcpEnable = 1;
  auto pFrame = OpenFrame(stBlocks);
  pFrame->show();
  auto* pSystem = qobject_cast<NvrConfig::CSystemCommonPageWidget*>(pFrame->PageWidget(398));
  ASSERT_NE(pSystem, nullptr);
  // Each queued result is placed just before the click that is to meet it, since it is used up by
  // the next call of that name.
  fake.QueueResult("KestoCIU_SetConfig", 3);
  pSystem->m_pSync->click();
  pFrame->Button(3)->click();
  fake.QueueResult("KestoCIU_SetConfig", 7);
  pFrame->NetworkPage()->m_pModeButton->click();
  // This time the settings are accepted and only the reading back fails, so the text must say that
  // DHCP was sent rather than refused.
  fake.QueueResult("KestoCIU_GetConfig", 9);
  pFrame->NetworkPage()->m_pModeButton->click();
  // The hook writes into the local vecBoxes, so it is removed before that goes out of scope.
  NvrConfig::SetPageBoxHook({});
  NvrCommon::LanguageDoc::Unload();
  const std::vector<std::pair<std::string, std::string>> vecExpected = {
      {"Error", "The device refused the clock synchronisation; its clock is unchanged"},
      {"Warning", "Send the network settings to the device and use DHCP now?"},
      {"Error", "The device refused the network settings; DHCP was not switched on"},
      {"Warning", "Send the network settings to the device and use DHCP now?"},
      {"Error", "DHCP was sent, but the network settings could not be read back"}};
  EXPECT_EQ(vecBoxes, vecExpected);
}

TEST(NetworkPageTest, MaskTexts) {
  EXPECT_EQ(NvrConfig::MaskValueOf("255.255.255.0"), 0xFFFFFF00u);
  // The first number becomes the highest byte, and a mask with a gap is converted as written. Text
  // without four numbers, the empty text included, gives 0.
  EXPECT_EQ(NvrConfig::MaskValueOf("255.0.255.0"), 0xFF00FF00u);
  EXPECT_EQ(NvrConfig::MaskValueOf("255.255.255"), 0u);
  EXPECT_EQ(NvrConfig::MaskValueOf(""), 0u);
}

}  // namespace
}  // namespace NvrConfigTest
