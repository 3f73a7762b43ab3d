#include "VexoTLVCmdParser.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#include "VexoLog.h"
#include "VexoTLVRecords.h"
#include "VexoTLVTypes.h"
#include "VexoTLVWalker.h"
#include "VexoWire.h"

namespace {

using namespace VexoTLV;

// A new record of the fixed class of the type (70 and 71 by their header length), or null for a
// type that is not parsed as a fixed record.
std::unique_ptr<VexoTLVCmd> NewFixedRecord(uint16_t wType, uint16_t wLength) {
  switch (wType) {
    case TLV_T_VERSION_INFO_RSP:
    case TLV_T_VERSION_INFO: return std::make_unique<VexoTLVVersionInfoRSP>();
    case TLV_T_LOGIN_RSP: return std::make_unique<VexoTLVLoginRSP>();
    case TLV_T_PTZ_CONTROL_RSP: return std::make_unique<VexoTLVPTZControlRSP>();
    case TLV_T_SWITCH_CHANNEL_RSP: return std::make_unique<VexoTLVSwitchChannelRSP>();
    case TLV_T_DEVICE_INFO:
    case TLV_T_DEVICE_INFO_RSP:
      if (wLength == 72) return std::make_unique<VexoTLVDeviceInfo>();
      return std::make_unique<VexoTLVDeviceInfo2>();
    case TLV_T_AUDIO_REQ: return std::make_unique<VexoTLVAudioREQ>();
    case TLV_T_AUDIO_RSP: return std::make_unique<VexoTLVAudioRSP>();
    case TLV_T_AUDIO_INFO: return std::make_unique<VexoTLVAudioInfo>();
    case TLV_T_VIDEO_FRAME_INFO: return std::make_unique<VexoTLVVideoFrameInfo>();
    case TLV_T_VIDEO_FRAME_INFO_EX:
    case TLV_T_VIDEO_FRAME_INFO_EX2: return std::make_unique<VexoTLVVideoFrameInfoEx>();
    case TLV_T_STREAM_FORMAT_INFO: return std::make_unique<VexoTLVStreamFormatInfo>();
    case TLV_T_CONFIG_SET_RSP: return std::make_unique<VexoTLVCfgSetRSP>();
    case TLV_T_TALK_RSP: return std::make_unique<VexoTLVTalkRSP>();
    case TLV_T_SEARCH_FILE_RSP: return std::make_unique<VexoTLVSearchFileRSP>();
    case TLV_T_FILE_INFO: return std::make_unique<VexoTLVFileInfo>();
    case TLV_T_PLAY_RECORD_RSP: return std::make_unique<VexoTLVPlayRecordRSP>();
    case TLV_T_DOWNLOAD_RECORD_RSP: return std::make_unique<VexoTLVDownloadRecordRSP>();
    case TLV_T_PTZ_PRESETS_RSP: return std::make_unique<VexoTLVPTZPresetRSP>();
    case TLV_T_PTZ_PRESET_INFO: return std::make_unique<VexoTLVPTZPresetInfo>();
    case TLV_T_PTZ_TOURS_RSP: return std::make_unique<VexoTLVPTZToursRSP>();
    case TLV_T_PTZ_TOUR_INFO: return std::make_unique<VexoTLVPTZTourInfo>();
    case TLV_T_PTZ_TOUR_POINT_INFO: return std::make_unique<VexoTLVPTZTourPointInfo>();
    case TLV_T_SWITCH_CHANNEL_GROUP_RSP: return std::make_unique<VexoTLVSwitchChannelGroupRSP>();
    case TLV_T_ADD_CHANNEL_STREAM_RSP: return std::make_unique<VexoTLVAddChannelStreamRSP>();
    case TLV_T_RECORD_EOF: return std::make_unique<VexoTLVRecordEndOfFile>();
    case 402: return std::make_unique<VexoTLVCameraColorCfgGetRSP>();
    case 404: return std::make_unique<VexoTLVMotionDetectCfgGetRSP>();
    case 406: return std::make_unique<VexoTLVHideDetectCfgGetRSP>();
    case 408: return std::make_unique<VexoTLVLossDetectCfgGetRSP>();
    case 410: return std::make_unique<VexoTLVSensorAlarmCfgGetRSP>();
    case 412: return std::make_unique<VexoTLVRecordCfgGetRSP>();
    case 414: return std::make_unique<VexoTLVVideoEncodeCfgGetRSP>();
    case 416: return std::make_unique<VexoTLVAudioEncodeCfgGetRSP>();
    case 418: return std::make_unique<VexoTLVNetworkCfgGetRSP>();
    case 420: return std::make_unique<VexoTLVEmailCfgGetRSP>();
    case 422: return std::make_unique<VexoTLVSystemCfgGetRSP>();
    case 424: return std::make_unique<VexoTLVAlarmPushCfgGetRSP>();
    case TLV_T_FILE_DATA_INFO: return std::make_unique<VexoTlvFileDataInfo>();
    case TLV_T_VA_INFO_RSP: return std::make_unique<VexoTlvVAInfo>();
    case TLV_T_GID_NOTIFY: return std::make_unique<VexoTlvGidNotify>();
    default: return nullptr;
  }
}

std::unique_ptr<VexoTLVCmd> NewMediaRecord(uint16_t wType) {
  switch (wType) {
    case TLV_T_AUDIO_DATA: return std::make_unique<VexoTLVAudioFrame>();
    case TLV_T_VIDEO_IFRAME_DATA:
    case TLV_T_VIDEO_PFRAME_DATA: return std::make_unique<VexoTLVVideoFrame>(wType);
    case TLV_T_FILE_DATA: return std::make_unique<VexoFileData>();
    default: return nullptr;
  }
}

bool IsFragment(uint16_t wType) {
  return wType >= TLV_T_VIDEO_FRAGMENT_I_FIRST && wType <= TLV_T_VIDEO_FRAGMENT_P_LAST;
}

}  // namespace

