// Playback of recorded video, and synchronised groups of playbacks.

#include "CClassicInterface.h"
#include "CClient.h"
#include "CExportFrame.h"
#include "CGlobalObject.h"
#include "CHistoryStreamManager.h"
#include "KestoExport.h"
#include "SdkLog.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;
using ApplicationLayer::tagMediaResource;
using StreamPacket::CHistoryStream;

namespace {

// Creates and destroys playbacks of recorded video, moves them in time, sets their speed and
// callback, and joins two of them into a group. A create takes a slot in the client's playback
// table, opens the playback, inserts its channel and last enters it in the global media table,
// whose index becomes the caller's handle. Later calls go the other way: handle to entry, entry to
// client, client and slot index to playback object. Classic handles are passed to the classic
// interface instead, except in the two group calls, which work on this table alone.
constexpr uint32_t kMaxSingleStreamType = 5;
// As an upper limit it lets 1 to 15 through, which is every non-empty combination of the low four
// bits; 5, for instance, is bits 1 and 4 together.
constexpr uint32_t kMaxMultiStreamTypeBits = 15;
// One of these two entries is put to the version check, depending on which create was called.
constexpr uint32_t kFeatureHistoryChannel = 16;
constexpr uint32_t kFeatureHistoryChannelMultiType = 22;
// The device's feature entry that, at 1.0.0, asks for task types counted from 1000.
constexpr uint32_t kFeatureTaskTypeBase = 26;

// The calendar limits of a selection time; an hour of 24 and a minute or second of 60 pass, as
// devices write them for the end of a day. The year is not checked.
bool IsValidSelectionTime(const HistoryStreamTime& stTime) {
  // The day is held against 31 whatever the month, so 31 April passes, while month 0 or day 0 does
  // not. A time of 24:60:60 is the highest that passes.
  return stTime.m_wMonth >= 1 && stTime.m_wMonth <= 12 && stTime.m_wDay >= 1 &&
         stTime.m_wDay <= 31 && stTime.m_wHour <= 24 && stTime.m_wMinute <= 60 &&
         stTime.m_wSecond <= 60;
}

// The entry of a playback handle below 512; false when it is not open.
bool PlaybackEntry(uint32_t hStream, tagMediaResource& stEntry) {
  // The range test comes first, so a handle at or above kEntryCount is turned away before it is
  // used as an index into the table.
  if (hStream >= ApplicationLayer::CMediaResourceManager::kEntryCount) return false;
  ApplicationLayer::CMediaResourceManager& cTable =
      CGlobalObject::Instance().MediaResources();
  // The entry is filled into the caller's own struct, so its fields stay readable after the table
  // entry has been destroyed; the destroy call relies on this.
  return cTable.IsInUse(hStream) && cTable.GetMediaResource(hStream, stEntry) == 0;
}

bool FindClient(uint32_t hUser, CClient*& pClient) {
  // True guarantees a non-null pClient, but not a client that is running. Callers that need a
  // running one test IsNotRunning themselves, and only after this call.
  return CGlobalObject::Instance().ClientManager().Client(hUser, pClient) == 0 &&
         pClient != nullptr;
}

// The playback object of an entry's client; null when the index is beyond the table.
CHistoryStream* PlaybackOf(CClient& cClient, const tagMediaResource& stEntry) {
  // The kind of the entry is not looked at here. Callers check it first, because m_dwSessionIndex
  // is taken as a slot of the playback table.
  CHistoryStream* pStream = nullptr;
  if (cClient.GetHistoryStreamManager().HistoryStream(stEntry.m_dwSessionIndex, pStream) != 0)
    return nullptr;
  return pStream;
}

// Both creates after the checks of their arguments.
int Create(const CExportFrame& frame, int32_t* phStream, uint32_t hUser,
           const HistoryStreamCreatePara* pPara, uint32_t dwMaxStreamType, int32_t nTaskType,
           bool bMultiType) {
  // From the slot onwards each failing step undoes the ones before it, in reverse order, and
  // returns. A new step needs its undo added to every failure branch below it. *phStream is
  // written only on success.
  if (int nResult = frame.CheckStarted()) return nResult;
  // The null tests must stay in front, since the later terms read pPara. The end time is checked
  // only when it is enabled, so an unused one may hold anything. The stream type limit comes from
  // the calling export: type 9 is refused by the single create (limit 5) and passes in the
  // multi-type one (limit 15).
  if (pPara == nullptr || phStream == nullptr || CExportFrame::IsInvalidHandle(hUser) ||
      pPara->m_dwTransportType < 1 || pPara->m_dwTransportType > 2 ||
      !IsValidSelectionTime(pPara->m_stBeginTime) ||
      (pPara->m_dwEnableEndTime != 0 && !IsValidSelectionTime(pPara->m_stEndTime)) ||
      pPara->m_dwStreamType < 1 || pPara->m_dwStreamType > dwMaxStreamType)
    return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                        "KestoClient_HistoryStreamCreate Parameter Error\n");
  // Classic users pass the same argument checks as others but leave before the client lookup, the
  // version check and the task type shift, none of which apply to them.
  if (CExportFrame::IsClassicHandle(hUser)) {
    int32_t hClassic = 0;
    if (int nResult = ApplicationLayer::CClassicInterface::HistoryStreamConnect(pPara, hClassic,
                                                                                hUser))
      return frame.Fail(nResult);
    *phStream = hClassic;
    return CLIENT_RESULT_SUCCESS;
  }
  const int nUser = static_cast<int>(hUser);
  CClient* pClient = nullptr;
  if (!FindClient(hUser, pClient))
    return frame.NoClient(CLIENT_RESULT_NO_CLIENT,
                          "KestoClient_HistoryStreamCreate Get Client:[%d] Failed\n", nUser);
  if (pClient->IsNotRunning())
    return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                        "KestoClient_HistoryStreamCreate Client:[%d] Do Not Login\n", nUser);
  if (int nResult = pClient->GetUserSession().VersionCheck(
          bMultiType ? kFeatureHistoryChannelMultiType : kFeatureHistoryChannel))
    return frame.Refuse(nResult,
                        "KestoClient_HistoryStreamCreate Client:[%d] VersionCheck Failed\n", nUser);
  // The session itself is not used further down. Fetching it only makes sure that the client has a
  // command session before a playback slot is taken.
  NWCommunicationEngine::ICommandSession* pSession = nullptr;
  if (pClient->GetCommandClient().GetSession(pSession) != 0 || pSession == nullptr)
    return frame.Refuse(
        CLIENT_RESULT_NO_CLIENT,
        "KestoClient_HistoryStreamCreate Client:[%d] GetCommandClient::GetSession Failed\n", nUser);
  StreamPacket::CHistoryStreamManager& cTable = pClient->GetHistoryStreamManager();
  uint32_t dwIndex = 0;
  // From here on the slot is held, and every error return has to destroy dwIndex or the slot stays
  // occupied.
  if (cTable.Create(dwIndex) != 0)
    return frame.Refuse(
        CLIENT_RESULT_NO_FREE_SLOT,
        "KestoClient_HistoryStreamCreate Client:[%d] GetHistoryStreamManager::Create Failed\n",
        nUser);
  CHistoryStream* pStream = nullptr;
  if (cTable.HistoryStream(dwIndex, pStream) != 0 || pStream == nullptr) {
    cTable.Destroy(dwIndex);
    return frame.Refuse(CLIENT_RESULT_NO_FREE_SLOT,
                        "KestoClient_HistoryStreamCreate Client:[%d] Get HistoryStream:[%d] Failed\n",
                        nUser, static_cast<int>(dwIndex));
  }
  pStream->Reset();
  uint32_t dwTaskType = static_cast<uint32_t>(nTaskType);
  ApplicationLayer::tagFunctionVersion stVersion{};
  // The shift needs all three version parts to match. With entry 26 at 1.0.0 a task type of 3 is
  // sent on as 1003; with 1.0.1, or when the query fails, it stays 3.
  if (pClient->GetUserSession().GetFuncVersion(kFeatureTaskTypeBase, stVersion) == 0 &&
      stVersion.m_dwMajor == 1 && stVersion.m_dwMinor == 0 && stVersion.m_dwRevision == 0)
    dwTaskType += 1000;
  int nResult = bMultiType ? pStream->HistoryStreamCreateMultiType(hUser, pPara, dwTaskType)
                           : pStream->HistoryStreamCreate(hUser, pPara, dwTaskType);
  if (nResult != 0) {
    SdkLog("KestoClient_HistoryStreamCreate HistoryStreamCreate Failed error:%d\n", nResult);
    // The create failed, so only the slot is given back, without HistoryStreamDestroy. The
    // playback's own error code goes to the caller unchanged.
    cTable.Destroy(dwIndex);
    return nResult;
  }
  pStream->SetIndex(dwIndex);
  // A created playback has no channel until this insert. The sync call uses the same method to add
  // a second channel to it.
  if (int nInsert = pStream->HistoryStreamInsert(pPara->m_dwChannel)) {
    SdkLog("KestoClient_HistoryStreamCreate HistoryStreamInsert channel = %d Failed error:%d\n",
           static_cast<int>(pPara->m_dwChannel), nInsert);
    // The playback is open by now, so it is destroyed before its slot; pStream comes from that
    // slot and must not be used after the slot is gone.
    pStream->HistoryStreamDestroy();
    cTable.Destroy(dwIndex);
    return nInsert;
  }
  // These fields are all that later calls have to find their way back: the user handle leads to
  // the client, the session index to the slot. The channel is what the sync call compares.
  tagMediaResource stEntry{};
  stEntry.m_dwKind = ApplicationLayer::eMediaResourceHistoryStream;
  stEntry.m_dwUserHandle = hUser;
  stEntry.m_dwSessionIndex = dwIndex;
  stEntry.m_dwChannelOrSession = pPara->m_dwChannel;
  uint32_t hStream = 0;
  // The entry is made only after the playback is fully set up, so no handle exists for a
  // half-created one. Any failure here is reported as CLIENT_RESULT_NO_FREE_SLOT, whatever code
  // the table gave.
  if (CGlobalObject::Instance().MediaResources().CreateMedia(hStream, stEntry) !=
      0) {
    SdkLog("KestoClient_HistoryStreamCreate MediaResourceManager().CreateMedia Failed\n");
    pStream->HistoryStreamDestroy();
    cTable.Destroy(dwIndex);
    return CLIENT_RESULT_NO_FREE_SLOT;
  }
  // The client keeps its own record under the same handle; the destroy call removes it again with
  // DelMediaResource.
  pClient->AddMediaResource(hStream, stEntry);
  *phStream = static_cast<int32_t>(hStream);
  return CLIENT_RESULT_SUCCESS;
}

}  // namespace

