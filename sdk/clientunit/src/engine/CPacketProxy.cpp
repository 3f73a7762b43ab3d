/*
 * Holds one entry for each packet class the client knows, pairing the class with the process that
 * handles it, and registers those pairs with the processor and the factory. The constructor fills
 * the list through AddClasses; AddEntry then looks up each id in CCommandIDTable and sorts the
 * entry into place. The four register and unregister methods walk that same list and pass over
 * entries whose id is not received. Held-only classes therefore stay available through GetProcess
 * and HeldIDs without taking a place in the dispatch tables.
 */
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
#include "CPacketFileQueryCreateReply.h"
#include "CPacketFileQueryNextReply.h"
#include "CPacketFileQueryReleaseReply.h"
#include "CPacketHistoryQueryCreateReply.h"
#include "CPacketHistoryQueryNextReply.h"
#include "CPacketHistoryQueryReleaseReply.h"
#include "CPacketLogQueryCreateReply.h"
#include "CPacketLogQueryNextReply.h"
#include "CPacketLogQueryReleaseReply.h"
#include "CPacketTransmitHistoryStreamQueryCreate.h"
#include "CPacketTransmitHistoryStreamQueryCreateReply.h"
#include "CPacketTransmitHistoryStreamQueryNext.h"
#include "CPacketTransmitHistoryStreamQueryRelease.h"
#include "CPacketTransmitHistoryStreamQueryNextReply.h"
#include "CPacketTransmitHistoryStreamQueryReleaseReply.h"
#include "CPacketHistoryStreamCreateReply.h"
#include "CPacketHistoryStreamDestroyReply.h"
#include "CPacketHistoryStreamPosReply.h"
#include "CPacketHistoryStreamCtlReply.h"
#include "CPacketHistoryStreamInsertReply.h"
#include "CPacketHistoryStreamRemoveReply.h"
#include "CPacketHisStreamSetLinkIDReply.h"
#include "CPacketHisStreamSetLinkIDRequest.h"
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
// The decoder commands: requests and replies.
#include "CPacketDecoderDynamicInformation.h"
#include "CPacketDecoderDynamicInformationReply.h"
#include "CPacketDecoderDynamicDisconnect.h"
#include "CPacketDecoderDynamicDisconnectReply.h"
#include "CPacketGetDecoderChannelLoopConfig.h"
#include "CPacketGetDecoderChannelLoopConfigReply.h"
#include "CPacketSetDecoderChannelLoopConfig.h"
#include "CPacketSetDecoderChannelLoopConfigReply.h"
#include "CPacketGetDecoderChannelStatus.h"
#include "CPacketGetDecoderChannelStatusReply.h"
#include "CPacketSetDecoderChannelStatus.h"
#include "CPacketSetDecoderChannelStatusReply.h"
#include "CPacketGetDecoderLoopStatus.h"
#include "CPacketGetDecoderLoopStatusReply.h"
#include "CPacketSetDecoderConfig.h"
#include "CPacketSetDecoderConfigReply.h"
#include "CPacketGetDecoderConfig.h"
#include "CPacketGetDecoderConfigReply.h"
#include "CPacketGetDecoderChannelInformation.h"
#include "CPacketGetDecoderChannelInformationReply.h"
#include "CPacketSetDecoderDisplayConfig.h"
#include "CPacketSetDecoderDisplayConfigReply.h"
#include "CPacketGetDecoderDisplayConfig.h"
#include "CPacketGetDecoderDisplayConfigReply.h"
#include "CPacketSetDecoderChannelConfig.h"
#include "CPacketSetDecoderChannelConfigReply.h"
#include "CPacketGetDecoderChannelConfig.h"
#include "CPacketGetDecoderChannelConfigReply.h"
#include "CPacketSetDecoderVideoStandard.h"
#include "CPacketSetDecoderVideoStandardReply.h"
#include "CPacketGetDecoderVideoStandard.h"
#include "CPacketGetDecoderVideoStandardReply.h"
#include "CPacketGetDecoderStatus.h"
#include "CPacketGetDecoderStatusReply.h"
#include "CPacketSetDecoderChannelPlayStatus.h"
#include "CPacketSetDecoderChannelPlayStatusReply.h"
#include "CPacketGetDecoderChannelPlayStatus.h"
#include "CPacketGetDecoderChannelPlayStatusReply.h"
#include "CPacketDecoderChannelLogoSwitch.h"
#include "CPacketDecoderChannelLogoSwitchReply.h"
#include "CPacketDecoderChannelDisplayControl.h"
#include "CPacketDecoderChannelDisplayControlReply.h"
#include "CPacketDevicePlaybackGetOSD.h"
#include "CPacketDevicePlaybackGetOSDReply.h"
// The remote command, front panel and screen split answers.
#include "CPacketRemoteImageCaptureReply.h"
#include "CPacketRemoteFileLockReply.h"
#include "CPacketRemoteRecordControlReply.h"
#include "CPacketRemoteAlarmoutControlReply.h"
#include "CPacketRemoteAlarmoutStateGetReply.h"
#include "CPacketRemoteAlarminStateGetReply.h"
#include "CPacketRemoteAlarmClearReply.h"
#include "CPacketRemoteRebootReply.h"
#include "CPacketRemoteForceIFrameReply.h"
#include "CPacketPtzControlReply.h"
#include "CPacketDataExistCheckReply.h"
#include "CPacketRemoteDiskGroupManageReply.h"
#include "CPacketRemoteGetDataSizeReply.h"
#include "CPacketSetScreenSplitModeReply.h"
#include "CPacketRemoteSetImageChromaDefaultReply.h"
#include "CPacketPanelGetStatusRequest.h"
#include "CPacketPanelGetStatusReply.h"
#include "CPacketPanelSetStatusRequest.h"
#include "CPacketPanelSetStatusReply.h"
#include "CPacketPanelControlRequest.h"
#include "CPacketPanelControlReply.h"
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

