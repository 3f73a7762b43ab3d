// Tessarin against a real RTSP server (gst-rtsp-server) on loopback, through the library's exports
// as the adapter binds them. The delivered frames are checked byte by byte and decoded with
// libavcodec.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CCapturedOutput.h"
#include "CFrameCollector.h"
#include "CRtspServerProcess.h"
#include "CSilentListener.h"
#include "CTessarinApi.h"
#include "KestoTestEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWaitMs = 60000;
// A shutdown returns (a hang guard): how long a loaded machine takes is not measured. That it did
// not wait for a time-out shows in the result or the log line of the open it cut short.
constexpr auto kHangGuard = std::chrono::seconds(60);

// True when a line of the output is the failure of an open that a stop or a destroy cut short:
// result 1, where the open's time-out gives 9.
bool HasOpenCutShort(const std::string& strOutput) {
  std::size_t begin = 0;
  while (begin < strOutput.size()) {
    std::size_t end = strOutput.find('\n', begin);
    if (end == std::string::npos) end = strOutput.size();
    const std::string strLine = strOutput.substr(begin, end - begin);
    if (strLine.find(" open rtsp://") != std::string::npos && strLine.find(" failed: ") != std::string::npos &&
        strLine.size() >= 11 && strLine.compare(strLine.size() - 11, 11, ", result 1.") == 0) {
      return true;
    }
    begin = end + 1;
  }
  return false;
}

int64_t MillisecondsSince(Clock::time_point begin) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
}

std::vector<const CollectedFrame*> Select(const std::vector<CollectedFrame>& frames, bool bVideo) {
  std::vector<const CollectedFrame*> selected;
  for (const auto& frame : frames) {
    if (MediaStreamFormat::IsVideoFrame(frame.header.byFrameType) == bVideo) {
      selected.push_back(&frame);
    }
  }
  return selected;
}

// The pointers point into the vector: it must outlive them.
std::vector<const CollectedFrame*> Select(const std::vector<CollectedFrame>&&, bool) = delete;

// The NAL unit types of an Annex B body in order, each behind a four-byte start code; an empty list
// when a unit does not begin with one.
std::vector<int> NalTypes(const std::vector<uint8_t>& body, bool bH265) {
  std::vector<int> types;
  std::size_t i = 0;
  while (i + 4 < body.size()) {
    if (!(body[i] == 0 && body[i + 1] == 0 && body[i + 2] == 0 && body[i + 3] == 1)) return {};
    uint8_t byHeader = body[i + 4];
    types.push_back(bH265 ? (byHeader >> 1) & 0x3F : byHeader & 0x1F);
    std::size_t next = i + 4;
    while (next + 3 < body.size() &&
           !(body[next] == 0 && body[next + 1] == 0 && body[next + 2] == 0 && body[next + 3] == 1)) {
      ++next;
    }
    i = next + 3 < body.size() ? next : body.size();
  }
  return types;
}

struct DecodeResult {
  int nDecoded = 0;
  int nErrors = 0;
  int nWidth = 0;
  int nHeight = 0;
  int nSampleRate = 0;
  int64_t i64Samples = 0;
  std::string strFirstError;
};

// Decodes the bodies with libavcodec, refusing any damage the decoder notices.
DecodeResult Decode(AVCodecID codecId, const std::vector<const CollectedFrame*>& frames,
                    const std::function<void(AVCodecContext&)>& setUp = {}) {
  DecodeResult result;
  const AVCodec* pCodec = avcodec_find_decoder(codecId);
  AVCodecContext* pContext = pCodec != nullptr ? avcodec_alloc_context3(pCodec) : nullptr;
  if (pContext == nullptr) {
    result.nErrors = 1;
    result.strFirstError = "no decoder";
    return result;
  }
  pContext->thread_count = 1;
  pContext->err_recognition = AV_EF_EXPLODE | AV_EF_BITSTREAM | AV_EF_BUFFER;
  if (setUp) setUp(*pContext);
  AVPacket* pPacket = av_packet_alloc();
  AVFrame* pFrame = av_frame_alloc();
  auto fail = [&](const std::string& text) {
    if (result.nErrors++ == 0) result.strFirstError = text;
  };
  auto drain = [&] {
    while (avcodec_receive_frame(pContext, pFrame) == 0) {
      ++result.nDecoded;
      if (pFrame->decode_error_flags != 0 || (pFrame->flags & AV_FRAME_FLAG_CORRUPT) != 0) {
        fail("damaged picture or samples");
      }
      result.nWidth = pFrame->width;
      result.nHeight = pFrame->height;
      result.nSampleRate = pFrame->sample_rate;
      result.i64Samples += pFrame->nb_samples;
      av_frame_unref(pFrame);
    }
  };
  if (avcodec_open2(pContext, pCodec, nullptr) < 0) {
    fail("cannot open the decoder");
  } else {
    for (const CollectedFrame* pCollected : frames) {
      if (av_new_packet(pPacket, static_cast<int>(pCollected->body.size())) < 0) break;
      std::memcpy(pPacket->data, pCollected->body.data(), pCollected->body.size());
      int error = avcodec_send_packet(pContext, pPacket);
      av_packet_unref(pPacket);
      if (error < 0) fail("send_packet " + std::to_string(error));
      drain();
    }
    avcodec_send_packet(pContext, nullptr);
    drain();
  }
  av_frame_free(&pFrame);
  av_packet_free(&pPacket);
  avcodec_free_context(&pContext);
  return result;
}

void SetUpMono8kHz(AVCodecContext& context, int bitsPerSample) {
  context.sample_rate = 8000;
  av_channel_layout_default(&context.ch_layout, 1);
  context.bits_per_coded_sample = bitsPerSample;
}

