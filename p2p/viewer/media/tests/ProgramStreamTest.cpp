/*
 * Checks program-stream output at three depths: exact bytes of single packed blocks, the stream
 * limit of the muxer, and whole recorded files. Packer tests feed frames first and then collect
 * the blocks with run; recorder tests set a name, start, push, stop and only then read the file.
 * WalkProgramStream parses the result again from its start codes and lengths, independently of the
 * code that wrote it. The ffmpeg tools give a second opinion on the recorded file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "KestoTestEnvironment.h"
#include "Mepg2PSRecorder.h"
#include "PSMuxer.h"
#include "PsPacker.h"
#include "ViewerMediaTestSupport.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

// Fills the caller's frame and returns the same reference, so a call can stand inside feed or
// push. A medium other than video is labelled G.711 A-law, and a frame without bKey counts as
// predicted, audio included.
AVData& Frame(AVData& frame, const std::vector<uint8_t>& vecBytes, int32_t medium, bool bKey, uint64_t qwTimeUs) {
  frame.setData(vecBytes.data(), static_cast<uint32_t>(vecBytes.size()));
  frame.payloadKind = kPayloadElementary;
  frame.mediaType = medium;
  frame.codecId = medium == kMediaVideo ? kCodecH264B : kCodecG711A;
  frame.frameKind = bKey ? kFrameKey : kFramePredicted;
  frame.timestamp = qwTimeUs;
  return frame;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> vec;
  for (int v : values) vec.push_back(static_cast<uint8_t>(v));
  return vec;
}

// A PES packet found in program-stream bytes.
struct PesPacket {
  uint8_t streamId;
  // Index of the first start-code byte. From there byte 8 holds the length of the optional header
  // data, and the payload starts at 9 plus that length.
  std::size_t offset;
  std::size_t length;  // PES_packet_length
};

// Walks packs, system headers, maps and PES packets by their start codes and lengths.
std::vector<PesPacket> WalkProgramStream(const std::vector<uint8_t>& vecBytes, bool* pbEndCode) {
  std::vector<PesPacket> vecPackets;
  std::size_t i = 0;
  *pbEndCode = false;
  // The walk ends at the first place that holds no start code, so a wrong length field shows up as
  // missing packets in the caller's count. The end-code flag is set only when the end code is the
  // last four bytes.
  while (i + 4 <= vecBytes.size()) {
    if (vecBytes[i] != 0 || vecBytes[i + 1] != 0 || vecBytes[i + 2] != 1) break;
    uint8_t code = vecBytes[i + 3];
    if (code == 0xB9) {
      *pbEndCode = i + 4 == vecBytes.size();
      break;
    }
    if (code == 0xBA) {
      // A pack header has no length field: it is 14 bytes plus the stuffing count in the low three
      // bits of byte 13. A last byte of 0xF8 means no stuffing.
      i += 14 + (vecBytes[i + 13] & 7);
      continue;
    }
    if (i + 6 > vecBytes.size()) break;
    std::size_t length = static_cast<std::size_t>(vecBytes[i + 4] << 8 | vecBytes[i + 5]);
    // System headers and stream maps are stepped over by their length like the rest, but not
    // recorded, so the result holds media packets only.
    if (code != 0xBB && code != 0xBC) vecPackets.push_back({code, i, length});
    // The length counts what follows the six leading bytes: a stream map with length 0x12 = 18
    // takes 24 bytes.
    i += 6 + length;
  }
  return vecPackets;
}

}  // namespace

TEST(ProgramStreamPacks, FirstPackHeadersMapAndPesGoldenBytes) {
  PsPacker packer;
  ASSERT_TRUE(packer.open());
  std::vector<uint8_t> vecBytes(1000, 0x42);
  AVData frame;
  // The stamp of 7 s does not appear in the output, because times count from the first frame: the
  // expected PTS is just the 200 ms delay.
  packer.feed(Frame(frame, vecBytes, kMediaVideo, true, 7'000'000));
  std::vector<std::vector<uint8_t>> vecOut;
  ASSERT_EQ(1u, packer.run(vecOut));
  const std::vector<uint8_t>& b = vecOut[0];
  // Pack header: SCR 0 (the first DTS is the 200 ms delay), mux rate (2 x 1,000 + 399) / 400 = 5.
  const std::vector<uint8_t> vecPack = Bytes({0, 0, 1, 0xBA, 0x44, 0, 0x04, 0, 0x04, 0x01, 0, 0, 0x17, 0xF8});
  // System header: rate bound 32,250, one audio and one video stream, 0xE0 (400 x 1,024) and 0xBD (32 x 128).
  const std::vector<uint8_t> vecSystem =
      Bytes({0, 0, 1, 0xBB, 0, 12, 0x80, 0xFB, 0xF5, 0x04, 0x21, 0xFF, 0xE0, 0xE1, 0x90, 0xBD, 0xC0, 0x20});
  // Stream map version 2: 1B E0 and 81 90.
  const std::vector<uint8_t> vecMap = Bytes({0, 0, 1, 0xBC, 0, 0x12, 0xE2, 0xFF, 0, 0, 0, 8, 0x1B, 0xE0, 0, 0, 0x81,
                                             0x90, 0, 0, 0x31, 0xE8, 0x72, 0xF1});
  // PES: PTS = DTS = 18,000 (200 ms at 90 kHz).
  const std::vector<uint8_t> vecPes = Bytes({0, 0, 1, 0xE0, 0x03, 0xF5, 0x80, 0xC0, 0x0A, 0x31, 0x00, 0x01, 0x8C,
                                             0xA1, 0x11, 0x00, 0x01, 0x8C, 0xA1});
  // The order is part of the check: pack header, system header, stream map, PES header, payload.
  // The PES length 0x03F5 = 1,013 is 3 fixed bytes + 10 bytes of time stamps + 1,000 of payload.
  std::vector<uint8_t> vecExpected = vecPack;
  vecExpected.insert(vecExpected.end(), vecSystem.begin(), vecSystem.end());
  vecExpected.insert(vecExpected.end(), vecMap.begin(), vecMap.end());
  vecExpected.insert(vecExpected.end(), vecPes.begin(), vecPes.end());
  vecExpected.insert(vecExpected.end(), vecBytes.begin(), vecBytes.end());
  EXPECT_EQ(vecExpected, b);
}

TEST(ProgramStreamPacks, LargeFrameIsCutIntoPesPacketsOfAtMost65500Bytes) {
  PsPacker packer;
  ASSERT_TRUE(packer.open());
  std::vector<uint8_t> vecBytes(200'000, 0x11);
  AVData frame;
  packer.feed(Frame(frame, vecBytes, kMediaVideo, true, 0));
  std::vector<std::vector<uint8_t>> vecOut;
  ASSERT_EQ(1u, packer.run(vecOut));
  bool bEnd = false;
  const std::vector<PesPacket> vecPackets = WalkProgramStream(vecOut[0], &bEnd);
  ASSERT_EQ(4u, vecPackets.size());
  // 200,000 = 3 x 65,500 + 3,500. With its 13 header bytes the first packet has length 65,513,
  // which still fits the 16-bit field.
  const std::size_t aPayload[] = {65'500, 65'500, 65'500, 3'500};
  for (std::size_t i = 0; i < 4; ++i) {
    const uint8_t* p = vecOut[0].data() + vecPackets[i].offset;
    const std::size_t headerData = p[8];
    EXPECT_EQ(i == 0 ? 0xC0 : 0x00, p[7]) << i;  // time stamps only on the first
    EXPECT_EQ(i == 0 ? 10u : 0u, headerData);
    // The length field also covers three fixed bytes and the header data, so both come off to
    // leave the payload.
    EXPECT_EQ(aPayload[i], vecPackets[i].length - 3 - headerData) << i;
  }
}

TEST(ProgramStreamPacks, AudioCounterVideoKeyWaitAndRepeatedSystemHeader) {
  PsPacker packer;
  ASSERT_TRUE(packer.open());
  std::vector<uint8_t> vecAudio(320, 0xD5);
  std::vector<uint8_t> vecVideo(50, 0x22);
  std::vector<std::vector<uint8_t>> vecOut;
  AVData frame;
  packer.feed(Frame(frame, vecVideo, kMediaVideo, false, 0));  // before any key frame: dropped
  for (int i = 0; i < 301; ++i) packer.feed(Frame(frame, vecAudio, kMediaAudio, false, 40'000ull * (i + 1)));
  // 301 blocks for 301 audio frames: the predicted video frame fed first gave none, while audio
  // does not wait for a key frame.
  ASSERT_EQ(301u, packer.run(vecOut));
  std::vector<int> vecCounters;
  for (int i = 0; i < 23; ++i) {
    bool bEnd = false;
    const std::vector<PesPacket> vecPackets = WalkProgramStream(vecOut[i], &bEnd);
    ASSERT_EQ(1u, vecPackets.size());
    const uint8_t* p = vecOut[i].data() + vecPackets[0].offset;
    ASSERT_EQ(0xBD, p[3]);
    EXPECT_EQ(0x80, p[7]);  // PTS only
    EXPECT_EQ(5, p[8]);
    EXPECT_EQ(0x90, p[14]);  // sub-stream id
    EXPECT_EQ(0, std::memcmp(p + 15, "\x01\x00\x01", 3));
    vecCounters.push_back(p[18]);
    EXPECT_EQ(0, std::memcmp(p + 19, "\x00\x80", 2));
    // The length is 3 fixed bytes + 5 of PTS + 1 sub-stream id + 326, where 326 is the 6 bytes
    // checked above and the 320 audio bytes.
    EXPECT_EQ(326u + 1 + 3 + 5, vecPackets[0].length);
  }
  // The counter starts at 0 but wraps from 20 to 1, so 0 does not come back: blocks 20, 21 and 22
  // carry 20, 1 and 2.
  std::vector<int> vecExpected = {0};
  for (int i = 1; i <= 20; ++i) vecExpected.push_back(i);
  vecExpected.push_back(1);
  vecExpected.push_back(2);
  EXPECT_EQ(vecExpected, vecCounters);
  const uint8_t abySystem[] = {0, 0, 1, 0xBB};
  // Offset 14 is the first byte after a pack header without stuffing. The system header stands
  // there in block 0 and again in block 300, and not in blocks 1 and 299.
  EXPECT_EQ(0, std::memcmp(vecOut[0].data() + 14, abySystem, 4));
  EXPECT_NE(0, std::memcmp(vecOut[1].data() + 14, abySystem, 4));
  EXPECT_NE(0, std::memcmp(vecOut[299].data() + 14, abySystem, 4));
  EXPECT_EQ(0, std::memcmp(vecOut[300].data() + 14, abySystem, 4));  // the 301st block
}

TEST(ProgramStreamPacks, SeventhStreamIsTheLast) {
  PSMuxer muxer;
  muxer.reset();
  // Streams are numbered from 1 in the order they are added; the eighth request gets -1.
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(i, muxer.addStream({2, "7231", 0, 0xBD90u + i, 0x81, 4096, ""}));
  EXPECT_EQ(-1, muxer.addStream({2, "7231", 0, 0xBD98, 0x81, 4096, ""}));
}

TEST(ProgramStreamRecorder, FileIsReadByFfprobeAndFfmpegAndAudioByPackets) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg and ffprobe (package ffmpeg)");
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  ASSERT_EQ(50u, vecUnits.size());
  ScratchFolder folder;
  const std::string strPath = folder.File("x.mpg");
  auto pRecorder = createRecorder(kRecorderProgramStream);
  ASSERT_NE(nullptr, pRecorder);
  EXPECT_FALSE(pRecorder->stop());  // not recording
  pRecorder->setFileName(strPath.c_str());
  ASSERT_TRUE(pRecorder->start());
  EXPECT_FALSE(pRecorder->start());
  std::vector<uint8_t> vecAudio(320, 0xD5);
  // Two predicted frames and an audio frame before the first key frame: the audio is kept.
  for (int i = 0; i < 2; ++i) {
    // The second encoded unit serves as a predicted frame without its key frame. The push still
    // returns 0, although the frame is left out of the file.
    AVData video;
    ASSERT_EQ(0, pRecorder->push(Frame(video, vecUnits[1].vecBytes, kMediaVideo, false, i * 40'000ull)));
  }
  AVData early;
  ASSERT_EQ(0, pRecorder->push(Frame(early, vecAudio, kMediaAudio, false, 60'000)));
  for (std::size_t i = 0; i < vecUnits.size(); ++i) {
    // Stamps continue after the two leading frames. In the first round the audio at 100 ms is
    // pushed before the video at 80 ms.
    const uint64_t qwTime = (2 + i) * 40'000ull;
    AVData video, audio;
    // Audio arrives ahead of its video: the reorder buffer sorts them by time.
    ASSERT_EQ(0, pRecorder->push(Frame(audio, vecAudio, kMediaAudio, false, qwTime + 20'000)));
    ASSERT_EQ(0, pRecorder->push(Frame(video, vecUnits[i].vecBytes, kMediaVideo, vecUnits[i].bKey, qwTime)));
  }
  ASSERT_TRUE(pRecorder->stop());

  const std::vector<uint8_t> vecFile = ReadFile(strPath);
  bool bEndCode = false;
  const std::vector<PesPacket> vecPes = WalkProgramStream(vecFile, &bEndCode);
  EXPECT_TRUE(bEndCode);
  int iVideoPes = 0, iAudioPes = 0;
  for (const PesPacket& pes : vecPes) {
    if (pes.streamId == 0xE0) ++iVideoPes;
    if (pes.streamId == 0xBD) {
      EXPECT_EQ(0x90, vecFile[pes.offset + 14]);
      EXPECT_EQ(326u + 9, pes.length);
      ++iAudioPes;
    }
  }
  // 50 video packets mean that both leading predicted frames were left out; 51 audio packets are
  // the 50 in the loop and the early one.
  EXPECT_EQ(50, iVideoPes);
  EXPECT_EQ(51, iAudioPes);

  const std::vector<std::string> vecStreams = ProbeStreams(strPath);
  // The audio came first in the file, so ffprobe lists it first.
  ASSERT_EQ(2u, vecStreams.size());
  EXPECT_EQ("ac3,audio", vecStreams[0]) << "G.711 on stream type 0x81";
  EXPECT_EQ("h264,video", vecStreams[1]);
  int iVideo = 0;
  int64_t llLastDts = -1;
  for (const ProbedPacket& packet : ProbePackets(strPath)) {
    if (packet.iStream != 1) continue;
    // Also guards the index into vecUnits, since one packet too many would read past its end.
    ASSERT_LT(iVideo, 50);
    EXPECT_EQ(vecUnits[iVideo].bKey, packet.bKey) << iVideo;
    EXPECT_EQ(static_cast<int>(vecUnits[iVideo].vecBytes.size()), packet.iSize) << iVideo;
    EXPECT_GT(packet.llDts, llLastDts);
    llLastDts = packet.llDts;
    ++iVideo;
  }
  EXPECT_EQ(50, iVideo);
  // Only the video is decoded, because the audio is G.711 under an AC-3 label. With errors sent to
  // the output, an empty string means none was reported.
  EXPECT_EQ("", RunCommand("ffmpeg -v error -i '" + strPath + "' -map 0:v -f null - 2>&1"));
}

TEST(ProgramStreamRecorder, OlderFramesAfterAFlushAreIgnoredAndTheNameWaitsForStart) {
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  ScratchFolder folder;
  Mepg2PSRecorder recorder;
  recorder.setFileName(folder.File("a.mpg").c_str());
  ASSERT_TRUE(recorder.start());
  recorder.setFileName(folder.File("b.mpg").c_str());  // for the next start
  std::vector<uint8_t> vecAudio(100, 0);
  // 181 audio frames: the 180th insertion flushes the buffer.
  for (int i = 0; i < 181; ++i) {
    AVData audio;
    ASSERT_EQ(0, recorder.push(Frame(audio, vecAudio, kMediaAudio, false, 1'000'000 + i * 20'000ull)));
  }
  AVData old;
  // A return of 0 does not mean the frame was stored: the count of 181 below shows that this one
  // added nothing.
  EXPECT_EQ(0, recorder.push(Frame(old, vecAudio, kMediaAudio, false, 500'000)));  // older: ignored
  ASSERT_TRUE(recorder.stop());
  bool bEnd = false;
  const std::vector<PesPacket> vecPes = WalkProgramStream(ReadFile(folder.File("a.mpg")), &bEnd);
  EXPECT_TRUE(bEnd);
  EXPECT_EQ(181u, vecPes.size());
  // The second name, set while recording, has not touched the disk yet; the next start opens it.
  EXPECT_TRUE(ReadFile(folder.File("b.mpg")).empty());
  ASSERT_TRUE(recorder.start());
  ASSERT_TRUE(recorder.stop());
  EXPECT_EQ(4u, ReadFile(folder.File("b.mpg")).size());  // the end code alone
}
