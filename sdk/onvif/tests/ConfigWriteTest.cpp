// Configuration writes by command id against the virtual device: every (id, assist) row as one
// table (the requests the device receives, in order, with their fields as gSOAP decoded them, and
// the device's state after them), the refusals, the session's time zone and the clock write, and
// that no password reaches the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "ClientConfigTypes.h"
#include "ConfigTables.h"
#include "OnvifTestKit.h"

namespace {

using DeviceSim::tagOnvifDeviceSettings;
using DeviceSim::tagOnvifRequest;
using OnvifTest::CConfigBuffer;

// The assist value that hands over a command's full record in one write. A smaller assist such as
// 0x4 names one part, and the record type changes with it: 102 with 0x4 takes a NetEthStruct, 102
// with kWhole takes the NetCfgStruct that contains it.
constexpr uint32_t kWhole = KESTO_CFG_WHOLE_BLOCK;
using Requests = std::vector<tagOnvifRequest>;

// Logs in to the virtual device once per test and writes records through that session. Write and
// Device are public because the table rows are lambdas outside the class: they get the fixture as
// a parameter and can reach only its public members.
class OnvifConfigWriteTest : public OnvifTest::COnvifFixture {
 public:
  // Gives a row access to the device itself, for instance to make one operation fail just before
  // the write.
  DeviceSim::CVirtualOnvifDevice& Device() { return *m_pDevice; }

 protected:
  // The base set-up has to come first, since the login and ClearRequests both depend on what it
  // prepares. A negative handle means no session; the fatal assertion in SetUp then makes gtest
  // skip the test body, so no test writes with a handle of -1.
  void SetUp() override {
    COnvifFixture::SetUp();
    m_hUser = Login();
    ASSERT_GE(m_hUser, 0);
    // Drops what the device recorded up to here, so the operations a test compares begin with its
    // own first call.
    m_pDevice->ClearRequests();
  }

 public:
  // Writes the record under the pair; the result.
  template <typename TRecord>
  int Write(uint32_t dwCommand, uint32_t dwAssist, const TRecord& stRecord) {
    // The record size comes from the template type, so the caller must pass the struct that
    // belongs to the command and assist. Nothing here checks that the two fit.
    CConfigBuffer buffer(dwCommand, dwAssist, sizeof(TRecord));
    buffer.Put(stRecord);
    // The result is held until the record has been compared, so the comparison also covers writes
    // that are refused or that fail halfway.
    const int nResult = OnvifClient_SetConfigV2(m_hUser, buffer.Head());
    // A write never changes the caller's record.
    EXPECT_EQ(0, std::memcmp(&stRecord, buffer.Record(), sizeof(TRecord)));
    return nResult;
  }

