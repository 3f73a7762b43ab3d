#pragma once

// One entry of a stream handle table, also kept by the client that owns the stream: eight 32-bit
// words. Word 0 is the kind of stream or session (eMediaResourceKind), word 1 the owning client's
// user handle, word 2 the session's slot in the client's table for that kind (0 for uploads,
// downloads and record file queries), word 3 the channel of a playback or a reference to a
// transmit query's session, word 7 a reference to the session of a query, log query, upload,
// download, transparent channel or record file query; the others are 0.

#include <cstdint>

namespace ApplicationLayer {

enum eMediaResourceKind : uint32_t {
  eMediaResourceFree = 0,
  eMediaResourceRealStream = 1,
  eMediaResourceVoiceStream = 2,
  eMediaResourceHistoryStream = 3,
  eMediaResourceHistoryQuery = 4,
  eMediaResourceLogQuery = 5,
  eMediaResourceFileUpload = 6,
  eMediaResourceFileDownload = 7,
  eMediaResourceTransparentChannel = 8,
  eMediaResourceFileQuery = 9,
  eMediaResourceStreamTransfer = 10,
  eMediaResourceTransmitHistoryQuery = 11,
};

struct tagMediaResource {
  uint32_t m_dwKind;
  uint32_t m_dwUserHandle;
  uint32_t m_dwSessionIndex;
  uint32_t m_dwChannelOrSession;
  uint32_t m_adwReserved[3];
  uint32_t m_dwSession;

  static bool IsStreamKind(uint32_t dwKind) {
    return dwKind >= eMediaResourceRealStream && dwKind <= eMediaResourceTransmitHistoryQuery;
  }
};
static_assert(sizeof(tagMediaResource) == 32, "a stream handle entry is 32 bytes");

}  // namespace ApplicationLayer
