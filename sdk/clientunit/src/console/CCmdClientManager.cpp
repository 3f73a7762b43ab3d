#include "CCmdClientManager.h"

#include "CCommandSession.h"
#include "CGlobalObject.h"
#include "SdkLog.h"

namespace CommandRPCInterface {

namespace {

constexpr long kLastClient = 511;
constexpr long kLastStream = 31;

// The client of an index the operator typed; the failure lines name the method.
// The session-state method names the index "index", the stream methods "client".
ApplicationLayer::CClient* FindClient(const char* pszMethod, long lClient, bool bIndexWord) {
  if (lClient < 0 || lClient > kLastClient) {
    if (bIndexWord)
      CommandRPC::ConsolePrint("[%s : %d] index:%d failed.", pszMethod, __LINE__,
                               static_cast<int>(lClient));
    else
      CommandRPC::ConsolePrint("[%s : %d] client:%d failed.", pszMethod, __LINE__,
                               static_cast<int>(lClient));
    return nullptr;
  }
  ApplicationLayer::CClient* pClient = nullptr;
  if (CGlobalObject::Instance().ClientManager().Client(static_cast<uint32_t>(lClient), pClient) !=
          0 ||
      pClient == nullptr) {
    CommandRPC::ConsolePrint("[%s : %d] Client:%d failed.", pszMethod, __LINE__,
                             static_cast<int>(lClient));
    return nullptr;
  }
  return pClient;
}

void PrintSessionState(long lClient) {
  const char* pszMethod = "CommandRPCInterface::CCmdClientManager::GetThisClientSessionState";
  ApplicationLayer::CClient* pClient = FindClient(pszMethod, lClient, true);
  if (pClient == nullptr) return;
  const int iClient = static_cast<int>(lClient);
  ApplicationLayer::tagServerInformation stServer{};
  if (pClient->GetServerInformation(stServer) != 0) {
    CommandRPC::ConsolePrint("[%s : %d] GetServerInformation:%d failed.", pszMethod, __LINE__,
                             iClient);
    return;
  }
  NWCommunicationEngine::ICommandSession* pSession = nullptr;
  auto* pCommandSession = pClient->GetUserSession().GetSession(pSession) == 0
                              ? dynamic_cast<NWCommunicationEngine::CCommandSession*>(pSession)
                              : nullptr;
  if (pCommandSession == nullptr) {
    CommandRPC::ConsolePrint("[%s : %d] GetSessionState:%d failed.", pszMethod, __LINE__, iClient);
    return;
  }
  const auto& cSelector = pCommandSession->GetSelector();
  CommandRPC::ConsolePrint(
      "[%s : %d] index:%d server:%s cmd:%d tcp:%d rtp:%d control[value:%d line:%d] "
      "dispose[value:%d line:%d] send[value:%d line:%d] recv[value:%d line:%d] selector:%d "
      "control[value:%d line:%d] thread[value:%d line:%d]\n",
      pszMethod, __LINE__, iClient, stServer.m_acServerAddress,
      static_cast<int>(stServer.m_dwCommandPort), static_cast<int>(stServer.m_dwTcpMediaPort),
      static_cast<int>(stServer.m_dwRtpPort), pCommandSession->GetControlTrace().GetValue(),
      pCommandSession->GetControlTrace().GetLine(), pCommandSession->GetDisposeTrace().GetValue(),
      pCommandSession->GetDisposeTrace().GetLine(), pCommandSession->GetSendTrace().GetValue(),
      pCommandSession->GetSendTrace().GetLine(), pCommandSession->GetReceiveTrace().GetValue(),
      pCommandSession->GetReceiveTrace().GetLine(), cSelector.GetSlotState(),
      cSelector.GetControlTrace().GetValue(), cSelector.GetControlTrace().GetLine(),
      cSelector.GetThreadTrace().GetValue(), cSelector.GetThreadTrace().GetLine());
}

// The live streams of a client belong to the live-stream service, which this build does not run:
// after the client checks the listing ends at its failure line.
void PrintNoStreamManager(const char* pszMethod, long lClient) {
  if (FindClient(pszMethod, lClient, false) == nullptr) return;
  CommandRPC::ConsolePrint("[%s : %d] GetRealStreamManager:%d failed.", pszMethod, __LINE__,
                           static_cast<int>(lClient));
}

std::vector<CommandRPC::CCommandRPCMethodTable::tagMethod> Methods() {
  return {
      {"GetClientNumber",
       {},
       [](const CommandRPC::CCommandWords&) {
         const char* pszMethod = "CommandRPCInterface::CCmdClientManager::GetClientNumber";
         uint32_t dwCount = 0;
         if (CGlobalObject::Instance().ClientManager().GetClientNumber(dwCount) != 0) {
           CommandRPC::ConsolePrint("[%s : %d] GetClientNumber failed.", pszMethod, __LINE__);
           return;
         }
         CommandRPC::ConsolePrint("[%s : %d] client number:%d\n", pszMethod, __LINE__,
                                  static_cast<int>(dwCount));
       }},
      {"GetThisClientSessionState",
       {"int"},
       [](const CommandRPC::CCommandWords& cWords) { PrintSessionState(cWords.Number(0)); }},
      {"GetClientRealStreamState",
       {"int"},
       [](const CommandRPC::CCommandWords& cWords) {
         PrintNoStreamManager("CommandRPCInterface::CCmdClientManager::GetClientRealStreamState",
                              cWords.Number(0));
       }},
      {"SetClientRealStreamPakcetLose",
       {"int", "int"},
       [](const CommandRPC::CCommandWords& cWords) {
         PrintNoStreamManager(
             "CommandRPCInterface::CCmdClientManager::SetClientRealStreamPakcetLose",
             cWords.Number(0));
       }},
      {"GetClientOneRealStreamState",
       {"int", "int"},
       [](const CommandRPC::CCommandWords& cWords) {
         const char* pszMethod =
             "CommandRPCInterface::CCmdClientManager::GetClientOneRealStreamState";
         const long lClient = cWords.Number(0);
         const long lStream = cWords.Number(1);
         if (lClient < 0 || lClient > kLastClient || lStream < 0 || lStream > kLastStream) {
           CommandRPC::ConsolePrint("[%s : %d] client:%d stream:%d failed.", pszMethod, __LINE__,
                                    static_cast<int>(lClient), static_cast<int>(lStream));
           return;
         }
         PrintNoStreamManager(pszMethod, lClient);
       }},
  };
}

}  // namespace

CCmdClientManager::CCmdClientManager() : CCommandRPCMethodTable("CCmdClientManager", Methods()) {}

}  // namespace CommandRPCInterface
