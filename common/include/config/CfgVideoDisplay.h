#ifndef KESTO_CFG_VIDEO_DISPLAY_H
#define KESTO_CFG_VIDEO_DISPLAY_H

/*
 * The video display block: main command 119 (get) and 120 (set), whole block only: the local
 * screen's screen-saver time and menu transparency, in the device's units. Include
 * ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The XML carries "MenuAlphaValue" before "ScreenSaveTime". */
typedef struct VedioCfgStruct {
  uint32_t Valid;
  int32_t ScreenSaveTime;
  int32_t MenuAlphaValue;
} VedioCfgStruct;
KESTO_API_STATIC_ASSERT(sizeof(VedioCfgStruct) == 12, "VedioCfgStruct is 12 bytes");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_VIDEO_DISPLAY_H */