// What every video frame of one session must show: the codec's header form, time stamps that only
// go up at about the frame rate, frame counts from 0, and a key frame first.
void CheckVideoTimeLine(const std::vector<const CollectedFrame*>& video, uint8_t byCodec,
                        std::size_t headerSize) {
  ASSERT_GE(video.size(), 2u);
  EXPECT_EQ(MediaStreamFormat::kFrameKey, video.front()->header.byFrameType);
  for (std::size_t i = 0; i < video.size(); ++i) {
    const auto& header = video[i]->header;
    EXPECT_EQ(byCodec, header.byCodec);
    EXPECT_EQ(headerSize, video[i]->headerSize);
    if (headerSize == MediaStreamFormat::kFrameHeaderExSize) {
      EXPECT_EQ(header.dwTimeStamp90kHz, video[i]->dwRepeatedTimeStamp);
    }
    EXPECT_EQ(i, header.dwSourceValue);
    if (i > 0) {
      EXPECT_GT(header.dwTimeStamp90kHz, video[i - 1]->header.dwTimeStamp90kHz) << i;
    }
  }
  // 25 frames a second are 3600 ticks apart. A live server whose encoder falls behind real time
  // on a loaded machine drops pictures, which makes some steps whole multiples of that; the
  // smallest step is still one picture's.
  uint32_t dwSmallestStep = UINT32_MAX;
  for (std::size_t i = 1; i < video.size(); ++i) {
    dwSmallestStep = std::min(dwSmallestStep,
                              video[i]->header.dwTimeStamp90kHz - video[i - 1]->header.dwTimeStamp90kHz);
  }
  EXPECT_GT(dwSmallestStep, 2700u);
  EXPECT_LT(dwSmallestStep, 4500u);
}

class TessarinStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(api.Load(error)) << error;
    ASSERT_EQ(0, api.pfnStart());
  }
  void TearDown() override {
    api.pfnStop();
    m_server.Stop();
  }

  // The server must start: where it cannot, the test fails and says why.
  void StartServer(const std::vector<std::string>& arguments = {}) {
    std::string error;
    ASSERT_TRUE(m_server.Start(arguments, error)) << error;
  }

  RTSPConnectPara Para(const std::string& mount, int32_t mode = 1, const char* pszUser = "",
                       const char* pszPassword = "") {
    RTSPConnectPara para{};
    std::string url = "rtsp://127.0.0.1/" + mount;
    std::strncpy(para.url, url.c_str(), sizeof para.url - 1);
    para.port = m_server.Port();
    para.mode = mode;
    std::strncpy(para.user, pszUser, sizeof para.user - 1);
    std::strncpy(para.password, pszPassword, sizeof para.password - 1);
    return para;
  }

  // Creates the stream and registers the collector for frames and events; the create's result.
  int32_t Open(const RTSPConnectPara& para, CFrameCollector& collector, int32_t& hStream) {
    int32_t nResult = api.pfnCreate(&hStream, &para);
    if (nResult != 0) return nResult;
    EXPECT_EQ(0, api.pfnStreamCB(hStream, &CFrameCollector::OnFrame, &collector));
    EXPECT_EQ(0, api.pfnEventCB(hStream, &CFrameCollector::OnEvent, &collector));
    return 0;
  }

  // The server builds an encoder for every new session before it answers; on a loaded machine
  // (two sessions at once, sanitizers) that can outlast the library's open time-out, so a create
  // or start that found no answer in time is tried again, for a minute at most (a hang guard).
  static int32_t Answered(const std::function<int32_t()>& fnCall) {
    const auto giveUp = Clock::now() + std::chrono::milliseconds(kWaitMs);
    int32_t nResult = fnCall();
    while (nResult == Tessarin::kResultNoAnswer && Clock::now() < giveUp) nResult = fnCall();
    return nResult;
  }
  void OpenAndStart(const RTSPConnectPara& para, CFrameCollector& collector, int32_t& hStream) {
    ASSERT_EQ(0, Answered([&] { return Open(para, collector, hStream); }));
    ASSERT_EQ(0, Answered([&] { return api.pfnControl(hStream, Tessarin::kControlStart); }));
  }

  CTessarinApi& api = ::TessarinApi();
  CRtspServerProcess m_server;
};

class TessarinTransportTest : public TessarinStreamTest,
                              public ::testing::WithParamInterface<int32_t> {};

