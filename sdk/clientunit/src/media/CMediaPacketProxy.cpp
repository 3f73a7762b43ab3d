/*
 * Ties media descriptor type IDs to the factories that make their objects, and creates and
 * destroys descriptors through that registry. Registering and unregistering walk the same table,
 * so the two cannot drift apart.
 */
#include "CMediaPacketProxy.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

// The entries point at factories that are members of this proxy, so they are valid only while it
// lives. kFactoryCount must match the list: with too few entries the array would end in default
// ones.
std::array<CMediaPacketProxy::tagFactoryEntry, CMediaPacketProxy::kFactoryCount>
CMediaPacketProxy::Entries() {
  // The registration order the library has always used.
  return {{{NWRealStream::CMediaPacketRealStreamDepict::kTypeID, &m_cRealStreamFactory},
           {NWFileUpload::CMediaPacketFileUploadDepict::kTypeID, &m_cFileUploadFactory},
           {NWFileDownload::CMediaPacketFileDownloadDepict::kTypeID, &m_cFileDownloadFactory},
           {NWTransparentChannel::CMediaPacketTransparentChannelDepict::kTypeID,
            &m_cTransparentChannelFactory},
           {NWRealStream::CMediaPacketHistoryStreamDepict::kTypeID, &m_cHistoryStreamFactory},
           {NWRealStream::CMediaPacketVoiceStreamDepict::kTypeID, &m_cVoiceStreamFactory},
           {NWRealStream::CMediaPacketStreamTransferDepict::kTypeID, &m_cStreamTransferFactory},
           {NWLogoUpload::CMediaPacketLogoUploadDepict::kTypeID, &m_cLogoUploadFactory}}};
}

void CMediaPacketProxy::RegisterFactories() {
  for (const tagFactoryEntry& stEntry : Entries()) {
    // A refused type is logged by its ID and the loop goes on, so the remaining types are still
    // registered.
    if (m_factory.Register(stEntry.dwTypeID, stEntry.pFactory) != 0) SDK_LOG_NUMBER(stEntry.dwTypeID);
  }
}

void CMediaPacketProxy::UnRegisterFactories() {
  for (const tagFactoryEntry& stEntry : Entries()) {
    if (m_factory.UnRegister(stEntry.dwTypeID, stEntry.pFactory) != 0)
      SDK_LOG_NUMBER(stEntry.dwTypeID);
  }
}

int CMediaPacketProxy::Create(uint32_t dwTypeID, IMediaPacketBase*& pObject) {
  return m_factory.Create(dwTypeID, pObject);
}

int CMediaPacketProxy::Destroy(uint32_t dwTypeID, IMediaPacketBase* pObject) {
  return m_factory.Destroy(dwTypeID, pObject);
}

}  // namespace NWCommunicationEngine
