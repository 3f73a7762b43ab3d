/*
 * Fixes the byte layout of the network configuration exchanged with the device; there are no
 * functions here, just plain records of fixed-width integers and char arrays. Small records, each
 * opening with its own Valid word, are nested into NetCfgStruct, while the same types serve alone
 * when one part is transferred. The DHCP, address and DNS record types are used twice, for the
 * wired and the wireless interface, so a change to one of them moves both places. Compile-time
 * assertions pin sizes and offsets, so a layout change has to be made in the record, in its
 * assertions and in the assertions of the records that contain it.
 */
#ifndef KESTO_CFG_NETWORK_H
#define KESTO_CFG_NETWORK_H

/*
 * The network block: main command 101 (get) and 102 (set), the whole block (NetCfgStruct) or one
 * part by its assist bit, whose record then starts at byte 0 of the buffer:
 *   0x1 DHCPCfgStruct ("DHCPCfg")            0x800 NetEthStruct ("WIFINetEth")
 *   0x2 DHCPStateStruct ("DHCPState")        0x1000 DHCPCfgStruct ("WIFIDHCPCfg")
 *   0x4 NetEthStruct ("NetEth")              0x2000 DHCPStateStruct ("WIFIDHCPState")
 *   0x8 PPPoECfgStruct                       0x4000 DNSCfgStruct ("WIFIDNSCfg")
 *   0x10 PPPoEIFStruct                       0x8000 WIFIAccessPointCfgStruct (get only)
 *   0x20 DNSCfgStruct ("DNSCfg")             0x10000 WIFIConnectStruct
 *   0x40 DDNSCfgStruct                       0x20000 WIFIStatusStruct
 *   0x80 HttpCfgStruct                       0x40000 UPNPConfigStruct
 *   0x100 ListenPortCfgStruct
 *   0x200 MobileCfgStruct
 *   0x400 AutoDetectStruct
 * Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DHCPCfgStruct {
  uint32_t Valid;
  int32_t DhcpEnable;
} DHCPCfgStruct;
/* Two 4-byte words give 8. The check stops the build instead of letting a resized record shift
   everything behind it in NetCfgStruct. */
KESTO_API_STATIC_ASSERT(sizeof(DHCPCfgStruct) == 8, "DHCPCfgStruct is 8 bytes");

typedef struct DHCPStateStruct {
  uint32_t Valid;
  int32_t DhcpState;
} DHCPStateStruct;
KESTO_API_STATIC_ASSERT(sizeof(DHCPStateStruct) == 8, "DHCPStateStruct is 8 bytes");

/* The wired ("NetEth") or wireless ("WIFINetEth") interface's addresses; dotted texts. */
typedef struct NetEthStruct {
  uint32_t Valid;
  char IPAddress[16];
  char SubnetMask[16];
  char Gateway[16];
  /* Room for six hexadecimal pairs with separators (17 characters) and a terminator. */
  char MacAddress[18];
  /* The texts end at byte 70 (4 + 3 * 16 + 18); these two bytes bring the record to 72, a multiple
     of four, so the record after it starts aligned without hidden filler. */
  uint8_t Padding[2];
} NetEthStruct;
KESTO_API_STATIC_ASSERT(sizeof(NetEthStruct) == 72, "NetEthStruct is 72 bytes");
/* The offsets are checked as well as the size because swapping two 16-byte texts would leave
   sizeof at 72 and still exchange their meaning. */
KESTO_API_STATIC_ASSERT(offsetof(NetEthStruct, SubnetMask) == 20, "SubnetMask at 20");
KESTO_API_STATIC_ASSERT(offsetof(NetEthStruct, Gateway) == 36, "Gateway at 36");
KESTO_API_STATIC_ASSERT(offsetof(NetEthStruct, MacAddress) == 52, "MacAddress at 52");

/* PPPoE dial-up account; the password travels as the device takes it and is never logged. */
typedef struct PPPoECfgStruct {
  uint32_t Valid;
  int32_t PPPoEEnable;
  char PPPoEUser[64];
  char PPPoEPassword[64];
} PPPoECfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(PPPoECfgStruct) == 136, "PPPoECfgStruct is 136 bytes");
KESTO_API_STATIC_ASSERT(offsetof(PPPoECfgStruct, PPPoEUser) == 8, "PPPoEUser at 8");
KESTO_API_STATIC_ASSERT(offsetof(PPPoECfgStruct, PPPoEPassword) == 72, "PPPoEPassword at 72");

typedef struct PPPoEIFStruct {
  uint32_t Valid;
  int32_t PPPoEState;
  char PPPoEIP[16];
  char PPPoESubnetMask[16];
  char PPPoEGateway[16];
} PPPoEIFStruct;
KESTO_API_STATIC_ASSERT(sizeof(PPPoEIFStruct) == 56, "PPPoEIFStruct is 56 bytes");
/* Only the last text is pinned here. PPPoEIP and PPPoESubnetMask have equal sizes, so exchanging
   them would pass both assertions; their order rests on the declaration alone. */