TEST_P(TessarinTransportTest, DeliversDecodableH264AndAac) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  CFrameCollector collector;
  int32_t hStream = -1;
  ASSERT_NO_FATAL_FAILURE(OpenAndStart(Para("h264aac", GetParam()), collector, hStream));
  ASSERT_TRUE(collector.WaitForFrames(40, 12, kWaitMs))
      << collector.FrameCount() << " frames arrived";
  ASSERT_EQ(0, api.pfnDestroy(hStream));
  std::vector<CollectedFrame> frames = collector.Frames();
  EXPECT_EQ(0, collector.MalformedFrames());
  for (const auto& frame : frames) EXPECT_EQ(hStream, frame.hStream);

  auto video = Select(frames, true);
  ASSERT_NO_FATAL_FAILURE(CheckVideoTimeLine(video, Tessarin::kCodecH264, 22));
  int keyFrames = 0;
  for (const CollectedFrame* pFrame : video) {
    std::vector<int> types = NalTypes(pFrame->body, false);
    ASSERT_FALSE(types.empty()) << "every unit begins with a four-byte start code";
    EXPECT_EQ(types.end(), std::find(types.begin(), types.end(), 9)) << "no delimiters";
    if (pFrame->header.byFrameType == MediaStreamFormat::kFrameKey) {
      ++keyFrames;
      ASSERT_GE(types.size(), 3u);
      EXPECT_EQ(7, types[0]) << "SPS first";
      EXPECT_EQ(8, types[1]) << "then PPS";
      EXPECT_NE(types.end(), std::find(types.begin(), types.end(), 5)) << "an IDR slice";
    }
  }
  EXPECT_GE(keyFrames, 1);
  DecodeResult picture = Decode(AV_CODEC_ID_H264, video);
  EXPECT_EQ(0, picture.nErrors) << picture.strFirstError;
  EXPECT_GE(picture.nDecoded, static_cast<int>(video.size()) - 1);
  EXPECT_EQ(640, picture.nWidth);
  EXPECT_EQ(360, picture.nHeight);

  auto audio = Select(frames, false);
  for (std::size_t i = 0; i < audio.size(); ++i) {
    const auto& header = audio[i]->header;
    EXPECT_EQ(MediaStreamFormat::kFrameAudio, header.byFrameType);
    EXPECT_EQ(Tessarin::kCodecAac, header.byCodec);
    EXPECT_EQ(18u, audio[i]->headerSize);
    EXPECT_EQ(i, header.dwSourceValue);
    EXPECT_TRUE(audio[i]->body.size() > 7 && audio[i]->body[0] == 0xFF &&
                (audio[i]->body[1] & 0xF6) == 0xF0)
        << "ADTS header";
    if (i > 0) {
      EXPECT_GT(header.dwTimeStamp90kHz, audio[i - 1]->header.dwTimeStamp90kHz);
    }
  }
  // Audio waits for the first key frame and shares the video's time line. A server on a loaded
  // machine lets one of its two encoders fall seconds behind the other, so the first frames are
  // only near each other: a track stamped on a clock of its own would be far off (RTP clocks
  // start at random values).
  EXPECT_LT(std::labs(int64_t(audio.front()->header.dwTimeStamp90kHz) -
                      int64_t(video.front()->header.dwTimeStamp90kHz)),
            10 * 90000);
  DecodeResult sound = Decode(AV_CODEC_ID_AAC, audio);
  EXPECT_EQ(0, sound.nErrors) << sound.strFirstError;
  EXPECT_GE(sound.nDecoded, static_cast<int>(audio.size()) - 1);
  EXPECT_EQ(16000, sound.nSampleRate);
}

INSTANTIATE_TEST_SUITE_P(TcpAndUdp, TessarinTransportTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return std::string(info.param == 2 ? "Udp" : "Tcp");
                         });

struct AudioCase {
  const char* pszMount;
  uint8_t byCodec;
  AVCodecID decoder;
  int bitsPerSample;
};

void PrintTo(const AudioCase& c, std::ostream* pOut) { *pOut << c.pszMount; }

class TessarinAudioTest : public TessarinStreamTest,
                          public ::testing::WithParamInterface<AudioCase> {};

TEST_P(TessarinAudioTest, DeliversTheRtpPayloadUnderItsCodecValue) {
  const AudioCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartServer());
  CFrameCollector collector;
  int32_t hStream = -1;
  ASSERT_NO_FATAL_FAILURE(OpenAndStart(Para(c.pszMount), collector, hStream));
  ASSERT_TRUE(collector.WaitForFrames(1, 5, kWaitMs));
  ASSERT_EQ(0, api.pfnDestroy(hStream));
  EXPECT_EQ(0, collector.MalformedFrames());
  std::vector<CollectedFrame> frames = collector.Frames();
  auto audio = Select(frames, false);
  int64_t bytes = 0;
  for (const CollectedFrame* pFrame : audio) {
    EXPECT_EQ(c.byCodec, pFrame->header.byCodec);
    EXPECT_EQ(18u, pFrame->headerSize);
    bytes += static_cast<int64_t>(pFrame->body.size());
  }
  DecodeResult sound = Decode(c.decoder, audio, [&](AVCodecContext& context) {
    SetUpMono8kHz(context, c.bitsPerSample);
  });
  EXPECT_EQ(0, sound.nErrors) << sound.strFirstError;
  EXPECT_EQ(8000, sound.nSampleRate);
  EXPECT_EQ(bytes * 8 / c.bitsPerSample, sound.i64Samples);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, TessarinAudioTest,
    ::testing::Values(AudioCase{"h264pcma", Tessarin::kCodecG711ALaw, AV_CODEC_ID_PCM_ALAW, 8},
                      AudioCase{"h264pcmu", Tessarin::kCodecG711MuLaw, AV_CODEC_ID_PCM_MULAW, 8},
                      AudioCase{"h264g726", Tessarin::kCodecG726Audio, AV_CODEC_ID_ADPCM_G726LE,
                                3}),
    [](const ::testing::TestParamInfo<AudioCase>& info) {
      return std::string(info.param.pszMount);
    });

TEST_F(TessarinStreamTest, DeliversDecodableH265WithParameterSetsOnKeyFrames) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  CFrameCollector collector;
  int32_t hStream = -1;
  ASSERT_NO_FATAL_FAILURE(OpenAndStart(Para("h265"), collector, hStream));
  ASSERT_TRUE(collector.WaitForFrames(15, 0, kWaitMs));
  ASSERT_EQ(0, api.pfnDestroy(hStream));
  EXPECT_EQ(0, collector.MalformedFrames());
  std::vector<CollectedFrame> frames = collector.Frames();
  auto video = Select(frames, true);
  ASSERT_NO_FATAL_FAILURE(CheckVideoTimeLine(video, Tessarin::kCodecH265, 22));
  std::vector<int> types = NalTypes(video.front()->body, true);
  ASSERT_GE(types.size(), 4u);
  EXPECT_EQ(32, types[0]);
  EXPECT_EQ(33, types[1]);
  EXPECT_EQ(34, types[2]);
  DecodeResult picture = Decode(AV_CODEC_ID_HEVC, video);
  EXPECT_EQ(0, picture.nErrors) << picture.strFirstError;
  EXPECT_GE(picture.nDecoded, static_cast<int>(video.size()) - 1);
  EXPECT_EQ(640, picture.nWidth);
}

