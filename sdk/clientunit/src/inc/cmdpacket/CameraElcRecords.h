#pragma once

// The camera edition's records of the lens and image parts of the decoder and PTZ extension block
// (115/116): the camera control lays part 1 out without the library's focus mode per channel
// (6,468 bytes instead of 6,532) and reads part 5 as its image-processing settings (1,348 bytes)
// where the library's part 5 is a PTZ position (20 bytes). Part 2 is the same in both. A request
// names the camera form by its length (CameraElcForms.h).

#include <cstddef>
#include <cstdint>

#include "ClientConfigTypes.h"

namespace CmdPacket {

// The camera module's eighteen values of one channel, after their valid word.
struct CameraElcSonyRecord {
  uint32_t Valid;
  int32_t DigitZoom;
  int32_t LowLum;
  int32_t BackLight;
  int32_t AutoShutter;
  int32_t WhiteBalance;
  int32_t RedGain;
  int32_t BlueGain;
  int32_t Acutance;
  int32_t ExpMode;
  int32_t ShutterSpeed;
  int32_t IrisSpeed;
  int32_t WideDyn;
  int32_t Filter3D;
  int32_t Mirror;
  int32_t Reverse;
  int32_t InputFrequency;
  int32_t LongRestrict;
  int32_t NorthSet;
};
static_assert(sizeof(CameraElcSonyRecord) == 76, "the camera module's values are 76 bytes");

struct CameraElcChannelRecord {
  uint32_t Valid;
  CameraElcSonyRecord Sony;
};
static_assert(sizeof(CameraElcChannelRecord) == 80, "a camera channel entry is 80 bytes");

struct CameraElcMainRecord {
  uint32_t Valid;
  CameraElcChannelRecord Channel[16];
  PtzElcTemperatureStruct Temperature[16];
};
static_assert(sizeof(CameraElcMainRecord) == 6468, "the camera's part 1 is 6,468 bytes");
static_assert(offsetof(CameraElcMainRecord, Channel) == 4, "channel entries at 4");
static_assert(offsetof(CameraElcMainRecord, Temperature) == 1284, "temperature entries at 1284");
static_assert(offsetof(CameraElcMainRecord, Channel[0].Sony.DigitZoom) == 12, "DigitZoom of channel 0 at 12");
static_assert(offsetof(CameraElcMainRecord, Channel[0].Sony.NorthSet) == 80, "NorthSet of channel 0 at 80");

// One channel's image processing; the three steps are -1 when no step is asked for.
struct CameraElcImageChannelRecord {
  uint32_t Valid;
  int32_t WdrMode;
  int32_t WdrProbeLevel;
  int32_t WdrShadowLevel;
  int32_t WdrHighlightLevel;
  int32_t WdrExposureRatio;
  int32_t LensFocusMode;
  int32_t FocusLowLimit;
  int32_t HighSensitivity;
  int32_t GainStep;
  int32_t BrightnessStep;
  int32_t ExposureCompensation;
  int32_t BeidouSwitch;
  int32_t DenoiseMode;
  int32_t DenoiseStrength;
  int32_t Denoise2DLevel;
  int32_t MotionAdaptive;
  int32_t CurrentFrameWeight;
  int32_t ReferenceFrameWeight;
  int32_t DefogMode;
  int32_t DefogLevel;
};
static_assert(sizeof(CameraElcImageChannelRecord) == 84, "an image entry is 84 bytes");
static_assert(offsetof(CameraElcImageChannelRecord, GainStep) == 36, "GainStep at 36");

struct CameraElcImageRecord {
  uint32_t Valid;
  CameraElcImageChannelRecord Channel[16];
};
static_assert(sizeof(CameraElcImageRecord) == 1348, "the camera's part 5 is 1,348 bytes");
static_assert(offsetof(CameraElcImageRecord, Channel[1]) == 88, "image entries of 84 bytes");

}  // namespace CmdPacket
