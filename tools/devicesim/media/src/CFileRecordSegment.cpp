#include "CFileRecordSegment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "CFrameClock.h"
#include "MediaCodecValues.h"
#include "MediaStreamFormat.h"
#include "RecordLimits.h"

namespace DeviceSimMedia {

namespace {

// Reads exactly qwSize bytes unless the file ends first; the number read.
uint64_t ReadFully(int nFd, uint64_t qwOffset, uint8_t* pbyOut, uint64_t qwSize) {
  uint64_t qwDone = 0;
  while (qwDone < qwSize) {
    const ssize_t nRead =
        pread(nFd, pbyOut + qwDone, qwSize - qwDone, static_cast<off_t>(qwOffset + qwDone));
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead <= 0) break;
    qwDone += static_cast<uint64_t>(nRead);
  }
  return qwDone;
}

void SetError(std::string* pstrError, const std::string& strText) {
  if (pstrError != nullptr) *pstrError = strText;
}

}  // namespace

std::shared_ptr<CFileRecordSegment> CFileRecordSegment::Open(const std::string& strPath,
                                                             uint32_t dwChannel, uint64_t qwStartMs,
                                                             uint32_t dwRecordType,
                                                             std::string* pstrError) {
  const int nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (nFd < 0) {
    SetError(pstrError, strPath + ": " + std::strerror(errno));
    return nullptr;
  }
  std::shared_ptr<CFileRecordSegment> pSegment(new CFileRecordSegment(nFd));
  struct stat status {};
  if (fstat(nFd, &status) != 0 || !S_ISREG(status.st_mode)) {
    SetError(pstrError, strPath + ": not a regular file");
    return nullptr;
  }
  const uint64_t qwFileSize = static_cast<uint64_t>(status.st_size);
  uint8_t abyHeader[MediaStreamFormat::kFrameHeaderExSize];
  MediaStreamFormat::StreamFileHeader fileHeader;
  if (ReadFully(nFd, 0, abyHeader, MediaStreamFormat::kFileHeaderSize) !=
          MediaStreamFormat::kFileHeaderSize ||
      !MediaStreamFormat::DecodeFileHeader(abyHeader, MediaStreamFormat::kFileHeaderSize,
                                           fileHeader)) {
    SetError(pstrError, strPath + ": no stream file header");
    return nullptr;
  }
  // The frame rate only sets how long the last video frame lasts; a rate outside 1..100 is taken as
  // the template's 25.
  const uint64_t qwFrameMs = fileHeader.byFrameRate >= 1 && fileHeader.byFrameRate <= 100
                                 ? 1000u / fileHeader.byFrameRate
                                 : 40;

  CFrameClock clock;
  uint64_t qwOffset = MediaStreamFormat::kFileHeaderSize;
  uint64_t qwEndMs = qwStartMs;
  while (qwFileSize - qwOffset >= MediaStreamFormat::kFrameHeaderSize) {
    MediaStreamFormat::StreamFrameHeader header;
    if (ReadFully(nFd, qwOffset, abyHeader, MediaStreamFormat::kFrameHeaderSize) !=
            MediaStreamFormat::kFrameHeaderSize ||
        !MediaStreamFormat::DecodeFrameHeader(abyHeader, MediaStreamFormat::kFrameHeaderSize,
                                              header)) {
      break;  // damaged: the segment ends before this frame
    }
    const uint64_t qwRemaining = qwFileSize - qwOffset - MediaStreamFormat::kFrameHeaderSize;
    if (header.dwLength > qwRemaining || header.dwLength > kMaxFrameBodyBytes) break;  // cut short
    uint64_t qwTimeMs;
    if (pSegment->m_qwFrames == 0) {
      clock.Anchor(qwStartMs, header.dwTimeStamp90kHz);
      qwTimeMs = qwStartMs;
    } else {
      qwTimeMs = clock.Advance(header.dwTimeStamp90kHz);
    }
    const uint8_t byKind = header.byFrameType & 0x7F;
    if (byKind == MediaStreamFormat::kFrameKey) {
      pSegment->m_vecKeyFrames.push_back({qwOffset, qwTimeMs});
    }
    const uint64_t qwLastsMs = MediaStreamFormat::IsVideoFrame(byKind) ? qwFrameMs : kAudioFrameMs;
    if (qwTimeMs + qwLastsMs > qwEndMs) qwEndMs = qwTimeMs + qwLastsMs;
    ++pSegment->m_qwFrames;
    qwOffset += MediaStreamFormat::kFrameHeaderSize + header.dwLength;
  }
  if (pSegment->m_qwFrames == 0) {
    SetError(pstrError, strPath + ": no complete frame");
    return nullptr;
  }
  RecordSegmentInfo& info = pSegment->m_info;
  info.dwChannel = dwChannel;
  info.dwRecordType = dwRecordType;
  info.qwStartMs = qwStartMs;
  info.qwEndMs = qwEndMs;
  info.qwSizeBytes = qwOffset;
  const std::size_t nSlash = strPath.find_last_of('/');
  info.strName = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
  return pSegment;
}

CFileRecordSegment::~CFileRecordSegment() {
  if (m_nFd >= 0) ::close(m_nFd);
}

uint64_t CFileRecordSegment::ReadAt(uint64_t qwOffset, uint8_t* pbyOut, uint64_t qwSize) const {
  // Only the frames found when the file was opened are part of the segment.
  if (pbyOut == nullptr || qwOffset >= m_info.qwSizeBytes) return 0;
  const uint64_t qwCount =
      qwSize < m_info.qwSizeBytes - qwOffset ? qwSize : m_info.qwSizeBytes - qwOffset;
  return ReadFully(m_nFd, qwOffset, pbyOut, qwCount);
}

}  // namespace DeviceSimMedia
