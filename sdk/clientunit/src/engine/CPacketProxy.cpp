#include "CPacketProxy.h"

#include <algorithm>

#include "CCommandIDTable.h"
#include "CDeleteUserForceDefine.h"
#include "CDeleteUserForceReplyDefine.h"
#include "CPacketDeleteUserForceProcess.h"
#include "CPacketDeviceRegister.h"
#include "CPacketDeviceRegisterProcess.h"
#include "CPacketDeviceRegisterReply.h"
#include "CPacketEditionCheckReply.h"
#include "CPacketEventNotice.h"
#include "CPacketEventNoticeProcess.h"
#include "CPacketEventNoticeReply.h"
#include "CPacketEventSubscribeReply.h"
#include "CPacketEventUnsubscribeReply.h"
#include "CPacketGetCfgReply.h"
#include "CPacketHeartBeatNotice.h"
#include "CPacketHeartBeatNoticeProcess.h"
#include "CPacketHeartBeatNoticeReply.h"
#include "CPacketHeartBeatSubscribe.h"
#include "CPacketHeartBeatSubscribeReply.h"
#include "CPacketHeartBeatUnsubscribe.h"
#include "CPacketHeartBeatUnsubscribeReply.h"
#include "CPacketLoginGetFlagReply.h"
#include "CPacketLoginReply.h"
#include "CPacketLoginReplyProcess.h"
#include "CPacketLogoutReply.h"
#include "CPacketNullProcess.h"
#include "CPacketQueryLinkIDReply.h"
#include "CPacketQueryLinkIDRequest.h"
#include "CPacketSetCfgReply.h"
#include "SdkLog.h"
#include "CPacketRealStreamCreateRequest.h"
#include "CPacketRealStreamCreateReply.h"
#include "CPacketRealStreamStartRequest.h"
#include "CPacketRealStreamStartReply.h"
#include "CPacketRealStreamStopRequest.h"
#include "CPacketRealStreamStopReply.h"
#include "CPacketRealStreamDestroyRequest.h"
#include "CPacketRealStreamDestroyReply.h"
#include "CPacketRealStreamSetLinkIDRequest.h"
#include "CPacketRealStreamSetLinkIDReply.h"
// Transfers: transparent channel, logo upload, file upload and download, voice, stream transfer.
#include "CPacketFileDownloadCreateReply.h"
#include "CPacketFileDownloadReleaseReply.h"
#include "CPacketFileDownloadSetLinkIDReply.h"
#include "CPacketFileDownloadSetLinkIDRequest.h"
#include "CPacketFileUploadCreateReply.h"
#include "CPacketFileUploadReleaseReply.h"
#include "CPacketFileUploadSetLinkIDReply.h"
#include "CPacketFileUploadSetLinkIDRequest.h"
#include "CPacketStreamTransferConnectReply.h"
#include "CPacketStreamTransferConnectRequest.h"
#include "CPacketStreamTransferDisconnectReply.h"
#include "CPacketStreamTransferDisconnectRequest.h"
#include "CPacketTransparentChannelCreateReply.h"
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

