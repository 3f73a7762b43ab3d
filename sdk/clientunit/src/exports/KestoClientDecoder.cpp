// Decoder control: a decoder device pulls streams from sources and shows them on its outputs.
// Private protocol only; no decoder command has a classic counterpart. Each export is one request
// and reply on the logged-in decoder's command connection (CDecoderCommandCall); a failed
// exchange or a refusal gives 1 unless the export says otherwise, and the caller's record is
// written only on success.

#include <memory>
#include <new>

#include "CDecoderCommandCall.h"
#include "CDecoderRecordCopy.h"
#include "CExportFrame.h"
#include "CPacketDecoderChannelDisplayControl.h"
#include "CPacketDecoderChannelDisplayControlReply.h"
#include "CPacketDecoderChannelLogoSwitch.h"
#include "CPacketDecoderChannelLogoSwitchReply.h"
#include "CPacketDecoderDynamicDisconnect.h"
#include "CPacketDecoderDynamicDisconnectReply.h"
#include "CPacketDecoderDynamicInformation.h"
#include "CPacketDecoderDynamicInformationReply.h"
#include "CPacketDevicePlaybackGetOSD.h"
#include "CPacketDevicePlaybackGetOSDReply.h"
#include "CPacketGetDecoderChannelConfig.h"
#include "CPacketGetDecoderChannelConfigReply.h"
#include "CPacketGetDecoderChannelInformation.h"
#include "CPacketGetDecoderChannelInformationReply.h"
#include "CPacketGetDecoderChannelLoopConfig.h"
#include "CPacketGetDecoderChannelLoopConfigReply.h"
#include "CPacketGetDecoderChannelPlayStatus.h"
#include "CPacketGetDecoderChannelPlayStatusReply.h"
#include "CPacketGetDecoderChannelStatus.h"
#include "CPacketGetDecoderChannelStatusReply.h"
#include "CPacketGetDecoderConfig.h"
#include "CPacketGetDecoderConfigReply.h"
#include "CPacketGetDecoderDisplayConfig.h"
#include "CPacketGetDecoderDisplayConfigReply.h"
#include "CPacketGetDecoderLoopStatus.h"
#include "CPacketGetDecoderLoopStatusReply.h"
#include "CPacketGetDecoderStatus.h"
#include "CPacketGetDecoderStatusReply.h"
#include "CPacketGetDecoderVideoStandard.h"
#include "CPacketGetDecoderVideoStandardReply.h"
#include "CPacketSetDecoderChannelConfig.h"
#include "CPacketSetDecoderChannelConfigReply.h"
#include "CPacketSetDecoderChannelLoopConfig.h"
#include "CPacketSetDecoderChannelLoopConfigReply.h"
#include "CPacketSetDecoderChannelPlayStatus.h"
#include "CPacketSetDecoderChannelPlayStatusReply.h"
#include "CPacketSetDecoderChannelStatus.h"
#include "CPacketSetDecoderChannelStatusReply.h"
#include "CPacketSetDecoderConfig.h"
#include "CPacketSetDecoderConfigReply.h"
#include "CPacketSetDecoderDisplayConfig.h"
#include "CPacketSetDecoderDisplayConfigReply.h"
#include "CPacketSetDecoderVideoStandard.h"
#include "CPacketSetDecoderVideoStandardReply.h"
#include "EditionExports.h"
#include "KestoExport.h"

using ApplicationLayer::CDecoderCommandCall;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;
using NWRemoteCommand::CDecoderRecordCopy;

