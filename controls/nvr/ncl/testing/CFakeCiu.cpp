#include "CFakeCiu.h"

#include <cstring>

namespace NCL {

namespace {

constexpr int32_t kNoBlock = 20;   // a device refusal
constexpr int32_t kNoMoreFiles = 3;
constexpr int32_t kNoMoreSections = 1;

std::string TextOf(const char* pszText) { return pszText != nullptr ? pszText : ""; }

}  // namespace

CFakeCiu::CFakeCiu() : m_callbackThread([this] { RunDeliveries(); }) {}

CFakeCiu::~CFakeCiu() {
  {
    std::lock_guard<std::mutex> guard(m_lockDeliveries);
    m_bStopping = true;
  }
  m_cvDeliveries.notify_all();
  m_callbackThread.join();
}

// ----- Script ------------------------------------------------------------------------------

void CFakeCiu::QueueResult(const std::string& strFunction, int32_t nResult) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapQueued[strFunction].push_back(nResult);
}

void CFakeCiu::SetDefaultResult(const std::string& strFunction, int32_t nResult) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapDefaults[strFunction] = nResult;
}

void CFakeCiu::SetConfigBlock(uint32_t dwCommand, uint32_t dwAssist, const void* pBlock, std::size_t size) {
  std::lock_guard<std::mutex> guard(m_lock);
  const auto* pBytes = static_cast<const uint8_t*>(pBlock);
  m_mapBlocks[{dwCommand, dwAssist}].assign(pBytes, pBytes + size);
}

void CFakeCiu::RemoveConfigBlock(uint32_t dwCommand, uint32_t dwAssist) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapBlocks.erase({dwCommand, dwAssist});
}

void CFakeCiu::QueueFileQueryAnswer(int32_t nResult, const FileQueryResult& stRecord) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_dqFileAnswers.emplace_back(nResult, stRecord);
}

void CFakeCiu::QueueSectionQueryAnswer(const HistoryQueryResult& stRecord) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_dqSectionAnswers.push_back(stRecord);
}

void CFakeCiu::QueueLogEntry(const LogQueryEntry& stEntry) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_dqLogEntries.push_back(stEntry);
}

void CFakeCiu::SetDataExistMask(uint32_t dwMask) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_dwDataExistMask = dwMask;
}

void CFakeCiu::SetAbsoluteTime(uint32_t dwSeconds) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_dwAbsoluteTime = dwSeconds;
}

void CFakeCiu::SetDataSize(uint32_t dwSize) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_dwDataSize = dwSize;
}

void CFakeCiu::SetDecoderChannelInfo(uint32_t dwChannel, const DecoderChannelInfo& stInfo) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_mapDecoderInfo[dwChannel] = stInfo;
}

void CFakeCiu::SetHttpConfig(const DeviceHttpConfig& stConfig) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_stHttpConfig = stConfig;
}

// ----- What was called ---------------------------------------------------------------------

std::vector<tagCiuCall> CFakeCiu::Calls() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecCalls;
}

std::vector<tagCiuCall> CFakeCiu::CallsOf(const std::string& strFunction) const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<tagCiuCall> vecCalls;
  for (const tagCiuCall& call : m_vecCalls) {
    if (call.strFunction == strFunction) vecCalls.push_back(call);
  }
  return vecCalls;
}

std::vector<std::string> CFakeCiu::CallNames() const {
  std::lock_guard<std::mutex> guard(m_lock);
  std::vector<std::string> vecNames;
  for (const tagCiuCall& call : m_vecCalls) vecNames.push_back(call.strFunction);
  return vecNames;
}

void CFakeCiu::ClearCalls() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_vecCalls.clear();
}

int32_t CFakeCiu::RecordLocked(const char* pszFunction, std::vector<int64_t> vecArguments,
                               std::string strText, const void* pRecord, std::size_t recordSize) {
  tagCiuCall call;
  call.strFunction = pszFunction;
  call.vecArguments = std::move(vecArguments);
  call.strText = std::move(strText);
  if (pRecord != nullptr) {
    const auto* pBytes = static_cast<const uint8_t*>(pRecord);
    call.vecRecord.assign(pBytes, pBytes + recordSize);
  }
  m_vecCalls.push_back(std::move(call));
  auto itQueued = m_mapQueued.find(pszFunction);
  if (itQueued != m_mapQueued.end() && !itQueued->second.empty()) {
    int32_t nResult = itQueued->second.front();
    itQueued->second.pop_front();
    return nResult;
  }
  auto itDefault = m_mapDefaults.find(pszFunction);
  return itDefault != m_mapDefaults.end() ? itDefault->second : 0;
}