TEST_F(TessarinStreamTest, DeliversDecodableMpeg4VideoWithItsConfiguration) {
  char acFolder[] = "/tmp/tessarin-mpeg4-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(acFolder));
  std::string file = std::string(acFolder) + "/clip.mkv";
  std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=25 -t 8 "
                        "-c:v mpeg4 -g 25 -bf 0 '" + file + "'";
  ASSERT_EQ(0, std::system(command.c_str())) << "ffmpeg is needed to make the clip";
  ASSERT_NO_FATAL_FAILURE(StartServer({"--mpeg4-file", file}));
  CFrameCollector collector;
  int32_t hStream = -1;
  ASSERT_NO_FATAL_FAILURE(OpenAndStart(Para("mpeg4"), collector, hStream));
  bool bArrived = collector.WaitForFrames(30, 0, kWaitMs);
  api.pfnDestroy(hStream);
  unlink(file.c_str());
  rmdir(acFolder);
  ASSERT_TRUE(bArrived);
  std::vector<CollectedFrame> frames = collector.Frames();
  auto video = Select(frames, true);
  ASSERT_NO_FATAL_FAILURE(CheckVideoTimeLine(video, Tessarin::kCodecMpeg4Video, 18));
  for (const CollectedFrame* pFrame : video) {
    if (pFrame->header.byFrameType != MediaStreamFormat::kFrameKey) continue;
    const auto& body = pFrame->body;
    const uint8_t kVol[] = {0, 0, 1, 0x20};
    const uint8_t kVop[] = {0, 0, 1, 0xB6};
    auto vol = std::search(body.begin(), body.end(), kVol, kVol + 4);
    auto vop = std::search(body.begin(), body.end(), kVop, kVop + 4);
    EXPECT_TRUE(vol < vop) << "the configuration comes before the picture";
  }
  DecodeResult picture = Decode(AV_CODEC_ID_MPEG4, video);
  EXPECT_EQ(0, picture.nErrors) << picture.strFirstError;
  EXPECT_EQ(640, picture.nWidth);
  EXPECT_EQ(480, picture.nHeight);
}

// One picture as ffprobe -show_frames reports it: its presentation time (90 kHz ticks of the
// RTSP session) and whether it is a key frame.
struct ProbedPicture {
  int64_t i64Pts = 0;
  bool bKey = false;
  char cType = '?';
};

// The pictures ffprobe decodes from the first packets of an RTSP stream, in presentation order;
// pictures without a time are left out. Runs ffprobe on the calling thread until it ends.
std::vector<ProbedPicture> ProbePictures(const std::string& strUrl, int nPackets) {
  const std::string strCommand =
      "/usr/bin/ffprobe -v error -rtsp_transport tcp -select_streams v:0 -show_entries "
      "frame=pts,key_frame,pict_type -read_intervals %+#" +
      std::to_string(nPackets) + " -of compact=p=0 '" + strUrl + "' 2>/dev/null";
  std::vector<ProbedPicture> pictures;
  FILE* pPipe = popen(strCommand.c_str(), "r");
  if (pPipe == nullptr) return pictures;
  char acLine[256];
  while (std::fgets(acLine, sizeof acLine, pPipe) != nullptr) {
    // key_frame=0|pts=10800|pict_type=P
    std::map<std::string, std::string> fields;
    std::string strLine(acLine);
    std::size_t begin = 0;
    while (begin < strLine.size()) {
      std::size_t end = strLine.find_first_of("|\n", begin);
      if (end == std::string::npos) end = strLine.size();
      std::string strField = strLine.substr(begin, end - begin);
      std::size_t equals = strField.find('=');
      if (equals != std::string::npos) fields[strField.substr(0, equals)] = strField.substr(equals + 1);
      begin = end + 1;
    }
    if (fields.count("pts") == 0 || fields["pts"].empty() || fields["pts"] == "N/A") continue;
    ProbedPicture picture;
    picture.i64Pts = std::strtoll(fields["pts"].c_str(), nullptr, 10);
    picture.bKey = fields["key_frame"] == "1";
    picture.cType = fields["pict_type"].empty() ? '?' : fields["pict_type"][0];
    pictures.push_back(picture);
  }
  pclose(pPipe);
  return pictures;
}

class TessarinPresentationTimeTest : public TessarinStreamTest {};