namespace {

// The feature of the on-screen time query in the feature version table.
constexpr int kFeatureDevicePlaybackOSD = 27;
// The verdict with which a decoder says a dynamic disconnect found nothing to stop.
constexpr uint32_t kVerdictNothingConnected = 38;

// The checks ahead of the exchange: the library state, then the record or output pointer where
// the command takes one.
int CheckEntry(const CExportFrame& frame, bool bRecordPresent,
               CExportFrame::CWhere where = CExportFrame::CWhere::current()) {
  // The library state comes first, so a null record given to a library that is not started is
  // answered with the state's result and not with CLIENT_RESULT_BAD_ARGUMENT. A default argument
  // is evaluated at the call, so where belongs to the export that called this helper; passing it
  // on keeps it from being made anew here.
  if (int nResult = frame.CheckStarted(where)) return nResult;
  // The exports read or write through the pointer without a further test, so this check has to
  // stay ahead of the first access to the record.
  if (!bRecordPresent) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT, where);
  return CLIENT_RESULT_SUCCESS;
}

// A verdict other than 0 is a refusal, answered with 1.
int CheckVerdict(const CExportFrame& frame, uint32_t dwVerdict,
                 CExportFrame::CWhere where = CExportFrame::CWhere::current()) {
  // The decoder's own number does not reach the caller: a verdict of 38 and a verdict of 5 both
  // come back as CLIENT_RESULT_FAILED. An export whose caller must tell verdicts apart has to test
  // the reply itself, as the dynamic disconnect does.
  return dwVerdict != 0 ? frame.Fail(CLIENT_RESULT_FAILED, where) : CLIENT_RESULT_SUCCESS;
}

// The loop configuration and the play state packets hold sixteen sources or sixty-four entries
// (tens of kilobytes): they live on the heap for the call, not on the caller's stack.
template <typename TPacket>
std::unique_ptr<TPacket> MakePacket() {
  // With nothrow a failed allocation gives a null pointer, not an exception, so each user tests
  // the pointer before touching the packet. The unique_ptr frees the packet on every return path.
  return std::unique_ptr<TPacket>(new (std::nothrow) TPacket);
}

}  // namespace

// The name is spelled out because __func__ would give DecoderDynamicConnect here, without the
// prefix under which the call is known to the frame.
int32_t ApplicationLayer::DecoderDynamicConnect(int32_t hUser, uint32_t dwChannel,
                                                const DecoderDynamicConnectPara* pPara) {
  // The lambda captures the arguments by reference. That holds because its result is what
  // RunExport returns, so it has run before the arguments go out of scope.
  return RunExport("KestoClient_DecoderDynamicConnect", [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pPara != nullptr)) return nResult;
    NWRemoteCommand::CPacketDecoderDynamicInformation request;
    request.m_dwChannel = dwChannel;
    // The three source descriptions are copied on each call, whatever kind of source is meant;
    // nothing here picks one of them. The caller's record therefore needs defined values in the
    // parts it does not use as well.
    CDecoderRecordCopy::FromRecord(pPara->m_stMediaServer, request.m_cMediaServerInformation);
    CDecoderRecordCopy::FromRecord(pPara->m_stPrivateServer, request.m_cPrivateServerInformation);
    CDecoderRecordCopy::FromRecord(pPara->m_stLocalHistory, request.m_cLocalHistoryInformation);
    NWRemoteCommand::CPacketDecoderDynamicInformationReply reply;
    // Exchange gives 0 when a reply has arrived; any other value is returned at once. The reply's
    // verdict is read after that test, since without an answer it would say nothing about the
    // decoder.
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    return CheckVerdict(frame, reply.m_dwCmdReply);
  });
}