int32_t CFakeCiu::Record(const char* pszFunction, std::vector<int64_t> vecArguments,
                         std::string strText, const void* pRecord, std::size_t recordSize) {
  std::lock_guard<std::mutex> guard(m_lock);
  return RecordLocked(pszFunction, std::move(vecArguments), std::move(strText), pRecord, recordSize);
}

int32_t CFakeCiu::NextHandleLocked(bool bLogin) { return bLogin ? m_nNextLoginHandle++ : m_nNextHandle++; }

// ----- Callbacks ---------------------------------------------------------------------------

void CFakeCiu::Post(std::function<void()> fnDelivery) {
  {
    std::lock_guard<std::mutex> guard(m_lockDeliveries);
    m_dqDeliveries.push_back(std::move(fnDelivery));
  }
  m_cvDeliveries.notify_all();
}

void CFakeCiu::RunDeliveries() {
  std::unique_lock<std::mutex> lock(m_lockDeliveries);
  while (true) {
    m_cvDeliveries.wait(lock, [this] { return m_bStopping || !m_dqDeliveries.empty(); });
    if (m_dqDeliveries.empty()) return;  // stopping, everything delivered
    std::function<void()> fnDelivery = std::move(m_dqDeliveries.front());
    m_dqDeliveries.pop_front();
    m_bDelivering = true;
    lock.unlock();
    fnDelivery();  // without any lock: the callback may call the fake
    lock.lock();
    m_bDelivering = false;
    m_cvDeliveries.notify_all();
  }
}

bool CFakeCiu::WaitForDeliveries(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_lockDeliveries);
  return m_cvDeliveries.wait_for(lock, timeout,
                                 [this] { return m_dqDeliveries.empty() && !m_bDelivering; });
}

void CFakeCiu::DeliverMediaFrame(int32_t hStream, const std::vector<uint8_t>& vecBytes,
                                 uint32_t dwFrameType) {
  Post([this, hStream, vecBytes, dwFrameType] {
    std::pair<StreamMediaCallBack, void*> callback{nullptr, nullptr};
    {
      std::lock_guard<std::mutex> guard(m_lock);
      auto it = m_mapMediaCallbacks.find(hStream);
      if (it != m_mapMediaCallbacks.end()) callback = it->second;
    }
    if (callback.first == nullptr) return;
    MediaFrameInformation stFrame{};
    stFrame.m_pbyData = vecBytes.data();
    stFrame.m_dwLength = static_cast<uint32_t>(vecBytes.size());
    stFrame.m_dwFrameType = dwFrameType;
    callback.first(hStream, &stFrame, callback.second);
  });
}

void CFakeCiu::DeliverEvent(int32_t hUser, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2,
                            uint32_t dwParam3) {
  Post([this, hUser, dwEvent, dwParam1, dwParam2, dwParam3] {
    std::pair<EventCallBack, void*> callback{nullptr, nullptr};
    {
      std::lock_guard<std::mutex> guard(m_lock);
      for (int iBit = 0; iBit < 32 && callback.first == nullptr; ++iBit) {
        if ((dwEvent >> iBit & 1u) == 0) continue;
        auto it = m_mapEventCallbacks.find({hUser, iBit});
        if (it != m_mapEventCallbacks.end()) callback = it->second;
        break;  // the lowest set bit decides
      }
    }
    if (callback.first != nullptr) callback.first(hUser, dwEvent, dwParam1, dwParam2, dwParam3, callback.second);
  });
}