// x264 with two B-frames sends every P-frame ahead of the two B-frames shown before it: the frames
// arrive in decode order, and each must carry its own presentation time. ffprobe watches the same
// mount beside the library, in a session of its own whose pictures follow the same fixed pattern of
// types and times; every stamp the library gives must be one of the times ffprobe reports (the two
// sessions' clocks differ by one constant), and no picture may be missing.
TEST_F(TessarinPresentationTimeTest, BFramesCarryThePresentationTimesFfprobeReports) {
  KESTO_NEEDS(access("/usr/bin/ffprobe", X_OK) == 0, "ffprobe (package ffmpeg)");
  ASSERT_NO_FATAL_FAILURE(StartServer());
  const std::string strUrl =
      "rtsp://127.0.0.1:" + std::to_string(m_server.Port()) + "/h264bframes";
  // About nine seconds of pictures, which the library's few seconds lie inside of.
  std::vector<ProbedPicture> probed;
  std::thread probe([&] { probed = ProbePictures(strUrl, 220); });

  CFrameCollector collector;
  int32_t hStream = -1;
  OpenAndStart(Para("h264bframes"), collector, hStream);
  const bool bFrames = collector.WaitForFrames(100, 0, kWaitMs);
  if (hStream >= 0) api.pfnDestroy(hStream);
  probe.join();
  ASSERT_TRUE(bFrames) << collector.FrameCount() << " frames arrived";

  const std::vector<CollectedFrame> frames = collector.Frames();
  EXPECT_EQ(0, collector.MalformedFrames());
  const auto video = Select(frames, true);
  ASSERT_GE(video.size(), 100u);
  EXPECT_EQ(MediaStreamFormat::kFrameKey, video.front()->header.byFrameType);
  // Decode order: a B-frame's stamp lies before that of the P-frame delivered ahead of it.
  std::size_t stepsBack = 0;
  for (std::size_t i = 1; i < video.size(); ++i) {
    if (video[i]->header.dwTimeStamp90kHz < video[i - 1]->header.dwTimeStamp90kHz) ++stepsBack;
    EXPECT_EQ(video[i]->header.dwTimeStamp90kHz, video[i]->dwRepeatedTimeStamp);
  }
  EXPECT_GE(stepsBack, video.size() / 5) << "the stream has B-frames in decode order";
  // In decode order the pictures decode cleanly.
  DecodeResult picture = Decode(AV_CODEC_ID_H264, video);
  EXPECT_EQ(0, picture.nErrors) << picture.strFirstError;

  ASSERT_GE(probed.size(), 100u) << "ffprobe reported too few pictures";
  std::size_t probedB = 0;
  std::set<int64_t> probedTimes;
  std::set<int64_t> probedKeys;
  for (const ProbedPicture& p : probed) {
    probedTimes.insert(p.i64Pts);
    if (p.bKey) probedKeys.insert(p.i64Pts);
    if (p.cType == 'B') ++probedB;
  }
  EXPECT_GE(probedB, probed.size() / 2) << "ffprobe sees the B-frames too";

  // The offset between the two sessions' clocks: the one that maps most of the library's stamps
  // onto ffprobe's times, tried from every pair of key frames.
  std::set<int64_t> ourTimes;
  std::set<int64_t> ourKeys;
  for (const CollectedFrame* pFrame : video) {
    ourTimes.insert(pFrame->header.dwTimeStamp90kHz);
    if (pFrame->header.byFrameType == MediaStreamFormat::kFrameKey) {
      ourKeys.insert(pFrame->header.dwTimeStamp90kHz);
    }
  }
  ASSERT_EQ(video.size(), ourTimes.size()) << "every picture has a time of its own";
  int64_t i64Offset = 0;
  std::size_t bestMatches = 0;
  for (int64_t i64Ours : ourKeys) {
    for (int64_t i64Theirs : probedKeys) {
      std::size_t matches = 0;
      for (int64_t t : ourTimes) matches += probedTimes.count(t - (i64Ours - i64Theirs));
      if (matches > bestMatches) {
        bestMatches = matches;
        i64Offset = i64Ours - i64Theirs;
      }
    }
  }
  // Inside the time both watched, the two lists of times are the same, key frames included. A few
  // pictures at ffprobe's end are left out: the last packets it reads need not complete them.
  constexpr int64_t kFrameStep = 3600;
  const int64_t i64From = std::max(*ourTimes.begin(), *probedTimes.begin() + i64Offset);
  const int64_t i64To = std::min(*ourTimes.rbegin(), *probedTimes.rbegin() + i64Offset - 4 * kFrameStep);
  ASSERT_GE(i64To - i64From, 60 * kFrameStep) << "the library and ffprobe watched too little together";
  std::size_t compared = 0;
  for (int64_t t : ourTimes) {
    if (t < i64From || t > i64To) continue;
    ++compared;
    EXPECT_EQ(1u, probedTimes.count(t - i64Offset)) << "stamp " << t << " is no time ffprobe reports";
    EXPECT_EQ(ourKeys.count(t), probedKeys.count(t - i64Offset)) << "key frame at " << t;
  }
  for (int64_t t : probedTimes) {
    if (t + i64Offset < i64From || t + i64Offset > i64To) continue;
    EXPECT_EQ(1u, ourTimes.count(t + i64Offset)) << "ffprobe's picture at " << t << " is missing";
  }
  EXPECT_GE(compared, 60u);
}

struct AuthCase {
  const char* pszName;
  const char* pszUser;
  const char* pszPassword;
  int32_t nResult;
};

void PrintTo(const AuthCase& c, std::ostream* pOut) { *pOut << c.pszName; }

class TessarinAuthTest : public TessarinStreamTest,
                         public ::testing::WithParamInterface<AuthCase> {};

TEST_P(TessarinAuthTest, DigestAuthentication) {
  const AuthCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartServer({"--user", "operator", "--password", "p@ss:w/rd"}));
  CFrameCollector collector;
  int32_t hStream = -1;
  ASSERT_EQ(c.nResult, Answered([&] { return Open(Para("h264", 1, c.pszUser, c.pszPassword), collector, hStream); }));
  uint32_t open = 99;
  api.pfnGetAttribute(Tessarin::kAttributeOpenStreams, &open);
  if (c.nResult != 0) {
    EXPECT_EQ(0u, open);
    return;
  }
  EXPECT_EQ(1u, open);
  ASSERT_EQ(0, Answered([&] { return api.pfnControl(hStream, Tessarin::kControlStart); }));
  EXPECT_TRUE(collector.WaitForFrames(5, 0, kWaitMs));
  EXPECT_EQ(0, api.pfnDestroy(hStream));
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, TessarinAuthTest,
    ::testing::Values(AuthCase{"RightPassword", "operator", "p@ss:w/rd", 0},
                      AuthCase{"WrongPassword", "operator", "p@ss:w/re", 22},
                      AuthCase{"WrongUser", "operatos", "p@ss:w/rd", 22},
                      AuthCase{"NoCredentials", "", "", 22}),
    [](const ::testing::TestParamInfo<AuthCase>& info) { return std::string(info.param.pszName); });

TEST_F(TessarinStreamTest, UnknownPathIsRefused) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  CFrameCollector collector;
  int32_t hStream = 77;
  EXPECT_EQ(17, Answered([&] { return Open(Para("no-such-mount"), collector, hStream); }));
  EXPECT_EQ(77, hStream);
}