// Stops what a dynamic connect started. Its answer separates three failures: the exchange did not
// complete, the decoder had nothing to stop, or the decoder refused. A caller can thus treat the
// second as already done.
KESTO_EXPORT int32_t KestoClient_DecoderDynamicDisconnect(int32_t hUser, uint32_t dwDecoderChannel,
                                                          uint32_t dwStreamType) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // There is no record or output pointer to test, so the state check stands alone in place of
    // CheckEntry.
    if (int nResult = frame.CheckStarted()) return nResult;
    NWRemoteCommand::CPacketDecoderDynamicDisconnect request;
    request.m_dwDecoderChannel = dwDecoderChannel;
    request.m_dwStreamType = dwStreamType;
    NWRemoteCommand::CPacketDecoderDynamicDisconnectReply reply;
    // CLIENT_RESULT_NO_ANSWER is passed as the result for a failed exchange, so that it can be
    // told from the two results a decoder's verdict leads to below.
    if (int nResult =
            CDecoderCommandCall::Exchange(frame, hUser, request, reply, CLIENT_RESULT_NO_ANSWER))
      return nResult;
    if (reply.m_dwCmdReply == 0) return CLIENT_RESULT_SUCCESS;
    // A verdict of 38 becomes CLIENT_RESULT_DECODER_DISCONNECT; another nonzero one, 5 for
    // example, becomes CLIENT_RESULT_DEVICE_REFUSED.
    const int nResult = reply.m_dwCmdReply == kVerdictNothingConnected
                            ? CLIENT_RESULT_DECODER_DISCONNECT
                            : CLIENT_RESULT_DEVICE_REFUSED;
    // The return value no longer holds the decoder's number, so the log line is where it can still
    // be found.
    return frame.Refuse(nResult, "KestoClient_DecoderDynamicDisconnect dwCmdReply %d\n",
                        static_cast<int>(reply.m_dwCmdReply));
  });
}

// Reads a channel's loop: the enable flag, the pool time and the list of sources. The request is
// small and stays on the stack, while the reply with its sources goes on the heap.
int32_t ApplicationLayer::DecoderGetChannelLoopConfig(int32_t hUser, uint32_t dwDecoderChannel,
                                                      DecoderLoopConfig* pConfig) {
  return RunExport("KestoClient_DecoderGetChannelLoopConfig",
                   [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pConfig != nullptr)) return nResult;
    NWRemoteCommand::CPacketGetDecoderChannelLoopConfig request;
    request.m_dwDecoderChannel = dwDecoderChannel;
    auto pReply = MakePacket<NWRemoteCommand::CPacketGetDecoderChannelLoopConfigReply>();
    // Running out of memory is answered like any other failure, with CLIENT_RESULT_FAILED, and
    // nothing has been sent to the decoder at this point.
    if (pReply == nullptr) return frame.Fail(CLIENT_RESULT_FAILED);
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, *pReply)) return nResult;
    // The verdict has to be tested before the first write to pConfig: after a refusal the caller's
    // record must still hold what it held before the call.
    if (int nResult = CheckVerdict(frame, pReply->m_dwCmdReply)) return nResult;
    // The fields are taken over as the decoder sent them; neither the flag nor the time is checked
    // against a range here.
    pConfig->m_dwEnable = pReply->m_dwEnable;
    pConfig->m_dwPoolTime = pReply->m_dwPoolTime;
    // All sixteen: a source the reply lacks is written with the zero fields of a fresh reply.
    for (int i = 0; i < pReply->m_arrSource.Count(); ++i)
      CDecoderRecordCopy::ToRecord(pReply->m_arrSource[i], pConfig->m_astSource[i]);
    return CLIENT_RESULT_SUCCESS;
  });
}

// The counterpart of the read above. Here the request is the large packet, so it is the one on the
// heap, and the reply, which is read for its verdict alone, is on the stack.
int32_t ApplicationLayer::DecoderSetChannelLoopConfig(int32_t hUser, uint32_t dwChannel,
                                                      const DecoderLoopConfig* pConfig) {
  return RunExport("KestoClient_DecoderSetChannelLoopConfig",
                   [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pConfig != nullptr)) return nResult;
    auto pRequest = MakePacket<NWRemoteCommand::CPacketSetDecoderChannelLoopConfig>();
    // The allocation is tested before the first field is set, because the pointer is dereferenced
    // from the next line on.
    if (pRequest == nullptr) return frame.Fail(CLIENT_RESULT_FAILED);
    pRequest->m_dwChannel = dwChannel;
    pRequest->m_dwEnable = pConfig->m_dwEnable;
    pRequest->m_dwPoolTime = pConfig->m_dwPoolTime;
    // The loop runs over the packet's array and not up to a number given by the caller, so every
    // source slot is sent. The record must be filled to its end, and its array must not be shorter
    // than the packet's.
    for (int i = 0; i < pRequest->m_arrSource.Count(); ++i)
      CDecoderRecordCopy::FromRecord(pConfig->m_astSource[i], pRequest->m_arrSource[i]);
    NWRemoteCommand::CPacketSetDecoderChannelLoopConfigReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, *pRequest, reply)) return nResult;
    return CheckVerdict(frame, reply.m_dwCmdReply);
  });
}

