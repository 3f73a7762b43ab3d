// Exports that open, use and close streams, playbacks, queries, transfers, voice sessions and
// transparent channels: each takes a slot of the stream table whose index is the caller's handle.

#include "Brevan.h"
#include "BrevanRouting.h"
#include "KestoExport.h"

using Adapter_Routing::CClientProtocolBase;
using Adapter_Routing::CloseOperation;
using Adapter_Routing::OpenOperation;
using Adapter_Routing::StreamOperation;
using Adapter_Routing::TwoStreamOperation;

// The live stream exports write their trace lines around the routing.

KESTO_EXPORT int32_t Brevan_RealStreamConnect(int32_t* phStream, uint32_t hUser,
                                              const StreamConnectPara* pPara) {
  // The media type is read once, before the open, and kept for both trace lines. A null pPara
  // becomes -1 here, so tracing never dereferences it, while the null itself still goes on to
  // OpenOperation, whose result the caller gets.
  const int32_t nMediaType = pPara != nullptr ? pPara->m_nMediaType : -1;
  // The format takes signed numbers and hUser is unsigned, so it is cast for the log. Small
  // handles look the same either way, 3 stays 3, but a caller that passes 0xFFFFFFFF sees -1 in
  // the log rather than 4294967295.
  AdapterLog("Brevan_RealStreamConnect start.huser:%d,eMediaType:%d\n", static_cast<int32_t>(hUser),
             nMediaType);
  // The opening member travels together with the member that closes what it opened, and the two
  // must stay a matched pair: the disconnect named here is also the one
  // Brevan_RealStreamDisconnect uses. The arguments after the pair are the export's own extras for
  // the library. __func__ is evaluated directly in the export's body and so gives the export's
  // name; inside a lambda it would give the lambda's.
  int32_t nResult = OpenOperation(__func__, phStream, static_cast<int32_t>(hUser),
                                  &CClientProtocolBase::RealStreamConnect,
                                  &CClientProtocolBase::RealStreamDisconnect, pPara);
  // This line runs whatever OpenOperation returned, so phStream is tested before it is read and a
  // null one shows as -1. In the other cases the log shows what the caller's variable holds after
  // the call, which tells something about a stream only when ret reports success.
  AdapterLog("Brevan_RealStreamConnect end.ret:%d,huser:%d,hstream:%d,eMediaType:%d\n", nResult,
             static_cast<int32_t>(hUser), phStream != nullptr ? *phStream : -1, nMediaType);
  return nResult;
}

KESTO_EXPORT int32_t Brevan_RealStreamDisconnect(uint32_t hStream) {
  AdapterLog("Brevan_RealStreamDisconnect start.hstream:%d,\n", static_cast<int32_t>(hStream));
  // Closing needs just the closing member, since the handle alone leads to the stream's slot and
  // from there to the library that owns it. The result is kept in a variable, not returned at
  // once, so that the end line can report it.
  int32_t nResult = CloseOperation(__func__, static_cast<int32_t>(hStream),
                                   &CClientProtocolBase::RealStreamDisconnect);
  // hStream is a by-value copy, so the number can still be printed after the close. It matches the
  // start line of the same call, but a later stream may be given the same number, because handles
  // are table indexes.
  AdapterLog("Brevan_RealStreamDisconnect end.hstream:%d,ret:%d\n", static_cast<int32_t>(hStream),
             nResult);
  return nResult;
}

KESTO_EXPORT int32_t Brevan_StreamMediaControl(uint32_t hStream, uint32_t dwCommand) {
  AdapterLog("Brevan_StreamMediaControl start.hstream:%d\n", static_cast<int32_t>(hStream));
  // dwCommand follows the member pointer and is passed on without being interpreted. Neither trace
  // line shows it, so the log tells which stream was controlled and with what result, but not
  // which command was sent.
  int32_t nResult = StreamOperation(__func__, static_cast<int32_t>(hStream),
                                    &CClientProtocolBase::StreamMediaControl, dwCommand);
  AdapterLog("Brevan_StreamMediaControl end.hstream:%d,ret:%d\n", static_cast<int32_t>(hStream),
             nResult);
  return nResult;
}

// Every other open, close and stream operation.

KESTO_EXPORT int32_t Brevan_HistoryStreamCreate(int32_t* phStream, uint32_t hUser,
                                                const HistoryStreamCreatePara* pPara,
                                                int32_t nTaskType) {
  // The order after the two members matters: pPara comes first and nTaskType second, as in the
  // export's own signature. nTaskType is not range-checked here, so a value that the library does
  // not know has to be refused further down.
  return OpenOperation(__func__, phStream, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::HistoryStreamCreate,
                       &CClientProtocolBase::HistoryStreamDestroy, pPara, nTaskType);
}

