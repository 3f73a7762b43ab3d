// Configuration reads by command id against the virtual device: the entry checks, every (id,
// assist) row as one table (what the device is asked, in order, and what the record gets), the
// interface rules, the scales and tables, and what a failed request leaves.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ClientConfigTypes.h"
#include "ConfigTables.h"
#include "OnvifTestKit.h"

namespace {

using DeviceSim::tagOnvifDeviceSettings;
using DeviceSim::tagOnvifInterface;
using OnvifTest::CConfigBuffer;

constexpr uint32_t kWhole = KESTO_CFG_WHOLE_BLOCK;

class OnvifConfigReadTest : public OnvifTest::COnvifFixture {
 protected:
  void SetUp() override {
    COnvifFixture::SetUp();
    m_hUser = Login();
    ASSERT_GE(m_hUser, 0);
  }
  // The device back to its defaults, then changed as the case says, with an empty record.
  void Script(const std::function<void(tagOnvifDeviceSettings&)>& script) {
    m_pDevice->ChangeSettings([&](tagOnvifDeviceSettings& stSettings) {
      stSettings = tagOnvifDeviceSettings();
      if (script) script(stSettings);
    });
    m_pDevice->ClearRequests();
  }
  int32_t m_hUser = -1;
};

// One row: the pair, the device's state, the result, the operations the device receives in
// order, and the check of the record.
struct tagReadCase {
  const char* pszName;
  uint32_t dwCommand;
  uint32_t dwAssist;
  std::size_t length;
  std::function<void(tagOnvifDeviceSettings&)> script;
  int nResult;
  std::vector<std::string> vecOperations;
  std::function<void(CConfigBuffer&)> check;
};

tagOnvifInterface Interface(const std::string& strToken, const std::string& strAddress,
                            int nPrefix, const std::string& strMac, bool bDhcp = false) {
  tagOnvifInterface stInterface;
  stInterface.strToken = strToken;
  stInterface.hwAddress = strMac;
  stInterface.vecManual = {{strAddress, nPrefix}};
  stInterface.bDhcp = bDhcp;
  return stInterface;
}

const std::vector<std::string> kEthOperations = {"GetNetworkInterfaces",
                                                 "GetNetworkDefaultGateway"};

std::vector<tagReadCase> NetworkCases() {
  return {
      {"101/0x1 the eth0 interface's DHCP switch", 101, 0x1, sizeof(DHCPCfgStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecInterfaces[0].bDhcp = true; }, 0,
       {"GetNetworkInterfaces"},
       [](CConfigBuffer& b) {
         auto r = b.As<DHCPCfgStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_EQ(1, r.DhcpEnable);
       }},
      {"101/0x1 eth0 listed second is still eth0", 101, 0x1, sizeof(DHCPCfgStruct),
       [](tagOnvifDeviceSettings& s) {
         s.stNetwork.vecInterfaces = {Interface("ra0", "10.0.0.20", 16, "a", true),
                                      Interface("eth0", "192.168.1.20", 24, "b", false)};
       },
       0, {"GetNetworkInterfaces"},
       [](CConfigBuffer& b) { EXPECT_EQ(0, b.As<DHCPCfgStruct>().DhcpEnable); }},
      {"101/0x2 is refused without a request", 101, 0x2, sizeof(DHCPStateStruct), nullptr, 1, {},
       [](CConfigBuffer& b) { EXPECT_TRUE(b.Untouched(0, sizeof(DHCPStateStruct))); }},
      {"101/0x4 address, mask, MAC and gateway of eth0", 101, 0x4, sizeof(NetEthStruct), nullptr, 0,
       kEthOperations,
       [](CConfigBuffer& b) {
         auto r = b.As<NetEthStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_STREQ("192.168.1.20", r.IPAddress);
         EXPECT_STREQ("255.255.255.0", r.SubnetMask);
         EXPECT_STREQ("00:11:22:33:44:55", r.MacAddress);
         EXPECT_STREQ("192.168.1.1", r.Gateway);
       }},
      {"101/0x4 eth0 listed second: its fields only, none of the first interface's", 101, 0x4,
       sizeof(NetEthStruct),
       [](tagOnvifDeviceSettings& s) {
         tagOnvifInterface stWired = Interface("eth0", "192.168.1.20", 24, "", false);
         stWired.hwAddress.reset();
         s.stNetwork.vecInterfaces = {Interface("ra0", "10.0.0.20", 16, "00:AA:00:AA:00:AA"),
                                      stWired};
       },
       0, kEthOperations,
       [](CConfigBuffer& b) {
         EXPECT_STREQ("192.168.1.20", b.As<NetEthStruct>().IPAddress);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(NetEthStruct, MacAddress)));
       }},
      {"101/0x4 a single interface of another name is the wired one", 101, 0x4, sizeof(NetEthStruct),
       [](tagOnvifDeviceSettings& s) {
         s.stNetwork.vecInterfaces = {Interface("wlan7", "172.16.0.9", 12, "00:01:02:03:04:05")};
       },
       0, kEthOperations,
       [](CConfigBuffer& b) {
         EXPECT_STREQ("172.16.0.9", b.As<NetEthStruct>().IPAddress);
         EXPECT_STREQ("255.240.0.0", b.As<NetEthStruct>().SubnetMask);
       }},
      {"101/0x4 the DHCP address before the manual one; prefix 0 leaves the mask; no gateway: only "
       "the gateway is absent",
       101, 0x4, sizeof(NetEthStruct),
       [](tagOnvifDeviceSettings& s) {
         s.stNetwork.vecInterfaces[0].fromDhcp = DeviceSim::tagPrefixedAddress{"192.168.7.7", 0};
         s.stNetwork.vecGateways.clear();
       },
       0, kEthOperations,
       [](CConfigBuffer& b) {
         EXPECT_STREQ("192.168.7.7", b.As<NetEthStruct>().IPAddress);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(NetEthStruct, SubnetMask)));
         EXPECT_STREQ("", b.As<NetEthStruct>().Gateway);
         EXPECT_STREQ("00:11:22:33:44:55", b.As<NetEthStruct>().MacAddress);
         EXPECT_EQ(1u, b.As<NetEthStruct>().Valid);
       }},
      {"101/0x4 a gateway that is no address is absent, the address still read", 101, 0x4,
       sizeof(NetEthStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecGateways = {"gateway.example"}; }, 0,
       kEthOperations,
       [](CConfigBuffer& b) {
         EXPECT_STREQ("", b.As<NetEthStruct>().Gateway);
         EXPECT_STREQ("192.168.1.20", b.As<NetEthStruct>().IPAddress);
         EXPECT_EQ(1u, b.As<NetEthStruct>().Valid);
       }},
      {"101/0x4 no IPv4 part leaves the address", 101, 0x4, sizeof(NetEthStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecInterfaces[0].bIPv4 = false; }, 0,
       kEthOperations,
       [](CConfigBuffer& b) {
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(NetEthStruct, IPAddress)));
         EXPECT_STREQ("00:11:22:33:44:55", b.As<NetEthStruct>().MacAddress);
         // Without an address the part holds nothing a write could send.
         EXPECT_EQ(0u, b.As<NetEthStruct>().Valid);
       }},
      {"101/0x20 the manual DNS servers", 101, 0x20, sizeof(DNSCfgStruct), nullptr, 0, {"GetDNS"},
       [](CConfigBuffer& b) {
         auto r = b.As<DNSCfgStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_STREQ("192.168.1.2", r.PrimaryDNS);
         EXPECT_STREQ("8.8.8.8", r.SecondaryDNS);
       }},
      {"101/0x20 from DHCP: that list, one server", 101, 0x20, sizeof(DNSCfgStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.bDnsFromDhcp = true; }, 0, {"GetDNS"},
       [](CConfigBuffer& b) {
         EXPECT_STREQ("10.0.0.1", b.As<DNSCfgStruct>().PrimaryDNS);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(DNSCfgStruct, SecondaryDNS)));
         EXPECT_EQ(1u, b.As<DNSCfgStruct>().Valid);
       }},
      {"101/0x20 from DHCP without a server yet: the part is absent", 101, 0x20,
       sizeof(DNSCfgStruct),
       [](tagOnvifDeviceSettings& s) {
         s.stNetwork.bDnsFromDhcp = true;
         s.stNetwork.vecDnsFromDhcp.clear();
       },
       0, {"GetDNS"},
       [](CConfigBuffer& b) {
         EXPECT_EQ(0u, b.As<DNSCfgStruct>().Valid);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(DNSCfgStruct, PrimaryDNS)));
       }},
      {"101/0x40 ClientUpdates: label and domain, TTL in milliseconds", 101, 0x40,
       sizeof(DDNSCfgStruct), nullptr, 0, {"GetDynamicDNS"},
       [](CConfigBuffer& b) {
         auto r = b.As<DDNSCfgStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_EQ(1u, r.DDNS[0].Valid);
         EXPECT_STREQ("cam", r.DDNS[0].UserName);
         EXPECT_STREQ("ddns.example.net", r.DDNS[0].DomainName);
         EXPECT_EQ(3600000, r.DDNS[0].AutoRegIntervals);
         // The account the camera updates itself, enabled.
         EXPECT_EQ(1, r.DDNS[0].DdnsEnable);
         EXPECT_TRUE(b.Untouched(offsetof(DDNSCfgStruct, DDNS[0].UserPassword), 64));
       }},
      {"101/0x40 a 64-character label fills only the domain; a long domain is cut to 255", 101,
       0x40, sizeof(DDNSCfgStruct),
       [](tagOnvifDeviceSettings& s) {
         s.stNetwork.dynamicDns->name = std::string(64, 'l') + "." + std::string(300, 'd');
       },
       0, {"GetDynamicDNS"},
       [](CConfigBuffer& b) {
         EXPECT_TRUE(b.Untouched(offsetof(DDNSCfgStruct, DDNS[0].UserName), 64));
         EXPECT_EQ(std::string(255, 'd'), b.As<DDNSCfgStruct>().DDNS[0].DomainName);
       }},
      {"101/0x40 NoUpdate leaves the account and answers 0", 101, 0x40, sizeof(DDNSCfgStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.dynamicDns->strType = "NoUpdate"; }, 0,
       {"GetDynamicDNS"},
       [](CConfigBuffer& b) { EXPECT_TRUE(b.Untouched(0, sizeof(DDNSCfgStruct))); }},
      {"101/0x40 no dynamic DNS at all clears the valid flag", 101, 0x40, sizeof(DDNSCfgStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.dynamicDns.reset(); }, 0, {"GetDynamicDNS"},
       [](CConfigBuffer& b) {
         EXPECT_EQ(0u, b.As<DDNSCfgStruct>().Valid);
         EXPECT_TRUE(b.Untouched(offsetof(DDNSCfgStruct, DDNS), sizeof(DDNSStruct)));
       }},
      {"101/0x80 HTTP enabled and its port", 101, 0x80, sizeof(HttpCfgStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecProtocols[0].vecPorts = {8080, 80}; }, 0,
       {"GetNetworkProtocols"},
       [](CConfigBuffer& b) {
         auto r = b.As<HttpCfgStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_EQ(1u, r.Reserved);
         EXPECT_EQ(8080, r.HttpPort);
       }},
      {"101/0x100 the RTSP port", 101, 0x100, sizeof(ListenPortCfgStruct), nullptr, 0,
       {"GetNetworkProtocols"},
       [](CConfigBuffer& b) {
         auto r = b.As<ListenPortCfgStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_EQ(554, r.LocalRTPPort);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(ListenPortCfgStruct, LocalCmdPort)));
       }},
      {"101/0x80 a camera without an HTTP service: the part is absent", 101, 0x80,
       sizeof(HttpCfgStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecProtocols = {{"RTSP", true, {554}}}; }, 0,
       {"GetNetworkProtocols"},
       [](CConfigBuffer& b) {
         EXPECT_EQ(0u, b.As<HttpCfgStruct>().Valid);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(HttpCfgStruct, HttpPort)));
       }},
      {"101/0x100 a camera without an RTSP service: the part is absent", 101, 0x100,
       sizeof(ListenPortCfgStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecProtocols = {{"HTTP", true, {80}}}; }, 0,
       {"GetNetworkProtocols"},
       [](CConfigBuffer& b) {
         EXPECT_EQ(0u, b.As<ListenPortCfgStruct>().Valid);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(ListenPortCfgStruct, LocalRTPPort)));
       }},
      {"101/0x800 the ra0 interface", 101, 0x800, sizeof(NetEthStruct), nullptr, 0, kEthOperations,
       [](CConfigBuffer& b) {
         auto r = b.As<NetEthStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_STREQ("10.0.0.20", r.IPAddress);
         EXPECT_STREQ("255.255.0.0", r.SubnetMask);
         EXPECT_STREQ("00:11:22:33:44:66", r.MacAddress);
       }},
      {"101/0x800 ra0 listed first is still ra0, not the wired interface after it", 101, 0x800,
       sizeof(NetEthStruct),
       [](tagOnvifDeviceSettings& s) {
         s.stNetwork.vecInterfaces = {Interface("ra0", "10.0.0.20", 16, "00:AA:00:AA:00:AA"),
                                      Interface("eth0", "192.168.1.20", 24, "00:BB:00:BB:00:BB")};
       },
       0, kEthOperations,
       [](CConfigBuffer& b) {
         EXPECT_STREQ("10.0.0.20", b.As<NetEthStruct>().IPAddress);
         EXPECT_STREQ("00:AA:00:AA:00:AA", b.As<NetEthStruct>().MacAddress);
       }},
      {"101/0x800 a single interface has no wireless part", 101, 0x800, sizeof(NetEthStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecInterfaces.resize(1); }, 0, kEthOperations,
       [](CConfigBuffer& b) {
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(NetEthStruct, IPAddress)));
         EXPECT_STREQ("192.168.1.1", b.As<NetEthStruct>().Gateway);
         EXPECT_EQ(0u, b.As<NetEthStruct>().Valid);
       }},
      {"101 whole block, in order", 101, kWhole, sizeof(NetCfgStruct), nullptr, 0,
       {"GetNetworkInterfaces", "GetNetworkDefaultGateway", "GetNetworkDefaultGateway", "GetDNS",
        "GetDynamicDNS", "GetNetworkProtocols", "GetNetworkInterfaces",
        "GetNetworkDefaultGateway"},
       [](CConfigBuffer& b) {
         auto r = b.As<NetCfgStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_EQ(1u, r.DHCPCfg.Valid);
         EXPECT_EQ(0, r.DHCPCfg.DhcpEnable);
         EXPECT_STREQ("192.168.1.20", r.NetEth.IPAddress);
         EXPECT_STREQ("192.168.1.1", r.NetEth.Gateway);
         EXPECT_STREQ("8.8.8.8", r.DNSCfg.SecondaryDNS);
         EXPECT_STREQ("cam", r.DDNSCfg.DDNS[0].UserName);
         EXPECT_EQ(80, r.HttpCfg.HttpPort);
         EXPECT_EQ(554, r.ListenPortCfg.LocalRTPPort);
         EXPECT_EQ(1u, r.ListenPortCfg.Valid);
         EXPECT_EQ(1u, r.AutoDetect.Valid);
         EXPECT_EQ(3702, r.AutoDetect.AutoDetectPort);
         EXPECT_STREQ("10.0.0.20", r.WIFINetEth.IPAddress);
         EXPECT_EQ(1u, r.WIFINetEth.Valid);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(NetCfgStruct, PPPoECfg)));
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(NetCfgStruct, UPNPConfig)));
       }},
      {"101 whole block without a gateway: only the gateways are absent, the rest read", 101,
       kWhole, sizeof(NetCfgStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecGateways.clear(); }, 0,
       {"GetNetworkInterfaces", "GetNetworkDefaultGateway", "GetNetworkDefaultGateway", "GetDNS",
        "GetDynamicDNS", "GetNetworkProtocols", "GetNetworkInterfaces",
        "GetNetworkDefaultGateway"},
       [](CConfigBuffer& b) {
         auto r = b.As<NetCfgStruct>();
         EXPECT_EQ((std::vector<uint32_t>{1, 1, 1, 1}),
                   (std::vector<uint32_t>{r.Valid, r.NetEth.Valid, r.WIFINetEth.Valid,
                                          r.DNSCfg.Valid}));
         EXPECT_STREQ("", r.NetEth.Gateway);
         EXPECT_STREQ("", r.WIFINetEth.Gateway);
         EXPECT_STREQ("192.168.1.20", r.NetEth.IPAddress);
         EXPECT_STREQ("00:11:22:33:44:55", r.NetEth.MacAddress);
         EXPECT_STREQ("10.0.0.20", r.WIFINetEth.IPAddress);
       }},
      {"101 whole block of a camera without RTSP or a DNS server: those parts absent", 101, kWhole,
       sizeof(NetCfgStruct),
       [](tagOnvifDeviceSettings& s) {
         s.stNetwork.vecProtocols = {{"HTTP", true, {80}}};
         s.stNetwork.bDnsFromDhcp = true;
         s.stNetwork.vecDnsFromDhcp.clear();
       },
       0,
       {"GetNetworkInterfaces", "GetNetworkDefaultGateway", "GetNetworkDefaultGateway", "GetDNS",
        "GetDynamicDNS", "GetNetworkProtocols", "GetNetworkInterfaces",
        "GetNetworkDefaultGateway"},
       [](CConfigBuffer& b) {
         auto r = b.As<NetCfgStruct>();
         EXPECT_EQ(0u, r.ListenPortCfg.Valid);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(NetCfgStruct, ListenPortCfg.LocalRTPPort)));
         EXPECT_EQ(0u, r.DNSCfg.Valid);
         EXPECT_EQ(1u, r.HttpCfg.Valid);
         EXPECT_EQ(1u, r.AutoDetect.Valid);
         EXPECT_EQ(1u, r.Valid);
       }},
      {"101 any other assist: nothing asked, nothing written", 101, 0x8, sizeof(PPPoECfgStruct),
       nullptr, 0, {},
       [](CConfigBuffer& b) { EXPECT_TRUE(b.Untouched(0, sizeof(PPPoECfgStruct))); }},
  };
}