KESTO_EXPORT int32_t KestoClient_HistoryStreamCreate(int32_t* phStream, uint32_t hUser,
                                                     const HistoryStreamCreatePara* pPara,
                                                     int32_t nTaskType) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The false selects the single-type path throughout: stream types 1 to 5, feature entry 16 and
    // HistoryStreamCreate.
    return Create(frame, phStream, hUser, pPara, kMaxSingleStreamType, nTaskType, false);
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamMultiTypeCreate(int32_t* phStream, uint32_t hUser,
                                                              const HistoryStreamCreatePara* pPara,
                                                              int32_t nTaskType) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    // The true selects feature entry 22 and HistoryStreamCreateMultiType. Both exports share the
    // messages in Create, so a failure of this one is also logged under the name
    // KestoClient_HistoryStreamCreate.
    return Create(frame, phStream, hUser, pPara, kMaxMultiStreamTypeBits, nTaskType, true);
  });
}

// Once the teardown starts, a failing step is only logged and the next one still runs, so the
// caller gets success and should treat the handle as gone. Errors are returned only while nothing
// has been changed yet.
KESTO_EXPORT int32_t KestoClient_HistoryStreamDestroy(uint32_t hStream) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hStream)) {
      const int nResult = ApplicationLayer::CClassicInterface::HistoryStreamDisconnect(hStream);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    tagMediaResource stEntry{};
    CClient* pClient = nullptr;
    // There is no running test here, unlike in the position and speed calls, so a playback can
    // still be destroyed after its client has stopped running.
    if (!PlaybackEntry(hStream, stEntry) ||
        stEntry.m_dwKind != ApplicationLayer::eMediaResourceHistoryStream ||
        !FindClient(stEntry.m_dwUserHandle, pClient))
      return frame.NoStreamEntry(CLIENT_RESULT_BAD_HANDLE);
    CHistoryStream* pStream = PlaybackOf(*pClient, stEntry);
    if (pStream == nullptr)
      return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                          "KestoClient_HistoryStreamDestroy Get HistoryStream:[%d] Failed\n",
                          static_cast<int>(stEntry.m_dwSessionIndex));
    // A frame callback ending its own playback: the media connection's stop would wait for this
    // very thread, and a playback left half destroyed would keep a running connection. Nothing
    // changes; the caller destroys it from another thread.
    if (pStream->IsOwnReceiveThread()) return frame.Fail(CLIENT_RESULT_FAILED);
    const int nHandle = static_cast<int>(hStream);
    // The global entry goes first, so that a new call with this handle no longer finds the
    // playback while it is being taken down. The steps after it work from the local copy in
    // stEntry.
    if (CGlobalObject::Instance().MediaResources().DestroyMedia(hStream) != 0)
      SdkLog("KestoClient_HistoryStreamDestroy DestroyMedia:[%d] Failed\n", nHandle);
    // This has to come before the slot is destroyed, because pStream points to the object held by
    // that slot.
    if (pStream->HistoryStreamDestroy() != 0)
      SdkLog("KestoClient_HistoryStreamDestroy HistoryStreamDestroy Failed\n");
    if (pClient->GetHistoryStreamManager().Destroy(stEntry.m_dwSessionIndex) != 0)
      SdkLog("KestoClient_HistoryStreamDestroy GetHistoryStreamManager::Destroy:[%d] Failed\n",
             static_cast<int>(stEntry.m_dwSessionIndex));
    if (pClient->DelMediaResource(hStream) != 0)
      SdkLog("KestoClient_HistoryStreamDestroy DelMediaResource:[%d] Failed\n", nHandle);
    return CLIENT_RESULT_SUCCESS;
  });
}