namespace NWCommunicationEngine {

CPacketProxy::CPacketProxy() { AddClasses(); }

CPacketProxy::~CPacketProxy() = default;

void CPacketProxy::AddClasses() {
  AddClass<CmdPacket::CPacketSetCfgReply, CmdPacket::CPacketSetCfgReplyProcess>();
  AddClass<CmdPacket::CPacketGetCfgReply, CmdPacket::CPacketGetCfgReplyProcess>();
  AddClass<NWDeviceRegister::CPacketDeviceRegister, NWDeviceRegister::CPacketDeviceRegisterProcess>();
  AddClass<NWDeviceRegister::CPacketDeviceRegisterReply,
           NWDeviceRegister::CPacketDeviceRegisterReplyProcess>();
  AddClass<CmdPacket::CPacketLoginReply, CmdPacket::CPacketLoginReplyProcess>();
  AddClass<CmdPacket::CPacketLoginGetFlagReply, CmdPacket::CPacketLoginGetFlagReplyProcess>();
  AddClass<CmdPacket::CPacketLogoutReply, CmdPacket::CPacketLogoutReplyProcess>();
  AddClass<NWEventNotice::CPacketEventSubscribeReply,
           NWEventNotice::CPacketEventSubscribeReplyProcess>();
  AddClass<NWEventNotice::CPacketEventUnsubscribeReply,
           NWEventNotice::CPacketEventUnsubscribeReplyProcess>();
  AddClass<NWEventNotice::CPacketEventNotice, NWEventNotice::CPacketEventNoticeProcess>();
  AddClass<NWEventNotice::CPacketEventNoticeReply, NWEventNotice::CPacketEventNoticeReplyProcess>();
  AddClass<NWHeartBeat::CPacketHeartBeatSubscribe, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWHeartBeat::CPacketHeartBeatSubscribeReply,
           NWHeartBeat::CPacketHeartBeatSubscribeReplyProcess>();
  AddClass<NWHeartBeat::CPacketHeartBeatUnsubscribe, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWHeartBeat::CPacketHeartBeatUnsubscribeReply,
           NWHeartBeat::CPacketHeartBeatUnsubscribeReplyProcess>();
  AddClass<NWHeartBeat::CPacketHeartBeatNotice, NWHeartBeat::CPacketHeartBeatNoticeProcess>();
  AddClass<NWHeartBeat::CPacketHeartBeatNoticeReply,
           NWHeartBeat::CPacketHeartBeatNoticeReplyProcess>();
  AddClass<CmdPacket::CPacketEditionCheckReply, CmdPacket::CPacketEditionCheckReplyProcess>();
  AddClass<CmdPacket::CDeleteUserForceDefine, CmdPacket::CPacketDeleteUserForceProcess>();
  AddClass<CmdPacket::CDeleteUserForceReplyDefine, CmdPacket::CDeleteUserForceReplyDefineProcess>();
  AddClass<CmdPacket::CPacketQueryLinkIDRequest, CmdPacket::CPacketQueryLinkIDRequestProcess>();
  AddClass<CmdPacket::CPacketQueryLinkIDReply, CmdPacket::CPacketQueryLinkIDReplyProcess>();
  AddClass<NWRealStream::CPacketRealStreamCreateRequest, NWRealStream::CPacketRealStreamCreateRequestProcess>();
  AddClass<NWRealStream::CPacketRealStreamCreateReply, NWRealStream::CPacketRealStreamCreateReplyProcess>();
  AddClass<NWRealStream::CPacketRealStreamStartRequest, NWRealStream::CPacketRealStreamStartRequestProcess>();
  AddClass<NWRealStream::CPacketRealStreamStartReply, NWRealStream::CPacketRealStreamStartReplyProcess>();
  AddClass<NWRealStream::CPacketRealStreamStopRequest, NWRealStream::CPacketRealStreamStopRequestProcess>();
  AddClass<NWRealStream::CPacketRealStreamStopReply, NWRealStream::CPacketRealStreamStopReplyProcess>();
  AddClass<NWRealStream::CPacketRealStreamDestroyRequest, NWRealStream::CPacketRealStreamDestroyRequestProcess>();
  AddClass<NWRealStream::CPacketRealStreamDestroyReply, NWRealStream::CPacketRealStreamDestroyReplyProcess>();
  AddClass<NWRealStream::CPacketRealStreamSetLinkIDRequest, NWRealStream::CPacketRealStreamSetLinkIDRequestProcess>();
  AddClass<NWRealStream::CPacketRealStreamSetLinkIDReply, NWRealStream::CPacketRealStreamSetLinkIDReplyProcess>();
  // Transfers: transparent channel, logo upload, file upload and download, voice, stream
  // transfer.
  AddClass<NWTransparentChannel::CPacketTransparentChannelCreateReply,
           NWTransparentChannel::CPacketTransparentChannelCreateReplyProcess>();
  AddClass<NWTransparentChannel::CPacketTransparentChannelReleaseReply,
           NWTransparentChannel::CPacketTransparentChannelReleaseReplyProcess>();
  AddClass<NWTransparentChannel::CPacketTransparentChannelSetLinkIDRequest,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWTransparentChannel::CPacketTransparentChannelSetLinkIDReply,
           NWTransparentChannel::CPacketTransparentChannelSetLinkIDReplyProcess>();
  AddClass<NWRemoteCommand::CPacketUploadLogoCreateReply,
           NWRemoteCommand::CPacketUploadLogoCreateReplyProcess>();
  AddClass<NWRemoteCommand::CPacketUploadLogoRelease, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketUploadLogoReleaseReply,
           NWRemoteCommand::CPacketUploadLogoReleaseReplyProcess>();
  AddClass<NWFileUpload::CPacketFileUploadCreateReply,
           NWFileUpload::CPacketFileUploadCreateReplyProcess>();
  AddClass<NWFileUpload::CPacketFileUploadReleaseReply,
           NWFileUpload::CPacketFileUploadReleaseReplyProcess>();
  AddClass<NWFileUpload::CPacketFileUploadSetLinkIDRequest,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWFileUpload::CPacketFileUploadSetLinkIDReply,
           NWFileUpload::CPacketFileUploadSetLinkIDReplyProcess>();
  AddClass<NWFileDownload::CPacketFileDownloadCreateReply,
           NWFileDownload::CPacketFileDownloadCreateReplyProcess>();
  AddClass<NWFileDownload::CPacketFileDownloadReleaseReply,
           NWFileDownload::CPacketFileDownloadReleaseReplyProcess>();
  AddClass<NWFileDownload::CPacketFileDownloadSetLinkIDRequest,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWFileDownload::CPacketFileDownloadSetLinkIDReply,
           NWFileDownload::CPacketFileDownloadSetLinkIDReplyProcess>();
  AddClass<StreamPacket::CPacketVoiceStreamSetLinkIDRequest,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<StreamPacket::CPacketVoiceStreamSetLinkIDReply,
           StreamPacket::CPacketVoiceStreamSetLinkIDReplyProcess>();
  AddClass<StreamPacket::CPacketVoiceStreamCreateRequest,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<StreamPacket::CPacketVoiceStreamCreateReply,
           StreamPacket::CPacketVoiceStreamCreateReplyProcess>();
  AddClass<StreamPacket::CPacketVoiceStreamStartRequest,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<StreamPacket::CPacketVoiceStreamStartReply,
           StreamPacket::CPacketVoiceStreamStartReplyProcess>();
  AddClass<StreamPacket::CPacketVoiceStreamStopRequest,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<StreamPacket::CPacketVoiceStreamStopReply,
           StreamPacket::CPacketVoiceStreamStopReplyProcess>();
  AddClass<StreamPacket::CPacketVoiceStreamDestroyRequest,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<StreamPacket::CPacketVoiceStreamDestroyReply,
           StreamPacket::CPacketVoiceStreamDestroyReplyProcess>();
  AddClass<StreamPacket::CPacketStreamTransferConnectReply,
           StreamPacket::CPacketStreamTransferConnectReplyProcess>();
  AddClass<StreamPacket::CPacketStreamTransferDisconnectRequest,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<StreamPacket::CPacketStreamTransferDisconnectReply,
           StreamPacket::CPacketStreamTransferDisconnectReplyProcess>();
  AddClass<NWRemoteCommand::CPacketUploadLogoCreate, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<StreamPacket::CPacketStreamTransferConnectRequest,
           NWCommunicationEngine::CPacketNullProcess>();
}

void CPacketProxy::AddEntry(std::unique_ptr<IEntry> pEntry, uint32_t dwID) {
  int iReceivedIndex = CCommandIDTable::ReceivedIndex(dwID);
  pEntry->m_dwID = dwID;
  pEntry->m_bReceived = iReceivedIndex >= 0;
  pEntry->m_iOrder = iReceivedIndex >= 0 ? iReceivedIndex
                                         : static_cast<int>(CCommandIDTable::Entries().size());
  // Kept sorted by registration order, held-only classes last in the order they were added.
  auto position = std::upper_bound(
      m_entries.begin(), m_entries.end(), pEntry->m_iOrder,
      [](int iOrder, const std::unique_ptr<IEntry>& pOther) { return iOrder < pOther->m_iOrder; });
  m_entries.insert(position, std::move(pEntry));
}

const CPacketProxy::IEntry* CPacketProxy::FindEntry(uint32_t dwID) const {
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) {
    if (pEntry->m_dwID == dwID) return pEntry.get();
  }
  return nullptr;
}