void CFakeCiu::DeliverFileUpload(int32_t hStream, uint32_t dwBytesSent, uint32_t dwStatus) {
  Post([this, hStream, dwBytesSent, dwStatus] {
    std::pair<FileUploadCallBack, void*> callback{nullptr, nullptr};
    {
      std::lock_guard<std::mutex> guard(m_lock);
      auto it = m_mapUploadCallbacks.find(hStream);
      if (it != m_mapUploadCallbacks.end()) callback = it->second;
    }
    FileUploadStatus stStatus{};
    stStatus.m_dwBytesSent = dwBytesSent;
    stStatus.m_dwStatus = dwStatus;
    if (callback.first != nullptr) callback.first(hStream, stStatus, callback.second);
  });
}

void CFakeCiu::DeliverFileDownload(int32_t hStream, const std::vector<uint8_t>& vecBytes, int32_t nLength) {
  Post([this, hStream, vecBytes, nLength] {
    std::pair<FileDownloadCallBack, void*> callback{nullptr, nullptr};
    {
      std::lock_guard<std::mutex> guard(m_lock);
      auto it = m_mapFileCallbacks.find(hStream);
      if (it != m_mapFileCallbacks.end()) callback = it->second;
    }
    if (callback.first != nullptr) {
      callback.first(hStream, vecBytes.empty() ? nullptr : vecBytes.data(), nLength, callback.second);
    }
  });
}

void CFakeCiu::DeliverRecordDownload(int32_t hStream, int32_t nStatus, const KestoSystemTime& stTime,
                                     uint32_t dwBytesLow, uint32_t dwBytesHigh) {
  Post([this, hStream, nStatus, stTime, dwBytesLow, dwBytesHigh] {
    RecordDownloadCB pfnCallback = nullptr;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      auto it = m_mapRecordCallbacks.find(hStream);
      if (it != m_mapRecordCallbacks.end()) pfnCallback = it->second;
    }
    if (pfnCallback == nullptr) return;
    char acName[256] = {};
    const bool bWithName = nStatus != -1;
    tagRecordDownloadAnswer stAnswer;
    stAnswer.nResult = pfnCallback(hStream, nStatus, bWithName ? acName : nullptr,
                                   nStatus == 0 ? &stTime : nullptr, dwBytesLow, dwBytesHigh);
    acName[sizeof acName - 1] = '\0';
    stAnswer.strFileName = acName;
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecRecordAnswers.push_back(std::move(stAnswer));
  });
}

std::vector<tagRecordDownloadAnswer> CFakeCiu::RecordDownloadAnswers() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_vecRecordAnswers;
}

// ----- Library and login ------------------------------------------------------------------

int32_t CFakeCiu::StartUp() { return Record("KestoCIU_StartUp", {}); }
int32_t CFakeCiu::CleanUp() { return Record("KestoCIU_CleanUp", {}); }

int32_t CFakeCiu::UserLogin(int32_t* phUser, const UserLoginPara* pPara) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_UserLogin", {}, {}, pPara, pPara ? sizeof *pPara : 0);
  if (nResult == 0 && phUser != nullptr) *phUser = NextHandleLocked(true);
  return nResult;
}

int32_t CFakeCiu::UserLogout(int32_t hUser) { return Record("KestoCIU_UserLogout", {hUser}); }

int32_t CFakeCiu::DeviceIsOnline(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs) {
  return Record("KestoCIU_DeviceIsOnline", {dwPort, dwTimeoutMs}, TextOf(pszAddress));
}

int32_t CFakeCiu::GetDeviceConfigFromHttp(const char* pszAddress, DeviceHttpConfig* pConfig) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_GetDeviceConfigFromHttp", {}, TextOf(pszAddress));
  if (nResult == 0 && pConfig != nullptr) *pConfig = m_stHttpConfig;
  return nResult;
}

// ----- Configuration ----------------------------------------------------------------------

int32_t CFakeCiu::GetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) {
  std::lock_guard<std::mutex> guard(m_lock);
  const uint32_t dwCommand = pBuffer ? pBuffer->m_dwMainCommand : 0;
  const uint32_t dwAssist = pBuffer ? pBuffer->m_dwAssistCommand : 0;
  auto itBlock = m_mapBlocks.find({dwCommand, dwAssist});
  // Without a scripted block the device refuses, unless a result was set for the call.
  const bool bScripted = (m_mapQueued.count("KestoCIU_GetConfig") != 0 &&
                          !m_mapQueued["KestoCIU_GetConfig"].empty()) ||
                         m_mapDefaults.count("KestoCIU_GetConfig") != 0;
  int32_t nResult = RecordLocked("KestoCIU_GetConfig", {hUser, dwCommand, dwAssist});
  if (!bScripted && itBlock == m_mapBlocks.end()) nResult = kNoBlock;
  if (nResult == 0 && pBuffer != nullptr && itBlock != m_mapBlocks.end()) {
    const std::size_t size = std::min(itBlock->second.size(), sizeof pBuffer->m_acConfig);
    std::memcpy(pBuffer->m_acConfig, itBlock->second.data(), size);
    pBuffer->m_dwConfigLen = static_cast<uint32_t>(size);
  }
  return nResult;
}

