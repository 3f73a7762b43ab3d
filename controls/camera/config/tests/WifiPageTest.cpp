/*
 * Runs the Wi-Fi page model and the hotspot dialog model against the fixture's scripted camera.
 * SetUp writes a network block word by word at its byte offsets and opens the group; each test
 * then drives a model through its handlers and compares the view, the working block, the messages
 * shown and the requests the camera recorded. Results for later reads and sets are queued by
 * command and assist number, so a queue call has to come before the action it should affect.
 */
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "WifiPageModel.h"

namespace CameraConfigTest {
namespace {

using namespace CameraConfig;

class WifiPageTest : public CameraFixture {
 protected:
  // The block is filled before OpenGroups at the end, because the models work on the mirror's
  // copy, the one Net() returns, and not on this source.
  void SetUp() override {
    auto& vecNet = blocks[eBlock::eNetwork];
    Set32(vecNet, Wifi::kStatus, 1);
    Set32(vecNet, Wifi::kStatusEnable, 1);
    Set32(vecNet, Wifi::kAccessPoints, 1);
    AddHotspot(vecNet, 0, "Office", 80, 3, 3);
    AddHotspot(vecNet, 2, "Cafe", 40, 0, 0);
    Set32(vecNet, Wifi::kAccessPoints + 4 + 168 * 1, 0);  // an invalid entry leaves no row
    // The name is filled although the valid word is 0, so a list that judged by the name would
    // give three rows instead of the two expected.
    SetText(vecNet, Wifi::kAccessPoints + 4 + 168 * 1 + 4, 128, "Ghost");
    Set32(vecNet, Wifi::kConnect, 1);
    Set32(vecNet, Wifi::kConnect + Wifi::kConnectFlag, 1);
    SetText(vecNet, Wifi::kConnect + Wifi::kConnectSsid, 128, "Office");
    Set32(vecNet, Wifi::kConnect + Wifi::kConnectAuth, 3);
    Set32(vecNet, Wifi::kConnect + Wifi::kConnectEncryption, 3);
    Set32(vecNet, Wifi::kConnect + Wifi::kKeyValid, 1);
    SetText(vecNet, Wifi::kConnect + Wifi::kPassphrase + 4, 128, "office-passphrase");
    OpenGroups(CameraOfType(113), {1});
  }
  static void AddHotspot(std::vector<uint8_t>& vecNet, int32_t k, const char* pszSsid, int32_t nSignal, int32_t nAuth,
                         int32_t nEncryption) {
    // Entries are 168 bytes apart behind a 4-byte head, so k = 2 starts at kAccessPoints + 340.
    // Inside an entry the name ends at 4 + 128 = 132 and the address at 132 + 20 = 152, where the
    // three numbers follow.
    const std::size_t entry = Wifi::kAccessPoints + 4 + 168 * k;
    Set32(vecNet, entry, 1);
    SetText(vecNet, entry + 4, 128, pszSsid);
    SetText(vecNet, entry + 132, 20, "00:11:22:33:44:55");
    Set32(vecNet, entry + 152, nSignal);
    Set32(vecNet, entry + 156, nAuth);
    Set32(vecNet, entry + 160, nEncryption);
  }
  std::vector<uint8_t>& Net() { return mirror.Working(eBlock::eNetwork); }

};

TEST_F(WifiPageTest, TheListShowsValidHotspotsWithTheConnectedOneMarked) {
  CWifiPageModel page(tabs);
  const auto& vecRows = page.View().vecRows;
  ASSERT_EQ(vecRows.size(), 2u);
  EXPECT_EQ(vecRows[0].strSsid, "Office");
  EXPECT_STREQ(vecRows[0].pszState, "IDS_WIFI_CONNECTED");
  EXPECT_EQ(vecRows[0].strSignal, "80%");
  EXPECT_STREQ(vecRows[0].pszEncryption, "IDS_WIFI_ENCRPY");
  // The second row keeps its place in the block, 2, not its row number 1, since entry 1 was
  // skipped. RecordForHotspot is asked with this entry number.
  EXPECT_EQ(vecRows[1].nEntry, 2);
  EXPECT_EQ(vecRows[1].pszState, nullptr);
  EXPECT_STREQ(vecRows[1].pszEncryption, "IDS_WIFI_UNENCRPY");
  EXPECT_EQ(page.View().strInUse, "Office");
  EXPECT_TRUE(page.View().bDisconnectEnabled);
}

TEST_F(WifiPageTest, SwitchedOffWithStaticAddressingLeavesTheAddressesEnabled) {
  CWifiPageModel page(tabs);
  page.OnDhcpChanged(false);
  page.OnEnableChanged(false);
  EXPECT_EQ(Get32(Net(), Wifi::kStatusEnable), 0);
  EXPECT_FALSE(page.View().bDhcpChoiceEnabled);
  EXPECT_TRUE(page.View().bAddressesEnabled);
  // The DHCP handler still takes effect while Wi-Fi is switched off; only the choice's enabled
  // state in the view follows the switch.
  page.OnDhcpChanged(true);
  EXPECT_EQ(Get32(Net(), Wifi::kDhcpEnable), 1);
  EXPECT_FALSE(page.View().bAddressesEnabled);
}

TEST_F(WifiPageTest, KeysAreCheckedByLengthBeforeAnythingIsSent) {
  struct tagCase {
    int32_t nAuth, nEncryption;
    std::size_t length;
    const char* pszError;  // null: sent
  };
  // The lengths lie on both sides of each limit: with encryption item 1 and a mode below 2, 5, 10,
  // 13 and 26 pass and 6 fails; from mode 2 on, 8 and 63 pass while 7 and 64 fail.
  const tagCase aCases[] = {
      {1, 1, 5, nullptr},   {1, 1, 10, nullptr},  {0, 1, 13, nullptr}, {0, 1, 26, nullptr},
      {0, 1, 6, "IDS_WIFI_PASSWORD_WEP_ERROR|IDS_ERROR"},  {0, 0, 0, nullptr},
      {2, 0, 7, "IDS_WIFI_PASSWORD_WPA_ERROR|IDS_ERROR"},  {3, 1, 8, nullptr},
      {3, 1, 63, nullptr},  {6, 0, 64, "IDS_WIFI_PASSWORD_WPA_ERROR|IDS_ERROR"},
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(testing::Message() << stCase.nAuth << " " << stCase.length);
    // Calls and messages are emptied for each case, so the counts below belong to this case alone.
    camera.ClearCalls();
    view.vecMessages.clear();
    CHotspotModel dialog(tabs, std::vector<uint8_t>(836, 0), true);
    dialog.OnAuthChanged(stCase.nAuth);
    dialog.OnEncryptionChanged(stCase.nEncryption);
    const int32_t nResult = dialog.Connect("Lab", std::string(stCase.length, '#'), 2);
    if (stCase.pszError) {
      EXPECT_NE(nResult, 0);
      EXPECT_EQ(view.vecMessages, (std::vector<std::string>{stCase.pszError}));
      EXPECT_TRUE(camera.Sets().empty());
      EXPECT_FALSE(dialog.Connected());
      // A refused key leaves no request behind, so the checks on Sets()[0] must not be reached.
      continue;
    }
    EXPECT_EQ(nResult, 0);
    ASSERT_EQ(camera.Sets().size(), 1u);
    const auto& stSet = camera.Sets()[0];
    EXPECT_EQ(stSet.dwCommand, 102u);
    EXPECT_EQ(stSet.dwAssist, 0x10000u);
    EXPECT_FALSE(stSet.bV2);
    const auto& vecSent = stSet.vecData;
    ASSERT_EQ(vecSent.size(), 836u);
    EXPECT_EQ(GetText(vecSent, 8, 128), "Lab");
    EXPECT_EQ(Get32(vecSent, 4), 1);
    EXPECT_EQ(Get32(vecSent, 160), stCase.nAuth);
    if (stCase.nAuth >= 2) {
      // From mode 2 on, the encryption items 0 and 1 are sent as 2 and 3: case {3, 1, 8} sends 3.
      // The key goes to the passphrase text at 708 and the key index stays 0.
      EXPECT_EQ(Get32(vecSent, 164), stCase.nEncryption + 2);
      EXPECT_EQ(Get32(vecSent, 172), 0);
      EXPECT_EQ(GetText(vecSent, 708, 128), std::string(stCase.length, '#'));
    } else if (stCase.nEncryption == 1) {
      EXPECT_EQ(Get32(vecSent, 172), 3);  // key index item 2
      // Key slots are 132 bytes each, a valid word and 128 bytes of text, so item 2 has its word
      // at 176 + 264 = 440 and its text at 444.
      EXPECT_EQ(Get32(vecSent, 176 + 132 * 2), 1);
      EXPECT_EQ(GetText(vecSent, 176 + 132 * 2 + 4, 128), std::string(stCase.length, '#'));
    } else {
      EXPECT_EQ(Get32(vecSent, 164), 0);
    }
    EXPECT_TRUE(dialog.Connected());
  }
}

TEST_F(WifiPageTest, TheCameraRefusingTheModeIsSaidSo) {
  CHotspotModel dialog(tabs, std::vector<uint8_t>(836, 0), true);
  dialog.OnAuthChanged(3);
  // Connect hands the camera's code back unchanged; 16010 has a message of its own, while another
  // code such as 20 below gets the general one.
  camera.QueueSetResult(102, 0x10000, 16010);
  EXPECT_EQ(dialog.Connect("Lab", "long-enough", 0), 16010);
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_WIFI_MODE_UNSUPPORT|IDS_ERROR"}));
  camera.QueueSetResult(102, 0x10000, 20);
  dialog.Connect("Lab", "long-enough", 0);
  EXPECT_EQ(view.vecMessages.back(), "IDS_WIFI_CONNECT_ERR|IDS_ERROR");
  EXPECT_FALSE(dialog.Connected());
  EXPECT_NE(dialog.Connect(std::string(128, 's'), "long-enough", 0), 0);  // a name beyond its field
}

TEST_F(WifiPageTest, TheConnectedHotspotOpensWithItsKeyOthersWithTheScannedModes) {
  CWifiPageModel page(tabs);
  CHotspotModel connected(tabs, page.RecordForHotspot(0), false);
  EXPECT_EQ(connected.View().strPassword, "office-passphrase");
  EXPECT_EQ(connected.View().nAuth, 3);
  // The stored value 3 shows as item 1, the reverse of the + 2 applied on sending.
  EXPECT_EQ(connected.View().nEncryption, 1);  // AES
  EXPECT_TRUE(connected.View().bPasswordEnabled);
  CHotspotModel other(tabs, page.RecordForHotspot(2), false);
  EXPECT_EQ(other.View().strSsid, "Cafe");
  EXPECT_EQ(other.View().strPassword, "");
  EXPECT_EQ(other.View().nAuth, 0);
  EXPECT_FALSE(other.View().bPasswordEnabled);
  EXPECT_FALSE(other.View().bEditable);
}

TEST_F(WifiPageTest, RefreshDisconnectAndTheTimer) {
  CWifiPageModel page(tabs);
  page.OnTimer();  // connected: the timer does not refresh
  EXPECT_EQ(camera.ReadsOf(101, 0x8000), 0);
  // This queued failure serves the one Refresh that follows, which still counts as the first read
  // of this part.
  camera.QueueGetResult(101, 0x8000, 20);
  EXPECT_FALSE(page.Refresh(true));
  EXPECT_EQ(view.vecMessages, (std::vector<std::string>{"IDS_WIFI_REFRESH_ACCESS_POINT_ERR|IDS_ERROR"}));

  EXPECT_EQ(page.Disconnect(), 0);
  ASSERT_EQ(camera.Sets().size(), 1u);
  EXPECT_TRUE(camera.Sets()[0].bV2);
  // The word at 4 is the one Connect sends as 1; disconnecting sends it as 0, in the V2 envelope.
  EXPECT_EQ(Get32(camera.Sets()[0].vecData, 4), 0);
  EXPECT_FALSE(page.View().bDisconnectEnabled);
  EXPECT_EQ(Get32(Net(), Wifi::kConnect + 4), 0);

  // Disconnected, not busy: the timer refreshes quietly.
  std::vector<uint8_t> vecScan(20152, 0);
  Set32(vecScan, Wifi::kAccessPoints, 1);
  AddHotspot(vecScan, 5, "Garden", 55, 2, 2);
  // The scan is built in a buffer of block size so that AddHotspot's offsets hold, then only the
  // access point part is cut out, as the camera answers it alone.
  const std::vector<uint8_t> vecPart(vecScan.begin() + Wifi::kAccessPoints,
                                     vecScan.begin() + Wifi::kAccessPoints + Wifi::kAccessPointsSize);
  camera.SetPart(101, 0x8000, vecPart);
  camera.SetPart(101, 0x10000, std::vector<uint8_t>(836, 0));
  page.SetBusy(true);
  page.OnTimer();
  EXPECT_EQ(camera.ReadsOf(101, 0x8000), 1);  // busy: a hotspot dialog is open
  page.SetBusy(false);
  page.OnTimer();
  EXPECT_EQ(camera.ReadsOf(101, 0x8000), 2);
  ASSERT_EQ(page.View().vecRows.size(), 1u);
  EXPECT_EQ(page.View().vecRows[0].strSsid, "Garden");
  camera.QueueGetResult(101, 0x8000, 20);
  page.OnTimer();
  // The one message is still that of Refresh(true) above; the failed timer read added none.
  EXPECT_EQ(view.vecMessages.size(), 1u);  // quiet
  camera.QueueSetResult(102, 0x10000, 20);
  EXPECT_EQ(page.Disconnect(), 20);
  EXPECT_EQ(view.vecMessages.back(), "IDS_WIFI_DISCONNECT_ERR|IDS_ERROR");
}

}  // namespace
}  // namespace CameraConfigTest
