#include "CRecordFileWriter.h"

#include "CiuLog.h"

namespace CIU {

namespace {

constexpr uint32_t kControlFrameBits = 0xFFFF0000u;
constexpr uint32_t kFileHeaderFrame = 0x80;
constexpr uint32_t kKeyFrame = 1;
// The first writer index of AVI downloads; 0 in a record file means no output is open.
constexpr int32_t kFirstAviIndex = 1;

bool IsKeyFrame(uint32_t dwType) { return (dwType & 0x7F) == kKeyFrame; }

}  // namespace

CRecordFileWriter::CRecordFileWriter(ConnectionTable& rTable, SDA::CManageSDA& rAvi)
    : m_rTable(rTable), m_rAvi(rAvi) {}

void CRecordFileWriter::Report(tagRecordFile& stFile, int32_t hStream, int32_t nStatus,
                               char* pszName, const KestoSystemTime* pTime, uint64_t qwBytes) {
  if (stFile.m_pfnCallBack == nullptr) return;
  stFile.m_pfnCallBack(hStream, nStatus, pszName, pTime, static_cast<uint32_t>(qwBytes),
                       static_cast<uint32_t>(qwBytes >> 32));
}

void CRecordFileWriter::CloseRecordFile(tagRecordFile& stFile) {
  if (stFile.m_pRawFile != nullptr) {
    std::fclose(stFile.m_pRawFile);
    stFile.m_pRawFile = nullptr;
  }
  if (stFile.m_nAviWriterIndex != 0) {
    m_rAvi.CloseOutput(stFile.m_nAviWriterIndex);
    stFile.m_nAviWriterIndex = 0;
  }
}

void CRecordFileWriter::WriteStoredHeader(FILE* pFile, int32_t hStream) {
  uint8_t abyHeader[1024];
  int32_t nLength = 0;
  if (m_rTable.GetFileHeader(hStream, abyHeader, &nLength) != 0) nLength = 0;
  if (nLength > 0) std::fwrite(abyHeader, 1, static_cast<std::size_t>(nLength), pFile);
}

int CRecordFileWriter::OpenRecordFile(tagRecordFile& stFile, int32_t hStream,
                                      const KestoSystemTime* pTime) {
  if (stFile.m_pRawFile != nullptr || stFile.m_nAviWriterIndex != 0) return 1;
  // Each request, refused or followed by a failed opening, counts: the requests end.
  for (int nRequest = 0; nRequest < kNameRequests; ++nRequest) {
    if (stFile.m_pfnCallBack != nullptr) {
      const int32_t nAnswer = stFile.m_pfnCallBack(
          hStream, 0, stFile.m_szFileName, pTime,
          static_cast<uint32_t>(stFile.m_qwCurrentFileBytes),
          static_cast<uint32_t>(stFile.m_qwCurrentFileBytes >> 32));
      if (nAnswer != 1) continue;
    }
    stFile.m_szFileName[sizeof stFile.m_szFileName - 1] = '\0';
    if (stFile.m_nFormat == kFormatAvi) {
      // Every AVI download has a writer of its own, so that several run at once.
      int32_t nIndex = -1;
      try {
        nIndex = m_rAvi.CreateStreamAtFreeIndex(kFirstAviIndex, kAviCapacity, stFile.m_szFileName,
                                                kAviCapacity);
      } catch (...) {
        // Runs on the SDK's media thread: nothing is thrown back into it.
        nIndex = -1;
      }
      if (nIndex >= kFirstAviIndex) {
        stFile.m_nAviWriterIndex = nIndex;
        stFile.m_qwCurrentFileBytes = 0;
        return 1;
      }
      CiuDebugPrint("打开AVI文件失败，文件名:%s\n", stFile.m_szFileName);
    } else {
      stFile.m_pRawFile = std::fopen(stFile.m_szFileName, "wb+");
      if (stFile.m_pRawFile != nullptr) {
        stFile.m_qwCurrentFileBytes = 0;
        return 1;
      }
      CiuDebugPrint("打开MP4文件失败，文件名:%s\n", stFile.m_szFileName);
    }
    // Without a callback nobody gives another name.
    if (stFile.m_pfnCallBack == nullptr) break;
  }
  return 0;
}

uint32_t CRecordFileWriter::WriteRecordData(tagRecordFile& stFile, const uint8_t* pbyData,
                                            uint32_t dwLength) {
  if (stFile.m_pRawFile != nullptr)
    return static_cast<uint32_t>(std::fwrite(pbyData, 1, dwLength, stFile.m_pRawFile));
  if (stFile.m_nAviWriterIndex != 0) {
    try {
      return m_rAvi.InputData(stFile.m_nAviWriterIndex, pbyData, static_cast<int32_t>(dwLength)) == 1
                 ? dwLength
                 : 0;
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

void CRecordFileWriter::EndAfterShortWrite(tagRecordFile& stFile, int32_t hStream) {
  // A frame the file did not take whole ends that file, and the caller hears of it; the next key
  // frame asks for a new one.
  CiuDebugPrint("写下载文件失败,文件名:%s\n", stFile.m_szFileName);
  CloseRecordFile(stFile);
  Report(stFile, hStream, 1, stFile.m_szFileName, nullptr, stFile.m_qwCurrentFileBytes);
  stFile.m_nChangeFile = 1;
}

int32_t CRecordFileWriter::WriteFrame(tagRecordFile& stFile, int32_t hStream,
                                      const MediaFrameInformation& stFrame) {
  const uint32_t dwType = stFrame.m_dwFrameType;
  if (dwType == kEndFrame) {
    Report(stFile, hStream, 1, stFile.m_szFileName, nullptr, stFile.m_qwCurrentFileBytes);
    CiuDebugPrint("Download Complete\n");
    return 0;
  }
  if (stFile.m_nChangeFile == 1 && IsKeyFrame(dwType)) {
    CloseRecordFile(stFile);
    if (OpenRecordFile(stFile, hStream, &stFrame.m_stFrameTime) == 0) {
      Report(stFile, hStream, 1, stFile.m_szFileName, nullptr, stFile.m_qwCurrentFileBytes);
      CiuDebugPrint("Download Error\n");
      return 0;
    }
    stFile.m_nChangeFile = 0;
    stFile.m_qwCurrentFileBytes = 0;
    if (stFile.m_pRawFile != nullptr) WriteStoredHeader(stFile.m_pRawFile, hStream);
  }

  uint32_t dwWritten = 0;
  const bool bOpen = stFile.m_pRawFile != nullptr || stFile.m_nAviWriterIndex != 0;
  const bool bData = (dwType & kControlFrameBits) == 0 && dwType != kFileHeaderFrame && bOpen &&
                     stFrame.m_pbyData != nullptr && stFrame.m_dwLength > 0;
  if (bData && stFile.m_nAviWriterIndex != 0 && stFrame.m_dwLength > kAviFrameLimit) {
    // Refused before the writer sees it, so that the file stays whole and open: the caller hears
    // that a frame is missing, not that the download ended.
    CiuDebugPrint("AVI download: a frame of %u bytes is larger than the %u an AVI file takes, "
                  "dropped. File:%s\n",
                  stFrame.m_dwLength, kAviFrameLimit, stFile.m_szFileName);
    Report(stFile, hStream, kStatusFrameRefused, stFile.m_szFileName, nullptr,
           stFile.m_qwCurrentFileBytes);
  } else if (bData) {
    dwWritten = WriteRecordData(stFile, stFrame.m_pbyData, stFrame.m_dwLength);
    stFile.m_qwCurrentFileBytes += dwWritten;
    stFile.m_qwAllFilesBytes += dwWritten;
    if (dwWritten > 0) Report(stFile, hStream, -1, nullptr, nullptr, static_cast<uint32_t>(stFile.m_qwAllFilesBytes));
    if (dwWritten < stFrame.m_dwLength) EndAfterShortWrite(stFile, hStream);
  }

  // tagRecordFile::CheckFileSize: past the maximum, the next key frame starts a new file.
  if (stFile.m_qwCurrentFileBytes > stFile.m_dwMaxFileBytes && stFile.m_nChangeFile == 0) {
    CiuDebugPrint("[Sarvo_CIU]%s   %d     MAX_SIZE    ChangeFile\n", "tagRecordFile::CheckFileSize",
                  __LINE__);
    stFile.m_nChangeFile = 1;
  }
  // tagRecordFile::CheckFrameType
  if ((dwType & kControlFrameBits) != 0) {
    CiuDebugPrint("[Sarvo_CIU]%s   %d     CONTROL_FRAME    ChangeFile\n",
                  "tagRecordFile::CheckFrameType", __LINE__);
    stFile.m_nChangeFile = 1;
  }
  // tagRecordFile::CheckFileHeader
  if (dwType == kFileHeaderFrame) {
    stFile.m_nChangeFile = 1;
    CiuDebugPrint("[Sarvo_CIU]%s   %d     FILE_HEADER    ChangeFile\n",
                  "tagRecordFile::CheckFileHeader", __LINE__);
    if (stFrame.m_pbyData != nullptr)
      m_rTable.SetFileHeader(hStream, stFrame.m_pbyData, stFrame.m_dwLength);
  }
  return static_cast<int32_t>(dwWritten);
}

}  // namespace CIU