std::vector<tagReadCase> ServiceCases() {
  return {
      {"103/0x8 the manual NTP server", 103, 0x8, sizeof(NetNTPStruct), nullptr, 0, {"GetNTP"},
       [](CConfigBuffer& b) {
         auto r = b.As<NetNTPStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_STREQ("192.168.1.3", r.NtpHostAddress);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(NetNTPStruct, NtpHostPort)));
       }},
      {"103/0x8 from DHCP", 103, 0x8, sizeof(NetNTPStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.bNtpFromDhcp = true; }, 0, {"GetNTP"},
       [](CConfigBuffer& b) { EXPECT_STREQ("10.0.0.3", b.As<NetNTPStruct>().NtpHostAddress); }},
      {"103/0x8 no server: only the valid flag", 103, 0x8, sizeof(NetNTPStruct),
       [](tagOnvifDeviceSettings& s) { s.stNetwork.vecNtpManual.clear(); }, 0, {"GetNTP"},
       [](CConfigBuffer& b) {
         EXPECT_EQ(1u, b.As<NetNTPStruct>().Valid);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(NetNTPStruct, NtpHostAddress)));
       }},
      {"103 whole block", 103, kWhole, sizeof(NetManagerStruct), nullptr, 0, {"GetNTP"},
       [](CConfigBuffer& b) {
         auto r = b.As<NetManagerStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_STREQ("192.168.1.3", r.NetNTP.NtpHostAddress);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(NetManagerStruct, NetNMS)));
       }},
      {"103 another assist", 103, 0x1, sizeof(NetNMSStruct), nullptr, 0, {},
       [](CConfigBuffer& b) { EXPECT_TRUE(b.Untouched(0, sizeof(NetNMSStruct))); }},
      {"105 colours on the record's scales", 105, kWhole, sizeof(PicCfgStruct), nullptr, 0,
       {"GetOptions", "GetImagingSettings"},
       [](CConfigBuffer& b) {
         auto r = b.As<PicCfgStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_EQ(1u, r.Chroma[0].Valid);
         const ChromaSecStruct& s = r.Chroma[0].ChromaSec[0];
         EXPECT_EQ(1u, s.Valid);
         EXPECT_EQ(127, s.Brightness);  // 50 of 0..100, on 0..255
         EXPECT_EQ(63, s.Contrast);     // 100 of 0..200, on 0..127
         EXPECT_EQ(63, s.Saturation);   // 64 of 0..128, on 0..127
         EXPECT_TRUE(b.Untouched(offsetof(PicCfgStruct, Chroma[0].ChromaSec[0].Hue), 4));
         EXPECT_TRUE(b.Untouched(offsetof(PicCfgStruct, Chroma[0].ChromaSec[1]), 32));
         EXPECT_TRUE(b.Untouched(offsetof(PicCfgStruct, Chroma[1]), sizeof(ChromaStruct)));
       }},
      {"105 above the range is the top; no range is the value itself", 105, kWhole,
       sizeof(PicCfgStruct),
       [](tagOnvifDeviceSettings& s) {
         s.mapImaging["video-source-0"].brightness = 130.0f;
         s.mapImaging["video-source-0"].contrastRange.reset();
         s.mapImaging["video-source-0"].contrast = 42.7f;
       },
       0, {"GetOptions", "GetImagingSettings"},
       [](CConfigBuffer& b) {
         EXPECT_EQ(255, b.As<PicCfgStruct>().Chroma[0].ChromaSec[0].Brightness);
         EXPECT_EQ(42, b.As<PicCfgStruct>().Chroma[0].ChromaSec[0].Contrast);
       }},
      {"105 without settings: the block is not valid and the read fails", 105, kWhole,
       sizeof(PicCfgStruct),
       [](tagOnvifDeviceSettings& s) { s.mapImaging["video-source-0"].bSettings = false; }, 1,
       {"GetOptions", "GetImagingSettings"},
       [](CConfigBuffer& b) { EXPECT_EQ(0u, b.As<PicCfgStruct>().Valid); }},
      {"107 main, sub and third stream of the channel", 107, kWhole, sizeof(CompressCfgStruct),
       nullptr, 0,
       {"GetVideoEncoderConfiguration", "GetVideoEncoderConfigurationOptions",
        "GetVideoEncoderConfiguration", "GetVideoEncoderConfiguration"},
       [](CConfigBuffer& b) {
         auto r = b.As<CompressCfgStruct>();
         EXPECT_EQ(1u, r.Valid);
         const CompressChannelStruct& c = r.CompressChannel[0];
         EXPECT_EQ(1u, c.Valid);
         EXPECT_EQ(1u, c.RecordPara[0].Valid);
         EXPECT_EQ(14, c.RecordPara[0].Resolution);
         EXPECT_EQ(25, c.RecordPara[0].VideoFrameRate);
         EXPECT_EQ(4096, c.RecordPara[0].VideoBitrateH);
         EXPECT_EQ(1u, c.CompressCapability.Valid);
         // 1920x1080, 1280x720, 1280x800, 704x576, 640x480, 352x288 on the pattern's bits.
         const uint32_t dwBits = (1u << 14) | (1u << 10) | (1u << 19) | (1u << 3) | (1u << 7) | (1u << 1);
         EXPECT_EQ(0xA5A5A5A5u | dwBits, static_cast<uint32_t>(c.CompressCapability.StreamFormatCap));
         EXPECT_EQ(1u, c.AuxCompressInfo.Valid);
         EXPECT_EQ(15, c.AuxCompressInfo.VideoFrameRate);
         EXPECT_EQ(1024, c.AuxCompressInfo.VideoBitrate);
         EXPECT_EQ(1u, r.VGANetCfg.Valid);
         // One video source: the third stream is the sub stream's profile (640x480).
         EXPECT_EQ(1u, r.VGANetCfg.VGANet[0].Valid);
         EXPECT_EQ(7, r.VGANetCfg.VGANet[0].Resolution);
         EXPECT_EQ(15, r.VGANetCfg.VGANet[0].VideoFrameRate);
         EXPECT_EQ(1024, r.VGANetCfg.VGANet[0].VideoBitrateH);
         EXPECT_TRUE(b.Untouched(offsetof(CompressCfgStruct, CompressChannel[1]),
                                 sizeof(CompressChannelStruct)));
       }},
      {"107 1280x800 reports 17 while its capability bit is 19", 107, kWhole,
       sizeof(CompressCfgStruct),
       [](tagOnvifDeviceSettings& s) {
         s.mapEncoders["vec-0"].resolution = std::pair<int, int>{1280, 800};
         s.mapEncoders["vec-0"].vecResolutionsAvailable = {{1280, 800}};
       },
       0,
       {"GetVideoEncoderConfiguration", "GetVideoEncoderConfigurationOptions",
        "GetVideoEncoderConfiguration", "GetVideoEncoderConfiguration"},
       [](CConfigBuffer& b) {
         const CompressChannelStruct& c = b.As<CompressCfgStruct>().CompressChannel[0];
         EXPECT_EQ(17, c.RecordPara[0].Resolution);
         EXPECT_EQ(0xA5A5A5A5u | (1u << 19), static_cast<uint32_t>(c.CompressCapability.StreamFormatCap));
       }},
      {"111 the device's local time", 111, kWhole, sizeof(TimeStruct), nullptr, 0,
       {"GetSystemDateAndTime"},
       [](CConfigBuffer& b) {
         auto r = b.As<TimeStruct>();
         EXPECT_EQ(2024, r.Year);
         EXPECT_EQ(3, r.Month);
         EXPECT_EQ(1, r.Day);
         EXPECT_EQ(13, r.Hour);
         EXPECT_EQ(6, r.Minute);
         EXPECT_EQ(7, r.Second);
       }},
      {"121 users by level", 121, kWhole, sizeof(UserCfgStruct),
       [](tagOnvifDeviceSettings& s) {
         s.vecUsers = {{"admin", "onvif-pass"}, {"op", "x"}, {"viewer", "y"}, {"guest", "z"}};
         s.mapUserLevels = {{"op", "Operator"}, {"viewer", "User"}, {"guest", "Anonymous"}};
       },
       0, {"GetUsers"},
       [](CConfigBuffer& b) {
         auto r = b.As<UserCfgStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_STREQ("admin", r.User[0].UserName);
         EXPECT_STREQ("guest", r.User[3].UserName);
         EXPECT_EQ(1, r.User[0].UserRight.RemoteRight[1]);
         EXPECT_EQ(0, r.User[1].UserRight.RemoteRight[1]);
         EXPECT_EQ(0, r.User[1].UserRight.ChannelRight[7]);
         EXPECT_EQ(1, r.User[1].UserRight.ChannelRight[8]);
         EXPECT_EQ(0, r.User[2].UserRight.RemoteRight[4]);
         EXPECT_EQ(1, r.User[2].UserRight.RemoteRight[3]);
         EXPECT_EQ(0, r.User[3].UserRight.RemoteRight[5]);
         // ONVIF answers no passwords.
         EXPECT_TRUE(b.Untouched(offsetof(UserCfgStruct, User[0].UserInfo.Password), 64));
         EXPECT_TRUE(b.Untouched(offsetof(UserCfgStruct, User[4]), sizeof(UserStruct)));
       }},
      {"121 more users than the list holds fill it and stop", 121, kWhole, sizeof(UserCfgStruct),
       [](tagOnvifDeviceSettings& s) {
         for (int i = 0; i < 17; ++i) s.vecUsers.emplace_back("user" + std::to_string(i), "p");
       },
       0, {"GetUsers"},
       [](CConfigBuffer& b) {
         EXPECT_STREQ("user14", b.As<UserCfgStruct>().User[15].UserName);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(UserCfgStruct, UserOnlineCfg)));
       }},
      {"123 serial number in hexadecimal, model and versions from the answer", 123, kWhole,
       sizeof(DeviceInfoStruct), nullptr, 0, {"GetDeviceInformation"},
       [](CConfigBuffer& b) {
         auto r = b.As<DeviceInfoStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_EQ(0x1A2B3C4Du, r.SerialNum);
         EXPECT_STREQ("", r.DspVersion);
         EXPECT_STREQ("VC-1", r.HardwareVersion);
         EXPECT_STREQ("1.0.0", r.SoftwareVersion);
         EXPECT_STREQ("Virtual ONVIF camera", r.TypeName);
       }},
      {"125 daylight saving, not the time zone", 125, kWhole, sizeof(DeviceCfgStruct),
       [](tagOnvifDeviceSettings& s) { s.stClock.bDaylightSavings = true; }, 0,
       {"GetSystemDateAndTime"},
       [](CConfigBuffer& b) {
         auto r = b.As<DeviceCfgStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_EQ(1u, r.DST.Valid);
         EXPECT_EQ(1, r.DST.EnableDST);
         EXPECT_TRUE(b.Untouched(ONVIF_FIELD(DeviceCfgStruct, TimeZone)));
       }},
      {"209 the device identity", ONVIF_CFG_DEVICE_IDENTITY, kWhole, sizeof(DeviceIdentityStruct),
       nullptr, 0, {},
       [](CConfigBuffer& b) {
         auto r = b.As<DeviceIdentityStruct>();
         EXPECT_EQ(1u, r.Valid);
         EXPECT_EQ(1u, r.IdentityValid);
         EXPECT_NE(nullptr, std::strstr(r.DeviceIdentity, "/onvif/device_service"));
       }},
  };
}

