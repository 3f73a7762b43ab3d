#pragma once

// The records of the common client API that Tessarin hands to its callers: the frame record of the
// stream callback and the two callback shapes. To be replaced by the suite's shared header of the
// common client API once that header exists; the layouts here are the same.

#include <cstdint>

// The adapter's interface for protocol libraries. Tessarin keeps the pointer it is given and never
// calls through it, so the declaration is enough here.
class IProtocol;

// The 16-byte calendar time of a frame record.
struct SYSTEMTIME {
  uint16_t wYear;
  uint16_t wMonth;
  uint16_t wDayOfWeek;
  uint16_t wDay;
  uint16_t wHour;
  uint16_t wMinute;
  uint16_t wSecond;
  uint16_t wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

// One frame as a stream callback receives it, valid only during the call. `pData` points at one
// whole frame of the suite's media stream format (frame header and body), `nLength` counts those
// bytes. 44 bytes on the 32-bit platform; the data pointer is pointer-sized here.
struct MediaFrameInformation {
  uint32_t dwDescriptorWordA;
  const uint8_t* pData;
  int32_t nLength;
  SYSTEMTIME stFrameTime;
  int32_t nFrameType;  // 1 key frame, 2 predicted frame, 8 audio
  uint32_t adwDescriptorWords[3];
};

// Called once per frame with the stream handle, the frame and the user data given at registration.
// The result is ignored.
using StreamMediaCallBack = int32_t (*)(int32_t hStream, const MediaFrameInformation* pFrame,
                                        void* pUserData);

// Called for link events with the handle, the event value, three parameters and the user data given
// at registration. The result is ignored.
using EventCallBack = int32_t (*)(int32_t hUser, uint32_t dwEvent, uint32_t dwParam1,
                                  uint32_t dwParam2, uint32_t dwParam3, void* pUserData);