KESTO_API_STATIC_ASSERT(offsetof(PPPoEIFStruct, PPPoEGateway) == 40, "PPPoEGateway at 40");

typedef struct DNSCfgStruct {
  uint32_t Valid;
  char PrimaryDNS[16];
  char SecondaryDNS[16];
} DNSCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(DNSCfgStruct) == 36, "DNSCfgStruct is 36 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DNSCfgStruct, SecondaryDNS) == 20, "SecondaryDNS at 20");

/* One dynamic-DNS account ("DDNS_i"). */
typedef struct DDNSStruct {
  uint32_t Valid;
  int32_t DdnsEnable;
  int32_t DdnsState;
  char ProtocolName[128];
  char UserName[64];
  char UserPassword[64];
  char DomainName[256];
  uint16_t RegisterPort;
  /* RegisterPort ends at 526, and the 32-bit field that follows needs a multiple of four, so it
     starts at 528. */
  uint8_t Padding[2];
  int32_t AutoRegIntervals;
} DDNSStruct;
KESTO_API_STATIC_ASSERT(sizeof(DDNSStruct) == 532, "DDNSStruct is 532 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DDNSStruct, UserName) == 140, "UserName at 140");
KESTO_API_STATIC_ASSERT(offsetof(DDNSStruct, UserPassword) == 204, "UserPassword at 204");
KESTO_API_STATIC_ASSERT(offsetof(DDNSStruct, DomainName) == 268, "DomainName at 268");
KESTO_API_STATIC_ASSERT(offsetof(DDNSStruct, RegisterPort) == 524, "RegisterPort at 524");
KESTO_API_STATIC_ASSERT(offsetof(DDNSStruct, AutoRegIntervals) == 528, "AutoRegIntervals at 528");

/* The 32 dynamic-DNS accounts; DdnsProtocolCount reads -1 when the device did not send it. */
typedef struct DDNSCfgStruct {
  uint32_t Valid;
  /* Signed, so that -1 can stand for a missing count. Converted to uint32_t, -1 becomes
     4294967295, so test for it before using the count as a loop bound, and keep any index below 32
     whatever the count says. */
  int32_t DdnsProtocolCount;
  /* Entry i starts at 8 + 532 * i: entry 0 at 8, entry 31 at 16500, ending at 17032, the size of
     the record. */
  DDNSStruct DDNS[32];
} DDNSCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(DDNSCfgStruct) == 17032, "DDNSCfgStruct is 17032 bytes");
KESTO_API_STATIC_ASSERT(offsetof(DDNSCfgStruct, DDNS) == 8, "DDNS at 8");

typedef struct HttpCfgStruct {
  uint32_t Valid;
  /* It still takes its four bytes: without it HttpPort would move from 8 to 4 and every record
     after HttpCfg in the whole block would move too. */
  uint32_t Reserved; /* not carried in the XML */
  uint16_t HttpPort;
  uint8_t Padding[2];
} HttpCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(HttpCfgStruct) == 12, "HttpCfgStruct is 12 bytes");
KESTO_API_STATIC_ASSERT(offsetof(HttpCfgStruct, HttpPort) == 8, "HttpPort at 8");

typedef struct ListenPortCfgStruct {
  uint32_t Valid;
  uint16_t LocalCmdPort;
  uint16_t LocalMediaPort;
  uint16_t LocalRTPPort;
  /* Three 16-bit ports end at byte 10; two more bytes round the record up to 12. */
  uint8_t Padding[2];
} ListenPortCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(ListenPortCfgStruct) == 12, "ListenPortCfgStruct is 12 bytes");
KESTO_API_STATIC_ASSERT(offsetof(ListenPortCfgStruct, LocalRTPPort) == 8, "LocalRTPPort at 8");

/* The mobile-client port ("TideMobile" inside "MobileCfg"). */
typedef struct TideMobileStruct {
  uint32_t Valid;
  uint16_t MobilePort;
  uint8_t Padding[2];
} TideMobileStruct;
KESTO_API_STATIC_ASSERT(sizeof(TideMobileStruct) == 8, "TideMobileStruct is 8 bytes");

typedef struct MobileCfgStruct {
  uint32_t Valid;
  TideMobileStruct TideMobile;
} MobileCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(MobileCfgStruct) == 12, "MobileCfgStruct is 12 bytes");
/* The offset runs through the inner record: 4 bytes for the outer Valid and 4 for the inner one,
   so the port is at 8. */
KESTO_API_STATIC_ASSERT(offsetof(MobileCfgStruct, TideMobile.MobilePort) == 8, "MobilePort at 8");

