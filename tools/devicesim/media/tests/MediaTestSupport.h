#pragma once

// Helpers of the media tests: small stream settings that encode in milliseconds, FFmpeg's H.264
// decoder as the judge of our framing, an Annex B reader of NAL unit types and a scratch folder.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "MediaSourceSettings.h"

namespace DeviceSimMediaTest {

using DeviceSimMedia::MediaSourceSettings;

// 176x144 at 25 fps, a key frame every 50 frames, a 100-frame loop (two groups of pictures).
inline MediaSourceSettings SmallSettings(uint32_t dwChannel) {
  MediaSourceSettings settings;
  settings.dwChannel = dwChannel;
  settings.wWidth = 176;
  settings.wHeight = 144;
  settings.dwLoopFrames = 100;
  settings.dwBitRateBps = 200000;
  return settings;
}

// The types of the NAL units of an Annex B access unit, in order.
inline std::vector<int> NalTypes(const uint8_t* pbyData, std::size_t nSize) {
  std::vector<int> vecTypes;
  for (std::size_t i = 0; i + 3 < nSize; ++i) {
    if (pbyData[i] == 0 && pbyData[i + 1] == 0 && pbyData[i + 2] == 1) {
      vecTypes.push_back(pbyData[i + 3] & 0x1F);
      i += 2;
    }
  }
  return vecTypes;
}

// One decoded picture, planes copied without their padding.
struct DecodedPicture {
  int nWidth = 0;
  int nHeight = 0;
  std::vector<uint8_t> vecY, vecU, vecV;
};

// FFmpeg's H.264 decoder, told to fail on any bitstream error, one picture out per access unit.
class CH264TestDecoder {
 public:
  CH264TestDecoder() {
    const AVCodec* pCodec = avcodec_find_decoder(AV_CODEC_ID_H264);
    m_pContext = avcodec_alloc_context3(pCodec);
    m_pContext->err_recognition = AV_EF_EXPLODE | AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_BUFFER;
    m_pContext->flags |= AV_CODEC_FLAG_LOW_DELAY;
    m_pContext->thread_count = 1;
    m_bOpen = avcodec_open2(m_pContext, pCodec, nullptr) == 0;
    m_pFrame = av_frame_alloc();
    m_pPacket = av_packet_alloc();
  }
  ~CH264TestDecoder() {
    av_packet_free(&m_pPacket);
    av_frame_free(&m_pFrame);
    avcodec_free_context(&m_pContext);
  }
  CH264TestDecoder(const CH264TestDecoder&) = delete;
  CH264TestDecoder& operator=(const CH264TestDecoder&) = delete;

  bool IsOpen() const { return m_bOpen; }
  // Decodes one access unit; false on any decoder error or damaged picture. The pictures that came
  // out are appended.
  bool Decode(const uint8_t* pbyData, std::size_t nSize, std::vector<DecodedPicture>& vecOut) {
    std::vector<uint8_t> vecPadded(pbyData, pbyData + nSize);
    vecPadded.resize(nSize + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    m_pPacket->data = vecPadded.data();
    m_pPacket->size = static_cast<int>(nSize);
    const int nSend = avcodec_send_packet(m_pContext, m_pPacket);
    m_pPacket->data = nullptr;
    m_pPacket->size = 0;
    if (nSend < 0) return false;
    return Receive(vecOut);
  }
  bool Flush(std::vector<DecodedPicture>& vecOut) {
    if (avcodec_send_packet(m_pContext, nullptr) < 0) return false;
    return Receive(vecOut);
  }

 private:
  bool Receive(std::vector<DecodedPicture>& vecOut) {
    for (;;) {
      const int nResult = avcodec_receive_frame(m_pContext, m_pFrame);
      if (nResult == AVERROR(EAGAIN) || nResult == AVERROR_EOF) return true;
      if (nResult < 0) return false;
      if (m_pFrame->decode_error_flags != 0 || (m_pFrame->flags & AV_FRAME_FLAG_CORRUPT) != 0) {
        return false;
      }
      DecodedPicture picture;
      picture.nWidth = m_pFrame->width;
      picture.nHeight = m_pFrame->height;
      const auto copyPlane = [&](int nPlane, int nWidth, int nHeight, std::vector<uint8_t>& vec) {
        for (int y = 0; y < nHeight; ++y) {
          const uint8_t* pbyRow = m_pFrame->data[nPlane] + y * m_pFrame->linesize[nPlane];
          vec.insert(vec.end(), pbyRow, pbyRow + nWidth);
        }
      };
      copyPlane(0, m_pFrame->width, m_pFrame->height, picture.vecY);
      copyPlane(1, (m_pFrame->width + 1) / 2, (m_pFrame->height + 1) / 2, picture.vecU);
      copyPlane(2, (m_pFrame->width + 1) / 2, (m_pFrame->height + 1) / 2, picture.vecV);
      vecOut.push_back(std::move(picture));
      av_frame_unref(m_pFrame);
    }
  }

  AVCodecContext* m_pContext = nullptr;
  AVFrame* m_pFrame = nullptr;
  AVPacket* m_pPacket = nullptr;
  bool m_bOpen = false;
};

inline double MeanAbsoluteDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return -1.0;
  double dSum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) dSum += std::abs(int{a[i]} - int{b[i]});
  return dSum / static_cast<double>(a.size());
}

// A folder under /tmp removed with everything in it when the object goes.
class CScratchFolder {
 public:
  CScratchFolder() {
    char acTemplate[] = "/tmp/kesto-devicesim-XXXXXX";
    if (mkdtemp(acTemplate) != nullptr) m_strPath = acTemplate;
  }
  ~CScratchFolder() {
    std::error_code error;
    if (!m_strPath.empty()) std::filesystem::remove_all(m_strPath, error);
  }
  const std::string& Path() const { return m_strPath; }

 private:
  std::string m_strPath;
};

}  // namespace DeviceSimMediaTest
