/*
 * Plays a list of recorded files from the device one after another and delivers their data to the
 * caller's callback. Connect needs the time range and the frozen file list; it opens the first
 * file and starts the switching thread, and control then plays or pauses. Arriving bytes pass
 * through the record reader to DisposePacket, which delivers data and wakes m_cGetStream to ask
 * for more. An end-of-file record signals the switching thread, which releases the file and opens
 * the next. m_lockControl serialises the caller's commands, m_lockSwitch the change of files;
 * where both are held, m_lockControl is taken first.
 */
#include "CHistoryStreamClassic.h"

#include <cstdio>
#include <cstring>
#include <system_error>

#include "CClientClassic.h"
#include "CGlobalObject.h"
#include "CHistoryStreamCreatReply.h"
#include "CMediaClientClassic.h"
#include "CMediaPacketHistoryStreamClassicDepict.h"
#include "CMediaPacketHistoryStreamClassicSetPosDepict.h"
#include "ClassicTime.h"
#include "SdkLog.h"
#include "SystemPlatform.h"
#include "TClassicByteRequest.h"
#include "TClassicResultPacket.h"
#include "tagDestroyParameter.h"

namespace ApplicationLayer {

namespace {

// Codes combine a bit for the kind with a number: 0x1001 is the answer bit with number 1, and
// kAnswerBit | 12 is 0x100C.
constexpr uint32_t kAnswerBit = 0x1000;
constexpr uint32_t kErrorBit = 0x2000;
constexpr uint32_t kEndOfFileBit = 0x4000;
constexpr uint32_t kAnswerData = 0x1001;
constexpr uint32_t kSwitchPauseMs = 10;

}  // namespace

CHistoryStreamClassic::CHistoryStreamClassic() {
  if (m_switchSignal.create() != 0) SDK_LOG_FAILED();
}

CHistoryStreamClassic::~CHistoryStreamClassic() {
  // The thread uses this object and has to be joined before the members go; destroying a joinable
  // std::thread ends the program.
  StopSwitchThread();
  m_cGetStream.Destroy();
}

// Only clears fields: it neither joins the switching thread nor closes a connection, so Disconnect
// has to come before it.
void CHistoryStreamClassic::Reset() {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  m_vecFiles.clear();
  m_dwCurrentFile.store(0);
  m_dwFileCount.store(0);
  m_wDeviceStreamID.store(kNoStreamID);
  m_bInCallBack.store(false);
  m_bPlaying.store(false);
  m_bConnected.store(false);
  m_bEndOfFile.store(false);
  m_bPlayFlag.store(false);
  m_bDestroyQueued.store(false);
  m_pfnCallBack.store(nullptr);
  m_pUser.store(nullptr);
  m_pClient.store(nullptr);
  m_bMediaSlot.store(false);
  m_eState.store(eStateIdle);
}

void CHistoryStreamClassic::SetTimeRange(const TimeBlock& stStart, const TimeBlock& stEnd) {
  m_stRequestStart = stStart;
  m_stRequestEnd = stEnd;
  m_stPosition = stStart;
}

void CHistoryStreamClassic::AddFileEntry(const tagHistoryFileEntryClassic& stEntry) {
  m_vecFiles.push_back(stEntry);
  // The name is later read as a string, so the last byte is forced to be a terminator.
  m_vecFiles.back().m_acFileName[sizeof stEntry.m_acFileName - 1] = '\0';
  // While the list is being built this field serves as its counter: after three entries it is 3,
  // FreezeFileCount keeps that as the file count, and Connect sets the field back to 0 for
  // playing.
  m_dwCurrentFile.store(static_cast<uint32_t>(m_vecFiles.size()));
}

uint32_t CHistoryStreamClassic::FreezeFileCount() {
  m_dwFileCount.store(m_dwCurrentFile.load());
  return m_dwFileCount.load();
}

void CHistoryStreamClassic::SetFrameCallBack(StreamMediaCallBack pfnCallBack, void* pUser) {
  m_pUser.store(pUser);
  m_pfnCallBack.store(pfnCallBack);
}

// Gives -1, 0 or 1 for a earlier than, equal to or later than b, compared in whole seconds.
int CHistoryStreamClassic::CompareTimes(const TimeBlock& a, const TimeBlock& b) {
  const int64_t iA = ClassicTime::CalendarSeconds(a);
  const int64_t iB = ClassicTime::CalendarSeconds(b);
  return iA < iB ? -1 : (iA > iB ? 1 : 0);
}

void CHistoryStreamClassic::FormatTime(const HistoryStreamTime& stTime, char (&acText)[15]) {
  // The remainders hold each field to its digits, so the text is 14 characters and the terminator,
  // which fills the array exactly.
  std::snprintf(acText, sizeof acText, "%04u%02u%02u%02u%02u%02u", stTime.m_wYear % 10000u,
                stTime.m_wMonth % 100u, stTime.m_wDay % 100u, stTime.m_wHour % 100u,
                stTime.m_wMinute % 100u, stTime.m_wSecond % 100u);
}

// Picks the request by how the span from position to end lies against the file. For a file from
// 10:00 to 11:00, the span 10:20 to 10:40 gives 3, 9:00 to 10:40 gives 2, 10:20 to 12:00 gives 1
// and 9:00 to 12:00 gives 4. A span of 11:30 to 12:00 misses the file and gives 0.
uint32_t CHistoryStreamClassic::SelectVariant(const TimeBlock& stPosition, const TimeBlock& stEnd,
                                              const tagHistoryFileEntryClassic& stFile) {
  const int iPositionToStart = CompareTimes(stPosition, stFile.m_stStart);
  const int iEndToEnd = CompareTimes(stEnd, stFile.m_stEnd);
  if (iPositionToStart >= 0 && iEndToEnd <= 0) return 3;
  if (iPositionToStart < 0 && CompareTimes(stFile.m_stStart, stEnd) <= 0 && iEndToEnd <= 0)
    return 2;
  if (iPositionToStart >= 0 && CompareTimes(stPosition, stFile.m_stEnd) <= 0 && iEndToEnd > 0)
    return 1;
  if (iPositionToStart < 0 && iEndToEnd > 0) return 4;
  return 0;
}

NWCommunicationEngine::CMediaClientClassic* CHistoryStreamClassic::MediaClient() {
  CClientClassic* pClient = m_pClient.load();
  if (pClient == nullptr || !m_bMediaSlot.load()) return nullptr;
  return pClient->GetMediaClient(m_dwMediaIndex.load());
}

void CHistoryStreamClassic::StopMediaClient() {
  NWCommunicationEngine::CMediaClientClassic* pMedia = MediaClient();
  if (pMedia == nullptr || !pMedia->IsConnected()) return;
  // Tells SessionDisconnect that this stop is intended; otherwise a change of files could be taken
  // for a lost connection and destroy the playback.
  m_bClosingMedia.store(true);
  if (pMedia->Stop() != 0) SDK_LOG_FAILED();
  m_bClosingMedia.store(false);
}

int CHistoryStreamClassic::Connect(CClientClassic* pClient, const HistoryStreamCreatePara* pPara) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  m_bPlayFlag.store(false);
  if (pClient == nullptr || pPara == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  m_pClient.store(pClient);
  m_dwChannel.store(pPara->m_dwChannel);
  uint32_t dwIndex = 0;
  if (pClient->CreateMediaClient(dwIndex) != 0) {
    SDK_LOG_FAILED();
    return 8;
  }
  m_dwMediaIndex.store(dwIndex);
  m_bMediaSlot.store(true);
  // Undoes whatever has been set up so far. It must run without m_lockSwitch, because it joins a
  // thread that may be waiting for that lock.
  auto fail = [&](int iResult) {
    SDK_LOG_FAILED();
    StopSwitchThread();
    m_cGetStream.Destroy();
    StopMediaClient();
    pClient->DestroyMediaClient(dwIndex);
    m_bMediaSlot.store(false);
    m_cReader.Release();
    m_bConnected.store(false);
    return iResult;
  };
  // The switching thread runs for a one-file playback too: the end of that file is reported with
  // the "no more files" frame, as the end of a list is, so that the caller always hears it.
  if (StartSwitchThread() != 0) return fail(1);
  if (m_cReader.Allocate() != 0) return fail(6);
  m_bInCallBack.store(false);
  m_bPlaying.store(false);
  m_bConnected.store(true);
  m_bEndOfFile.store(false);
  m_bDestroyQueued.store(false);
  // A wake-up needs only m_bPlaying. Without one, NotPlaying must also rule out a running
  // callback, a lost connection and an end of file.
  if (m_cGetStream.Create([this](bool bWoken) {
        // A paused playback asks for nothing more, whatever data is still on its way.
        if ((bWoken && m_bPlaying.load()) || NotPlaying() == 0) MediaSend(kCommandPlay);
      }) != 0) {
    return fail(1);
  }
  m_dwCurrentFile.store(0);
  int iResult = 0;
  {
    std::lock_guard<std::mutex> switchGuard(m_lockSwitch);
    iResult = RequestConnect();
  }
  // A result of 2 means that the list had no file to open, which the caller of Connect sees as 1.
  if (iResult != 0) return fail(iResult == 2 ? 1 : iResult);
  m_eState.store(eStateConnected);
  return 0;
}

// Opens the file after the current one, with m_lockSwitch held by the caller. It returns 0 when
// the file is open, 2 when the list is used up, and another value on failure.
int CHistoryStreamClassic::RequestConnect() {
  CClientClassic* pClient = m_pClient.load();
  if (pClient == nullptr) return 3;
  // File numbers count from 1, with 0 standing for none yet. A list of two files gives 1, 2 and
  // then 3, which ends the playback.
  const uint32_t dwNumber = m_dwCurrentFile.fetch_add(1) + 1;
  if (dwNumber == 0 || dwNumber > m_dwFileCount.load() || dwNumber > m_vecFiles.size()) {
    if (m_vecFiles.empty()) SDK_LOG_FAILED();
    // The playback is over: nothing more to ask for, no end of file left to act on.
    m_bEndOfFile.store(false);
    m_bPlaying.store(false);
    SendControlFrame(kFrameNoMoreFiles);
    return 2;
  }
  const tagHistoryFileEntryClassic& stFile = m_vecFiles[dwNumber - 1];
  m_bEndOfFile.store(false);
  // An unfinished record of the previous file must not be continued with bytes of this one.
  m_cReader.Reset();
  int iResult = 17;
  // Only 17, a refusal, is tried again, up to kCreateAttempts times; other failures end the loop.
  // Each attempt starts the media client anew and sends the link number obtained from that start.
  for (uint32_t dwAttempt = 0; dwAttempt < kCreateAttempts && iResult == 17; ++dwAttempt) {
    uint32_t dwLinkID = 0;
    iResult = pClient->StartMediaClient(m_dwMediaIndex.load(), kMediaTypeID, this, false, false,
                                        dwLinkID);
    if (iResult != 0) {
      SDK_LOG_FAILED();
      return iResult;
    }
    iResult = CommentSelect(stFile, dwLinkID);
    if (iResult != 0) StopMediaClient();
    // Nothing was sent when no request fits the file: asking again cannot help.
    if (iResult == 17 && SelectVariant(m_stPosition, m_stRequestEnd, stFile) == 0) break;
  }
  if (iResult != 0) SDK_LOG_FAILED();
  return iResult;
}

// Sends the request that SelectVariant chose. Variant 3 carries position and end, 2 only the end,
// 1 only the position and 4 neither: a limit is sent only where it cuts into the file.
int CHistoryStreamClassic::CommentSelect(const tagHistoryFileEntryClassic& stFile,
                                         uint32_t dwLinkID) {
  CClientClassic* pClient = m_pClient.load();
  CmdPacket::CHistoryStreamCreatReply reply;
  reply.m_wStreamID = kNoStreamID;
  int iCall = 0;
  switch (SelectVariant(m_stPosition, m_stRequestEnd, stFile)) {
    case 3: {
      CmdPacket::CHistoryStreamCreatRequest3 request;
      request.m_byVariant = 3;
      request.m_bySecond = 2;
      request.m_astTime[0] = m_stPosition;
      request.m_astTime[1] = m_stRequestEnd;
      request.SetFileName(stFile.m_acFileName);
      request.m_dwLinkID = dwLinkID;
      iCall = pClient->GetCommandClient().Call(&request, &reply);
      break;
    }
    case 2: {
      CmdPacket::CHistoryStreamCreatRequest2 request;
      request.m_byVariant = 2;
      request.m_bySecond = 2;
      request.m_astTime[0] = m_stRequestEnd;
      request.SetFileName(stFile.m_acFileName);
      request.m_dwLinkID = dwLinkID;
      iCall = pClient->GetCommandClient().Call(&request, &reply);
      break;
    }
    case 1: {
      CmdPacket::CHistoryStreamCreatRequest1 request;
      request.m_byVariant = 1;
      request.m_bySecond = 2;
      request.m_astTime[0] = m_stPosition;
      request.SetFileName(stFile.m_acFileName);
      request.m_dwLinkID = dwLinkID;
      SdkLog("CPlaybackWnd::SwitchFileThread file name : %s\n", request.m_acFileName);
      iCall = pClient->GetCommandClient().Call(&request, &reply);
      break;
    }
    case 4: {
      CmdPacket::CHistoryStreamCreatRequest4 request;
      request.m_byVariant = 4;
      request.m_bySecond = 2;
      request.SetFileName(stFile.m_acFileName);
      request.m_dwLinkID = dwLinkID;
      SdkLog("CPlaybackWnd::SwitchFileThread file name : %s len:%d\n", request.m_acFileName,
             static_cast<int>(request.NameLength()));
      iCall = pClient->GetCommandClient().Call(&request, &reply);
      break;
    }
    default:
      SDK_LOG_FAILED();
      return 17;
  }
  if (iCall != 0) {
    SDK_LOG_FAILED();
    return iCall;
  }
  if (reply.m_byResult == 0) {
    SDK_LOG_NUMBER(0);
    return 17;
  }
  // Kept because the release request has to name the stream.
  m_wDeviceStreamID.store(reply.m_wStreamID);
  return 0;
}

int CHistoryStreamClassic::RequestDisconnect(bool bRelease) {
  StopMediaClient();
  // Taking the number out leaves kNoStreamID behind, so a later call does not send the same
  // release again.
  const uint16_t wStreamID = m_wDeviceStreamID.exchange(kNoStreamID);
  CClientClassic* pClient = m_pClient.load();
  // Only stream numbers below 64 are released; for the others, stopping the media client is all
  // there is to do.
  if (!bRelease || wStreamID >= 64 || pClient == nullptr) return 0;
  CmdPacket::CHistoryStreamReleaseRequest request;
  request.m_byValue = static_cast<uint8_t>(wStreamID & 0xFF);
  CmdPacket::CHistoryStreamReleaseReply reply;
  if (int iResult = pClient->GetCommandClient().Call(&request, &reply)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  if (reply.m_byResult == 0) {
    SDK_LOG_FAILED();
    return 17;
  }
  return 0;
}

int CHistoryStreamClassic::MediaSend(uint32_t dwCommand) {
  NWCommunicationEngine::CMediaClientClassic* pMedia = MediaClient();
  if (pMedia == nullptr || !pMedia->IsConnected()) return 1;
  CMediaPacketHistoryStreamClassicDepict depict;
  depict.SetCommand(dwCommand);
  if (pMedia->Send(&depict, nullptr, false) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // The record reader checks markers more strictly while this flag is set, so it changes only
  // after a command has really gone out.
  m_bPlayFlag.store(dwCommand == kCommandPlay);
  return 0;
}

int CHistoryStreamClassic::SendSetPosition(const TimeBlock& stTarget) {
  NWCommunicationEngine::CMediaClientClassic* pMedia = MediaClient();
  // Without a connection there is nothing to move, and that does not count as an error.
  if (pMedia == nullptr || !pMedia->IsConnected()) return 0;
  CMediaPacketHistoryStreamClassicSetPosDepict depict;
  depict.SetTarget(
      static_cast<uint16_t>(stTarget.m_dwYear), static_cast<uint16_t>(stTarget.m_dwMonth),
      static_cast<uint16_t>(stTarget.m_dwDay), static_cast<uint16_t>(stTarget.m_dwHour),
      static_cast<uint16_t>(stTarget.m_dwMinute), static_cast<uint16_t>(stTarget.m_dwSecond));
  if (pMedia->Send(&depict, nullptr, false) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // Until the next play command the reader accepts a marker whatever the word at offset 8 holds.
  m_bPlayFlag.store(false);
  return 0;
}

// The answer is inverted: 0 means that playback is running and may ask for more data.
int CHistoryStreamClassic::NotPlaying() const {
  return m_bInCallBack.load() || !m_bPlaying.load() || !m_bConnected.load() || m_bEndOfFile.load()
             ? 1
             : 0;
}

int CHistoryStreamClassic::control(uint32_t dwType, uint32_t) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  switch (dwType) {
    case 1:
      // A pause has stopped the switching thread, so resuming has to start it again before an end
      // of file can be acted on.
      if (!m_bSwitchRunning.load() && StartSwitchThread() != 0) {
        SDK_LOG_FAILED();
        return 1;
      }
      System::Sleep(kSwitchPauseMs);
      // Set before the command goes out, since an answer that arrives at once wakes the request
      // helper, which asks for nothing while this is false.
      m_bPlaying.store(true);
      MediaSend(kCommandPlay);
      return 0;
    case 2:
      // No command is sent for a pause: playback stops because nothing more is asked for.
      m_bPlaying.store(false);
      StopSwitchThread();
      return 0;
    case 3:
      return 0;
    default:
      SDK_LOG_FAILED();
      return 1;
  }
}

// Mode 1 sends the position command and returns 1. Mode 2 jumps to a time: within the open file by
// a command on the running stream, otherwise by releasing that stream and opening the file that
// holds the time.
int CHistoryStreamClassic::HistoryStreamPosition(uint32_t dwMode, const HistoryStreamTime* pTime) {
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  if (pTime == nullptr || (dwMode != 1 && dwMode != 2)) {
    SDK_LOG_FAILED();
    return 4;
  }
  if (dwMode == 1) {
    // The device's answers carry no position this stack could hand back: the caller gets 1 and
    // no made-up value.
    MediaSend(kCommandPosition);
    return 1;
  }
  TimeBlock stTarget = ClassicTime::FromApiTime(*pTime);
  // A time outside the requested range is not refused: playback goes back to the start of the
  // range.
  if (CompareTimes(stTarget, m_stRequestStart) < 0 || CompareTimes(stTarget, m_stRequestEnd) > 0) {
    SDK_LOG_FAILED();
    stTarget = m_stRequestStart;
  }
  uint32_t dwFound = 0;
  for (uint32_t i = 0; i < m_vecFiles.size() && i < m_dwFileCount.load(); ++i) {
    // Both ends count as inside, so for a time shared by two adjoining files the earlier one in
    // the list is taken.
    if (CompareTimes(m_vecFiles[i].m_stStart, stTarget) <= 0 &&
        CompareTimes(stTarget, m_vecFiles[i].m_stEnd) <= 0) {
      dwFound = i + 1;
      break;
    }
  }
  if (dwFound == 0) {
    // Between two files: the next file that starts after the time plays from its start.
    for (uint32_t i = 0; i < m_vecFiles.size() && i < m_dwFileCount.load(); ++i) {
      if (CompareTimes(stTarget, m_vecFiles[i].m_stStart) < 0) {
        dwFound = i + 1;
        // With files from 10:00 to 10:30 and 11:00 to 11:30, a target of 10:45 becomes 11:00 in
        // the second file.
        stTarget = m_vecFiles[i].m_stStart;
        break;
      }
    }
  }
  if (dwFound == 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  // After its end of file the current file no longer counts as open, so even a jump back into it
  // takes the path of a new connection.
  if (dwFound == m_dwCurrentFile.load() && !m_bEndOfFile.load()) {
    SendSetPosition(stTarget);
    return 0;
  }
  // Joined before m_lockSwitch is taken: the thread may need that lock to finish, and joining it
  // with the lock held would never return.
  StopSwitchThread();
  int iResult = 0;
  {
    std::lock_guard<std::mutex> switchGuard(m_lockSwitch);
    if (RequestDisconnect(true) != 0) SDK_LOG_FAILED();
    if (StartSwitchThread() != 0) {
      SDK_LOG_FAILED();
      return 1;
    }
    m_stPosition = stTarget;
    // RequestConnect adds one first, so for file 3 the field has to hold 2.
    m_dwCurrentFile.store(dwFound - 1);
    iResult = RequestConnect();
    // The target applies to this one file. The files after it are measured against the start of
    // the range again, so they play from their own start.
    m_stPosition = m_stRequestStart;
  }
  if (iResult != 0) {
    SDK_LOG_FAILED();
    return iResult;
  }
  MediaSend(kCommandPlay);
  return 0;
}

int CHistoryStreamClassic::Disconnect(CClientClassic* pClient, bool bRelease) {
  if (pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  std::lock_guard<std::recursive_mutex> guard(m_lockControl);
  // Cleared first, so that the request helper stops asking while the rest is taken down.
  m_bPlaying.store(false);
  m_bConnected.store(false);
  // The switching thread first: it may be connecting the next file.
  StopSwitchThread();
  m_cGetStream.Destroy();
  {
    std::lock_guard<std::mutex> switchGuard(m_lockSwitch);
    if (RequestDisconnect(bRelease) != 0) SDK_LOG_FAILED();
  }
  // The exchange gives the slot back once, even if Disconnect is called again.
  if (m_bMediaSlot.exchange(false) && pClient->DestroyMediaClient(m_dwMediaIndex.load()) != 0)
    SDK_LOG_FAILED();
  // The buffer goes after the media client, whose incoming data is parsed in it.
  m_cReader.Release();
  m_eState.store(eStateDisconnected);
  return 0;
}

int CHistoryStreamClassic::StartSwitchThread() {
  if (m_switchThread.joinable()) return 0;
  // Uses up a signal left over from StopSwitchThread. An end of file is not lost with it, because
  // SwitchLoop looks at m_bEndOfFile before it waits.
  m_switchSignal.wait(0);
  // Set before the thread exists, or its loop could end at once.
  m_bSwitchRunning.store(true);
  try {
    m_switchThread = std::thread([this] { SwitchLoop(); });
  } catch (const std::system_error&) {
    m_bSwitchRunning.store(false);
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

void CHistoryStreamClassic::StopSwitchThread() {
  // Cleared before the signal, so that the woken thread sees it and leaves. The join means that
  // this must not be called on the switching thread itself, nor from a callback running on it.
  m_bSwitchRunning.store(false);
  m_switchSignal.signal();
  if (m_switchThread.joinable()) m_switchThread.join();
}

void CHistoryStreamClassic::SwitchLoop() {
  while (m_bSwitchRunning.load()) {
    // An end of file that came while the thread was stopped (a pause) is taken up at once.
    if (!m_bEndOfFile.load() && m_switchSignal.wait(System::kInfiniteWait) != 0) continue;
    if (!m_bSwitchRunning.load()) break;
    if (!m_bEndOfFile.load()) continue;
    std::lock_guard<std::mutex> switchGuard(m_lockSwitch);
    if (RequestDisconnect(true) != 0) SDK_LOG_FAILED();
    System::Sleep(kSwitchPauseMs);
    const int iResult = RequestConnect();
    // The list is used up. RequestConnect has cleared m_bEndOfFile, so the loop goes back to
    // waiting.
    if (iResult == 2) continue;
    if (iResult != 0) {
      // The next file cannot be played: the playback is as good as lost.
      QueueDestroy();
      continue;
    }
    // Announced before the play command, so the caller hears of the new file before its data is
    // asked for.
    SendControlFrame(kFrameNextFile);
    MediaSend(kCommandPlay);
  }
}

void CHistoryStreamClassic::Deliver(const uint8_t* pbyData, uint32_t dwLength,
                                    uint32_t dwFrameType) {
  StreamMediaCallBack pfnCallBack = m_pfnCallBack.load();
  if (pfnCallBack == nullptr) return;
  MediaFrameInformation stFrame{};
  stFrame.m_dwDescriptorA = m_dwChannel.load();
  stFrame.m_pbyData = pbyData;
  stFrame.m_dwLength = dwLength;
  stFrame.m_dwFrameType = dwFrameType;
  // While this is set NotPlaying returns 1, so without a wake-up nothing more is asked for while
  // the caller is busy. The frame lives on this stack, and the callback must not keep its address.
  m_bInCallBack.store(true);
  pfnCallBack(static_cast<int32_t>(m_hStream.load()), &stFrame, m_pUser.load());
  m_bInCallBack.store(false);
}

void CHistoryStreamClassic::SendControlFrame(uint32_t dwFrameType) {
  Deliver(nullptr, 0, dwFrameType);
}

int CHistoryStreamClassic::ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase*,
                                              const NWCommunicationEngine::MediaBlock* pBlock,
                                              NWCommunicationEngine::CMediaSessionClassic*) {
  if (pBlock == nullptr) return 0;
  return m_cReader.Receive(pBlock->m_pbyData, pBlock->m_dwLength, m_bPlayFlag,
                           [this](uint32_t dwCode, const uint8_t* pbyPayload, uint32_t dwLength) {
                             DisposePacket(dwCode, pbyPayload, dwLength);
                           });
}

void CHistoryStreamClassic::DisposePacket(uint32_t dwCode, const uint8_t* pbyPayload,
                                          uint32_t dwLength) {
  // An error answer is only logged; the playback state stays as it is.
  if ((dwCode & kErrorBit) != 0) {
    SDK_LOG_NUMBER(dwCode);
    return;
  }
  // Bit 0 is required as well: 0x4001 is an end of file, while 0x4000 falls through to the log
  // below.
  if ((dwCode & kEndOfFileBit) != 0 && (dwCode & 1) != 0) {
    // Set before the signal, because the woken thread goes back to waiting unless it finds the
    // flag.
    m_bEndOfFile.store(true);
    m_switchSignal.signal();
    return;
  }
  switch (dwCode) {
    case kAnswerData:
      // Woken before the delivery, so the next portion can be requested while the callback still
      // works on this one.
      m_cGetStream.Wake();
      Deliver(pbyPayload, dwLength, kFrameData);
      return;
    case kAnswerBit | 12:
    case kAnswerBit | 21:
      // These answers bring nothing for the caller, but during playback they make the helper send
      // the play command again. When paused they are ignored.
      if (m_bPlaying.load()) m_cGetStream.Wake();
      return;
    case kAnswerBit | 16:
    case kAnswerBit | 17:
      return;
    default:
      SDK_LOG_NUMBER(dwCode);
      return;
  }
}

int CHistoryStreamClassic::SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic*) {
  if (m_bClosingMedia.load()) return 0;
  m_bConnected.store(false);
  // After Disconnect there is nothing left to destroy, so no request is queued.
  if (m_eState.load() == eStateDisconnected) {
    SdkLog("CHistoryStream::SessionDisconnect HistoryStream Destroy Already\n");
    return 1;
  }
  return QueueDestroy();
}

// Hands the destruction to the global destroyer instead of doing it here: SwitchLoop calls this
// too, and tearing down in place would make that thread join itself.
int CHistoryStreamClassic::QueueDestroy() {
  // One report per playback.
  if (m_bDestroyQueued.exchange(true)) return 0;
  tagDestroyParameter stRequest{};
  stRequest.m_dwType = tagDestroyParameter::eTypeHistoryStreamClassic;
  stRequest.m_dwMediaClientIndex = m_dwMediaIndex.load();
  stRequest.m_dwTarget = m_dwHistoryIndex.load();
  stRequest.m_dwUserHandle = m_dwClientIndex.load();
  if (CGlobalObject::Instance().Destroyer().Notify(stRequest) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

}  // namespace ApplicationLayer
