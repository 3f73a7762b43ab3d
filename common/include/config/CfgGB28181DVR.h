#ifndef KESTO_CFG_GB28181_DVR_H
#define KESTO_CFG_GB28181_DVR_H

/*
 * The GB28181 recorder block: main command 308 (get) and 309 (set). The assist value is a part
 * number, not a bit:
 *   0xFFFFFFFF GB28181DVRStruct, the whole block
 *   1 GB28181DVRRegisterStruct ("Register") at byte 0 of the buffer
 *   2 GB28181DVRCatalogStruct ("Catalog") at byte 0
 *   3, 4, 5 a whole GB28181DVRStruct of which only the video input ("VideoInArray"), alarm input
 *     ("AlamInArray") or alarm output ("AlamOutArray") entries are read or written
 * Longitude and latitude pass as floats, six decimals in the XML; the heartbeat's unit is the
 * device's. Password is the SIP registration password: never logged. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The SIP registration (428 bytes). */
typedef struct GB28181DVRRegisterStruct {
  uint32_t Valid;
  char ServerID[32];
  char Username[64];
  char Password[64];
  char Domain[256];
  uint32_t HeartBeats;
  uint16_t RTPPort;
  uint16_t SIPPort;
} GB28181DVRRegisterStruct;
KESTO_API_STATIC_ASSERT(sizeof(GB28181DVRRegisterStruct) == 428,
                        "GB28181DVRRegisterStruct is 428 bytes");
KESTO_API_STATIC_ASSERT(offsetof(GB28181DVRRegisterStruct, Password) == 100, "Password at 100");
KESTO_API_STATIC_ASSERT(offsetof(GB28181DVRRegisterStruct, HeartBeats) == 420,
                        "HeartBeats at 420");
KESTO_API_STATIC_ASSERT(offsetof(GB28181DVRRegisterStruct, SIPPort) == 426, "SIPPort at 426");

/* One catalog entry (564 bytes). */
typedef struct GB28181DVRCatalogStruct {
  uint32_t Valid;
  int32_t Enable;
  char ID[32];
  char Owner[128];
  char CivilCode[128];
  char Address[128];
  char Block[128];
  int32_t Secrecy;
  float Longitude;
  float Latitude;
} GB28181DVRCatalogStruct;
KESTO_API_STATIC_ASSERT(sizeof(GB28181DVRCatalogStruct) == 564,
                        "GB28181DVRCatalogStruct is 564 bytes");
KESTO_API_STATIC_ASSERT(offsetof(GB28181DVRCatalogStruct, Block) == 424, "Block at 424");
KESTO_API_STATIC_ASSERT(offsetof(GB28181DVRCatalogStruct, Secrecy) == 552, "Secrecy at 552");
KESTO_API_STATIC_ASSERT(offsetof(GB28181DVRCatalogStruct, Latitude) == 560, "Latitude at 560");

/* The whole block (23,556 bytes). */
typedef struct GB28181DVRStruct {
  uint32_t Valid;
  GB28181DVRRegisterStruct GB28181DVRRegister;
  GB28181DVRCatalogStruct GB28181DVRCatalog;
  GB28181DVRCatalogStruct Channel[16];
  GB28181DVRCatalogStruct Alarmin[16];
  GB28181DVRCatalogStruct Alarmout[8];
} GB28181DVRStruct;
KESTO_API_STATIC_ASSERT(sizeof(GB28181DVRStruct) == 23556, "GB28181DVRStruct is 23556 bytes");
KESTO_API_STATIC_ASSERT(offsetof(GB28181DVRStruct, GB28181DVRCatalog) == 432,
                        "GB28181DVRCatalog at 432");
KESTO_API_STATIC_ASSERT(offsetof(GB28181DVRStruct, Channel) == 996, "Channel at 996");
KESTO_API_STATIC_ASSERT(offsetof(GB28181DVRStruct, Alarmin) == 10020, "Alarmin at 10020");
KESTO_API_STATIC_ASSERT(offsetof(GB28181DVRStruct, Alarmout) == 19044, "Alarmout at 19044");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_GB28181_DVR_H */
