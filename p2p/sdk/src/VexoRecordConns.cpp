#include "VexoRecordConns.h"

#include <cstring>

#include "VexoLog.h"
#include "VexoMediaEvents.h"

namespace {

using namespace VexoTLV;

// Takes the records of the given types out of the list, in their order.
template <class Predicate>
VexoTLVCmdList TakeOut(VexoTLVCmdList& list, Predicate isTaken) {
  VexoTLVCmdList taken;
  for (auto& pRecord : list) {
    if (pRecord && isTaken(pRecord->type())) taken.push_back(std::move(pRecord));
  }
  std::erase_if(list, [](const std::unique_ptr<VexoTLVCmd>& p) { return !p; });
  return taken;
}

// Copies a file name into a 260-byte field; false for a null name or one that does not fit.
bool CopyFileName(const char* pszFileName, char (&acField)[260]) {
  if (pszFileName == nullptr) return false;
  const std::size_t length = strnlen(pszFileName, sizeof acField);
  if (length > VexoRecordConn::kMaxFileNameBytes) {
    VEXO_LOG("VexoRecordConn", "file name of %zu bytes does not fit its field", length);
    return false;
  }
  std::memcpy(acField, pszFileName, length);
  return true;
}

}  // namespace

int VexoSearchConn::searchFile(const VexoSearchFileRequest* pRequest, unsigned char* pbyCountOut) {
  if (pRequest == nullptr) return -1;
  LazyGuard guard(m_connLock);
  VexoTLVSearchFileREQ search;
  // All channels, from the first result, up to 255 of them; the caller's leading word is unused.
  search.m_payload.channelMask = 0xFFFFFFFF;
  search.m_payload.startTime = pRequest->startTime;
  search.m_payload.endTime = pRequest->endTime;
  search.m_payload.recordTypeMask = pRequest->recordTypeMask;
  search.m_payload.index = 0;
  search.m_payload.count = 255;
  if (request(search, m_searchPair.prepare, m_searchPair.handle) != 1) return -1;
  _TLV_V_SearchFileResponse reply{};
  if (!resultAs(TLV_T_SEARCH_FILE_RSP, reply)) return -1;
  if (pbyCountOut != nullptr) *pbyCountOut = reply.count;
  return reply.result;
}

bool VexoSearchConn::filterCommands(VexoTLVCmdList& list) {
  VexoTLVCmdList taken = TakeOut(list, [](uint16_t wType) {
    return wType == TLV_T_FILE_INFO || wType == TLV_T_RECORD_EOF;
  });
  for (const auto& pRecord : taken) {
    pRecord->dump("");
    if (const auto* pFile = VexoRecordAs<VexoTLVFileInfo>(pRecord.get())) {
      _TLV_V_FileInfo file = pFile->m_payload;
      raise(VEXO_EVENT_FILE_INFO, &file);
    } else if (const auto* pEnd = VexoRecordAs<VexoTLVRecordEndOfFile>(pRecord.get())) {
      uint32_t dwSize = pEnd->m_payload.size;
      raise(VEXO_EVENT_RECORD_EOF, &dwSize);
    }
  }
  return true;
}

int VexoRecordConn::playRecord(int iCommand, int iMode, const char* pszFileName, int iChannel,
                               const VexoRecordTime* pStart) {
  VexoTLVPlayRecordREQ play;
  if (!CopyFileName(pszFileName, play.m_payload.fileName)) return -1;
  LazyGuard guard(m_connLock);
  // Without a start time the field stays 28 zero bytes.
  if (pStart != nullptr) play.m_payload.startTime = *pStart;
  play.m_payload.channelId = static_cast<uint8_t>(iChannel);
  play.m_payload.mode = static_cast<uint8_t>(iMode);
  play.m_payload.command = static_cast<uint8_t>(iCommand);
  return sendCommand(play) == 0 ? 1 : -1;
}

