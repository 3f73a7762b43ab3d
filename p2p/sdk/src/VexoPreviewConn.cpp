#include "VexoPreviewConn.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "VexoLog.h"
#include "VexoMediaEvents.h"
#include "VexoWire.h"

namespace {

using namespace VexoTLV;

bool IsPreviewMedia(uint16_t wType) {
  switch (wType) {
    case TLV_T_AUDIO_INFO:
    case TLV_T_AUDIO_DATA:
    case TLV_T_VIDEO_FRAME_INFO:
    case TLV_T_VIDEO_IFRAME_DATA:
    case TLV_T_VIDEO_PFRAME_DATA:
    case TLV_T_VIDEO_FRAME_INFO_EX:
    case TLV_T_VIDEO_FRAME_INFO_EX2:
    case TLV_T_STREAM_FORMAT_INFO:
    case TLV_T_PTZ_PRESET_INFO:
    case TLV_T_PTZ_TOUR_INFO:
    case TLV_T_PTZ_TOUR_POINT_INFO: return true;
    default: return false;
  }
}

}  // namespace

VexoPreviewConn::VexoPreviewConn(VexoNelConnCB* pOwner) : VexoNelConn(pOwner) {}

VexoPreviewConn::~VexoPreviewConn() {
  {
    std::lock_guard<std::mutex> lock(m_talkMutex);
    m_pTalk.reset();
  }
  close();
}

void VexoPreviewConn::setStreamFlags(bool bAudioOff, bool) {
  // The stream flag only chose the login's stream mode.
  m_bVideo.store(true);
  m_bAudio.store(!bAudioOff);
}

void VexoPreviewConn::clearStreamFlags() {
  m_bVideo.store(false);
  m_bAudio.store(false);
}

bool VexoPreviewConn::filterCommands(VexoTLVCmdList& list) {
  VexoTLVCmdList taken;
  for (auto& pRecord : list) {
    if (pRecord && IsPreviewMedia(pRecord->type())) taken.push_back(std::move(pRecord));
  }
  std::erase_if(list, [](const std::unique_ptr<VexoTLVCmd>& p) { return !p; });

  const VexoTLVCmd* pFrameInfo = nullptr;
  const VexoTLVAudioInfo* pAudioInfo = nullptr;
  for (const auto& pRecord : taken) {
    switch (pRecord->type()) {
      case TLV_T_VIDEO_FRAME_INFO:
        pFrameInfo = pRecord.get();
        break;
      case TLV_T_VIDEO_FRAME_INFO_EX:
        pFrameInfo = pRecord.get();
        pRecord->dump("");
        break;
      case TLV_T_VIDEO_FRAME_INFO_EX2:
        m_keptInfoEx = VexoRecordAs<VexoTLVVideoFrameInfoEx>(pRecord.get())->m_payload;
        break;
      case TLV_T_VIDEO_IFRAME_DATA:
      case TLV_T_VIDEO_PFRAME_DATA: {
        if (!m_bVideo.load()) break;
        const auto& frame = static_cast<const VexoTLVMediaFrame&>(*pRecord);
        // One delivery per frame: the packet's own information when it has one, else the kept
        // extended information.
        VexoMediaFrameInfo event{};
        if (const auto* pInfo = VexoRecordAs<VexoTLVVideoFrameInfo>(pFrameInfo)) {
          event = VexoVideoEvent(pInfo->m_payload, frame);
        } else if (const auto* pInfoEx = VexoRecordAs<VexoTLVVideoFrameInfoEx>(pFrameInfo)) {
          event = VexoVideoEvent(pInfoEx->m_payload, frame);
        } else if (m_keptInfoEx) {
          event = VexoVideoEvent(*m_keptInfoEx, frame);
        } else {
          break;
        }
        raise(VEXO_EVENT_MEDIA_FRAME, &event);
        break;
      }
          // Joined fragments arrive as whole frame records; a last fragment record is not produced
        // by the parser.
        break;
      case TLV_T_AUDIO_INFO:
        pAudioInfo = VexoRecordAs<VexoTLVAudioInfo>(pRecord.get());
        break;
      case TLV_T_AUDIO_DATA: {
        if (!m_bAudio.load() || pAudioInfo == nullptr) break;
        VexoMediaFrameInfo event = VexoAudioEvent(
            pAudioInfo->m_payload, static_cast<const VexoTLVMediaFrame&>(*pRecord));
        raise(VEXO_EVENT_MEDIA_FRAME, &event);
        break;
      }
      case TLV_T_STREAM_FORMAT_INFO: {
        VexoStreamFormatInfo format = VexoRecordAs<VexoTLVStreamFormatInfo>(pRecord.get())->m_payload;
        raise(VEXO_EVENT_STREAM_FORMAT, &format);
        break;
      }
      case TLV_T_PTZ_PRESET_INFO: {
        _TLV_V_PTZPresetInfo preset = VexoRecordAs<VexoTLVPTZPresetInfo>(pRecord.get())->m_payload;
        raise(VEXO_EVENT_PTZ_PRESET, &preset);
        break;
      }
      case TLV_T_PTZ_TOUR_INFO: {
        _TLV_V_PTZTourInfo tour = VexoRecordAs<VexoTLVPTZTourInfo>(pRecord.get())->m_payload;
        raise(VEXO_EVENT_PTZ_TOUR, &tour);
        break;
      }
      case TLV_T_PTZ_TOUR_POINT_INFO: {
        _TLV_V_PTZTourPointInfo point =
            VexoRecordAs<VexoTLVPTZTourPointInfo>(pRecord.get())->m_payload;
        raise(VEXO_EVENT_PTZ_TOUR_POINT, &point);
        break;
      }
      default: break;
    }
  }
  return true;
}

