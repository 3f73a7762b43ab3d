#include "CVexoCChannel.h"

#include <sys/socket.h>

#include <climits>
#include <cstring>

#include "CVexoCClient.h"
#include "VexoFieldCodec.h"
#include "VexoLog.h"
#include "VexoPlayCommands.h"
#include "VexoTLVRecords.h"
#include "VexoTLVTypes.h"
#include "VexoThread.h"
#include "VexoWire.h"

namespace VexoC {

namespace {

using namespace VexoTLV;

constexpr uint32_t kConnectTimeoutMs = 5000;
constexpr uint8_t kLoginKindPreview = 0;
constexpr uint8_t kLoginKindRecord = 2;

// The device numbers its channels from 1 (login mask bit n is channel n + 1).
uint8_t DeviceChannel(int32_t nChannel) { return static_cast<uint8_t>(nChannel + 1); }

std::string FieldText(const char* pszField, std::size_t nSize) {
  return std::string(pszField, strnlen(pszField, nSize));
}

}  // namespace

CChannel::CChannel(std::shared_ptr<CClient> pClient, const VexoCChannelListenerTable* pTable,
                   void* pListener)
    : m_pClient(std::move(pClient)), m_pListener(pListener) {
  if (pTable != nullptr) m_table = *pTable;
}

CChannel::~CChannel() {
  std::lock_guard<std::mutex> lock(m_controlMutex);
  StopLocked();
}

int32_t CChannel::SetMetaData(const char* pszDeviceId, const char* pszUserName,
                              const char* pszPassword, int32_t nChannel, int32_t nMode) {
  if (pszDeviceId == nullptr || *pszDeviceId == '\0' || pszUserName == nullptr ||
      pszPassword == nullptr || nChannel < 0 || nChannel > 31 ||
      (nMode != VEXOC_MODE_LIVE && nMode != VEXOC_MODE_REPLAY)) {
    return -1;
  }
  // The login's fields hold 31 and 15 bytes; a longer user name or password is refused rather
  // than cut, since a cut one would log in as somebody else or fail for a reason nobody sees.
  if (std::strlen(pszUserName) >= sizeof(_TLV_V_LoginRequest::userName) ||
      std::strlen(pszPassword) >= sizeof(_TLV_V_LoginRequest::password)) {
    VEXO_LOG("VexoCChannel", "device %s: the user name or the password is longer than the login takes",
             pszDeviceId);
    return -1;
  }
  std::lock_guard<std::mutex> lock(m_dataMutex);
  m_meta = Meta{pszDeviceId, pszUserName, pszPassword, nChannel, nMode};
  m_bHasMeta = true;
  return 0;
}

std::shared_ptr<VexoTLVCmdSockStream> CChannel::Open(const Meta& stMeta, int32_t& nReason) {
  nReason = -1;
  const auto entry = CClient::LookUp(stMeta.strDeviceId);
  if (!entry) {
    m_pClient->ReportRelayUnavailable(stMeta.strDeviceId);
    return nullptr;
  }
  PeerAddress address;
  if (!address.resolve(entry->strHost.c_str(), SOCK_STREAM)) {
    VEXO_LOG("VexoCChannel", "device %s: its host %s cannot be resolved", stMeta.strDeviceId.c_str(),
             entry->strHost.c_str());
    return nullptr;
  }
  address.setPort(entry->wPort);
  auto pStream = std::make_shared<VexoTLVCmdSockStream>();
  const VexoTimeout connectTimeout = VexoTimeout::fromMilliseconds(kConnectTimeoutMs);
  if (pStream->open(address, "", 0, &connectTimeout) != 0) {
    VEXO_LOG("VexoCChannel", "device %s: %s:%u cannot be reached", stMeta.strDeviceId.c_str(),
             entry->strHost.c_str(), entry->wPort);
    return nullptr;
  }
  const bool bLive = stMeta.nMode == VEXOC_MODE_LIVE;
  VexoTLVVersionInfo version;
  version.m_payload.versionMajor = 5;
  VexoTLVLoginREQ login;
  std::memcpy(login.m_payload.userName, stMeta.strUserName.data(), stMeta.strUserName.size());
  std::memcpy(login.m_payload.password, stMeta.strPassword.data(), stMeta.strPassword.size());
  login.m_payload.channelMask = 1u << stMeta.nChannel;
  login.m_payload.streamMode = bLive ? kLoginKindPreview : kLoginKindRecord;
  const int nSent = pStream->sendCommands({&version, &login}, &connectTimeout);
  explicit_bzero(login.m_payload.password, sizeof login.m_payload.password);
  if (nSent != 0) {
    pStream->close();
    return nullptr;
  }
  // A preview login is answered with the version and the device information, a record login
  // with the login reply; a refused preview login also gets the login reply.
  const VexoTimeout readTimeout = VexoTimeout::fromMilliseconds(kLoginReadTimeoutMs);
  const uint64_t qwDeadlineMs = VexoTickMs() + 4 * kLoginReadTimeoutMs;
  while (VexoTickMs() < qwDeadlineMs) {
    int iStatus = 0;
    VexoTLVCmdList* pList = pStream->receiveCommands(iStatus, &readTimeout);
    if (pList == nullptr) break;
    for (const auto& pRecord : *pList) {
      if (const auto* pReply = VexoRecordAs<VexoTLVLoginRSP>(pRecord.get())) {
        if (pReply->m_payload.result == VEXO_RET_SUCCESS && !bLive) return pStream;
        if (pReply->m_payload.result != VEXO_RET_SUCCESS) {
          nReason = pReply->m_payload.result;
          VEXO_LOG("VexoCChannel", "device %s refused the login (%d)", stMeta.strDeviceId.c_str(),
                   nReason);
          pStream->close();
          return nullptr;
        }
      }
      if (bLive && (pRecord->type() == TLV_T_DEVICE_INFO || pRecord->type() == TLV_T_DEVICE_INFO_RSP)) {
        return pStream;
      }
    }
  }
  VEXO_LOG("VexoCChannel", "device %s did not answer the login", stMeta.strDeviceId.c_str());
  pStream->close();
  return nullptr;
}

int32_t CChannel::Start() {
  std::lock_guard<std::mutex> control(m_controlMutex);
  StopLocked();
  Meta stMeta;
  {
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (!m_bHasMeta) return -1;
    stMeta = m_meta;
  }
  int32_t nReason = -1;
  std::shared_ptr<VexoTLVCmdSockStream> pStream = Open(stMeta, nReason);
  explicit_bzero(stMeta.strPassword.data(), stMeta.strPassword.size());
  if (!pStream) return -1;
  // The link's quiet time starts now; set before the watch can see the stream.
  m_qwLastReceiveMs.store(m_pClient->Clock().NowMs());
  m_qwLastKeepAliveMs.store(0);
  m_bLinkLost.store(false);
  {
    std::lock_guard<std::mutex> lock(m_dataMutex);
    m_pStream = pStream;
    m_strFile.clear();
    m_bReplyPending = false;
  }
  m_keptInfoEx.reset();
  m_bStopping.store(false);
  if (m_table.pfnStarted != nullptr) m_table.pfnStarted(m_pListener);
  if (m_table.pfnLinkState != nullptr) m_table.pfnLinkState(m_pListener, 1, VEXO_RET_SUCCESS);
  m_receiver = std::thread(&CChannel::ReceiveLoop, this, std::move(pStream), stMeta.strDeviceId);
  return 0;
}

void CChannel::StopLocked() {
  std::shared_ptr<VexoTLVCmdSockStream> pStream;
  {
    std::lock_guard<std::mutex> lock(m_dataMutex);
    pStream = std::move(m_pStream);
  }
  m_bStopping.store(true);
  // The shut-down transport ends a receive under way.
  if (pStream) pStream->close();
  if (m_receiver.joinable()) {
    if (m_receiver.get_id() == std::this_thread::get_id()) {
      m_receiver.detach();
    } else {
      m_receiver.join();
    }
  }
}

int32_t CChannel::Stop() {
  std::lock_guard<std::mutex> control(m_controlMutex);
  StopLocked();
  return 0;
}

void CChannel::ReceiveLoop(std::shared_ptr<VexoTLVCmdSockStream> pStream, std::string strDeviceId) {
  const VexoTimeout timeout = VexoTimeout::fromMilliseconds(kReceiveTimeoutMs);
  while (!m_bStopping.load()) {
    int iStatus = 0;
    VexoTLVCmdList* pList = pStream->receiveCommands(iStatus, &timeout);
    if (pList == nullptr) break;
    m_qwLastReceiveMs.store(m_pClient->Clock().NowMs());
    Deliver(*pList);
  }
  if (m_bStopping.load()) return;
  // The device closed the link, went quiet, or sent what cannot be a packet: the link is down and
  // sends fail from now on; a new start opens a new one.
  {
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (m_pStream == pStream) m_pStream.reset();
  }
  pStream->close();
  if (m_bLinkLost.load()) {
    VEXO_LOG("VexoCChannel", "device %s: nothing came for %u ms, keep-alives unanswered: the link is lost",
             strDeviceId.c_str(), kLinkLostMs);
  } else {
    VEXO_LOG("VexoCChannel", "device %s: the link broke", strDeviceId.c_str());
  }
  if (m_table.pfnLinkState != nullptr) m_table.pfnLinkState(m_pListener, 0, -1);
}

void CChannel::Deliver(VexoTLVCmdList& list) {
  const VexoTLVVideoFrameInfo* pInfo = nullptr;
  const VexoTLVVideoFrameInfoEx* pInfoEx = nullptr;
  const VexoTLVAudioInfo* pAudioInfo = nullptr;
  for (const auto& pRecord : list) {
    switch (pRecord->type()) {
      case TLV_T_VIDEO_FRAME_INFO:
        pInfo = VexoRecordAs<VexoTLVVideoFrameInfo>(pRecord.get());
        break;
      case TLV_T_VIDEO_FRAME_INFO_EX:
        pInfoEx = VexoRecordAs<VexoTLVVideoFrameInfoEx>(pRecord.get());
        break;
      case TLV_T_VIDEO_FRAME_INFO_EX2:
        if (const auto* pKept = VexoRecordAs<VexoTLVVideoFrameInfoEx>(pRecord.get())) {
          m_keptInfoEx = pKept->m_payload;
        }
        break;
      case TLV_T_VIDEO_IFRAME_DATA:
      case TLV_T_VIDEO_PFRAME_DATA: {
        const auto* pFrame = VexoRecordAs<VexoTLVMediaFrame>(pRecord.get());
        if (pFrame == nullptr || m_table.pfnVideoFrame == nullptr || pFrame->dataLength() > INT32_MAX) break;
        // The packet's own information, else the extended information of a fragmented frame.
        int32_t nIndex = 0;
        int32_t nTime = 0;
        if (pInfo != nullptr) {
          nIndex = pInfo->m_payload.frameIndex;
          nTime = pInfo->m_payload.time;
        } else if (pInfoEx != nullptr) {
          nIndex = pInfoEx->m_payload.frameIndex;
          nTime = pInfoEx->m_payload.time;
        } else if (m_keptInfoEx) {
          nIndex = m_keptInfoEx->frameIndex;
          nTime = m_keptInfoEx->time;
        } else {
          break;
        }
        m_table.pfnVideoFrame(m_pListener, pFrame->data(), static_cast<int32_t>(pFrame->dataLength()),
                              static_cast<uint32_t>(nIndex), static_cast<uint32_t>(nTime),
                              pRecord->type() == TLV_T_VIDEO_IFRAME_DATA ? 1 : 0);
        break;
      }
      case TLV_T_AUDIO_INFO:
        pAudioInfo = VexoRecordAs<VexoTLVAudioInfo>(pRecord.get());
        break;
      case TLV_T_AUDIO_DATA: {
        const auto* pAudio = VexoRecordAs<VexoTLVMediaFrame>(pRecord.get());
        if (pAudio == nullptr || pAudioInfo == nullptr || m_table.pfnAudioFrame == nullptr ||
            pAudio->dataLength() > INT32_MAX) {
          break;
        }
        m_table.pfnAudioFrame(m_pListener, pAudio->data(), static_cast<int32_t>(pAudio->dataLength()),
                              static_cast<uint32_t>(pAudioInfo->m_payload.time));
        break;
      }
      case TLV_T_STREAM_FORMAT_INFO: {
        const auto* pFormat = VexoRecordAs<VexoTLVStreamFormatInfo>(pRecord.get());
        if (pFormat == nullptr || m_table.pfnStreamInfo == nullptr) break;
        uint8_t abyRecord[VexoTLVStreamFormatInfo::kPayloadSize];
        VexoFieldCodec::Encode(pFormat->m_payload, abyRecord);
        m_table.pfnStreamInfo(m_pListener, abyRecord, static_cast<int32_t>(sizeof abyRecord));
        break;
      }
      case TLV_T_FILE_INFO: {
        const auto* pFile = VexoRecordAs<VexoTLVFileInfo>(pRecord.get());
        if (pFile == nullptr || m_table.pfnRemoteFileFound == nullptr) break;
        const _TLV_V_FileInfo& stInfo = pFile->m_payload;
        const std::string strName = FieldText(stInfo.fileName, sizeof stInfo.fileName);
        m_table.pfnRemoteFileFound(m_pListener, strName.c_str(), stInfo.recordType, stInfo.startTime.year,
                                   stInfo.startTime.month, stInfo.startTime.day, stInfo.channel,
                                   stInfo.startTime.hour, stInfo.startTime.minute,
                                   stInfo.startTime.second, stInfo.endTime.year, stInfo.endTime.month,
                                   stInfo.endTime.day, stInfo.length, stInfo.endTime.hour,
                                   stInfo.endTime.minute, stInfo.endTime.second, stInfo.frames);
        break;
      }
      case TLV_T_PLAY_RECORD_RSP: {
        const auto* pReply = VexoRecordAs<VexoTLVPlayRecordRSP>(pRecord.get());
        std::string strName;
        int32_t nToken = 0;
        {
          std::lock_guard<std::mutex> lock(m_dataMutex);
          // Only the answer to the file request is reported; a play is answered too.
          if (!m_bReplyPending) break;
          m_bReplyPending = false;
          strName = m_strFile;
          nToken = m_nToken;
        }
        if (pReply != nullptr && m_table.pfnRemoteFileReply != nullptr) {
          m_table.pfnRemoteFileReply(m_pListener, strName.c_str(), pReply->m_payload.result, nToken);
        }
        break;
      }
      default:
        break;
    }
  }
}

int32_t CChannel::Send(const std::vector<const VexoTLVCmd*>& vecRecords) {
  std::shared_ptr<VexoTLVCmdSockStream> pStream;
  {
    std::lock_guard<std::mutex> lock(m_dataMutex);
    pStream = m_pStream;
  }
  if (!pStream) return -1;
  const VexoTimeout timeout = VexoTimeout::fromMilliseconds(kConnectTimeoutMs);
  return pStream->sendCommands(vecRecords, &timeout) == 0 ? 0 : -1;
}

int32_t CChannel::SendPtz(int32_t nCommand, int32_t nSpeed) {
  if (nCommand < 0 || nCommand > 255) return -1;
  int32_t nChannel = 0;
  {
    std::lock_guard<std::mutex> lock(m_dataMutex);
    nChannel = m_meta.nChannel;
  }
  VexoTLVPTZControlREQ request;
  request.m_head.channel = DeviceChannel(nChannel);
  request.m_head.cmdCode = static_cast<uint8_t>(nCommand);
  uint8_t abyParameters[16] = {};
  VexoWire::PutU32(abyParameters, static_cast<uint32_t>(nSpeed));
  request.setParameters(abyParameters, sizeof abyParameters);
  return Send({&request});
}

int32_t CChannel::SearchFiles(uint32_t dwMask, int32_t nType, const VexoRecordTime& stStart,
                              const VexoRecordTime& stEnd) {
  VexoTLVSearchFileREQ request;
  request.m_payload.channelMask = dwMask;
  request.m_payload.startTime = stStart;
  request.m_payload.endTime = stEnd;
  request.m_payload.recordTypeMask = static_cast<uint32_t>(nType);
  request.m_payload.count = 255;
  return Send({&request});
}

int32_t CChannel::RequestFile(const char* pszName) {
  if (pszName == nullptr || std::strlen(pszName) >= sizeof(_TLV_V_PlayRecordRequest::fileName)) return -1;
  VexoTLVPlayRecordREQ request;
  std::memcpy(request.m_payload.fileName, pszName, std::strlen(pszName));
  request.m_payload.command = VexoPlayCommand::kOpen;
  {
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (!m_pStream) return -1;
    m_strFile = pszName;
    ++m_nToken;
    m_bReplyPending = true;
    request.m_payload.channelId = DeviceChannel(m_meta.nChannel);
  }
  return Send({&request});
}

int32_t CChannel::ControlFile(int32_t nCode, int32_t a, int32_t c) {
  VexoTLVPlayRecordREQ request;
  {
    std::lock_guard<std::mutex> lock(m_dataMutex);
    if (m_strFile.empty()) return -1;
    std::memcpy(request.m_payload.fileName, m_strFile.data(), m_strFile.size());
    request.m_payload.channelId = DeviceChannel(m_meta.nChannel);
    if (nCode == VEXOC_FILE_PLAY && c != m_nToken) return -1;
  }
  switch (nCode) {
    case VEXOC_FILE_PLAY: request.m_payload.command = VexoPlayCommand::kPlay; break;
    case VEXOC_FILE_PAUSE: request.m_payload.command = VexoPlayCommand::kPause; break;
    case VEXOC_FILE_CONTINUE: request.m_payload.command = VexoPlayCommand::kContinue; break;
    case VEXOC_FILE_STOP: request.m_payload.command = VexoPlayCommand::kStop; break;
    case VEXOC_FILE_SEEK:
      request.m_payload.command = VexoPlayCommand::kSeek;
      request.m_payload.startTime.leading = a < 0 ? 0 : a;
      break;
    default:
      return -1;
  }
  return Send({&request});
}

void CChannel::WatchLink(uint64_t qwNowMs) {
  std::shared_ptr<VexoTLVCmdSockStream> pStream;
  {
    std::lock_guard<std::mutex> lock(m_dataMutex);
    pStream = m_pStream;
  }
  if (!pStream) return;
  // A packet may have come after the pass read the clock.
  const uint64_t qwLastReceiveMs = m_qwLastReceiveMs.load();
  const uint64_t qwQuietMs = qwNowMs > qwLastReceiveMs ? qwNowMs - qwLastReceiveMs : 0;
  if (qwQuietMs >= kLinkLostMs) {
    // The receive under way returns and reports the link down.
    m_bLinkLost.store(true);
    pStream->close();
    return;
  }
  if (qwQuietMs < kQuietMs || qwNowMs - m_qwLastKeepAliveMs.load() < kQuietMs) return;
  m_qwLastKeepAliveMs.store(qwNowMs);
  const VexoTLVCmd keepAlive(TLV_T_KEEP_ALIVE_REQ);
  Send({&keepAlive});
}

}  // namespace VexoC