 protected:
  int32_t m_hUser = -1;
};

// Fills a fixed character field the way a caller's record holds text: zeros first, then at most N
// - 1 characters, so a terminating zero remains however long the text is. A 16-byte field keeps 15
// characters of a longer text. N is deduced from the array, so a plain pointer does not compile.
template <std::size_t N>
void Put(char (&acField)[N], const char* pszText) {
  std::memset(acField, 0, N);
  std::memcpy(acField, pszText, std::min(std::strlen(pszText), N - 1));
}

// Builds a valid address part. An empty gateway leaves that field all zeros, which the rows use
// for a record without a gateway; the part as a whole still counts as valid, so its address is
// sent.
NetEthStruct Eth(const char* pszAddress, const char* pszMask, const char* pszGateway) {
  NetEthStruct stEth{};
  stEth.Valid = 1;
  Put(stEth.IPAddress, pszAddress);
  Put(stEth.SubnetMask, pszMask);
  Put(stEth.Gateway, pszGateway);
  return stEth;
}

// Builds a dynamic DNS part with a single account in the first entry. Both Valid flags are set
// whatever nEnable says: a disabled account is still a valid record and must still reach the
// device, only with another update type. The password is fixed so that the log test can search for
// it.
DDNSCfgStruct Ddns(int nEnable, const char* pszUser, const char* pszDomain) {
  DDNSCfgStruct stDdns{};
  stDdns.Valid = 1;
  stDdns.DDNS[0].Valid = 1;
  stDdns.DDNS[0].DdnsEnable = nEnable;
  Put(stDdns.DDNS[0].UserName, pszUser);
  Put(stDdns.DDNS[0].UserPassword, "ddns-secret");
  Put(stDdns.DDNS[0].DomainName, pszDomain);
  // In thousandths of a second: 90000 reaches the device as PT90S, a duration of 90 seconds.
  stDdns.DDNS[0].AutoRegIntervals = 90000;
  return stDdns;
}

// A user block whose first entry is the user "night" with these remote rights.
UserCfgStruct NightUser(std::initializer_list<int> remoteRights) {
  // Each number in the list is an index into RemoteRight and is used unchecked, so it must lie
  // within that array. An empty list gives a user without remote rights. The rows pin two outcomes
  // of the mapping: rights 0, 4 and 5 become the level Operator, rights 1, 2 and 3 become User.
  UserCfgStruct stUsers{};
  UserStruct& stUser = stUsers.User[0];
  stUser.Valid = 1;
  Put(stUser.UserName, "night");
  Put(stUser.UserInfo.Password, "night-secret");
  for (int i : remoteRights) stUser.UserRight.RemoteRight[i] = 1;
  return stUsers;
}

// One row: the pair, the record, the result, the operations in order, the check of what the
// device received and holds.
struct tagWriteCase {
  // Shown by SCOPED_TRACE with any failure of the row, so it should tell the rows apart by itself.
  const char* pszName;
  uint32_t dwCommand;
  uint32_t dwAssist;
  // Changes the device's default settings before the write. Null leaves the defaults as they are.
  std::function<void(tagOnvifDeviceSettings&)> script;
  // The rows store generic lambdas here; their auto parameter becomes OnvifConfigWriteTest, which
  // is why they can call Write with any record type.
  std::function<int(OnvifConfigWriteTest&)> write;
  // In these tables 0 also covers writes with nothing to send, 4 goes with records refused for
  // their values, and 1 with a missing interface, a request the device failed or an NTP record
  // that is not valid.
  int nResult;
  // The complete list in order, reads included. An empty list states that the write made no
  // request at all, not even a read.
  std::vector<std::string> vecOperations;
  // Gets the requests at the same indexes as vecOperations, then the settings after the write.
  // Null when the result and the operations say enough.
  std::function<void(const Requests&, const tagOnvifDeviceSettings&)> check;
};

// Runs the rows, each on a device back at its defaults.
class OnvifConfigWriteTableTest : public OnvifConfigWriteTest {
 protected:
  // Runs each row through the same steps: reset the device, apply the row's script, forget old
  // requests, write, compare. The session is not renewed between rows, so anything a write leaves
  // in the session carries over to the next row; only the device's settings start afresh. The
  // expectations are not fatal, so one failing row does not hide the others.
  void Run(const std::vector<tagWriteCase>& vecCases) {
    for (const tagWriteCase& stCase : vecCases) {
      SCOPED_TRACE(stCase.pszName);
      // Assigning a new settings object removes what earlier rows wrote. The script runs after it
      // in the same change, since the other order would wipe out the script's work.
      m_pDevice->ChangeSettings([&](tagOnvifDeviceSettings& stSettings) {
        stSettings = tagOnvifDeviceSettings();
        if (stCase.script) stCase.script(stSettings);
      });
      m_pDevice->ClearRequests();
      EXPECT_EQ(stCase.nResult, stCase.write(*this));
      EXPECT_EQ(stCase.vecOperations, m_pDevice->Operations());
      const Requests vecRequests = m_pDevice->Requests();
      // The checks index the requests directly, as in r[2], so they run only when the number of
      // requests is the expected one. A wrong number has already been reported by the comparison
      // of operations above.
      if (stCase.check && vecRequests.size() == stCase.vecOperations.size()) {
        stCase.check(vecRequests, m_pDevice->Settings());
      }
    }
  }
};

// Command 102 writes the network, and its assist picks the part. Where a write must first find an
// interface, r[0] is that read and the interesting request starts at r[1]. Expected lists with two
// elements stand in extra parentheses, because the macro would otherwise take the comma between
// them for the end of its argument.
TEST_F(OnvifConfigWriteTableTest, EveryNetworkRow) {
  using V = std::vector<std::string>;
  // By default eth0 is the first interface and ra0 the second, eth0 has DHCP off and the gateway
  // is 192.168.1.1. Several expectations below rest on these values: the first row sends no
  // SetNetworkInterfaces because the record's switch, off, already matches the device's.
  Run({
      {"102/0x1 the device's own switch: nothing sent", 102, 0x1, nullptr,
       [](auto& t) { return t.Write(102, 0x1, DHCPCfgStruct{1, 0}); }, 0,
       {"GetNetworkInterfaces"}, nullptr},
      {"102/0x1 DHCP on, on eth0 listed second", 102, 0x1,
       [](tagOnvifDeviceSettings& s) { std::swap(s.stNetwork.vecInterfaces[0], s.stNetwork.vecInterfaces[1]); },
       [](auto& t) { return t.Write(102, 0x1, DHCPCfgStruct{1, 1}); }, 0,
       {"GetNetworkInterfaces", "SetNetworkInterfaces"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         // The script has put ra0 in front, so a write that simply took the first interface would
         // name ra0 here.
         EXPECT_EQ("eth0", r[1].Field("InterfaceToken"));
         EXPECT_EQ("true", r[1].Field("NetworkInterface/IPv4/DHCP"));
         // Switching DHCP on sends no manual address along with it.
         EXPECT_EQ(V{}, r[1].Fields("NetworkInterface/IPv4/Manual/Address"));
         // After the swap eth0 is at index 1. The entry at index 0 is ra0, which has to stay as it
         // was.
         EXPECT_TRUE(s.stNetwork.vecInterfaces[1].bDhcp);
         EXPECT_FALSE(s.stNetwork.vecInterfaces[0].bDhcp);
       }},
      {"102/0x4 gateway, then address with the mask's prefix", 102, 0x4, nullptr,
       [](auto& t) { return t.Write(102, 0x4, Eth("192.168.5.9", "255.255.255.128", "192.168.5.1")); },
       0, {"GetNetworkInterfaces", "SetNetworkDefaultGateway", "SetNetworkInterfaces"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         // Written on its own, the wired part sends the gateway as r[1] and the address as r[2].
         // The wireless part and the wired part of a whole block go the other way round, so the
         // indexes cannot be copied from one row to another.
         EXPECT_EQ(V{"192.168.5.1"}, r[1].Fields("IPv4Address"));
         EXPECT_EQ("eth0", r[2].Field("InterfaceToken"));
         EXPECT_EQ("192.168.5.9", r[2].Field("NetworkInterface/IPv4/Manual/Address"));
         // The leading ones of .128: 25, never 24.
         EXPECT_EQ("25", r[2].Field("NetworkInterface/IPv4/Manual/PrefixLength"));
         // The access by at throws when the list is empty, so a write that stored no address fails
         // the test instead of reading past the end.
         EXPECT_EQ("192.168.5.9", s.stNetwork.vecInterfaces[0].vecManual.at(0).strAddress);
         EXPECT_EQ(V{"192.168.5.1"}, s.stNetwork.vecGateways);
       }},
      {"102/0x4 without a gateway (as a camera without one reads): the address alone", 102, 0x4,
       nullptr, [](auto& t) { return t.Write(102, 0x4, Eth("192.168.5.9", "255.255.255.0", "")); },
       0, {"GetNetworkInterfaces", "SetNetworkInterfaces"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         // With no gateway request in between, the address moves up to r[1]. The device's old
         // gateway stays, as the next line checks: an empty field means leave it alone, not clear
         // it.
         EXPECT_EQ("192.168.5.9", r[1].Field("NetworkInterface/IPv4/Manual/Address"));
         EXPECT_EQ(V{"192.168.1.1"}, s.stNetwork.vecGateways);
       }},
      {"102/0x4 a mask with a hole is refused before anything is sent", 102, 0x4, nullptr,
       [](auto& t) { return t.Write(102, 0x4, Eth("192.168.5.9", "255.0.255.0", "192.168.5.1")); },
       4, {}, nullptr},
      {"102/0x4 no interface at all", 102, 0x4,
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecInterfaces.clear(); },
       [](auto& t) { return t.Write(102, 0x4, Eth("192.168.5.9", "255.255.255.0", "192.168.5.1")); },
       1, {"GetNetworkInterfaces"}, nullptr},
      {"102/0x20 manual servers, primary first, not from DHCP", 102, 0x20, nullptr,
       [](auto& t) {
         // Only the two server texts and the flag are set. The primary server has to come out
         // first in the request and in the device's list.
         DNSCfgStruct stDns{};
         stDns.Valid = 1;
         Put(stDns.PrimaryDNS, "1.1.1.1");
         Put(stDns.SecondaryDNS, "9.9.9.9");
         return t.Write(102, 0x20, stDns);
       },
       0, {"SetDNS"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         EXPECT_EQ("false", r[0].Field("FromDHCP"));
         EXPECT_EQ((V{"1.1.1.1", "9.9.9.9"}), r[0].Fields("DNSManual/IPv4Address"));
         // One type for each server: both texts are dotted addresses, so both entries are marked
         // IPv4.
         EXPECT_EQ((V{"IPv4", "IPv4"}), r[0].Fields("DNSManual/Type"));
         EXPECT_FALSE(s.stNetwork.bDnsFromDhcp);
         EXPECT_EQ((V{"1.1.1.1", "9.9.9.9"}), s.stNetwork.vecDnsManual);
       }},
      {"102/0x20 no server at all is refused before anything is sent", 102, 0x20, nullptr,
       [](auto& t) {
         // The part is marked valid but both server fields are empty, which makes it an error with
         // result 4. A part whose Valid flag is 0 inside a whole block is skipped instead, so the
         // flag decides between skipping and checking.
         DNSCfgStruct stDns{};
         stDns.Valid = 1;
         return t.Write(102, 0x20, stDns);
       },
       4, {}, nullptr},
      {"102/0x40 an enabled account the device updates itself; an empty domain ends in a dot",
       102, 0x40, nullptr, [](auto& t) { return t.Write(102, 0x40, Ddns(1, "cam", "")); }, 0,
       {"SetDynamicDNS"},
       [](const Requests& r, const tagOnvifDeviceSettings&) {
         // An enabled account maps to ClientUpdates and a disabled one to NoUpdate, as the next
         // row shows. The name is user, dot, domain: "cam" with an empty domain gives "cam.", and
         // with "ddns.example.org" it gives "cam.ddns.example.org".
         EXPECT_EQ("ClientUpdates", r[0].Field("Type"));
         EXPECT_EQ("cam.", r[0].Field("Name"));
         EXPECT_EQ("PT90S", r[0].Field("TTL"));
       }},
      {"102/0x40 a disabled account", 102, 0x40, nullptr,
       [](auto& t) { return t.Write(102, 0x40, Ddns(0, "cam", "ddns.example.org")); }, 0,
       {"SetDynamicDNS"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         // Disabling is a request of its own and not an omission: the device is told NoUpdate and
         // still receives the full name.
         EXPECT_EQ("NoUpdate", r[0].Field("Type"));
         EXPECT_EQ("cam.ddns.example.org", s.stNetwork.dynamicDns->name);
       }},
      {"102/0x80 HTTP", 102, 0x80, nullptr,
       [](auto& t) { return t.Write(102, 0x80, HttpCfgStruct{1, 0, 8080, {}}); }, 0,
       {"SetNetworkProtocols"},
       [](const Requests& r, const tagOnvifDeviceSettings&) {
         // Fields returns each match, so a list of exactly one name also shows that the write
         // sends no entry for RTSP. In the record 0 is the switch and 8080 the port, which arrive
         // as "false" and "8080".
         EXPECT_EQ(V{"HTTP"}, r[0].Fields("NetworkProtocols/Name"));
         EXPECT_EQ("false", r[0].Field("NetworkProtocols/Enabled"));
         EXPECT_EQ(V{"8080"}, r[0].Fields("NetworkProtocols/Port"));
       }},
      {"102/0x100 RTSP, enabled", 102, 0x100, nullptr,
       [](auto& t) { return t.Write(102, 0x100, ListenPortCfgStruct{1, 5000, 5001, 8554, {}}); }, 0,
       {"SetNetworkProtocols"},
       [](const Requests& r, const tagOnvifDeviceSettings&) {
         // Of the three numbers in the record only the last, 8554, is the RTSP port; 5000 and 5001
         // must not appear. The row gives no separate switch, and the protocol is sent as enabled.
         EXPECT_EQ(V{"RTSP"}, r[0].Fields("NetworkProtocols/Name"));
         EXPECT_EQ("true", r[0].Field("NetworkProtocols/Enabled"));
         EXPECT_EQ(V{"8554"}, r[0].Fields("NetworkProtocols/Port"));
       }},
      {"102/0x80 port 0 is refused before anything is sent", 102, 0x80, nullptr,
       [](auto& t) { return t.Write(102, 0x80, HttpCfgStruct{1, 1, 0, {}}); }, 4, {}, nullptr},
      {"102/0x100 port 0 is refused before anything is sent", 102, 0x100, nullptr,
       [](auto& t) { return t.Write(102, 0x100, ListenPortCfgStruct{1, 5000, 5001, 0, {}}); }, 4,
       {}, nullptr},
      {"102/0x800 the wireless interface: address, then gateway", 102, 0x800, nullptr,
       [](auto& t) { return t.Write(102, 0x800, Eth("10.1.0.7", "255.255.0.0", "10.1.0.1")); }, 0,
       {"GetNetworkInterfaces", "SetNetworkInterfaces", "SetNetworkDefaultGateway"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         EXPECT_EQ("ra0", r[1].Field("InterfaceToken"));
         EXPECT_EQ("16", r[1].Field("NetworkInterface/IPv4/Manual/PrefixLength"));
         // Here the gateway is the last request, after the address in r[1].
         EXPECT_EQ(V{"10.1.0.1"}, r[2].Fields("IPv4Address"));
         EXPECT_EQ("10.1.0.7", s.stNetwork.vecInterfaces[1].vecManual.at(0).strAddress);
       }},
      {"102/0x800 a single interface has no wireless one", 102, 0x800,
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecInterfaces.resize(1); },
       [](auto& t) { return t.Write(102, 0x800, Eth("10.1.0.7", "255.255.0.0", "10.1.0.1")); }, 1,
       {"GetNetworkInterfaces"}, nullptr},
      {"102 an assist without an ONVIF counterpart", 102, 0x2, nullptr,
       [](auto& t) { return t.Write(102, 0x2, DHCPCfgStruct{1, 1}); }, 0, {}, nullptr},
      {"102 whole block: each valid part in order", 102, kWhole, nullptr,
       [](auto& t) {
         // Sets each part once, with values that differ between parts, so a value sent by the
         // wrong part would show. The twelve requests belong to: DHCP r[0] and r[1], wired address
         // and gateway r[2] to r[4], DNS r[5], dynamic DNS r[6], HTTP r[7], RTSP r[8], wireless
         // r[9] to r[11]. Each part that concerns an interface reads the list again for itself.
         NetCfgStruct stNet{};
         stNet.DHCPCfg = {1, 1};
         stNet.NetEth = Eth("192.168.9.9", "255.255.255.0", "192.168.9.1");
         stNet.DNSCfg.Valid = 1;
         Put(stNet.DNSCfg.PrimaryDNS, "1.0.0.1");
         stNet.DDNSCfg = Ddns(1, "door", "ddns.example.org");
         stNet.HttpCfg = {1, 1, 81, {}};
         stNet.ListenPortCfg = {1, 0, 0, 8555, {}};
         stNet.WIFINetEth = Eth("10.9.9.9", "255.255.255.0", "10.9.9.1");
         return t.Write(102, kWhole, stNet);
       },
       0,
       {"GetNetworkInterfaces", "SetNetworkInterfaces", "GetNetworkInterfaces",
        "SetNetworkInterfaces", "SetNetworkDefaultGateway", "SetDNS", "SetDynamicDNS",
        "SetNetworkProtocols", "SetNetworkProtocols", "GetNetworkInterfaces",
        "SetNetworkInterfaces", "SetNetworkDefaultGateway"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         // The DHCP part writes the interface's switch, never the dynamic DNS type.
         EXPECT_EQ("true", r[1].Field("NetworkInterface/IPv4/DHCP"));
         // In a whole block the wired address goes out before its gateway, unlike the write of 102
         // with 0x4.
         EXPECT_EQ("192.168.9.9", r[3].Field("NetworkInterface/IPv4/Manual/Address"));
         EXPECT_EQ(V{"192.168.9.1"}, r[4].Fields("IPv4Address"));
         EXPECT_EQ(V{"1.0.0.1"}, r[5].Fields("DNSManual/IPv4Address"));
         EXPECT_EQ("ClientUpdates", r[6].Field("Type"));
         EXPECT_EQ("door.ddns.example.org", r[6].Field("Name"));
         EXPECT_EQ(V{"81"}, r[7].Fields("NetworkProtocols/Port"));
         EXPECT_EQ(V{"8555"}, r[8].Fields("NetworkProtocols/Port"));
         EXPECT_EQ("ra0", r[10].Field("InterfaceToken"));
         EXPECT_EQ(V{"10.9.9.1"}, r[11].Fields("IPv4Address"));
         // The manual address is written after DHCP was switched on, and must not switch it off
         // again.
         EXPECT_TRUE(s.stNetwork.vecInterfaces[0].bDhcp);
         EXPECT_EQ("10.9.9.9", s.stNetwork.vecInterfaces[1].vecManual.at(0).strAddress);
       }},
      {"102 whole block: only the valid parts; a bad wireless mask refuses it all", 102, kWhole,
       nullptr,
       [](auto& t) {
         NetCfgStruct stNet{};
         stNet.DNSCfg.Valid = 1;
         Put(stNet.DNSCfg.PrimaryDNS, "1.0.0.1");
         stNet.WIFINetEth = Eth("10.9.9.9", "255.255.255.7", "10.9.9.1");
         return t.Write(102, kWhole, stNet);
       },
       4, {}, nullptr},
      {"102 whole block: a failed request ends it, what was sent stays", 102, kWhole, nullptr,
       [](auto& t) {
         // The failure is set on the device just before the write. Run makes no separate call to
         // lift it, so a row added after this one should not count on SetDynamicDNS succeeding.
         t.Device().FailOperation("SetDynamicDNS");
         NetCfgStruct stNet{};
         stNet.DNSCfg.Valid = 1;
         Put(stNet.DNSCfg.PrimaryDNS, "1.0.0.1");
         stNet.DDNSCfg = Ddns(1, "door", "ddns.example.org");
         stNet.HttpCfg = {1, 1, 81, {}};
         return t.Write(102, kWhole, stNet);
       },
       1, {"SetDNS", "SetDynamicDNS"},
       [](const Requests&, const tagOnvifDeviceSettings& s) {
         // The parts are sent one after another without rollback. DNS was accepted before the
         // failure and remains on the device, while the HTTP part behind it was never sent.
         EXPECT_EQ(V{"1.0.0.1"}, s.stNetwork.vecDnsManual);
       }},
  });
}

