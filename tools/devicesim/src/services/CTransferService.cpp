/*
 * Answers the create, link, start, stop and release requests of six kinds of transfer and keeps
 * the media connections that belong to them. A create opens a session in the store and registers
 * its identifier with the device's media server; when a socket arrives for that identifier, a
 * connection is built and kept in a map. A release takes the same things down again. Requests and
 * sockets can arrive on different threads, so the map has its own lock, which is let go before
 * released connections are destroyed. Start must have published the store for the device before a
 * release is answered, because the release looks the store up through the device.
 */
#include "CTransferService.h"

#include <cstring>

#include "CDevicePacketTable.h"
#include "CPacketFileDownloadCreate.h"
#include "CPacketFileDownloadCreateReply.h"
#include "CPacketFileDownloadRelease.h"
#include "CPacketFileDownloadReleaseReply.h"
#include "CPacketFileDownloadSetLinkIDReply.h"
#include "CPacketFileDownloadSetLinkIDRequest.h"
#include "CPacketFileUploadCreate.h"
#include "CPacketFileUploadCreateReply.h"
#include "CPacketFileUploadRelease.h"
#include "CPacketFileUploadReleaseReply.h"
#include "CPacketFileUploadSetLinkIDReply.h"
#include "CPacketFileUploadSetLinkIDRequest.h"
#include "CPacketStreamTransferConnectReply.h"
#include "CPacketStreamTransferConnectRequest.h"
#include "CPacketStreamTransferDisconnectReply.h"
#include "CPacketStreamTransferDisconnectRequest.h"
#include "CPacketTransparentChannelCreate.h"
#include "CPacketTransparentChannelCreateReply.h"
#include "CPacketTransparentChannelRelease.h"
#include "CPacketTransparentChannelReleaseReply.h"
#include "CPacketTransparentChannelSetLinkIDReply.h"
#include "CPacketTransparentChannelSetLinkIDRequest.h"
#include "CPacketUploadLogoCreate.h"
#include "CPacketUploadLogoCreateReply.h"
#include "CPacketUploadLogoRelease.h"
#include "CPacketUploadLogoReleaseReply.h"
#include "CPacketVoiceStreamCreateReply.h"
#include "CPacketVoiceStreamCreateRequest.h"
#include "CPacketVoiceStreamDestroyReply.h"
#include "CPacketVoiceStreamDestroyRequest.h"
#include "CPacketVoiceStreamSetLinkIDReply.h"
#include "CPacketVoiceStreamSetLinkIDRequest.h"
#include "CPacketVoiceStreamStartReply.h"
#include "CPacketVoiceStreamStartRequest.h"
#include "CPacketVoiceStreamStopReply.h"
#include "CPacketVoiceStreamStopRequest.h"
#include "CTransferMediaConnection.h"
#include "CVirtualDevice.h"

