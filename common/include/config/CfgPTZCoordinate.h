#ifndef KESTO_CFG_PTZ_COORDINATE_H
#define KESTO_CFG_PTZ_COORDINATE_H

/*
 * One pan-tilt-zoom position: part 5 of the decoder and PTZ extension block (main command 115
 * get, 116 set), its record at byte 0 of the buffer. The floats pass bit for bit between record
 * and element and as decimal fractions with six decimals in the XML. Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PTZCoodinateStruct {
  uint32_t Valid;
  float H_coordinate;
  float V_coordinate;
  float multiplecoord;
  int32_t Orientation;
} PTZCoodinateStruct;
KESTO_API_STATIC_ASSERT(sizeof(PTZCoodinateStruct) == 20, "PTZCoodinateStruct is 20 bytes");
KESTO_API_STATIC_ASSERT(offsetof(PTZCoodinateStruct, Orientation) == 16, "Orientation at 16");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_PTZ_COORDINATE_H */