// The constructor builds the list but calls neither register method, so nothing is dispatched
// until RegisterProcesses and RegisterFactories have run.
CPacketProxy::CPacketProxy() { AddClasses(); }

// Calls no unregister method; the entries are freed by the unique_ptrs in m_entries. Registrations
// have to be taken back while the proxy still exists, because the unregister methods need those
// entries.
CPacketProxy::~CPacketProxy() = default;

// Lists the packet classes with their processes. The order of the calls does not matter for
// received ids, since AddEntry sorts them by their place in CCommandIDTable; it does decide the
// order among held-only classes. A new class needs its include above and a call here, and its id
// must be in the received part of the table before the register methods take it up. An id missing
// there causes no error: the class is held and quietly passed over during registration.
void CPacketProxy::AddClasses() {
  // The configuration commands appear here as replies alone; the matching requests are not among
  // the held classes.
  AddClass<CmdPacket::CPacketSetCfgReply, CmdPacket::CPacketSetCfgReplyProcess>();
  AddClass<CmdPacket::CPacketGetCfgReply, CmdPacket::CPacketGetCfgReplyProcess>();
  // Both directions of the device registration are handled: the message itself and its reply each
  // have a process of their own, so neither is dropped.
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
  // The notice and its reply both have working processes, unlike the subscribe and unsubscribe
  // pair above, where the replies alone are listed.
  AddClass<NWEventNotice::CPacketEventNotice, NWEventNotice::CPacketEventNoticeProcess>();
  AddClass<NWEventNotice::CPacketEventNoticeReply, NWEventNotice::CPacketEventNoticeReplyProcess>();
  // The heartbeat subscribe and unsubscribe requests are paired with the null process, while their
  // replies have their own. The notice further down is handled in both directions, so it must not
  // be switched to the null process along with them.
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
  // The forced removal of a user is handled as a message and as a reply. The process class for the
  // message follows the CPacket naming and the one for the reply does not, so the pairs cannot be
  // derived from the names.
  AddClass<CmdPacket::CDeleteUserForceDefine, CmdPacket::CPacketDeleteUserForceProcess>();
  AddClass<CmdPacket::CDeleteUserForceReplyDefine, CmdPacket::CDeleteUserForceReplyDefineProcess>();
  // The link id query is handled in both directions too: the request has a real process here,
  // whereas the SetLinkID requests of playback, voice, file transfer and the transparent channel
  // get the null process.
  AddClass<CmdPacket::CPacketQueryLinkIDRequest, CmdPacket::CPacketQueryLinkIDRequestProcess>();
  AddClass<CmdPacket::CPacketQueryLinkIDReply, CmdPacket::CPacketQueryLinkIDReplyProcess>();
  // The answers of the record, transmit, log and record file queries.
  AddClass<NWHistoryQuery::CPacketHistoryQueryCreateReply,
           NWHistoryQuery::CPacketHistoryQueryCreateReplyProcess>();
  AddClass<NWHistoryQuery::CPacketHistoryQueryNextReply,
           NWHistoryQuery::CPacketHistoryQueryNextReplyProcess>();
  AddClass<NWHistoryQuery::CPacketHistoryQueryReleaseReply,
           NWHistoryQuery::CPacketHistoryQueryReleaseReplyProcess>();
  // The forwarded query's requests are received too (a device that forwards them to the client);
  // a client only drops them.
  AddClass<NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryCreate,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryRelease,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryNext,
           NWCommunicationEngine::CPacketNullProcess>();
  // From here on the forwarded query's replies have their own processes, one for each of the steps
  // create, next and release.
  AddClass<NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryCreateReply,
           NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryCreateReplyProcess>();
  AddClass<NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryNextReply,
           NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryNextReplyProcess>();
  AddClass<NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryReleaseReply,
           NWTransmitHistoryStreamQuery::CPacketTransmitHistoryStreamQueryReleaseReplyProcess>();
  // The log and file queries follow the same create, next and release steps as the record query,
  // but list replies alone.
  AddClass<NWLogQuery::CPacketLogQueryCreateReply, NWLogQuery::CPacketLogQueryCreateReplyProcess>();
  AddClass<NWLogQuery::CPacketLogQueryNextReply, NWLogQuery::CPacketLogQueryNextReplyProcess>();
  AddClass<NWLogQuery::CPacketLogQueryReleaseReply,
           NWLogQuery::CPacketLogQueryReleaseReplyProcess>();
  AddClass<NWFileQuery::CPacketFileQueryCreateReply,
           NWFileQuery::CPacketFileQueryCreateReplyProcess>();
  AddClass<NWFileQuery::CPacketFileQueryNextReply, NWFileQuery::CPacketFileQueryNextReplyProcess>();
  AddClass<NWFileQuery::CPacketFileQueryReleaseReply,
           NWFileQuery::CPacketFileQueryReleaseReplyProcess>();
  // The answers of the playback requests.
  AddClass<StreamPacket::CPacketHistoryStreamCreateReply,
           StreamPacket::CPacketHistoryStreamCreateReplyProcess>();
  AddClass<StreamPacket::CPacketHistoryStreamDestroyReply,
           StreamPacket::CPacketHistoryStreamDestroyReplyProcess>();
  AddClass<StreamPacket::CPacketHistoryStreamPosReply,
           StreamPacket::CPacketHistoryStreamPosReplyProcess>();
  AddClass<StreamPacket::CPacketHistoryStreamCtlReply,
           StreamPacket::CPacketHistoryStreamCtlReplyProcess>();
  AddClass<StreamPacket::CPacketHistoryStreamInsertReply,
           StreamPacket::CPacketHistoryStreamInsertReplyProcess>();
  AddClass<StreamPacket::CPacketHistoryStreamRemoveReply,
           StreamPacket::CPacketHistoryStreamRemoveReplyProcess>();
  // Among the playback classes this is the single request. It gets the null process, and the reply
  // below keeps a real one.
  AddClass<StreamPacket::CPacketHisStreamSetLinkIDRequest, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<StreamPacket::CPacketHisStreamSetLinkIDReply,
           StreamPacket::CPacketHisStreamSetLinkIDReplyProcess>();
  // The live stream is the group where each request has its own process beside its reply, for
  // create, start, stop, destroy and the link id. Voice uses the same five steps further down but
  // gives its requests the null process, so the two groups are not interchangeable.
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
  // The decoder commands; a request that reaches a client is only dropped.
  AddClass<NWRemoteCommand::CPacketDecoderDynamicInformation, NWCommunicationEngine::CPacketNullProcess>();
  // In this group the replies have the null process as well, not just the requests. That sets the
  // decoder commands apart from the other replies in this method, which have a process class of
  // their own. Changing a decoder reply to a real process would make the dispatcher act on an
  // answer that it now leaves alone.
  AddClass<NWRemoteCommand::CPacketDecoderDynamicInformationReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketDecoderDynamicDisconnect, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketDecoderDynamicDisconnectReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderChannelLoopConfig, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderChannelLoopConfigReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderChannelLoopConfig, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderChannelLoopConfigReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderChannelStatus, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderChannelStatusReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderChannelStatus, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderChannelStatusReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderLoopStatus, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderLoopStatusReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderConfig, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderConfigReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderConfig, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderConfigReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderChannelInformation, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderChannelInformationReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderDisplayConfig, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderDisplayConfigReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderDisplayConfig, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderDisplayConfigReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderChannelConfig, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderChannelConfigReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderChannelConfig, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderChannelConfigReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderVideoStandard, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderVideoStandardReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderVideoStandard, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderVideoStandardReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderStatus, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderStatusReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderChannelPlayStatus, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketSetDecoderChannelPlayStatusReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderChannelPlayStatus, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketGetDecoderChannelPlayStatusReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketDecoderChannelLogoSwitch, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketDecoderChannelLogoSwitchReply, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketDecoderChannelDisplayControl, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWRemoteCommand::CPacketDecoderChannelDisplayControlReply, NWCommunicationEngine::CPacketNullProcess>();
  // The playback text query belongs to another namespace but is treated like the decoder commands:
  // null process for request and reply.
  AddClass<NWDeviceUIControl::CPacketDevicePlaybackGetOSD, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWDeviceUIControl::CPacketDevicePlaybackGetOSDReply, NWCommunicationEngine::CPacketNullProcess>();
  // The remote command, front panel and screen split answers.
  AddClass<NWRemoteCommand::CPacketRemoteImageCaptureReply,
           NWRemoteCommand::CPacketRemoteImageCaptureReplyProcess>();
  AddClass<NWRemoteCommand::CPacketRemoteFileLockReply,
           NWRemoteCommand::CPacketRemoteFileLockReplyProcess>();
  AddClass<NWRemoteCommand::CPacketRemoteRecordControlReply,
           NWRemoteCommand::CPacketRemoteRecordControlReplyProcess>();
  AddClass<NWRemoteCommand::CPacketRemoteAlarmoutControlReply,
           NWRemoteCommand::CPacketRemoteAlarmoutControlReplyProcess>();
  AddClass<NWRemoteCommand::CPacketRemoteAlarmoutStateGetReply,
           NWRemoteCommand::CPacketRemoteAlarmoutStateGetReplyProcess>();
  AddClass<NWRemoteCommand::CPacketRemoteAlarminStateGetReply,
           NWRemoteCommand::CPacketRemoteAlarminStateGetReplyProcess>();
  AddClass<NWRemoteCommand::CPacketRemoteAlarmClearReply,
           NWRemoteCommand::CPacketRemoteAlarmClearReplyProcess>();
  AddClass<NWRemoteCommand::CPacketRemoteRebootReply,
           NWRemoteCommand::CPacketRemoteRebootReplyProcess>();
  AddClass<NWRemoteCommand::CPacketRemoteForceIFrameReply,
           NWRemoteCommand::CPacketRemoteForceIFrameReplyProcess>();
  AddClass<NWRemoteCommand::CPacketPtzControlReply,
           NWRemoteCommand::CPacketPtzControlReplyProcess>();
  AddClass<NWRemoteCommand::CPacketDataExistCheckReply,
           NWRemoteCommand::CPacketDataExistCheckReplyProcess>();
  AddClass<NWRemoteCommand::CPacketRemoteDiskGroupManageReply,
           NWRemoteCommand::CPacketRemoteDiskGroupManageReplyProcess>();
  AddClass<NWRemoteCommand::CPacketRemoteGetDataSizeReply,
           NWRemoteCommand::CPacketRemoteGetDataSizeReplyProcess>();
  AddClass<NWRemoteCommand::CPacketSetScreenSplitModeReply,
           NWRemoteCommand::CPacketSetScreenSplitModeReplyProcess>();
  AddClass<NWRemoteCommand::CPacketRemoteSetImageChromaDefaultReply,
           NWRemoteCommand::CPacketRemoteSetImageChromaDefaultReplyProcess>();
  // The front panel commands are handled in both directions, each request and each reply with its
  // own process. The remote commands above them list replies alone.
  AddClass<NWRemoteCommand::CPacketPanelGetStatusRequest,
           NWRemoteCommand::CPacketPanelGetStatusRequestProcess>();
  AddClass<NWRemoteCommand::CPacketPanelGetStatusReply,
           NWRemoteCommand::CPacketPanelGetStatusReplyProcess>();
  AddClass<NWRemoteCommand::CPacketPanelSetStatusRequest,
           NWRemoteCommand::CPacketPanelSetStatusRequestProcess>();
  AddClass<NWRemoteCommand::CPacketPanelSetStatusReply,
           NWRemoteCommand::CPacketPanelSetStatusReplyProcess>();
  AddClass<NWRemoteCommand::CPacketPanelControlRequest,
           NWRemoteCommand::CPacketPanelControlRequestProcess>();
  AddClass<NWRemoteCommand::CPacketPanelControlReply,
           NWRemoteCommand::CPacketPanelControlReplyProcess>();
  // Transfers: transparent channel, logo upload, file upload and download, voice, stream
  // transfer.
  AddClass<NWTransparentChannel::CPacketTransparentChannelCreateReply,
           NWTransparentChannel::CPacketTransparentChannelCreateReplyProcess>();
  AddClass<NWTransparentChannel::CPacketTransparentChannelReleaseReply,
           NWTransparentChannel::CPacketTransparentChannelReleaseReplyProcess>();
  // The link id request gets the null process, while the create, release and link id replies are
  // handled. File upload and file download below repeat this pattern.
  AddClass<NWTransparentChannel::CPacketTransparentChannelSetLinkIDRequest,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<NWTransparentChannel::CPacketTransparentChannelSetLinkIDReply,
           NWTransparentChannel::CPacketTransparentChannelSetLinkIDReplyProcess>();
  AddClass<NWRemoteCommand::CPacketUploadLogoCreateReply,
           NWRemoteCommand::CPacketUploadLogoCreateReplyProcess>();
  // The logo upload has a release request here and its create request near the end of the method,
  // both with the null process. There is no link id pair for it, unlike the file transfers.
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
  // Voice requests are held with the null process and voice replies with real ones, in pairs for
  // link id, create, start, stop and destroy.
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
  // Stream transfer has two steps, connect and disconnect. The connect request is added at the
  // very end of the method, apart from its reply.
  AddClass<StreamPacket::CPacketStreamTransferConnectReply,
           StreamPacket::CPacketStreamTransferConnectReplyProcess>();
  AddClass<StreamPacket::CPacketStreamTransferDisconnectRequest,
           NWCommunicationEngine::CPacketNullProcess>();
  AddClass<StreamPacket::CPacketStreamTransferDisconnectReply,
           StreamPacket::CPacketStreamTransferDisconnectReplyProcess>();
  // The last two classes are requests with the null process. Their late position has no effect if
  // their ids are received; if they are held only, they come last in the list, because equal
  // orders keep the order of adding.
  AddClass<NWRemoteCommand::CPacketUploadLogoCreate, NWCommunicationEngine::CPacketNullProcess>();
  AddClass<StreamPacket::CPacketStreamTransferConnectRequest,
           NWCommunicationEngine::CPacketNullProcess>();
}

