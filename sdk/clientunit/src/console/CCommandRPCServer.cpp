#include "CCommandRPCServer.h"

#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "CCmdAttributeProxy.h"
#include "CCmdClientManager.h"
#include "CCmdClientService.h"
#include "CCmdRealStreamMonitor.h"
#include "CCmdReconnect.h"
#include "CCmdSayHi.h"
#include "CCmdSocketGuard.h"
#include "CSocketFacade.h"
#include "SdkLog.h"
#include "SystemPlatform.h"

namespace CommandRPC {

CCommandRPCServer::CCommandRPCServer() {
  m_vecInterfaces.push_back(std::make_unique<CommandRPCInterface::CCmdSayHi>());
  m_vecInterfaces.push_back(std::make_unique<CommandRPCInterface::CCmdReconnect>());
  m_vecInterfaces.push_back(std::make_unique<CommandRPCInterface::CCmdClientManager>());
  m_vecInterfaces.push_back(std::make_unique<CommandRPCInterface::CCmdSocketGuard>());
  m_vecInterfaces.push_back(std::make_unique<CommandRPCInterface::CCmdClientService>());
  m_vecInterfaces.push_back(std::make_unique<CommandRPCInterface::CCmdAttributeProxy>());
  m_vecInterfaces.push_back(std::make_unique<CommandRPCInterface::CCmdRealStreamMonitor>());
}

CCommandRPCServer::~CCommandRPCServer() {
  if (IsRunning() || m_qwPeer.load() != 0) Stop();
}

int CCommandRPCServer::Start() {
  const char* pszSetting = std::getenv(kSettingName);
  if (pszSetting == nullptr || std::strcmp(pszSetting, "1") != 0) return 0;
  if (IsRunning()) return 0;
  RegisterBuiltIns();
  m_acEnteredInterface[0] = '\0';
  uint16_t wPort = 0;
  System::CSocketFacade cFacade;
  if (cFacade.GetNextPort(wPort) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  SetPeer(0, 0);
  if (m_cMessageServer.Start(wPort, this) != 0) {
    SDK_LOG_FAILED();
    m_vecBuiltIns.clear();
    return 1;
  }
  SdkSysLog("command rpc server process %u port:%u.\n", static_cast<unsigned>(getpid()),
            static_cast<unsigned>(wPort));
  return 0;
}

int CCommandRPCServer::Stop() {
  // The sink closes first, so that no log line is sent through a socket being closed.
  SetPeer(0, 0);
  if (m_cMessageServer.IsRunning()) m_cMessageServer.Stop();
  m_vecBuiltIns.clear();
  return 0;
}

void CCommandRPCServer::ConsoleSink(const char* pszLine, std::size_t length, void* pUser) {
  // Runs under the console sink's lock on the logging thread; it writes no line itself.
  auto* pSelf = static_cast<CCommandRPCServer*>(pUser);
  const uint64_t qwPeer = pSelf->m_qwPeer.load();
  const uint32_t dwAddress = static_cast<uint32_t>(qwPeer >> 16);
  const uint16_t wPort = static_cast<uint16_t>(qwPeer & 0xFFFFu);
  if (dwAddress == 0 || wPort == 0) return;
  pSelf->m_cMessageServer.SendMessage(pszLine, static_cast<uint32_t>(length + 1), dwAddress, wPort);
}

void CCommandRPCServer::SetPeer(uint32_t dwAddress, uint16_t wPort) {
  m_qwPeer.store((static_cast<uint64_t>(dwAddress) << 16) | wPort);
  // Replacing the sink takes the lock its sends run under: a send in progress ends first.
  if (dwAddress != 0 && wPort != 0)
    SdkLogging::SetConsoleSink(&CCommandRPCServer::ConsoleSink, this);
  else
    SdkLogging::SetConsoleSink(nullptr, nullptr);
}

ICommandRPCIF* CCommandRPCServer::FindInterface(const char* pszName) const {
  for (const std::unique_ptr<ICommandRPCIF>& pInterface : m_vecInterfaces) {
    const char* pszOwn = nullptr;
    if (pInterface->GetName(pszOwn) == 0 && strcasecmp(pszOwn, pszName) == 0)
      return pInterface.get();
  }
  return nullptr;
}

void CCommandRPCServer::RegisterBuiltIns() {
  m_vecBuiltIns = {
      {"exit", [](const CCommandWords&) { return 0; }},
      {"cd", [this](const CCommandWords& cWords) { return ChangeInterface(cWords); }},
      {"dir", [this](const CCommandWords& cWords) { return ListOrDescribe(cWords); }},
      {"ls", [this](const CCommandWords& cWords) { return ListOrDescribe(cWords); }},
      {"echo", [this](const CCommandWords& cWords) { return Echo(cWords); }},
  };
}

int CCommandRPCServer::ChangeInterface(const CCommandWords& cWords) {
  if (cWords.Count() < 2) return 1;
  const char* pszName = cWords.Word(1);
  if (strcasecmp(pszName, "..") == 0 || strcasecmp(pszName, "/") == 0) {
    m_acEnteredInterface[0] = '\0';
    ConsolePrint("enter:%s\n", "/");
    return 0;
  }
  if (FindInterface(pszName) == nullptr) return 1;
  std::strncpy(m_acEnteredInterface, pszName, sizeof m_acEnteredInterface - 1);
  m_acEnteredInterface[sizeof m_acEnteredInterface - 1] = '\0';
  ConsolePrint("enter:%s\n", m_acEnteredInterface);
  return 0;
}

int CCommandRPCServer::DescribeInterface(ICommandRPCIF* pInterface) {
  const char* pszName = nullptr;
  pInterface->GetName(pszName);
  ConsolePrint("interface %s\n{", pszName);
  if (pInterface->Describe() != 0) {
    ConsolePrint("\terror: unknown depict.\n};\n");
    return 0;
  }
  ConsolePrint("\n};\n");
  return 0;
}

int CCommandRPCServer::ListOrDescribe(const CCommandWords& cWords) {
  if (cWords.Count() >= 2) {
    ICommandRPCIF* pInterface = FindInterface(cWords.Word(1));
    if (pInterface == nullptr) return 1;
    return DescribeInterface(pInterface);
  }
  if (m_acEnteredInterface[0] != '\0') {
    if (ICommandRPCIF* pInterface = FindInterface(m_acEnteredInterface))
      return DescribeInterface(pInterface);
  }
  ConsolePrint("interface list\n{");
  for (const std::unique_ptr<ICommandRPCIF>& pInterface : m_vecInterfaces) {
    const char* pszName = nullptr;
    pInterface->GetName(pszName);
    ConsolePrint("\n\t%s", pszName);
  }
  ConsolePrint("\n};\n");
  return 0;
}

int CCommandRPCServer::Echo(const CCommandWords& cWords) {
  for (uint32_t i = 1; i < cWords.Count(); ++i) SdkLog("%s ", cWords.Word(i));
  SdkLog("process:%u thread:%u\n", static_cast<unsigned>(getpid()),
         static_cast<unsigned>(System::GetCurrentThreadId()));
  return 0;
}

int CCommandRPCServer::OnMessage(const char* pszText, uint32_t, uint32_t dwAddress,
                                 uint16_t wPort) {
  if (pszText == nullptr || pszText[0] == '\n') return 0;
  // The socket is bound to 127.0.0.1; a sender from elsewhere is not served all the same.
  if (!IsLoopback(dwAddress)) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_cWords.Cut(pszText) == 0) {
    ConsolePrint("error: invalid command:%s.\n", pszText);
    return 1;
  }
  const uint64_t qwPeer = m_qwPeer.load();
  if (static_cast<uint16_t>(qwPeer & 0xFFFFu) != wPort) SetPeer(dwAddress, wPort);

  const char* pszFirst = m_cWords.Word(0);
  for (const tagBuiltIn& stBuiltIn : m_vecBuiltIns) {
    if (strcasecmp(stBuiltIn.pszName, pszFirst) != 0) continue;
    if (stBuiltIn.fnRun(m_cWords) != 0) ConsolePrint("error: invalid parameter:%s.\n", pszText);
    return 0;
  }
  if (m_acEnteredInterface[0] != '\0') {
    if (ICommandRPCIF* pInterface = FindInterface(m_acEnteredInterface)) {
      // The parameters are the text behind the first word: the characters ahead of it that are
      // not part of it are skipped, then the word itself.
      const char* pszParameters = pszText;
      while (*pszParameters != '\0' && std::strchr(pszFirst, *pszParameters) == nullptr)
        ++pszParameters;
      const std::size_t left = std::strlen(pszParameters);
      const std::size_t wordLength = std::strlen(pszFirst);
      pszParameters += wordLength < left ? wordLength : left;
      pInterface->Execute(pszFirst, pszParameters);
      return 0;
    }
  }
  ConsolePrint("error: invalid command:%s.\n", pszText);
  return 1;
}

}  // namespace CommandRPC
