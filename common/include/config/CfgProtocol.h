#ifndef KESTO_CFG_PROTOCOL_H
#define KESTO_CFG_PROTOCOL_H

/*
 * The protocol block: main command 137 (get) and 138 (set), whole block only. ProtocolName is a
 * number (the device's protocol code) despite its name. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ProtocolStruct {
  uint32_t Valid;
  uint32_t ProtocolName;
} ProtocolStruct;
KESTO_API_STATIC_ASSERT(sizeof(ProtocolStruct) == 8, "ProtocolStruct is 8 bytes");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_PROTOCOL_H */