void RunCases(const std::vector<tagReadCase>& vecCases, DeviceSim::CVirtualOnvifDevice& device,
              int32_t hUser,
              const std::function<void(const std::function<void(tagOnvifDeviceSettings&)>&)>& script) {
  for (const tagReadCase& stCase : vecCases) {
    SCOPED_TRACE(stCase.pszName);
    script(stCase.script);
    CConfigBuffer buffer(stCase.dwCommand, stCase.dwAssist, stCase.length);
    EXPECT_EQ(stCase.nResult, OnvifClient_GetConfigV2(hUser, buffer.Head()));
    EXPECT_EQ(stCase.vecOperations, device.Operations());
    stCase.check(buffer);
    // The head is the caller's: never changed.
    EXPECT_EQ(stCase.length, buffer.Head()->m_dwConfigLen);
  }
}

TEST_F(OnvifConfigReadTest, EveryNetworkRow) {
  RunCases(NetworkCases(), *m_pDevice, m_hUser, [&](const auto& s) { Script(s); });
}

TEST_F(OnvifConfigReadTest, EveryOtherRow) {
  RunCases(ServiceCases(), *m_pDevice, m_hUser, [&](const auto& s) { Script(s); });
}

// ----- the entry checks

TEST_F(OnvifConfigReadTest, TheEnvelopeIsCheckedBeforeTheSession) {
  CLogCapture log;
  struct Case {
    const char* pszName;
    uint32_t dwCommand, dwAssist, dwLength;
    std::size_t area;
    int nResult;
    const char* pszText;
  } astCases[] = {
      {"length 0", 123, kWhole, 0, sizeof(DeviceInfoStruct), 4,
       "ConfigLen's length is 0, please check it out\n"},
      {"above the largest", 123, kWhole, 0x40001, 0x40001, 4,
       "ConfigLen is bigger than MAX_CFG_LEN\n"},
      {"the largest is taken", 123, kWhole, 0x40000, 0x40000, 0, nullptr},
      // A length below the record would take the read past the caller's buffer.
      {"below the record", 123, kWhole, sizeof(DeviceInfoStruct) - 1, sizeof(DeviceInfoStruct) - 1,
       4, nullptr},
      {"below the selected part", 101, 0x4, sizeof(NetEthStruct) - 4, sizeof(NetEthStruct) - 4, 4,
       nullptr},
      {"an id not served takes any length", 113, kWhole, 4, 4, 0, nullptr},
  };
  // A write below its record.
  CConfigBuffer write(102, 0x4, sizeof(NetEthStruct));
  write.Head()->m_dwConfigLen = sizeof(NetEthStruct) - 1;
  m_pDevice->ClearRequests();
  EXPECT_EQ(4, OnvifClient_SetConfigV2(m_hUser, write.Head()));
  EXPECT_TRUE(m_pDevice->Operations().empty());
  for (const Case& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    log.Clear();
    m_pDevice->ClearRequests();
    CConfigBuffer buffer(stCase.dwCommand, stCase.dwAssist, stCase.area);
    buffer.Head()->m_dwConfigLen = stCase.dwLength;
    EXPECT_EQ(stCase.nResult, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
    if (stCase.pszText != nullptr) {
      // The write takes the same checks.
      EXPECT_EQ(stCase.nResult, OnvifClient_SetConfigV2(m_hUser, buffer.Head()));
      EXPECT_EQ(2u, log.Count({stCase.pszText}));
    }
    if (stCase.nResult != 0) {
      EXPECT_TRUE(buffer.Untouched(0, stCase.area));
      EXPECT_TRUE(m_pDevice->Operations().empty());
    }
  }
  CConfigBuffer buffer(123, kWhole, sizeof(DeviceInfoStruct));
  EXPECT_EQ(4, OnvifClient_GetConfigV2(-1, buffer.Head()));
  EXPECT_EQ(4, OnvifClient_GetConfigV2(m_hUser, nullptr));
  EXPECT_EQ(4, OnvifClient_SetConfigV2(-1, buffer.Head()));
  // A handle without a session; a handle outside the pool.
  EXPECT_EQ(1, OnvifClient_GetConfigV2(m_hUser + 1, buffer.Head()));
  EXPECT_EQ(1, OnvifClient_GetConfigV2(64, buffer.Head()));
  EXPECT_TRUE(buffer.Untouched(0, sizeof(DeviceInfoStruct)));
  OnvifClient_Stop();
  EXPECT_EQ(2, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
  EXPECT_EQ(2, OnvifClient_SetConfigV2(m_hUser, buffer.Head()));
}

TEST_F(OnvifConfigReadTest, AFailedRequestKeepsWhatWasReadAndNoBlockFlag) {
  m_pDevice->FailOperation("GetDNS");
  CConfigBuffer buffer(101, kWhole, sizeof(NetCfgStruct));
  EXPECT_EQ(1, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
  const NetCfgStruct stNet = buffer.As<NetCfgStruct>();
  EXPECT_STREQ("192.168.1.20", stNet.NetEth.IPAddress);
  EXPECT_EQ(1u, stNet.NetEth.Valid);
  EXPECT_TRUE(buffer.Untouched(ONVIF_FIELD(NetCfgStruct, Valid)));
  EXPECT_TRUE(buffer.Untouched(ONVIF_FIELD(NetCfgStruct, DNSCfg)));
  EXPECT_TRUE(buffer.Untouched(ONVIF_FIELD(NetCfgStruct, WIFINetEth)));
  // The dynamic DNS and protocol steps are skipped when they fail; the block is still read.
  m_pDevice->FailOperation("GetDynamicDNS");
  m_pDevice->FailOperation("GetNetworkProtocols");
  CConfigBuffer second(101, kWhole, sizeof(NetCfgStruct));
  EXPECT_EQ(0, OnvifClient_GetConfigV2(m_hUser, second.Head()));
  EXPECT_EQ(1u, second.As<NetCfgStruct>().Valid);
  EXPECT_TRUE(second.Untouched(ONVIF_FIELD(NetCfgStruct, DDNSCfg)));
  EXPECT_TRUE(second.Untouched(ONVIF_FIELD(NetCfgStruct, HttpCfg)));
  EXPECT_TRUE(second.Untouched(ONVIF_FIELD(NetCfgStruct, AutoDetect)));
  EXPECT_STREQ("10.0.0.20", second.As<NetCfgStruct>().WIFINetEth.IPAddress);
}

// ----- the library's own reader of a video encoder configuration

TEST_F(OnvifConfigReadTest, BrokenContentAfterTheSixChildrenKeepsWhatWasRead) {
  const std::string strHead =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:tt=\"http://www.onvif.org/ver10/schema\" "
      "xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\"><SOAP-ENV:Body>"
      "<trt:GetVideoEncoderConfigurationResponse><trt:Configuration token=\"vec-0\">";
  const std::string strTail =
      "</trt:Configuration></trt:GetVideoEncoderConfigurationResponse></SOAP-ENV:Body>"
      "</SOAP-ENV:Envelope>";
  const std::string strResolution =
      "<tt:Resolution><tt:Width>1280</tt:Width><tt:Height>720</tt:Height></tt:Resolution>";
  const std::string strRate =
      "<tt:RateControl><tt:FrameRateLimit>20</tt:FrameRateLimit><tt:EncodingInterval>1"
      "</tt:EncodingInterval><tt:BitrateLimit>3000</tt:BitrateLimit></tt:RateControl>";
  const std::string strSix = "<tt:Name>vec-0</tt:Name><tt:UseCount>1</tt:UseCount>"
                             "<tt:Encoding>H264</tt:Encoding>" + strResolution +
                             "<tt:Quality>5</tt:Quality>" + strRate;
  struct Case {
    const char* pszName;
    std::string strContent;
    int nResult;
    bool bEndedEarly;
  } astCases[] = {
      {"well formed", strSix + "<tt:SessionTimeout>PT60S</tt:SessionTimeout>", 0, false},
      {"a broken multicast part after the six",
       strSix + "<tt:Multicast><tt:Address><tt:Type>Bogus</tt:Type></tt:Address>"
                "<tt:Port>many</tt:Port></tt:Multicast><tt:SessionTimeout>PT60S</tt:SessionTimeout>",
       0, true},
      {"a repeated child after the six", strSix + "<tt:Quality>7</tt:Quality>", 0, true},
      {"the six in another order, then a bad H264 part",
       strRate + "<tt:Quality>5</tt:Quality>" + strResolution +
           "<tt:Encoding>H264</tt:Encoding><tt:UseCount>1</tt:UseCount><tt:Name>vec-0</tt:Name>"
           "<tt:H264><tt:GovLength>x</tt:GovLength></tt:H264>",
       0, true},
      {"broken before the six fails the reply",
       "<tt:Name>vec-0</tt:Name><tt:UseCount>many</tt:UseCount><tt:Encoding>H264</tt:Encoding>" +
           strResolution + "<tt:Quality>5</tt:Quality>" + strRate,
       1, false},
      // Before the six, a repeated child is passed over as the generated reader does.
      {"a repeated child before the six is passed over",
       "<tt:Name>vec-0</tt:Name><tt:Name>vec-0</tt:Name><tt:UseCount>1</tt:UseCount>"
       "<tt:Encoding>H264</tt:Encoding>" + strResolution + "<tt:Quality>5</tt:Quality>" + strRate,
       0, false},
  };
  CLogCapture log;
  for (const Case& stCase : astCases) {
    SCOPED_TRACE(stCase.pszName);
    log.Clear();
    m_pDevice->AnswerRaw("GetVideoEncoderConfiguration", strHead + stCase.strContent + strTail);
    CConfigBuffer buffer(107, kWhole, sizeof(CompressCfgStruct));
    EXPECT_EQ(stCase.nResult, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
    const CompressInfoStruct stMain = buffer.As<CompressCfgStruct>().CompressChannel[0].RecordPara[0];
    if (stCase.nResult == 0) {
      EXPECT_EQ(10, stMain.Resolution);
      EXPECT_EQ(20, stMain.VideoFrameRate);
      EXPECT_EQ(3000, stMain.VideoBitrateH);
    } else {
      EXPECT_TRUE(buffer.Untouched(offsetof(CompressCfgStruct, CompressChannel[0].RecordPara[0]),
                                   sizeof(CompressInfoStruct)));
    }
    EXPECT_EQ(stCase.bEndedEarly, log.Count({"soapC soap_in_tt__VideoEncoderConfiguration"}) > 0);
  }
  m_pDevice->AnswerRaw("GetVideoEncoderConfiguration", "");
}

TEST_F(OnvifConfigReadTest, AnNtpServerGivenByItsNameIsReadByName) {
  m_pDevice->AnswerRaw(
      "GetNTP",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" "
      "xmlns:tt=\"http://www.onvif.org/ver10/schema\"><env:Body><tds:GetNTPResponse>"
      "<tds:NTPInformation><tt:FromDHCP>false</tt:FromDHCP><tt:NTPManual><tt:Type>DNS</tt:Type>"
      "<tt:DNSname>pool.ntp.example</tt:DNSname></tt:NTPManual></tds:NTPInformation>"
      "</tds:GetNTPResponse></env:Body></env:Envelope>");
  CConfigBuffer buffer(103, 0x8, sizeof(NetNTPStruct));
  ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
  EXPECT_EQ(1u, buffer.As<NetNTPStruct>().Valid);
  EXPECT_STREQ("pool.ntp.example", buffer.As<NetNTPStruct>().NtpHostAddress);
  m_pDevice->AnswerRaw("GetNTP", "");
}

// Cameras answer enumeration values in a letter case of their own; the schema's are upper case.
TEST_F(OnvifConfigReadTest, ImagingValuesInAnotherLetterCaseAreRead) {
  m_pDevice->AnswerRaw(
      "GetImagingSettings",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\" "
      "xmlns:tt=\"http://www.onvif.org/ver10/schema\"><env:Body><timg:GetImagingSettingsResponse>"
      "<timg:ImagingSettings><tt:BacklightCompensation><tt:Mode>On</tt:Mode>"
      "</tt:BacklightCompensation><tt:Brightness>50</tt:Brightness>"
      "<tt:ColorSaturation>64</tt:ColorSaturation><tt:Contrast>100</tt:Contrast>"
      "<tt:Exposure><tt:Mode>Auto</tt:Mode></tt:Exposure><tt:IrCutFilter>auto</tt:IrCutFilter>"
      "<tt:WhiteBalance><tt:Mode>Manual</tt:Mode></tt:WhiteBalance></timg:ImagingSettings>"
      "</timg:GetImagingSettingsResponse></env:Body></env:Envelope>");
  CConfigBuffer buffer(105, kWhole, sizeof(PicCfgStruct));
  ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
  const ChromaSecStruct stSection = buffer.As<PicCfgStruct>().Chroma[0].ChromaSec[0];
  EXPECT_EQ((std::vector<int>{1, 127, 63, 63}),
            (std::vector<int>{static_cast<int>(stSection.Valid), stSection.Brightness,
                              stSection.Contrast, stSection.Saturation}));
  m_pDevice->AnswerRaw("GetImagingSettings", "");
}

// gSOAP gives an absent required element its default, and the default level is Administrator.
TEST_F(OnvifConfigReadTest, AUserEntryWithoutANameOrALevelIsSkipped) {
  m_pDevice->AnswerRaw(
      "GetUsers",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
      "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" "
      "xmlns:tt=\"http://www.onvif.org/ver10/schema\"><env:Body><tds:GetUsersResponse>"
      "<tds:User><tt:Username>admin</tt:Username><tt:UserLevel>Administrator</tt:UserLevel>"
      "</tds:User>"
      "<tds:User><tt:UserLevel>Administrator</tt:UserLevel></tds:User>"
      "<tds:User><tt:Username></tt:Username><tt:UserLevel>Administrator</tt:UserLevel></tds:User>"
      "<tds:User><tt:Username>ghost</tt:Username></tds:User>"
      "<tds:User><tt:Username>op</tt:Username><tt:UserLevel>Operator</tt:UserLevel></tds:User>"
      "<tds:User><tt:Username>viewer</tt:Username><tt:UserLevel>User</tt:UserLevel></tds:User>"
      "</tds:GetUsersResponse></env:Body></env:Envelope>");
  CConfigBuffer buffer(121, kWhole, sizeof(UserCfgStruct));
  ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
  const UserCfgStruct stUsers = buffer.As<UserCfgStruct>();
  const std::vector<std::pair<std::string, int>> vecRead = {
      {stUsers.User[0].UserName, CommandInfo::LevelOfRights(stUsers.User[0].UserRight)},
      {stUsers.User[1].UserName, CommandInfo::LevelOfRights(stUsers.User[1].UserRight)},
      {stUsers.User[2].UserName, CommandInfo::LevelOfRights(stUsers.User[2].UserRight)}};
  using CommandInfo::USER_LEVEL_ADMINISTRATOR, CommandInfo::USER_LEVEL_OPERATOR,
      CommandInfo::USER_LEVEL_USER;
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"admin", USER_LEVEL_ADMINISTRATOR},
                                                       {"op", USER_LEVEL_OPERATOR},
                                                       {"viewer", USER_LEVEL_USER}}),
            vecRead);
  EXPECT_TRUE(buffer.Untouched(offsetof(UserCfgStruct, User[3]), sizeof(UserStruct)));
  m_pDevice->AnswerRaw("GetUsers", "");
}