// The second form: the block behind the 24-byte head, at most the caller's length.
int32_t CFakeCiu::GetConfigV2(int32_t hUser, CfgInfoBufferV2* pBuffer) {
  std::lock_guard<std::mutex> guard(m_lock);
  const uint32_t dwCommand = pBuffer ? pBuffer->m_dwMainCommand : 0;
  const uint32_t dwAssist = pBuffer ? pBuffer->m_dwAssistCommand : 0;
  auto itBlock = m_mapBlocks.find({dwCommand, dwAssist});
  const bool bScripted = (m_mapQueued.count("KestoCIU_GetConfigV2") != 0 &&
                          !m_mapQueued["KestoCIU_GetConfigV2"].empty()) ||
                         m_mapDefaults.count("KestoCIU_GetConfigV2") != 0;
  int32_t nResult = RecordLocked("KestoCIU_GetConfigV2", {hUser, dwCommand, dwAssist});
  if (!bScripted && itBlock == m_mapBlocks.end()) nResult = kNoBlock;
  if (nResult == 0 && pBuffer != nullptr && itBlock != m_mapBlocks.end()) {
    const std::size_t size = std::min<std::size_t>(itBlock->second.size(), pBuffer->m_dwConfigLen);
    std::memcpy(CfgInfoBufferV2Data(pBuffer), itBlock->second.data(), size);
    pBuffer->m_dwConfigLen = static_cast<uint32_t>(size);
  }
  return nResult;
}

int32_t CFakeCiu::SetConfig(int32_t hUser, CfgInfoBuffer* pBuffer) {
  if (pBuffer == nullptr) return Record("KestoCIU_SetConfig", {hUser});
  const std::size_t length = std::min<std::size_t>(pBuffer->m_dwConfigLen, sizeof pBuffer->m_acConfig);
  return Record("KestoCIU_SetConfig",
                {hUser, pBuffer->m_dwMainCommand, pBuffer->m_dwAssistCommand, pBuffer->m_dwConfigLen},
                {}, pBuffer->m_acConfig, length);
}

int32_t CFakeCiu::StringToLattice(const char* pszText, const LatticeFont* pFont, uint8_t* /*pbyBuffer*/,
                                  uint32_t* pdwLength, uint32_t* pdwWidth, uint32_t* pdwHeight) {
  int32_t nResult = Record("KestoCIU_StringToLattice", {pdwLength ? *pdwLength : 0}, TextOf(pszText),
                           pFont, pFont ? sizeof *pFont : 0);
  if (nResult == 0) {
    if (pdwLength) *pdwLength = 0;
    if (pdwWidth) *pdwWidth = 0;
    if (pdwHeight) *pdwHeight = 0;
  }
  return nResult;
}

int32_t CFakeCiu::DecoderGetChannelInformation(int32_t hUser, uint32_t dwChannel, DecoderChannelInfo* pInfo) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_DecoderGetChannelInformation", {hUser, dwChannel});
  auto it = m_mapDecoderInfo.find(dwChannel);
  if (nResult == 0 && pInfo != nullptr && it != m_mapDecoderInfo.end()) *pInfo = it->second;
  return nResult;
}

int32_t CFakeCiu::DecoderDynamicConnect(int32_t hUser, uint32_t dwChannel,
                                        const DecoderDynamicConnectPara* pPara) {
  return Record("KestoCIU_DecoderDynamicConnect", {hUser, dwChannel}, {}, pPara, pPara ? sizeof *pPara : 0);
}