// Only modes 1 and 2 are accepted, for classic handles too, as the test stands above the classic
// branch. pTime is not const, so the playback is able to write to it. The group calls use mode 2
// with the begin of the selection to send a playback back to its start.
KESTO_EXPORT int32_t KestoClient_HistoryStreamPosition(uint32_t hStream, int32_t nMode,
                                                       HistoryStreamTime* pTime) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    if ((nMode != 1 && nMode != 2) || pTime == nullptr)
      return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hStream)) {
      const int nResult = ApplicationLayer::CClassicInterface::HistoryStreamPosition(
          hStream, static_cast<uint32_t>(nMode), pTime);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    tagMediaResource stEntry{};
    if (!PlaybackEntry(hStream, stEntry))
      return frame.NoStreamEntry(
          CLIENT_RESULT_BAD_ARGUMENT,
          "KestoClient_HistoryStreamPosition GetMediaResource Failed Index:[%d]\n",
          static_cast<int>(hStream));
    // A wrong handle or kind gives CLIENT_RESULT_BAD_ARGUMENT, while a missing or stopped client
    // or a missing playback gives CLIENT_RESULT_BAD_HANDLE, so a caller can tell the two groups
    // apart.
    if (stEntry.m_dwKind != ApplicationLayer::eMediaResourceHistoryStream)
      return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                          "KestoClient_HistoryStreamPosition MediaType:[%d] error\n",
                          static_cast<int>(stEntry.m_dwKind));
    const int nUser = static_cast<int>(stEntry.m_dwUserHandle);
    const int nChannel = static_cast<int>(stEntry.m_dwChannelOrSession);
    CClient* pClient = nullptr;
    if (!FindClient(stEntry.m_dwUserHandle, pClient))
      return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                          "KestoClient_HistoryStreamPosition Get Client:[%d] channel = %d Failed\n",
                          nUser, nChannel);
    if (pClient->IsNotRunning())
      return frame.Refuse(
          CLIENT_RESULT_BAD_HANDLE,
          "KestoClient_HistoryStreamPosition Client:[%d] channel = %d Do Not Login\n", nUser,
          nChannel);
    CHistoryStream* pStream = PlaybackOf(*pClient, stEntry);
    if (pStream == nullptr)
      return frame.Refuse(
          CLIENT_RESULT_BAD_HANDLE,
          "KestoClient_HistoryStreamPosition Get HistoryStream:[%d] channel = %d Failed\n",
          static_cast<int>(stEntry.m_dwSessionIndex), nChannel);
    if (int nResult = pStream->HistoryStreamPosition(nMode, pTime)) {
      SdkLog(
          "KestoClient_HistoryStreamPosition HistoryStreamPosition Failed HistoryStream:[%d] "
          "channel = %d\n",
          static_cast<int>(stEntry.m_dwSessionIndex), nChannel);
      return nResult;
    }
    return CLIENT_RESULT_SUCCESS;
  });
}