// Reads the loop state of one channel. The packets call the value the channel status; the export
// passes it on as the number received and does not reduce it to 0 or 1.
KESTO_EXPORT int32_t KestoClient_DecoderChannelGetLoopEnable(int32_t hUser,
                                                             uint32_t dwDecoderChannel,
                                                             uint32_t* pdwStatus) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // A null pdwStatus is refused before anything is sent, so the decoder is not asked for a value
    // that could not be delivered.
    if (int nResult = CheckEntry(frame, pdwStatus != nullptr)) return nResult;
    NWRemoteCommand::CPacketGetDecoderChannelStatus request;
    request.m_dwDecoderChannel = dwDecoderChannel;
    NWRemoteCommand::CPacketGetDecoderChannelStatusReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    // On a refusal the function leaves here and *pdwStatus keeps its old value, so the caller must
    // look at the result before using it.
    if (int nResult = CheckVerdict(frame, reply.m_dwCmdReply)) return nResult;
    *pdwStatus = reply.m_dwDecoderChannelStatus;
    return CLIENT_RESULT_SUCCESS;
  });
}

// Sets the loop state of one channel, leaving the source list and the pool time out of the
// request; those are set through DecoderSetChannelLoopConfig.
KESTO_EXPORT int32_t KestoClient_DecoderChannelSetLoopEnable(int32_t hUser,
                                                             uint32_t dwDecoderChannel,
                                                             uint32_t dwStatus) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    NWRemoteCommand::CPacketSetDecoderChannelStatus request;
    request.m_dwDecoderChannel = dwDecoderChannel;
    // The value is sent as given. No range is checked here, so a value the decoder does not take
    // can show up only as its verdict.
    request.m_dwDecoderChannelStatus = dwStatus;
    NWRemoteCommand::CPacketSetDecoderChannelStatusReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    return CheckVerdict(frame, reply.m_dwCmdReply);
  });
}

// Reads the loop state of the decoder's channels in a single exchange, where
// KestoClient_DecoderChannelGetLoopEnable asks for one channel. No field of the request is set,
// because the command names no channel.
KESTO_EXPORT int32_t KestoClient_DecoderGetLoopEnable(int32_t hUser, DecoderLoopStatusList* pList) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pList != nullptr)) return nResult;
    NWRemoteCommand::CPacketGetDecoderLoopStatus request;
    NWRemoteCommand::CPacketGetDecoderLoopStatusReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    if (int nResult = CheckVerdict(frame, reply.m_dwCmdReply)) return nResult;
    // The decoder's channel number is handed on unchecked, for the caller to judge how many
    // entries count.
    pList->m_dwChannelNumber = reply.m_dwChannelNumber;
    // The bound is the size of the packet's array, not m_dwChannelNumber. A large number in the
    // reply therefore cannot lengthen the loop, and the record's array has to be at least as long
    // as the packet's.
    for (int i = 0; i < reply.m_arrChannel.Count(); ++i)
      pList->m_adwChannel[i] = reply.m_arrChannel[i];
    return CLIENT_RESULT_SUCCESS;
  });
}

