/*
 * Drives the network page model over the fixture's scripted camera and checks three things: the
 * view, the bytes of the mirror's working copy, and the calls the camera received. SetUp writes
 * its values into the fixture's blocks before the group is opened; after that, the tests work on
 * the mirror, either through the page's handlers or directly through Net(). The page is built
 * after a test's own direct edits, or reloaded with LoadPage, so that its view includes them. Bare
 * numbers such as 324 or 20048 are byte offsets into the network block.
 */
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "NetworkPageModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

class NetworkPageTest : public CameraFixture {
 protected:
  // The values go in before OpenGroups because the tests later find them in the mirror, not in the
  // blocks.
  void SetUp() override {
    auto& vecNet = blocks[eBlock::eNetwork];
    SetText(vecNet, 236, 16, "10.0.0.9");  // the PPPoE addresses
    SetText(vecNet, 252, 16, "255.0.0.0");
    SetText(vecNet, 268, 16, "10.0.0.1");
    Set32(vecNet, 324, 3);  // three DDNS entries counted
    OpenGroups(CameraOfType(113), {1});
  }
  // Returns a reference, so a test's writes land in the very bytes the page works on. The snapshot
  // is a separate copy and does not follow.
  std::vector<uint8_t>& Net() { return mirror.Working(eBlock::eNetwork); }
  // Entries are 532 bytes each from offset 328, with the enable word 4 bytes in. Entry 2's word is
  // at 328 + 1064 + 4 = 1396.
  int32_t DdnsEnable(int32_t nEntry) { return Get32(Net(), 328 + 532 * nEntry + 4); }

};

TEST_F(NetworkPageTest, TheModeDecidesFlagsAddressesAndWhatCanBeEdited) {
  // Both flags are set before the page exists, a state the page has to resolve without any user
  // action.
  Set32(Net(), Network::kPppoeEnable, 1);
  Set32(Net(), Network::kDhcpEnable, 1);
  CNetworkPageModel page(tabs);
  // PPPoE wins over DHCP and clears it.
  EXPECT_EQ(page.View().eMode, eNetMode::ePppoe);
  EXPECT_EQ(Get32(Net(), Network::kDhcpEnable), 0);
  EXPECT_EQ(page.View().strAddress, "10.0.0.9");
  EXPECT_FALSE(page.View().bAddressesEnabled);
  EXPECT_TRUE(page.View().bModeSetShown);
  struct tagCase {
    eNetMode eMode;
    int32_t nDhcp, nPppoe;
    const char* pszAddress;
    bool bEditable;
  };
  // The rows run on one page, so they are also a chain of changes from PPPoE to static, DHCP and
  // back. PPPoE shows the address stored at offset 236, the other modes the Ethernet one, and
  // neither is lost on the way.
  const tagCase aCases[] = {{eNetMode::eStatic, 0, 0, "192.168.1.64", true},
                            {eNetMode::eDhcp, 1, 0, "192.168.1.64", false},
                            {eNetMode::ePppoe, 0, 1, "10.0.0.9", false}};
  for (const auto& stCase : aCases) {
    page.OnModeChanged(stCase.eMode);
    EXPECT_EQ(Get32(Net(), Network::kDhcpEnable), stCase.nDhcp);
    EXPECT_EQ(Get32(Net(), Network::kPppoeEnable), stCase.nPppoe);
    EXPECT_EQ(page.View().strAddress, stCase.pszAddress);
    EXPECT_EQ(page.View().bAddressesEnabled, stCase.bEditable);
  }
}