int VexoPreviewConn::switchChannel(int iDestChannel, int iSourceChannel, int* piCurrentOut) {
  LazyGuard guard(m_connLock);
  VexoTLVSwitchChannelREQ request;
  request.m_payload.sourceChannel = static_cast<uint8_t>(iSourceChannel);
  request.m_payload.destChannel = static_cast<uint8_t>(iDestChannel);
  if (this->request(request, m_switchPair.prepare, m_switchPair.handle) != 1) return -1;
  _TLV_V_SwitchChannelResponse reply{};
  if (!resultAs(VexoTLV::TLV_T_SWITCH_CHANNEL_RSP, reply)) return -1;
  if (piCurrentOut != nullptr) *piCurrentOut = reply.currentChannel;
  return reply.result;
}

int VexoPreviewConn::switchChannelGroup(uint32_t dwDestMask, uint32_t dwSourceMask,
                                        uint32_t* pdwCurrentOut) {
  LazyGuard guard(m_connLock);
  VexoTLVSwitchChannelGroupREQ request;
  request.m_payload.sourceChannelMask = dwSourceMask;
  request.m_payload.destChannelMask = dwDestMask;
  if (this->request(request, m_groupPair.prepare, m_groupPair.handle) != 1) return -1;
  _TLV_V_ChannelMaskResponse reply{};
  if (!resultAs(VexoTLV::TLV_T_SWITCH_CHANNEL_GROUP_RSP, reply)) return -1;
  if (pdwCurrentOut != nullptr) *pdwCurrentOut = reply.currentChannelMask;
  return reply.result;
}

int VexoPreviewConn::addChannel(uint32_t dwChannelMask, int iDataType, uint32_t* pdwCurrentOut) {
  LazyGuard guard(m_connLock);
  VexoTLVAddChannelStreamREQ request;
  request.m_payload.channelMask = dwChannelMask;
  request.m_payload.dataType = static_cast<uint8_t>(iDataType);
  if (this->request(request, m_addPair.prepare, m_addPair.handle) != 1) return -1;
  _TLV_V_ChannelMaskResponse reply{};
  if (!resultAs(VexoTLV::TLV_T_ADD_CHANNEL_STREAM_RSP, reply)) return -1;
  if (pdwCurrentOut != nullptr) *pdwCurrentOut = reply.currentChannelMask;
  return reply.result;
}

int VexoPreviewConn::queryPtz(const VexoTLVCmd& query, IWaitResultInvoker& prepare,
                              IWaitResultInvoker& handle, uint16_t wType, int* piCountOut) {
  LazyGuard guard(m_connLock);
  if (request(query, prepare, handle) != 1) return -1;
  _TLV_V_PTZQueryResponse reply{};
  if (!resultAs(wType, reply)) return -1;
  if (piCountOut != nullptr) *piCountOut = reply.count;
  return reply.result;
}

int VexoPreviewConn::queryPtzPresetInfo(int iPtzNode, int* piCountOut) {
  VexoTLVPTZPresetREQ query;
  query.m_payload.ptzNode = static_cast<uint8_t>(iPtzNode);
  return queryPtz(query, m_presetPair.prepare, m_presetPair.handle, VexoTLV::TLV_T_PTZ_PRESETS_RSP,
                  piCountOut);
}

