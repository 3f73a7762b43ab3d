// The stream-to-AVI writer: x264-made H.264 with IMA ADPCM, G.726 or no audio, fed in pieces of
// random size, is read back by ffprobe chunk for chunk and decoded whole by ffmpeg; the file's
// layout is checked at its fixed offsets and against its own index; the frame clock, the parser's
// skips and limits, the per-index state and the mended faults are checked one by one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "AviTestSupport.h"
#include "CManageSDA.h"
#include "CiuTestSupport.h"
#include "KestoTestEnvironment.h"
#include "MediaStreamFormat.h"
#include "SdaLog.h"

namespace {

using CiuTest::eTestAudio;
using CiuTest::tagAviFile;
using CiuTest::tagTestStream;

// The writer's messages, kept while the fixture lives.
class CSdaLogCapture {
 public:
  CSdaLogCapture() { SdaLogging::SetDebugSink(&Sink, this); }
  ~CSdaLogCapture() { SdaLogging::SetDebugSink(nullptr, nullptr); }
  bool Contains(const std::string& strPart) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const std::string& strMessage : m_vecMessages)
      if (strMessage.find(strPart) != std::string::npos) return true;
    return false;
  }

 private:
  static void Sink(const char* pszMessage, std::size_t length, void* pUser) {
    auto* pSelf = static_cast<CSdaLogCapture*>(pUser);
    std::lock_guard<std::mutex> guard(pSelf->m_lock);
    pSelf->m_vecMessages.emplace_back(pszMessage, length);
  }
  std::mutex m_lock;
  std::vector<std::string> m_vecMessages;
};

class AviWriterTest : public testing::Test {
 protected:
  // Feeds the pieces; every one must be taken.
  void Feed(int32_t nIndex, const std::vector<std::vector<uint8_t>>& vecPieces) {
    for (const auto& vecPiece : vecPieces) {
      ASSERT_EQ(1, m_cWriter.InputData(nIndex, vecPiece.data(), static_cast<int32_t>(vecPiece.size())));
    }
  }
  void FeedFrameByFrame(int32_t nIndex, const tagTestStream& stStream) {
    std::vector<std::vector<uint8_t>> vecPieces;
    if (stStream.vecBytes.size() > 0 && stStream.vecBytes[3] == 0xC6)
      vecPieces.emplace_back(stStream.vecBytes.begin(), stStream.vecBytes.begin() + 19);
    for (const auto& vecFrame : stStream.vecFrames) vecPieces.push_back(vecFrame);
    Feed(nIndex, vecPieces);
  }
  // The payload a video frame's chunk must hold: the frame without its 22-byte header.
  static std::vector<uint8_t> VideoPayload(const std::vector<uint8_t>& vecFrame) {
    return std::vector<uint8_t>(vecFrame.begin() + 22, vecFrame.end());
  }

  CSdaLogCapture m_cLog;
  CiuTest::CTempFolder m_cFolder;
  SDA::CManageSDA m_cWriter{SDA::kInterfaceUnitBuild};
};

// The packets ffprobe reads, in file order: stream index, decoding time stamp (video in frames,
// audio in samples) and size.
struct tagProbePacket {
  int nStream;
  int64_t i64Dts;
  uint32_t dwSize;
  bool operator==(const tagProbePacket&) const = default;
};
std::ostream& operator<<(std::ostream& os, const tagProbePacket& st) {
  return os << "(" << st.nStream << "," << st.i64Dts << "," << st.dwSize << ")";
}

std::vector<tagProbePacket> ProbePackets(const std::string& strPath) {
  const std::string strOutput = CiuTest::RunProgram(
      "/usr/bin/ffprobe -v error -show_entries packet=stream_index,dts,size -of csv=p=0 '" +
      strPath + "'");
  std::vector<tagProbePacket> vecPackets;
  std::istringstream stream(strOutput);
  std::string strLine;
  while (std::getline(stream, strLine)) {
    int nStream = 0;
    long long llDts = 0;
    unsigned nSize = 0;
    if (std::sscanf(strLine.c_str(), "%d,%lld,%u", &nStream, &llDts, &nSize) == 3)
      vecPackets.push_back({nStream, llDts, nSize});
  }
  return vecPackets;
}

struct tagAudioCase {
  const char* pszName;
  eTestAudio eAudio;
};

