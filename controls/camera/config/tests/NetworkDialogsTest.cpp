// The daylight-saving, DDNS, PPPoE and UPnP dialogs on the camera's pages: their records taken
// out of the block images and put back, and the pages' buttons wired to the NVR edition's dialogs
// (offscreen; the tests answer the dialogs themselves).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>

#include "CCommonPageWidget.h"
#include "CDaylightSavingDialog.h"
#include "CNetworkDialogs.h"
#include "CNetworkPageWidget.h"
#include "CameraFixture.h"
#include "DaylightSaving.h"
#include "KestoQtTestApplication.h"
#include "NetworkDialogsModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

// Checks that the network and daylight dialogs exchange their records with the camera's block
// images correctly. The model tests store records into plain byte vectors and compare the offsets
// that the pages read. The widget tests prepare the blocks, open the groups, then click a page's
// button; a runner set by the test receives the dialog in place of a user, fills it and returns
// its result. Accepting must write the record into the working copy, and cancelling must leave
// that copy as it was.
TEST(NetworkDialogsModelTest, RecordsLieAtTheirPlacesInTheBlockImages) {
  std::vector<uint8_t> vecDevice(BlockInfo(eBlock::eDevice).dwSize, 0);
  DSTStruct stDst{};
  stDst.Valid = 1;
  stDst.EnableDST = 1;
  stDst.DSTBias = 60;
  StoreDaylightRecord(vecDevice, stDst);
  // The switch at kDaylightOn is the record's own EnableDST, so storing the record sets the switch
  // as well.
  EXPECT_EQ(Get32(vecDevice, Device::kDaylightOn), 1);
  EXPECT_EQ(Get32(vecDevice, Device::kDaylight + 56), 60);
  EXPECT_EQ(std::memcmp(&stDst, vecDevice.data() + Device::kDaylight, sizeof stDst), 0);
  EXPECT_EQ(DaylightRecordOf(vecDevice).DSTBias, 60);

  std::vector<uint8_t> vecNet(BlockInfo(eBlock::eNetwork).dwSize, 0);
  DDNSCfgStruct stDdns{};
  stDdns.DdnsProtocolCount = 3;
  stDdns.DDNS[2].DdnsEnable = 1;
  StoreDdnsRecord(vecNet, stDdns);
  // Where the network page counts the entries and reads their switches.
  EXPECT_EQ(Get32(vecNet, 324), 3);
  // The entries start at 328 and take 532 bytes each, with the switch 4 bytes in: entry 2 has it
  // at 328 + 1064 + 4 = 1396.
  EXPECT_EQ(Get32(vecNet, 328 + 532 * 2 + 4), 1);
  UPNPConfigStruct stUpnp{};
  stUpnp.Valid = 1;
  stUpnp.Enable = 1;
  std::strcpy(stUpnp.WanAddress, "203.0.113.9");
  StoreUpnpRecord(vecNet, stUpnp);
  EXPECT_EQ(GetText(vecNet, 20056, 16), "203.0.113.9");
  EXPECT_EQ(UpnpRecordOf(vecNet).Enable, 1);
  // The whole record is read, changed in one field and written back, so everything stored before
  // must survive the round trip; the DDNS count below checks that.
  NetCfgStruct stWhole = NetworkRecordOf(vecNet);
  std::strcpy(stWhole.PPPoECfg.PPPoEUser, "dsl-user");
  StoreNetworkRecord(vecNet, stWhole);
  EXPECT_EQ(GetText(vecNet, Network::kPppoeUser, 64), "dsl-user");
  EXPECT_EQ(DdnsRecordOf(vecNet).DdnsProtocolCount, 3);  // the rest of the block stays
}

// A block not loaded yet (an empty image) gives zeroed records and takes nothing.
TEST(NetworkDialogsModelTest, AnImageTooShortGivesZeroAndTakesNothing) {
  // One byte too few: DSTBias takes bytes 56 to 59 of the record, and the image ends after byte
  // 58. The 0xAB filling would show in Valid if part of the record were copied, and any write
  // would show in the comparison.
  std::vector<uint8_t> vecShort(Device::kDaylight + 59, 0xAB);
  EXPECT_EQ(DaylightRecordOf(vecShort).Valid, 0u);
  DSTStruct stDst{};
  StoreDaylightRecord(vecShort, stDst);
  EXPECT_EQ(vecShort, std::vector<uint8_t>(Device::kDaylight + 59, 0xAB));
  std::vector<uint8_t> vecEmpty;
  EXPECT_EQ(UpnpRecordOf(vecEmpty).Valid, 0u);
  // Storing must not enlarge an empty image either.
  StoreNetworkRecord(vecEmpty, NetCfgStruct{});
  EXPECT_TRUE(vecEmpty.empty());
}