TEST_F(TessarinStreamTest, NothingIsDeliveredBeforeStartOrAfterStop) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  CFrameCollector collector;
  int32_t hStream = -1;
  ASSERT_EQ(0, Answered([&] { return Open(Para("h264pcma"), collector, hStream); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(0u, collector.FrameCount());
  EXPECT_EQ(4, api.pfnControl(hStream, 0));
  EXPECT_EQ(4, api.pfnControl(hStream, 4));
  // Normal speed is accepted and changes nothing: it starts nothing either.
  EXPECT_EQ(0, api.pfnControl(hStream, Tessarin::kControlNormalSpeed));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(0u, collector.FrameCount()) << "no command but start starts delivery";

  ASSERT_EQ(0, Answered([&] { return api.pfnControl(hStream, Tessarin::kControlStart); }));
  ASSERT_TRUE(collector.WaitForFrames(10, 1, kWaitMs));
  // ...and stops nothing.
  ASSERT_EQ(0, api.pfnControl(hStream, Tessarin::kControlNormalSpeed));
  const std::size_t atNormalSpeed = collector.FrameCount();
  ASSERT_TRUE(collector.WaitUntil(
      [&](const std::vector<CollectedFrame>& frames, const std::vector<CollectedEvent>&) {
        return frames.size() >= atNormalSpeed + 10;
      },
      kWaitMs));
  ASSERT_EQ(0, api.pfnControl(hStream, Tessarin::kControlStop));
  // The one frame already past the delivery check may still land, however late; none after it.
  const std::size_t stopped = collector.FrameCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  EXPECT_LE(collector.FrameCount(), stopped + 1);

  ASSERT_EQ(0, Answered([&] { return api.pfnControl(hStream, Tessarin::kControlStart); }));
  ASSERT_TRUE(collector.WaitUntil(
      [&](const std::vector<CollectedFrame>& frames, const std::vector<CollectedEvent>&) {
        return frames.size() >= stopped + 10;
      },
      kWaitMs));
  std::vector<CollectedFrame> frames = collector.Frames();
  EXPECT_EQ(MediaStreamFormat::kFrameKey, frames[stopped].header.byFrameType)
      << "delivery starts again at a key frame";
  auto video = Select(frames, true);
  for (std::size_t i = 1; i < video.size(); ++i) {
    EXPECT_GT(video[i]->header.dwTimeStamp90kHz, video[i - 1]->header.dwTimeStamp90kHz);
  }
  EXPECT_EQ(0, api.pfnDestroy(hStream));
}

TEST_F(TessarinStreamTest, ServerGoneGivesLinkLostAndItsReturnLinkBack) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  const uint16_t wPort = m_server.Port();
  CFrameCollector collector;
  int32_t hStream = -1;
  ASSERT_NO_FATAL_FAILURE(OpenAndStart(Para("h264"), collector, hStream));
  ASSERT_TRUE(collector.WaitForFrames(10, 0, kWaitMs));

  m_server.Kill();
  ASSERT_TRUE(collector.WaitForEvent(Tessarin::kEventLinkLost, kWaitMs));
  std::vector<CollectedEvent> events = collector.Events();
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(hStream, events[0].hStream);
  EXPECT_EQ(&collector, events[0].pUserData);
  EXPECT_EQ(0u, events[0].adwParams[0] | events[0].adwParams[1] | events[0].adwParams[2]);
  std::vector<CollectedFrame> before = collector.Frames();
  // The picture in progress when the link went is dropped, not delivered cut short.
  DecodeResult beforeLoss = Decode(AV_CODEC_ID_H264, Select(before, true));
  EXPECT_EQ(0, beforeLoss.nErrors) << beforeLoss.strFirstError;

  ASSERT_NO_FATAL_FAILURE(StartServer({"--port", std::to_string(wPort)}));
  ASSERT_TRUE(collector.WaitForEvent(Tessarin::kEventLinkBack, kWaitMs));
  ASSERT_TRUE(collector.WaitUntil(
      [&](const std::vector<CollectedFrame>& frames, const std::vector<CollectedEvent>&) {
        return frames.size() >= before.size() + 10;
      },
      kWaitMs));
  EXPECT_EQ(0, api.pfnDestroy(hStream));
  std::vector<CollectedFrame> frames = collector.Frames();
  const CollectedFrame& first = frames[before.size()];
  EXPECT_EQ(MediaStreamFormat::kFrameKey, first.header.byFrameType);
  EXPECT_GT(first.header.dwTimeStamp90kHz, before.back().header.dwTimeStamp90kHz)
      << "the time line goes on across the reconnection";
  EXPECT_EQ(before.back().header.dwSourceValue + 1, first.header.dwSourceValue);
  // ...and keeps its pace: the new session's stamps are not squeezed behind the old ones.
  const CollectedFrame& last = frames.back();
  double step = double(last.header.dwTimeStamp90kHz - first.header.dwTimeStamp90kHz) /
                double(frames.size() - before.size() - 1);
  EXPECT_GT(step, 2700.0);
  EXPECT_LT(step, 4500.0);
  EXPECT_EQ(0, collector.MalformedFrames());
}

TEST_F(TessarinStreamTest, DestroyWhileStreamingIsPromptAndFinal) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  CFrameCollector collector;
  int32_t hStream = -1;
  ASSERT_NO_FATAL_FAILURE(OpenAndStart(Para("h264aac"), collector, hStream));
  ASSERT_TRUE(collector.WaitForFrames(5, 1, kWaitMs));
  auto begin = Clock::now();
  ASSERT_EQ(0, api.pfnDestroy(hStream));
  EXPECT_LT(Clock::now() - begin, kHangGuard);
  std::size_t count = collector.FrameCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(count, collector.FrameCount()) << "no callback after destroy returned";
  std::vector<CollectedFrame> frames = collector.Frames();
  DecodeResult picture = Decode(AV_CODEC_ID_H264, Select(frames, true));
  EXPECT_EQ(0, picture.nErrors) << picture.strFirstError;
  EXPECT_EQ(3, api.pfnDestroy(hStream));
  EXPECT_EQ(3, api.pfnControl(hStream, Tessarin::kControlStart));
}

