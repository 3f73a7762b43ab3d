#include "CH264LoopEncoder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include "CTestPattern.h"

namespace DeviceSimMedia {

namespace {

struct CodecContextDeleter {
  void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct FrameDeleter {
  void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// The access units of one group of pictures.
struct EncodedGroup {
  std::vector<uint8_t> vecBytes;
  std::vector<std::size_t> vecFrameOffsets;  // one per frame, into vecBytes
  std::vector<uint8_t> vecKeyFrames;
  std::string strError;
};

std::string AvError(const char* pszWhat, int nError) {
  char acText[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(nError, acText, sizeof acText);
  return std::string(pszWhat) + ": " + acText;
}

// Appends the packet's NAL units without the SEI ones: x264 puts its version banner in an SEI of
// the first picture, which a camera does not send and which would come back at every loop start.
void AppendWithoutSei(const uint8_t* pbyData, std::size_t nSize, std::vector<uint8_t>& vecOut) {
  // Start positions of the NAL units (the first byte after each 00 00 01) and of their start codes.
  std::vector<std::size_t> vecStarts;
  std::vector<std::size_t> vecCodeStarts;
  for (std::size_t i = 0; i + 2 < nSize; ++i) {
    if (pbyData[i] == 0 && pbyData[i + 1] == 0 && pbyData[i + 2] == 1) {
      vecCodeStarts.push_back(i > 0 && pbyData[i - 1] == 0 ? i - 1 : i);
      vecStarts.push_back(i + 3);
      i += 2;
    }
  }
  if (vecStarts.empty()) {
    vecOut.insert(vecOut.end(), pbyData, pbyData + nSize);
    return;
  }
  for (std::size_t n = 0; n < vecStarts.size(); ++n) {
    const std::size_t nEnd = n + 1 < vecStarts.size() ? vecCodeStarts[n + 1] : nSize;
    if (vecStarts[n] < nSize && (pbyData[vecStarts[n]] & 0x1F) == 6) continue;
    vecOut.insert(vecOut.end(), pbyData + vecCodeStarts[n], pbyData + nEnd);
  }
}

// Encodes loop frames dwFirst .. dwFirst + interval - 1 with an encoder of their own. The group
// starts with an IDR picture, so groups encoded apart join into one valid stream.
void EncodeGroup(const AVCodec* pCodec, const VideoLoopKey& key, uint32_t dwFirst,
                 EncodedGroup& group) {
  std::unique_ptr<AVCodecContext, CodecContextDeleter> pContext(avcodec_alloc_context3(pCodec));
  std::unique_ptr<AVFrame, FrameDeleter> pFrame(av_frame_alloc());
  std::unique_ptr<AVPacket, PacketDeleter> pPacket(av_packet_alloc());
  if (!pContext || !pFrame || !pPacket) {
    group.strError = "out of memory";
    return;
  }
  AVCodecContext* ctx = pContext.get();
  ctx->width = key.wWidth;
  ctx->height = key.wHeight;
  ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  ctx->time_base = AVRational{1, key.byFrameRate};
  ctx->framerate = AVRational{key.byFrameRate, 1};
  ctx->gop_size = static_cast<int>(key.dwKeyFrameInterval);
  ctx->keyint_min = static_cast<int>(key.dwKeyFrameInterval);
  ctx->max_b_frames = 0;
  ctx->bit_rate = key.dwBitRateBps;
  ctx->rc_max_rate = key.dwBitRateBps;
  ctx->rc_buffer_size = static_cast<int>(key.dwBitRateBps);  // one second of video
  // One thread per encoder: x264's rate control with frame threads depends on how the threads race,
  // and the loop must come out byte for byte the same when it is encoded again.
  ctx->thread_count = 1;
  av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
  av_opt_set(ctx->priv_data, "profile", "baseline", 0);
  av_opt_set(ctx->priv_data, "forced-idr", "1", 0);
  char acParams[256];
  std::snprintf(acParams, sizeof acParams,
                "keyint=%u:min-keyint=%u:scenecut=0:bframes=0:ref=1:repeat-headers=1:annexb=1:"
                "aud=0:sliced-threads=0:slices=1:log=-1",
                key.dwKeyFrameInterval, key.dwKeyFrameInterval);
  av_opt_set(ctx->priv_data, "x264-params", acParams, 0);
  int nResult = avcodec_open2(ctx, pCodec, nullptr);
  if (nResult < 0) {
    group.strError = AvError("libx264 open", nResult);
    return;
  }
  AVFrame* pPicture = pFrame.get();
  pPicture->format = AV_PIX_FMT_YUV420P;
  pPicture->width = key.wWidth;
  pPicture->height = key.wHeight;
  nResult = av_frame_get_buffer(pPicture, 0);
  if (nResult < 0) {
    group.strError = AvError("frame buffer", nResult);
    return;
  }

  const uint32_t dwCount = key.dwKeyFrameInterval;
  group.vecBytes.reserve(static_cast<std::size_t>(key.dwBitRateBps / 8) * dwCount /
                         key.byFrameRate);
  auto drain = [&]() -> int {
    for (;;) {
      const int nReceive = avcodec_receive_packet(ctx, pPacket.get());
      if (nReceive == AVERROR(EAGAIN) || nReceive == AVERROR_EOF) return 0;
      if (nReceive < 0) return nReceive;
      group.vecFrameOffsets.push_back(group.vecBytes.size());
      group.vecKeyFrames.push_back((pPacket->flags & AV_PKT_FLAG_KEY) != 0 ? 1 : 0);
      AppendWithoutSei(pPacket->data, static_cast<std::size_t>(pPacket->size), group.vecBytes);
      av_packet_unref(pPacket.get());
    }
  };
  for (uint32_t i = 0; i < dwCount; ++i) {
    nResult = av_frame_make_writable(pPicture);
    if (nResult < 0) {
      group.strError = AvError("frame writable", nResult);
      return;
    }
    PlanarPicture picture;
    for (int nPlane = 0; nPlane < 3; ++nPlane) {
      picture.apbyPlane[nPlane] = pPicture->data[nPlane];
      picture.anStride[nPlane] = pPicture->linesize[nPlane];
    }
    picture.nWidth = key.wWidth;
    picture.nHeight = key.wHeight;
    CTestPattern::Draw(picture, key.dwLook, dwFirst + i, key.dwLoopFrames, key.byFrameRate);
    pPicture->pts = i;
    pPicture->pict_type = i == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    nResult = avcodec_send_frame(ctx, pPicture);
    if (nResult >= 0) nResult = drain();
    if (nResult < 0) {
      group.strError = AvError("libx264 encode", nResult);
      return;
    }
  }
  nResult = avcodec_send_frame(ctx, nullptr);
  if (nResult >= 0) nResult = drain();
  if (nResult < 0) {
    group.strError = AvError("libx264 flush", nResult);
    return;
  }
  if (group.vecKeyFrames.size() != dwCount) {
    group.strError = "libx264 gave another number of pictures than it was given";
    return;
  }
  for (uint32_t i = 0; i < dwCount; ++i) {
    if ((group.vecKeyFrames[i] != 0) != (i == 0)) {
      group.strError = "libx264 placed key frames off the key-frame grid";
      return;
    }
  }
}

}  // namespace

std::shared_ptr<const CEncodedLoop> CH264LoopEncoder::Encode(const VideoLoopKey& key,
                                                             std::string& strError) {
  if (key.dwLoopFrames == 0 || key.dwKeyFrameInterval == 0 ||
      key.dwLoopFrames % key.dwKeyFrameInterval != 0 || key.byFrameRate == 0) {
    strError = "loop must be whole key-frame intervals";
    return nullptr;
  }
  const AVCodec* pCodec = avcodec_find_encoder_by_name("libx264");
  if (pCodec == nullptr) {
    strError = "libx264 encoder not available in libavcodec";
    return nullptr;
  }
  // The groups of pictures are encoded in parallel, each by one single-threaded encoder, so the
  // result does not depend on how many threads run.
  const uint32_t dwGroups = key.dwLoopFrames / key.dwKeyFrameInterval;
  std::vector<EncodedGroup> vecGroups(dwGroups);
  std::atomic<uint32_t> dwNextGroup{0};
  const auto work = [&] {
    for (uint32_t dwGroup = dwNextGroup++; dwGroup < dwGroups; dwGroup = dwNextGroup++) {
      EncodeGroup(pCodec, key, dwGroup * key.dwKeyFrameInterval, vecGroups[dwGroup]);
    }
  };
  const uint32_t dwThreads = std::min<uint32_t>(
      dwGroups, std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency())));
  std::vector<std::thread> vecHelpers;
  for (uint32_t i = 1; i < dwThreads; ++i) vecHelpers.emplace_back(work);
  work();
  for (auto& thread : vecHelpers) thread.join();