typedef struct AutoDetectStruct {
  uint32_t Valid;
  uint16_t AutoDetectPort;
  uint8_t Padding[2];
} AutoDetectStruct;
KESTO_API_STATIC_ASSERT(sizeof(AutoDetectStruct) == 8, "AutoDetectStruct is 8 bytes");

/* One access point in range ("WIFIAccessPoint_i"). */
typedef struct WIFIAccessPointStruct {
  uint32_t Valid;
  /* An SSID is at most 32 bytes in IEEE 802.11, so this field is much larger than the raw name
     needs. */
  char SSID[128];
  char MacAddress[18];
  uint8_t Padding[2];
  int32_t Signal;
  int32_t Authentication;
  int32_t EncrypType;
  int32_t WirelessMode;
} WIFIAccessPointStruct;
KESTO_API_STATIC_ASSERT(sizeof(WIFIAccessPointStruct) == 168, "WIFIAccessPointStruct is 168 bytes");
KESTO_API_STATIC_ASSERT(offsetof(WIFIAccessPointStruct, MacAddress) == 132, "MacAddress at 132");
KESTO_API_STATIC_ASSERT(offsetof(WIFIAccessPointStruct, Signal) == 152, "Signal at 152");
KESTO_API_STATIC_ASSERT(offsetof(WIFIAccessPointStruct, WirelessMode) == 164,
                        "WirelessMode at 164");

/* The access points in range; read only (a set of this part is refused). */
typedef struct WIFIAccessPointCfgStruct {
  uint32_t Valid;
  /* Fixed at ten entries with no count beside them, so a reader goes by each entry's own Valid.
     Entry i starts at 4 + 168 * i; the last, entry 9, runs from 1516 to 1684. */
  WIFIAccessPointStruct WIFIAccessPoint[10];
} WIFIAccessPointCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(WIFIAccessPointCfgStruct) == 1684,
                        "WIFIAccessPointCfgStruct is 1684 bytes");

/* One wireless key ("Key1" to "Key4", "Key"); never logged. */
typedef struct WIFIKeyStruct {
  uint32_t Valid;
  char Key[128];
} WIFIKeyStruct;
KESTO_API_STATIC_ASSERT(sizeof(WIFIKeyStruct) == 132, "WIFIKeyStruct is 132 bytes");

typedef struct WIFIKeyCfgStruct {
  uint32_t Valid;
  int32_t DefKeyID;
  /* The keys are separate members, not an array, so code has to pick one by name. They follow each
     other every 132 bytes, from 8 for Key1 to 536 for Key. */
  WIFIKeyStruct Key1;
  WIFIKeyStruct Key2;
  WIFIKeyStruct Key3;
  WIFIKeyStruct Key4;
  /* A record, not the text itself: the characters are in its own Key member, reached as
     WIFIKeyCfg.Key.Key from WIFIConnectStruct. */
  WIFIKeyStruct Key;
} WIFIKeyCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(WIFIKeyCfgStruct) == 668, "WIFIKeyCfgStruct is 668 bytes");

typedef struct WIFIConnectStruct {
  uint32_t Valid;
  int32_t Connect;
  char SSID[128];
  char MacAddress[18];
  uint8_t Padding[2];
  int32_t NetworkType;
  int32_t AuthMode;
  int32_t EncrypType;
  /* Embeds all five keys, so the rule against logging them extends to this record and to
     NetCfgStruct, which contains it. */
  WIFIKeyCfgStruct WIFIKeyCfg;
} WIFIConnectStruct;
KESTO_API_STATIC_ASSERT(sizeof(WIFIConnectStruct) == 836, "WIFIConnectStruct is 836 bytes");
KESTO_API_STATIC_ASSERT(offsetof(WIFIConnectStruct, MacAddress) == 136, "MacAddress at 136");
KESTO_API_STATIC_ASSERT(offsetof(WIFIConnectStruct, NetworkType) == 156, "NetworkType at 156");
KESTO_API_STATIC_ASSERT(offsetof(WIFIConnectStruct, WIFIKeyCfg) == 168, "WIFIKeyCfg at 168");
KESTO_API_STATIC_ASSERT(offsetof(WIFIConnectStruct, WIFIKeyCfg.Key1) == 176, "Key1 at 176");
/* 168 for WIFIKeyCfg plus 536 within it gives 704. */
KESTO_API_STATIC_ASSERT(offsetof(WIFIConnectStruct, WIFIKeyCfg.Key) == 704, "Key at 704");

typedef struct WIFIStatusStruct {
  uint32_t Valid;
  int32_t Enable;
} WIFIStatusStruct;
KESTO_API_STATIC_ASSERT(sizeof(WIFIStatusStruct) == 8, "WIFIStatusStruct is 8 bytes");