int VexoPreviewConn::queryPtzTourInfo(int iPtzNode, int* piCountOut) {
  VexoTLVPTZToursREQ query;
  query.m_payload.ptzNode = static_cast<uint8_t>(iPtzNode);
  return queryPtz(query, m_tourPair.prepare, m_tourPair.handle, VexoTLV::TLV_T_PTZ_TOURS_RSP,
                  piCountOut);
}

int VexoPreviewConn::sendPtz(int iChannel, int iCmdCode, const VexoPtzParams* pParams) {
  if (pParams == nullptr) return -1;
  LazyGuard guard(m_connLock);
  if (!hasStream()) return -1;
  uint8_t abyParameters[sizeof(VexoPtzParams)];
  for (int i = 0; i < 4; ++i) {
    VexoWire::PutU32(abyParameters + 4 * i, static_cast<uint32_t>(pParams->param[i]));
  }
  VexoTLVPTZControlREQ command;
  command.m_head.channel = static_cast<uint8_t>(iChannel);
  command.m_head.cmdCode = static_cast<uint8_t>(iCmdCode);
  command.setParameters(abyParameters, sizeof abyParameters);
  if (sendCommand(command) != 0) return -1;
  // The head moves for about 100 ms, then the same command with code 0 stops it. The device's
  // replies go to the reply queue unread.
  std::this_thread::sleep_for(std::chrono::milliseconds(kPtzStopDelayMs));
  command.m_head.cmdCode = 0;
  return sendCommand(command) == 0 ? 1 : -1;
}

int VexoPreviewConn::sendAudio(const VexoMediaFrameInfo* pFrame) {
  if (pFrame == nullptr || !hasStream()) return -1;
  VexoTLVAudioFrame data;
  if (!data.setData(pFrame->data, pFrame->data == nullptr ? 0 : pFrame->length)) return -1;
  VexoTLVAudioInfo info;
  info.m_payload.channelId = pFrame->channel;
  info.m_payload.checksum = 0;
  info.m_payload.time = static_cast<int32_t>(pFrame->time);
  return sendUnasked({&info, &data}) == 0 ? 1 : -1;
}

int VexoPreviewConn::startTalk(VexoTalkInfo* pInfoOut, bool) {
  LazyGuard guard(m_connLock);
  if (!hasStream()) return -1;
  {
    // A second start while talking is refused: it would open the capture again and start a second
    // talk thread beside the first. The talk under way goes on.
    std::lock_guard<std::mutex> lock(m_talkMutex);
    if (m_pTalk && m_pTalk->isSending()) return -1;
    m_pTalk.reset();
  }
  VexoTLVTalkREQ request;
  request.m_payload.action = 1;
  const int result = this->request(request, m_talkPair.prepare, m_talkPair.handle);
  if (result != 1) return result;
  _TLV_V_TalkResponse reply{};
  if (!resultAs(VexoTLV::TLV_T_TALK_RSP, reply)) return -1;
  if (pInfoOut != nullptr) {
    const auto bytes = getResult(VexoTLV::TLV_T_TALK_RSP);
    // Bytes 4 to 23 of the reply, as they are.
    std::memcpy(pInfoOut->reserved1, bytes->data() + 4, 8);
    pInfoOut->audioCodec = VexoWire::GetU16(bytes->data() + 12);
    std::memcpy(pInfoOut->reserved2, bytes->data() + 14, 6);
    pInfoOut->value = static_cast<int32_t>(VexoWire::GetU32(bytes->data() + 20));
  }
  if (reply.result != 1) return reply.result;
  auto pTalk = std::make_unique<VexoTalkSender>(*this, reply.audioCodec);
  const int started = pTalk->start();
  if (started <= 0) {
    // No sound input (0), or the input or the encoder failed (-1): talk-back did not start, and
    // the device, which already said yes and is in talk mode, is told to stop again, so that it
    // is not left waiting for audio that never comes.
    VexoTLVTalkREQ stop;
    stop.m_payload.action = 2;
    sendUnasked({&stop});
    return started;
  }
  std::lock_guard<std::mutex> lock(m_talkMutex);
  m_pTalk = std::move(pTalk);
  return reply.result;
}

int VexoPreviewConn::stopTalk() {
  {
    std::lock_guard<std::mutex> lock(m_talkMutex);
    m_pTalk.reset();  // waits for the talk thread's current pass
  }
  LazyGuard guard(m_connLock);
  VexoTLVTalkREQ request;
  request.m_payload.action = 2;
  if (hasStream()) sendUnasked({&request});
  _TLV_V_TalkResponse reply{};
  if (!resultAs(VexoTLV::TLV_T_TALK_RSP, reply)) return -1;
  return reply.result;
}