// The speed is not checked here, only converted to unsigned: -1 reaches the playback as
// 4294967295. Whether a value is accepted is decided by HistoryStreamControl or the classic
// interface.
KESTO_EXPORT int32_t KestoClient_HistoryStreamSetSpeed(uint32_t hStream, int32_t nSpeed) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // The code for an invalid handle differs between the exports: bad handle here, bad argument in
    // the destroy call, plain failure in the callback call. Callers may depend on each, so keep
    // them apart.
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (CExportFrame::IsClassicHandle(hStream)) {
      const int nResult = ApplicationLayer::CClassicInterface::HistoryStreamSetSpeed(
          hStream, static_cast<uint32_t>(nSpeed));
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    tagMediaResource stEntry{};
    CClient* pClient = nullptr;
    // The order matters: IsNotRunning may be called only after FindClient has set pClient. All
    // four cases end in the same CLIENT_RESULT_FAILED.
    if (!PlaybackEntry(hStream, stEntry) ||
        stEntry.m_dwKind != ApplicationLayer::eMediaResourceHistoryStream ||
        !FindClient(stEntry.m_dwUserHandle, pClient) || pClient->IsNotRunning())
      return frame.NoStreamEntry(CLIENT_RESULT_FAILED);
    CHistoryStream* pStream = PlaybackOf(*pClient, stEntry);
    if (pStream == nullptr) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    if (int nResult = pStream->HistoryStreamControl(CHistoryStream::eOperationSpeed,
                                                    static_cast<uint32_t>(nSpeed)))
      return frame.Fail(nResult);
    return CLIENT_RESULT_SUCCESS;
  });
}