class NetworkDialogsWidgetTest : public CameraFixture {
 protected:
  // Qt needs its application object before the first widget is made.
  void SetUp() override { KestoTest::QtApplication(); }
  std::vector<uint8_t>& Net() { return mirror.Working(eBlock::eNetwork); }
};

TEST_F(NetworkDialogsWidgetTest, TheDaylightDialogEditsACopyThatOkPutsBack) {
  // The block is prepared before OpenGroups, so that the page opens with daylight saving on and
  // its button enabled.
  Set32(blocks[eBlock::eDevice], Device::kDaylightOn, 1);
  OpenGroups(CameraOfType(113), {1});
  CCommonPageWidget page(tabs, [] { return std::time_t{1773493509}; });
  ASSERT_TRUE(page.m_pDaylightSet->isEnabled());
  struct {
    const char* pszMonth;
    bool bAccept;
    bool bStored;
  } const kCases[] = {{"4", true, true}, {"5", false, false}};  // OK, then Cancel
  for (const auto& row : kCases) {
    SCOPED_TRACE(row.pszMonth);
    // Taken anew for each case, because the accepted first case has already changed the block when
    // the cancelled one starts.
    const std::vector<uint8_t> vecBefore = mirror.Working(eBlock::eDevice);
    int32_t nRuns = 0;
    page.SetDialogRunner([&](QDialog& dialog) {
      ++nRuns;
      // The cast to a reference throws if the button opens some other dialog, so the test can't
      // pass with the wrong one.
      auto& dst = dynamic_cast<NvrConfig::CDaylightSavingDialog&>(dialog);
      dst.m_pForm->setCurrentIndex(NvrConfig::kDstDateForm);
      dst.m_pStartMonth->setText(QString::fromLatin1(row.pszMonth));
      dst.m_pStartNumber->setText(QStringLiteral("1"));
      dst.m_pEndMonth->setText(QStringLiteral("10"));
      dst.m_pEndNumber->setText(QStringLiteral("30"));
      dst.m_pMinutes->setText(QStringLiteral("60"));
      // Without accept() the result stays at QDialog's initial value, Rejected, which stands for
      // Cancel here.
      if (row.bAccept) dst.accept();
      return dialog.result();
    });
    page.m_pDaylightSet->click();
    EXPECT_EQ(nRuns, 1);
    const DSTStruct stAfter = DaylightRecordOf(mirror.Working(eBlock::eDevice));
    if (row.bStored) {
      // The dialog takes minutes and the record gets seconds: 60 * 60 = 3600.
      EXPECT_EQ(stAfter.DSTBias, 3600);  // seconds
      EXPECT_EQ(stAfter.EnableDST, 1);  // the switch keeps its value
      EXPECT_TRUE(mirror.Changed(eBlock::eDevice));
    } else {
      EXPECT_EQ(mirror.Working(eBlock::eDevice), vecBefore);
    }
  }
}

TEST_F(NetworkDialogsWidgetTest, TheDdnsDialogGetsTheWholePartAndOkPutsTheChosenEntryBack) {
  DDNSCfgStruct stDdns = DdnsRecordOf(blocks[eBlock::eNetwork]);
  stDdns.Valid = 1;
  stDdns.DdnsProtocolCount = 2;
  for (int i = 0; i < 2; ++i) stDdns.DDNS[i].Valid = 1;
  std::strcpy(stDdns.DDNS[0].ProtocolName, "dyndns");
  std::strcpy(stDdns.DDNS[1].ProtocolName, "noip");
  // Entry 0 starts as the one in use, so the checks after OK can see the switch move to entry 1.
  stDdns.DDNS[0].DdnsEnable = 1;
  StoreDdnsRecord(blocks[eBlock::eNetwork], stDdns);
  OpenGroups(CameraOfType(113), {1});
  CNetworkPageWidget page(tabs);
  ASSERT_TRUE(page.m_pDdnsSet->isEnabled());
  int32_t nShownServers = 0;
  page.SetDialogRunner([&](QDialog& dialog) {
    auto& ddns = dynamic_cast<NvrConfig::CDdnsDialog&>(dialog);
    nShownServers = ddns.m_pServer->count();
    ddns.m_pServer->setCurrentIndex(1);
    ddns.m_pDomain->setText(QStringLiteral("yard.example.net"));
    ddns.m_pUser->setText(QStringLiteral("owner"));
    ddns.m_pPassword->setText(QStringLiteral("pw1234"));
    ddns.accept();
    return dialog.result();
  });
  page.m_pDdnsSet->click();
  EXPECT_EQ(nShownServers, 2);
  const DDNSCfgStruct stAfter = DdnsRecordOf(Net());
  EXPECT_STREQ(stAfter.DDNS[1].DomainName, "yard.example.net");
  EXPECT_STREQ(stAfter.DDNS[1].UserName, "owner");
  EXPECT_EQ(stAfter.DDNS[1].DdnsEnable, 1);
  EXPECT_EQ(stAfter.DDNS[0].DdnsEnable, 0);  // the chosen entry is the only one in use
  EXPECT_TRUE(page.Model().View().bDdnsOn);

  // Cancel leaves the working copy as it was; with DDNS off the button is disabled.
  const std::vector<uint8_t> vecBefore = Net();
  page.SetDialogRunner([](QDialog&) { return int{QDialog::Rejected}; });
  page.m_pDdnsSet->click();
  EXPECT_EQ(Net(), vecBefore);
  // setCurrentIndex doesn't emit activated, which Qt sends only for a user's choice, so the test
  // emits it itself. The other mode and switch boxes in these tests are handled the same way.
  page.m_pDdns->setCurrentIndex(1);
  page.m_pDdns->activated(1);
  EXPECT_FALSE(page.m_pDdnsSet->isEnabled());
}

