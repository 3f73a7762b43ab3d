#ifndef KESTO_CFG_NET_SERVICES_H
#define KESTO_CFG_NET_SERVICES_H

/*
 * The network services block: main command 103 (get) and 104 (set), the whole block
 * (NetManagerStruct) or one part by its assist bit, whose record then starts at byte 0 of the
 * buffer: 0x1 NetNMSStruct, 0x2 NetNMSStatusStruct, 0x4 FerrowStruct, 0x8 NetNTPStruct,
 * 0x10 NetEMLStruct, 0x20 NetEML1Struct, 0x40 NetCMSForProtocolStruct, 0x80 SHFerrowStruct.
 * Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The central management server the device registers with ("NetNMS"). */
typedef struct NetNMSStruct {
  uint32_t Valid;
  int32_t Enable;
  char ManageHostAddress[256];
  uint16_t ManageHostPort;
  uint8_t Padding[2];
  int32_t AutoRegIntervals;
} NetNMSStruct;
KESTO_API_STATIC_ASSERT(sizeof(NetNMSStruct) == 272, "NetNMSStruct is 272 bytes");
KESTO_API_STATIC_ASSERT(offsetof(NetNMSStruct, ManageHostPort) == 264, "ManageHostPort at 264");
KESTO_API_STATIC_ASSERT(offsetof(NetNMSStruct, AutoRegIntervals) == 268, "AutoRegIntervals at 268");

/* An alarm host registration ("Ferrow"). */
typedef struct FerrowStruct {
  uint32_t Valid;
  int32_t Enable;
  char AlarmHostAddress[256];
  uint16_t AlarmHostPort;
  uint8_t Padding[2];
} FerrowStruct;
KESTO_API_STATIC_ASSERT(sizeof(FerrowStruct) == 268, "FerrowStruct is 268 bytes");
KESTO_API_STATIC_ASSERT(offsetof(FerrowStruct, AlarmHostPort) == 264, "AlarmHostPort at 264");

typedef struct NetNTPStruct {
  uint32_t Valid;
  int32_t Enable;
  char NtpHostAddress[256];
  uint16_t NtpHostPort;
  uint8_t Padding[2];
  int32_t AutoRegIntervals;
} NetNTPStruct;
KESTO_API_STATIC_ASSERT(sizeof(NetNTPStruct) == 272, "NetNTPStruct is 272 bytes");
KESTO_API_STATIC_ASSERT(offsetof(NetNTPStruct, NtpHostPort) == 264, "NtpHostPort at 264");
KESTO_API_STATIC_ASSERT(offsetof(NetNTPStruct, AutoRegIntervals) == 268, "AutoRegIntervals at 268");

/* The e-mail account ("NetEML"). SenderAddress follows the 16-bit port directly, at an offset
 * that is not a multiple of four. The password is never logged. */
typedef struct NetEMLStruct {
  uint32_t Valid;
  int32_t Enable;
  char SmtpServer[256];
  uint16_t SmtpPort;
  char SenderAddress[256];
  char SmtpUserName[64];
  char SmtpPassword[64];
  uint8_t Padding[2];
} NetEMLStruct;
KESTO_API_STATIC_ASSERT(sizeof(NetEMLStruct) == 652, "NetEMLStruct is 652 bytes");
KESTO_API_STATIC_ASSERT(offsetof(NetEMLStruct, SmtpPort) == 264, "SmtpPort at 264");
KESTO_API_STATIC_ASSERT(offsetof(NetEMLStruct, SenderAddress) == 266, "SenderAddress at 266");
KESTO_API_STATIC_ASSERT(offsetof(NetEMLStruct, SmtpUserName) == 522, "SmtpUserName at 522");
KESTO_API_STATIC_ASSERT(offsetof(NetEMLStruct, SmtpPassword) == 586, "SmtpPassword at 586");

typedef struct NetCMSForProtocolStruct {
  uint32_t Valid;
  uint32_t CMSProtocol;
} NetCMSForProtocolStruct;
KESTO_API_STATIC_ASSERT(sizeof(NetCMSForProtocolStruct) == 8, "NetCMSForProtocolStruct is 8 bytes");

typedef struct NetNMSStatusStruct {
  uint32_t Valid;
  int32_t State;
} NetNMSStatusStruct;
KESTO_API_STATIC_ASSERT(sizeof(NetNMSStatusStruct) == 8, "NetNMSStatusStruct is 8 bytes");