TEST_F(TessarinStreamTest, DestroyFromTheStreamsOwnCallback) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  CFrameCollector collector;
  std::atomic<int32_t> destroyResult{-1};
  collector.onFrame = [&](int32_t hStream, std::size_t count) {
    if (count == 1) destroyResult = api.pfnDestroy(hStream);
  };
  int32_t hStream = -1;
  ASSERT_NO_FATAL_FAILURE(OpenAndStart(Para("h264"), collector, hStream));
  ASSERT_TRUE(collector.WaitForFrames(1, 0, kWaitMs));
  // The destroy made inside the first callback returns there; no frame follows it.
  for (auto limit = Clock::now() + std::chrono::milliseconds(kWaitMs); destroyResult.load() == -1 && Clock::now() < limit;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(0, destroyResult.load());
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(1u, collector.FrameCount());
  uint32_t open = 99;
  EXPECT_EQ(0, api.pfnGetAttribute(Tessarin::kAttributeOpenStreams, &open));
  EXPECT_EQ(0u, open);
}

TEST_F(TessarinStreamTest, DestroyWhileReconnectingToASilentPeerIsPrompt) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  const uint16_t wPort = m_server.Port();
  CFrameCollector collector;
  int32_t hStream = -1;
  ASSERT_NO_FATAL_FAILURE(OpenAndStart(Para("h264"), collector, hStream));
  ASSERT_TRUE(collector.WaitForFrames(3, 0, kWaitMs));
  m_server.Kill();
  ASSERT_TRUE(collector.WaitForEvent(Tessarin::kEventLinkLost, kWaitMs));

  // Something takes the port over that accepts and never answers; the next attempt hangs there.
  CSilentListener silent;
  ASSERT_TRUE(silent.Start(wPort));
  ASSERT_TRUE(silent.WaitForAccepted(1, kWaitMs));
  int32_t destroyResult = -1;
  std::string output;
  {
    // No assertion while the output goes to the capture.
    CCapturedOutput capture;
    destroyResult = api.pfnDestroy(hStream);
    output = capture.Finish();
  }
  EXPECT_EQ(0, destroyResult);
  // The destroy cut the hanging open short; the open's time-out would have ended it with result 9.
  EXPECT_TRUE(HasOpenCutShort(output)) << output;
}

TEST_F(TessarinStreamTest, StopDuringACreateThatWaitsForASilentPeerIsPrompt) {
  CSilentListener silent;
  ASSERT_TRUE(silent.Start());
  RTSPConnectPara para{};
  std::string url = "rtsp://127.0.0.1:" + std::to_string(silent.Port()) + "/live";
  std::strncpy(para.url, url.c_str(), sizeof para.url - 1);
  std::atomic<int32_t> createResult{-1};
  std::thread creator([&] {
    int32_t hStream = -1;
    createResult = api.pfnCreate(&hStream, &para);
  });
  ASSERT_TRUE(silent.WaitForAccepted(1, kWaitMs));
  auto begin = Clock::now();
  EXPECT_EQ(0, api.pfnStop());
  creator.join();
  EXPECT_LT(Clock::now() - begin, kHangGuard);
  // Ended by the stop (1): an open that ran into its time-out gives 9 (see the test below).
  EXPECT_EQ(Tessarin::kResultFailed, createResult.load());
}

TEST_F(TessarinStreamTest, CreateAgainstASilentPeerEndsAfterTheOpenTimeout) {
  CSilentListener silent;
  ASSERT_TRUE(silent.Start());
  RTSPConnectPara para{};
  std::string url = "rtsp://127.0.0.1:" + std::to_string(silent.Port()) + "/live";
  std::strncpy(para.url, url.c_str(), sizeof para.url - 1);
  int32_t hStream = 77;
  auto begin = Clock::now();
  EXPECT_EQ(9, api.pfnCreate(&hStream, &para));
  int64_t elapsedMs = MillisecondsSince(begin);
  EXPECT_GE(elapsedMs, 5000);
  // It ends (a hang guard): how far past the time-out a loaded machine takes is not measured.
  EXPECT_LT(elapsedMs, 60000);
  EXPECT_EQ(77, hStream);
}

TEST_F(TessarinStreamTest, CredentialsNeverReachTheOutput) {
  const char* kUser = "camuser7";
  const char* kPassword = "S3cr3t@Pw";
  const char* kWrongPassword = "Wr0ngPass9";
  ASSERT_NO_FATAL_FAILURE(StartServer({"--user", kUser, "--password", kPassword}));
  CFrameCollector collector;
  int32_t hWrong = -1;
  int32_t hStream = -1;
  int32_t wrongResult;
  int32_t rightResult;
  bool bFrames = false;
  bool bLost = false;
  std::string output;
  {
    // Everything the library and libavformat write goes to the capture: no assertion until the
    // capture is finished.
    CCapturedOutput capture;
    wrongResult = Answered([&] { return Open(Para("h264aac", 1, kUser, kWrongPassword), collector, hWrong); });
    rightResult = Answered([&] { return Open(Para("h264aac", 1, kUser, kPassword), collector, hStream); });
    if (rightResult == 0) {
      api.pfnControl(hStream, Tessarin::kControlStart);
      bFrames = collector.WaitForFrames(5, 1, kWaitMs);
      m_server.Kill();
      bLost = collector.WaitForEvent(Tessarin::kEventLinkLost, kWaitMs);
      api.pfnDestroy(hStream);
    }
    output = capture.Finish();
  }
  EXPECT_EQ(22, wrongResult);
  ASSERT_EQ(0, rightResult);
  EXPECT_TRUE(bFrames);
  EXPECT_TRUE(bLost);
  // The capture did get the library's lines, with the address.
  EXPECT_NE(std::string::npos, output.find("[Tessarin]")) << output;
  EXPECT_NE(std::string::npos, output.find("link lost rtsp://127.0.0.1:")) << output;
  for (const char* pszSecret : {kUser, kPassword, kWrongPassword, "S3cr3t%40Pw", "S3cr3t"}) {
    EXPECT_EQ(std::string::npos, output.find(pszSecret)) << pszSecret << " in:\n" << output;
  }
}

}  // namespace