// The rows for time server, picture, encoders and users. Records that are not valid do not all end
// alike: for 104 a missing flag gives result 1, while for 106 a section without its flag is passed
// over with result 0.
TEST_F(OnvifConfigWriteTableTest, EveryOtherRow) {
  using V = std::vector<std::string>;
  // Builds the NTP part with a chosen flag. The rows capture this lambda by reference, which holds
  // because Run calls them before it returns and so before ntp goes out of scope.
  auto ntp = [](uint32_t dwValid) {
    NetNTPStruct stNtp{};
    stNtp.Valid = dwValid;
    Put(stNtp.NtpHostAddress, "192.168.1.250");
    return stNtp;
  };
  Run({
      {"104/0x8 a manual server, not from DHCP", 104, 0x8, nullptr,
       [&](auto& t) { return t.Write(104, 0x8, ntp(1)); }, 0, {"SetNTP"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         // The type is IPv4 because the host text is a dotted address; the record itself carries
         // only the text.
         EXPECT_EQ("false", r[0].Field("FromDHCP"));
         EXPECT_EQ("IPv4", r[0].Field("NTPManual/Type"));
         EXPECT_EQ("192.168.1.250", r[0].Field("NTPManual/IPv4Address"));
         EXPECT_EQ(V{"192.168.1.250"}, s.stNetwork.vecNtpManual);
       }},
      {"104/0x8 not valid: refused", 104, 0x8, nullptr,
       [&](auto& t) { return t.Write(104, 0x8, ntp(0)); }, 1, {}, nullptr},
      {"104 whole block needs both flags", 104, kWhole, nullptr,
       [&](auto& t) {
         // The inner part is valid and only the outer flag is missing, so the result 1 comes from
         // the block's own flag.
         NetManagerStruct stBlock{};
         stBlock.Valid = 0;
         stBlock.NetNTP = ntp(1);
         return t.Write(104, kWhole, stBlock);
       },
       1, {}, nullptr},
      {"104 whole block", 104, kWhole, nullptr,
       [&](auto& t) {
         NetManagerStruct stBlock{};
         stBlock.Valid = 1;
         stBlock.NetNTP = ntp(1);
         return t.Write(104, kWhole, stBlock);
       },
       0, {"SetNTP"},
       [](const Requests& r, const tagOnvifDeviceSettings&) {
         EXPECT_EQ("192.168.1.250", r[0].Field("NTPManual/IPv4Address"));
       }},
      {"106 colours back on the device's ranges; the sharpness kept; the others kept or left out",
       106, kWhole,
       nullptr,
       [](auto& t) {
         // The record uses steps, the device its own range. Brightness runs over 0 to 255, so 255
         // becomes 255 / 255 * 100 = 100 on a range of 0 to 100. Contrast 0 becomes the bottom of
         // its range, 0. Saturation 300 lies above the record's scale and is held at the top, 128.
         PicCfgStruct stPicture{};
         stPicture.Chroma[0].Valid = 1;
         // A reference into channel 0, so the values set through it are in place before channel 0
         // is copied to channel 1 further down.
         ChromaSecStruct& stSection = stPicture.Chroma[0].ChromaSec[0];
         stSection.Valid = 1;
         stSection.Brightness = 255;  // the top of 0..100
         stSection.Contrast = 0;      // the bottom of 0..200
         stSection.Saturation = 300;  // past the scale: the range's top
         // Channel 1 is not the device's: never sent.
         stPicture.Chroma[1] = stPicture.Chroma[0];
         return t.Write(106, kWhole, stPicture);
       },
       0, {"GetOptions", "GetImagingSettings", "SetImagingSettings"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         // The set request is r[2]: the ranges in r[0] are needed to convert the steps, and the
         // current settings in r[1] supply what the record does not hold.
         EXPECT_EQ("video-source-0", r[2].Field("VideoSourceToken"));
         EXPECT_EQ("100", r[2].Field("ImagingSettings/Brightness"));
         EXPECT_EQ("0", r[2].Field("ImagingSettings/Contrast"));
         EXPECT_EQ("128", r[2].Field("ImagingSettings/ColorSaturation"));
         EXPECT_EQ("AUTO", r[2].Field("ImagingSettings/IrCutFilter"));
         // Field returns an optional, so has_value tells an element that was left out from one
         // that was sent empty.
         EXPECT_FALSE(r[2].Field("ImagingSettings/BacklightCompensation/Mode").has_value());
         // The camera's own sharpness goes back: a camera may reset what a request leaves out.
         EXPECT_EQ("30", r[2].Field("ImagingSettings/Sharpness"));
         // Imaging writes leave this element out, while the encoder and video source writes below
         // send it as "true".
         EXPECT_FALSE(r[2].Field("ForcePersistence").has_value());
         EXPECT_EQ(100.0f, s.mapImaging.at("video-source-0").brightness);
       }},
      {"106 a channel whose section is not valid is skipped", 106, kWhole, nullptr,
       [](auto& t) {
         // The channel is marked valid but its colour section is not. Such a channel costs no
         // request, not even the reads of ranges and settings.
         PicCfgStruct stPicture{};
         stPicture.Chroma[0].Valid = 1;
         return t.Write(106, kWhole, stPicture);
       },
       0, {}, nullptr},
      {"108 the main stream with its row's size and its own rates", 108, kWhole, nullptr,
       [](auto& t) {
         // Main and sub stream are both valid in this entry, yet a single
         // SetVideoEncoderConfiguration is expected, for vec-0: a valid main stream is the one
         // written. The rate of 5 in the sub stream therefore must not turn up in the request. Row
         // 10 of the size table is 1280x720.
         CompressCfgStruct stCompress{};
         CompressChannelStruct& stEntry = stCompress.CompressChannel[0];
         stEntry.Valid = 1;
         stEntry.RecordPara[0].Valid = 1;
         stEntry.RecordPara[0].Resolution = 10;
         stEntry.RecordPara[0].VideoFrameRate = 12;
         stEntry.RecordPara[0].VideoBitrateH = 2048;
         stEntry.AuxCompressInfo.Valid = 1;
         stEntry.AuxCompressInfo.VideoFrameRate = 5;
         // The next channel's values are its own.
         stCompress.CompressChannel[1] = stEntry;
         stCompress.CompressChannel[1].RecordPara[0].VideoFrameRate = 30;
         return t.Write(108, kWhole, stCompress);
       },
       0, {"GetVideoEncoderConfiguration", "SetVideoEncoderConfiguration"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         // The record gives no name, encoding or group length. The request still carries real
         // values for them and no blanks or zeros, because it is a full configuration that
         // replaces the device's.
         EXPECT_EQ("vec-0", r[1].Field("Configuration/@token"));
         EXPECT_EQ("vec-0", r[1].Field("Configuration/Name"));
         EXPECT_EQ("H264", r[1].Field("Configuration/Encoding"));
         EXPECT_EQ("1280", r[1].Field("Configuration/Resolution/Width"));
         EXPECT_EQ("720", r[1].Field("Configuration/Resolution/Height"));
         EXPECT_EQ("12", r[1].Field("Configuration/RateControl/FrameRateLimit"));
         // The camera's own interval, within its options' 1 to 1; never 0.
         EXPECT_EQ("1", r[1].Field("Configuration/RateControl/EncodingInterval"));
         EXPECT_EQ("2048", r[1].Field("Configuration/RateControl/BitrateLimit"));
         EXPECT_EQ("50", r[1].Field("Configuration/H264/GovLength"));
         EXPECT_EQ("true", r[1].Field("ForcePersistence"));
         EXPECT_EQ((std::pair<int, int>{1280, 720}), s.mapEncoders.at("vec-0").resolution);
         // The sub stream's encoder keeps its bitrate although the record held a valid sub entry.
         EXPECT_EQ(1024, s.mapEncoders.at("vec-1").nBitrateLimit);
       }},
      {"108 the sub stream keeps the device's size", 108, kWhole, nullptr,
       [](auto& t) {
         // With the main stream not valid, the sub entry is the one used and goes to vec-1. Its
         // Resolution stays 0 in the record, but the request carries the device's own 640 wide
         // size, so a sub entry never selects a row of the size table here.
         CompressCfgStruct stCompress{};
         CompressChannelStruct& stEntry = stCompress.CompressChannel[0];
         stEntry.Valid = 1;
         stEntry.AuxCompressInfo.Valid = 1;
         stEntry.AuxCompressInfo.VideoFrameRate = 6;
         stEntry.AuxCompressInfo.VideoBitrate = 333;
         return t.Write(108, kWhole, stCompress);
       },
       0, {"GetVideoEncoderConfiguration", "SetVideoEncoderConfiguration"},
       [](const Requests& r, const tagOnvifDeviceSettings&) {
         EXPECT_EQ("vec-1", r[1].Field("Configuration/@token"));
         EXPECT_EQ("640", r[1].Field("Configuration/Resolution/Width"));
         EXPECT_EQ("6", r[1].Field("Configuration/RateControl/FrameRateLimit"));
         EXPECT_EQ("333", r[1].Field("Configuration/RateControl/BitrateLimit"));
       }},
      {"108 the third stream: its encoder, then its size as the video source's bounds", 108,
       kWhole, nullptr,
       [](auto& t) {
         // The third stream needs two flags, one on VGANetCfg and one on the entry, whose index is
         // the channel. The rates go to an encoder, the size goes to the video source: row 20 is
         // 640x360 and arrives as bounds of that width and height with x at 0.
         CompressCfgStruct stCompress{};
         stCompress.VGANetCfg.Valid = 1;
         CompressInfoStruct& stThird = stCompress.VGANetCfg.VGANet[0];
         stThird.Valid = 1;
         stThird.Resolution = 20;
         stThird.VideoFrameRate = 8;
         stThird.VideoBitrateH = 200;
         return t.Write(108, kWhole, stCompress);
       },
       0,
       {"GetVideoEncoderConfiguration", "SetVideoEncoderConfiguration",
        "GetVideoSourceConfigurations", "SetVideoSourceConfiguration"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         // The session's third stream of a channel with three profiles is its sub-stream profile.
         EXPECT_EQ("vec-1", r[1].Field("Configuration/@token"));
         EXPECT_EQ("8", r[1].Field("Configuration/RateControl/FrameRateLimit"));
         EXPECT_EQ("200", r[1].Field("Configuration/RateControl/BitrateLimit"));
         // The configuration is looked up in r[2] and sent back with its own token and source
         // token, so the write changes the bounds of the existing configuration.
         EXPECT_EQ("vsc-0", r[3].Field("Configuration/@token"));
         EXPECT_EQ("video-source-0", r[3].Field("Configuration/SourceToken"));
         EXPECT_EQ("0", r[3].Field("Configuration/Bounds/@x"));
         EXPECT_EQ("640", r[3].Field("Configuration/Bounds/@width"));
         EXPECT_EQ("360", r[3].Field("Configuration/Bounds/@height"));
         EXPECT_EQ("true", r[3].Field("ForcePersistence"));
         EXPECT_EQ(640, s.vecVideoSources.at(0).nWidth);
       }},
      {"108 a row outside the table is refused before anything is sent", 108, kWhole, nullptr,
       [](auto& t) {
         // Row 22 does not exist in the size table. The refusal comes before the encoder is read,
         // so the operation list is empty.
         CompressCfgStruct stCompress{};
         stCompress.CompressChannel[0].Valid = 1;
         stCompress.CompressChannel[0].RecordPara[0].Valid = 1;
         stCompress.CompressChannel[0].RecordPara[0].Resolution = 22;
         return t.Write(108, kWhole, stCompress);
       },
       4, {}, nullptr},
      {"122/0x2 create: the rights' level", 122, 0x2, nullptr,
       [](auto& t) {
         return t.Write(122, 0x2, NightUser({0, 4, 5}));
       },
       0, {"CreateUsers"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         EXPECT_EQ("night", r[0].Field("User/Username"));
         EXPECT_EQ("night-secret", r[0].Field("User/Password"));
         EXPECT_EQ("Operator", r[0].Field("User/UserLevel"));
         EXPECT_EQ("Operator", s.mapUserLevels.at("night"));
       }},
      {"122/0x1 a change is SetUser, not a second CreateUsers", 122, 0x1,
       [](tagOnvifDeviceSettings& s) { s.vecUsers.emplace_back("night", "old"); },
       [](auto& t) {
         // The script has already placed "night" with an old password on the device, since a
         // change needs an existing user. SetUser replaces both the level and the password.
         return t.Write(122, 0x1, NightUser({1, 2, 3}));
       },
       0, {"SetUser"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         EXPECT_EQ("User", r[0].Field("User/UserLevel"));
         EXPECT_EQ("night-secret", s.vecUsers.back().second);
       }},
      {"122/0x4 removes exactly the valid entries", 122, 0x4,
       [](tagOnvifDeviceSettings& s) {
         // Appends four users behind the device's own admin account, which must survive the
         // deletion.
         for (const char* pszName : {"a", "b", "c", "d"}) s.vecUsers.emplace_back(pszName, "p");
       },
       [](auto& t) {
         UserCfgStruct stUsers{};
         const char* apszNames[] = {"a", "b", "c", "d"};
         // All four names are filled in but only entries 0 and 3 are valid. The flag alone must
         // decide, and the walk must not stop at the first entry that is not valid, or "d" would
         // be missed. Both names travel in one DeleteUsers.
         for (int i = 0; i < 4; ++i) Put(stUsers.User[i].UserName, apszNames[i]);
         stUsers.User[0].Valid = 1;
         stUsers.User[3].Valid = 1;
         return t.Write(122, 0x4, stUsers);
       },
       0, {"DeleteUsers"},
       [](const Requests& r, const tagOnvifDeviceSettings& s) {
         EXPECT_EQ((V{"a", "d"}), r[0].Fields("Username"));
         std::vector<std::string> vecLeft;
         for (const auto& [strName, strPassword] : s.vecUsers) vecLeft.push_back(strName);
         EXPECT_EQ((V{"admin", "b", "c"}), vecLeft);
       }},
      {"122 another assist", 122, 0x8, nullptr,
       [](auto& t) { return t.Write(122, 0x8, UserCfgStruct{}); }, 0, {}, nullptr},
      {"an id without an ONVIF counterpart", 110, kWhole, nullptr,
       [](auto& t) { return t.Write(110, kWhole, DeviceCfgStruct{}); }, 0, {}, nullptr},
  });
}