namespace DeviceSim {

namespace {

using tagSession = CTransferStore::tagSession;

// A refused or unknown session answers with this verdict.
constexpr uint32_t kUnknownSession = 1;

// Fixed-width text fields need not end in a zero: strnlen stops at the first zero or at the
// field's width. In a field of 4 bytes, "ab" followed by a zero gives 2 characters, and four
// letters without a zero give all 4.
std::string Text(const char* pszField, std::size_t size) {
  return std::string(pszField, strnlen(pszField, size));
}

// The answer to a create: the new identifier, or 0 and the refusal.
template <typename TReply, typename TVerdict, typename TFlag>
void AnswerCreate(CDeviceRequest& request, CTransferService& service, tagSession stSession,
                  TVerdict TReply::*pVerdict, TFlag TReply::*pFlag) {
  // The reply class is deduced from the two member pointers, which also lets replies with
  // differently named identifier fields share this code. Zero from OpenSession means refused, so 0
  // is never handed out as an identifier. Identifier 7 answers verdict 0 and flag 7; a refusal
  // with code 5 answers verdict 5 and flag 0.
  TReply reply;
  uint32_t dwRefusal = 0;
  const uint32_t dwFlag = service.OpenSession(request.Device(), std::move(stSession), dwRefusal);
  reply.*pVerdict = dwFlag != 0 ? 0 : dwRefusal;
  reply.*pFlag = dwFlag;
  request.Reply(reply);
}

// The early return comes before ReleaseSession, so a session that stopped reading is not only left
// unanswered but also stays open, with its registration and connection in place. Otherwise the
// release is complete before the reply goes out, and the verdict tells whether the store accepted
// it.
template <typename TReply, typename TVerdict>
void AnswerRelease(CDeviceRequest& request, CTransferService& service, uint32_t dwFlag,
                   TVerdict TReply::*pVerdict) {
  // A device that stopped reading is gone: it answers nothing.
  if (CTransferStore::Of(request.Device()).IsReadingStopped(dwFlag)) return;
  TReply reply;
  reply.*pVerdict = service.ReleaseSession(request.Device(), dwFlag) ? 0 : kUnknownSession;
  request.Reply(reply);
}

// No argument mentions the reply class, so callers must name it explicitly; it has to have a field
// m_dwResult. The link identifier is recorded in the store's session, and the media connection is
// not touched.
template <typename TReply>
void AnswerLinkID(CDeviceRequest& request, CTransferStore& store, uint32_t dwFlag,
                  uint32_t dwLinkID) {
  TReply reply;
  reply.m_dwResult = store.Update(dwFlag, [dwLinkID](tagSession& s) { s.dwLinkID = dwLinkID; })
                         ? 0
                         : kUnknownSession;
  request.Reply(reply);
}

}  // namespace

// The factories stay registered for the whole life of the service, across Start and Stop, because
// the connections' sessions are built on this proxy.
CTransferService::CTransferService() { m_cProxy.RegisterFactories(); }

CTransferService::~CTransferService() {
  // Connections refer to m_cProxy and m_cStore, so they must be gone before the factories are
  // unregistered and the members destroyed.
  Stop();
  m_cProxy.UnRegisterFactories();
}

uint32_t CTransferService::OpenSession(CVirtualDevice& cDevice,
                                       CTransferStore::tagSession stSession, uint32_t& dwRefusal) {
  // Copied out first, since stSession is moved into the store before the handler below captures
  // the kind.
  const uint32_t dwKind = stSession.dwKind;
  const uint32_t dwFlag = cDevice.MediaServer().NewSessionID();
  // The store session must exist before the identifier is registered, because a connection
  // attaches itself to it as soon as its socket arrives. On refusal nothing has been registered,
  // so there is nothing to undo.
  if (!m_cStore.Open(dwFlag, std::move(stSession), dwRefusal)) return 0;
  // Runs later, once a client opens the media connection, so identifier and kind are captured by
  // value; the service is captured by address and must outlive the registration.
  cDevice.MediaServer().Register(dwFlag, [this, dwFlag, dwKind](int hSocket) {
    auto pConnection =
        std::make_unique<CTransferMediaConnection>(m_cStore, m_cProxy, dwFlag, dwKind);
    // A connection that failed to start is destroyed on return and never enters the map.
    if (pConnection->Start(hSocket) != 0) return;
    // The lock is taken only after Start has finished, so starting a connection does not hold up a
    // release of another one.
    std::lock_guard<std::mutex> guard(m_lockConnections);
    m_mapConnections[dwFlag] = std::move(pConnection);
  });
  return dwFlag;
}

bool CTransferService::ReleaseSession(CVirtualDevice& cDevice, uint32_t dwFlag) {
  // The store decides whether the release is valid; when it declines, the registration and the map
  // are left as they are.
  if (!m_cStore.Release(dwFlag)) return false;
  // Unregistered before the map is searched, so that sockets coming later are not turned into
  // connections for a session already released.
  cDevice.MediaServer().Unregister(dwFlag);
  // Declared outside the locked block so that the connection survives it. It stays null if the
  // client never opened the media connection, and the reset below then does nothing.
  std::unique_ptr<CTransferMediaConnection> pConnection;
  {
    std::lock_guard<std::mutex> guard(m_lockConnections);
    auto it = m_mapConnections.find(dwFlag);
    if (it != m_mapConnections.end()) {
      pConnection = std::move(it->second);
      m_mapConnections.erase(it);
    }
  }
  // Ended outside the lock: the end waits for the connection's thread.
  pConnection.reset();
  return true;
}

int CTransferService::Start(CVirtualDevice& cDevice) {
  m_pDevice = &cDevice;
  // Makes the store reachable through CTransferStore::Of, which AnswerRelease relies on.
  CTransferStore::Register(cDevice, &m_cStore);
  return 0;
}

// May be called repeatedly: the destructor calls it again after an explicit stop, and then finds
// an empty map and a null device.
void CTransferService::Stop() {
  std::map<uint32_t, std::unique_ptr<CTransferMediaConnection>> mapConnections;
  {
    std::lock_guard<std::mutex> guard(m_lockConnections);
    // The whole map is swapped out under the lock and emptied after it, because each connection's
    // destructor waits for that connection's thread.
    mapConnections.swap(m_mapConnections);
  }
  mapConnections.clear();
  // The store is withdrawn from the device only after the connections are destroyed, since each of
  // them still detaches from it on its way out.
  if (m_pDevice != nullptr) CTransferStore::Unregister(*m_pDevice);
  m_pDevice = nullptr;
}

// The handlers capture references that name the service and its store member, not locals, so they
// stay valid after this function returns, but the service must outlive the table's use of them.
// The using directives add up down the function, so packet names used later must be unique across
// all namespaces opened before them.
void CTransferService::RegisterPackets(CDevicePacketTable& table) {
  CTransferStore& store = m_cStore;
  CTransferService& service = *this;
  using namespace NWTransparentChannel;
  table.Add<CPacketTransparentChannelCreate>(
      [&store, &service](CDeviceRequest& request, CPacketTransparentChannelCreate& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindTransparent;
        stSession.dwMajorType = packet.m_dwMajorType;
        stSession.dwMinorType = packet.m_dwMinorType;
        AnswerCreate(request, service, stSession,
                     &CPacketTransparentChannelCreateReply::m_dwCmdReply,
                     &CPacketTransparentChannelCreateReply::m_dwMediaFlag);
      });
  table.Add<CPacketTransparentChannelRelease>(
      [&store, &service](CDeviceRequest& request, CPacketTransparentChannelRelease& packet) {
        AnswerRelease(request, service, packet.m_dwMediaFlag,
                      &CPacketTransparentChannelReleaseReply::m_dwCmdReply);
      });
  table.Add<CPacketTransparentChannelSetLinkIDRequest>(
      [&store, &service](CDeviceRequest& request,
                         CPacketTransparentChannelSetLinkIDRequest& packet) {
        // The identifier arrives as m_dwMediaSession here and as m_dwMediaFlag in the release;
        // both are looked up as the one given out by the create.
        AnswerLinkID<CPacketTransparentChannelSetLinkIDReply>(
            request, store, packet.m_dwMediaSession, packet.m_dwLinkID);
      });

  using namespace NWRemoteCommand;
  // A logo transfer has a create and a release but no link request, so its dwLinkID is not set
  // from here.
  table.Add<CPacketUploadLogoCreate>(
      [&store, &service](CDeviceRequest& request, CPacketUploadLogoCreate& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindLogo;
        stSession.dwChannel = packet.m_dwChannel;
        stSession.dwLogoPictureValue = packet.m_cParameter.m_dwLogoPictureValue;
        // Copies kParameterCount elements, so the session's array must be at least as long as the
        // packet's.
        for (int i = 0; i < CPacketUploadLogoParameter::kParameterCount; ++i)
          stSession.adwLogoParameter[i] = packet.m_cParameter.m_arrParameter[i];
        stSession.dwLogoLength = packet.m_cParameter.m_dwBufLen;
        AnswerCreate(request, service, stSession, &CPacketUploadLogoCreateReply::m_dwCmdReply,
                     &CPacketUploadLogoCreateReply::m_dwMediaFlag);
      });
  table.Add<CPacketUploadLogoRelease>(
      [&store, &service](CDeviceRequest& request, CPacketUploadLogoRelease& packet) {
        AnswerRelease(request, service, packet.m_dwMediaFlag,
                      &CPacketUploadLogoReleaseReply::m_dwCmdReply);
      });

  using namespace NWFileUpload;
  table.Add<CPacketFileUploadCreate>(
      [&store, &service](CDeviceRequest& request, CPacketFileUploadCreate& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindUpload;
        // The sizeof gives the field's width only while m_acFileName is an array; as a pointer it
        // would cut names to the pointer's size.
        stSession.strName = Text(packet.m_acFileName, sizeof packet.m_acFileName);
        stSession.dwAnnouncedSize = packet.m_dwFileSize;
        // The upload's m_dwFileUse goes into the same session field that a download fills from
        // m_dwFileType, so the meaning of dwFileType depends on dwKind.
        stSession.dwFileType = packet.m_dwFileUse;
        AnswerCreate(request, service, stSession, &CPacketFileUploadCreateReply::m_dwCmdReply,
                     &CPacketFileUploadCreateReply::m_dwMediaFlag);
      });
  table.Add<CPacketFileUploadRelease>(
      [&store, &service](CDeviceRequest& request, CPacketFileUploadRelease& packet) {
        AnswerRelease(request, service, packet.m_dwMediaFlag,
                      &CPacketFileUploadReleaseReply::m_dwCmdReply);
      });
  table.Add<CPacketFileUploadSetLinkIDRequest>(
      [&store, &service](CDeviceRequest& request, CPacketFileUploadSetLinkIDRequest& packet) {
        AnswerLinkID<CPacketFileUploadSetLinkIDReply>(request, store, packet.m_dwMediaSession,
                                                      packet.m_dwLinkID);
      });

  using namespace NWFileDownload;
  // Unlike an upload, a download sets no dwAnnouncedSize, which keeps the session's initial value.
  table.Add<CPacketFileDownloadCreate>(
      [&store, &service](CDeviceRequest& request, CPacketFileDownloadCreate& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindDownload;
        stSession.strName = Text(packet.m_acFileName, sizeof packet.m_acFileName);
        stSession.dwFileType = packet.m_dwFileType;
        AnswerCreate(request, service, stSession, &CPacketFileDownloadCreateReply::m_dwCmdReply,
                     &CPacketFileDownloadCreateReply::m_dwMediaFlag);
      });
  table.Add<CPacketFileDownloadRelease>(
      [&store, &service](CDeviceRequest& request, CPacketFileDownloadRelease& packet) {
        AnswerRelease(request, service, packet.m_dwMediaFlag,
                      &CPacketFileDownloadReleaseReply::m_dwCmdReply);
      });
  table.Add<CPacketFileDownloadSetLinkIDRequest>(
      [&store, &service](CDeviceRequest& request, CPacketFileDownloadSetLinkIDRequest& packet) {
        AnswerLinkID<CPacketFileDownloadSetLinkIDReply>(request, store, packet.m_dwMediaSession,
                                                        packet.m_dwLinkID);
      });

  using namespace StreamPacket;
  table.Add<CPacketVoiceStreamCreateRequest>(
      [&store, &service](CDeviceRequest& request, CPacketVoiceStreamCreateRequest& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindVoice;
        stSession.dwChannel = packet.m_dwChannel;
        stSession.dwTransferMode = packet.m_dwTransferMode;
        stSession.dwVoiceMode = packet.m_dwVoiceMode;
        AnswerCreate(request, service, stSession, &CPacketVoiceStreamCreateReply::m_dwCmdReply,
                     &CPacketVoiceStreamCreateReply::m_dwMediaFlag);
      });
  // Start and stop only flip bStarted in the store's session. The verdict does not depend on the
  // flag's earlier value, so starting a started session is not refused here.
  table.Add<CPacketVoiceStreamStartRequest>(
      [&store, &service](CDeviceRequest& request, CPacketVoiceStreamStartRequest& packet) {
        CPacketVoiceStreamStartReply reply;
        reply.m_dwResult =
            store.Update(packet.m_dwMediaSession, [](tagSession& s) { s.bStarted = true; })
                ? 0
                : kUnknownSession;
        request.Reply(reply);
      });
  // Leaves the session and its media connection open, so the stream can be started again; the
  // destroy request is what releases them.
  table.Add<CPacketVoiceStreamStopRequest>(
      [&store, &service](CDeviceRequest& request, CPacketVoiceStreamStopRequest& packet) {
        CPacketVoiceStreamStopReply reply;
        reply.m_dwResult =
            store.Update(packet.m_dwMediaSession, [](tagSession& s) { s.bStarted = false; })
                ? 0
                : kUnknownSession;
        request.Reply(reply);
      });
  table.Add<CPacketVoiceStreamDestroyRequest>(
      [&store, &service](CDeviceRequest& request, CPacketVoiceStreamDestroyRequest& packet) {
        AnswerRelease(request, service, packet.m_dwMediaFlag,
                      &CPacketVoiceStreamDestroyReply::m_dwCmdReply);
      });
  table.Add<CPacketVoiceStreamSetLinkIDRequest>(
      [&store, &service](CDeviceRequest& request, CPacketVoiceStreamSetLinkIDRequest& packet) {
        AnswerLinkID<CPacketVoiceStreamSetLinkIDReply>(request, store, packet.m_dwMediaSession,
                                                       packet.m_dwLinkID);
      });
  table.Add<CPacketStreamTransferConnectRequest>(
      [&store, &service](CDeviceRequest& request, CPacketStreamTransferConnectRequest& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindStreamTransfer;
        // A negative channel wraps on conversion: -1 is stored as 4294967295.
        stSession.dwChannel = static_cast<uint32_t>(packet.m_nChannel);
        const auto& para = packet.m_cStreamTransferPara;
        // The order is fixed, as readers of anStreamWords find each value by index: 0 transfer
        // mode, 1 stream source, 2 video codec, 3 voice codec, 4 resolution, 5 OSD enable.
        const uint32_t adwWords[6] = {para.m_dwTransferMode,    para.m_dwStreamSourceValue,
                                      para.m_dwVideoCodecValue, para.m_dwVoiceCodecValue,
                                      para.m_dwResolutionValue, para.m_cOSDInformation.m_dwEnable};
        int32_t anWords[6];
        // The words are converted one by one to signed and keep their bit pattern, so 4294967295
        // becomes -1.
        for (int i = 0; i < 6; ++i) anWords[i] = static_cast<int32_t>(adwWords[i]);
        // Copies six words of 4 bytes, 24 in all, so anStreamWords must hold at least that many.
        std::memcpy(stSession.anStreamWords, anWords, sizeof anWords);
        stSession.strOSDText =
            Text(para.m_cOSDInformation.m_szOSDText, sizeof para.m_cOSDInformation.m_szOSDText);
        AnswerCreate(request, service, stSession, &CPacketStreamTransferConnectReply::m_dwCmdReply,
                     &CPacketStreamTransferConnectReply::m_dwMediaSessionID);
      });
  // Goes through the same release as the other kinds; only the identifier's field name differs,
  // m_dwMediaSessionID in place of m_dwMediaFlag.
  table.Add<CPacketStreamTransferDisconnectRequest>(
      [&store, &service](CDeviceRequest& request, CPacketStreamTransferDisconnectRequest& packet) {
        AnswerRelease(request, service, packet.m_dwMediaSessionID,
                      &CPacketStreamTransferDisconnectReply::m_dwCmdReply);
      });
}

}  // namespace DeviceSim

DEVICESIM_DEFINE_SERVICE(CTransferService)