KESTO_EXPORT int32_t Brevan_HistoryStreamMultiTypeCreate(int32_t* phStream, uint32_t hUser,
                                                         const HistoryStreamCreatePara* pPara,
                                                         int32_t nTaskType) {
  // Both ways of creating a history stream name the same destroy member. That is why there is no
  // separate multi-type destroy export: Brevan_HistoryStreamDestroy ends a handle from either
  // create, and the caller need not remember which one it used.
  return OpenOperation(__func__, phStream, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::HistoryStreamMultiTypeCreate,
                       &CClientProtocolBase::HistoryStreamDestroy, pPara, nTaskType);
}

KESTO_EXPORT int32_t Brevan_HistoryStreamDestroy(uint32_t hStream) {
  return CloseOperation(__func__, static_cast<int32_t>(hStream),
                        &CClientProtocolBase::HistoryStreamDestroy);
}

KESTO_EXPORT int32_t Brevan_HistoryStreamPosition(uint32_t hStream, int32_t nMode,
                                                  HistoryStreamTime* pTime) {
  // pTime is not const, so the call may write through it. A caller that needs its time unchanged
  // afterwards should pass a copy.
  return StreamOperation(__func__, static_cast<int32_t>(hStream),
                         &CClientProtocolBase::HistoryStreamPosition, nMode, pTime);
}

KESTO_EXPORT int32_t Brevan_HistoryStreamSync(uint32_t hStream, uint32_t hDest) {
  // hDest is an adapter handle just like hStream, so both go in as handles and not one as a handle
  // and one as a plain argument. Through StreamOperation only the first would be looked up, and
  // the library would receive the adapter's index for the second instead of its own handle.
  return TwoStreamOperation(__func__, static_cast<int32_t>(hStream), static_cast<int32_t>(hDest),
                            &CClientProtocolBase::HistoryStreamSync);
}

KESTO_EXPORT int32_t Brevan_HistoryStreamUnSync(uint32_t hStream, uint32_t hDest) {
  // The order of the two handles is the same as in Brevan_HistoryStreamSync. Both have the same
  // type, so swapping them would compile without a word.
  return TwoStreamOperation(__func__, static_cast<int32_t>(hStream), static_cast<int32_t>(hDest),
                            &CClientProtocolBase::HistoryStreamUnSync);
}

KESTO_EXPORT int32_t Brevan_HistoryStreamSetSpeed(uint32_t hStream, int32_t nSpeed) {
  return StreamOperation(__func__, static_cast<int32_t>(hStream),
                         &CClientProtocolBase::HistoryStreamSetSpeed, nSpeed);
}

KESTO_EXPORT int32_t Brevan_VoiceStreamConnect(int32_t* phVoice, uint32_t hUser,
                                               const VoiceStreamConnectPara* pPara) {
  // Voice sessions go through the same open path as media streams and draw their handles from the
  // same table. A voice handle and a stream handle are therefore both plain indexes, and the
  // compiler cannot tell a caller that it has mixed them up.
  return OpenOperation(__func__, phVoice, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::VoiceStreamConnect,
                       &CClientProtocolBase::VoiceStreamDisconnect, pPara);
}

KESTO_EXPORT int32_t Brevan_VoiceStreamDisconnect(uint32_t hVoice) {
  return CloseOperation(__func__, static_cast<int32_t>(hVoice),
                        &CClientProtocolBase::VoiceStreamDisconnect);
}

KESTO_EXPORT int32_t Brevan_VoiceStreamSend(uint32_t hVoice, const MediaDataBlock* pData) {
  return StreamOperation(__func__, static_cast<int32_t>(hVoice),
                         &CClientProtocolBase::VoiceStreamSend, pData);
}

KESTO_EXPORT int32_t Brevan_SetStreamMediaLinkID(uint32_t hStream, int32_t nLinkID) {
  // nLinkID is a plain value and not a handle, so it stays behind the member pointer and reaches
  // the library as the caller gave it.
  return StreamOperation(__func__, static_cast<int32_t>(hStream),
                         &CClientProtocolBase::SetStreamMediaLinkID, nLinkID);
}

KESTO_EXPORT int32_t Brevan_HistoryStreamQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                      const HistoryQueryPara* pPara) {
  return OpenOperation(__func__, phQuery, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::HistoryStreamQueryConnect,
                       &CClientProtocolBase::HistoryStreamQueryDisconnect, pPara);
}