TEST_F(NetworkPageTest, AddressesAreStoredBoundedAndPortsCorrectedInTheEdit) {
  CNetworkPageModel page(tabs);
  EXPECT_TRUE(page.OnAddressChanged(eNetAddress::ePrimaryDns, "8.8.8.8"));
  EXPECT_EQ(GetText(Net(), Network::kPrimaryDns, 16), "8.8.8.8");
  // A text too long for the 16-byte field is refused whole, not cut, and the stored gateway stays.
  EXPECT_FALSE(page.OnAddressChanged(eNetAddress::eGateway, std::string(500, '1')));
  EXPECT_EQ(GetText(Net(), Network::kGateway, 16), "192.168.1.1");
  struct tagCase {
    eNetPort ePort;
    const char* pszTyped;
    const char* pszShown;
    std::size_t offset;
    uint16_t wStored;
  };
  // The rows share one page and depend on their order. A number above 65535 is first lowered to
  // 65535 and only then compared with the media port. In the eighth row 70000 therefore becomes
  // 65535, which the media port took one row earlier, and HTTP falls back to its stored 8080.
  const tagCase aCases[] = {
      {eNetPort::eHttp, "8080", "8080", Network::kHttpPort, 8080},
      {eNetPort::eHttp, "5051", "8080", Network::kHttpPort, 8080},  // equals the media port
      {eNetPort::eHttp, "70000", "65535", Network::kHttpPort, 65535},  // shown and stored
      {eNetPort::eHttp, "65535", "65535", Network::kHttpPort, 65535},
      {eNetPort::eCommand, "6000", "6000", Network::kCommandPort, 6000},
      {eNetPort::eHttp, "8080", "8080", Network::kHttpPort, 8080},
      {eNetPort::eMedia, "70000", "65535", Network::kMediaPort, 65535},
      {eNetPort::eHttp, "70000", "8080", Network::kHttpPort, 8080},  // 65535 is the media port now
      {eNetPort::eMedia, "5051", "5051", Network::kMediaPort, 5051},
      {eNetPort::eMobile, "5051", "5051", Network::kMobilePort, 5051},  // the save reports equal ports
  };
  for (const auto& stCase : aCases) {
    EXPECT_EQ(page.OnPortChanged(stCase.ePort, stCase.pszTyped), stCase.pszShown) << stCase.pszTyped;
    EXPECT_EQ(Get16(Net(), stCase.offset), stCase.wStored) << stCase.pszTyped;
  }
  const tagNetworkControls stControls = page.Controls();
  EXPECT_EQ(stControls.dwMask, 0xFFFFFF00u);
  EXPECT_EQ(stControls.strMobilePort, "5051");
  EXPECT_EQ(AddressValue("10.1.2.3"), 0x0A010203u);
  // A text with fewer than four parts gives 0, not a partly filled number.
  EXPECT_EQ(AddressValue("10.1.2"), 0u);
}

TEST_F(NetworkPageTest, DdnsSwitchRules) {
  // With a count of three, entries 0 to 2 are in play. Entry 0 stays off here, so the switch shows
  // on because of a later entry.
  Set32(Net(), 328 + 532 * 1 + 4, 1);
  Set32(Net(), 328 + 532 * 2 + 4, 1);
  Set32(Net(), 328 + 532 * 5 + 4, 1);  // beyond the count: never touched
  CNetworkPageModel page(tabs);
  EXPECT_TRUE(page.View().bDdnsOn);
  page.OnDdnsSwitch(false);
  EXPECT_EQ(DdnsEnable(1) + DdnsEnable(2), 0);
  EXPECT_EQ(DdnsEnable(5), 1);
  EXPECT_FALSE(page.View().bDdnsSetEnabled);
  page.OnDdnsSwitch(true);
  // With all three counted entries off, switching on enables the first one.
  EXPECT_EQ(DdnsEnable(0), 1);
  // Now only entry 2 is on, so switching on must leave entry 0 alone.
  Set32(Net(), 328 + 4, 0);
  Set32(Net(), 328 + 532 * 2 + 4, 1);
  page.OnDdnsSwitch(true);
  EXPECT_EQ(DdnsEnable(0), 0);  // one was on already
  // A count the camera sent out of range stays within the 32 entries.
  Set32(Net(), 324, 1000);
  // Taken literally, 1000 entries would reach offset 532328, far beyond the block's 20152 bytes,
  // while 32 entries end at 17352. Entry 5 now lies within the count, so this time it is switched
  // off.
  page.OnDdnsSwitch(false);
  EXPECT_EQ(DdnsEnable(5), 0);
}

TEST_F(NetworkPageTest, UpnpAndP2PRowsFollowWhatTheCameraReports) {
  // The word at 20048 says whether the camera reports UPnP at all. At 0 the row is hidden and its
  // poll is never due.
  Set32(Net(), 20048, 0);
  mirror.Working(eBlock::eP2P).assign(40, 0);
  CNetworkPageModel page(tabs);
  EXPECT_FALSE(page.View().bUpnpShown);
  EXPECT_FALSE(page.View().bP2PEnabled);
  EXPECT_FALSE(page.PollDue(eNetPoll::eUpnp));
  Set32(Net(), 20048, 1);
  Set32(Net(), 20052, 1);
  SetText(Net(), 20056, 16, "203.0.113.7");
  Set32(mirror.Working(eBlock::eP2P), 0, 1);
  // The edits above bypass the page's handlers, so the view has to be rebuilt from the working
  // copy.
  page.LoadPage();
  EXPECT_TRUE(page.View().bUpnpOn);
  EXPECT_EQ(page.View().strWanAddress, "203.0.113.7");
  EXPECT_TRUE(page.View().bP2PEnabled);
  page.OnP2PSwitch(true);
  EXPECT_EQ(Get32(mirror.Working(eBlock::eP2P), 4), 1);
  page.OnUpnpSwitch(false);
  EXPECT_EQ(Get32(Net(), 20052), 0);
  // Switching UPnP off also empties the WAN address shown.
  EXPECT_EQ(page.View().strWanAddress, "");
}