  std::size_t nTotal = 0;
  for (const EncodedGroup& group : vecGroups) {
    if (!group.strError.empty()) {
      strError = group.strError;
      return nullptr;
    }
    nTotal += group.vecBytes.size();
  }
  // Offsets are 32-bit: a loop stays far below 4 GiB, but never let one wrap.
  if (nTotal > 0xFFFFFFFFu) {
    strError = "loop larger than 4 GiB";
    return nullptr;
  }
  std::vector<uint8_t> vecBytes;
  std::vector<uint32_t> vecOffsets;
  std::vector<uint8_t> vecKeyFrames;
  vecBytes.reserve(nTotal);
  vecOffsets.reserve(key.dwLoopFrames + 1);
  vecKeyFrames.reserve(key.dwLoopFrames);
  for (const EncodedGroup& group : vecGroups) {
    for (std::size_t nOffset : group.vecFrameOffsets) {
      vecOffsets.push_back(static_cast<uint32_t>(vecBytes.size() + nOffset));
    }
    vecBytes.insert(vecBytes.end(), group.vecBytes.begin(), group.vecBytes.end());
    vecKeyFrames.insert(vecKeyFrames.end(), group.vecKeyFrames.begin(), group.vecKeyFrames.end());
  }
  vecOffsets.push_back(static_cast<uint32_t>(vecBytes.size()));
  return std::make_shared<const CEncodedLoop>(key, std::move(vecBytes), std::move(vecOffsets),
                                              std::move(vecKeyFrames));
}

}  // namespace DeviceSimMedia