// Sends the decode mode and the decode channel numbers in m_adwDecChNum. A record filled by
// KestoClient_DecoderGetConfig can be changed and passed back here, but changes to its other
// fields have no effect.
KESTO_EXPORT int32_t KestoClient_DecoderSetConfig(int32_t hUser, const DecoderConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pConfig != nullptr)) return nResult;
    // The capacity and the channel numbers are the decoder's own: they are not sent.
    NWRemoteCommand::CPacketSetDecoderConfig request;
    // The mode is not checked against the values known to the library; accepting or refusing it is
    // left to the decoder.
    request.m_dwDecodeMode = pConfig->m_dwDecodeMode;
    // Each slot of the packet is filled from the slot with the same index, including those the
    // caller has no use for, so the record's array must be set throughout.
    for (int i = 0; i < request.m_arrDecChNum.Count(); ++i)
      request.m_arrDecChNum[i] = pConfig->m_adwDecChNum[i];
    NWRemoteCommand::CPacketSetDecoderConfigReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    return CheckVerdict(frame, reply.m_dwCmdReply);
  });
}

// Reads the configuration of the whole decoder, so the request carries no channel. It fills more
// of the record than the set export sends: the capacity and m_adwChannelNum come from the decoder
// alone.
KESTO_EXPORT int32_t KestoClient_DecoderGetConfig(int32_t hUser, DecoderConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pConfig != nullptr)) return nResult;
    NWRemoteCommand::CPacketGetDecoderConfig request;
    NWRemoteCommand::CPacketGetDecoderConfigReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    if (int nResult = CheckVerdict(frame, reply.m_dwCmdReply)) return nResult;
    pConfig->m_dwDecodeCapacity = reply.m_dwDecodeCapacity;
    pConfig->m_dwDecodeMode = reply.m_dwDecodeMode;
    // The two arrays of the reply each have their own size, so each is copied in its own loop with
    // its own bound. Merging the loops would tie one array to the other's length.
    for (int i = 0; i < reply.m_arrChannelNum.Count(); ++i)
      pConfig->m_adwChannelNum[i] = reply.m_arrChannelNum[i];
    for (int i = 0; i < reply.m_arrDecChNum.Count(); ++i)
      pConfig->m_adwDecChNum[i] = reply.m_arrDecChNum[i];
    return CLIENT_RESULT_SUCCESS;
  });
}

// Configures one decoder channel. The channel travels beside the configuration and not inside it,
// so one record can be sent to several channels in turn.
KESTO_EXPORT int32_t KestoClient_DecoderSetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                                         const DecoderChannelConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pConfig != nullptr)) return nResult;
    NWRemoteCommand::CPacketSetDecoderChannelConfig request;
    request.m_dwChannel = dwChannel;
    // The conversion lies in CDecoderRecordCopy, which the get export uses in the other direction.
    // A field added to the record needs both directions, or a value that was read would be lost on
    // writing back.
    CDecoderRecordCopy::FromRecord(*pConfig, request.m_cDecoderChannelConfig);
    NWRemoteCommand::CPacketSetDecoderChannelConfigReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    return CheckVerdict(frame, reply.m_dwCmdReply);
  });
}

// Reads the configuration of one channel into the same record type the set export takes, so the
// result can be altered and sent back.
KESTO_EXPORT int32_t KestoClient_DecoderGetChannelConfig(int32_t hUser, uint32_t dwChannel,
                                                         DecoderChannelConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pConfig != nullptr)) return nResult;
    NWRemoteCommand::CPacketGetDecoderChannelConfig request;
    request.m_dwChannel = dwChannel;
    NWRemoteCommand::CPacketGetDecoderChannelConfigReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    // The test stands between the exchange and the conversion, since a refused request leaves no
    // configuration worth handing over.
    if (int nResult = CheckVerdict(frame, reply.m_dwCmdReply)) return nResult;
    CDecoderRecordCopy::ToRecord(reply.m_cDecoderChannelConfig, *pConfig);
    return CLIENT_RESULT_SUCCESS;
  });
}