// A device that names no time at all (its session, logged in meanwhile, stamps tokens by the PC's
// clock): the read fails and leaves the record.
TEST_F(OnvifConfigReadTest, NoTimeAtAllFailsAndLeavesTheRecord) {
  Script([](tagOnvifDeviceSettings& s) {
    s.stClock.local.reset();
    s.stClock.utc.reset();
  });
  EXPECT_EQ(0, OnvifClient_UserLogout(m_hUser));
  m_hUser = Login();
  m_pDevice->ClearRequests();
  CConfigBuffer buffer(111, kWhole, sizeof(TimeStruct));
  EXPECT_EQ(1, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
  EXPECT_EQ(std::vector<std::string>{"GetSystemDateAndTime"}, m_pDevice->Operations());
  EXPECT_TRUE(buffer.Untouched(0, sizeof(TimeStruct)));
}

TEST_F(OnvifConfigReadTest, AClockOfUtcOnlyIsReadInTheSessionsZone) {
  // A session goes by the clock its login read: the device's clock is set first.
  Script([](tagOnvifDeviceSettings& s) {
    s.stClock.local.reset();
    s.stClock.utc = DeviceSim::tagOnvifDateTime{2024, 2, 29, 20, 6, 7};
  });
  EXPECT_EQ(0, OnvifClient_UserLogout(m_hUser));
  m_hUser = Login();
  CConfigBuffer zone(126, kWhole, sizeof(DeviceCfgStruct));
  DeviceCfgStruct stDevice{};
  stDevice.TimeZone = {1, 13};  // CST-8
  zone.Put(stDevice);
  ASSERT_EQ(0, OnvifClient_SetConfigV2(m_hUser, zone.Head()));
  CConfigBuffer buffer(111, kWhole, sizeof(TimeStruct));
  ASSERT_EQ(0, OnvifClient_GetConfigV2(m_hUser, buffer.Head()));
  const TimeStruct stTime = buffer.As<TimeStruct>();
  EXPECT_EQ((std::vector<int>{2024, 3, 1, 4, 6, 7}),
            (std::vector<int>{stTime.Year, stTime.Month, stTime.Day, stTime.Hour, stTime.Minute,
                              stTime.Second}));
}

}  // namespace