// One button serves the modes and acts by the current one: the run counter goes to 1 in PPPoE mode
// and must still be 1 after the click in static mode.
TEST_F(NetworkDialogsWidgetTest, TheModeButtonOpensThePppoeDialogOnlyInPppoeMode) {
  Set32(blocks[eBlock::eNetwork], Network::kPppoeEnable, 1);
  OpenGroups(CameraOfType(113), {1});
  CNetworkPageWidget page(tabs);
  ASSERT_EQ(page.Model().View().eMode, eNetMode::ePppoe);
  int32_t nRuns = 0;
  page.SetDialogRunner([&](QDialog& dialog) {
    ++nRuns;
    auto& pppoe = dynamic_cast<NvrConfig::CPppoeDialog&>(dialog);
    pppoe.m_pUser->setText(QStringLiteral("dsl-user"));
    pppoe.m_pPassword->setText(QStringLiteral("dsl-secret"));
    pppoe.accept();
    return dialog.result();
  });
  page.m_pModeSet->click();
  EXPECT_EQ(nRuns, 1);
  EXPECT_EQ(GetText(Net(), Network::kPppoeUser, 64), "dsl-user");
  EXPECT_EQ(GetText(Net(), Network::kPppoePassword, 64), "dsl-secret");
  // In static mode the button opens nothing.
  page.m_pMode->setCurrentIndex(0);
  page.m_pMode->activated(0);
  page.m_pModeSet->click();
  EXPECT_EQ(nRuns, 1);
}

// The dialog is accepted without an edit, so the port 15051 must pass from the block to the edit
// and back unchanged.
TEST_F(NetworkDialogsWidgetTest, TheUpnpDialogShowsThePartAndOkPutsItBack) {
  UPNPConfigStruct stUpnp = UpnpRecordOf(blocks[eBlock::eNetwork]);
  stUpnp.Valid = 1;
  stUpnp.Enable = 1;
  std::strcpy(stUpnp.WanAddress, "203.0.113.9");
  stUpnp.ExportMedia = 15051;
  StoreUpnpRecord(blocks[eBlock::eNetwork], stUpnp);
  OpenGroups(CameraOfType(113), {1});
  CNetworkPageWidget page(tabs);
  ASSERT_TRUE(page.m_pUpnpSet->isEnabled());
  // The shown texts are copied out while the dialog is running and compared after the click has
  // returned.
  QString strShownWan, strShownMedia;
  page.SetDialogRunner([&](QDialog& dialog) {
    auto& upnp = dynamic_cast<NvrConfig::CUpnpDialog&>(dialog);
    strShownWan = upnp.m_pGateway->text();
    strShownMedia = upnp.m_pMedia->text();
    upnp.accept();
    return dialog.result();
  });
  page.m_pUpnpSet->click();
  EXPECT_EQ(strShownWan, QStringLiteral("203.0.113.9"));
  EXPECT_EQ(strShownMedia, QStringLiteral("15051"));
  EXPECT_EQ(UpnpRecordOf(Net()).ExportMedia, 15051);
  // UPnP switched off: the set button is disabled.
  page.m_pUpnp->setCurrentIndex(1);
  page.m_pUpnp->activated(1);
  EXPECT_FALSE(page.m_pUpnpSet->isEnabled());
}

}  // namespace
}  // namespace CameraConfigTest
