#pragma once

// What the playback tests share: the selection of a playback from a time, and the playback object
// behind a stream handle.

#include <cstdint>
#include <ctime>

#include "CClient.h"
#include "CGlobalObject.h"
#include "CHistoryStream.h"
#include "ClientApiTypes.h"

namespace HistoryTestKit {

inline HistoryStreamTime TimeOf(uint64_t qwTimeMs) {
  const std::time_t seconds = static_cast<std::time_t>(qwTimeMs / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  return {static_cast<uint16_t>(parts.tm_year + 1900), static_cast<uint16_t>(parts.tm_mon + 1),
          static_cast<uint16_t>(parts.tm_mday),         static_cast<uint16_t>(parts.tm_hour),
          static_cast<uint16_t>(parts.tm_min),          static_cast<uint16_t>(parts.tm_sec)};
}

inline HistoryStreamCreatePara Selection(uint32_t dwChannel, uint64_t qwBeginMs,
                                         uint32_t dwType = 1) {
  HistoryStreamCreatePara stPara{};
  stPara.m_dwChannel = dwChannel;
  stPara.m_stBeginTime = TimeOf(qwBeginMs);
  stPara.m_dwStreamType = dwType;
  stPara.m_dwTransportType = 1;
  return stPara;
}

// The playback a stream handle names, or null.
inline StreamPacket::CHistoryStream* PlaybackOf(int32_t hStream) {
  ApplicationLayer::tagMediaResource stEntry{};
  CGlobalObject::Instance().MediaResources().GetMediaResource(hStream, stEntry);
  ApplicationLayer::CClient* pClient = nullptr;
  CGlobalObject::Instance().ClientManager().Client(stEntry.m_dwUserHandle, pClient);
  StreamPacket::CHistoryStream* pStream = nullptr;
  if (pClient != nullptr)
    pClient->GetHistoryStreamManager().HistoryStream(stEntry.m_dwSessionIndex, pStream);
  return pStream;
}

}  // namespace HistoryTestKit