// ----- the session's time zone and the clock

class OnvifClockWriteTest : public OnvifConfigWriteTest {
 protected:
  // Sets the session's zone row and daylight saving switch through the system block, command 126.
  // The outer block, the time zone and the daylight saving part each have their own flag. The
  // result is returned unchecked, because some tests pass rows that must be refused.
  int SetZone(int nRow, int nDaylightSaving) {
    DeviceCfgStruct stDevice{};
    stDevice.Valid = 1;
    stDevice.TimeZone = {1, nRow};
    stDevice.DST.Valid = 1;
    stDevice.DST.EnableDST = nDaylightSaving;
    return Write(126, kWhole, stDevice);
  }
  // The clock write of a local time; the request the device received.
  tagOnvifRequest SetClock(const TimeStruct& stLocal, int nResult = 0) {
    // Clearing first means the last recorded request can only come from this write. When the write
    // is refused and nothing was sent, an empty request comes back, and its strOperation is "".
    m_pDevice->ClearRequests();
    EXPECT_EQ(nResult, Write(112, kWhole, stLocal));
    const std::vector<tagOnvifRequest> vecRequests = m_pDevice->Requests();
    return vecRequests.empty() ? tagOnvifRequest{} : vecRequests.back();
  }
  // Joins the six UTC parts as sent, each followed by a blank, so expected texts end in a blank
  // too. Numbers are not padded: 29 February 2024, 21:00 reads "2024 2 29 21 0 0 ". A part missing
  // from the request shows as "?".
  static std::string Utc(const tagOnvifRequest& stRequest) {
    std::string strText;
    for (const char* pszPart : {"Date/Year", "Date/Month", "Date/Day", "Time/Hour", "Time/Minute",
                                "Time/Second"}) {
      strText += stRequest.Field(std::string("UTCDateTime/") + pszPart).value_or("?") + " ";
    }
    return strText;
  }
};