// The standard comes by pointer although it is just read, so null is possible and has to be
// refused before the value is fetched.
KESTO_EXPORT int32_t KestoClient_DecoderSetVideoStandard(int32_t hUser, uint32_t dwChannel,
                                                         const uint32_t* pdwStandard) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pdwStandard != nullptr)) return nResult;
    NWRemoteCommand::CPacketSetDecoderVideoStandard request;
    request.m_dwChannel = dwChannel;
    // The value goes out as the caller gave it, without a translation or a range check at this
    // level. The get export returns the number in the same way, so both speak the decoder's
    // numbering.
    request.m_cDecoderVideoStandardConfig.m_dwVideoStandard = *pdwStandard;
    NWRemoteCommand::CPacketSetDecoderVideoStandardReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    return CheckVerdict(frame, reply.m_dwCmdReply);
  });
}

// Reads the video standard of one channel; the pointer is an output here, and it is written once
// the exchange and the verdict are both good.
KESTO_EXPORT int32_t KestoClient_DecoderGetVideoStandard(int32_t hUser, uint32_t dwChannel,
                                                         uint32_t* pdwStandard) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pdwStandard != nullptr)) return nResult;
    NWRemoteCommand::CPacketGetDecoderVideoStandard request;
    request.m_dwChannel = dwChannel;
    NWRemoteCommand::CPacketGetDecoderVideoStandardReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    if (int nResult = CheckVerdict(frame, reply.m_dwCmdReply)) return nResult;
    *pdwStandard = reply.m_cDecoderVideoStandardConfig.m_dwVideoStandard;
    return CLIENT_RESULT_SUCCESS;
  });
}

// Reads what a channel is doing at present, as a single record. The name is again given as text,
// because __func__ would lack the prefix.
int32_t ApplicationLayer::DecoderGetChannelInformation(int32_t hUser, uint32_t dwChannel,
                                                       DecoderChannelInfo* pInfo) {
  return RunExport("KestoClient_DecoderGetChannelInformation",
                   [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pInfo != nullptr)) return nResult;
    NWRemoteCommand::CPacketGetDecoderChannelInformation request;
    request.m_dwChannel = dwChannel;
    // The reply is created before the exchange, so a lack of memory is noticed while no request is
    // on its way.
    auto pReply = MakePacket<NWRemoteCommand::CPacketGetDecoderChannelInformationReply>();
    if (pReply == nullptr) return frame.Fail(CLIENT_RESULT_FAILED);
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, *pReply)) return nResult;
    if (int nResult = CheckVerdict(frame, pReply->m_dwCmdReply)) return nResult;
    CDecoderRecordCopy::ToRecord(pReply->m_cDecoderChannelInformation, *pInfo);
    return CLIENT_RESULT_SUCCESS;
  });
}

// Reads the status of the decoder's channels at once. The request names no channel, and the reply
// is placed on the heap because of the size of its entry list.
KESTO_EXPORT int32_t KestoClient_DecoderChannelGetStatus(int32_t hUser, DecoderStatusList* pList) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pList != nullptr)) return nResult;
    NWRemoteCommand::CPacketGetDecoderStatus request;
    auto pReply = MakePacket<NWRemoteCommand::CPacketGetDecoderStatusReply>();
    if (pReply == nullptr) return frame.Fail(CLIENT_RESULT_FAILED);
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, *pReply)) return nResult;
    if (int nResult = CheckVerdict(frame, pReply->m_dwCmdReply)) return nResult;
    // This reference points into the reply on the heap, so it is good while pReply lives, which is
    // until the lambda returns.
    const NWRemoteCommand::CPacketDecoderChannelStatus& cStatus = pReply->m_cDecoderChannelStatus;
    pList->m_dwChannelNumber = cStatus.m_dwChannelNumber;
    // All sixty-four whatever the channel count says.
    for (int i = 0; i < cStatus.m_arrDecoderChannelStatusInfo.Count(); ++i)
      CDecoderRecordCopy::ToRecord(cStatus.m_arrDecoderChannelStatusInfo[i], pList->m_astEntry[i]);
    return CLIENT_RESULT_SUCCESS;
  });
}