int32_t CFakeCiu::DecoderDynamicDisconnect(int32_t hUser, uint32_t dwDecoderChannel, uint32_t dwStreamType) {
  return Record("KestoCIU_DecoderDynamicDisconnect", {hUser, dwDecoderChannel, dwStreamType});
}

// ----- Events and device control ----------------------------------------------------------

int32_t CFakeCiu::SubscribeEvent(int32_t hUser, uint32_t dwEventMask, EventCallBack pfnCallBack, void* pUser) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_SubscribeEvent", {hUser, dwEventMask});
  if (nResult == 0 && pfnCallBack != nullptr) {
    for (int iBit = 0; iBit < 32; ++iBit) {
      if ((dwEventMask >> iBit & 1u) != 0) m_mapEventCallbacks[{hUser, iBit}] = {pfnCallBack, pUser};
    }
  }
  return nResult;
}

int32_t CFakeCiu::UnSubscribeEvent(int32_t hUser, uint32_t dwEventMask) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_UnSubscribeEvent", {hUser, dwEventMask});
  for (int iBit = 0; iBit < 32; ++iBit) {
    if ((dwEventMask >> iBit & 1u) != 0) m_mapEventCallbacks.erase({hUser, iBit});
  }
  return nResult;
}

int32_t CFakeCiu::AlarmClear(int32_t hUser, uint32_t dwValue1, uint32_t dwValue2) {
  return Record("KestoCIU_AlarmClear", {hUser, dwValue1, dwValue2});
}

int32_t CFakeCiu::DeviceControl(int32_t hUser, uint32_t dwOperation) {
  return Record("KestoCIU_DeviceControl", {hUser, dwOperation});
}

void CFakeCiu::SetDiskCommandReports(std::optional<uint32_t> oResult) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_oDiskReport = oResult;
}

int32_t CFakeCiu::DiskGroupManage(int32_t hUser, uint32_t dwOperation, uint32_t dwParam1, uint32_t dwParam2,
                                  uint32_t dwParam3) {
  constexpr uint32_t kDiskEvent = 32, kKeepTimeOperation = 5;
  std::optional<uint32_t> oReport;
  int32_t nResult = 0;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    nResult = RecordLocked("KestoCIU_DiskGroupManage", {hUser, dwOperation, dwParam1, dwParam2, dwParam3});
    if (nResult == 0 && dwOperation != kKeepTimeOperation) oReport = m_oDiskReport;
  }
  if (oReport) DeliverEvent(hUser, kDiskEvent, dwOperation, *oReport, dwParam3);
  return nResult;
}

int32_t CFakeCiu::PtzControl(int32_t hUser, uint32_t dwChannel, uint32_t dwCommand, uint32_t dwParam1,
                             uint32_t dwParam2, uint32_t dwParam3, uint32_t dwParam4) {
  return Record("KestoCIU_PtzControl", {hUser, dwChannel, dwCommand, dwParam1, dwParam2, dwParam3, dwParam4});
}

int32_t CFakeCiu::ForceIFrame(int32_t hUser, uint32_t dwChannel) {
  return Record("KestoCIU_ForceIFrame", {hUser, dwChannel});
}

// ----- Live streams, talk-back and players ------------------------------------------------

void CFakeCiu::SetLiveStreamLimit(uint32_t dwStreams, int32_t nRefusal) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_dwLiveStreamLimit = dwStreams;
  m_nLiveStreamRefusal = nRefusal;
}

int32_t CFakeCiu::RealStreamConnect(int32_t* phStream, uint32_t hUser, const StreamConnectPara* pPara) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_RealStreamConnect", {hUser}, {}, pPara, pPara ? sizeof *pPara : 0);
  if (nResult == 0 && m_dwLiveStreamLimit != 0 && m_setLiveStreams.size() >= m_dwLiveStreamLimit)
    nResult = m_nLiveStreamRefusal;
  if (nResult == 0 && phStream != nullptr) {
    *phStream = NextHandleLocked(false);
    m_setLiveStreams.insert(*phStream);
  }
  return nResult;
}

int32_t CFakeCiu::RealStreamDisconnect(int32_t hStream) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_RealStreamDisconnect", {hStream});
  if (nResult == 0) {
    m_mapMediaCallbacks.erase(hStream);
    m_setLiveStreams.erase(hStream);
  }
  return nResult;
}