namespace {

// An RTSP server that carries RTP over UDP only, as some cameras do: a SETUP that asks for RTP
// over the RTSP connection is answered 461 Unsupported Transport. One client at a time, on
// 127.0.0.1; it keeps the Transport header of every SETUP.
class CUdpOnlyRtspServer {
 public:
  CUdpOnlyRtspServer() {
    m_hListen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in stAddress{};
    stAddress.sin_family = AF_INET;
    stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_hListen, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress);
    listen(m_hListen, 4);
    socklen_t length = sizeof stAddress;
    getsockname(m_hListen, reinterpret_cast<sockaddr*>(&stAddress), &length);
    m_wPort = ntohs(stAddress.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  ~CUdpOnlyRtspServer() {
    m_bStop = true;
    shutdown(m_hListen, SHUT_RDWR);
    close(m_hListen);
    m_thread.join();
  }
  uint16_t Port() const { return m_wPort; }
  std::vector<std::string> Setups() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecSetups;
  }

 private:
  void Serve() {
    while (!m_bStop) {
      const int hClient = accept(m_hListen, nullptr, nullptr);
      if (hClient < 0) return;
      timeval stTimeout{1, 0};
      setsockopt(hClient, SOL_SOCKET, SO_RCVTIMEO, &stTimeout, sizeof stTimeout);
      std::string strPending;
      char acBuffer[4096];
      while (!m_bStop) {
        const ssize_t nRead = recv(hClient, acBuffer, sizeof acBuffer, 0);
        if (nRead == 0) break;
        if (nRead < 0) continue;
        strPending.append(acBuffer, static_cast<std::size_t>(nRead));
        std::size_t end;
        while ((end = strPending.find("\r\n\r\n")) != std::string::npos) {
          const std::string strRequest = strPending.substr(0, end + 4);
          strPending.erase(0, end + 4);
          const std::string strAnswer = Answer(strRequest);
          send(hClient, strAnswer.data(), strAnswer.size(), MSG_NOSIGNAL);
        }
      }
      close(hClient);
    }
  }
  static std::string Header(const std::string& strRequest, const std::string& strName) {
    const std::size_t at = strRequest.find(strName + ":");
    if (at == std::string::npos) return {};
    const std::size_t begin = strRequest.find_first_not_of(' ', at + strName.size() + 1);
    return strRequest.substr(begin, strRequest.find("\r\n", begin) - begin);
  }
  std::string Answer(const std::string& strRequest) {
    const std::string strSeq = "CSeq: " + Header(strRequest, "CSeq") + "\r\n";
    const std::string strMethod = strRequest.substr(0, strRequest.find(' '));
    if (strMethod == "OPTIONS") {
      return "RTSP/1.0 200 OK\r\n" + strSeq + "Public: DESCRIBE, SETUP, PLAY, TEARDOWN\r\n\r\n";
    }
    if (strMethod == "DESCRIBE") {
      const std::string strSdp =
          "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=udp only\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
          "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
          "a=fmtp:96 packetization-mode=1\r\na=control:track1\r\n";
      return "RTSP/1.0 200 OK\r\n" + strSeq + "Content-Type: application/sdp\r\nContent-Base: rtsp://127.0.0.1:" +
             std::to_string(m_wPort) + "/udp/\r\nContent-Length: " + std::to_string(strSdp.size()) +
             "\r\n\r\n" + strSdp;
    }
    if (strMethod == "SETUP") {
      const std::string strTransport = Header(strRequest, "Transport");
      {
        std::lock_guard<std::mutex> guard(m_lock);
        m_vecSetups.push_back(strTransport);
      }
      if (strTransport.find("TCP") != std::string::npos ||
          strTransport.find("interleaved") != std::string::npos) {
        return "RTSP/1.0 461 Unsupported Transport\r\n" + strSeq + "\r\n";
      }
      return "RTSP/1.0 200 OK\r\n" + strSeq + "Session: 12345678\r\nTransport: " + strTransport +
             ";server_port=40000-40001\r\n\r\n";
    }
    return "RTSP/1.0 200 OK\r\n" + strSeq + "Session: 12345678\r\n\r\n";
  }

  int m_hListen = -1;
  uint16_t m_wPort = 0;
  std::atomic<bool> m_bStop{false};
  std::thread m_thread;
  std::mutex m_lock;
  std::vector<std::string> m_vecSetups;
};

TEST(TessarinUdpOnlyServerTest, ATcpRequestRefusedWith461IsSetUpAgainOverUdp) {
  CTessarinApi& api = ::TessarinApi();
  std::string error;
  ASSERT_TRUE(api.Load(error)) << error;
  ASSERT_EQ(0, api.pfnStart());
  CUdpOnlyRtspServer server;
  RTSPConnectPara para{};
  std::strncpy(para.url, "rtsp://127.0.0.1/udp", sizeof para.url - 1);
  para.port = server.Port();
  para.mode = 1;
  int32_t hStream = -1;
  EXPECT_EQ(0, api.pfnCreate(&hStream, &para));
  const std::vector<std::string> vecSetups = server.Setups();
  ASSERT_EQ(2u, vecSetups.size());
  EXPECT_NE(std::string::npos, vecSetups[0].find("TCP"));
  EXPECT_EQ(std::string::npos, vecSetups[1].find("TCP"));
  EXPECT_NE(std::string::npos, vecSetups[1].find("client_port="));
  if (hStream >= 0) EXPECT_EQ(0, api.pfnDestroy(hStream));
  api.pfnStop();
}

}  // namespace
