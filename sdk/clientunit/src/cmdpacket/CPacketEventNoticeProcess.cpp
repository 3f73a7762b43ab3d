/*
 * Passes a received event on to the client that owns the session. The session's user number
 * selects the client in the library directory, and the client's EventCallBack result becomes the
 * result of Process. A wrong packet type or a missing object returns 1.
 */
#include "CPacketEventNoticeProcess.h"

#include "CPacketEventNotice.h"
#include "IClientDirectory.h"
#include "ICommandSession.h"
#include "IPacketVisitorParameter.h"

namespace NWEventNotice {

int CPacketEventNoticeProcess::Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
                                       NWCommunicationEngine::IPacketBase* pPacket) {
  auto* pNotice = dynamic_cast<CPacketEventNotice*>(pPacket);
  NWCommunicationEngine::ICommandSession* pSession =
      pParameter != nullptr ? pParameter->GetCommandSession() : nullptr;
  if (pNotice == nullptr || pSession == nullptr) return 1;
  uint32_t hUser = 0;
  pSession->GetUserData(hUser);
  // Numbers 0 to 511 go on to the lookup; 512 and above are refused here.
  if (hUser >= 512) return 1;
  ApplicationLayer::IClientDirectory* pDirectory =
      ApplicationLayer::IClientDirectory::GetLibraryDirectory();
  ApplicationLayer::IClient* pClient = nullptr;
  if (pDirectory == nullptr || pDirectory->Client(hUser, pClient) != 0 || pClient == nullptr)
    return 1;
  // The message text stays here: callers get the event and its parameters only.
  return pClient->EventCallBack(hUser, pNotice->m_dwEventType, pNotice->m_dwParam1,
                                pNotice->m_dwParam2, pNotice->m_dwParam3);
}

}  // namespace NWEventNotice