// Takes ownership of an entry, fills in its id, received flag and order, and inserts it in sorted
// position. The entry must not be null, as it is used at once. A duplicate id is not rejected: the
// second entry lands behind the first with the same order, FindEntry keeps returning the first,
// and the register methods offer both to the tables.
void CPacketProxy::AddEntry(std::unique_ptr<IEntry> pEntry, uint32_t dwID) {
  // One lookup decides both the flag and the order, so an entry marked as received has a valid
  // index as its order.
  int iReceivedIndex = CCommandIDTable::ReceivedIndex(dwID);
  pEntry->m_dwID = dwID;
  pEntry->m_bReceived = iReceivedIndex >= 0;
  // The size of the whole table lies above every received index. With 10 ids in the table and 6 of
  // them received, the received ones get orders 0 to 5 and any other class gets 10, which sorts it
  // behind them.
  pEntry->m_iOrder = iReceivedIndex >= 0 ? iReceivedIndex
                                         : static_cast<int>(CCommandIDTable::Entries().size());
  // Kept sorted by registration order, held-only classes last in the order they were added.
  auto position = std::upper_bound(
      m_entries.begin(), m_entries.end(), pEntry->m_iOrder,
      [](int iOrder, const std::unique_ptr<IEntry>& pOther) { return iOrder < pOther->m_iOrder; });
  // The position is computed before the move, since pEntry is empty afterwards. With orders 2, 5
  // and 10 in the list, a new 3 goes between 2 and 5, and a second 10 goes to the end. Inserting
  // may shift the unique_ptrs, but the entries they own stay where they are.
  m_entries.insert(position, std::move(pEntry));
}

