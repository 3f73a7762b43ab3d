#pragma once

// CommandInfo::CPTZControlInfo: one PTZ command of the common API as one ONVIF PTZ request
// (tptz:ContinuousMove, Stop, SetPreset, RemovePreset, GotoPreset or SendAuxiliaryCommand) on the
// media profile of the channel's main stream, sent to the session's PTZ service on the caller's
// thread with a SOAP context of its own.
//
// Codes: 2 to 6 and 13 to 19 auxiliaries (parameter 1 = 1 on, else off); 10 stop everything;
// 11 zoom out, 12 zoom in, 21 to 28 the eight directions (parameter 1 = 1 starts at speed
// parameter 2 / 10, 0 stops, anything else sends nothing); 40 to 42 set, remove and go to the
// preset numbered parameter 1. Codes 7 to 9, 20, 29 to 39 and 43 up are not served.

#include <cstdint>

namespace CommandInfo {

class CPTZControlInfo {
 public:
  // 0 when the request was sent and answered without a fault, or when nothing had to be sent;
  // 1 when the session is not found, the code is not served or the request failed; 4 for a code
  // of 1 or less.
  static int PTZControlOper(int32_t hUser, int32_t nChannel, int32_t nCode, int32_t nParam1,
                            uint32_t dwParam2);
};

}  // namespace CommandInfo
