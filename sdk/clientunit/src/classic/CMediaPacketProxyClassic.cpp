#include "CMediaPacketProxyClassic.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

std::array<CMediaPacketProxyClassic::tagFactoryEntry, 8> CMediaPacketProxyClassic::Entries() {
  return {{{MediaPacket::CRealStreamMediaDepict::kTypeID, &m_cRealStreamFactory},
           {MediaPacket::CFileDownloadMediaDepict::kTypeID, &m_cFileDownloadFactory},
           {MediaPacket::CFileUploadMediaDepict::kTypeID, &m_cFileUploadFactory},
           {MediaPacket::CLogQueryMediaDepict::kTypeID, &m_cLogQueryFactory},
           {MediaPacket::CTransparentMediaDepict::kTypeID, &m_cTransparentFactory},
           {MediaPacket::CVoiceStreamMediaDepict::kTypeID, &m_cVoiceStreamFactory},
           {MediaPacket::CFileQueryMediaDepict::kTypeID, &m_cFileQueryFactory},
           {MediaPacket::CHistoryStreamMediaDepict::kTypeID, &m_cHistoryStreamFactory}}};
}

void CMediaPacketProxyClassic::RegisterFactories() {
  for (const tagFactoryEntry& stEntry : Entries()) {
    if (m_factory.Register(stEntry.dwTypeID, stEntry.pFactory) != 0) {
      SDK_LOG_NUMBER(stEntry.dwTypeID);
    }
  }
}

void CMediaPacketProxyClassic::UnRegisterFactories() {
  for (const tagFactoryEntry& stEntry : Entries()) {
    if (m_factory.UnRegister(stEntry.dwTypeID, stEntry.pFactory) != 0) {
      SDK_LOG_NUMBER(stEntry.dwTypeID);
    }
  }
}

}  // namespace NWCommunicationEngine