TEST_F(NetworkPageTest, PollsRunWhileTheModeWaitsForItsAddressAndStopAtStateTwo) {
  CNetworkPageModel page(tabs);
  EXPECT_FALSE(page.PollDue(eNetPoll::eDhcp));
  EXPECT_FALSE(page.PollDue(eNetPoll::ePppoe));
  page.OnModeChanged(eNetMode::eDhcp);
  ASSERT_TRUE(page.PollDue(eNetPoll::eDhcp));
  camera.QueueGetResult(101, 0x4, 20);
  EXPECT_FALSE(page.Poll(eNetPoll::eDhcp));  // a failed read: nothing until the next tick
  // Bytes 20 to 91 of the block are the part this poll reads. Serving them back as they are gives
  // a successful read with nothing new, which Poll reports as false, just like a failed one.
  std::vector<uint8_t> vecEth(Net().begin() + 20, Net().begin() + 92);
  camera.SetPart(101, 0x4, vecEth);
  EXPECT_FALSE(page.Poll(eNetPoll::eDhcp));  // unchanged
  SetText(vecEth, 4, 16, "192.168.1.77");
  camera.SetPart(101, 0x4, vecEth);
  EXPECT_TRUE(page.Poll(eNetPoll::eDhcp));
  EXPECT_EQ(page.View().strAddress, "192.168.1.77");
  EXPECT_EQ(GetText(Net(), Network::kAddress, 16), "192.168.1.77");
  // A polled address goes into the working copy only; the snapshot keeps the one loaded at first.
  EXPECT_EQ(GetText(mirror.Snapshot(eBlock::eNetwork), Network::kAddress, 16), "192.168.1.64");
  // The failed, the unchanged and the changed read each count.
  EXPECT_EQ(camera.ReadsOf(101, 0x4), 3);
  // The address is there: the poll stops.
  Set32(Net(), Network::kDhcpState, 2);
  EXPECT_FALSE(page.PollDue(eNetPoll::eDhcp));
  // Poll checks for itself whether it is due, so calling it anyway causes no fourth read.
  EXPECT_FALSE(page.Poll(eNetPoll::eDhcp));
  EXPECT_EQ(camera.ReadsOf(101, 0x4), 3);

  page.OnModeChanged(eNetMode::ePppoe);
  std::vector<uint8_t> vecPppoe(56, 0);
  // The state word and the address arrive in the same reply, so this single poll both shows the
  // address and ends the polling.
  Set32(vecPppoe, 4, 2);
  SetText(vecPppoe, 8, 16, "100.64.0.3");
  camera.SetPart(101, 0x10, vecPppoe);
  EXPECT_TRUE(page.Poll(eNetPoll::ePppoe));
  EXPECT_EQ(page.View().strAddress, "100.64.0.3");
  EXPECT_FALSE(page.PollDue(eNetPoll::ePppoe));
}

TEST_F(NetworkPageTest, ApplyDhcpSendsTheBlockAndShowsWhatTheCameraReadsBack) {
  CNetworkPageModel page(tabs);
  const auto fnYes = [](const std::string&, const std::string&) { return true; };
  EXPECT_EQ(page.ApplyDhcp(fnYes), -1);  // static mode: nothing to apply
  page.OnModeChanged(eNetMode::eDhcp);
  // A declined question gives the same -1 as static mode, and in neither case is anything sent.
  EXPECT_EQ(page.ApplyDhcp([](const std::string&, const std::string&) { return false; }), -1);
  EXPECT_TRUE(camera.Sets().empty());
  std::vector<uint8_t> vecAfter = blocks[eBlock::eNetwork];
  Set32(vecAfter, Network::kDhcpEnable, 1);
  // Only the camera's new block holds this address, so seeing it in the view proves that the page
  // read the block back.
  SetText(vecAfter, Network::kAddress, 16, "192.168.1.99");
  camera.SetBlock(eBlock::eNetwork, vecAfter);
  EXPECT_EQ(page.ApplyDhcp(fnYes), 0);
  ASSERT_EQ(camera.SetCommands(), (std::vector<uint32_t>{102}));
  EXPECT_EQ(camera.Sets()[0].vecData.size(), 20152u);
  EXPECT_EQ(page.View().strAddress, "192.168.1.99");
  // A refused send neither reads back nor reloads.
  camera.ClearCalls();
  camera.QueueSetResult(102, kWholeBlock, 20);
  // The camera's own result is passed on, which tells a refused send from the -1 of one that was
  // never made.
  EXPECT_EQ(page.ApplyDhcp(fnYes), 20);
  EXPECT_EQ(camera.Reads(eBlock::eNetwork), 0);
}

}  // namespace
}  // namespace CameraConfigTest