KESTO_EXPORT int32_t KestoClient_HistoryStreamCB(uint32_t hStream, StreamMediaCallBack pfnCallBack,
                                                 void* pUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // A null callback is accepted: it stops delivery.
    if (CExportFrame::IsInvalidHandle(hStream)) return frame.Fail(CLIENT_RESULT_FAILED);
    // The classic call takes the same three values in another order, with the user pointer first
    // and the callback last.
    if (CExportFrame::IsClassicHandle(hStream)) {
      const int nResult =
          ApplicationLayer::CClassicInterface::StreamMediaCB(pUser, hStream, pfnCallBack);
      return nResult != 0 ? frame.Fail(nResult) : 0;
    }
    tagMediaResource stEntry{};
    CClient* pClient = nullptr;
    if (!PlaybackEntry(hStream, stEntry) ||
        stEntry.m_dwKind != ApplicationLayer::eMediaResourceHistoryStream ||
        !FindClient(stEntry.m_dwUserHandle, pClient))
      return frame.NoStreamEntry(CLIENT_RESULT_FAILED);
    CHistoryStream* pStream = PlaybackOf(*pClient, stEntry);
    if (pStream == nullptr) return frame.Fail(CLIENT_RESULT_BAD_HANDLE);
    // The public handle is passed along because the create call gives the playback only its slot
    // index, not this handle.
    return pStream->SetCallBack(static_cast<int32_t>(hStream), pfnCallBack, pUser);
  });
}

