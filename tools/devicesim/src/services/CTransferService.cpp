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
#include "CVirtualDevice.h"

namespace DeviceSim {

namespace {

using tagSession = CTransferStore::tagSession;

// A refused or unknown session answers with this verdict.
constexpr uint32_t kUnknownSession = 1;

std::string Text(const char* pszField, std::size_t size) {
  return std::string(pszField, strnlen(pszField, size));
}

// The answer to a create: the new identifier, or 0 and the refusal.
template <typename TReply, typename TVerdict, typename TFlag>
void AnswerCreate(CDeviceRequest& request, CTransferStore& store, tagSession stSession,
                  TVerdict TReply::*pVerdict, TFlag TReply::*pFlag) {
  TReply reply;
  uint32_t dwRefusal = 0;
  const uint32_t dwFlag = store.Open(std::move(stSession), dwRefusal);
  reply.*pVerdict = dwFlag != 0 ? 0 : dwRefusal;
  reply.*pFlag = dwFlag;
  request.Reply(reply);
}

template <typename TReply, typename TVerdict>
void AnswerRelease(CDeviceRequest& request, CTransferStore& store, uint32_t dwFlag,
                   TVerdict TReply::*pVerdict) {
  TReply reply;
  reply.*pVerdict = store.Release(dwFlag) ? 0 : kUnknownSession;
  request.Reply(reply);
}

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

CTransferService::~CTransferService() { Stop(); }

int CTransferService::Start(CVirtualDevice& cDevice) {
  m_pDevice = &cDevice;
  CTransferStore::Register(cDevice, &m_cStore);
  return 0;
}

void CTransferService::Stop() {
  if (m_pDevice != nullptr) CTransferStore::Unregister(*m_pDevice);
  m_pDevice = nullptr;
}

void CTransferService::RegisterPackets(CDevicePacketTable& table) {
  CTransferStore& store = m_cStore;
  using namespace NWTransparentChannel;
  table.Add<CPacketTransparentChannelCreate>(
      [&store](CDeviceRequest& request, CPacketTransparentChannelCreate& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindTransparent;
        stSession.dwMajorType = packet.m_dwMajorType;
        stSession.dwMinorType = packet.m_dwMinorType;
        AnswerCreate(request, store, stSession, &CPacketTransparentChannelCreateReply::m_dwCmdReply,
                     &CPacketTransparentChannelCreateReply::m_dwMediaFlag);
      });
  table.Add<CPacketTransparentChannelRelease>(
      [&store](CDeviceRequest& request, CPacketTransparentChannelRelease& packet) {
        AnswerRelease(request, store, packet.m_dwMediaFlag,
                      &CPacketTransparentChannelReleaseReply::m_dwCmdReply);
      });
  table.Add<CPacketTransparentChannelSetLinkIDRequest>(
      [&store](CDeviceRequest& request, CPacketTransparentChannelSetLinkIDRequest& packet) {
        AnswerLinkID<CPacketTransparentChannelSetLinkIDReply>(
            request, store, packet.m_dwMediaSession, packet.m_dwLinkID);
      });

  using namespace NWRemoteCommand;
  table.Add<CPacketUploadLogoCreate>(
      [&store](CDeviceRequest& request, CPacketUploadLogoCreate& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindLogo;
        stSession.dwChannel = packet.m_dwChannel;
        stSession.dwLogoPictureValue = packet.m_cParameter.m_dwLogoPictureValue;
        for (int i = 0; i < CPacketUploadLogoParameter::kParameterCount; ++i)
          stSession.adwLogoParameter[i] = packet.m_cParameter.m_arrParameter[i];
        stSession.dwLogoLength = packet.m_cParameter.m_dwBufLen;
        AnswerCreate(request, store, stSession, &CPacketUploadLogoCreateReply::m_dwCmdReply,
                     &CPacketUploadLogoCreateReply::m_dwMediaFlag);
      });
  table.Add<CPacketUploadLogoRelease>(
      [&store](CDeviceRequest& request, CPacketUploadLogoRelease& packet) {
        AnswerRelease(request, store, packet.m_dwMediaFlag,
                      &CPacketUploadLogoReleaseReply::m_dwCmdReply);
      });

  using namespace NWFileUpload;
  table.Add<CPacketFileUploadCreate>(
      [&store](CDeviceRequest& request, CPacketFileUploadCreate& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindUpload;
        stSession.strName = Text(packet.m_acFileName, sizeof packet.m_acFileName);
        stSession.dwAnnouncedSize = packet.m_dwFileSize;
        stSession.dwFileType = packet.m_dwFileUse;
        AnswerCreate(request, store, stSession, &CPacketFileUploadCreateReply::m_dwCmdReply,
                     &CPacketFileUploadCreateReply::m_dwMediaFlag);
      });
  table.Add<CPacketFileUploadRelease>(
      [&store](CDeviceRequest& request, CPacketFileUploadRelease& packet) {
        AnswerRelease(request, store, packet.m_dwMediaFlag,
                      &CPacketFileUploadReleaseReply::m_dwCmdReply);
      });
  table.Add<CPacketFileUploadSetLinkIDRequest>(
      [&store](CDeviceRequest& request, CPacketFileUploadSetLinkIDRequest& packet) {
        AnswerLinkID<CPacketFileUploadSetLinkIDReply>(request, store, packet.m_dwMediaSession,
                                                      packet.m_dwLinkID);
      });

  using namespace NWFileDownload;
  table.Add<CPacketFileDownloadCreate>(
      [&store](CDeviceRequest& request, CPacketFileDownloadCreate& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindDownload;
        stSession.strName = Text(packet.m_acFileName, sizeof packet.m_acFileName);
        stSession.dwFileType = packet.m_dwFileType;
        AnswerCreate(request, store, stSession, &CPacketFileDownloadCreateReply::m_dwCmdReply,
                     &CPacketFileDownloadCreateReply::m_dwMediaFlag);
      });
  table.Add<CPacketFileDownloadRelease>(
      [&store](CDeviceRequest& request, CPacketFileDownloadRelease& packet) {
        AnswerRelease(request, store, packet.m_dwMediaFlag,
                      &CPacketFileDownloadReleaseReply::m_dwCmdReply);
      });
  table.Add<CPacketFileDownloadSetLinkIDRequest>(
      [&store](CDeviceRequest& request, CPacketFileDownloadSetLinkIDRequest& packet) {
        AnswerLinkID<CPacketFileDownloadSetLinkIDReply>(request, store, packet.m_dwMediaSession,
                                                        packet.m_dwLinkID);
      });

  using namespace StreamPacket;
  table.Add<CPacketVoiceStreamCreateRequest>(
      [&store](CDeviceRequest& request, CPacketVoiceStreamCreateRequest& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindVoice;
        stSession.dwChannel = packet.m_dwChannel;
        stSession.dwTransferMode = packet.m_dwTransferMode;
        stSession.dwVoiceMode = packet.m_dwVoiceMode;
        AnswerCreate(request, store, stSession, &CPacketVoiceStreamCreateReply::m_dwCmdReply,
                     &CPacketVoiceStreamCreateReply::m_dwMediaFlag);
      });
  table.Add<CPacketVoiceStreamStartRequest>(
      [&store](CDeviceRequest& request, CPacketVoiceStreamStartRequest& packet) {
        CPacketVoiceStreamStartReply reply;
        reply.m_dwResult =
            store.Update(packet.m_dwMediaSession, [](tagSession& s) { s.bStarted = true; })
                ? 0
                : kUnknownSession;
        request.Reply(reply);
      });
  table.Add<CPacketVoiceStreamStopRequest>(
      [&store](CDeviceRequest& request, CPacketVoiceStreamStopRequest& packet) {
        CPacketVoiceStreamStopReply reply;
        reply.m_dwResult =
            store.Update(packet.m_dwMediaSession, [](tagSession& s) { s.bStarted = false; })
                ? 0
                : kUnknownSession;
        request.Reply(reply);
      });
  table.Add<CPacketVoiceStreamDestroyRequest>(
      [&store](CDeviceRequest& request, CPacketVoiceStreamDestroyRequest& packet) {
        AnswerRelease(request, store, packet.m_dwMediaFlag,
                      &CPacketVoiceStreamDestroyReply::m_dwCmdReply);
      });
  table.Add<CPacketVoiceStreamSetLinkIDRequest>(
      [&store](CDeviceRequest& request, CPacketVoiceStreamSetLinkIDRequest& packet) {
        AnswerLinkID<CPacketVoiceStreamSetLinkIDReply>(request, store, packet.m_dwMediaSession,
                                                       packet.m_dwLinkID);
      });
  table.Add<CPacketStreamTransferConnectRequest>(
      [&store](CDeviceRequest& request, CPacketStreamTransferConnectRequest& packet) {
        tagSession stSession;
        stSession.dwKind = CTransferStore::eKindStreamTransfer;
        stSession.dwChannel = static_cast<uint32_t>(packet.m_nChannel);
        const auto& para = packet.m_cStreamTransferPara;
        const int32_t anWords[6] = {para.m_nTransferMode,    para.m_nStreamSourceValue,
                                    para.m_nVideoCodecValue, para.m_nVoiceCodecValue,
                                    para.m_nResolutionValue, para.m_cOSDInformation.m_nEnable};
        std::memcpy(stSession.anStreamWords, anWords, sizeof anWords);
        stSession.strOSDText =
            Text(para.m_cOSDInformation.m_acOSDText, sizeof para.m_cOSDInformation.m_acOSDText);
        AnswerCreate(request, store, stSession, &CPacketStreamTransferConnectReply::m_dwCmdReply,
                     &CPacketStreamTransferConnectReply::m_dwMediaSessionID);
      });
  table.Add<CPacketStreamTransferDisconnectRequest>(
      [&store](CDeviceRequest& request, CPacketStreamTransferDisconnectRequest& packet) {
        AnswerRelease(request, store, packet.m_dwMediaSessionID,
                      &CPacketStreamTransferDisconnectReply::m_dwCmdReply);
      });
}

}  // namespace DeviceSim

DEVICESIM_DEFINE_SERVICE(CTransferService)
