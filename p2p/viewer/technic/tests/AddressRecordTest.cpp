/*
 * Checks how address text is classified and resolved, and how a login record yields the address to
 * connect to. The first test covers pure text parsing, the second adds the system resolver, and
 * the third runs the record's setters and then connectionAddress() for both values of the host
 * flag. Looking up "localhost" depends on the machine's setup, so both loopback forms are
 * accepted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AddressRecord.h"

using namespace Technic;

TEST(AddressText, LiteralFamilies) {
  // Family 0 means that the text is no literal address. A port may follow an IPv4 literal within 1
  // to 65535, so both neighbours of that range, 0 and 65536, are refused.
  const struct {
    const char* pszText;
    uint16_t wFamily;
  } kCases[] = {
      {"192.168.1.10", kFamilyIPv4},
      {"0.0.0.0", kFamilyIPv4},
      {"255.255.255.255", kFamilyIPv4},
      {"10.0.0.1:8000", kFamilyIPv4},
      {"10.0.0.1:65535", kFamilyIPv4},
      {"10.0.0.1:0", 0},
      {"10.0.0.1:65536", 0},
      {"256.1.1.1", 0},  // a part above 255 is no IPv4 text, and the dots are no IPv6 one
      {"1.300.1.1", 0},
      {"1.2.3", 0},
      {"1.2.3.4.5", 0},
      {"1..3.4", 0},
      {"1234.1.1.1", 0},
      {"fe80::1", kFamilyIPv6},
      {"2001:db8:0:0:0:0:0:1", kFamilyIPv6},
      {"2001:db8:0:0:0:0:0:1:2", 0},  // nine parts
      {"2001:db8a1::1", 0},           // a part of five characters
      {"fe80::g1", 0},
      {"camera.example", 0},
      {"", 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.wFamily, literalAddressFamily(c.pszText)) << c.pszText;
  EXPECT_EQ(0, literalAddressFamily(nullptr));
}

TEST(AddressText, ResolveCopiesLiteralsAndAsksTheResolverForNames) {
  AddressRecord record;
  // A fresh record already has port 1 and the IPv4 family.
  EXPECT_EQ(1, record.wPort);
  EXPECT_EQ(kFamilyIPv4, record.wFamily);
  EXPECT_FALSE(resolveAddress(nullptr, record));
  ASSERT_TRUE(resolveAddress("10.1.2.3:9000", record));
  EXPECT_STREQ("10.1.2.3:9000", record.szAddress);
  EXPECT_EQ(kFamilyIPv4, record.wFamily);
  // The same record is reused, so this also shows that the earlier address and family are
  // overwritten.
  ASSERT_TRUE(resolveAddress("fe80::1", record));
  EXPECT_STREQ("fe80::1", record.szAddress);
  EXPECT_EQ(kFamilyIPv6, record.wFamily);
  // A name: the system resolver's first address, as text.
  ASSERT_TRUE(resolveAddress("localhost", record));
  const std::string strLocal = record.szAddress;
  EXPECT_TRUE(strLocal == "127.0.0.1" || strLocal == "::1") << strLocal;
  EXPECT_EQ(strLocal == "::1" ? kFamilyIPv6 : kFamilyIPv4, record.wFamily);
}

TEST(DeviceLogin, SettersCutAndTheConnectionTakesServerOrHost) {
  DeviceLoginRecord login;
  // Each long input exceeds its field: 40 characters are cut to 32, 25 to 20, 33 to 32 and 60 to
  // 48. Comparing as a string also shows that the cut text is terminated.
  login.setUser(std::string(40, 'u').c_str());
  login.setPassword(std::string(25, 'p').c_str());
  login.setDeviceId("VX-000123-ABCDE");
  login.setDeviceName(std::string(33, 'n').c_str());
  login.setHostName(std::string(60, 'h').c_str());
  EXPECT_EQ(std::string(32, 'u'), login.szUser);
  EXPECT_EQ(std::string(20, 'p'), login.szPassword);
  EXPECT_STREQ("VX-000123-ABCDE", login.szDeviceId);
  EXPECT_EQ(std::string(32, 'n'), login.szDeviceName);
  EXPECT_EQ(std::string(48, 'h'), login.szHostName);
  EXPECT_EQ(1u, login.dwOne);

  login.setServerAddress("192.168.7.20");
  login.server.wPort = 8800;
  login.server.wFamily = kFamilyIPv4;
  // Replaces the 48 characters set above with a name that can be resolved.
  login.setHostName("localhost");
  login.wHostPort = 9900;
  const struct {
    uint8_t byHostFlag;
    const char* pszAddress;
    uint16_t wPort;
  } kCases[] = {{0, "192.168.7.20", 8800}, {1, "127.0.0.1", 9900}};
  for (const auto& c : kCases) {
    login.byHostNameFlag = c.byHostFlag;
    AddressRecord out;
    ASSERT_TRUE(connectionAddress(login, out)) << int(c.byHostFlag);
    // With the flag at 1 the host name is looked up and may give "::1"; the address is then left
    // unchecked, but port and family still are.
    if (c.byHostFlag == 0 || std::string(out.szAddress) != "::1") {
      EXPECT_STREQ(c.pszAddress, out.szAddress);
    }
    EXPECT_EQ(c.wPort, out.wPort);
    EXPECT_EQ(kFamilyIPv4, out.wFamily);  // the login record's own family
  }
}
