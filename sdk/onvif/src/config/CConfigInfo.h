#pragma once

// CommandInfo::CConfigInfo: configuration by command id for ONVIF devices. A read or write of a
// served (id, assist) pair becomes a short sequence of ONVIF operations on the session's own SOAP
// context for the call (ConfigReads.cpp, ConfigWrites.cpp); every other pair is answered 0 after
// the session look-up, with nothing sent and the record untouched. Runs on the caller's thread.

#include <cstddef>
#include <cstdint>

#include "ClientApiTypes.h"

namespace CommandInfo {

class CConfigInfo {
 public:
  // The bytes of the record that a read (bSet false) or a write of the pair takes: the selected
  // part for a single assist bit, the whole block for 0xFFFFFFFF. 0 when the pair is not served.
  static std::size_t RecordLength(uint32_t dwCommand, uint32_t dwAssist, bool bSet);

  // The read or write of the envelope's pair for the user (whose length the export checked). 0;
  // 1 for no session, a failed ONVIF operation or a refusal; 4 for a write of a value no device
  // can take (a mask that is no prefix, a time that is no real one, a time-zone number outside
  // the table, a resolution row outside the table, a user without a name).
  static int GetConfig(int32_t hUser, CfgInfoBufferV2* pBuffer);
  static int SetConfig(int32_t hUser, CfgInfoBufferV2* pBuffer);
};

}  // namespace CommandInfo