/* UPnP port mappings. */
typedef struct UPNPConfigStruct {
  uint32_t Valid;
  int32_t Enable;
  char WanAddress[16];
  /* Four groups of three words start here: local port, exported port and state, for HTTP, mobile,
     command and media at 24, 36, 48 and 60. The ports are 32-bit here but 16-bit in HttpCfgStruct
     and ListenPortCfgStruct, so a value going the other way must be checked against 65535 first. */
  int32_t LocalHttp;
  int32_t ExportHttp;
  int32_t HttpState;
  int32_t LocalMobile;
  int32_t ExportMobile;
  int32_t MobileState;
  int32_t LocalCommand;
  int32_t ExportCommand;
  int32_t CommandState;
  int32_t LocalMedia;
  int32_t ExportMedia;
  int32_t MediaState;
  /* These 32 bytes count towards the fixed size of 104; a field added without taking its space
     from here would also enlarge NetCfgStruct. */
  uint32_t Reserve[8];
} UPNPConfigStruct;
KESTO_API_STATIC_ASSERT(sizeof(UPNPConfigStruct) == 104, "UPNPConfigStruct is 104 bytes");
KESTO_API_STATIC_ASSERT(offsetof(UPNPConfigStruct, LocalHttp) == 24, "LocalHttp at 24");
KESTO_API_STATIC_ASSERT(offsetof(UPNPConfigStruct, MediaState) == 68, "MediaState at 68");
KESTO_API_STATIC_ASSERT(offsetof(UPNPConfigStruct, Reserve) == 72, "Reserve at 72");

/* The whole network block (20,152 bytes); the sub-records follow each other in this order, which
 * is not the order of the XML children. */
typedef struct NetCfgStruct {
  /* Belongs to the whole block only. A part transferred alone starts with its own Valid, so
     NetEth's IPAddress is at byte 24 of the whole block but at byte 4 of its own buffer. */
  uint32_t Valid;
  DHCPCfgStruct DHCPCfg;
  DHCPStateStruct DHCPState;
  NetEthStruct NetEth;
  PPPoECfgStruct PPPoECfg;
  PPPoEIFStruct PPPoEIF;
  DNSCfgStruct DNSCfg;
  DDNSCfgStruct DDNSCfg;
  HttpCfgStruct HttpCfg;
  ListenPortCfgStruct ListenPortCfg;
  MobileCfgStruct MobileCfg;
  AutoDetectStruct AutoDetect;
  /* The wireless records do not follow the order of their assist bits: WIFINetEth has the lowest
     bit, 0x800, yet comes third here, after the two DHCP records. An offset can't be worked out by
     counting bits. */
  DHCPCfgStruct WIFIDHCPCfg;
  DHCPStateStruct WIFIDHCPState;
  NetEthStruct WIFINetEth;
  DNSCfgStruct WIFIDNSCfg;
  /* The member ends in "CFG", its type in "Cfg". */
  WIFIAccessPointCfgStruct WIFIAccessPointCFG;
  WIFIConnectStruct WIFIConnect;
  WIFIStatusStruct WIFIStatus;
  UPNPConfigStruct UPNPConfig;
} NetCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(NetCfgStruct) == 20152, "NetCfgStruct is 20152 bytes");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, DHCPCfg) == 4, "DHCPCfg at 4");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, DHCPState) == 12, "DHCPState at 12");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, NetEth) == 20, "NetEth at 20");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, PPPoECfg) == 92, "PPPoECfg at 92");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, PPPoEIF) == 228, "PPPoEIF at 228");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, DNSCfg) == 284, "DNSCfg at 284");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, DDNSCfg) == 320, "DDNSCfg at 320");
/* The dynamic-DNS table is most of the block: 320 + 17032 = 17352, so a change to one DDNSStruct
   moves everything from here on 32 times as far. */
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, HttpCfg) == 17352, "HttpCfg at 17352");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, ListenPortCfg) == 17364, "ListenPortCfg at 17364");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, MobileCfg) == 17376, "MobileCfg at 17376");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, AutoDetect) == 17388, "AutoDetect at 17388");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, WIFIDHCPCfg) == 17396, "WIFIDHCPCfg at 17396");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, WIFIDHCPState) == 17404, "WIFIDHCPState at 17404");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, WIFINetEth) == 17412, "WIFINetEth at 17412");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, WIFIDNSCfg) == 17484, "WIFIDNSCfg at 17484");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, WIFIAccessPointCFG) == 17520,
                        "WIFIAccessPointCFG at 17520");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, WIFIConnect) == 19204, "WIFIConnect at 19204");
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, WIFIStatus) == 20040, "WIFIStatus at 20040");
/* The last record closes the sum: 20048 + 104 = 20152, with no gaps, because every record's size
   is a multiple of four. */
KESTO_API_STATIC_ASSERT(offsetof(NetCfgStruct, UPNPConfig) == 20048, "UPNPConfig at 20048");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_NETWORK_H */
