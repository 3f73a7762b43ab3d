#pragma once

// The lens and image blocks of a PTZ camera as the camera control reads and writes them through
// configuration 115 (read) and 116 (write) with assist 1 (lens, exposure, colour and housing
// temperatures), 2 (supplementary housing functions) and 5 (image processing). Every word is a
// 32-bit signed integer in the machine's byte order; a block's unit is a channel and the lens page
// uses channel 0. Channel entries are word arrays addressed by the word constants below, so one
// table can name the field each control sets.

#include <cstddef>
#include <cstdint>

namespace CameraLens {

constexpr uint32_t kElcReadCommand = 115;
constexpr uint32_t kElcWriteCommand = 116;
constexpr uint32_t kElcMainAssist = 1;
constexpr uint32_t kElcReplenishAssist = 2;
constexpr uint32_t kElcImageAssist = 5;
constexpr uint32_t kElcSensorWriteCommand = 114;
constexpr int32_t kElcChannels = 16;
constexpr int32_t kTemperatureDevices = 16;

// Words of a channel entry of the main block.
enum eElcMainWord : int32_t {
  kMainValid = 0,
  kMainValidSettings = 1,
  kDigitZoom = 2,
  kLowLum = 3,  // 0 day, 1 night, 2 auto
  kBackLight = 4,
  kAutoShutter = 5,
  kWhiteBalance = 6,  // 0 auto, 1 indoor, 2 outdoor (3 outdoor too, 5 one-push)
  kRedGain = 7,
  kBlueGain = 8,
  kAcutance = 9,
  kExpMode = 10,  // 0 auto, 1 manual, 2 shutter first, 3 aperture first, 4 brightness first
  kShutterSpeed = 11,
  kIrisSpeed = 12,
  kWideDyn = 13,  // carried unchanged
  kFilter3D = 14,
  kMirror = 15,
  kReverse = 16,
  kInputFrequency = 17,  // 1 = 50 Hz, any other value = 60 Hz
  kLongRestrict = 18,
  kNorthSet = 19,
  kMainChannelWords = 20,
};

// Words of a temperature device (device 0 the fan, 1 the heater).
enum eElcTemperatureWord : int32_t {
  kDeviceValid = 0,
  kWorkMode = 1,  // 0 automatic, 1 manual
  kManualSwitch = 2,
  kOpenThreshold = 3,  // degrees Celsius
  kCloseThreshold = 4,
  kTemperatureDeviceWords = 5,
};
constexpr int32_t kFanDevice = 0;
constexpr int32_t kHeaterDevice = 1;

enum eElcReplenishWord : int32_t {
  kReplenishValid = 0,
  kLowPowerConsumption = 1,
  kScreenWiper = 2,  // 0 off, 1 once, 2 continuous
  kNightVision = 3,  // 0 off, 1 on, 2 auto
  kDemist = 4,
  kReplenishChannelWords = 5,
};

enum eElcImageWord : int32_t {
  kImageValid = 0,
  kWdrMode = 1,
  kWdrProbeLevel = 2,
  kWdrShadowLevel = 3,
  kWdrHighlightLevel = 4,
  kWdrExposureRatio = 5,
  kLensFocusMode = 6,
  kFocusLowLimit = 7,
  kHighSensitivity = 8,
  kGainStep = 9,        // 0 reset, 1 up, 2 down; -1 no step
  kBrightnessStep = 10,  // as the gain
  kExposureCompensation = 11,  // 0 off, 1 on, 2 reset, 3 up, 4 down; -1 no step
  kBeidouSwitch = 12,
  kDenoiseMode = 13,
  kDenoiseStrength = 14,
  kDenoise2DLevel = 15,
  kMotionAdaptive = 16,
  kCurrentFrameWeight = 17,
  kReferenceFrameWeight = 18,
  kDefogMode = 19,
  kDefogLevel = 20,
  kImageChannelWords = 21,
};
constexpr int32_t kNoStep = -1;

struct ElcTemperatureEntry {
  int32_t nValid;
  int32_t anDevice[kTemperatureDevices][kTemperatureDeviceWords];
};

struct ElcMainBlock {
  int32_t nHead;  // values count only when it is 1; written as 1
  int32_t anChannel[kElcChannels][kMainChannelWords];
  ElcTemperatureEntry astTemperature[kElcChannels];
};
static_assert(sizeof(ElcTemperatureEntry) == 324, "a temperature entry is 324 bytes");
static_assert(sizeof(ElcMainBlock) == 6468, "the main block is 6,468 bytes");
static_assert(offsetof(ElcMainBlock, anChannel) == 4, "channel entries at 4");
static_assert(offsetof(ElcMainBlock, anChannel[1]) == 84, "channel entries of 80 bytes");
static_assert(offsetof(ElcMainBlock, astTemperature) == 1284, "temperature entries at 1284");
static_assert(offsetof(ElcMainBlock, astTemperature[1]) == 1608, "temperature entries of 324 bytes");

struct ElcReplenishBlock {
  int32_t nHead;
  int32_t anChannel[kElcChannels][kReplenishChannelWords];
};
static_assert(sizeof(ElcReplenishBlock) == 324, "the replenish block is 324 bytes");
static_assert(offsetof(ElcReplenishBlock, anChannel[1]) == 24, "replenish entries of 20 bytes");

struct ElcImageBlock {
  int32_t nHead;
  int32_t anChannel[kElcChannels][kImageChannelWords];
};
static_assert(sizeof(ElcImageBlock) == 1348, "the image block is 1,348 bytes");
static_assert(offsetof(ElcImageBlock, anChannel[1]) == 88, "image entries of 84 bytes");

// The device time (configuration 111): year, month, day, hour, minute, second.
struct ElcDeviceTime {
  int32_t anWord[6];
};
static_assert(sizeof(ElcDeviceTime) == 24, "the device time is 24 bytes");
constexpr uint32_t kDeviceTimeCommand = 111;
// The image-mode schedule (configuration 207); the lens page reads its master word and two periods.
constexpr uint32_t kImageModeScheduleCommand = 207;
constexpr std::size_t kImageModeScheduleBytes = 976;

}  // namespace CameraLens