// The zone texts follow the POSIX sign, where a minus means ahead of UTC: CST-8 is UTC plus 8
// hours. So 1 March 2024, 05:00 becomes 29 February, 21:00, across a leap day, and 1 January 2023,
// 03:00 falls back into 2022. Behind UTC the hours are added: NST3:30 turns 28 February, 22:00
// into 29 February, 01:30.
TEST_F(OnvifClockWriteTest, TheLocalTimeIsSentAsUtcOfTheSessionsZone) {
  struct Case {
    // A row number of the time zone table, as the system block carries it; pszZone is the text
    // that row must produce.
    int nRow;
    TimeStruct stLocal;
    const char* pszZone;
    const char* pszUtc;
  } astCases[] = {
      {13, {2024, 3, 1, 5, 0, 0}, "CST-8", "2024 2 29 21 0 0 "},
      {13, {2023, 1, 1, 3, 0, 0}, "CST-8", "2022 12 31 19 0 0 "},
      {8, {2024, 6, 10, 12, 15, 40}, "IST-5:30", "2024 6 10 6 45 40 "},
      // Thirteen hours ahead of UTC is converted like every other zone.
      {19, {2024, 3, 1, 20, 0, 0}, "TOT-13", "2024 3 1 7 0 0 "},
      {22, {2023, 12, 31, 20, 30, 0}, "HAST10", "2024 1 1 6 30 0 "},
      {30, {2024, 2, 28, 22, 0, 0}, "NST3:30", "2024 2 29 1 30 0 "},
  };
  for (const Case& stCase : astCases) {
    SCOPED_TRACE(stCase.pszZone);
    // Fatal, because with the previous case's zone still in force the remaining expectations would
    // say nothing about this one.
    ASSERT_EQ(0, SetZone(stCase.nRow, 0));
    const tagOnvifRequest stRequest = SetClock(stCase.stLocal);
    EXPECT_EQ("SetSystemDateAndTime", stRequest.strOperation);
    EXPECT_EQ("Manual", stRequest.Field("DateTimeType"));
    EXPECT_EQ(stCase.pszZone, stRequest.Field("TimeZone/TZ"));
    EXPECT_EQ("false", stRequest.Field("DaylightSavings"));
    EXPECT_EQ(stCase.pszUtc, Utc(stRequest));
  }
}