KESTO_EXPORT int32_t Brevan_HistoryStreamMultiTypeQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                               const HistoryQueryPara* pPara) {
  // As with the history streams, the multi-type query shares its closing member with the plain
  // query, so Brevan_HistoryStreamQueryDisconnect serves both. Only the opening and the stepping
  // differ.
  return OpenOperation(__func__, phQuery, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::HistoryStreamMultiTypeQueryConnect,
                       &CClientProtocolBase::HistoryStreamQueryDisconnect, pPara);
}

KESTO_EXPORT int32_t Brevan_HistoryStreamQueryDisconnect(uint32_t hQuery) {
  return CloseOperation(__func__, static_cast<int32_t>(hQuery),
                        &CClientProtocolBase::HistoryStreamQueryDisconnect);
}

KESTO_EXPORT int32_t Brevan_HistoryStreamQueryNext(uint32_t hQuery, HistoryQueryResult* pResult) {
  return StreamOperation(__func__, static_cast<int32_t>(hQuery),
                         &CClientProtocolBase::HistoryStreamQueryNext, pResult);
}

KESTO_EXPORT int32_t Brevan_HistoryStreamMultiTypeQueryNext(uint32_t hQuery,
                                                            HistoryQueryResult* pResult) {
  // Both stepping exports fill the same HistoryQueryResult type and take the same kind of handle,
  // so this export does not check which connect call opened the query. The caller has to keep the
  // multi-type connect and the multi-type next together.
  return StreamOperation(__func__, static_cast<int32_t>(hQuery),
                         &CClientProtocolBase::HistoryStreamMultiTypeQueryNext, pResult);
}

KESTO_EXPORT int32_t Brevan_FileQueryConnect(int32_t* phQuery, int32_t hUser,
                                             const FileQueryPara* pPara) {
  // This export already takes hUser as int32_t, so the cast changes nothing. It keeps the call in
  // the same form as the exports with unsigned handles, where the conversion is real.
  return OpenOperation(__func__, phQuery, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::FileQueryConnect,
                       &CClientProtocolBase::FileQueryDisconnect, pPara);
}

KESTO_EXPORT int32_t Brevan_FileQueryDisconnect(int32_t hQuery) {
  return CloseOperation(__func__, static_cast<int32_t>(hQuery),
                        &CClientProtocolBase::FileQueryDisconnect);
}

KESTO_EXPORT int32_t Brevan_FileQueryNext(int32_t hQuery, FileQueryResult* pResult) {
  return StreamOperation(__func__, static_cast<int32_t>(hQuery),
                         &CClientProtocolBase::FileQueryNext, pResult);
}

KESTO_EXPORT int32_t Brevan_HistoryLogQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                   const LogQueryPara* pPara) {
  return OpenOperation(__func__, phQuery, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::HistoryLogQueryConnect,
                       &CClientProtocolBase::HistoryLogQueryDisconnect, pPara);
}

KESTO_EXPORT int32_t Brevan_HistoryLogQueryDisconnect(uint32_t hQuery) {
  return CloseOperation(__func__, static_cast<int32_t>(hQuery),
                        &CClientProtocolBase::HistoryLogQueryDisconnect);
}

KESTO_EXPORT int32_t Brevan_HistoryLogQueryNext(uint32_t hQuery, LogQueryEntry* pEntry) {
  return StreamOperation(__func__, static_cast<int32_t>(hQuery),
                         &CClientProtocolBase::HistoryLogQueryNext, pEntry);
}

KESTO_EXPORT int32_t Brevan_TransparentChannelConnect(int32_t* phChannel, uint32_t hUser,
                                                      const TransparentChannelPara* pPara) {
  // A transparent channel is opened under a login but afterwards used through its own handle: the
  // write and disconnect exports take phChannel's value and no longer need hUser.
  return OpenOperation(__func__, phChannel, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::TransparentChannelConnect,
                       &CClientProtocolBase::TransparentChannelDisconnect, pPara);
}

KESTO_EXPORT int32_t Brevan_TransparentChannelDisconnect(uint32_t hChannel) {
  return CloseOperation(__func__, static_cast<int32_t>(hChannel),
                        &CClientProtocolBase::TransparentChannelDisconnect);
}

KESTO_EXPORT int32_t Brevan_TransparentChannelWrite(uint32_t hChannel,
                                                    const MediaDataBlock* pData) {
  return StreamOperation(__func__, static_cast<int32_t>(hChannel),
                         &CClientProtocolBase::TransparentChannelWrite, pData);
}

