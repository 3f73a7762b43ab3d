// The wiring of the system common page, the network page and their dialogs, offscreen over the
// fake unit. Boxes and modal dialogs go through the page hooks, which record and drive them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "CConfigFrame.h"
#include "CDaylightSavingDialog.h"
#include "CFontChooserDialog.h"
#include "CNetworkDialogs.h"
#include "CNetworkPageWidget.h"
#include "COsdDialog.h"
#include "ActiveDeviceContext.h"
#include "CSystemCommonPageWidget.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"
#include "ControlText.h"
#include "DaylightSaving.h"
#include "KestoQtTestApplication.h"
#include "KestoTestEnvironment.h"
#include "PageDialogs.h"

namespace NvrConfigTest {
namespace {

using namespace NvrConfig;

// Puts a text into an edit as the user's paste does (the pages act on the user's edits only).
void TypeInto(QLineEdit* pEdit, const QString& strText) {
  // In Qt, setText emits textChanged but not textEdited, so the signal is raised by hand. The new
  // text is already in the edit when the page's slot runs, and the slot may replace it at once.
  pEdit->setText(strText);
  emit pEdit->textEdited(strText);
}

// Fixture for the page tests. Each page call that would open a box or a modal dialog comes back
// through a hook instead of blocking: boxes are collected in vecBoxes and answered with
// bBoxAnswer, dialogs are handed to fnDialog. The edits land in the store's working copies, which
// the tests read through Device() and Net().
class ConfigPagesTest : public ConfigFixture {
 protected:
  // The Qt application has to exist before a widget is built, so it comes first. The zone is fixed
  // to UTC because the clock test turns epoch seconds into wall time; tzset makes the C library
  // take up the changed variable.
  void SetUp() override {
    KestoTest::QtApplication();
    ConfigFixture::SetUp();
    setenv("TZ", "UTC", 1);
    tzset();
    SetPageBoxHook([this](eBoxIcon icon, const QString& strCaption, const QString& strText) {
      vecBoxes.push_back({icon, strCaption.toStdString(), strText.toStdString()});
      return bBoxAnswer;
    });
    // No event loop runs here: fnDialog works on the dialog synchronously and the page then gets
    // dialog.result(). With no fnDialog set the result stays 0, which a page sees as a cancel.
    SetPageDialogHook([this](QDialog& dialog) {
      ++nDialogs;
      if (fnDialog) fnDialog(dialog);
      return dialog.result();
    });
  }
  // Both hooks capture this fixture, so they are taken out before it is destroyed; otherwise a
  // later box would write into a dead object.
  void TearDown() override {
    SetPageBoxHook({});
    SetPageDialogHook({});
    ConfigFixture::TearDown();
  }
  // Reference into the store's working copy, which the tests call copy A. It shows what a page has
  // stored so far, not what was sent to the device.
  DeviceCfgStruct& Device() { return CConfigStore::Instance().DeviceSettings().stWorking; }
  NetCfgStruct& Net() { return CConfigStore::Instance().Network().stWorking; }