IPacketProcess* CPacketProxy::GetProcess(uint32_t dwID) const {
  const IEntry* pEntry = FindEntry(dwID);
  return pEntry != nullptr ? const_cast<IEntry*>(pEntry)->Process() : nullptr;
}

std::vector<uint32_t> CPacketProxy::HeldIDs() const {
  std::vector<uint32_t> ids;
  ids.reserve(m_entries.size());
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) ids.push_back(pEntry->m_dwID);
  return ids;
}

int CPacketProxy::RegisterProcesses() {
  int iResult = 0;
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) {
    if (!pEntry->m_bReceived) continue;
    if (m_processor.Register(pEntry->m_dwID, pEntry->Process()) != 0) iResult = 1;
  }
  return iResult;
}

int CPacketProxy::RegisterFactories() {
  int iResult = 0;
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) {
    if (!pEntry->m_bReceived) continue;
    if (m_factory.Register(pEntry->m_dwID, pEntry->Factory()) != 0) {
      SDK_LOG_NUMBER(pEntry->m_dwID);
      iResult = 1;
    }
  }
  return iResult;
}

int CPacketProxy::UnRegisterFactories() {
  int iResult = 0;
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) {
    if (!pEntry->m_bReceived) continue;
    if (m_factory.UnRegister(pEntry->m_dwID, pEntry->Factory()) != 0) iResult = 1;
  }
  return iResult;
}

int CPacketProxy::UnRegisterProcesses() {
  int iResult = 0;
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) {
    if (!pEntry->m_bReceived) continue;
    if (m_processor.UnRegister(pEntry->m_dwID, pEntry->Process()) != 0) iResult = 1;
  }
  return iResult;
}

}  // namespace NWCommunicationEngine