// Sends a play control to one channel. Unlike the status list read by the next export, the control
// is a single parameter set, so the request stays on the stack.
KESTO_EXPORT int32_t KestoClient_DecoderChannelSetPlayStatus(
    int32_t hUser, uint32_t dwChannel, const DecoderPlayControlPara* pControl) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pControl != nullptr)) return nResult;
    NWRemoteCommand::CPacketSetDecoderChannelPlayStatus request;
    request.m_dwChannel = dwChannel;
    // The control code and its parameters are converted together and not examined here: a
    // combination that makes no sense for the channel has to be turned down by the decoder.
    CDecoderRecordCopy::FromRecord(*pControl, request.m_cDecoderSetPlayStatusParameter);
    NWRemoteCommand::CPacketSetDecoderChannelPlayStatusReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    return CheckVerdict(frame, reply.m_dwCmdReply);
  });
}

// Reads the play state of the decoder's channels in one exchange. A caller interested in one
// channel still receives the list and has to pick its entry.
KESTO_EXPORT int32_t KestoClient_DecoderChannelGetPlayStatus(int32_t hUser,
                                                             DecoderPlayStatusList* pList) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pList != nullptr)) return nResult;
    NWRemoteCommand::CPacketGetDecoderChannelPlayStatus request;
    auto pReply = MakePacket<NWRemoteCommand::CPacketGetDecoderChannelPlayStatusReply>();
    if (pReply == nullptr) return frame.Fail(CLIENT_RESULT_FAILED);
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, *pReply)) return nResult;
    if (int nResult = CheckVerdict(frame, pReply->m_dwCmdReply)) return nResult;
    const NWRemoteCommand::CPacketDecoderGetPlayStatusParameter& cStatus =
        pReply->m_cDecoderGetPlayStatusParameter;
    // The number is a statement of the decoder and does not steer the copy below.
    pList->m_dwChannelNumber = cStatus.m_dwChannelNumber;
    // The copy covers the packet's whole array. If the decoder says 4 channels, the entries after
    // the fourth are written too, so old contents of the caller's list do not survive there.
    for (int i = 0; i < cStatus.m_arrDecoderPlayStatusParameter.Count(); ++i)
      CDecoderRecordCopy::ToRecord(cStatus.m_arrDecoderPlayStatusParameter[i],
                                   pList->m_astEntry[i]);
    return CLIENT_RESULT_SUCCESS;
  });
}

// Switches the logo of one channel. The operation is a plain number that is passed to the decoder
// unchecked, so an unknown one is answered by the decoder's verdict and not with
// CLIENT_RESULT_BAD_ARGUMENT.
KESTO_EXPORT int32_t KestoClient_DecoderChannelLogoSwitch(int32_t hUser, uint32_t dwChannel,
                                                          uint32_t dwOperation) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    NWRemoteCommand::CPacketDecoderChannelLogoSwitch request;
    request.m_dwChannel = dwChannel;
    request.m_dwOperationCode = dwOperation;
    NWRemoteCommand::CPacketDecoderChannelLogoSwitchReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    return CheckVerdict(frame, reply.m_dwCmdReply);
  });
}

// The number selects a display channel and goes into m_dwDisplayChannel; it should not be mixed up
// with the decoder channel that the play and loop exports take.
KESTO_EXPORT int32_t KestoClient_DecoderChannelDisplayControl(
    int32_t hUser, uint32_t dwDisplayChannel, const DecoderDisplayControlPara* pControl) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pControl != nullptr)) return nResult;
    NWRemoteCommand::CPacketDecoderChannelDisplayControl request;
    request.m_dwDisplayChannel = dwDisplayChannel;
    CDecoderRecordCopy::FromRecord(*pControl, request.m_cDecoderDisplayStatus);
    NWRemoteCommand::CPacketDecoderChannelDisplayControlReply reply;
    if (int nResult = CDecoderCommandCall::Exchange(frame, hUser, request, reply)) return nResult;
    return CheckVerdict(frame, reply.m_dwCmdReply);
  });
}

