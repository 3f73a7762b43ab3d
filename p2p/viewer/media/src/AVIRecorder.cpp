#include "AVIRecorder.h"

#include <cstdio>

#include "CAviOutput.h"
#include "LumiraCodec.h"

namespace LumiraView {
namespace {

const char* videoFourcc(int32_t codecId) {
  switch (codecId) {
    case kCodecH264B:
    case kCodecH264M:
    case kCodecH264H:
      return "H264";
    case kCodecMjpeg:
      return "JPEG";
    default:
      return nullptr;
  }
}

// G.711 is stored as it arrives: one byte a sample, 8,000 bytes a second.
struct AudioFormat {
  uint16_t wTag;
  uint16_t wBits;
  uint16_t wChannels = 1;
  uint32_t dwRate = 8000;
};

// AAC comes decoded to PCM by the live recorder, with the decoder's rate in formatRate and its
// channel count in auxC.
bool audioFormat(const AVData& frame, AudioFormat& format) {
  switch (frame.codecId) {
    case kCodecG711A:
      format = {6, 8};
      return true;
    case kCodecG711U:
      format = {7, 8};
      return true;
    case kCodecRawPcm:
      format = {1, 16};
      return true;
    case kCodecAac:
      format = {1, 16, static_cast<uint16_t>(frame.auxC == 0 ? 1 : frame.auxC),
                frame.formatRate == 0 ? 32'000 : frame.formatRate};
      return true;
    default:
      return false;
  }
}

}  // namespace

AVIRecorder::AVIRecorder() = default;

AVIRecorder::~AVIRecorder() { stopWriter(); }

std::string AVIRecorder::splitFileName(const std::string& strName, uint32_t dwCounter) {
  std::size_t position = strName.find(".avi");
  if (position == std::string::npos) position = strName.find(".AVI");
  if (position == std::string::npos) return {};
  return strName.substr(0, position) + "-" + std::to_string(dwCounter) + ".avi";
}

void AVIRecorder::onStart() {
  m_dwSplitCounter = 0;
  m_bHaveVideoFormat = false;
  m_bHaveAudioCodec = false;
}

int32_t AVIRecorder::openFile(const std::string& strName) {
  m_strBaseName = strName;
  m_strCurrentName = strName;
  // The writer itself opens the file at the first key frame, when the picture size is known;
  // creating it here reports a name that cannot be written at once.
  std::FILE* pFile = std::fopen(strName.c_str(), "wb");
  if (pFile == nullptr) return -153;
  std::fclose(pFile);
  m_bWaitingForKeyFrame = true;
  return 0;
}

void AVIRecorder::closeOutput() {
  if (m_pOutput) m_pOutput->Close();
  m_pOutput.reset();
  m_bAudioFormatSet = false;
  m_bWaitingForKeyFrame = true;
}

void AVIRecorder::closeFile() { closeOutput(); }

int32_t AVIRecorder::endBatch() {
  if (m_pOutput && m_pOutput->Sync() != 0) return -155;
  return 0;
}

int32_t AVIRecorder::openSplit() {
  closeOutput();
  std::string strSplit = splitFileName(m_strBaseName, m_dwSplitCounter);
  if (strSplit.empty()) return -58;
  ++m_dwSplitCounter;
  m_strCurrentName = strSplit;
  std::FILE* pFile = std::fopen(strSplit.c_str(), "wb");
  if (pFile == nullptr) return -153;
  std::fclose(pFile);
  return 0;
}

int32_t AVIRecorder::writeFrame(const AVData& frame) {
  if (frame.mediaType == kMediaVideo) {
    VideoFormat format{frame.codecId, frame.width, frame.height, frame.frameRate};
    if (!m_bHaveVideoFormat) {
      m_bHaveVideoFormat = true;
      m_videoFormat = format;
    } else if (!(format == m_videoFormat)) {
      m_videoFormat = format;
      if (int32_t result = openSplit()) return result;
    }
  } else if (frame.mediaType == kMediaAudio) {
    if (!m_bHaveAudioCodec) {
      m_bHaveAudioCodec = true;
      m_iAudioCodec = frame.codecId;
    } else if (frame.codecId != m_iAudioCodec) {
      m_iAudioCodec = frame.codecId;
      if (int32_t result = openSplit()) return result;
    }
  }
  return write(frame);
}

int32_t AVIRecorder::write(const AVData& frame) {
  bool bVideoKey = frame.mediaType == kMediaVideo && frame.frameKind == kFrameKey;
  if (m_bWaitingForKeyFrame) {
    if (!bVideoKey) return 0;
    m_bWaitingForKeyFrame = false;
  }
  if (frame.mediaType == kMediaVideo) {
    if (!m_pOutput) {
      const char* pszFourcc = videoFourcc(frame.codecId);
      if (pszFourcc == nullptr) return -56;
      m_pOutput = std::make_unique<SDA::CAviOutput>();
      if (!m_pOutput->Open(m_strCurrentName, frame.width, frame.height, pszFourcc)) {
        m_pOutput.reset();
        return -153;
      }
      // The stream's own rate: 25 fps is written as 25.
      m_pOutput->SetFramesPerSecond(frame.frameRate > 0 ? frame.frameRate : 25);
    }
    // Only key frames are marked as key frames in the index.
    return m_pOutput->WriteFrame(frame.data(), frame.length(), bVideoKey) == 0 ? 0 : -155;
  }
  if (frame.mediaType == kMediaAudio && m_pOutput) {
    AudioFormat format{};
    // Audio that AVI cannot carry here (G.723.1, G.726, ...) is left out; the video goes on.
    if (!audioFormat(frame, format)) return 0;
    if (!m_bAudioFormatSet) {
      m_pOutput->SetAudioFormat(format.wTag, format.wChannels, format.dwRate, format.wBits);
      m_bAudioFormatSet = true;
    }
    return m_pOutput->WriteAudio(frame.data(), frame.length()) == 0 ? 0 : -155;
  }
  return 0;
}

}  // namespace LumiraView