VexoTLVCmdParser::VexoTLVCmdParser() : m_pAssembly(new uint8_t[kAssemblyCapacity]()) {}

VexoTLVCmdParser::~VexoTLVCmdParser() = default;

int VexoTLVCmdParser::parse(const uint8_t* pBody, std::size_t count, VexoTLVCmdList& list) {
  if (pBody == nullptr) return count == 0 ? 0 : -1;
  std::size_t offset = 0;
  while (count - offset >= 5) {
    const uint16_t wType = VexoWire::GetU16(pBody + offset);
    const uint16_t wLength = VexoWire::GetU16(pBody + offset + 2);
    const std::size_t remaining = count - offset;
    if (IsMediaRecordType(wType)) {
      std::unique_ptr<VexoTLVCmd> pRecord = NewMediaRecord(wType);
      if (!pRecord || pRecord->unmarshal(pBody + offset, remaining) < 0) {
        VEXO_LOG("VexoTLVCmdParser::parse", "fail to unmarshal tlv type = %u", wType);
        return -1;
      }
      list.push_back(std::move(pRecord));
      return static_cast<int>(count);
    }
    if (IsFragment(wType)) {
      // Every fragment is the last record of its packet. Its value must lie inside the body.
      if (wLength > remaining - VexoTLV::kTLVHeaderSize) {
        VEXO_LOG("VexoTLVCmdParser::parse", "fragment length %u runs past the packet (%zu left)",
                 wLength, remaining - VexoTLV::kTLVHeaderSize);
        return -1;
      }
      if (parseFragment(wType, pBody + offset + VexoTLV::kTLVHeaderSize, wLength, list) < 0) {
        return -1;
      }
      return static_cast<int>(offset + VexoTLV::kTLVHeaderSize + wLength);
    }
    std::unique_ptr<VexoTLVCmd> pRecord = NewFixedRecord(wType, wLength);
    if (!pRecord) {
      // A type this side does not parse: its value is skipped by its length, within the body,
      // so that its bytes are never read as records of their own.
      offset += VexoTLV::kTLVHeaderSize +
                std::min<std::size_t>(wLength, remaining - VexoTLV::kTLVHeaderSize);
      continue;
    }
    const int used = pRecord->unmarshal(pBody + offset, remaining);
    if (used < 0) {
      VEXO_LOG("VexoTLVCmdParser::parse", "fail to unmarshal tlv buf = %s (%zu bytes left)",
               VexoTLV::tlvTypeName(wType), remaining);
      return -1;
    }
    if (wType == TLV_T_VIDEO_FRAME_INFO_EX2) {
      const auto* pInfo = VexoRecordAs<VexoTLVVideoFrameInfoEx>(pRecord.get());
      m_dwAnnouncedSize = static_cast<uint32_t>(pInfo->m_payload.dataSize);
    }
    offset += static_cast<std::size_t>(used);
    list.push_back(std::move(pRecord));
  }
  return static_cast<int>(offset);
}