// A camera that times tokens by its own clock alone: once the session set that clock, its next
// requests are stamped by the time it sent.
TEST_F(OnvifClockWriteTest, AfterTheClockWriteTheSessionStampsByTheTimeSent) {
  // Only the one clock flag changes; the other settings stay as the device started.
  m_pDevice->ChangeSettings(
      [](tagOnvifDeviceSettings& s) { s.stClock.bTokensByThisClockOnly = true; });
  // Row 0 shifts nothing: 12:00 local time is expected as 12:00 UTC on the next line.
  ASSERT_EQ(0, SetZone(0, 0));
  EXPECT_EQ("2031 7 1 12 0 0 ", Utc(SetClock({2031, 7, 1, 12, 0, 0})));
  m_pDevice->ClearRequests();
  // Reading the device information serves as an ordinary request after the clock write, to see how
  // the session stamps its token.
  CConfigBuffer buffer(123, kWhole, sizeof(DeviceInfoStruct));
  EXPECT_EQ(0, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
  const std::vector<tagOnvifRequest> vecRequests = m_pDevice->Requests();
  ASSERT_EQ(1u, vecRequests.size());
  EXPECT_TRUE(vecRequests[0].bTokenValid);
  // Comparing with 0 means the time must begin with this text. It stops after the first digit of
  // the minutes, so 12:00 to 12:09 all match and the time that passes during the test does no
  // harm.
  EXPECT_EQ(0u, vecRequests[0].strCreated.find("2031-07-01T12:0")) << vecRequests[0].strCreated;
}

// Walks one session through a valid zone, refused rows, a part that is not valid and an impossible
// date. The zone held by the session is seen only through the TZ text of the next clock write, so
// each step is followed by one.
TEST_F(OnvifClockWriteTest, ZoneAndDaylightSavingFromTheSystemBlockThenTheClock) {
  // 126 sends nothing and only sets the session's zone.
  ASSERT_EQ(0, SetZone(8, 1));
  // The block was accepted with result 0, yet the device saw no request from it.
  EXPECT_TRUE(m_pDevice->Operations().empty());
  // 12:00 less 5:30 is 6:30. The daylight saving switch is passed on to the device but does not
  // shift the time by another hour.
  const tagOnvifRequest stRequest = SetClock({2024, 6, 10, 12, 0, 0});
  EXPECT_EQ("IST-5:30", stRequest.Field("TimeZone/TZ"));
  EXPECT_EQ("true", stRequest.Field("DaylightSavings"));
  EXPECT_EQ("2024 6 10 6 30 0 ", Utc(stRequest));
  const DeviceSim::tagOnvifClock stClock = m_pDevice->Settings().stClock;
  EXPECT_EQ("IST-5:30", stClock.timeZone);
  EXPECT_EQ((DeviceSim::tagOnvifDateTime{2024, 6, 10, 6, 30, 0}), stClock.utc);

  // A number outside the table is refused and leaves the zone.
  EXPECT_EQ(4, SetZone(34, 0));
  // Row -1 lies just below row 0, which another test here accepts, so the lower bound is checked
  // as well as the upper one.
  EXPECT_EQ(4, SetZone(-1, 0));
  EXPECT_EQ("IST-5:30", SetClock({2024, 6, 10, 12, 0, 0}).Field("TimeZone/TZ"));
  // A time part not valid: nothing changes and nothing is sent.
  DeviceCfgStruct stDevice{};
  // Row 13 is a good row, but its flag and the block's flag are 0. The write succeeds without
  // taking the row over, so the zone must still be IST-5:30 and not CST-8.
  stDevice.TimeZone = {0, 13};
  EXPECT_EQ(0, Write(126, kWhole, stDevice));
  EXPECT_EQ("IST-5:30", SetClock({2024, 6, 10, 12, 0, 0}).Field("TimeZone/TZ"));
  // A time that is no real one is refused before anything is sent.
  EXPECT_EQ("", SetClock({2024, 2, 30, 12, 0, 0}, 4).strOperation);
  // SetClock cleared the list before its write, so an empty list means that the refused date of 30
  // February caused no request.
  EXPECT_TRUE(m_pDevice->Operations().empty());
}

// Two logins to the same device: the zone set through the first must not show in the second.
TEST_F(OnvifClockWriteTest, EachSessionHasItsOwnZone) {
  UserLoginPara stPara = DeviceLogin();
  int32_t hSecond = -1;
  ASSERT_EQ(0, OnvifClient_UserLogin(&hSecond, &stPara));
  ASSERT_EQ(0, SetZone(2, 0));  // EET-2 on the first session only
  // A missing element becomes an empty text, which fails the comparison below instead of throwing.
  const std::string strFirst = SetClock({2024, 6, 10, 12, 0, 0}).Field("TimeZone/TZ").value_or("");
  EXPECT_EQ("EET-2", strFirst);
  // Write uses m_hUser, so swapping the handles sends the following clock write through the second
  // session.
  std::swap(m_hUser, hSecond);
  const std::string strSecond = SetClock({2024, 6, 10, 12, 0, 0}).Field("TimeZone/TZ").value_or("");
  // The second session never had a zone set but still has to send one. Which one it is stays open
  // here; it only must differ from the first session's and not be empty.
  EXPECT_NE("EET-2", strSecond);
  EXPECT_FALSE(strSecond.empty());
}

// Reads the prefixes out of the raw request text, since the decoded fields no longer show which
// namespaces were declared. Their order is compared too.
TEST_F(OnvifClockWriteTest, TheClockRequestDeclaresSixNamespacesOnly) {
  ASSERT_EQ(0, SetZone(13, 0));
  const tagOnvifRequest stRequest = SetClock({2024, 3, 1, 5, 0, 0});
  std::vector<std::string> vecPrefixes;
  // Each hit is followed by the prefix up to the equals sign. The text before it, "xmlns:", has 6
  // characters, so for xmlns:tds= the part cut out is "tds". The search goes on one character
  // behind the last hit and ends when nothing more is found.
  for (std::size_t at = stRequest.strRaw.find("xmlns:"); at != std::string::npos;
       at = stRequest.strRaw.find("xmlns:", at + 1)) {
    const std::size_t end = stRequest.strRaw.find('=', at);
    vecPrefixes.push_back(stRequest.strRaw.substr(at + 6, end - at - 6));
  }
  EXPECT_EQ((std::vector<std::string>{"SOAP-ENV", "SOAP-ENC", "tds", "tt", "wsse", "wsu"}),
            vecPrefixes);
  EXPECT_TRUE(stRequest.bTokenValid);
  // The next request of the session declares the whole table again.
  CConfigBuffer buffer(123, kWhole, sizeof(DeviceInfoStruct));
  m_pDevice->ClearRequests();
  ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
  const std::string strNext = m_pDevice->Requests().at(0).strRaw;
  // The short list must hold for the clock request alone. If it stayed in the session, later
  // requests would go out without the declaration of trt.
  EXPECT_NE(std::string::npos, strNext.find("xmlns:trt="));
}

// The desktop reads the colours, changes one and writes all three back: the one changed reads
// back as written, the others stay exactly where the device had them.
// What the virtual device holds of its network, as text: what a write could change.
std::string NetworkState(const DeviceSim::tagOnvifNetwork& stNetwork) {
  // Builds one line such as "eth0 manual ...; ra0 manual ...; gateways ...; dns manual ...; HTTP
  // on 80", so that a difference between two states is readable in the failure message. Only what
  // is put into this text is compared: a change to the servers learnt from DHCP, for example,
  // would not show.
  std::string strState;
  for (const DeviceSim::tagOnvifInterface& stInterface : stNetwork.vecInterfaces) {
    strState += stInterface.strToken + (stInterface.bDhcp ? " dhcp" : " manual");
    for (const DeviceSim::tagPrefixedAddress& stAddress : stInterface.vecManual) {
      strState += " " + stAddress.strAddress + "/" + std::to_string(stAddress.nPrefix);
    }
    strState += "; ";
  }
  strState += "gateways";
  for (const std::string& strGateway : stNetwork.vecGateways) strState += " " + strGateway;
  strState += std::string("; dns ") + (stNetwork.bDnsFromDhcp ? "from DHCP" : "manual");
  // The manual servers are listed even while DNS comes from DHCP. A write that copied the DHCP
  // servers into the manual list is caught this way.
  for (const std::string& strServer : stNetwork.vecDnsManual) strState += " " + strServer;
  for (const DeviceSim::tagOnvifProtocol& stProtocol : stNetwork.vecProtocols) {
    strState += "; " + stProtocol.strName + (stProtocol.bEnabled ? " on" : " off");
    for (int nPort : stProtocol.vecPorts) strState += " " + std::to_string(nPort);
  }
  // A device without a dynamic DNS entry adds nothing here, while an entry without a name adds
  // "-", so the two stay distinguishable.
  if (stNetwork.dynamicDns.has_value()) {
    strState += "; ddns " + stNetwork.dynamicDns->strType + " " +
                stNetwork.dynamicDns->name.value_or("-");
  }
  return strState;
}

// The network block read from cameras as they are and written back untouched (a caller's record
// starts zeroed): what a camera did not give is neither valid nor sent, and the camera is left as
// it was. Each camera answers as the ones met in the field do.
TEST_F(OnvifConfigWriteTest, AnUntouchedNetworkBlockWrittenBackLeavesTheCameraAsItWas) {
  // One operation fewer than a block that also switches DHCP on: the DHCP part reads the
  // interfaces, finds the switch as recorded and sends nothing. The second read, the set and the
  // gateway belong to the wired address; the last three operations belong to the wireless one.
  const std::vector<std::string> vecAll = {
      "GetNetworkInterfaces", "GetNetworkInterfaces", "SetNetworkInterfaces",
      "SetNetworkDefaultGateway", "SetDNS", "SetDynamicDNS", "SetNetworkProtocols",
      "SetNetworkProtocols", "GetNetworkInterfaces", "SetNetworkInterfaces",
      "SetNetworkDefaultGateway"};
  // The operations of the write without those named, each the last of its name.
  auto without = [&](std::vector<std::string> vecLeftOut) {
    std::vector<std::string> vecOperations = vecAll;
    for (const std::string& strOperation : vecLeftOut) {
      // Searches from the end. base() of a reverse iterator points one element further on, so
      // stepping ahead once gives the forward iterator of the element found, which erase needs.
      // Each name must still be in the list, as there is no check for a failed search. Naming
      // SetNetworkDefaultGateway twice removes the wireless one first, then the wired one.
      auto last = std::find(vecOperations.rbegin(), vecOperations.rend(), strOperation);
      vecOperations.erase(std::next(last).base());
    }
    return vecOperations;
  };
  struct Case {
    const char* pszName;
    std::function<void(tagOnvifDeviceSettings&)> script;
    std::vector<std::string> vecOperations;
  } astCases[] = {
      {"a camera as it comes", nullptr, vecAll},
      {"a camera that lists no RTSP service",
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecProtocols = {{"HTTP", true, {80}}}; },
       without({"SetNetworkProtocols"})},
      {"a camera that takes its DNS from DHCP and has no server yet",
       [](tagOnvifDeviceSettings& s) {
         // DHCP is on and has delivered no server, so the read has nothing to put into the DNS
         // part and the write must leave SetDNS out.
         s.stNetwork.bDnsFromDhcp = true;
         s.stNetwork.vecDnsFromDhcp.clear();
       },
       without({"SetDNS"})},
      {"a camera that takes its DNS servers from DHCP",
       [](tagOnvifDeviceSettings& s) {
         // Servers exist here, but they came from DHCP. Writing them back would turn them into
         // manual ones, so SetDNS has to be absent although the device does report addresses.
         s.stNetwork.bDnsFromDhcp = true;
         s.stNetwork.vecDnsFromDhcp = {"10.1.1.53", "10.1.1.54"};
       },
       without({"SetDNS"})},
      {"a camera without a default gateway",
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecGateways.clear(); },
       without({"SetNetworkDefaultGateway", "SetNetworkDefaultGateway"})},
      {"a camera with one interface",
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecInterfaces.resize(1); },
       without({"GetNetworkInterfaces", "SetNetworkInterfaces", "SetNetworkDefaultGateway"})},
  };
  for (const Case& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    m_pDevice->ChangeSettings([&](tagOnvifDeviceSettings& stSettings) {
      stSettings = tagOnvifDeviceSettings();
      if (stCase.script) stCase.script(stSettings);
    });
    // Taken after the script, so it describes the camera of this case and not the default one.
    const std::string strBefore = NetworkState(m_pDevice->Settings().stNetwork);
    CConfigBuffer read(101, kWhole, sizeof(NetCfgStruct));
    // A part the read does not fill has to end up with Valid 0. Without the zeros it would keep
    // whatever the buffer started with and could be written to the camera as if it had been read.
    std::memset(read.Record(), 0, read.Length());
    ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, read.Head()));
    // Leaves the requests of the read out of the comparison.
    m_pDevice->ClearRequests();
    EXPECT_EQ(0, Write(102, kWhole, read.As<NetCfgStruct>()));
    EXPECT_EQ(stCase.vecOperations, m_pDevice->Operations());
    for (const tagOnvifRequest& stRequest : m_pDevice->Requests()) {
      for (const std::string& strPort : stRequest.Fields("NetworkProtocols/Port")) {
        // A service the camera did not list must not come back as a protocol on port 0.
        EXPECT_NE("0", strPort);
      }
      if (stRequest.strOperation == "SetDNS") {
        // A SetDNS without any address would take away the servers the camera has.
        EXPECT_FALSE(stRequest.Fields("DNSManual/IPv4Address").empty());
      }
    }
    EXPECT_EQ(strBefore, NetworkState(m_pDevice->Settings().stNetwork));
  }
}