int32_t CFakeCiu::StreamMediaCB(int32_t hStream, StreamMediaCallBack pfnCallBack, void* pUser) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_StreamMediaCB", {hStream, reinterpret_cast<intptr_t>(pUser)});
  if (nResult == 0) m_mapMediaCallbacks[hStream] = {pfnCallBack, pUser};
  return nResult;
}

int32_t CFakeCiu::StreamMediaControl(uint32_t hStream, uint32_t dwCommand) {
  return Record("KestoCIU_StreamMediaControl", {hStream, dwCommand});
}

int32_t CFakeCiu::StreamOpen(int32_t hStream, int32_t nDecodeMode, int32_t nShowMode, uint32_t dwColorKey,
                             int32_t nDrawMode, StreamDrawCallBack pfnDraw, void* pDrawUser) {
  return Record("KestoCIU_StreamOpen",
                {hStream, nDecodeMode, nShowMode, dwColorKey, nDrawMode, pfnDraw != nullptr,
                 reinterpret_cast<intptr_t>(pDrawUser)});
}

int32_t CFakeCiu::StreamPlay(int32_t hStream, uintptr_t hWindow) {
  return Record("KestoCIU_StreamPlay", {hStream, static_cast<int64_t>(hWindow)});
}

int32_t CFakeCiu::StreamPause(int32_t hStream, int32_t nPause) {
  return Record("KestoCIU_StreamPause", {hStream, nPause});
}

int32_t CFakeCiu::StreamChangeBright(int32_t hStream, int32_t nLevel) {
  return Record("KestoCIU_StreamChangeBright", {hStream, nLevel});
}

int32_t CFakeCiu::StreamChangeContrast(int32_t hStream, int32_t nLevel) {
  return Record("KestoCIU_StreamChangeContrast", {hStream, nLevel});
}

int32_t CFakeCiu::StreamSnapShot(int32_t hStream, const char* pszBmpPath) {
  return Record("KestoCIU_StreamSnapShot", {hStream}, TextOf(pszBmpPath));
}

int32_t CFakeCiu::StreamPlaySound(int32_t hStream) { return Record("KestoCIU_StreamPlaySound", {hStream}); }
int32_t CFakeCiu::StreamStopSound(int32_t hStream) { return Record("KestoCIU_StreamStopSound", {hStream}); }
int32_t CFakeCiu::StreamStop(int32_t hStream) { return Record("KestoCIU_StreamStop", {hStream}); }

int32_t CFakeCiu::StreamGetAbsoluteTime(int32_t hStream, uint32_t* pdwSeconds) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_StreamGetAbsoluteTime", {hStream});
  if (nResult == 0 && pdwSeconds != nullptr) *pdwSeconds = m_dwAbsoluteTime;
  return nResult;
}

int32_t CFakeCiu::VoiceStreamConnect(int32_t* phVoice, uint32_t hUser, const VoiceStreamConnectPara* pPara) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_VoiceStreamConnect", {hUser}, {}, pPara, pPara ? sizeof *pPara : 0);
  if (nResult == 0 && phVoice != nullptr) *phVoice = NextHandleLocked(false);
  return nResult;
}

int32_t CFakeCiu::VoiceStreamDisconnect(int32_t hVoice) {
  return Record("KestoCIU_VoiceStreamDisconnect", {hVoice});
}

// ----- Recorded data on the device --------------------------------------------------------

int32_t CFakeCiu::DataExistCheck(int32_t hUser, uint32_t dwChannel, uint32_t dwMajorType,
                                 uint32_t dwMinorType, const char* pszYearMonth, uint32_t* pdwResult) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_DataExistCheck", {hUser, dwChannel, dwMajorType, dwMinorType},
                                 TextOf(pszYearMonth));
  if (nResult == 0 && pdwResult != nullptr) *pdwResult = m_dwDataExistMask;
  return nResult;
}

int32_t CFakeCiu::FileQueryConnect(int32_t* phQuery, int32_t hUser, const FileQueryPara* pPara) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_FileQueryConnect", {hUser}, {}, pPara, pPara ? sizeof *pPara : 0);
  if (nResult == 0 && phQuery != nullptr) *phQuery = NextHandleLocked(false);
  return nResult;
}

