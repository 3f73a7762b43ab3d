/*
 * Builds the shared list of test cases that pairs XML elements with the bytes expected in their
 * records. NetCfgParts and NetManagerParts hold hand-written parts; AddBlock turns each part into
 * a case of its own and merges them into one whole-block case. AllGoldenCases gathers these with
 * the cases of the other blocks, and SettableGoldenCases filters the result for tests that send.
 * The order within the header matters: the case types and AddBlock stand before the include of the
 * device cases, and AddBlocks135To406 is declared ahead of its use because the last include
 * follows it.
 */
#pragma once

// Golden vectors of the network, network services and time blocks: per part the element as it
// travels (the printer's form, four spaces a level) and the fields of its record at the byte
// offsets of the record layout, with values that differ from field to field so that a field read
// or written in another's place shows. The whole blocks are composed from their parts in XML
// order, each part's fields moved to its place in the whole record.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CfgTestSupport.h"

namespace CfgTest {

// The cases are filled by position from brace lists, here and in AddBlock, so a new member belongs
// at the end with a default, as strSetElement has; inserting one earlier would shift the values.
struct GoldenCase {
  std::string strName;
  uint32_t dwGetCommand;
  // Selects what is exchanged. In the two blocks listed here a part has one bit of its own, and
  // 0xFFFFFFFF stands for the whole block.
  uint32_t dwAssistCommand;
  uint32_t dwRecordSize;
  std::string strElement;
  std::vector<Field> fields;
  bool bSettable;
  std::string strSetElement = {};  // what a set of the record writes, when not strElement
};
// Lets GoogleTest show the case name instead of the struct's bytes. It has to stay in the type's
// namespace to be found.
inline void PrintTo(const GoldenCase& param, std::ostream* pStream) { *pStream << param.strName; }

// One part: its element, its record and where that record sits in the whole block's record.
struct GoldenPart {
  // Used as the last part of the case name, so it may hold only letters, digits and underscores
  // and must differ within its block.
  const char* pszName;
  uint32_t dwAssistCommand;
  uint32_t dwRecordSize;
  // Counted from the start of the whole record, whose first word is the block's own valid flag.
  // NetEth at 20 therefore has its flag at 20 and its address at 24.
  uint32_t dwWholeOffset;
  // Governs only the part's own case; AddBlock marks the whole block settable regardless.
  bool bSettable;
  // Starts at indentation zero and ends without a newline, because the same text serves alone and,
  // indented by one level, inside the whole block.
  std::string strElement;
  // Offsets count from the start of the part, not of the block.
  std::vector<Field> fields;
};

// Fills only the first and last of the 32 accounts, so a wrong entry size or a short loop shows at
// the far end. An account takes 532 bytes: entry 31 starts at 8 + 31 * 532 = 16500, the offset
// used in NetCfgParts. The count says 2, yet 32 entries are written, so the count does not limit
// the list.
inline std::string DdnsElement() {
  std::string text = "<DDNSCfg DdnsProtocolCount=\"2\">\n    <DDNS>\n";
  text +=
      "        <DDNS_0 DdnsEnable=\"1\" DdnsState=\"0\" ProtocolName=\"dyndns\" UserName=\"u0\" "
      "UserPassword=\"p0\" DomainName=\"cam.example.org\" RegisterPort=\"8080\" "
      "AutoRegIntervals=\"60\" />\n";
  // Accounts whose flag is 0 still appear as empty elements and keep their numbers.
  for (int i = 1; i < 31; ++i) text += "        <DDNS_" + std::to_string(i) + " />\n";
  text +=
      "        <DDNS_31 DdnsEnable=\"0\" DdnsState=\"1\" ProtocolName=\"noip\" UserName=\"u31\" "
      "UserPassword=\"p31\" DomainName=\"x.example.net\" RegisterPort=\"65535\" "
      "AutoRegIntervals=\"-1\" />\n";
  return text + "    </DDNS>\n</DDNSCfg>";
}

// Entries 0 and 9 carry values derived from their index, the others are empty. Entry 9, for
// instance, has Authentication 12, EncrypType 13, WirelessMode 14 and Signal -49.
// AccessPointFields repeats the same arithmetic, so the two must be changed together.
inline std::string AccessPointElement() {
  std::string text = "<WIFIAccessPointCFG>\n    <WIFIAccessPoint>\n";
  for (int i = 0; i < 10; ++i) {
    if (i == 0 || i == 9) {
      // Each number starts from a different base, so neighbouring attributes never hold equal
      // values within an entry and a swap is noticed. The address appends the index as a single
      // digit, which works only while there are at most ten entries.
      text += "        <WIFIAccessPoint_" + std::to_string(i) + " Authentication=\"" +
              std::to_string(3 + i) + "\" EncrypType=\"" + std::to_string(4 + i) +
              "\" WirelessMode=\"" + std::to_string(5 + i) + "\" Signal=\"-" +
              std::to_string(40 + i) + "\" MacAddress=\"aa:bb:cc:dd:ee:0" + std::to_string(i) +
              "\" SSID=\"net" + std::to_string(i) + "\" />\n";
    } else {
      text += "        <WIFIAccessPoint_" + std::to_string(i) + " />\n";
    }
  }
  return text + "    </WIFIAccessPoint>\n</WIFIAccessPointCFG>";
}

inline std::vector<Field> AccessPointFields() {
  // The valid flag of the list itself; the entries start right behind it at 4.
  std::vector<Field> fields = {U32(0, 1)};
  for (uint32_t i : {0u, 9u}) {
    // An entry takes 168 bytes, so entry 9 starts at 4 + 168 * 9 = 1516 and ends at 1684, the size
    // of the part's record.
    uint32_t dwBase = 4 + 168 * i;
    // The record keeps the SSID first, at 4, while the XML writes it last. For the signal the
    // unsigned sum is cast before it is negated, since negating it unsigned would wrap to a large
    // positive number.
    std::vector<Field> entry = {U32(0, 1),
                                Text(4, "net" + std::to_string(i)),
                                Text(132, "aa:bb:cc:dd:ee:0" + std::to_string(i)),
                                I32(152, -static_cast<int32_t>(40 + i)),
                                I32(156, static_cast<int32_t>(3 + i)),
                                I32(160, static_cast<int32_t>(4 + i)),
                                I32(164, static_cast<int32_t>(5 + i))};
    for (const Field& field : Shifted(entry, dwBase)) fields.push_back(field);
  }
  return fields;
}

// The network block's parts in the XML order of "NetCfg".
inline std::vector<GoldenPart> NetCfgParts() {
  // The list order shapes the whole block's text, while dwWholeOffset alone decides the place in
  // the record, so a part can be third here (DHCPCfg) and lie first at 4. Within a part the two
  // orders may differ as well: PPPoECfg writes the password before the user, but the record has
  // the user at 8 and the password at 72. WIFIConnect's five keys are 132 bytes apart from 176,
  // with the plain Key last at 704. HttpCfg leaves the word at 4 unlisted, so it is expected to be
  // 0.
  return {
      {"NetEth",
       0x4,
       72,
       20,
       true,
       "<NetEth IPAddress=\"192.168.1.10\" SubnetMask=\"255.255.255.0\" Gateway=\"192.168.1.1\" "
       "MacAddress=\"00:11:22:33:44:55\" />",
       {U32(0, 1), Text(4, "192.168.1.10"), Text(20, "255.255.255.0"), Text(36, "192.168.1.1"),
        Text(52, "00:11:22:33:44:55")}},
      {"PPPoEIF",
       0x10,
       56,
       228,
       true,
       "<PPPoEIF PPPoEState=\"2\" PPPoEIP=\"10.0.0.2\" PPPoESubnetMask=\"255.0.0.0\" "
       "PPPoEGateway=\"10.0.0.1\" />",
       {U32(0, 1), I32(4, 2), Text(8, "10.0.0.2"), Text(24, "255.0.0.0"), Text(40, "10.0.0.1")}},
      {"DHCPCfg", 0x1, 8, 4, true, "<DHCPCfg DhcpEnable=\"1\" />", {U32(0, 1), I32(4, 1)}},
      {"DHCPState", 0x2, 8, 12, true, "<DHCPState DhcpState=\"1\" />", {U32(0, 1), I32(4, 1)}},
      {"PPPoECfg",
       0x8,
       136,
       92,
       true,
       "<PPPoECfg PPPoEEnable=\"1\" PPPoEPassword=\"secret\" PPPoEUser=\"dialer\" />",
       {U32(0, 1), I32(4, 1), Text(8, "dialer"), Text(72, "secret")}},
      {"DNSCfg",
       0x20,
       36,
       284,
       true,
       "<DNSCfg PrimaryDNS=\"8.8.8.8\" SecondaryDNS=\"8.8.4.4\" />",
       {U32(0, 1), Text(4, "8.8.8.8"), Text(20, "8.8.4.4")}},
      {"DDNSCfg",
       0x40,
       17032,
       320,
       true,
       DdnsElement(),
       {U32(0, 1),          I32(4, 2),          U32(8, 1),
        I32(12, 1),         I32(16, 0),         Text(20, "dyndns"),
        Text(148, "u0"),    Text(212, "p0"),    Text(276, "cam.example.org"),
        U16(532, 8080),     I32(536, 60),       U32(16500, 1),
        I32(16504, 0),      I32(16508, 1),      Text(16512, "noip"),
        Text(16640, "u31"), Text(16704, "p31"), Text(16768, "x.example.net"),
        U16(17024, 65535),  I32(17028, -1)}},
      {"HttpCfg", 0x80, 12, 17352, true, "<HttpCfg HttpPort=\"80\" />", {U32(0, 1), U16(8, 80)}},
      {"ListenPortCfg",
       0x100,
       12,
       17364,
       true,
       "<ListenPortCfg LocalCmdPort=\"5050\" LocalMediaPort=\"6050\" LocalRTPPort=\"7050\" />",
       {U32(0, 1), U16(4, 5050), U16(6, 6050), U16(8, 7050)}},
      {"MobileCfg",
       0x200,
       12,
       17376,
       true,
       "<MobileCfg>\n    <TideMobile MobilePort=\"9000\" />\n</MobileCfg>",
       {U32(0, 1), U32(4, 1), U16(8, 9000)}},
      {"AutoDetect",
       0x400,
       8,
       17388,
       true,
       "<AutoDetect AutoDetectPort=\"1900\" />",
       {U32(0, 1), U16(4, 1900)}},
      {"WIFINetEth",
       0x800,
       72,
       17412,
       true,
       "<WIFINetEth IPAddress=\"192.168.2.20\" SubnetMask=\"255.255.0.0\" Gateway=\"192.168.2.1\" "
       "MacAddress=\"66:77:88:99:AA:BB\" />",
       {U32(0, 1), Text(4, "192.168.2.20"), Text(20, "255.255.0.0"), Text(36, "192.168.2.1"),
        Text(52, "66:77:88:99:AA:BB")}},
      {"WIFIAccessPointCFG", 0x8000, 1684, 17520, false, AccessPointElement(), AccessPointFields()},
      {"WIFIConnect",
       0x10000,
       836,
       19204,
       true,
       "<WIFIConnect Connect=\"1\" SSID=\"home\" MacAddress=\"aa:bb:cc:dd:ee:ff\" "
       "NetworkType=\"1\" AuthMode=\"2\" EncrypType=\"3\">\n"
       "    <WIFIKeyCfg DefKeyID=\"4\">\n"
       "        <Key1 Key=\"k1\" />\n"
       "        <Key2 Key=\"k2\" />\n"
       "        <Key3 Key=\"k3\" />\n"
       "        <Key4 Key=\"k4\" />\n"
       "        <Key Key=\"wpa-passphrase\" />\n"
       "    </WIFIKeyCfg>\n"
       "</WIFIConnect>",
       {U32(0, 1), I32(4, 1), Text(8, "home"), Text(136, "aa:bb:cc:dd:ee:ff"), I32(156, 1),
        I32(160, 2), I32(164, 3), U32(168, 1), I32(172, 4), U32(176, 1), Text(180, "k1"),
        U32(308, 1), Text(312, "k2"), U32(440, 1), Text(444, "k3"), U32(572, 1), Text(576, "k4"),
        U32(704, 1), Text(708, "wpa-passphrase")}},
      {"WIFIDHCPState",
       0x2000,
       8,
       17404,
       true,
       "<WIFIDHCPState DhcpState=\"3\" />",
       {U32(0, 1), I32(4, 3)}},
      {"WIFIDNSCfg",
       0x4000,
       36,
       17484,
       true,
       "<WIFIDNSCfg PrimaryDNS=\"1.1.1.1\" SecondaryDNS=\"1.0.0.1\" />",
       {U32(0, 1), Text(4, "1.1.1.1"), Text(20, "1.0.0.1")}},
      {"WIFIStatus",
       0x20000,
       8,
       20040,
       true,
       "<WIFIStatus Enable=\"1\" />",
       {U32(0, 1), I32(4, 1)}},
      {"WIFIDHCPCfg",
       0x1000,
       8,
       17396,
       true,
       "<WIFIDHCPCfg DhcpEnable=\"5\" />",
       {U32(0, 1), I32(4, 5)}},
      {"UPNPConfig",
       0x40000,
       104,
       20048,
       true,
       "<UPNPConfig Enable=\"1\" WanAddress=\"203.0.113.7\" LocalHttp=\"80\" ExportHttp=\"8080\" "
       "HttpState=\"1\" LocalMobile=\"9000\" ExportMobile=\"9001\" MobileState=\"2\" "
       "LocalCommand=\"5050\" ExportCommand=\"5051\" CommandState=\"3\" LocalMedia=\"6050\" "
       "ExportMedia=\"6051\" MediaState=\"4\">\n"
       "    <Reserve Reserve_0=\"10\" Reserve_1=\"11\" Reserve_2=\"12\" Reserve_3=\"13\" "
       "Reserve_4=\"14\" Reserve_5=\"15\" Reserve_6=\"16\" Reserve_7=\"-1\" />\n"
       "</UPNPConfig>",
       {U32(0, 1),     I32(4, 1),           Text(8, "203.0.113.7"),
        I32(24, 80),   I32(28, 8080),       I32(32, 1),
        I32(36, 9000), I32(40, 9001),       I32(44, 2),
        I32(48, 5050), I32(52, 5051),       I32(56, 3),
        I32(60, 6050), I32(64, 6051),       I32(68, 4),
        U32(72, 10),   U32(76, 11),         U32(80, 12),
        U32(84, 13),   U32(88, 14),         U32(92, 15),
        U32(96, 16),   U32(100, 0xFFFFFFFF)}},
  };
}

// The network services block's parts in the XML order of "NetManager".
inline std::vector<GoldenPart> NetManagerParts() {
  // The parts adjoin in the record without gaps, though not in this order: NetEML ends at 816 +
  // 652 = 1468, where NetCMSForProtocol starts, followed by NetNMSStatus at 1476 and NetEML_1 at
  // 1484. A 16-bit port at 264 leaves two unused bytes before a 32-bit field at 268, whereas
  // NetEML's sender text follows directly at 266. CMSProtocol is unsigned in the record, so "-1"
  // stands for 0xFFFFFFFF.
  return {
      {"NetNMS",
       0x1,
       272,
       4,
       true,
       "<NetNMS Enable=\"1\" ManageHostAddress=\"cms.example.com\" ManageHostPort=\"7000\" "
       "AutoRegIntervals=\"30\" />",
       {U32(0, 1), I32(4, 1), Text(8, "cms.example.com"), U16(264, 7000), I32(268, 30)}},
      {"Ferrow",
       0x4,
       268,
       276,
       true,
       "<Ferrow Enable=\"2\" AlarmHostAddress=\"alarm.example.com\" AlarmHostPort=\"7200\" />",
       {U32(0, 1), I32(4, 2), Text(8, "alarm.example.com"), U16(264, 7200)}},
      {"NetNTP",
       0x8,
       272,
       544,
       true,
       "<NetNTP Enable=\"3\" NtpHostAddress=\"pool.ntp.org\" NtpHostPort=\"123\" "
       "AutoRegIntervals=\"3600\" />",
       {U32(0, 1), I32(4, 3), Text(8, "pool.ntp.org"), U16(264, 123), I32(268, 3600)}},
      {"NetEML",
       0x10,
       652,
       816,
       true,
       "<NetEML Enable=\"4\" SmtpServer=\"smtp.example.com\" SmtpPort=\"25\" "
       "SenderAddress=\"cam@example.com\" SmtpUserName=\"cam\" SmtpPassword=\"mailpw\" />",
       {U32(0, 1), I32(4, 4), Text(8, "smtp.example.com"), U16(264, 25),
        Text(266, "cam@example.com"), Text(522, "cam"), Text(586, "mailpw")}},
      {"NetNMSStatus", 0x2, 8, 1476, true, "<NetNMSStatus State=\"3\" />", {U32(0, 1), I32(4, 3)}},
      {"NetEML_1",
       0x20,
       628,
       1484,
       true,
       "<NetEML_1 EmlEnable=\"1\" Auto_from=\"2\" Protocol=\"3\" SmtpAuth=\"4\" SmtpTLS=\"5\" "
       "Timeout=\"6\" Tls_certcheck=\"7\" Tls_force_sslv3=\"8\" Tls_min_dh_prime_bits=\"9\" "
       "Tls_priorities=\"10\" Tls_starttls=\"11\" SenderEmail=\"a@example.com\" "
       "SenderPassword=\"pw1\" SmtpServer=\"mail.example.com\" SmtpPort=\"465\" />",
       {U32(0, 1), I32(4, 1), Text(8, "mail.example.com"), U16(264, 465), I32(268, 4), I32(272, 5),
        Text(276, "a@example.com"), Text(532, "pw1"), I32(596, 3), I32(600, 6), I32(604, 2),
        I32(608, 11), I32(612, 7), I32(616, 8), I32(620, 9), I32(624, 10)}},
      {"NetCMSForProtocol",
       0x40,
       8,
       1468,
       true,
       "<NetCMSForProtocol CMSProtocol=\"-1\" />",
       {U32(0, 1), U32(4, 0xFFFFFFFF)}},
      {"SHFerrow",
       0x80,
       300,
       2112,
       true,
       "<SHFerrow Enable=\"5\" AlarmAgentID=\"agent-7\" AlarmHostAddress=\"sh.example.com\" "
       "AlarmHostPort=\"7300\" />",
       {U32(0, 1), I32(4, 5), Text(8, "agent-7"), Text(40, "sh.example.com"), U16(296, 7300)}},
  };
}

// Every part of a block and the whole block composed from them.
inline void AddBlock(std::vector<GoldenCase>& cases, const char* pszBlock, uint32_t dwGetCommand,
                     uint32_t dwRecordSize, const std::vector<GoldenPart>& parts) {
  std::string strWhole = std::string("<") + pszBlock + ">\n";
  // The block's own valid flag, which lies outside the parts' ranges and so has to be added here.
  std::vector<Field> wholeFields = {U32(0, 1)};
  for (const GoldenPart& part : parts) {
    // The part's own case keeps its unshifted offsets, because its record is exchanged alone and
    // starts at 0.
    cases.push_back({std::string(pszBlock) + "_" + part.pszName, dwGetCommand, part.dwAssistCommand,
                     part.dwRecordSize, part.strElement, part.fields, part.bSettable});
    strWhole += Indented(part.strElement, 1);
    // Moves the fields to their place in the block: NetEth's gateway at 36 becomes 20 + 36 = 56.
    for (const Field& field : Shifted(part.fields, part.dwWholeOffset))
      wholeFields.push_back(field);
  }
  strWhole += std::string("</") + pszBlock + ">";
  // Settable even when one of its parts is not, so NetCfg_whole still carries the access points
  // through the set tests.
  cases.push_back({std::string(pszBlock) + "_whole", dwGetCommand, 0xFFFFFFFF, dwRecordSize,
                   strWhole, wholeFields, true});
}

}  // namespace CfgTest