// The picture colours and the encoders read and written back untouched: the camera's sharpness and
// encoding interval, which the records do not hold, go back as the camera has them.
TEST_F(OnvifConfigWriteTest, UntouchedPictureAndEncoderRecordsWrittenBackKeepWhatTheyDoNotHold) {
  CConfigBuffer picture(105, kWhole, sizeof(PicCfgStruct));
  std::memset(picture.Record(), 0, picture.Length());
  ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, picture.Head()));
  m_pDevice->ClearRequests();
  EXPECT_EQ(0, Write(106, kWhole, picture.As<PicCfgStruct>()));
  std::vector<tagOnvifRequest> vecRequests = m_pDevice->Requests();
  // Fatal because the next lines index the third request; the first two are the reads of the
  // ranges and of the current settings.
  ASSERT_EQ(3u, vecRequests.size());
  EXPECT_EQ("SetImagingSettings", vecRequests[2].strOperation);
  EXPECT_EQ("30", vecRequests[2].Field("ImagingSettings/Sharpness"));
  EXPECT_EQ(30.0f, m_pDevice->Settings().mapImaging.at("video-source-0").sharpness);

  CConfigBuffer compress(107, kWhole, sizeof(CompressCfgStruct));
  std::memset(compress.Record(), 0, compress.Length());
  ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, compress.Head()));
  m_pDevice->ClearRequests();
  // The device refuses an interval outside its options (1 to 1), as cameras do.
  EXPECT_EQ(0, Write(108, kWhole, compress.As<CompressCfgStruct>()));
  vecRequests = m_pDevice->Requests();
  // Counted because the loop skips other operations: without the count the test would also pass if
  // no encoder had been written.
  std::size_t encoders = 0;
  for (const tagOnvifRequest& stRequest : vecRequests) {
    if (stRequest.strOperation != "SetVideoEncoderConfiguration") continue;
    ++encoders;
    // The record has no field for the interval, so a request built from the record alone would
    // carry 0, outside the device's options.
    EXPECT_EQ("1", stRequest.Field("Configuration/RateControl/EncodingInterval"));
  }
  EXPECT_EQ(1u, encoders);
  EXPECT_EQ(1, m_pDevice->Settings().mapEncoders.at("vec-0").nEncodingInterval);
}

// Converting to steps loses precision: contrast 100 on 0 to 200 lies at 63.5 of 127 steps, and
// neither step 63 (about 99.2) nor 64 (about 100.8) leads back to 100. The contrast is
// nevertheless expected to be exactly 100 afterwards, so the write must keep the device's own
// value wherever the step has not changed.
TEST_F(OnvifConfigWriteTest, PictureColoursWrittenAndReadBackAreUnchangedAndTheOthersUntouched) {
  struct Case {
    float fBrightness, fContrast, fSaturation;  // on the device
    DeviceSim::tagFloatRange stBrightness, stContrast, stSaturation;
    int nNewBrightness;
  } astCases[] = {
      {50, 100, 64, {0, 100}, {0, 200}, {0, 128}, 200},
      {50, 128, 128, {0, 255}, {0, 255}, {0, 255}, 77},
      {-3, 7, 99, {-10, 10}, {0, 10}, {1, 100}, 1},
      {0.5f, 0.25f, 0.75f, {0, 1}, {0, 1}, {0, 1}, 254},
  };
  for (const Case& stCase : astCases) {
    SCOPED_TRACE(stCase.nNewBrightness);
    // The settings are not reset between the cases; instead each case sets all three values and
    // their ranges, so nothing from the case before it matters.
    m_pDevice->ChangeSettings([&](tagOnvifDeviceSettings& stSettings) {
      DeviceSim::tagOnvifImaging& stImaging = stSettings.mapImaging.at("video-source-0");
      stImaging.brightness = stCase.fBrightness;
      stImaging.contrast = stCase.fContrast;
      stImaging.colorSaturation = stCase.fSaturation;
      stImaging.brightnessRange = stCase.stBrightness;
      stImaging.contrastRange = stCase.stContrast;
      stImaging.colorSaturationRange = stCase.stSaturation;
    });
    CConfigBuffer read(105, kWhole, sizeof(PicCfgStruct));
    ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, read.Head()));
    PicCfgStruct stPicture = read.As<PicCfgStruct>();
    // A copy, made before the brightness is changed, to compare with the second read.
    const ChromaSecStruct stBefore = stPicture.Chroma[0].ChromaSec[0];
    stPicture.Chroma[0].ChromaSec[0].Brightness = stCase.nNewBrightness;
    ASSERT_EQ(0, Write(106, kWhole, stPicture));

    const DeviceSim::tagOnvifImaging stAfter = m_pDevice->Settings().mapImaging.at("video-source-0");
    // Compared without tolerance on purpose: a value that was converted and converted back would
    // differ slightly.
    EXPECT_EQ(stCase.fContrast, stAfter.contrast);
    EXPECT_EQ(stCase.fSaturation, stAfter.colorSaturation);
    CConfigBuffer again(105, kWhole, sizeof(PicCfgStruct));
    ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, again.Head()));
    const ChromaSecStruct stRead = again.As<PicCfgStruct>().Chroma[0].ChromaSec[0];
    EXPECT_EQ(stCase.nNewBrightness, static_cast<int>(stRead.Brightness));
    EXPECT_EQ(stBefore.Contrast, stRead.Contrast);
    EXPECT_EQ(stBefore.Saturation, stRead.Saturation);
  }
}

// Checks the two conversions against each other without a device. Step 1 of 255 on 0 to 100 is
// about 0.392, and float rounding can put the way back a hair below 1; it must still come out as 1
// and not as 0. The ranges include a negative one, one of width 1 and, last, an entry with its
// flag false and the range 0 to 0.
TEST(OnvifPictureScaleTest, EveryStepWrittenReadsBackAsItself) {
  const CommandInfo::tagPictureScale astScales[] = {
      {true, 0, 100, 255}, {true, 0, 200, 127}, {true, 0, 128, 127}, {true, -10, 10, 127},
      {true, 0, 1, 255},   {true, 1, 100, 127}, {true, 0, 255, 255}, {false, 0, 0, 127}};
  for (const CommandInfo::tagPictureScale& stScale : astScales) {
    // The top step is included, so the end of the range has to survive the round trip too.
    for (int32_t nStep = 0; nStep <= stScale.nScale; ++nStep) {
      const float fDevice = CommandInfo::PictureFromRecord(nStep, stScale);
      EXPECT_EQ(nStep, CommandInfo::PictureToRecord(fDevice, stScale))
          << stScale.fMin << ".." << stScale.fMax << " step " << nStep;
    }
  }
}

// The capture starts here, after the login in SetUp, so the searched lines are those of the three
// writes. The create goes first, because the SetUser that follows needs the user to exist.
// Checking that the log is not empty keeps the searches from passing on a log that recorded
// nothing.
TEST_F(OnvifConfigWriteTest, NoPasswordReachesTheLog) {
  CLogCapture log;
  const UserCfgStruct stUsers = NightUser({});
  EXPECT_EQ(0, Write(122, 0x2, stUsers));
  EXPECT_EQ(0, Write(122, 0x1, stUsers));
  EXPECT_EQ(0, Write(102, 0x40, Ddns(1, "cam", "ddns.example.org")));
  EXPECT_FALSE(log.Lines().empty());
  OnvifTest::ExpectNotLogged(log, "night-secret");
  OnvifTest::ExpectNotLogged(log, "ddns-secret");
  OnvifTest::ExpectNotLogged(log, "onvif-pass");
  // The account's password has no place in ONVIF: never sent.
  for (const tagOnvifRequest& stRequest : m_pDevice->Requests()) {
    // The raw text is searched, so the password would be found in whatever element it was sent.
    // The requests were not cleared between the writes, so all three are covered.
    EXPECT_EQ(std::string::npos, stRequest.strRaw.find("ddns-secret"));
  }
}

// ----- a device of three video inputs

// Three inputs, each with a 1920x1080, a 640x480 and a 352x288 profile of its own video source
// configuration and encoders; input N's encoders run at 20 + N frames a second.
class OnvifThreeInputTest : public OnvifConfigWriteTest {
 protected:
  // Replaces the default profiles, encoders, sources and imaging entries; they are cleared first
  // so that nine profiles on three inputs are all there is. Names carry input and stream:
  // "vec-2_0" is the first encoder of input 2. Values differ by input, so a channel that reads or
  // writes the wrong input is noticed.
  tagOnvifDeviceSettings Settings() const override {
    tagOnvifDeviceSettings stSettings;
    stSettings.vecProfiles.clear();
    stSettings.mapEncoders.clear();
    stSettings.vecVideoSources.clear();
    stSettings.mapImaging.clear();
    const std::pair<int, int> astSizes[] = {{1920, 1080}, {640, 480}, {352, 288}};
    for (int nInput = 0; nInput < 3; ++nInput) {
      const std::string strInput = std::to_string(nInput);
      for (int nStream = 0; nStream < 3; ++nStream) {
        const std::string strStream = strInput + "_" + std::to_string(nStream);
        DeviceSim::tagOnvifProfile stProfile;
        stProfile.strToken = "profile-" + strStream;
        stProfile.strName = stProfile.strToken;
        // The three profiles of an input share this configuration and its source, which is what
        // makes them one channel: nine profiles count as three channels.
        stProfile.videoSourceConfigurationToken = "vsc-" + strInput;
        stProfile.strVideoSourceToken = "video-source-" + strInput;
        stProfile.videoEncoderToken = "vec-" + strStream;
        // The size is held as two separate numbers in the profile but as a pair in the encoder,
        // hence the tie here and the plain assignment below.
        std::tie(stProfile.nWidth, stProfile.nHeight) = astSizes[nStream];
        stSettings.vecProfiles.push_back(stProfile);
        DeviceSim::tagOnvifEncoder stEncoder;
        stEncoder.strName = "vec-" + strStream;
        stEncoder.resolution = astSizes[nStream];
        stEncoder.nFrameRateLimit = 20 + nInput;
        // Makes each bitrate unique: input 1, stream 1 has 1000 * 2 + 1 = 2001.
        stEncoder.nBitrateLimit = 1000 * (nInput + 1) + nStream;
        stSettings.mapEncoders["vec-" + strStream] = stEncoder;
      }
      DeviceSim::tagOnvifVideoSourceConfiguration stSource;
      stSource.strToken = stSource.strName = "vsc-" + strInput;
      stSource.strSourceToken = "video-source-" + strInput;
      stSettings.vecVideoSources.push_back(stSource);
      DeviceSim::tagOnvifImaging stImaging;
      // Brightness 10, 20 and 30 for the inputs 0, 1 and 2.
      stImaging.brightness = 10.0f * static_cast<float>(nInput + 1);
      stSettings.mapImaging["video-source-" + strInput] = stImaging;
    }
    return stSettings;
  }
};