int VexoTLVCmdParser::parseFragment(uint16_t wType, const uint8_t* pValue, std::size_t length,
                                    VexoTLVCmdList& list) {
  switch (wType) {
    case TLV_T_VIDEO_FRAGMENT_I_FIRST:
    case TLV_T_VIDEO_FRAGMENT_P_FIRST:
      m_bKeyFrame = wType == TLV_T_VIDEO_FRAGMENT_I_FIRST;
      m_bDiscarding = false;
      std::memset(m_pAssembly.get(), 0, kAssemblyCapacity);
      std::memcpy(m_pAssembly.get(), pValue, length);
      m_assembled = length;
      return 0;
    case TLV_T_VIDEO_FRAGMENT_I_MIDDLE:
    case TLV_T_VIDEO_FRAGMENT_P_MIDDLE:
      if (m_bDiscarding || m_assembled == 0) return 0;
      break;
    default:  // the last fragments
      if (m_bDiscarding) {
        // The end of a frame that did not fit: it is dropped, and the stream goes on.
        m_bDiscarding = false;
        return 0;
      }
      if (m_assembled == 0) {
        // A last fragment with nothing joined (a repeat after a finished frame, or the end of a
        // frame whose start was lost) belongs to no frame: it is dropped and counted, and the
        // stream goes on. Logged at most once a second.
        ++m_qwStrayFragments;
        const auto now = std::chrono::steady_clock::now();
        if (m_qwStrayFragments == 1 || now - m_lastStrayLog >= std::chrono::seconds(1)) {
          m_lastStrayLog = now;
          VEXO_LOG("VexoTLVCmdParser::parse", "last fragment without a first one dropped (%llu so far)",
                   static_cast<unsigned long long>(m_qwStrayFragments));
        }
        return 0;
      }
      break;
  }
  // Every copy is bounded by the assembly buffer: a frame that would go past it is dropped and the
  // assembly starts again at the next first fragment.
  if (length > kAssemblyCapacity - m_assembled) {
    VEXO_LOG("VexoTLVCmdParser::parse", "video frame of more than %zu bytes dropped",
             kAssemblyCapacity);
    m_assembled = 0;
    m_bDiscarding = wType == TLV_T_VIDEO_FRAGMENT_I_MIDDLE || wType == TLV_T_VIDEO_FRAGMENT_P_MIDDLE;
    return 0;
  }
  std::memcpy(m_pAssembly.get() + m_assembled, pValue, length);
  m_assembled += length;
  if (wType == TLV_T_VIDEO_FRAGMENT_I_MIDDLE || wType == TLV_T_VIDEO_FRAGMENT_P_MIDDLE) return 0;
  // A frame takes the announced size, never more than was assembled; without an announcement it
  // takes what was assembled.
  const std::size_t frameSize =
      m_dwAnnouncedSize == 0 ? m_assembled : std::min<std::size_t>(m_dwAnnouncedSize, m_assembled);
  auto pFrame = std::make_unique<VexoTLVVideoFrame>(m_bKeyFrame ? TLV_T_VIDEO_IFRAME_DATA
                                                                : TLV_T_VIDEO_PFRAME_DATA);
  // The joined bytes belong to this frame only: a stray fragment after it starts nothing.
  m_assembled = 0;
  if (!pFrame->setData(m_pAssembly.get(), frameSize)) return -1;
  list.push_back(std::move(pFrame));
  return 0;
}

bool VexoSplitRecords(const uint8_t* pBody, std::size_t count, std::vector<VexoRawRecord>& out) {
  std::size_t offset = 0;
  while (pBody != nullptr && count - offset >= VexoTLV::kTLVHeaderSize) {
    VexoRawRecord record;
    record.wType = VexoWire::GetU16(pBody + offset);
    const std::size_t length = VexoWire::GetU16(pBody + offset + 2);
    const std::size_t remaining = count - offset - VexoTLV::kTLVHeaderSize;
    record.pValue = pBody + offset + VexoTLV::kTLVHeaderSize;
    if (VexoTLV::IsMediaRecordType(record.wType)) {
      record.length = remaining;
      out.push_back(record);
      return true;
    }
    if (length > remaining) return false;
    record.length = length;
    out.push_back(record);
    offset += VexoTLV::kTLVHeaderSize + length;
  }
  return true;
}