KESTO_EXPORT int32_t Brevan_FileUploadConnect(int32_t* phStream, int32_t hUser,
                                              const FileUploadPara* pPara) {
  // The upload's handle lands in phStream and is the one that Brevan_FileUploadControl and
  // Brevan_FileUploadDisconnect expect, not the login's handle.
  return OpenOperation(__func__, phStream, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::FileUploadConnect,
                       &CClientProtocolBase::FileUploadDisconnect, pPara);
}

KESTO_EXPORT int32_t Brevan_FileUploadControl(int32_t hStream, int32_t nControl) {
  return StreamOperation(__func__, static_cast<int32_t>(hStream),
                         &CClientProtocolBase::FileUploadControl, nControl);
}

KESTO_EXPORT int32_t Brevan_FileUploadDisconnect(int32_t hStream) {
  return CloseOperation(__func__, static_cast<int32_t>(hStream),
                        &CClientProtocolBase::FileUploadDisconnect);
}

KESTO_EXPORT int32_t Brevan_FileDownloadConnect(int32_t* phStream, int32_t hUser,
                                                const FileDownloadPara* pPara) {
  return OpenOperation(__func__, phStream, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::FileDownloadConnect,
                       &CClientProtocolBase::FileDownloadDisconnect, pPara);
}

KESTO_EXPORT int32_t Brevan_FileDownloadControl(int32_t hStream, int32_t nControl) {
  // Upload and download have separate control members although their exports have the same
  // signature. A download handle belongs here and an upload handle in Brevan_FileUploadControl;
  // both are int32_t, so a mix-up compiles.
  return StreamOperation(__func__, static_cast<int32_t>(hStream),
                         &CClientProtocolBase::FileDownloadControl, nControl);
}

KESTO_EXPORT int32_t Brevan_FileDownloadDisconnect(int32_t hStream) {
  return CloseOperation(__func__, static_cast<int32_t>(hStream),
                        &CClientProtocolBase::FileDownloadDisconnect);
}

KESTO_EXPORT int32_t Brevan_StreamTransferConnect(int32_t* phTransfer, int32_t hUser,
                                                  int32_t nChannel,
                                                  const StreamTransferConnectPara* pPara) {
  // Here the extra arguments start with nChannel and end with pPara, unlike
  // Brevan_HistoryStreamCreate, where the structure comes first. The order follows the library
  // member and must not be evened out between the exports.
  return OpenOperation(__func__, phTransfer, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::StreamTransferConnect,
                       &CClientProtocolBase::StreamTransferDisconnect, nChannel, pPara);
}

KESTO_EXPORT int32_t Brevan_StreamTransferSend(int32_t hTransfer,
                                               const StreamTransferSendPara* pData) {
  return StreamOperation(__func__, static_cast<int32_t>(hTransfer),
                         &CClientProtocolBase::StreamTransferSend, pData);
}

KESTO_EXPORT int32_t Brevan_StreamTransferDisconnect(int32_t hTransfer) {
  return CloseOperation(__func__, static_cast<int32_t>(hTransfer),
                        &CClientProtocolBase::StreamTransferDisconnect);
}

KESTO_EXPORT int32_t Brevan_TransmitHistoryStreamQueryConnect(
    int32_t* phQuery, uint32_t hUser, const TransmitHistoryQueryPara* pPara) {
  // This query has its own disconnect member, so unlike the multi-type query it must not be closed
  // with Brevan_HistoryStreamQueryDisconnect. It needs the transmit disconnect export below.
  return OpenOperation(__func__, phQuery, static_cast<int32_t>(hUser),
                       &CClientProtocolBase::TransmitHistoryStreamQueryConnect,
                       &CClientProtocolBase::TransmitHistoryStreamQueryDisconnect, pPara);
}

KESTO_EXPORT int32_t Brevan_TransmitHistoryStreamQueryDisconnect(uint32_t hQuery) {
  return CloseOperation(__func__, static_cast<int32_t>(hQuery),
                        &CClientProtocolBase::TransmitHistoryStreamQueryDisconnect);
}

KESTO_EXPORT int32_t Brevan_TransmitHistoryStreamQueryNext(uint32_t hQuery,
                                                           HistoryQueryResult* pResult) {
  // The entry goes into the same HistoryQueryResult type as in the other history queries, so code
  // that reads results can be shared even though the handles need their own next and disconnect
  // calls.
  return StreamOperation(__func__, static_cast<int32_t>(hQuery),
                         &CClientProtocolBase::TransmitHistoryStreamQueryNext, pResult);
}