  struct tagBox {
    eBoxIcon icon;
    std::string strCaption, strText;
  };
  std::vector<tagBox> vecBoxes;
  // The answer given to each box, true standing for Yes. A test sets it to false before the call
  // whose question it wants declined.
  bool bBoxAnswer = true;
  int nDialogs = 0;
  // Script for the next dialog. It stays set until replaced, so a test that opens several dialogs
  // assigns a new one before each call that needs other steps.
  std::function<void(QDialog&)> fnDialog;
};

TEST_F(ConfigPagesTest, SystemPageShowsCopyAAndWritesEditsBack) {
  tagDeviceBlocks stBlocks;
  // A value the combo box has no entry for: the page falls back to index 0, and the stored 3 has
  // to survive until the user picks something.
  stBlocks.stDevice.Standard.VideoInStandard = 3;
  // The record holds seconds and the page shows whole minutes: 90 / 60 gives 1, the rest is
  // dropped from the display.
  stBlocks.stDevice.GUI.AutoLockScreenTime = 90;
  stBlocks.stDevice.GUI.DateFormat = 2;
  stBlocks.stDevice.DVRID.DvrID = 7;
  ASSERT_EQ(Load(stBlocks), 0);
  CSystemCommonPageWidget page;
  page.LoadPage();
  EXPECT_EQ(page.m_pVideoStandard->currentIndex(), 0);
  EXPECT_EQ(Device().Standard.VideoInStandard, 3) << "showing a value does not store one";
  EXPECT_EQ(page.m_pLockMinutes->text(), "1");
  EXPECT_EQ(page.m_pNumber->text(), "7");
  EXPECT_EQ(page.m_pDateFormat->currentIndex(), 2);
  EXPECT_FALSE(page.m_pDstButton->isEnabled());
  EXPECT_FALSE(page.m_pLanguage->isEnabled());
  EXPECT_TRUE(page.m_pTimeZone->isHidden());

  page.m_pVideoStandard->setCurrentIndex(1);
  EXPECT_EQ(Device().Standard.VideoInStandard, 1);
  // Index 1 is on and index 0 is off for this combo box. The button for the details follows the
  // switch at once, without a reload.
  page.m_pDst->setCurrentIndex(1);
  EXPECT_EQ(Device().DST.EnableDST, 1);
  EXPECT_TRUE(page.m_pDstButton->isEnabled());
  page.m_pDst->setCurrentIndex(0);
  EXPECT_EQ(Device().DST.EnableDST, 0);
  EXPECT_FALSE(page.m_pDstButton->isEnabled());

  // Sixty minutes is the highest value accepted and is stored as 60 * 60 = 3600 seconds.
  TypeInto(page.m_pLockMinutes, "60");
  EXPECT_EQ(Device().GUI.AutoLockScreenTime, 3600);
  EXPECT_TRUE(vecBoxes.empty());
  // One above the limit. The box warns, copy A keeps 3600 and the edit is refilled from it, 3600 /
  // 60 = 60.
  TypeInto(page.m_pLockMinutes, "61");
  ASSERT_EQ(vecBoxes.size(), 1u);
  EXPECT_EQ(vecBoxes[0].icon, eBoxIcon::eWarning);
  EXPECT_EQ(page.m_pLockMinutes->text(), "60") << "the stored value goes back into the edit";
  EXPECT_EQ(Device().GUI.AutoLockScreenTime, 3600);

  page.m_pNumber->setReadOnly(false);  // read-only on the page; the check behind it still holds
  // One above the upper bound of 99, so the edit returns to the loaded number 7.
  TypeInto(page.m_pNumber, "100");
  ASSERT_EQ(vecBoxes.size(), 2u);
  EXPECT_EQ(vecBoxes[1].strText, "设备编号输入范围是0-99, 请重新再输");
  EXPECT_EQ(page.m_pNumber->text(), "7");
}

// The clock reads the device once, then counts on by the PC's seconds. The tests pass the PC time
// into Tick and SyncClock themselves, so no real waiting is involved.
TEST_F(ConfigPagesTest, TheClockTicksOnlyWhileThePageShows) {
  tagDeviceBlocks stBlocks;
  stBlocks.stDevice.GUI.DateFormat = 1;
  stBlocks.stDevice.GUI.TimeFormat = 0;
  ASSERT_EQ(Load(stBlocks), 0);
  fake.SetConfigBlock(111, kWholeBlock, TimeStruct{2026, 1, 2, 12, 0, 0});
  CSystemCommonPageWidget page;
  page.LoadPage();
  // 1767355200 is 2026-01-02 12:00:00 UTC, the same moment the fake device reports.
  page.Tick(1767355200);
  EXPECT_TRUE(fake.CallsOf("KestoCIU_GetConfig").empty()) << "hidden: no read";
  page.show();
  // The first tick on a visible page reads block 111 and shows it unchanged. The 30 seconds passed
  // since the hidden tick do not count, because counting starts with this read.
  page.Tick(1767355200 + 30);
  EXPECT_EQ(page.m_pClock->text(), "2026-01-02 PM 12:00:00 ");
  page.m_pDateFormat->setCurrentIndex(0);
  // One second after the read the clock shows 12:00:01, worked out locally: the number of reads is
  // still one. Date format 0 also brings in the weekday.
  page.Tick(1767355200 + 31);
  EXPECT_EQ(page.m_pClock->text().toStdString(), "2026-01-02 星期五 PM 12:00:01 ");
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 1u);