// Writes channels 0 and 2 and leaves channel 1 out, then reads the device back. The gap matters:
// if entries were counted by valid ones instead of by position, channel 2's values would land on
// input 1.
TEST_F(OnvifThreeInputTest, EachChannelWritesItsOwnEntryToItsOwnInput) {
  EXPECT_EQ(3, Session(m_hUser).ChannelNum());
  CompressCfgStruct stCompress{};
  CompressChannelStruct& stFirst = stCompress.CompressChannel[0];
  stFirst.Valid = 1;
  stFirst.RecordPara[0].Valid = 1;
  stFirst.RecordPara[0].Resolution = 10;  // 1280x720
  stFirst.RecordPara[0].VideoFrameRate = 12;
  stFirst.RecordPara[0].VideoBitrateH = 2048;
  // Channel 1 is not valid: nothing for it.
  stCompress.CompressChannel[1] = stFirst;
  // Keeps good values in the entry but clears its flag, so a write that ignored the flag would
  // change the frame rate of vec-1_0.
  stCompress.CompressChannel[1].Valid = 0;
  CompressChannelStruct& stLast = stCompress.CompressChannel[2];
  stLast.Valid = 1;
  stLast.RecordPara[0].Valid = 1;
  stLast.RecordPara[0].Resolution = 20;  // 640x360
  stLast.RecordPara[0].VideoFrameRate = 7;
  stLast.RecordPara[0].VideoBitrateH = 700;
  // Channel 2 now has a valid main entry and a valid third stream. The encoder requests expected
  // for it carry the main entry alone; the third stream adds only its size, as the bounds of the
  // video source.
  stCompress.VGANetCfg.Valid = 1;
  stCompress.VGANetCfg.VGANet[2].Valid = 1;
  stCompress.VGANetCfg.VGANet[2].Resolution = 10;
  ASSERT_EQ(0, Write(108, kWhole, stCompress));
  ASSERT_EQ((std::vector<std::string>{"GetVideoEncoderConfiguration",
                                      "SetVideoEncoderConfiguration",
                                      "GetVideoEncoderConfiguration",
                                      "SetVideoEncoderConfiguration",
                                      "GetVideoSourceConfigurations",
                                      "SetVideoSourceConfiguration"}),
            m_pDevice->Operations());
  const Requests r = m_pDevice->Requests();
  ASSERT_EQ(6u, r.size());
  struct Sent {
    // The position of the set request. The one before it, index - 1, is the read, which must name
    // the same encoder: a set based on another encoder's configuration would carry that one's
    // remaining values.
    std::size_t index;
    const char *pszToken, *pszWidth, *pszHeight, *pszFrameRate, *pszBitrate;
  } astSent[] = {{1, "vec-0_0", "1280", "720", "12", "2048"},
                 {3, "vec-2_0", "640", "360", "7", "700"}};
  for (const Sent& stSent : astSent) {
    SCOPED_TRACE(stSent.pszToken);
    EXPECT_EQ(stSent.pszToken, r[stSent.index - 1].Field("ConfigurationToken"));
    EXPECT_EQ(stSent.pszToken, r[stSent.index].Field("Configuration/@token"));
    EXPECT_EQ(stSent.pszWidth, r[stSent.index].Field("Configuration/Resolution/Width"));
    EXPECT_EQ(stSent.pszHeight, r[stSent.index].Field("Configuration/Resolution/Height"));
    EXPECT_EQ(stSent.pszFrameRate, r[stSent.index].Field("Configuration/RateControl/FrameRateLimit"));
    EXPECT_EQ(stSent.pszBitrate, r[stSent.index].Field("Configuration/RateControl/BitrateLimit"));
  }
  // Channel 2's third-stream size goes to the third input's own video source.
  EXPECT_EQ("vsc-2", r[5].Field("Configuration/@token"));
  EXPECT_EQ("video-source-2", r[5].Field("Configuration/SourceToken"));
  EXPECT_EQ("1280", r[5].Field("Configuration/Bounds/@width"));
  const tagOnvifDeviceSettings stAfter = m_pDevice->Settings();
  // The first source keeps its width of 1920; only the one at index 2 takes over the 1280 of row
  // 10.
  EXPECT_EQ(1920, stAfter.vecVideoSources.at(0).nWidth);
  EXPECT_EQ(1280, stAfter.vecVideoSources.at(2).nWidth);
  // Still 20 + 1, the value the device started with.
  EXPECT_EQ(21, stAfter.mapEncoders.at("vec-1_0").nFrameRateLimit);

  // Read back, each channel reports its own input.
  CConfigBuffer buffer(107, kWhole, sizeof(CompressCfgStruct));
  ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
  const CompressCfgStruct stRead = buffer.As<CompressCfgStruct>();
  // Channels 0 and 2 report what was just written, channel 1 its original 21.
  const int anFrameRates[] = {12, 21, 7};
  const int anResolutions[] = {10, 14, 20};  // 1920x1080 is row 14
  for (int nChannel = 0; nChannel < 3; ++nChannel) {
    SCOPED_TRACE(nChannel);
    const CompressInfoStruct& stMain = stRead.CompressChannel[nChannel].RecordPara[0];
    EXPECT_EQ(1u, stMain.Valid);
    EXPECT_EQ(anFrameRates[nChannel], static_cast<int>(stMain.VideoFrameRate));
    EXPECT_EQ(anResolutions[nChannel], static_cast<int>(stMain.Resolution));
    // The sub stream is stream 1 of each input, so its bitrate is 1001, 2001 or 3001. It is
    // unchanged by the main stream's 2048 and 700.
    EXPECT_EQ(1001 + 1000 * nChannel,
              static_cast<int>(stRead.CompressChannel[nChannel].AuxCompressInfo.VideoBitrate));
  }
}

// Reads the colours of three inputs, then writes them back with the middle section switched off
// and the last one changed.
TEST_F(OnvifThreeInputTest, PictureColoursReadAndWriteEveryInput) {
  CConfigBuffer buffer(105, kWhole, sizeof(PicCfgStruct));
  ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
  PicCfgStruct stPicture = buffer.As<PicCfgStruct>();
  // Brightness 10, 20 and 30 of 0..100 on the 0..255 scale.
  const int anRead[] = {25, 51, 76};
  for (int nChannel = 0; nChannel < 3; ++nChannel) {
    EXPECT_EQ(anRead[nChannel], static_cast<int>(stPicture.Chroma[nChannel].ChromaSec[0].Brightness))
        << nChannel;
  }
  m_pDevice->ClearRequests();
  for (int nChannel = 0; nChannel < 3; ++nChannel) {
    stPicture.Chroma[nChannel].Valid = 1;
    // Channel 1 stays valid as a channel and loses only its section's flag, which has to be enough
    // to skip it.
    stPicture.Chroma[nChannel].ChromaSec[0].Valid = nChannel != 1 ? 1 : 0;
  }
  stPicture.Chroma[2].ChromaSec[0].Brightness = 255;
  ASSERT_EQ(0, Write(106, kWhole, stPicture));
  std::vector<std::string> vecSetSources;
  for (const tagOnvifRequest& stRequest : m_pDevice->Requests()) {
    if (stRequest.strOperation == "SetImagingSettings") {
      vecSetSources.push_back(stRequest.Field("VideoSourceToken").value_or("?"));
    }
  }
  // Channel 0 is sent although none of its colours changed: a valid section always leads to a set
  // request, and the order follows the channels.
  EXPECT_EQ((std::vector<std::string>{"video-source-0", "video-source-2"}), vecSetSources);
  const tagOnvifDeviceSettings stAfter = m_pDevice->Settings();
  // The skipped input keeps 20, while step 255 puts the third one at the top of its range.
  EXPECT_EQ(20.0f, stAfter.mapImaging.at("video-source-1").brightness);
  EXPECT_EQ(100.0f, stAfter.mapImaging.at("video-source-2").brightness);
}

// Each channel must address the first profile of its own input, in the read of the presets as well
// as in the set. The channels run from 2 down to 0, so a profile remembered from the previous call
// or a fixed first profile would both show.
TEST_F(OnvifThreeInputTest, PtzNamesTheChannelsOwnProfile) {
  for (uint32_t dwChannel : {2u, 1u, 0u}) {
    SCOPED_TRACE(dwChannel);
    m_pDevice->ClearRequests();
    ASSERT_EQ(0, OnvifClient_PTZControl(m_hUser, dwChannel, 40, 3, 0, 0, 0));
    const Requests r = m_pDevice->Requests();
    // Fatal, as both requests are indexed right after it.
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ("GetPresets", r[0].strOperation);
    EXPECT_EQ("SetPreset", r[1].strOperation);
    for (const tagOnvifRequest& stRequest : r) {
      EXPECT_EQ("profile-" + std::to_string(dwChannel) + "_0", stRequest.Field("ProfileToken"));
    }
  }
  // A channel past the device's sends nothing.
  m_pDevice->ClearRequests();
  // The device's channels are 0 to 2. Channel 4 must fail before any request, so the preset read
  // is not sent either.
  EXPECT_NE(0, OnvifClient_PTZControl(m_hUser, 4, 40, 3, 0, 0, 0));
  EXPECT_TRUE(m_pDevice->Requests().empty());
}

}  // namespace
