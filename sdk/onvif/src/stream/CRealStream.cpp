#include "CRealStream.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "CEventSubscriptions.h"
#include "COnvifGlobalObject.h"
#include "CRequestContext.h"
#include "IProtocol.h"
#include "OnvifLog.h"
#include "OnvifRequests.h"
#include "ProfileTokens.h"
#include "StreamUri.h"

namespace Application {

namespace {

constexpr int kMediaTypeMain = 1;
constexpr int kTransferTcp = 1;
constexpr int kTransferUdp = 2;
constexpr uint32_t kLinkEvents =
    CEventSubscriptions::kEventLinkLost | CEventSubscriptions::kEventLinkBack;

// Media types 4 and 5 ask for the sub stream, every other one for the main stream.
int StreamTypeOf(int nMediaType) { return nMediaType == 4 || nMediaType == 5 ? 1 : 0; }

}  // namespace

int CRealStream::Create(int hUser) {
  if (m_nState == kStateCreated) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  m_nState = kStateCreated;
  m_hUser = hUser;
  return 0;
}

void CRealStream::Reset() {
  m_nState = kStateIdle;
  m_hUser = -1;
  m_nChannel = 0;
  m_nMediaType = 0;
  m_nTransferMode = kTransferTcp;
  m_hRtspUser = kNoHandle;
  m_hRtspStream = kNoHandle;
  m_pfnCallBack = nullptr;
  m_pUser = nullptr;
}

int CRealStream::SetConnectPara(const StreamConnectPara* pPara) {
  m_nChannel = pPara->m_nChannel;
  m_nMediaType = pPara->m_nMediaType;
  m_nTransferMode = pPara->m_nTransferMode;
  return 0;
}

int CRealStream::SetStreamCallback(StreamMediaCallBack pfnCallBack, void* pUser) {
  m_pfnCallBack = pfnCallBack;
  m_pUser = pUser;
  return 0;
}

int CRealStream::Start() {
  if (m_nState != kStateCreated) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  COnvifGlobalObject& global = COnvifGlobalObject::Instance();
  CClient* pClient = nullptr;
  if (global.ClientManager().GetUsedClient(m_hUser, pClient) != 0) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  // A second start first closes the RTSP session the first one opened, so that no session is
  // left open behind the stream.
  if (m_hRtspStream != kNoHandle || m_hRtspUser != kNoHandle) Stop();

  CRequestContext request(*pClient);
  const std::string strMediaUrl = pClient->GetMediaServiceAddress();
  char acToken[kTokenCapacity] = {};
  const int nStreamType = StreamTypeOf(m_nMediaType);
  if (pClient->GetChannelProfile(m_nChannel, nStreamType, TOKEN_PROFILE, acToken) != 0) {
    // A failed sub-stream look-up falls back to the main stream; an empty token is no failure.
    if (nStreamType == 0 ||
        pClient->GetChannelProfile(m_nChannel, 0, TOKEN_PROFILE, acToken) != 0) {
      ONVIF_LOG_FAILED();
      return 1;
    }
  }
  if (request.Get() == nullptr || pClient->PrepareSoap(request.Get()) == nullptr) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  std::optional<std::string> uri;
  // The caller's transfer mode is asked for first (2 RTP over UDP, else TCP); a device that
  // refuses it is asked for the other one.
  const bool bUdpFirst = m_nTransferMode == kTransferUdp;
  int nTransferMode = bUdpFirst ? kTransferUdp : kTransferTcp;
  if (RequestStreamUri(request.Get(), strMediaUrl.c_str(), acToken, bUdpFirst ? "UDP" : "TCP",
                       uri) != 0 ||
      !uri.has_value()) {
    LogSoapError("Application::CRealStream::Start", __LINE__, request.Get());
    // A device that did not answer in time is not asked again for the other transport: the
    // start costs the request's time-out once.
    if (IsTimeOut(request.Get())) {
      ONVIF_LOG_FAILED();
      return 1;
    }
    nTransferMode = bUdpFirst ? kTransferTcp : kTransferUdp;
    if (RequestStreamUri(request.Get(), strMediaUrl.c_str(), acToken, bUdpFirst ? "TCP" : "UDP",
                         uri) != 0 ||
        !uri.has_value()) {
      LogSoapError("Application::CRealStream::Start", __LINE__, request.Get());
      ONVIF_LOG_FAILED();
      return 1;
    }
  }
  if (uri->size() > kMaxUriLength) {
    ONVIF_LOG_LABEL_NUMBER("uri length", uri->size());
    return 1;
  }
  // The log takes the user part out of the URI; the login record gets it whole.
  ONVIF_LOG_LABEL_TEXT("MediaUri->Uri", uri->c_str());
  const uint32_t dwRtspPort = RtspPort(uri->c_str());
  IProtocol* pProtocol = global.Protocol();
  if (pProtocol == nullptr) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  UserLoginPara stRtspLogin{};
  std::memcpy(&stRtspLogin, pClient->GetUserLoginPara(), kKeptLoginBytes);
  std::memset(stRtspLogin.ServerIP, 0, sizeof stRtspLogin.ServerIP);
  std::memcpy(stRtspLogin.ServerIP, uri->c_str(), uri->size());
  stRtspLogin.CommandPort = dwRtspPort;
  std::memset(stRtspLogin.Reserved, 0, sizeof stRtspLogin.Reserved);
  stRtspLogin.ProtocolType = 0;

  int hRtspUser = kNoHandle;
  int nResult = pProtocol->UserLogin(&hRtspUser, &stRtspLogin, PROTOCOL_INDEX_RTSP);
  volatile char* pcPassword = stRtspLogin.UPass;
  for (std::size_t i = 0; i < sizeof stRtspLogin.UPass; ++i) pcPassword[i] = 0;
  if (nResult != 0) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  m_hRtspUser = hRtspUser;
  // The RTSP session reports the loss and return of its link; the subscriber of this stream's
  // user hears of them as the private protocol's link events. A stream still plays without.
  if (pProtocol->SubscribeEvent(m_hRtspUser, kLinkEvents, &CRealStream::OnRtspEvent,
                                reinterpret_cast<void*>(static_cast<intptr_t>(m_hUser)),
                                PROTOCOL_INDEX_RTSP) != 0) {
    ONVIF_LOG_TEXT("no link events from the RTSP session");
  }
  StreamConnectPara stConnect{};
  stConnect.m_nChannel = 0;
  stConnect.m_nTransferMode = nTransferMode;
  stConnect.m_nMediaType = kMediaTypeMain;
  int hRtspStream = kNoHandle;
  nResult = pProtocol->RealStreamConnect(&hRtspStream, static_cast<uint32_t>(m_hRtspUser),
                                         &stConnect, PROTOCOL_INDEX_RTSP);
  if (nResult != 0) {
    ONVIF_LOG_FAILED();
    pProtocol->UserLogout(m_hRtspUser, PROTOCOL_INDEX_RTSP);
    m_hRtspUser = kNoHandle;
    return nResult;
  }
  m_hRtspStream = hRtspStream;
  if (m_pfnCallBack != nullptr) {
    pProtocol->StreamMediaCB(static_cast<uint32_t>(m_hRtspStream), m_pfnCallBack, m_pUser,
                             PROTOCOL_INDEX_RTSP);
  }
  if (pProtocol->StreamMediaControl(static_cast<uint32_t>(m_hRtspStream), 1, PROTOCOL_INDEX_RTSP) !=
      0) {
    ONVIF_LOG_FAILED();
    pProtocol->RealStreamDisconnect(static_cast<uint32_t>(m_hRtspStream), PROTOCOL_INDEX_RTSP);
    pProtocol->UserLogout(m_hRtspUser, PROTOCOL_INDEX_RTSP);
    m_hRtspStream = kNoHandle;
    m_hRtspUser = kNoHandle;
    return 1;
  }
  return 0;
}

int32_t CRealStream::OnRtspEvent(int32_t, uint32_t dwEvent, uint32_t, uint32_t, uint32_t,
                                 void* pUser) {
  const int32_t hUser = static_cast<int32_t>(reinterpret_cast<intptr_t>(pUser));
  if (dwEvent == CEventSubscriptions::kEventLinkLost || dwEvent == CEventSubscriptions::kEventLinkBack) {
    ONVIF_LOG_LABEL_NUMBER_AS("Application::CRealStream::OnRtspEvent", "event", dwEvent);
    CEventSubscriptions::Instance().Raise(hUser, dwEvent);
  }
  return 0;
}

int CRealStream::Stop() {
  IProtocol* pProtocol = COnvifGlobalObject::Instance().Protocol();
  if (pProtocol == nullptr) {
    ONVIF_LOG_FAILED();
    return 1;
  }
  if (m_hRtspStream != kNoHandle) {
    pProtocol->RealStreamDisconnect(static_cast<uint32_t>(m_hRtspStream), PROTOCOL_INDEX_RTSP);
    m_hRtspStream = kNoHandle;
  }
  if (m_hRtspUser != kNoHandle) {
    pProtocol->UserLogout(m_hRtspUser, PROTOCOL_INDEX_RTSP);
    m_hRtspUser = kNoHandle;
  }
  return 0;
}

}  // namespace Application