// Searches from front to back because the list is sorted by registration order and not by id; a
// binary search on the id would miss entries. Held-only classes are found too, and an unknown id
// gives null.
const CPacketProxy::IEntry* CPacketProxy::FindEntry(uint32_t dwID) const {
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) {
    if (pEntry->m_dwID == dwID) return pEntry.get();
  }
  return nullptr;
}

// Returns null when no class with this id is held. A result does not mean that the id is
// registered with the processor, because held-only classes are found as well. The cast is needed
// since FindEntry returns a const entry, while Process() is called on a modifiable one.
IPacketProcess* CPacketProxy::GetProcess(uint32_t dwID) const {
  const IEntry* pEntry = FindEntry(dwID);
  return pEntry != nullptr ? const_cast<IEntry*>(pEntry)->Process() : nullptr;
}

// Returns a copy of the ids in list order: received ids first, by their place in the command
// table, then the held-only ones in the order they were added. Changing the result leaves the
// proxy untouched.
std::vector<uint32_t> CPacketProxy::HeldIDs() const {
  std::vector<uint32_t> ids;
  ids.reserve(m_entries.size());
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) ids.push_back(pEntry->m_dwID);
  return ids;
}

// Hands the process of each received entry to the processor. Because the list is sorted, the calls
// follow the order of the command table and not that of AddClasses. A failure does not stop the
// loop or undo earlier registrations: if the third of five is refused, the other four are still
// tried and the result is 1.
int CPacketProxy::RegisterProcesses() {
  int iResult = 0;
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) {
    // Keeps held-only classes out of the processor. The compile-time limit of 256 counts received
    // ids alone, so registering the others too would no longer be covered by that check.
    if (!pEntry->m_bReceived) continue;
    if (m_processor.Register(pEntry->m_dwID, pEntry->Process()) != 0) iResult = 1;
  }
  return iResult;
}