/* The second form of the e-mail account ("NetEML_1"); the password is never logged. */
typedef struct NetEML1Struct {
  uint32_t Valid;
  int32_t EmlEnable;
  char SmtpServer[256];
  uint16_t SmtpPort;
  uint8_t Padding[2];
  int32_t SmtpAuth;
  int32_t SmtpTLS;
  char SenderEmail[256];
  char SenderPassword[64];
  int32_t Protocol;
  int32_t Timeout;
  int32_t Auto_from;
  int32_t Tls_starttls;
  int32_t Tls_certcheck;
  int32_t Tls_force_sslv3;
  int32_t Tls_min_dh_prime_bits;
  int32_t Tls_priorities;
} NetEML1Struct;
KESTO_API_STATIC_ASSERT(sizeof(NetEML1Struct) == 628, "NetEML1Struct is 628 bytes");
KESTO_API_STATIC_ASSERT(offsetof(NetEML1Struct, SmtpPort) == 264, "SmtpPort at 264");
KESTO_API_STATIC_ASSERT(offsetof(NetEML1Struct, SmtpAuth) == 268, "SmtpAuth at 268");
KESTO_API_STATIC_ASSERT(offsetof(NetEML1Struct, SenderEmail) == 276, "SenderEmail at 276");
KESTO_API_STATIC_ASSERT(offsetof(NetEML1Struct, SenderPassword) == 532, "SenderPassword at 532");
KESTO_API_STATIC_ASSERT(offsetof(NetEML1Struct, Protocol) == 596, "Protocol at 596");
KESTO_API_STATIC_ASSERT(offsetof(NetEML1Struct, Tls_priorities) == 624, "Tls_priorities at 624");

/* The second alarm host registration ("SHFerrow"). */
typedef struct SHFerrowStruct {
  uint32_t Valid;
  int32_t Enable;
  char AlarmAgentID[32];
  char AlarmHostAddress[256];
  uint16_t AlarmHostPort;
  uint8_t Padding[2];
} SHFerrowStruct;
KESTO_API_STATIC_ASSERT(sizeof(SHFerrowStruct) == 300, "SHFerrowStruct is 300 bytes");
KESTO_API_STATIC_ASSERT(offsetof(SHFerrowStruct, AlarmHostAddress) == 40, "AlarmHostAddress at 40");
KESTO_API_STATIC_ASSERT(offsetof(SHFerrowStruct, AlarmHostPort) == 296, "AlarmHostPort at 296");

/* The whole network services block (2,412 bytes). NetCMSForProtocol comes before NetNMSStatus
 * here, after it in the XML. */
typedef struct NetManagerStruct {
  uint32_t Valid;
  NetNMSStruct NetNMS;
  FerrowStruct Ferrow;
  NetNTPStruct NetNTP;
  NetEMLStruct NetEML;
  NetCMSForProtocolStruct NetCMSForProtocol;
  NetNMSStatusStruct NetNMSStatus;
  NetEML1Struct NetEML_1;
  SHFerrowStruct SHFerrow;
} NetManagerStruct;
KESTO_API_STATIC_ASSERT(sizeof(NetManagerStruct) == 2412, "NetManagerStruct is 2412 bytes");
KESTO_API_STATIC_ASSERT(offsetof(NetManagerStruct, NetNMS) == 4, "NetNMS at 4");
KESTO_API_STATIC_ASSERT(offsetof(NetManagerStruct, Ferrow) == 276, "Ferrow at 276");
KESTO_API_STATIC_ASSERT(offsetof(NetManagerStruct, NetNTP) == 544, "NetNTP at 544");
KESTO_API_STATIC_ASSERT(offsetof(NetManagerStruct, NetEML) == 816, "NetEML at 816");
KESTO_API_STATIC_ASSERT(offsetof(NetManagerStruct, NetCMSForProtocol) == 1468,
                        "NetCMSForProtocol at 1468");
KESTO_API_STATIC_ASSERT(offsetof(NetManagerStruct, NetNMSStatus) == 1476, "NetNMSStatus at 1476");
KESTO_API_STATIC_ASSERT(offsetof(NetManagerStruct, NetEML_1) == 1484, "NetEML_1 at 1484");
KESTO_API_STATIC_ASSERT(offsetof(NetManagerStruct, SHFerrow) == 2112, "SHFerrow at 2112");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_NET_SERVICES_H */