int32_t CFakeCiu::FileQueryNext(int32_t hQuery, FileQueryResult* pResult) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_FileQueryNext", {hQuery});
  if (nResult != 0) return nResult;
  if (m_dqFileAnswers.empty()) return kNoMoreFiles;
  auto [nAnswer, stRecord] = m_dqFileAnswers.front();
  m_dqFileAnswers.pop_front();
  if (nAnswer == 0 && pResult != nullptr) *pResult = stRecord;
  return nAnswer;
}

int32_t CFakeCiu::FileQueryDisconnect(int32_t hQuery) { return Record("KestoCIU_FileQueryDisconnect", {hQuery}); }

int32_t CFakeCiu::HistoryStreamMultiTypeQueryConnect(int32_t* phQuery, uint32_t hUser,
                                                     const HistoryQueryPara* pPara) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_HistoryStreamMultiTypeQueryConnect", {hUser}, {}, pPara,
                                 pPara ? sizeof *pPara : 0);
  if (nResult == 0 && phQuery != nullptr) *phQuery = NextHandleLocked(false);
  return nResult;
}

int32_t CFakeCiu::HistoryStreamMultiTypeQueryNext(uint32_t hQuery, HistoryQueryResult* pResult) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_HistoryStreamMultiTypeQueryNext", {hQuery});
  if (nResult != 0) return nResult;
  if (m_dqSectionAnswers.empty()) return kNoMoreSections;
  if (pResult != nullptr) *pResult = m_dqSectionAnswers.front();
  m_dqSectionAnswers.pop_front();
  return 0;
}

int32_t CFakeCiu::HistoryStreamQueryDisconnect(uint32_t hQuery) {
  return Record("KestoCIU_HistoryStreamQueryDisconnect", {hQuery});
}

int32_t CFakeCiu::HistoryStreamMultiTypeCreate(int32_t* phStream, uint32_t hUser,
                                               const HistoryStreamCreatePara* pPara) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_HistoryStreamMultiTypeCreate", {hUser}, {}, pPara,
                                 pPara ? sizeof *pPara : 0);
  if (nResult == 0 && phStream != nullptr) *phStream = NextHandleLocked(false);
  return nResult;
}

int32_t CFakeCiu::HistoryStreamDestroy(int32_t hStream) { return Record("KestoCIU_HistoryStreamDestroy", {hStream}); }

int32_t CFakeCiu::HistoryStreamPosition(int32_t hStream, int32_t nMode, HistoryStreamTime* pTime) {
  return Record("KestoCIU_HistoryStreamPosition", {hStream, nMode}, {}, pTime, pTime ? sizeof *pTime : 0);
}

int32_t CFakeCiu::HistoryStreamFast(int32_t hStream) { return Record("KestoCIU_HistoryStreamFast", {hStream}); }
int32_t CFakeCiu::HistoryStreamSlow(int32_t hStream) { return Record("KestoCIU_HistoryStreamSlow", {hStream}); }
int32_t CFakeCiu::HistoryStreamOneByOne(int32_t hStream) {
  return Record("KestoCIU_HistoryStreamOneByOne", {hStream});
}

int32_t CFakeCiu::GetMultiTypeDataSize(int32_t hUser, uint32_t dwChannelBits, uint32_t dwDiskGroupType,
                                       uint32_t dwStreamType, const char* pszStartTime,
                                       const char* pszEndTime, uint32_t dwUserData, uint32_t* pdwSize) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_GetMultiTypeDataSize",
                                 {hUser, dwChannelBits, dwDiskGroupType, dwStreamType, dwUserData},
                                 TextOf(pszStartTime) + "-" + TextOf(pszEndTime));
  if (nResult == 0 && pdwSize != nullptr) *pdwSize = m_dwDataSize;
  return nResult;
}

int32_t CFakeCiu::HistoryStreamMultiTypeDownload(int32_t* phStream, uint32_t hUser,
                                                 const HistoryStreamCreatePara* pPara,
                                                 RecordDownloadCB pfnCallBack, uint32_t dwMaxFileBytes) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_HistoryStreamMultiTypeDownload", {hUser, dwMaxFileBytes}, {},
                                 pPara, pPara ? sizeof *pPara : 0);
  if (nResult == 0 && phStream != nullptr) {
    *phStream = NextHandleLocked(false);
    m_mapRecordCallbacks[*phStream] = pfnCallBack;
  }
  return nResult;
}