// Configures one display output. It differs from the channel exports in how the handle is treated:
// eLookUpEveryHandle sends every handle through the client look-up, with no refusal of classic
// handles ahead of it.
KESTO_EXPORT int32_t KestoClient_DecoderSetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                                         const DecoderDisplayConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pConfig != nullptr)) return nResult;
    NWRemoteCommand::CPacketSetDecoderDisplayConfig request;
    request.m_dwDisplay = dwDisplay;
    CDecoderRecordCopy::FromRecord(*pConfig, request.m_cDecoderDisplayConfig);
    NWRemoteCommand::CPacketSetDecoderDisplayConfigReply reply;
    // The client look-up refuses a classic handle itself.
    if (int nResult =
            CDecoderCommandCall::Exchange(frame, hUser, request, reply, CLIENT_RESULT_FAILED,
                                          CDecoderCommandCall::eLookUpEveryHandle))
      return nResult;
    return CheckVerdict(frame, reply.m_dwCmdReply);
  });
}

// Reads the configuration of one display output. It treats the handle in the same way as the set
// export; if just one of the two changed its mode, a classic handle could get different answers
// from the pair.
KESTO_EXPORT int32_t KestoClient_DecoderGetDisplayConfig(int32_t hUser, uint32_t dwDisplay,
                                                         DecoderDisplayConfigPara* pConfig) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pConfig != nullptr)) return nResult;
    NWRemoteCommand::CPacketGetDecoderDisplayConfig request;
    request.m_dwDisplay = dwDisplay;
    NWRemoteCommand::CPacketGetDecoderDisplayConfigReply reply;
    // CLIENT_RESULT_FAILED is written out because the handle mode comes after it in the parameter
    // list and cannot be given without it.
    if (int nResult =
            CDecoderCommandCall::Exchange(frame, hUser, request, reply, CLIENT_RESULT_FAILED,
                                          CDecoderCommandCall::eLookUpEveryHandle))
      return nResult;
    if (int nResult = CheckVerdict(frame, reply.m_dwCmdReply)) return nResult;
    CDecoderRecordCopy::ToRecord(reply.m_cDecoderDisplayConfig, *pConfig);
    return CLIENT_RESULT_SUCCESS;
  });
}

// Asks for the on-screen time of a channel. The packets belong to the device playback commands and
// not to the decoder ones, yet the exchange runs through the same CDecoderCommandCall.
KESTO_EXPORT int32_t KestoClient_DecoderChannelGetOSDTime(int32_t hUser, uint32_t dwChannel,
                                                          DecoderOsdTime* pTime,
                                                          uint32_t dwReserve) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = CheckEntry(frame, pTime != nullptr)) return nResult;
    NWDeviceUIControl::CPacketDevicePlaybackGetOSD request;
    request.m_dwChannel = dwChannel;
    // The reserve value is forwarded as it came from the caller, not replaced with 0, so callers
    // should not leave it uninitialised.
    request.m_dwReserve = dwReserve;
    NWDeviceUIControl::CPacketDevicePlaybackGetOSDReply reply;
    // The result and the handle mode are written out so that the last argument, the feature number
    // 27, can be given. This is the one export here that passes a feature; the others leave that
    // argument to its default.
    if (int nResult = CDecoderCommandCall::Exchange(
            frame, hUser, request, reply, CLIENT_RESULT_FAILED,
            CDecoderCommandCall::eRefuseClassicHandle, kFeatureDevicePlaybackOSD))
      return nResult;
    // CheckVerdict is not used because the number is to be logged: a verdict of 5 gives
    // CLIENT_RESULT_FAILED and a line ending in err:5. The line bears the name
    // KestoClient_DevicePlaybackGetOSDTime, which is the one to search the log for.
    if (reply.m_dwCmdReply != 0)
      return frame.Refuse(CLIENT_RESULT_FAILED,
                          "KestoClient_DevicePlaybackGetOSDTime failed err:%d\n",
                          static_cast<int>(reply.m_dwCmdReply));
    // The time is converted after the verdict has passed, so *pTime is unchanged after a refusal.
    CDecoderRecordCopy::ToRecord(reply.m_cTime, *pTime);
    return CLIENT_RESULT_SUCCESS;
  });
}
