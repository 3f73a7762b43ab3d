#include "CRecoverProxy.h"

#include "CReconnect.h"

namespace ApplicationLayer {

std::vector<CRecoverProxy::tagEntry> CRecoverProxy::Entries() {
  return {{tagReconnectRequest::eTypeClient, &m_cClientRecover},
          {tagReconnectRequest::eTypeRealStream, &m_cRealStreamRecover},
          {tagReconnectRequest::eTypeVoiceStream, &m_cVoiceStreamRecover},
          {tagReconnectRequest::eTypeStreamTransfer, &m_cStreamTransferRecover},
          {tagReconnectRequest::eTypeRealStreamClassic, &m_cRealStreamClassicRecover},
          {tagReconnectRequest::eTypeVoiceStreamClassic, &m_cVoiceStreamRecoverClassic}};
}

int CRecoverProxy::RegisterAll(CReconnect& cReconnect) {
  for (const tagEntry& stEntry : Entries()) cReconnect.Register(stEntry.dwType, stEntry.pHandler);
  return 0;
}

int CRecoverProxy::UnregisterAll(CReconnect& cReconnect) {
  for (const tagEntry& stEntry : Entries()) cReconnect.Unregister(stEntry.dwType);
  return 0;
}

}  // namespace ApplicationLayer