// Does for the factories what RegisterProcesses does for the handlers, with the same filter and
// the same rule of carrying on after a failure. A received packet needs both: the factory to
// create the object for its id and the process to handle it.
int CPacketProxy::RegisterFactories() {
  int iResult = 0;
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) {
    if (!pEntry->m_bReceived) continue;
    if (m_factory.Register(pEntry->m_dwID, pEntry->Factory()) != 0) {
      // Logs the refused id, since the result of 1 does not tell which entry failed or how many
      // did.
      SDK_LOG_NUMBER(pEntry->m_dwID);
      iResult = 1;
    }
  }
  return iResult;
}

// Takes the factories back using the same list and filter as the registration, so each id is
// paired again with the factory of its own entry. It carries on after a failure, and a result of 1
// means that at least one removal was refused.
int CPacketProxy::UnRegisterFactories() {
  int iResult = 0;
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) {
    if (!pEntry->m_bReceived) continue;
    if (m_factory.UnRegister(pEntry->m_dwID, pEntry->Factory()) != 0) iResult = 1;
  }
  return iResult;
}

// Counterpart of RegisterProcesses. It leaves m_entries unchanged, so the classes remain held and
// can be registered again later.
int CPacketProxy::UnRegisterProcesses() {
  int iResult = 0;
  for (const std::unique_ptr<IEntry>& pEntry : m_entries) {
    if (!pEntry->m_bReceived) continue;
    // The process is passed along with the id, so the entry has to be the one that was registered.
    if (m_processor.UnRegister(pEntry->m_dwID, pEntry->Process()) != 0) iResult = 1;
  }
  return iResult;
}

}  // namespace NWCommunicationEngine