  // A refused synchronisation is told; a successful one makes the clock follow the PC.
  fake.QueueResult("KestoCIU_SetConfig", 3);
  page.SyncClock(1767355200 + 40);
  ASSERT_EQ(vecBoxes.size(), 1u);
  EXPECT_EQ(vecBoxes[0].icon, eBoxIcon::eError);
  // The queued refusal was used up by the call before, so this one succeeds and adds no box. From
  // here the clock is based on the PC time.
  page.SyncClock(1767355200 + 40);
  EXPECT_EQ(vecBoxes.size(), 1u);
  // The PC time is now 12:00:41 UTC, and the clock shows exactly that instead of the 12:00:11 that
  // counting from the first read would give.
  page.Tick(1767355200 + 41);
  EXPECT_EQ(page.m_pClock->text().toStdString(), "2026-01-02 星期五 PM 12:00:41 ");
  // Loading the page drops the base of the count, so the next tick has to ask the device again.
  page.LoadPage();
  page.Tick(1767355200 + 42);
  EXPECT_EQ(fake.CallsOf("KestoCIU_GetConfig").size(), 2u) << "read again after a load";
}

TEST_F(ConfigPagesTest, NameButtonRendersTheChosenTextAndFont) {
  tagDeviceBlocks stBlocks;
  ASSERT_EQ(Load(stBlocks), 0);
  CSystemCommonPageWidget page;
  page.LoadPage();
  const QString strBefore = page.m_pName->text();
  fnDialog = [](QDialog& dialog) {
    // The cast to a reference throws when the page opens some other dialog, so the wrong dialog
    // fails the test here instead of being driven blindly. The other dialog scripts rely on the
    // same thing.
    auto& chooser = dynamic_cast<CFontChooserDialog&>(dialog);
    chooser.show();
    TypeInto(chooser.m_pText, QString::fromUtf8("大厅"));
    chooser.m_pSizes->setCurrentRow(12);  // size 20
    chooser.accept();
  };
  page.ChooseName();
  EXPECT_EQ(nDialogs, 1);
  EXPECT_EQ(page.m_pName->text().toStdString(), "大厅");
  const auto vecRenders = fake.CallsOf("KestoCIU_StringToLattice");
  ASSERT_EQ(vecRenders.size(), 1u);
  EXPECT_EQ(vecRenders[0].strText, "大厅");
  EXPECT_EQ(Device().DvrAlias_1.FontInfo.FontSize, 20);
  EXPECT_NE(Device().DvrAlias_1.FontInfo.FontName[0], 0) << "the face chosen from the system's fonts";

  // A refused rendering: the message, the edit as before, the new text already in copy A.
  fnDialog = [](QDialog& dialog) {
    auto& chooser = dynamic_cast<CFontChooserDialog&>(dialog);
    TypeInto(chooser.m_pText, QString::fromUtf8("门口"));
    chooser.accept();
  };
  // The rendering is refused after the chooser was accepted. By then the name is already stored in
  // copy A, so the edit and copy A differ until the next successful choice.
  fake.QueueResult("KestoCIU_StringToLattice", 2);
  page.ChooseName();
  ASSERT_EQ(vecBoxes.size(), 1u);
  EXPECT_EQ(page.m_pName->text().toStdString(), "大厅");
  EXPECT_EQ(NvrCommon::Utf16FieldToUtf8(Device().DvrAlias_1.Name, 21), "门口");
  // No size was picked in the second chooser, and the record still holds the 20 from the first.
  EXPECT_EQ(Device().DvrAlias_1.FontInfo.FontSize, 20);

  // Cancel changes nothing; an empty text keeps the chooser open with its message.
  fnDialog = [this](QDialog& dialog) {
    auto& chooser = dynamic_cast<CFontChooserDialog&>(dialog);
    TypeInto(chooser.m_pText, QString());
    // With an empty text accept() shows a box and leaves the result at 0, so the dialog has not
    // closed. Only the reject() that follows ends it.
    chooser.accept();
    EXPECT_EQ(vecBoxes.back().strText, "") << "the key has no text here; the box still shows";
    EXPECT_EQ(dialog.result(), 0);
    chooser.reject();
  };
  page.ChooseName();
  // One box from the refused rendering and one from the empty text; cancelling adds none.
  EXPECT_EQ(vecBoxes.size(), 2u);
  EXPECT_EQ(NvrCommon::Utf16FieldToUtf8(Device().DvrAlias_1.Name, 21), "门口");
  (void)strBefore;
}

// The dialog works on its own copy of the daylight saving record and the page takes it over only
// after an accepted dialog. The test goes through both date forms, a refused input, an accepted
// change and a cancel.
TEST_F(ConfigPagesTest, DaylightSavingDialogEditsACopy) {
  tagDeviceBlocks stBlocks;
  stBlocks.stDevice.DST.EnableDST = 1;
  stBlocks.stDevice.DST.StartTime = {3, 2, 0, 2, 0, 0};
  stBlocks.stDevice.DST.EndTime = {10, 4, 6, 3, 0, 0};
  // The sign of the bias is shown as the direction and its size in minutes: -3600 becomes
  // direction index 1 and 3600 / 60 = 60 minutes.
  stBlocks.stDevice.DST.DSTBias = -3600;
  ASSERT_EQ(Load(stBlocks), 0);
  CSystemCommonPageWidget page;
  page.LoadPage();
  EXPECT_TRUE(page.m_pDstButton->isEnabled());
  fnDialog = [this](QDialog& dialog) {
    auto& dst = dynamic_cast<CDaylightSavingDialog&>(dialog);
    EXPECT_EQ(dst.m_pForm->currentIndex(), kDstWeekForm);
    EXPECT_EQ(dst.m_pStartNumber->text(), "2");
    EXPECT_EQ(dst.m_pDirection->currentIndex(), 1);
    EXPECT_EQ(dst.m_pMinutes->text(), "60");
    // Changing the form converts the numbers already entered into days as week * 7 + weekday: the
    // start gives 2 * 7 + 0 = 14 and the end 4 * 7 + 6 = 34. The weekday fields are then hidden.
    dst.m_pForm->setCurrentIndex(kDstDateForm);
    EXPECT_EQ(dst.m_pStartNumber->text(), "14");
    EXPECT_TRUE(dst.m_pStartWeekday->isHidden());
    // Day 32 is out of range, so accept() shows one box and does not close the dialog.
    dst.m_pStartNumber->setText("32");
    dst.accept();
    EXPECT_EQ(vecBoxes.size(), 1u);
    EXPECT_EQ(dialog.result(), 0) << "stays open";
    dst.m_pStartNumber->setText("31");
    EXPECT_EQ(dst.m_pEndNumber->text(), "34");  // week 4, Saturday, as a day: refused too
    // The converted 34 has to be replaced as well before the dialog can be accepted.
    dst.m_pEndNumber->setText("30");
    dst.m_pMinutes->setText("30");
    dst.accept();
  };
  page.EditDaylightSaving();
  EXPECT_EQ(Device().DST.StartTime.Year, 0);
  EXPECT_EQ(Device().DST.StartTime.Month, 3);
  EXPECT_EQ(Device().DST.StartTime.Day, 31);
  // Thirty minutes in the unchanged direction 1 are stored as -(30 * 60) = -1800 seconds.
  EXPECT_EQ(Device().DST.DSTBias, -1800);
  EXPECT_EQ(Device().DST.EnableDST, 1);

  // A full copy of the record, so the comparison after the cancel covers every field and not only
  // the edited month.
  const DSTStruct stBefore = Device().DST;
  fnDialog = [](QDialog& dialog) {
    auto& dst = dynamic_cast<CDaylightSavingDialog&>(dialog);
    dst.m_pStartMonth->setText("5");
    dst.reject();
  };
  page.EditDaylightSaving();
  EXPECT_EQ(std::memcmp(&stBefore, &Device().DST, sizeof stBefore), 0) << "cancel keeps copy A";
}

// The connection mode is held in two separate flags, one for DHCP and one for PPPoE, and static
// means that both are off. The page keeps at most one of them set.
TEST_F(ConfigPagesTest, NetworkPageModesPortsAndSwitches) {
  tagDeviceBlocks stBlocks;
  stBlocks.stNetwork.DHCPCfg.DhcpEnable = 1;
  stBlocks.stNetwork.PPPoECfg.PPPoEEnable = 1;
  // In PPPoE mode the page shows the address from this part rather than the one in the Ethernet
  // part, and does not let the user edit it.
  std::strcpy(stBlocks.stNetwork.PPPoEIF.PPPoEIP, "10.9.9.9");
  stBlocks.stNetwork.DDNSCfg.DdnsProtocolCount = 3;
  ASSERT_EQ(Load(stBlocks), 0);
  CNetworkPageWidget page;
  page.LoadPage();
  EXPECT_EQ(page.m_pMode->currentIndex(), kModePppoe);
  EXPECT_EQ(Net().DHCPCfg.DhcpEnable, 0) << "both on loads as PPPoE and DHCP goes off";
  EXPECT_EQ(page.m_pAddress->text(), "10.9.9.9");
  EXPECT_FALSE(page.m_pAddress->isEnabled());
  EXPECT_FALSE(page.m_pModeButton->isHidden());
  EXPECT_TRUE(page.m_pUpnp->isHidden()) << "no UPnP part, no row";
  // No service is enabled, and index 1 means off here. This is the reverse of the daylight saving
  // combo box, where index 1 means on.
  EXPECT_EQ(page.m_pDdns->currentIndex(), 1);

  // Picking DHCP clears the PPPoE flag too, and the address shown changes back to that of the
  // Ethernet part, which tagDeviceBlocks fills.
  page.m_pMode->setCurrentIndex(kModeDhcp);
  EXPECT_EQ(Net().DHCPCfg.DhcpEnable, 1);
  EXPECT_EQ(Net().PPPoECfg.PPPoEEnable, 0);
  EXPECT_EQ(page.m_pAddress->text(), "192.168.1.10");
  page.m_pMode->setCurrentIndex(kModeStatic);
  EXPECT_TRUE(page.m_pAddress->isEnabled());
  EXPECT_TRUE(page.m_pModeButton->isHidden());

  // The HTTP and media ports are pulled into 1 to 65535 while typing: 0 becomes 1 and 70000
  // becomes 65535, both in the edit and in copy A.
  TypeInto(page.m_pHttpPort, "0");
  EXPECT_EQ(page.m_pHttpPort->text(), "1");
  EXPECT_EQ(Net().HttpCfg.HttpPort, 1);
  TypeInto(page.m_pMediaPort, "70000");
  EXPECT_EQ(page.m_pMediaPort->text(), "65535");
  EXPECT_EQ(Net().ListenPortCfg.LocalMediaPort, 65535);
  TypeInto(page.m_pCommandPort, "0");
  EXPECT_EQ(page.m_pCommandPort->text(), "0") << "the save refuses it, not the edit";
  TypeInto(page.m_pMobilePort, "7007");
  EXPECT_EQ(Net().MobileCfg.TideMobile.MobilePort, 7007);

  // The switch acts on the enable flag of entry 0 here, and the button for the account details is
  // usable only while it is on.
  page.m_pDdns->setCurrentIndex(0);
  EXPECT_EQ(Net().DDNSCfg.DDNS[0].DdnsEnable, 1);
  EXPECT_TRUE(page.m_pDdnsButton->isEnabled());
  page.m_pDdns->setCurrentIndex(1);
  EXPECT_EQ(Net().DDNSCfg.DDNS[0].DdnsEnable, 0);
  EXPECT_FALSE(page.m_pDdnsButton->isEnabled());
}

// The set button depends on the mode: with DHCP it asks first and then sends the network block,
// with PPPoE it opens the account dialog. The DDNS and UPnP dialogs and the polling are covered on
// the same page.
TEST_F(ConfigPagesTest, NetworkSetButtonAndDialogs) {
  tagDeviceBlocks stBlocks;
  stBlocks.stNetwork.DHCPCfg.DhcpEnable = 1;
  stBlocks.stNetwork.DDNSCfg.DdnsProtocolCount = 2;
  std::strcpy(stBlocks.stNetwork.DDNSCfg.DDNS[0].ProtocolName, "dyn");
  std::strcpy(stBlocks.stNetwork.DDNSCfg.DDNS[1].ProtocolName, "none");
  stBlocks.stNetwork.UPNPConfig.Valid = 1;
  stBlocks.stNetwork.UPNPConfig.Enable = 1;
  stBlocks.stNetwork.UPNPConfig.ExportHttp = 8080;
  std::strcpy(stBlocks.stNetwork.UPNPConfig.WanAddress, "1.2.3.4");
  ASSERT_EQ(Load(stBlocks), 0);
  CNetworkPageWidget page;
  page.LoadPage();
  EXPECT_FALSE(page.m_pUpnp->isHidden());
  EXPECT_EQ(page.m_pUpnpStatus->text(), "1.2.3.4");

  bBoxAnswer = false;
  page.OnSetButton();
  ASSERT_EQ(vecBoxes.size(), 1u);
  EXPECT_EQ(vecBoxes[0].icon, eBoxIcon::eQuestion);
  EXPECT_TRUE(fake.CallsOf("KestoCIU_SetConfig").empty()) << "No sends nothing";
  bBoxAnswer = true;
  // After a Yes one network block goes out at once, without waiting for the save of the whole
  // configuration.
  page.OnSetButton();
  EXPECT_EQ(SetCommands(), std::vector<int64_t>{102});
  // The question is answered Yes again and the send fails, so the last box is the error that
  // follows the question.
  fake.QueueResult("KestoCIU_SetConfig", 7);
  page.OnSetButton();
  EXPECT_EQ(vecBoxes.back().icon, eBoxIcon::eError) << "a refused set DHCP is told";

  fnDialog = [](QDialog& dialog) {
    auto& ddns = dynamic_cast<CDdnsDialog&>(dialog);
    EXPECT_EQ(ddns.m_pServer->count(), 2);
    // The last entry in the list stands for no service, so its account fields are disabled. The
    // script goes back to entry 0 before it fills them in.
    ddns.m_pServer->setCurrentIndex(1);
    EXPECT_FALSE(ddns.m_pDomain->isEnabled()) << "the last service takes no account";
    ddns.m_pServer->setCurrentIndex(0);
    ddns.m_pDomain->setText("cam.example.net");
    ddns.m_pPassword->setText("pw");
    // Interval index 4 is stored as 1800 seconds.
    ddns.m_pInterval->setCurrentIndex(4);
    ddns.accept();
  };
  page.EditDdns();
  // The entry was off after loading; accepting the dialog with this service chosen turns it on.
  EXPECT_EQ(Net().DDNSCfg.DDNS[0].DdnsEnable, 1);
  EXPECT_STREQ(Net().DDNSCfg.DDNS[0].DomainName, "cam.example.net");
  EXPECT_EQ(Net().DDNSCfg.DDNS[0].AutoRegIntervals, 1800);

  fnDialog = [](QDialog& dialog) {
    auto& upnp = dynamic_cast<CUpnpDialog&>(dialog);
    EXPECT_EQ(upnp.m_pHttp->text(), "8080");
    upnp.accept();
  };
  // A nonzero value other than 1 is put in on purpose. Accepting the dialog stores a plain 1.
  Net().UPNPConfig.Valid = 5;
  page.EditUpnp();
  EXPECT_EQ(Net().UPNPConfig.Valid, 1u);

  page.m_pMode->setCurrentIndex(kModePppoe);
  fnDialog = [](QDialog& dialog) {
    auto& pppoe = dynamic_cast<CPppoeDialog&>(dialog);
    pppoe.m_pUser->setText("dsl-user");
    pppoe.reject();
  };
  page.OnSetButton();
  EXPECT_STREQ(Net().PPPoECfg.PPPoEUser, "") << "cancel keeps the account";
  fnDialog = [](QDialog& dialog) {
    auto& pppoe = dynamic_cast<CPppoeDialog&>(dialog);
    pppoe.m_pUser->setText("dsl-user");
    pppoe.m_pPassword->setText("dsl-pw");
    pppoe.accept();
  };
  page.OnSetButton();
  EXPECT_STREQ(Net().PPPoECfg.PPPoEUser, "dsl-user");
  EXPECT_STREQ(Net().PPPoECfg.PPPoEPassword, "dsl-pw");

  // The polls act only while the page shows.
  fake.ClearCalls();
  // The page has not been shown yet, so the poll returns without a read.
  page.PollTick(kUpnpPoll);
  EXPECT_TRUE(fake.CallsOf("KestoCIU_GetConfig").empty());
  page.show();
  // Starts from copy A and changes only the address, so the new text on the page can come from
  // nowhere but the poll.
  NetCfgStruct stDevice = Net();
  std::strcpy(stDevice.UPNPConfig.WanAddress, "5.6.7.8");
  // Only the UPnP part is scripted with the new address, not the whole network block.
  fake.SetConfigBlock(101, NvrConfig::kUpnpPart, stDevice.UPNPConfig);
  page.PollTick(kUpnpPoll);
  EXPECT_EQ(page.m_pUpnpStatus->text(), "5.6.7.8");
}

TEST_F(ConfigPagesTest, OsdDialogStoresIntoTheChannelRecordAfterOk) {
  tagDeviceBlocks stBlocks;
  ASSERT_EQ(Load(stBlocks), 0);
  fnDialog = [this](QDialog& dialog) {
    auto& osd = dynamic_cast<COsdDialog&>(dialog);
    // Channel 2 loads with 10 + 2 = 12 from tagDeviceBlocks, which shows that the dialog was
    // filled from the requested channel.
    EXPECT_EQ(osd.m_pTimeX->text(), "12");
    // The name may start at 703 at most: 704 brings an error box and the dialog stays open, 703 is
    // taken.
    osd.m_pNameX->setText("704");
    osd.accept();
    EXPECT_EQ(vecBoxes.back().icon, eBoxIcon::eError);
    osd.m_pNameX->setText("703");
    osd.m_pNameY->setText("575");
    osd.accept();
  };
  EXPECT_TRUE(EditOsdPositions(2, nullptr));
  const OSDCfgStruct& stRecord = CConfigStore::Instance().Picture().stWorking.OSDCfg[2];
  EXPECT_EQ(stRecord.NameTopLeftX, 703);
  EXPECT_EQ(stRecord.NameTopLeftY, 575);
  EXPECT_EQ(stRecord.TimeTopLeftX, 12);
  // The records run from 0 to 15, so index 16 is turned down.
  EXPECT_FALSE(EditOsdPositions(16, nullptr));
}

TEST_F(ConfigPagesTest, FontChooserOpensOnTheCallersFace) {
  const std::vector<tagFontRecord> vecFaces = CFontChooserDialog::SystemFaces();
  // The list depends on the fonts of the machine, and back() below needs at least one entry.
  KESTO_NEEDS(!vecFaces.empty(), "installed fonts");
  std::string strText = "Hall";
  CFontChooserDialog chooser(strText);
  // With several faces installed, the last one tells a real selection apart from a list that
  // merely rests on its first row.
  tagFontRecord stFont = vecFaces.back();
  stFont.nHeight = 16;
  chooser.SetFont(stFont);
  EXPECT_EQ(chooser.m_pFaces->currentItem()->text().toStdString(), FaceNameOf(stFont));
  EXPECT_EQ(chooser.m_pSizes->currentItem()->text(), "16");
  EXPECT_EQ(chooser.m_pSample->text(), "Hall");
  chooser.accept();
  const tagFontRecord stChosen = chooser.GetFont();
  EXPECT_EQ(stChosen.nHeight, 16);
  EXPECT_EQ(FaceNameOf(stChosen), FaceNameOf(stFont));
  EXPECT_EQ(stChosen.nWeight, 400);

  // Eleven characters are too many for accept(), yet they already stand in the caller's string,
  // because the chooser edits it through a reference. A caller has to keep its own copy if it
  // wants the old text back.
  TypeInto(chooser.m_pText, QString::fromUtf8("一二三四五六七八九十一"));
  EXPECT_EQ(strText, "一二三四五六七八九十一") << "the caller's text is edited in place";
  // The earlier accept() left the result at 1. It is cleared so that the 0 checked below really
  // comes from the refusal.
  chooser.setResult(0);
  chooser.accept();
  EXPECT_EQ(chooser.result(), 0);
  ASSERT_FALSE(vecBoxes.empty());
}

// The frame opens on the system page and every dialog opens filled from copy A. With
// NVRCONFIG_SCREENSHOT_DIR set (under xvfb-run, QT_QPA_PLATFORM=xcb) each window is saved there.
TEST_F(ConfigPagesTest, TheFrameOpensOnTheSystemPageAndTheDialogsOpenFilled) {
  const char* pszFolder = std::getenv("NVRCONFIG_SCREENSHOT_DIR");
  const QString strFolder = pszFolder != nullptr ? QString::fromUtf8(pszFolder) : QString();
  // Does nothing without a folder, so the checks run the same either way. Pending events are
  // handled first, so that layout and painting are done before the window is grabbed.
  const auto save = [&](QWidget& widget, const char* pszFile) {
    if (strFolder.isEmpty()) return;
    QApplication::processEvents();
    widget.grab().save(strFolder + "/" + pszFile);
  };
  tagDeviceBlocks stBlocks;
  const char16_t* pszName = u"大厅录像机";
  // Five UTF-16 units make 10 bytes. The terminator is not copied, so the field has to be zero
  // behind them.
  std::memcpy(stBlocks.stDevice.DvrAlias_1.Name, pszName, 10);
  stBlocks.stDevice.GUI.AutoLockScreenTime = 600;
  stBlocks.stDevice.DST.EnableDST = 1;
  stBlocks.stDevice.DST.StartTime = {3, 2, 0, 2, 0, 0};
  stBlocks.stDevice.DST.EndTime = {10, 4, 0, 3, 0, 0};
  stBlocks.stDevice.DST.DSTBias = 3600;
  stBlocks.stNetwork.UPNPConfig.Valid = 1;
  stBlocks.stNetwork.DDNSCfg.DdnsProtocolCount = 2;
  std::strcpy(stBlocks.stNetwork.DDNSCfg.DDNS[0].ProtocolName, "dyndns");
  std::strcpy(stBlocks.stNetwork.DDNSCfg.DDNS[1].ProtocolName, "none");
  stBlocks.stNetwork.DDNSCfg.DDNS[0].DdnsEnable = 1;
  stBlocks.ScriptInto(fake);
  // Has to follow ScriptInto, which also sets block 111 and would overwrite this time.
  fake.SetConfigBlock(111, kWholeBlock, TimeStruct{2026, 12, 16, 9, 30, 15});
  // The frame loads the blocks itself, so the test only leaves the state of a login and does not
  // call the fixture's Load.
  LeaveLogin(stBlocks);
  CConfigFrame frame(fake, kUser, "admin");
  frame.SetErrorHandler([](const std::string&) {});
  ASSERT_EQ(frame.LoadAll(), 0);
  frame.show();
  auto* pSystem = dynamic_cast<CSystemCommonPageWidget*>(frame.PageWidget(398));
  ASSERT_NE(pSystem, nullptr);
  EXPECT_EQ(frame.CurrentPage(), pSystem);
  EXPECT_EQ(pSystem->m_pName->text().toStdString(), "大厅录像机");
  EXPECT_EQ(pSystem->m_pLockMinutes->text(), "10");
  EXPECT_TRUE(pSystem->m_pDstButton->isEnabled());
  // Being the first tick on a visible page, it shows the time read from the device, so the real PC
  // time passed in does not matter.
  pSystem->Tick(std::time(nullptr));
  EXPECT_EQ(pSystem->m_pClock->text().toStdString(), "2026-12-16 星期三 AM 09:30:15 ");
  save(frame, "config-system-page.png");
  frame.SelectNavButton(3);
  EXPECT_EQ(frame.CurrentPage(), frame.NetworkPage());
  EXPECT_FALSE(frame.NetworkPage()->m_pUpnp->isHidden());
  // DDNS entry 0 was loaded as enabled, and index 0 means on.
  EXPECT_EQ(frame.NetworkPage()->m_pDdns->currentIndex(), 0);
  save(frame, "config-network-page.png");

  // From here the dialogs are built directly on records of copy A, without the page and its hook,
  // and are only shown and read.
  CDaylightSavingDialog dst(CConfigStore::Instance().DeviceSettings().stWorking.DST);
  dst.show();
  EXPECT_EQ(dst.m_pEndMonth->text(), "10");
  EXPECT_EQ(dst.m_pMinutes->text(), "60");
  save(dst, "config-dst-dialog.png");
  std::string strText = "大厅录像机";
  CFontChooserDialog chooser(strText);
  chooser.SetFont(DeviceNameFont());
  chooser.show();
  EXPECT_EQ(chooser.m_pSample->text().toStdString(), "大厅录像机");
  save(chooser, "config-font-chooser.png");
  COsdDialog osd(CConfigStore::Instance().Picture().stWorking.OSDCfg[0]);
  osd.show();
  // Channel 0 has the time at 10 + 0 = 10.
  EXPECT_EQ(osd.m_pTimeX->text(), "10");
  save(osd, "config-osd-dialog.png");
  CDdnsDialog ddns(CConfigStore::Instance().Network().stWorking.DDNSCfg);
  ddns.show();
  EXPECT_EQ(ddns.m_pServer->currentText(), "dyndns");
  save(ddns, "config-ddns-dialog.png");
  CPppoeDialog pppoe;
  pppoe.show();
  save(pppoe, "config-pppoe-dialog.png");
  CUpnpDialog upnp;
  upnp.SetPorts(CConfigStore::Instance().Network().stWorking.UPNPConfig);
  upnp.show();
  EXPECT_EQ(upnp.m_pHttp->text(), "0");
  save(upnp, "config-upnp-dialog.png");
}

}  // namespace
}  // namespace NvrConfigTest
