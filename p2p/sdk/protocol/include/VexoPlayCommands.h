#pragma once

// What the command byte of a play record request (TLV_T_PLAY_RECORD_REQ) asks of the device, as the
// P2P client library stand-in sends it and the device simulator answers it. The device answers an
// open and a play with TLV_T_PLAY_RECORD_RSP and the other commands with nothing. A play (1) also
// opens a file that was not opened before and plays it from its start (or from the open's
// position); a seek (7) carries its position in milliseconds from the start of the file in the
// leading word of the request's start time.

#include <cstdint>

namespace VexoPlayCommand {

enum : uint8_t {
  kOpen = 0,
  kPlay = 1,
  kPause = 2,
  kContinue = 3,
  kStop = 4,
  kSeek = 7,
};

}  // namespace VexoPlayCommand