int VexoRecordConn::downloadRecord(int iCommand, int iMode, const char* pszFileName, int,
                                   int iChannel) {
  VexoTLVDownloadRecordREQ download;
  if (!CopyFileName(pszFileName, download.m_payload.fileName)) return -1;
  LazyGuard guard(m_connLock);
  download.m_payload.channelId = static_cast<uint8_t>(iChannel);
  download.m_payload.command = static_cast<uint8_t>(iCommand);
  download.m_payload.mode = static_cast<uint8_t>(iMode);
  download.m_payload.index = 0;
  if (request(download, m_downloadPair.prepare, m_downloadPair.handle) != 1) return -1;
  _TLV_V_DownloadRecordResponse reply{};
  if (!resultAs(TLV_T_DOWNLOAD_RECORD_RSP, reply)) return -1;
  return reply.result;
}

bool VexoRecordConn::filterCommands(VexoTLVCmdList& list) {
  VexoTLVCmdList taken = TakeOut(list, [](uint16_t wType) {
    switch (wType) {
      case TLV_T_AUDIO_INFO:
      case TLV_T_AUDIO_DATA:
      case TLV_T_VIDEO_FRAME_INFO:
      case TLV_T_VIDEO_IFRAME_DATA:
      case TLV_T_VIDEO_PFRAME_DATA:
      case TLV_T_STREAM_FORMAT_INFO:
      case TLV_T_RECORD_EOF:
      case TLV_T_FILE_DATA_INFO:
      case TLV_T_FILE_DATA: return true;
      default: return false;
    }
  });
  const VexoTLVVideoFrameInfo* pFrameInfo = nullptr;
  const VexoTLVAudioInfo* pAudioInfo = nullptr;
  const VexoTlvFileDataInfo* pDataInfo = nullptr;
  for (const auto& pRecord : taken) {
    switch (pRecord->type()) {
      case TLV_T_VIDEO_FRAME_INFO:
        pFrameInfo = VexoRecordAs<VexoTLVVideoFrameInfo>(pRecord.get());
        break;
      case TLV_T_VIDEO_IFRAME_DATA:
      case TLV_T_VIDEO_PFRAME_DATA: {
        if (pFrameInfo == nullptr) break;
        VexoMediaFrameInfo event = VexoVideoEvent(
            pFrameInfo->m_payload, static_cast<const VexoTLVMediaFrame&>(*pRecord));
        raise(VEXO_EVENT_MEDIA_FRAME, &event);
        break;
      }
      case TLV_T_AUDIO_INFO:
        pAudioInfo = VexoRecordAs<VexoTLVAudioInfo>(pRecord.get());
        break;
      case TLV_T_AUDIO_DATA: {
        if (pAudioInfo == nullptr) break;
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
      case TLV_T_RECORD_EOF: {
        pRecord->dump("");
        uint32_t dwSize = VexoRecordAs<VexoTLVRecordEndOfFile>(pRecord.get())->m_payload.size;
        raise(VEXO_EVENT_RECORD_EOF, &dwSize);
        break;
      }
      case TLV_T_FILE_DATA_INFO:
        pDataInfo = VexoRecordAs<VexoTlvFileDataInfo>(pRecord.get());
        break;
      case TLV_T_FILE_DATA: {
        if (pDataInfo == nullptr) break;
        const auto& data = static_cast<const VexoTLVMediaFrame&>(*pRecord);
        // The block length handed on is the number of bytes that came: a data information that
        // claims another length than its data record holds ends the download, since the file
        // would get bytes that never arrived.
        if (uint64_t{pDataInfo->m_payload.data_len} != uint64_t{data.dataLength()}) {
          VEXO_LOG("VexoRecordConn", "file data of %zu bytes announced as %u, download ended",
                   data.dataLength(), pDataInfo->m_payload.data_len);
          dropLink();
          return false;
        }
        VexoFileDataBlock block{};
        block.startPos = pDataInfo->m_payload.start_pos;
        block.dataLength = pDataInfo->m_payload.data_len;
        block.data = data.data();
        raise(VEXO_EVENT_FILE_DATA, &block);
        break;
      }
      default: break;
    }
  }
  return true;
}
