#include <gtest/gtest.h>

#include "ConfigSave.h"
#include "ConfigStore.h"
#include "ConfigTestSupport.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;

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
  EXPECT_FALSE(NvrConfig::IsValidHostAddress(nullptr));
}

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

TEST(NetworkChecksTest, DecimalTexts) {
  EXPECT_EQ(NvrConfig::DecimalOf("8000"), 8000);
  EXPECT_EQ(NvrConfig::DecimalOf(""), 0);
  EXPECT_EQ(NvrConfig::DecimalOf("abc"), 0);
  EXPECT_EQ(NvrConfig::DecimalOf("99999999999"), 0);
  EXPECT_EQ(NvrConfig::DecimalOf("-5"), -5);
}

class NetworkStoreTest : public ConfigFixture {};

TEST_F(NetworkStoreTest, ChecksInTheSaveOrder) {
  struct tagCase {
    const char* pszName;
    void (*pfnEdit)(NvrConfig::tagNetworkInput&);
    int32_t nPPPoE;
    const char* pszKey;  // null: passes
  } const acCases[] = {
      {"all good", [](NvrConfig::tagNetworkInput&) {}, 0, nullptr},
      {"static loopback address", [](NvrConfig::tagNetworkInput& s) { s.strIPAddress = "127.0.0.1"; }, 0,
       "IDS_SAVE_ERROR_003"},
      {"command port 80", [](NvrConfig::tagNetworkInput& s) { s.strCommandPort = "80"; }, 0,
       "IDS_SYS_NET_CMDPORT_ERROR"},
      {"command port before a bad mask", [](NvrConfig::tagNetworkInput& s) {
         s.strCommandPort = "x";
         s.dwSubnetMask = 0xFF00FF00u;
       }, 0, "IDS_SYS_NET_CMDPORT_ERROR"},
      {"bad mask without PPPoE", [](NvrConfig::tagNetworkInput& s) { s.dwSubnetMask = 0xFF00FF00u; }, 0,
       "IDS_SAVE_ERROR_003"},
      {"bad mask with PPPoE", [](NvrConfig::tagNetworkInput& s) { s.dwSubnetMask = 0xFF00FF00u; }, 1, nullptr},
      {"media port 1023", [](NvrConfig::tagNetworkInput& s) { s.strMediaPort = "1023"; }, 0,
       "IDS_SYS_NET_MEDIAPORT_ERROR"},
      {"mobile port not a number", [](NvrConfig::tagNetworkInput& s) { s.strMobilePort = "port"; }, 0,
       "IDS_SYS_NET_MOBILEPORT_ERROR"},
      {"HTTP port equals media port", [](NvrConfig::tagNetworkInput& s) {
         s.strHttpPort = "8000";
         s.strMediaPort = "8000";
       }, 0, "IDS_PORTSAME_ERROR"},
      {"DHCP keeps the stored address", [](NvrConfig::tagNetworkInput& s) {
         s.nConnectionMode = 1;
         s.strIPAddress = "not checked";
       }, 0, nullptr},
  };
  for (const tagCase& c : acCases) {
    SCOPED_TRACE(c.pszName);
    CConfigStore::Instance().Reset();
    ASSERT_EQ(Load(tagDeviceBlocks(4)), 0);
    CConfigStore::Instance().Network().stWorking.PPPoECfg.PPPoEEnable = c.nPPPoE;
    NvrConfig::tagNetworkInput stInput = GoodNetworkInput();
    stInput.strGateway = "192.168.1.200";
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
  NetCfgStruct& stA = CConfigStore::Instance().Network().stWorking;
  NvrConfig::tagNetworkInput stInput = GoodNetworkInput();
  stInput.strPrimaryDns = "8.8.8.8";
  stInput.strSecondaryDns = std::string(40, '9');  // longer than the 16-byte field
  EXPECT_EQ(NvrConfig::CheckAndStoreNetwork(stInput), nullptr);
  EXPECT_STREQ(stA.DNSCfg.PrimaryDNS, "8.8.8.8");
  EXPECT_EQ(std::string(stA.DNSCfg.SecondaryDNS), std::string(15, '9'));
  stInput.nConnectionMode = 1;
  stInput.strGateway = "10.1.1.1";
  EXPECT_EQ(NvrConfig::CheckAndStoreNetwork(stInput), nullptr);
  EXPECT_STREQ(stA.NetEth.Gateway, "192.168.1.1");
}

}  // namespace
}  // namespace NvrConfigTest
