#pragma once

// What the shared stream exports do with a voice handle: find its entry (kind 2), the client and
// the session, and run the session's start, stop or link id. 0, or 1 when the handle names no
// voice session or the session's operation failed (it reports 12 without a media connection);
// each failure writes its line.

#include <cstdint>

namespace ApplicationLayer {

class CVoiceStreamOperation {
 public:
  static int Start(uint32_t hVoice);
  static int Stop(uint32_t hVoice);
  static int SetLinkID(uint32_t hVoice, uint32_t dwLinkID);
};

}  // namespace ApplicationLayer
