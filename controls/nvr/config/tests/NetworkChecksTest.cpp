/*
 * Checks the rules for network settings, first as single functions for addresses, masks and
 * numbers, then through the call that checks a whole page of input and stores it. That call
 * returns null on success or the key of the first error text. The store is a shared instance, so
 * the table tests reset and load it for each case, then apply one edit to an otherwise good input.
 * A value the device already holds is accepted even where the rules would refuse it as a new one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ConfigSave.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;

// Accepted are four decimal parts without leading zeros, spaces or a trailing dot, with a first
// part from 1 to 223 other than 127.
TEST(NetworkChecksTest, HostAddresses) {
  const struct {
    const char* pszText;
    bool bValid;
  } acCases[] = {
      {"192.168.1.10", true}, {"1.0.0.1", true},      {"223.255.255.254", true}, {"127.0.0.1", false},
      {"0.1.2.3", false},     {"224.0.0.1", false},   {"255.1.1.1", false},      {"192.168.01.1", false},
      {"192.168.1", false},   {"192.168.1.1.", false}, {"", false},              {"192.168.1.256", false},
      {" 10.0.0.1", false},
  };
  for (const auto& c : acCases) EXPECT_EQ(NvrConfig::IsValidHostAddress(c.pszText), c.bValid) << c.pszText;
  // Null counts as invalid, so a caller needs no test of its own.
  EXPECT_FALSE(NvrConfig::IsValidHostAddress(nullptr));
}

// A valid mask is a run of ones from the top bit followed by zeros, with at least one of each.
// 0xFFFFFFFE and 0x80000000 are the two extremes; all zeros and all ones are refused.
TEST(NetworkChecksTest, SubnetMasks) {
  const struct {
    uint32_t dwMask;
    bool bValid;
  } acCases[] = {
      {0xFFFFFF00u, true},  {0xFFFFFFFEu, true},  {0x80000000u, true}, {0xFFFF0000u, true},
      {0x00000000u, false}, {0xFFFFFFFFu, false}, {0xFF00FF00u, false}, {0x7FFFFFFFu, false},
      {0xFFFFFF01u, false},
  };
  for (const auto& c : acCases) EXPECT_EQ(NvrConfig::IsValidSubnetMask(c.dwMask), c.bValid) << std::hex << c.dwMask;
}

// Text without a number and a number too large for the type both give 0, so a result of 0 can't be
// told apart from a typed "0". A minus sign is honoured, so callers must check the lower bound as
// well.
TEST(NetworkChecksTest, DecimalTexts) {
  EXPECT_EQ(NvrConfig::DecimalOf("8000"), 8000);
  EXPECT_EQ(NvrConfig::DecimalOf(""), 0);
  EXPECT_EQ(NvrConfig::DecimalOf("abc"), 0);
  EXPECT_EQ(NvrConfig::DecimalOf("99999999999"), 0);
  EXPECT_EQ(NvrConfig::DecimalOf("-5"), -5);
}

class NetworkStoreTest : public ConfigFixture {};

// When several values are wrong, the user sees one text, so the order of the checks is part of the
// behaviour tested here.
TEST_F(NetworkStoreTest, ChecksInTheSaveOrder) {
  struct tagCase {
    const char* pszName;
    // The lambdas capture nothing, which lets them convert to this plain function pointer.
    void (*pfnEdit)(NvrConfig::tagNetworkInput&);
    int32_t nPPPoE;
    const char* pszKey;  // null: passes
  } const acCases[] = {
      {"all good", [](NvrConfig::tagNetworkInput&) {}, 0, nullptr},
      {"static loopback address", [](NvrConfig::tagNetworkInput& s) { s.strIPAddress = "127.0.0.1"; }, 0,
       "IDS_SYS_NET_IPADDR_ERROR"},
      {"command port 80", [](NvrConfig::tagNetworkInput& s) { s.strCommandPort = "80"; }, 0,
       "IDS_SYS_NET_CMDPORT_ERROR"},
      {"command port before a bad mask", [](NvrConfig::tagNetworkInput& s) {
         // Both values are bad, and the expected key names the port: its check comes before the
         // mask's.
         s.strCommandPort = "x";
         s.dwSubnetMask = 0xFF00FF00u;
       }, 0, "IDS_SYS_NET_CMDPORT_ERROR"},
      {"bad mask without PPPoE", [](NvrConfig::tagNetworkInput& s) { s.dwSubnetMask = 0xFF00FF00u; }, 0,
       "IDS_SYS_NET_MASK_ERROR"},
      {"bad mask with PPPoE", [](NvrConfig::tagNetworkInput& s) { s.dwSubnetMask = 0xFF00FF00u; }, 1, nullptr},
      {"media port 1023", [](NvrConfig::tagNetworkInput& s) { s.strMediaPort = "1023"; }, 0,
       "IDS_SYS_NET_MEDIAPORT_ERROR"},
      {"mobile port not a number", [](NvrConfig::tagNetworkInput& s) { s.strMobilePort = "port"; }, 0,
       "IDS_SYS_NET_MOBILEPORT_ERROR"},
      {"HTTP port equals media port", [](NvrConfig::tagNetworkInput& s) {
         // 8000 is a fine port for either field by itself; the error comes from comparing the two.
         s.strHttpPort = "8000";
         s.strMediaPort = "8000";
       }, 0, "IDS_PORTSAME_HTTP_MEDIA"},
      {"mobile port equals the signalling port", [](NvrConfig::tagNetworkInput& s) { s.strMobilePort = "5000"; }, 0,
       "IDS_PORTSAME_CMD_MOBILE"},
      {"DHCP keeps the stored address", [](NvrConfig::tagNetworkInput& s) {
         // Mode 1 takes the address from DHCP, so the text in the address field is neither checked
         // nor stored.
         s.nConnectionMode = 1;
         s.strIPAddress = "not checked";
       }, 0, nullptr},
  };
  for (const tagCase& c : acCases) {
    SCOPED_TRACE(c.pszName);
    // Without the reset, values stored by the previous case could pass as the device's own in this
    // one.
    CConfigStore::Instance().Reset();
    ASSERT_EQ(Load(tagDeviceBlocks(4)), 0);
    // The PPPoE switch is read from the store's working block, so the case sets it there after the
    // load. With it on, the bad mask is accepted.
    CConfigStore::Instance().Network().stWorking.PPPoECfg.PPPoEEnable = c.nPPPoE;
    NvrConfig::tagNetworkInput stInput = GoodNetworkInput();
    stInput.strGateway = "192.168.1.200";
    c.pfnEdit(stInput);
    const char* pszKey = NvrConfig::CheckAndStoreNetwork(stInput);
    if (c.pszKey == nullptr) {
      // The message is evaluated only when the expectation fails, and the pointer is then not
      // null, so streaming it is fine.
      EXPECT_EQ(pszKey, nullptr) << pszKey;
    } else {
      // A missing error ends the whole test here, so the cases after it don't run.
      ASSERT_NE(pszKey, nullptr);
      EXPECT_STREQ(pszKey, c.pszKey);
    }
  }
}

// A device on its loopback address, with one port for commands and media and a mask with a gap:
// its own values pass unchanged; each changed value is checked, the text naming the field.
TEST_F(NetworkStoreTest, TheDevicesOwnValuesPassAndChangedOnesAreChecked) {
  // The edits run against a device whose stored values break the rules, so a case tells whether
  // the changed field is judged without the unchanged ones getting in the way.
  struct tagCase {
    const char* pszName;
    void (*pfnEdit)(NvrConfig::tagNetworkInput&);
    const char* pszKey;  // null: passes
  } const acCases[] = {
      {"nothing changed", [](NvrConfig::tagNetworkInput&) {}, nullptr},
      {"a new gateway", [](NvrConfig::tagNetworkInput& s) { s.strGateway = "127.0.0.254"; }, nullptr},
      {"another loopback address", [](NvrConfig::tagNetworkInput& s) { s.strIPAddress = "127.0.0.2"; },
       "IDS_SYS_NET_IPADDR_ERROR"},
      {"another bad mask", [](NvrConfig::tagNetworkInput& s) {
         s.strSubnetMask = "255.0.0.255";
         s.dwSubnetMask = 0xFF0000FFu;
       }, "IDS_SYS_NET_MASK_ERROR"},
      {"the mobile port moved onto the shared port", [](NvrConfig::tagNetworkInput& s) { s.strMobilePort = "5000"; },
       "IDS_PORTSAME_CMD_MOBILE"},
      {"the HTTP port moved onto the mobile port", [](NvrConfig::tagNetworkInput& s) { s.strHttpPort = "7000"; },
       "IDS_PORTSAME_HTTP_MOBILE"},
      {"the HTTP port moved onto the shared port", [](NvrConfig::tagNetworkInput& s) { s.strHttpPort = "5000"; },
       "IDS_PORTSAME_HTTP_CMD"},
      {"the signalling port moved below 1024", [](NvrConfig::tagNetworkInput& s) { s.strCommandPort = "1023"; },
       "IDS_SYS_NET_CMDPORT_ERROR"},
  };
  tagDeviceBlocks stBlocks(4);
  std::strcpy(stBlocks.stNetwork.NetEth.IPAddress, "127.0.0.1");
  std::strcpy(stBlocks.stNetwork.NetEth.SubnetMask, "255.0.255.0");
  // Gives the device the same port twice. A new port that collides with that number is reported
  // against the command port, not the media port.
  stBlocks.stNetwork.ListenPortCfg.LocalMediaPort = stBlocks.stNetwork.ListenPortCfg.LocalCmdPort;
  for (const tagCase& c : acCases) {
    SCOPED_TRACE(c.pszName);
    CConfigStore::Instance().Reset();
    ASSERT_EQ(Load(stBlocks), 0);
    // The input repeats the device's odd values exactly, so before the edit they count as
    // unchanged.
    NvrConfig::tagNetworkInput stInput = GoodNetworkInput();
    stInput.strIPAddress = "127.0.0.1";
    stInput.strSubnetMask = "255.0.255.0";
    stInput.dwSubnetMask = 0xFF00FF00u;
    stInput.strMediaPort = stInput.strCommandPort;
    // Runs last, so that the field named by the case is what differs from the device.
    c.pfnEdit(stInput);
    const char* pszKey = NvrConfig::CheckAndStoreNetwork(stInput);
    if (c.pszKey == nullptr) {
      EXPECT_EQ(pszKey, nullptr) << pszKey;
    } else {
      ASSERT_NE(pszKey, nullptr);
      EXPECT_STREQ(pszKey, c.pszKey);
    }
  }
}

TEST_F(NetworkStoreTest, TextsAreStoredBoundedAndOnlyForStaticAddresses) {
  ASSERT_EQ(Load(tagDeviceBlocks(4)), 0);
  // A reference to the stored block, so the checks below see the result of both calls without
  // fetching it again.
  NetCfgStruct& stA = CConfigStore::Instance().Network().stWorking;
  NvrConfig::tagNetworkInput stInput = GoodNetworkInput();
  stInput.strPrimaryDns = "8.8.8.8";
  stInput.strSecondaryDns = std::string(40, '9');  // longer than the 16-byte field
  EXPECT_EQ(NvrConfig::CheckAndStoreNetwork(stInput), nullptr);
  EXPECT_STREQ(stA.DNSCfg.PrimaryDNS, "8.8.8.8");
  // Of 40 characters, 15 are kept, which leaves the last of the field's 16 bytes for the
  // terminator.
  EXPECT_EQ(std::string(stA.DNSCfg.SecondaryDNS), std::string(15, '9'));
  // With DHCP the new gateway is dropped without an error, and the one stored before remains.
  stInput.nConnectionMode = 1;
  stInput.strGateway = "10.1.1.1";
  EXPECT_EQ(NvrConfig::CheckAndStoreNetwork(stInput), nullptr);
  EXPECT_STREQ(stA.NetEth.Gateway, "192.168.1.1");
}

}  // namespace
}  // namespace NvrConfigTest