class AviWriterAudio : public AviWriterTest, public testing::WithParamInterface<tagAudioCase> {};

TEST_P(AviWriterAudio, RandomPiecesGiveAFileThatFfprobeReadsChunkForChunkAndFfmpegDecodes) {
  KESTO_NEEDS(access("/usr/bin/ffprobe", X_OK) == 0, "ffprobe (package ffmpeg)");
  const tagTestStream stStream = CiuTest::MakeTestStream(60, GetParam().eAudio);
  const std::string strPath = m_cFolder.File("out.avi");
  ASSERT_EQ(7, m_cWriter.CreateStream(7, 0x200000, strPath.c_str()));
  Feed(7, CiuTest::RandomPieces(stStream.vecBytes, 9000, 17));
  EXPECT_EQ(7, m_cWriter.CloseOutput(7));

  tagAviFile stFile;
  ASSERT_TRUE(CiuTest::ReadAvi(strPath, stFile));
  const bool bAudio = GetParam().eAudio != eTestAudio::None;
  // The fixed places: the header list, "movi" at 2044, the first chunk at 2048.
  EXPECT_EQ("RIFF", stFile.Fourcc(0));
  EXPECT_EQ(stFile.vecBytes.size() - 8, stFile.Word(4));
  EXPECT_EQ("AVI ", stFile.Fourcc(8));
  EXPECT_EQ(bAudio ? 308u : 200u, stFile.Word(16));
  EXPECT_EQ(bAudio ? 2u : 1u, stFile.Word(56));
  EXPECT_EQ(704u, stFile.Word(64));
  EXPECT_EQ(576u, stFile.Word(68));
  EXPECT_EQ(40000u, stFile.Word(32));
  EXPECT_EQ("H264", stFile.Fourcc(112));
  EXPECT_EQ("JUNK", stFile.Fourcc(bAudio ? 328 : 220));
  EXPECT_EQ("LIST", stFile.Fourcc(2036));
  EXPECT_EQ("movi", stFile.Fourcc(2044));
  ASSERT_FALSE(stFile.vecChunks.empty());
  EXPECT_EQ(2048u, stFile.vecChunks.front().dwOffset);
  EXPECT_EQ(0x10010u, stFile.Word(44)) << "the index flag";
  if (bAudio) {
    EXPECT_EQ("auds", stFile.Fourcc(240));
    EXPECT_EQ(8000u, stFile.Word(316));
  }

  // Every non-empty chunk is a frame of the stream, in order: video as it was, audio as 640
  // bytes of PCM; the index names each chunk at its absolute offset, video entries with 0x10.
  ASSERT_EQ(stFile.vecChunks.size(), stFile.vecIndex.size());
  std::size_t nFrame = 0;
  uint32_t dwVideoChunks = 0;
  for (std::size_t i = 0; i < stFile.vecChunks.size(); ++i) {
    const CiuTest::tagAviChunk& stChunk = stFile.vecChunks[i];
    EXPECT_EQ(stChunk.strFourcc, stFile.vecIndex[i].strFourcc) << i;
    EXPECT_EQ(stChunk.dwOffset, stFile.vecIndex[i].dwOffset) << i;
    EXPECT_EQ(stChunk.dwLength, stFile.vecIndex[i].dwLength) << i;
    EXPECT_EQ(stChunk.strFourcc == "00db" ? 0x10u : 0u, stFile.vecIndex[i].dwFlags) << i;
    if (stChunk.strFourcc == "00db") ++dwVideoChunks;
    if (stChunk.dwLength == 0) continue;
    ASSERT_LT(nFrame, stStream.vecFrames.size());
    if (stStream.vecIsVideo[nFrame]) {
      EXPECT_EQ("00db", stChunk.strFourcc) << i;
      EXPECT_EQ(VideoPayload(stStream.vecFrames[nFrame]), stChunk.vecData) << i;
    } else {
      EXPECT_EQ("01wb", stChunk.strFourcc) << i;
      EXPECT_EQ(640u, stChunk.dwLength) << i;
    }
    ++nFrame;
  }
  EXPECT_EQ(stStream.vecFrames.size(), nFrame);
  EXPECT_EQ(dwVideoChunks, stFile.Word(48));

  // ffprobe sees every chunk: each full one as a packet of its stream and size, each empty video
  // chunk as a frame's step of the video time stamps, and all of them in the video frame count.
  std::vector<tagProbePacket> vecExpected;
  int64_t i64VideoChunk = 0;
  int64_t i64AudioSample = 0;
  for (const auto& stChunk : stFile.vecChunks) {
    const bool bVideo = stChunk.strFourcc == "00db";
    if (stChunk.dwLength > 0)
      vecExpected.push_back({bVideo ? 0 : 1, bVideo ? i64VideoChunk : i64AudioSample, stChunk.dwLength});
    if (bVideo) {
      ++i64VideoChunk;
    } else {
      i64AudioSample += stChunk.dwLength / 2;
    }
  }
  EXPECT_EQ(vecExpected, ProbePackets(strPath));
  EXPECT_EQ(std::to_string(dwVideoChunks) + "\n",
            CiuTest::RunProgram("/usr/bin/ffprobe -v error -select_streams v -show_entries "
                                "stream=nb_frames -of csv=p=0 '" + strPath + "'"));
  int nExit = -1;
  const std::string strErrors =
      CiuTest::RunProgram("/usr/bin/ffmpeg -v error -i '" + strPath + "' -f null - 2>&1", &nExit);
  EXPECT_EQ(0, nExit);
  EXPECT_EQ("", strErrors);

  if (bAudio) {
    // The decoded audio follows the tone that was coded.
    const std::string strPcm = CiuTest::RunProgram("/usr/bin/ffmpeg -v error -i '" + strPath +
                                                   "' -map 0:a -f s16le -");
    ASSERT_EQ(stStream.vecPcm.size() * 2, strPcm.size());
    double dError = 0;
    const auto* pnPcm = reinterpret_cast<const int16_t*>(strPcm.data());
    for (std::size_t n = 1600; n < stStream.vecPcm.size(); ++n)
      dError += std::pow(pnPcm[n] - stStream.vecPcm[n], 2);
    EXPECT_LT(std::sqrt(dError / static_cast<double>(stStream.vecPcm.size() - 1600)), 1200.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Audio, AviWriterAudio,
                         testing::Values(tagAudioCase{"NoAudio", eTestAudio::None},
                                         tagAudioCase{"ImaAdpcm", eTestAudio::ImaAdpcm},
                                         tagAudioCase{"G726", eTestAudio::G726}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(AviWriterTest, FourVideoFramesInOneInputAfterAResetWriteSixChunks) {
  const tagTestStream stStream = CiuTest::MakeTestStream(8, eTestAudio::None, false);
  const std::string strPath = m_cFolder.File("clock.avi");
  ASSERT_EQ(2, m_cWriter.CreateStream(2, 0x200000, strPath.c_str()));
  // Four frames in one input after the clock's reset at the file's opening, then four more: the
  // next input's clock starts below the last one, which resets it again.
  for (int nInput = 0; nInput < 2; ++nInput) {
    std::vector<uint8_t> vecFour;
    for (int i = 0; i < 4; ++i) {
      const auto& vecFrame = stStream.vecFrames[static_cast<std::size_t>(4 * nInput + i)];
      vecFour.insert(vecFour.end(), vecFrame.begin(), vecFrame.end());
    }
    ASSERT_EQ(1, m_cWriter.InputData(2, vecFour.data(), static_cast<int32_t>(vecFour.size())));
  }
  m_cWriter.CloseOutput(2);
  tagAviFile stFile;
  ASSERT_TRUE(CiuTest::ReadAvi(strPath, stFile));
  std::vector<uint32_t> vecLengths;
  for (const auto& stChunk : stFile.vecChunks) vecLengths.push_back(stChunk.dwLength);
  auto length = [&](int i) {
    return static_cast<uint32_t>(stStream.vecFrames[static_cast<std::size_t>(i)].size() - 22);
  };
  EXPECT_EQ((std::vector<uint32_t>{length(0), 0, length(1), 0, length(2), length(3),
                                   length(4), 0, length(5), 0, length(6), length(7)}),
            vecLengths);
  // The empty chunks are video frames of the index, with its flag.
  EXPECT_EQ(12u, stFile.Word(48));
  for (const auto& stEntry : stFile.vecIndex) EXPECT_EQ(0x10u, stEntry.dwFlags);
}

TEST_F(AviWriterTest, OneByteAndPieceFeedingWriteTheSameFramesAndFrameByFrameNoEmptyChunks) {
  const tagTestStream stStream = CiuTest::MakeTestStream(30, eTestAudio::ImaAdpcm);
  const std::string strOne = m_cFolder.File("one.avi");
  const std::string strFrames = m_cFolder.File("frames.avi");
  const std::string strPieces = m_cFolder.File("pieces.avi");
  ASSERT_EQ(1, m_cWriter.CreateStream(1, 0x200000, strOne.c_str()));
  for (uint8_t byByte : stStream.vecBytes) ASSERT_EQ(1, m_cWriter.InputData(1, &byByte, 1));
  m_cWriter.CloseOutput(1);
  ASSERT_EQ(3, m_cWriter.CreateStream(3, 0x200000, strFrames.c_str()));
  FeedFrameByFrame(3, stStream);
  m_cWriter.CloseOutput(3);
  ASSERT_EQ(4, m_cWriter.CreateStream(4, 0x200000, strPieces.c_str()));
  Feed(4, CiuTest::RandomPieces(stStream.vecBytes, 4096, 5));
  m_cWriter.CloseOutput(4);

  tagAviFile stOne, stFrames, stPieces;
  ASSERT_TRUE(CiuTest::ReadAvi(strOne, stOne));
  ASSERT_TRUE(CiuTest::ReadAvi(strFrames, stFrames));
  ASSERT_TRUE(CiuTest::ReadAvi(strPieces, stPieces));
  // A byte at a time is a frame at a time: one chunk per frame, the same file.
  EXPECT_EQ(stFrames.vecBytes, stOne.vecBytes);
  EXPECT_EQ(stStream.vecFrames.size(), stOne.vecChunks.size());
  // Pieces holding several frames add empty video chunks; the other chunks are the same.
  auto nonEmpty = [](const tagAviFile& stFile) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> vec;
    for (const auto& stChunk : stFile.vecChunks)
      if (stChunk.dwLength > 0) vec.emplace_back(stChunk.strFourcc, stChunk.vecData);
    return vec;
  };
  EXPECT_EQ(nonEmpty(stOne), nonEmpty(stPieces));
}

struct tagVideoCase {
  const char* pszName;
  uint8_t byCodec;
  const char* pszFourcc;     // in the stream header and the picture format
  const char* pszProbeName;  // the codec a real reader finds
};

void PrintTo(const tagVideoCase& stCase, std::ostream* pStream) { *pStream << stCase.pszName; }

class AviWriterVideo : public AviWriterTest, public testing::WithParamInterface<tagVideoCase> {};

// H.264 and H.265 (the desktop's P2P path gives codec 5) both make a file that a reader takes for
// its codec, frame for frame, and decodes whole.
TEST_P(AviWriterVideo, EachVideoCodecMakesAFileThatFfprobeReadsAsThatCodec) {
  KESTO_NEEDS(access("/usr/bin/ffprobe", X_OK) == 0, "ffprobe (package ffmpeg)");
  const tagVideoCase& stCase = GetParam();
  const tagTestStream stStream = stCase.byCodec == MediaStreamFormat::kCodecH265
                                     ? CiuTest::MakeH265TestStream(30)
                                     : CiuTest::MakeTestStream(30, eTestAudio::None);
  ASSERT_EQ(30u, stStream.dwVideoFrames);
  const std::string strPath = m_cFolder.File("video.avi");
  ASSERT_EQ(8, m_cWriter.CreateStream(8, 0x200000, strPath.c_str()));
  Feed(8, CiuTest::RandomPieces(stStream.vecBytes, 5000, 23));
  EXPECT_EQ(8, m_cWriter.CloseOutput(8));

  tagAviFile stFile;
  ASSERT_TRUE(CiuTest::ReadAvi(strPath, stFile));
  EXPECT_EQ(stCase.pszFourcc, stFile.Fourcc(112));
  EXPECT_EQ(stCase.pszFourcc, stFile.Fourcc(196));
  std::size_t nFrame = 0;
  for (const auto& stChunk : stFile.vecChunks) {
    if (stChunk.dwLength == 0) continue;
    ASSERT_LT(nFrame, stStream.vecFrames.size());
    EXPECT_EQ(VideoPayload(stStream.vecFrames[nFrame]), stChunk.vecData) << nFrame;
    ++nFrame;
  }
  EXPECT_EQ(stStream.vecFrames.size(), nFrame);
  EXPECT_EQ(std::string(stCase.pszProbeName) + ",176,144\n", CiuTest::ProbeStreams(strPath));
  EXPECT_EQ("30\n", CiuTest::ProbeVideoFrames(strPath));
  int nExit = -1;
  EXPECT_EQ("", CiuTest::DecodeErrors(strPath, &nExit));
  EXPECT_EQ(0, nExit);
}

INSTANTIATE_TEST_SUITE_P(Codecs, AviWriterVideo,
                         testing::Values(tagVideoCase{"H264", MediaStreamFormat::kCodecH264, "H264", "h264"},
                                         tagVideoCase{"H265", MediaStreamFormat::kCodecH265, "HEVC", "hevc"}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(AviWriterTest, VideoOfACodecTheWriterCannotNameIsRefusedAndMakesNoFile) {
  // Codec 9 is no video codec the writer knows, first in a stream and after H.264; the H.264
  // before it stays in its file.
  const tagTestStream stH264 = CiuTest::MakeTestStream(3, eTestAudio::None);
  const std::vector<uint8_t> vecUnknown = CiuTest::MakeFrameBytes(1, 9, std::vector<uint8_t>(400, 5));
  const std::string strUnknown = m_cFolder.File("unknown.avi");
  ASSERT_EQ(9, m_cWriter.CreateStream(9, 0x200000, strUnknown.c_str()));
  EXPECT_EQ(1, m_cWriter.InputData(9, stH264.vecBytes.data(), 19));
  EXPECT_EQ(0, m_cWriter.InputData(9, vecUnknown.data(), static_cast<int32_t>(vecUnknown.size())));
  EXPECT_TRUE(m_cLog.Contains("[AVI] writer 9: video of codec 9 cannot be written"));
  m_cWriter.CloseOutput(9);
  EXPECT_NE(0, access(strUnknown.c_str(), F_OK));

  const std::string strMixed = m_cFolder.File("mixed.avi");
  ASSERT_EQ(10, m_cWriter.CreateStream(10, 0x200000, strMixed.c_str()));
  Feed(10, {stH264.vecBytes});
  EXPECT_EQ(0, m_cWriter.InputData(10, vecUnknown.data(), static_cast<int32_t>(vecUnknown.size())));
  const std::vector<uint8_t> vecH265 = CiuTest::MakeFrameBytes(1, MediaStreamFormat::kCodecH265,
                                                               std::vector<uint8_t>(400, 6));
  EXPECT_EQ(0, m_cWriter.InputData(10, vecH265.data(), static_cast<int32_t>(vecH265.size())));
  m_cWriter.CloseOutput(10);
  tagAviFile stFile;
  ASSERT_TRUE(CiuTest::ReadAvi(strMixed, stFile));
  std::size_t nFull = 0;
  for (const auto& stChunk : stFile.vecChunks) nFull += stChunk.dwLength > 0;
  EXPECT_EQ(3u, nFull);
}

TEST_F(AviWriterTest, AFrameOfAnUnknownTypeCostsItsHeaderAndTheSearchGoesOnBehindIt) {
  const tagTestStream stStream = CiuTest::MakeTestStream(2, eTestAudio::None, false);
  // A frame of type 16 whose payload begins with a whole video frame: skipping 18 bytes finds it.
  std::vector<uint8_t> vecPayload = stStream.vecFrames[1];
  vecPayload.resize(vecPayload.size() + 30, 0x55);
  const std::vector<uint8_t> vecUnknown = CiuTest::MakeFrameBytes(16, 1, vecPayload);
  std::vector<uint8_t> vecBytes = stStream.vecFrames[0];
  vecBytes.insert(vecBytes.end(), vecUnknown.begin(), vecUnknown.end());
  const std::string strPath = m_cFolder.File("skip.avi");
  ASSERT_EQ(5, m_cWriter.CreateStream(5, 0x200000, strPath.c_str()));
  Feed(5, {vecBytes});
  m_cWriter.CloseOutput(5);
  tagAviFile stFile;
  ASSERT_TRUE(CiuTest::ReadAvi(strPath, stFile));
  std::vector<std::vector<uint8_t>> vecVideo;
  for (const auto& stChunk : stFile.vecChunks)
    if (stChunk.dwLength > 0) vecVideo.push_back(stChunk.vecData);
  EXPECT_EQ((std::vector<std::vector<uint8_t>>{VideoPayload(stStream.vecFrames[0]),
                                               VideoPayload(stStream.vecFrames[1])}),
            vecVideo);
}

TEST_F(AviWriterTest, LargeKeyFramesAreTakenUpToTheCapacityAndLargerOnesSkipped) {
  const std::string strPath = m_cFolder.File("large.avi");
  ASSERT_EQ(6, m_cWriter.CreateStream(6, 0x200000, strPath.c_str()));
  // 300,000 bytes: above the 204,722 that a packet node once held, below the parser's 1,024,000.
  const std::vector<uint8_t> vecLarge = CiuTest::MakeFrameBytes(1, 4, std::vector<uint8_t>(300000, 7));
  const std::vector<uint8_t> vecTooLarge =
      CiuTest::MakeFrameBytes(1, 4, std::vector<uint8_t>(1024000, 9));
  Feed(6, CiuTest::RandomPieces(vecLarge, 50000, 3));
  // A frame the parser can never hold costs its header; its payload is searched and skipped.
  Feed(6, CiuTest::RandomPieces(vecTooLarge, 60000, 4));
  const std::vector<uint8_t> vecSmall = CiuTest::MakeFrameBytes(2, 4, std::vector<uint8_t>(100, 1));
  Feed(6, {vecSmall});
  m_cWriter.CloseOutput(6);
  tagAviFile stFile;
  ASSERT_TRUE(CiuTest::ReadAvi(strPath, stFile));
  std::vector<uint32_t> vecLengths;
  for (const auto& stChunk : stFile.vecChunks)
    if (stChunk.dwLength > 0) vecLengths.push_back(stChunk.dwLength);
  EXPECT_EQ((std::vector<uint32_t>{300000, 100}), vecLengths);
}

// The parser's buffer and the write buffer start small and grow with the frames: frames from
// 100 bytes to nearly the parser's limit, in pieces, more than the 2 MiB write buffer in all, keep
// every byte and their order.
TEST_F(AviWriterTest, FramesLargerThanTheFirstBuffersKeepEveryByte) {
  const std::string strPath = m_cFolder.File("growing.avi");
  ASSERT_EQ(17, m_cWriter.CreateStream(17, 0x200000, strPath.c_str()));
  std::vector<std::vector<uint8_t>> vecFrames;
  uint32_t dwSeed = 1;
  for (const std::size_t nBytes : {100u, 40000u, 70000u, 300000u, 1000000u, 900000u, 5000u}) {
    std::vector<uint8_t> vecPayload(nBytes);
    for (uint8_t& by : vecPayload) {
      dwSeed = dwSeed * 1103515245u + 12345u;
      by = static_cast<uint8_t>(dwSeed >> 16);
    }
    vecFrames.push_back(CiuTest::MakeFrameBytes(vecFrames.empty() ? 1 : 2, 4, vecPayload));
  }
  for (std::size_t n = 0; n < vecFrames.size(); ++n)
    Feed(17, CiuTest::RandomPieces(vecFrames[n], 70000, static_cast<uint32_t>(n + 5)));
  m_cWriter.CloseOutput(17);
  tagAviFile stFile;
  ASSERT_TRUE(CiuTest::ReadAvi(strPath, stFile));
  std::vector<std::vector<uint8_t>> vecWritten;
  for (const auto& stChunk : stFile.vecChunks)
    if (stChunk.dwLength > 0) vecWritten.push_back(stChunk.vecData);
  ASSERT_EQ(vecFrames.size(), vecWritten.size());
  for (std::size_t n = 0; n < vecFrames.size(); ++n)
    EXPECT_TRUE(VideoPayload(vecFrames[n]) == vecWritten[n]) << "frame " << n;
}

TEST_F(AviWriterTest, APieceBeyondTheCapacityIsRefused) {
  ASSERT_EQ(8, m_cWriter.CreateStream(8, 1000, m_cFolder.File("cap.avi").c_str()));
  const std::vector<uint8_t> vecPiece(600, 0);
  EXPECT_EQ(1, m_cWriter.InputData(8, vecPiece.data(), 600));
  EXPECT_EQ(0, m_cWriter.InputData(8, vecPiece.data(), 600));
  EXPECT_TRUE(m_cLog.Contains("一次输入数据过大,CSDA::InputData"));
  EXPECT_EQ(0, m_cWriter.InputData(8, vecPiece.data(), 0));
  EXPECT_EQ(0, m_cWriter.InputData(8, nullptr, 10));
  m_cWriter.CloseOutput(8);
}

TEST_F(AviWriterTest, IndexesAreCheckedAndAnIndexWithoutOutputTakesNothing) {
  EXPECT_EQ(-1, m_cWriter.CreateStream(50, 0x200000, "x.avi"));
  EXPECT_EQ(-1, m_cWriter.CreateStream(-1, 0x200000, "x.avi"));
  const uint8_t abyPiece[4] = {0, 0, 1, 0xC6};
  EXPECT_EQ(0, m_cWriter.InputData(9, abyPiece, 4));
  EXPECT_EQ(0, m_cWriter.InputData(50, abyPiece, 4));
  EXPECT_EQ(9, m_cWriter.CloseOutput(9));
  EXPECT_EQ(77, m_cWriter.CloseOutput(77));
  // Index 0 answers 0 for its success, and without any frame no file is made.
  EXPECT_EQ(0, m_cWriter.CreateStream(0, 0x200000, m_cFolder.File("zero.avi").c_str()));
  EXPECT_EQ(0, m_cWriter.CloseOutput(0));
  EXPECT_NE(0, access(m_cFolder.File("zero.avi").c_str(), F_OK));
}

TEST_F(AviWriterTest, TheNameIsCopiedAndACreateOnAnOpenOutputFinishesItFirst) {
  const tagTestStream stStream = CiuTest::MakeTestStream(10, eTestAudio::None);
  std::string strFirst = m_cFolder.File("first.avi");
  std::vector<char> vecName(strFirst.begin(), strFirst.end());
  vecName.push_back('\0');
  ASSERT_EQ(11, m_cWriter.CreateStream(11, 0x200000, vecName.data()));
  // The caller's text changes before the file is made.
  std::strcpy(vecName.data(), "/nonexistent/changed.avi");
  Feed(11, CiuTest::RandomPieces(stStream.vecBytes, 3000, 9));
  ASSERT_EQ(11, m_cWriter.CreateStream(11, 0x200000, m_cFolder.File("second.avi").c_str()));
  tagAviFile stFirst;
  ASSERT_TRUE(CiuTest::ReadAvi(strFirst, stFirst)) << "the first file was finished";
  ASSERT_EQ(stFirst.vecChunks.size(), stFirst.vecIndex.size());
  std::size_t nFull = 0;
  for (const auto& stChunk : stFirst.vecChunks) nFull += stChunk.dwLength > 0;
  EXPECT_EQ(stStream.vecFrames.size(), nFull);
  Feed(11, CiuTest::RandomPieces(stStream.vecBytes, 3000, 10));
  m_cWriter.CloseOutput(11);
  tagAviFile stSecond;
  ASSERT_TRUE(CiuTest::ReadAvi(m_cFolder.File("second.avi"), stSecond));
  nFull = 0;
  for (const auto& stChunk : stSecond.vecChunks) nFull += stChunk.dwLength > 0;
  EXPECT_EQ(stStream.vecFrames.size(), nFull);
}

TEST_F(AviWriterTest, EachIndexKeepsItsOwnCodecModeAndAudioState) {
  // Index 12 carries MPEG-4 (codec 0, no AVI), indexes 13 and 15 the same H.264 stream with G.726
  // audio, all fed in turns; a writer of its own gets that stream alone.
  const tagTestStream stH264 = CiuTest::MakeTestStream(20, eTestAudio::G726, false);
  std::vector<std::vector<uint8_t>> vecMpeg4;
  for (int i = 0; i < 20; ++i)
    vecMpeg4.push_back(CiuTest::MakeFrameBytes(i == 0 ? 1 : 2, 0, std::vector<uint8_t>(500, i)));
  ASSERT_EQ(12, m_cWriter.CreateStream(12, 0x200000, m_cFolder.File("mpeg4.avi").c_str()));
  ASSERT_EQ(13, m_cWriter.CreateStream(13, 0x200000, m_cFolder.File("first.avi").c_str()));
  ASSERT_EQ(15, m_cWriter.CreateStream(15, 0x200000, m_cFolder.File("second.avi").c_str()));
  for (std::size_t i = 0; i < stH264.vecFrames.size(); ++i) {
    if (i < vecMpeg4.size()) Feed(12, {vecMpeg4[i]});
    Feed(13, {stH264.vecFrames[i]});
    Feed(15, {stH264.vecFrames[i]});
  }
  // An MPEG-4 stream's close answers the codec library's destroy result.
  EXPECT_EQ(1, m_cWriter.CloseOutput(12));
  EXPECT_EQ(13, m_cWriter.CloseOutput(13));
  EXPECT_EQ(15, m_cWriter.CloseOutput(15));
  EXPECT_NE(0, access(m_cFolder.File("mpeg4.avi").c_str(), F_OK));
  SDA::CManageSDA cAlone(SDA::kInterfaceUnitBuild);
  ASSERT_EQ(13, cAlone.CreateStream(13, 0x200000, m_cFolder.File("alone.avi").c_str()));
  for (const auto& vecFrame : stH264.vecFrames)
    ASSERT_EQ(1, cAlone.InputData(13, vecFrame.data(), static_cast<int32_t>(vecFrame.size())));
  cAlone.CloseOutput(13);
  tagAviFile stFirst, stSecond, stAlone;
  ASSERT_TRUE(CiuTest::ReadAvi(m_cFolder.File("first.avi"), stFirst));
  ASSERT_TRUE(CiuTest::ReadAvi(m_cFolder.File("second.avi"), stSecond));
  ASSERT_TRUE(CiuTest::ReadAvi(m_cFolder.File("alone.avi"), stAlone));
  EXPECT_EQ(stAlone.vecBytes, stFirst.vecBytes);
  EXPECT_EQ(stAlone.vecBytes, stSecond.vecBytes);
}

TEST_F(AviWriterTest, InputIsAnsweredZeroWhileNoFileCanBeCreated) {
  const tagTestStream stStream = CiuTest::MakeTestStream(3, eTestAudio::None);
  ASSERT_EQ(14, m_cWriter.CreateStream(14, 0x200000, m_cFolder.File("missing/x.avi").c_str()));
  std::vector<uint8_t> vecAll = stStream.vecBytes;
  EXPECT_EQ(0, m_cWriter.InputData(14, vecAll.data(), static_cast<int32_t>(vecAll.size())));
  EXPECT_TRUE(m_cLog.Contains("AVI File Open Error!"));
  EXPECT_TRUE(m_cLog.Contains("were not written"));
  m_cWriter.CloseOutput(14);
}

TEST_F(AviWriterTest, ChunksPastTheSizeLimitAreRefusedAndTheInputAnsweredZero) {
  // The limit of 2,000,000,000 bytes, here at 60,000 so that a few frames reach it.
  SDA::tagSdaBuildSettings stSettings = SDA::kInterfaceUnitBuild;
  stSettings.qwSizeLimit = 60000;
  SDA::CManageSDA cSmall(stSettings);
  const std::vector<uint8_t> vecFrame = CiuTest::MakeFrameBytes(1, 4, std::vector<uint8_t>(10000, 3));
  const std::string strPath = m_cFolder.File("limit.avi");
  ASSERT_EQ(16, cSmall.CreateStream(16, 0x200000, strPath.c_str()));
  int nTaken = 0;
  for (int i = 0; i < 8; ++i)
    nTaken += cSmall.InputData(16, vecFrame.data(), static_cast<int32_t>(vecFrame.size()));
  // 2048 + 5 chunks of 10,008 bytes and their index stay below 60,000; the sixth does not.
  EXPECT_EQ(5, nTaken);
  EXPECT_TRUE(m_cLog.Contains("[AVI] writer 16: frames of this input were not written"));
  cSmall.CloseOutput(16);
  // The file is finished all the same: index and header for the five chunks it holds.
  tagAviFile stFile;
  ASSERT_TRUE(CiuTest::ReadAvi(strPath, stFile));
  EXPECT_EQ(5u, stFile.vecChunks.size());
  EXPECT_EQ(5u, stFile.vecIndex.size());
  EXPECT_EQ(5u, stFile.Word(48));
}

}  // namespace