// Adds the channel of hDest to the playback of hStream, so that one playback drives both. The
// checks come first and change nothing; then hDest is paused, its channel is inserted into the
// first playback, that playback goes back to the start of its selection, and hDest is noted as a
// member. A failure in between starts hDest again.
KESTO_EXPORT int32_t KestoClient_HistoryStreamSync(uint32_t hStream, uint32_t hDest) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    // No classic form: a classic handle has no entry in this table either.
    tagMediaResource stEntry{};
    if (!PlaybackEntry(hStream, stEntry))
      return frame.NoStreamEntry(CLIENT_RESULT_BAD_ARGUMENT,
                                 "KestoClient_HistoryStreamSync GetMediaResource:[%d] \n",
                                 static_cast<int>(hStream));
    if (stEntry.m_dwKind != ApplicationLayer::eMediaResourceHistoryStream)
      return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT, "KestoClient_HistoryStreamSync MediaType:[%d] \n",
                          static_cast<int>(stEntry.m_dwKind));
    tagMediaResource stDest{};
    if (!PlaybackEntry(hDest, stDest))
      return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                          "KestoClient_HistoryStreamSync Dest GetMediaResource:[%d] \n",
                          static_cast<int>(hDest));
    if (stDest.m_dwKind != ApplicationLayer::eMediaResourceHistoryStream)
      return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                          "KestoClient_HistoryStreamSync Dest MediaType:[%d] \n",
                          static_cast<int>(stDest.m_dwKind));
    // Both playbacks are looked up in the table of one client below, so a pair from two clients
    // cannot be joined.
    if (stEntry.m_dwUserHandle != stDest.m_dwUserHandle)
      return frame.Refuse(CLIENT_RESULT_BAD_ARGUMENT,
                          "KestoClient_HistoryStreamSync Clietn:[%d] DestClient:[%d] is not equal\n",
                          static_cast<int>(stEntry.m_dwUserHandle),
                          static_cast<int>(stDest.m_dwUserHandle));
    const uint32_t dwDestChannel = stDest.m_dwChannelOrSession;
    // This also catches the same handle given twice, since an entry always has the same channel as
    // itself.
    if (stEntry.m_dwChannelOrSession == dwDestChannel)
      return frame.Refuse(
          CLIENT_RESULT_BAD_ARGUMENT,
          "KestoClient_HistoryStreamSync channel = %d destchannel = %d sync already\n",
          static_cast<int>(stEntry.m_dwChannelOrSession), static_cast<int>(dwDestChannel));
    const int nUser = static_cast<int>(stEntry.m_dwUserHandle);
    CClient* pClient = nullptr;
    if (!FindClient(stEntry.m_dwUserHandle, pClient))
      return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                          "KestoClient_HistoryStreamSync Get Client:[%d] Failed\n", nUser);
    if (pClient->IsNotRunning())
      return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                          "KestoClient_HistoryStreamSync Client:[%d] Do Not Login\n", nUser);
    CHistoryStream* pFirst = PlaybackOf(*pClient, stEntry);
    if (pFirst == nullptr)
      return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                          "KestoClient_HistoryStreamSync Client:[%d] Get HistoryStream:[%d] Failed\n",
                          nUser, static_cast<int>(stEntry.m_dwSessionIndex));
    // Members are compared by channel, not by object. If channel 3 is already in the group, a
    // different playback of channel 3 is refused as well. Empty member places are skipped by the
    // null test.
    for (uint32_t dwMember = 0; dwMember < CHistoryStream::kSyncMembers; ++dwMember) {
      CHistoryStream* pMember = nullptr;
      if (pFirst->GetSyncMember(dwMember, pMember) == 0 && pMember != nullptr &&
          pMember->GetChannel() == dwDestChannel)
        return frame.Refuse(CLIENT_RESULT_FAILED,
                            "KestoClient_HistoryStreamSync GetSyncHistoryStream tempchannel = %d "
                            "destchannel = %d sync already\n",
                            static_cast<int>(pMember->GetChannel()),
                            static_cast<int>(dwDestChannel));
    }
    CHistoryStream* pDest = PlaybackOf(*pClient, stDest);
    if (pDest == nullptr)
      return frame.Refuse(
          CLIENT_RESULT_BAD_HANDLE,
          "KestoClient_HistoryStreamSync Client:[%d] Get Dest HistoryStream:[%d] Failed\n", nUser,
          static_cast<int>(stDest.m_dwSessionIndex));
    // This is the first step that changes anything. The destination stops its own playing before
    // the first playback takes over its channel; if the pause fails there is nothing to undo.
    if (int nResult = pDest->HistoryStreamControl(CHistoryStream::eOperationPause, 0))
      return frame.Refuse(nResult,
                          "KestoClient_HistoryStreamSync HistoryStreamControl Failed Dest channel = %d",
                          static_cast<int>(dwDestChannel));
    if (int nResult = pFirst->HistoryStreamInsert(dwDestChannel)) {
      SdkLog("KestoClient_HistoryStreamSync HistoryStreamInsert Failed Dest channel = %d",
             static_cast<int>(dwDestChannel));
      // Undoes the pause. The result of this start is ignored, so that the caller gets the error
      // of the insert.
      pDest->HistoryStreamControl(CHistoryStream::eOperationStart, 0);
      return nResult;
    }
    HistoryStreamTime stBegin{};
    HistoryStreamTime stEnd{};
    // Only the begin is used, but the getter fills both ends. Going back to it makes the old and
    // the new channel start from the same point.
    pFirst->GetSelectionRange(stBegin, stEnd);
    if (int nResult = pFirst->HistoryStreamPosition(2, &stBegin)) {
      SdkLog(
          "KestoClient_HistoryStreamSync HistoryStreamPosition Failed HistoryStream:[%d] channel "
          "= %d\n",
          static_cast<int>(stEntry.m_dwSessionIndex), static_cast<int>(dwDestChannel));
      // Two steps have to be undone here, the pause and the insert; without the remove, the first
      // playback would keep a channel that no member stands for.
      pDest->HistoryStreamControl(CHistoryStream::eOperationStart, 0);
      pFirst->HistoryStreamRemove(dwDestChannel);
      return nResult;
    }
    // Recorded last, so the group lists only members whose channel is really in the playback. The
    // unsync call finds its partner through this record.
    pFirst->SetSyncMember(pDest, dwDestChannel);
    return CLIENT_RESULT_SUCCESS;
  });
}