int32_t CFakeCiu::HistoryStreamDownloadDestory(int32_t hStream) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_HistoryStreamDownloadDestory", {hStream});
  if (nResult == 0) m_mapRecordCallbacks.erase(hStream);
  return nResult;
}

int32_t CFakeCiu::FileDownloadConnect(int32_t* phStream, int32_t hUser, const FileDownloadPara* pPara) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_FileDownloadConnect", {hUser}, {}, pPara, pPara ? sizeof *pPara : 0);
  if (nResult == 0 && phStream != nullptr) *phStream = NextHandleLocked(false);
  return nResult;
}

int32_t CFakeCiu::FileDownloadCB(int32_t hStream, FileDownloadCallBack pfnCallBack, void* pUser) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_FileDownloadCB", {hStream, reinterpret_cast<intptr_t>(pUser)});
  if (nResult == 0) m_mapFileCallbacks[hStream] = {pfnCallBack, pUser};
  return nResult;
}

int32_t CFakeCiu::FileDownloadControl(int32_t hStream, int32_t nControl) {
  return Record("KestoCIU_FileDownloadControl", {hStream, nControl});
}

int32_t CFakeCiu::FileDownloadDisconnect(int32_t hStream) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_FileDownloadDisconnect", {hStream});
  if (nResult == 0) m_mapFileCallbacks.erase(hStream);
  return nResult;
}

int32_t CFakeCiu::FileUploadConnect(int32_t* phStream, int32_t hUser, const FileUploadPara* pPara) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_FileUploadConnect", {hUser}, pPara ? std::string(pPara->m_szLocalPath, strnlen(pPara->m_szLocalPath, sizeof pPara->m_szLocalPath)) : std::string(),
                                 pPara, pPara ? sizeof *pPara : 0);
  if (nResult == 0 && phStream != nullptr) *phStream = NextHandleLocked(false);
  return nResult;
}

int32_t CFakeCiu::FileUploadCB(int32_t hStream, FileUploadCallBack pfnCallBack, void* pUser) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_FileUploadCB", {hStream, reinterpret_cast<intptr_t>(pUser)});
  if (nResult == 0) m_mapUploadCallbacks[hStream] = {pfnCallBack, pUser};
  return nResult;
}

int32_t CFakeCiu::FileUploadControl(int32_t hStream, int32_t nControl) {
  return Record("KestoCIU_FileUploadControl", {hStream, nControl});
}

int32_t CFakeCiu::FileUploadDisconnect(int32_t hStream) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_FileUploadDisconnect", {hStream});
  if (nResult == 0) m_mapUploadCallbacks.erase(hStream);
  return nResult;
}

int32_t CFakeCiu::FileLock(int32_t hUser, const char* pszFileName, uint32_t dwOperation) {
  return Record("KestoCIU_FileLock", {hUser, dwOperation}, TextOf(pszFileName));
}

int32_t CFakeCiu::HistoryLogQueryConnect(int32_t* phQuery, uint32_t hUser, const LogQueryPara* pPara) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_HistoryLogQueryConnect", {hUser}, {}, pPara, pPara ? sizeof *pPara : 0);
  if (nResult == 0 && phQuery != nullptr) *phQuery = NextHandleLocked(false);
  return nResult;
}

int32_t CFakeCiu::HistoryLogQueryNext(uint32_t hQuery, LogQueryEntry* pEntry) {
  std::lock_guard<std::mutex> guard(m_lock);
  int32_t nResult = RecordLocked("KestoCIU_HistoryLogQueryNext", {hQuery});
  if (nResult != 0) return nResult;
  if (m_dqLogEntries.empty()) return kNoMoreSections;
  if (pEntry != nullptr) *pEntry = m_dqLogEntries.front();
  m_dqLogEntries.pop_front();
  return 0;
}

int32_t CFakeCiu::HistoryLogQueryDisconnect(uint32_t hQuery) {
  return Record("KestoCIU_HistoryLogQueryDisconnect", {hQuery});
}

}  // namespace NCL