#include "CfgGoldenDeviceCases.h"

namespace CfgTest {
// AllGoldenCases calls this before its definition is seen. Being inline, it must be defined in
// each translation unit that uses it.
inline void AddBlocks135To406(std::vector<GoldenCase>& cases);

// Builds a fresh list on each call. Case names have to be unique across all blocks, since they
// become test names.
inline std::vector<GoldenCase> AllGoldenCases() {
  std::vector<GoldenCase> cases;
  // The record size must reach the end of the last part: UPNPConfig ends at 20048 + 104 = 20152.
  // For NetManager it is SHFerrow, at 2112 + 300 = 2412.
  AddBlock(cases, "NetCfg", 101, 20152, NetCfgParts());
  AddBlock(cases, "NetManager", 103, 2412, NetManagerParts());
  // The time block has no parts and no valid flag, so it is added directly; its six 32-bit values
  // start at 0 and fill the 24 bytes.
  cases.push_back({"SySTime_whole",
                   111,
                   0xFFFFFFFF,
                   24,
                   "<SySTime Year=\"2024\" Month=\"2\" Day=\"29\" Hour=\"23\" Minute=\"59\" "
                   "Second=\"58\" />",
                   {I32(0, 2024), I32(4, 2), I32(8, 29), I32(12, 23), I32(16, 59), I32(20, 58)},
                   true});
  AddPicCfgCases(cases);
  AddCompressCfgCases(cases);
  AddRecordScheduleCases(cases);
  AddPTZProCfgCases(cases);
  AddDecoderCfgCases(cases);
  AddAlarmCfgCases(cases);
  AddVedioCfgCases(cases);
  AddUserCfgCases(cases);
  AddDeviceInfoCases(cases);
  AddDeviceCfgCases(cases);
  AddStorageCfgCases(cases);
  AddDeviceStateCases(cases);
  AddMaintenanceCases(cases);
  AddDeviceCustomCases(cases);
  AddBlocks135To406(cases);
  return cases;
}

// The cases a set can send (the access points in range are only reported).
inline std::vector<GoldenCase> SettableGoldenCases() {
  std::vector<GoldenCase> cases;
  // The temporary list lives until the loop ends, so its cases can be moved out instead of copying
  // their long texts; the emptied ones are dropped with it.
  for (GoldenCase& golden : AllGoldenCases()) {
    if (golden.bSettable) cases.push_back(std::move(golden));
  }
  return cases;
}

// Name generator for parameterised suites. GoogleTest accepts only letters, digits and underscores
// here and rejects duplicates, which is why block and part are joined with an underscore.
inline std::string GoldenCaseName(const ::testing::TestParamInfo<GoldenCase>& info) {
  return info.param.strName;
}

}  // namespace CfgTest

#include "CfgGoldenCases135To406.h"
