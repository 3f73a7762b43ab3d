#ifndef KESTO_CFG_IMAGE_MODE_H
#define KESTO_CFG_IMAGE_MODE_H

/*
 * The image mode block: main command 207 (get) and 208 (set), whole block only. Up to 16 modes,
 * each applying its picture values between a begin and an end time of day. The times have no
 * valid flag of their own; a set of a valid mode always sends all three values of both times.
 * Include ClientConfigTypes.h.
 */

#include <stddef.h>
#include <stdint.h>

#include "../ClientApiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ImageModeInfoTimeStruct {
  int32_t Hour;
  int32_t Minute;
  int32_t Second;
} ImageModeInfoTimeStruct;
KESTO_API_STATIC_ASSERT(sizeof(ImageModeInfoTimeStruct) == 12, "ImageModeInfoTimeStruct is 12 bytes");

/* One mode, an entry of the "ImageModeInfo" array (60 bytes); Reserved is neither read nor
 * written. */
typedef struct ImageModeInfoStruct {
  uint32_t Valid;
  int32_t Enable;
  ImageModeInfoTimeStruct BeginTime;
  ImageModeInfoTimeStruct EndTime;
  int32_t Brightness;
  int32_t Contrast;
  int32_t Saturation;
  int32_t Hue;
  uint8_t Reserved[12];
} ImageModeInfoStruct;
KESTO_API_STATIC_ASSERT(sizeof(ImageModeInfoStruct) == 60, "ImageModeInfoStruct is 60 bytes");
KESTO_API_STATIC_ASSERT(offsetof(ImageModeInfoStruct, EndTime) == 20, "EndTime at 20");
KESTO_API_STATIC_ASSERT(offsetof(ImageModeInfoStruct, Brightness) == 32, "Brightness at 32");
KESTO_API_STATIC_ASSERT(offsetof(ImageModeInfoStruct, Hue) == 44, "Hue at 44");

/* The whole block (964 bytes). */
typedef struct ImageModeStruct {
  uint32_t Valid;
  ImageModeInfoStruct ImageModeInfo[16];
} ImageModeStruct;
KESTO_API_STATIC_ASSERT(sizeof(ImageModeStruct) == 964, "ImageModeStruct is 964 bytes");

#ifdef __cplusplus
}
#endif

#endif /* KESTO_CFG_IMAGE_MODE_H */