// Takes hDest out of the group of hStream and lets it play by itself again. The two handles have
// distinct roles: hStream must be the one that was given first to the sync call, because only that
// playback holds the member record. Unknown handles give CLIENT_RESULT_BAD_HANDLE here, where the
// sync call answers with a bad argument.
KESTO_EXPORT int32_t KestoClient_HistoryStreamUnSync(uint32_t hStream, uint32_t hDest) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    if (int nResult = frame.CheckStarted()) return nResult;
    tagMediaResource stEntry{};
    if (!PlaybackEntry(hStream, stEntry))
      return frame.NoStreamEntry(
          CLIENT_RESULT_BAD_HANDLE,
          "KestoClient_HistoryStreamUnSync MediaResourceManager::GetMediaResource:[%d] Failed\n",
          static_cast<int>(hStream));
    if (stEntry.m_dwKind != ApplicationLayer::eMediaResourceHistoryStream)
      return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                          "KestoClient_HistoryStreamUnSync MediaType:[%d] Failed\n",
                          static_cast<int>(stEntry.m_dwKind));
    tagMediaResource stDest{};
    if (!PlaybackEntry(hDest, stDest))
      return frame.Refuse(
          CLIENT_RESULT_BAD_HANDLE,
          "KestoClient_HistoryStreamUnSync Dest MediaResourceManager::GetMediaResource:[%d] "
          "Failed\n",
          static_cast<int>(hDest));
    if (stDest.m_dwKind != ApplicationLayer::eMediaResourceHistoryStream)
      return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                          "KestoClient_HistoryStreamUnSync Dest MediaType:[%d] Failed\n",
                          static_cast<int>(stDest.m_dwKind));
    if (stEntry.m_dwUserHandle != stDest.m_dwUserHandle)
      return frame.Refuse(
          CLIENT_RESULT_BAD_ARGUMENT,
          "KestoClient_HistoryStreamUnSync Client:[%d] DestClient:[%d] is not equal\n",
          static_cast<int>(stEntry.m_dwUserHandle), static_cast<int>(stDest.m_dwUserHandle));
    const int nUser = static_cast<int>(stEntry.m_dwUserHandle);
    CClient* pClient = nullptr;
    if (!FindClient(stEntry.m_dwUserHandle, pClient))
      return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                          "KestoClient_HistoryStreamUnSync Get Client:[%d] Failed\n", nUser);
    if (pClient->IsNotRunning())
      return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                          "KestoClient_HistoryStreamUnSync Client:[%d] Do not Login\n", nUser);
    CHistoryStream* pFirst = PlaybackOf(*pClient, stEntry);
    if (pFirst == nullptr)
      return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                          "KestoClient_HistoryStreamUnSync Get HistoryStream:[%d] Failed\n",
                          static_cast<int>(stEntry.m_dwSessionIndex));
    CHistoryStream* pDest = PlaybackOf(*pClient, stDest);
    if (pDest == nullptr)
      return frame.Refuse(CLIENT_RESULT_BAD_HANDLE,
                          "KestoClient_HistoryStreamUnSync Get Dest HistoryStream:[%d] Failed\n",
                          static_cast<int>(stDest.m_dwSessionIndex));
    // kSyncMembers serves as the mark for not found, as valid places run from 0 to kSyncMembers -
    // 1. The match is by object here, not by channel, so another playback of the same channel does
    // not count as the member.
    uint32_t dwFound = CHistoryStream::kSyncMembers;
    for (uint32_t dwMember = 0; dwMember < CHistoryStream::kSyncMembers; ++dwMember) {
      CHistoryStream* pMember = nullptr;
      if (pFirst->GetSyncMember(dwMember, pMember) == 0 && pMember == pDest) dwFound = dwMember;
    }
    if (dwFound == CHistoryStream::kSyncMembers)
      return frame.Refuse(CLIENT_RESULT_FAILED,
                          "KestoClient_HistoryStreamUnSync Do not Find DestHistoryStream:[%d]\n",
                          static_cast<int>(hDest));
    const int nDestChannel = static_cast<int>(pDest->GetChannel());
    // From here on failures are logged and passed over. Stopping halfway would leave the
    // destination paused and still listed in the group.
    if (pFirst->HistoryStreamRemove(pDest->GetChannel()) != 0)
      SdkLog("KestoClient_HistoryStreamUnSync HistoryStreamRemove channel = %d Failed but continue\n",
             nDestChannel);
    HistoryStreamTime stBegin{};
    HistoryStreamTime stEnd{};
    pFirst->GetSelectionRange(stBegin, stEnd);
    // The remaining channels go back to the start of the selection, just as they do when a member
    // is added, so leaving a group also loses the current position.
    if (pFirst->HistoryStreamPosition(2, &stBegin) != 0)
      SdkLog(
          "KestoClient_HistoryStreamUnSync HistoryStreamPosition channel = %d Failed but continue\n",
          nDestChannel);
    // Ends the pause that the sync call put on the destination, now that its channel has been
    // taken out of the first playback.
    if (pDest->HistoryStreamControl(CHistoryStream::eOperationStart, 0) != 0)
      SdkLog(
          "KestoClient_HistoryStreamUnSync Dest HistoryStreamControl channel = %d Failed but "
          "continue\n",
          nDestChannel);
    // Clears the place found above even if the steps before it failed, so the destination no
    // longer counts as a member and its channel can be joined again.
    pFirst->ClearSyncMember(dwFound);
    return CLIENT_RESULT_SUCCESS;
  });
}
