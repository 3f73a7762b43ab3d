#include "CContextPlugin.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "AddressText.h"
#include "CSocketFacade.h"
#include "OnvifHeaderRecord.h"
#include "OnvifLog.h"
#include "SystemPlatform.h"
#include "stdsoap2.h"

namespace SoapStack {

namespace {

constexpr const char* kProbeGroup = "239.255.255.250";
// The local addresses the send joins the group on.
constexpr uint32_t kMaxSendInterfaces = 8;
constexpr uint32_t kJoinSettleMs = 100;
// The Type of wsse:Password is an attribute without a prefix.
constexpr const char* kPasswordTypeAttribute = "Type";

bool DefaultNonce(uint8_t (&abyNonce)[kNonceBytes], void*) { return MakeNonce(abyNonce); }
std::time_t DefaultClock(void*) { return std::time(nullptr); }

// One element holding text: <tag>text</tag>, with the attributes set before it.
int WriteTextElement(struct soap* pSoap, const char* pszTag, const char* pszText) {
  if (soap_element_begin_out(pSoap, pszTag, 0, nullptr) || soap_string_out(pSoap, pszText, 0) ||
      soap_element_end_out(pSoap, pszTag)) {
    return pSoap->error;
  }
  return SOAP_OK;
}

// Waits up to the context's receive time-out (seconds when positive, microseconds when negative,
// as gSOAP counts it) for the socket to be readable: 1 readable, 0 time-out, -1 error.
int WaitReadable(struct soap* pSoap, int hSocket) {
  int nTimeoutMs = -1;
  if (pSoap->recv_timeout > 0) nTimeoutMs = pSoap->recv_timeout * 1000;
  if (pSoap->recv_timeout < 0) nTimeoutMs = -pSoap->recv_timeout / 1000;
  pollfd stPoll{hSocket, POLLIN, 0};
  for (;;) {
    int nReady = poll(&stPoll, 1, nTimeoutMs);
    if (nReady >= 0) return nReady > 0 ? 1 : 0;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

const char CContextPlugin::kId[] = "KESTO-ONVIF-CONTEXT-1.0";

int CContextPlugin::Register(struct soap* pSoap) {
  return soap_register_plugin_arg(pSoap, &CContextPlugin::Create, nullptr);
}

CContextPlugin* CContextPlugin::Of(struct soap* pSoap) {
  if (pSoap == nullptr) return nullptr;
  return static_cast<CContextPlugin*>(soap_lookup_plugin(pSoap, kId));
}

int CContextPlugin::Create(struct soap* pSoap, struct soap_plugin* pPlugin, void*) {
  auto* pSelf = new (std::nothrow) CContextPlugin();
  if (pSelf == nullptr) return SOAP_EOM;
  pSelf->m_pfnBeginRequest = pSoap->fprepareinitsend;
  pSelf->m_pfnBeginAnswer = pSoap->fprepareinitrecv;
  pSelf->m_pfnOpen = pSoap->fopen;
  pSelf->m_pfnSend = pSoap->fsend;
  pSelf->m_pfnReceive = pSoap->frecv;
  pPlugin->id = kId;
  pPlugin->data = pSelf;
  pPlugin->fcopy = &CContextPlugin::Copy;
  pPlugin->fdelete = &CContextPlugin::Delete;
  pSoap->fprepareinitsend = &CContextPlugin::BeginRequest;
  pSoap->fprepareinitrecv = &CContextPlugin::BeginAnswer;
  pSoap->fopen = &CContextPlugin::OpenHook;
  pSoap->fsend = &CContextPlugin::SendHook;
  pSoap->frecv = &CContextPlugin::ReceiveHook;
  return SOAP_OK;
}

// A copied context keeps the fields but not the bound socket, which belongs to the original.
int CContextPlugin::Copy(struct soap*, struct soap_plugin* pTo, struct soap_plugin* pFrom) {
  const auto* pFromSelf = static_cast<const CContextPlugin*>(pFrom->data);
  auto* pSelf = new (std::nothrow) CContextPlugin();
  if (pSelf == nullptr) return SOAP_EOM;
  pSelf->m_nSecuritySwitch = pFromSelf->m_nSecuritySwitch;
  pSelf->m_eProbeMode = pFromSelf->m_eProbeMode;
  pSelf->m_pRecord = pFromSelf->m_pRecord;
  pSelf->m_dwLocalAddress = pFromSelf->m_dwLocalAddress;
  pSelf->m_pfnSink = pFromSelf->m_pfnSink;
  pSelf->m_pSinkUser = pFromSelf->m_pSinkUser;
  pSelf->m_pfnNonce = pFromSelf->m_pfnNonce;
  pSelf->m_pfnClock = pFromSelf->m_pfnClock;
  pSelf->m_pTokenUser = pFromSelf->m_pTokenUser;
  pSelf->m_tClockOffset = pFromSelf->m_tClockOffset;
  pSelf->m_pfnClockCheck = pFromSelf->m_pfnClockCheck;
  pSelf->m_pClockOwner = pFromSelf->m_pClockOwner;
  pSelf->m_pfnBeginRequest = pFromSelf->m_pfnBeginRequest;
  pSelf->m_pfnBeginAnswer = pFromSelf->m_pfnBeginAnswer;
  pSelf->m_pfnOpen = pFromSelf->m_pfnOpen;
  pSelf->m_pfnSend = pFromSelf->m_pfnSend;
  pSelf->m_pfnReceive = pFromSelf->m_pfnReceive;
  *pTo = *pFrom;
  pTo->data = pSelf;
  return SOAP_OK;
}

void CContextPlugin::Delete(struct soap*, struct soap_plugin* pPlugin) {
  delete static_cast<CContextPlugin*>(pPlugin->data);
  pPlugin->data = nullptr;
}

CContextPlugin::~CContextPlugin() { CloseBoundSocket(); }

void CContextPlugin::CloseBoundSocket() {
  if (m_hBoundSocket >= 0) close(m_hBoundSocket);
  m_hBoundSocket = -1;
}

void CContextPlugin::SetSecurity(const OnvifHeaderRecord* pRecord, bool bHeader) {
  m_pRecord = pRecord;
  m_nSecuritySwitch = pRecord != nullptr && bHeader ? 1 : 0;
}

void CContextPlugin::SetProbe(eProbeMode eMode, uint32_t dwLocalAddress, DatagramSink pfnSink,
                              void* pSinkUser) {
  m_eProbeMode = eMode;
  m_dwLocalAddress = dwLocalAddress;
  m_pfnSink = pfnSink;
  m_pSinkUser = pSinkUser;
}

void CContextPlugin::SetTokenSources(NonceSource pfnNonce, Clock pfnClock, void* pUser) {
  m_pfnNonce = pfnNonce;
  m_pfnClock = pfnClock;
  m_pTokenUser = pUser;
}

int CContextPlugin::BeginRequest(struct soap* pSoap) {
  CContextPlugin* pSelf = Of(pSoap);
  if (pSelf == nullptr) return SOAP_PLUGIN_ERROR;
  pSelf->m_nonceLength = 0;
  pSelf->m_acCreated[0] = '\0';
  pSelf->m_answerDeadline.reset();
  pSelf->m_bAnswerTimedOut = false;
  if (pSelf->m_nSecuritySwitch != 0 && pSelf->m_pRecord != nullptr) {
    if (int nError = AttachHeaderRecord(pSoap, pSelf->m_pRecord)) return nError;
  }
  return pSelf->m_pfnBeginRequest != nullptr ? pSelf->m_pfnBeginRequest(pSoap) : SOAP_OK;
}

int CContextPlugin::BeginAnswer(struct soap* pSoap) {
  CContextPlugin* pSelf = Of(pSoap);
  if (pSelf == nullptr) return SOAP_PLUGIN_ERROR;
  pSelf->m_answerDeadline.reset();
  pSelf->m_bAnswerTimedOut = false;
  if (pSoap->recv_timeout > 0) {
    pSelf->m_answerDeadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(pSoap->recv_timeout);
  } else if (pSoap->recv_timeout < 0) {
    pSelf->m_answerDeadline =
        std::chrono::steady_clock::now() + std::chrono::microseconds(-pSoap->recv_timeout);
  }
  return pSelf->m_pfnBeginAnswer != nullptr ? pSelf->m_pfnBeginAnswer(pSoap) : SOAP_OK;
}

bool CContextPlugin::MakeTokenTexts() {
  if (m_acCreated[0] == '\0') {
    std::time_t tNow = m_pfnClock != nullptr ? m_pfnClock(m_pTokenUser) : DefaultClock(nullptr);
    FormatCreated(tNow + m_tClockOffset, m_acCreated);
  }
  if (m_nonceLength == 0) {
    bool bMade = m_pfnNonce != nullptr ? m_pfnNonce(m_abyNonce, m_pTokenUser)
                                       : DefaultNonce(m_abyNonce, nullptr);
    if (!bMade) return false;
    m_nonceLength = kNonceBytes;
  }
  return m_acCreated[0] != '\0';
}

int CContextPlugin::WriteSecurityHeader(struct soap* pSoap, const OnvifHeaderRecord* pRecord) {
  CContextPlugin* pSelf = Of(pSoap);
  if (pSelf == nullptr || pRecord == nullptr) return pSoap->error = SOAP_PLUGIN_ERROR;
  if (!pSelf->MakeTokenTexts()) return pSoap->error = SOAP_SSL_ERROR;
  std::string strNonce = EncodeBase64(pSelf->m_abyNonce, pSelf->m_nonceLength);
  if (strNonce.size() >= kEncodedNonceLimit) strNonce.clear();
  const std::string strDigest = PasswordDigest(pSelf->m_abyNonce, pSelf->m_nonceLength,
                                               pSelf->m_acCreated, pRecord->m_pszPassword);
  const char* pszUser = pRecord->m_pszUserName != nullptr ? pRecord->m_pszUserName : "";
  const char* pszType = pRecord->m_pszPasswordType != nullptr ? pRecord->m_pszPasswordType : "";
  if (soap_element_begin_out(pSoap, "wsse:Security", 0, nullptr) ||
      soap_element_begin_out(pSoap, "wsse:UsernameToken", 0, nullptr) ||
      WriteTextElement(pSoap, "wsse:Username", pszUser) ||
      soap_set_attr(pSoap, kPasswordTypeAttribute, pszType, 1) ||
      WriteTextElement(pSoap, "wsse:Password", strDigest.c_str()) ||
      WriteTextElement(pSoap, "wsse:Nonce", strNonce.c_str()) ||
      WriteTextElement(pSoap, "wsu:Created", pSelf->m_acCreated) ||
      soap_element_end_out(pSoap, "wsse:UsernameToken") ||
      soap_element_end_out(pSoap, "wsse:Security")) {
    return pSoap->error;
  }
  return SOAP_OK;
}

int CContextPlugin::OpenHook(struct soap* pSoap, const char* pszEndpoint, const char* pszHost,
                             int nPort) {
  CContextPlugin* pSelf = Of(pSoap);
  if (pSelf != nullptr && (pSoap->omode & SOAP_IO_UDP) != 0) {
    return OpenUdp(pSoap, pszEndpoint, pszHost, nPort);
  }
  if (pSelf == nullptr || pSelf->m_pfnOpen == nullptr) return SOAP_INVALID_SOCKET;
  return pSelf->m_pfnOpen(pSoap, pszEndpoint, pszHost, nPort);
}

int CContextPlugin::SendHook(struct soap* pSoap, const char* pData, std::size_t length) {
  CContextPlugin* pSelf = Of(pSoap);
  if (pSelf != nullptr && (pSoap->omode & SOAP_IO_UDP) != 0) return SendUdp(pSoap, pData, length);
  if (pSelf == nullptr || pSelf->m_pfnSend == nullptr) return SOAP_EOF;
  return pSelf->m_pfnSend(pSoap, pData, length);
}

std::size_t CContextPlugin::ReceiveHook(struct soap* pSoap, char* pBuffer, std::size_t capacity) {
  CContextPlugin* pSelf = Of(pSoap);
  if (pSelf != nullptr && pSelf->m_eProbeMode != PROBE_MODE_NONE &&
      (pSoap->omode & SOAP_IO_UDP) != 0) {
    return ReceiveUdp(pSoap, pBuffer, capacity);
  }
  if (pSelf == nullptr || pSelf->m_pfnReceive == nullptr) return 0;
  // The whole answer within one receive time-out: a wait for the next bytes ends at the answer's
  // deadline, as gSOAP ends a receive that timed out (no bytes, no system error).
  if (pSelf->m_answerDeadline.has_value() && (pSoap->omode & SOAP_IO_UDP) == 0 &&
      soap_valid_socket(pSoap->socket)) {
    const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(
        *pSelf->m_answerDeadline - std::chrono::steady_clock::now());
    int nReady = 0;
    if (remaining.count() > 0) {
      pollfd stPoll{pSoap->socket, POLLIN, 0};
      do {
        nReady = poll(&stPoll, 1, static_cast<int>(remaining.count()));
      } while (nReady < 0 && errno == EINTR);
    }
    if (nReady == 0) {
      pSelf->m_bAnswerTimedOut = true;
      pSoap->errnum = 0;
      return 0;
    }
  }
  return pSelf->m_pfnReceive(pSoap, pBuffer, capacity);
}

int CContextPlugin::OpenUdp(struct soap* pSoap, const char*, const char* pszHost, int nPort) {
  CContextPlugin* pSelf = Of(pSoap);
  int hSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (hSocket < 0) {
    ONVIF_LOG_SYSERR_AS("tcp_connect", errno);
    soap_set_receiver_error(pSoap, "socket failed in tcp_connect()", nullptr, SOAP_UDP_ERROR);
    return SOAP_INVALID_SOCKET;
  }
  if (pSoap->ipv4_multicast_ttl != 0) {
    pSelf->CloseBoundSocket();
    pSelf->m_hBoundSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in stLocal{};
    stLocal.sin_family = AF_INET;
    stLocal.sin_addr.s_addr = pSelf->m_dwLocalAddress;
    stLocal.sin_port = 0;
    if (pSelf->m_hBoundSocket < 0 ||
        bind(pSelf->m_hBoundSocket, reinterpret_cast<sockaddr*>(&stLocal), sizeof stLocal) != 0) {
      // Logged and tolerated: the exchange goes on with what could be made.
      ONVIF_LOG_LABEL_NUMBER_AS("soap_bind", "soap->errnum:", errno);
      ONVIF_LOG_FAILED_AS("tcp_connect");
    }
    unsigned char byTtl = pSoap->ipv4_multicast_ttl;
    in_addr stInterface{};
    stInterface.s_addr = pSelf->m_dwLocalAddress;
    setsockopt(hSocket, IPPROTO_IP, IP_MULTICAST_TTL, &byTtl, sizeof byTtl);
    if (setsockopt(hSocket, IPPROTO_IP, IP_MULTICAST_IF, &stInterface, sizeof stInterface) != 0) {
      ONVIF_LOG_SYSERR_AS("tcp_connect", errno);
      if (pSelf->m_eProbeMode == PROBE_MODE_NONE) {
        close(hSocket);
        soap_set_receiver_error(pSoap, "setsockopt IP_MULTICAST_IF failed in tcp_connect()",
                                nullptr, SOAP_UDP_ERROR);
        return SOAP_INVALID_SOCKET;
      }
    }
    if (pSelf->m_hBoundSocket >= 0) {
      setsockopt(pSelf->m_hBoundSocket, IPPROTO_IP, IP_MULTICAST_TTL, &byTtl, sizeof byTtl);
    }
  }
  // No connect: the destination is kept for sending.
  addrinfo stHints{};
  stHints.ai_family = AF_INET;
  stHints.ai_socktype = SOCK_DGRAM;
  addrinfo* pResult = nullptr;
  if (pszHost == nullptr || getaddrinfo(pszHost, nullptr, &stHints, &pResult) != 0 ||
      pResult == nullptr) {
    close(hSocket);
    soap_set_receiver_error(pSoap, "host not found in tcp_connect()", nullptr, SOAP_UDP_ERROR);
    return SOAP_INVALID_SOCKET;
  }
  std::memset(&pSoap->peer, 0, sizeof pSoap->peer);
  std::memcpy(&pSoap->peer.in, pResult->ai_addr, sizeof(sockaddr_in));
  pSoap->peer.in.sin_port = htons(static_cast<uint16_t>(nPort));
  pSoap->peerlen = sizeof(sockaddr_in);
  freeaddrinfo(pResult);
  return hSocket;
}

int CContextPlugin::SendUdp(struct soap* pSoap, const char* pData, std::size_t length) {
  CContextPlugin* pSelf = Of(pSoap);
  int hSocket = pSoap->socket;
  if (pSelf->m_eProbeMode != PROBE_MODE_NONE && pSelf->m_hBoundSocket >= 0) {
    hSocket = pSelf->m_hBoundSocket;
  }
  if (pSoap->peerlen != 0 && pSoap->ipv4_multicast_ttl != 0) {
    uint32_t adwAddresses[32];
    uint32_t dwCount = 0;
    System::CSocketFacade facade;
    if (facade.GetLocalAddress(dwCount, adwAddresses) != 0) dwCount = 0;
    if (dwCount > kMaxSendInterfaces) dwCount = kMaxSendInterfaces;
    in_addr stGroup{};
    inet_pton(AF_INET, kProbeGroup, &stGroup);
    // The results are not looked at: an interface that refuses the group leaves the others.
    for (uint32_t i = 0; i < dwCount; ++i) {
      in_addr stInterface{};
      stInterface.s_addr = adwAddresses[i];
      setsockopt(hSocket, IPPROTO_IP, IP_MULTICAST_IF, &stInterface, sizeof stInterface);
      ip_mreq stMembership{};
      stMembership.imr_multiaddr = stGroup;
      stMembership.imr_interface = stInterface;
      setsockopt(hSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &stMembership, sizeof stMembership);
    }
    if (dwCount > 0) System::Sleep(kJoinSettleMs);
  }
  ssize_t nSent = sendto(hSocket, pData, length, MSG_NOSIGNAL,
                         reinterpret_cast<const sockaddr*>(&pSoap->peer.in),
                         static_cast<socklen_t>(pSoap->peerlen));
  if (nSent < 0 || static_cast<std::size_t>(nSent) != length) {
    pSoap->errnum = errno;
    return SOAP_EOF;
  }
  return SOAP_OK;
}

std::size_t CContextPlugin::ReceiveUdp(struct soap* pSoap, char* pBuffer, std::size_t capacity) {
  CContextPlugin* pSelf = Of(pSoap);
  int hSocket = pSelf->m_hBoundSocket >= 0 ? pSelf->m_hBoundSocket : pSoap->socket;
  for (;;) {
    int nReady = WaitReadable(pSoap, hSocket);
    if (nReady <= 0) {
      // A wait without data ends the input: the multicast probe's exchange is over.
      pSoap->errnum = nReady < 0 ? errno : 0;
      return 0;
    }
    sockaddr_in stSender{};
    socklen_t senderLength = sizeof stSender;
    ssize_t nReceived = recvfrom(hSocket, pBuffer, capacity, 0,
                                 reinterpret_cast<sockaddr*>(&stSender), &senderLength);
    if (nReceived < 0) {
      if (errno == EINTR) continue;
      pSoap->errnum = errno;
      return 0;
    }
    if (pSelf->m_eProbeMode == PROBE_MODE_DIRECTED) {
      std::memcpy(&pSoap->peer.in, &stSender, sizeof stSender);
      pSoap->peerlen = sizeof stSender;
      return static_cast<std::size_t>(nReceived);
    }
    if (pSelf->m_pfnSink != nullptr) {
      pSelf->m_pfnSink(Application::DottedAddress(stSender.sin_addr.s_addr).c_str(),
                       ntohs(stSender.sin_port), pBuffer, static_cast<std::size_t>(nReceived),
                       pSelf->m_pSinkUser);
    }
  }
}

}  // namespace SoapStack
