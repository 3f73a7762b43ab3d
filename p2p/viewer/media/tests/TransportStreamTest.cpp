/*
 * Checks transport-stream output from single packets up to recorded files. TSMuxer is tested on
 * exact bytes with 90 kHz stamps; a stream has to be opened with streamFor before frames are muxed
 * on its PID. TsPacketizer takes microseconds, converts them and adds a private record about the
 * frame. Mepg2TSRecorder writes on its own while frames are pushed, so tests wait for its queue or
 * its failure flag before they go on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Crc32Mpeg2.h"
#include "KestoTestEnvironment.h"
#include "Mepg2TSRecorder.h"
#include "TSMuxer.h"
#include "TsPacketizer.h"
#include "ViewerMediaTestSupport.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

// Fills up to the fixed 188 bytes with 0xFF, the stuffing expected after a table section. A longer
// head would be cut off.
std::vector<uint8_t> Packet(const std::vector<uint8_t>& vecHead) {
  std::vector<uint8_t> vecPacket(vecHead);
  vecPacket.resize(188, 0xFF);
  return vecPacket;
}

// Gives the muxer room for 200 packets and trims the buffer to the number it reports. A test with
// larger frames needs its own buffer.
std::vector<uint8_t> Mux(TSMuxer& muxer, uint16_t pid, const AVData& frame) {
  std::vector<uint8_t> vecOut(200 * 188);
  std::size_t packets = muxer.muxFrame(pid, vecOut.data(), 200, frame);
  vecOut.resize(packets * 188);
  return vecOut;
}

AVData& Frame(AVData& frame, const std::vector<uint8_t>& vecBytes, bool bKey, uint64_t qwTimestamp,
              int32_t codecId = kCodecH264B) {
  frame.setData(vecBytes.data(), static_cast<uint32_t>(vecBytes.size()));
  frame.payloadKind = kPayloadElementary;
  // The medium follows from the codec's stream id base: 0xC0 marks audio and other values count as
  // video. The time stamp is passed on unchanged, so the caller picks the unit its target expects.
  frame.mediaType = streamIdBase(codecId) == 0xC0 ? kMediaAudio : kMediaVideo;
  frame.codecId = codecId;
  frame.frameKind = bKey ? kFrameKey : kFramePredicted;
  frame.timestamp = qwTimestamp;
  return frame;
}

}  // namespace

TEST(Crc32Mpeg2, CheckValue) {
  const char* pszCheck = "123456789";
  // The nine digits are the customary test input for CRC variants; the closing zero byte is not
  // counted.
  EXPECT_EQ(0x0376E6E7u, crc32Mpeg2(reinterpret_cast<const uint8_t*>(pszCheck), 9));
}

TEST(TransportStreamPackets, KeyFrameStartsWithPatAndPmtThenVideoWithRandomAccessPcrAndPrivateRecord) {
  TSMuxer muxer(256);
  muxer.setProgram(4096, "TS stream");
  // Opens the stream and fixes its PID; the tables and the video packets below all carry 0x1011.
  ASSERT_EQ(0x1011, muxer.streamFor(kCodecH264B));
  std::vector<uint8_t> vecBytes(1000, 0x5A);
  uint8_t abyPrivate[28];
  for (int i = 0; i < 28; ++i) abyPrivate[i] = static_cast<uint8_t>(i + 1);
  AVData frame;
  Frame(frame, vecBytes, true, 90'000).setPrivate(abyPrivate, 28);
  frame.discontinuity = 1;
  const std::vector<uint8_t> vecOut = Mux(muxer, 0x1011, frame);
  ASSERT_EQ(8u * 188, vecOut.size());  // PAT, PMT, then 1,019 bytes of PES: 147 + 4 x 184 + 136
  const std::vector<uint8_t> vecPat = Packet({0x47, 0x60, 0x00, 0x10, 0x00, 0x00, 0xB0, 0x0D, 0x01, 0x00, 0xC3, 0x00,
                                              0x00, 0x10, 0x00, 0x10, 0x00, 0x08, 0x1B, 0xA1, 0xEA});
  EXPECT_EQ(vecPat, std::vector<uint8_t>(vecOut.begin(), vecOut.begin() + 188));
  // The section length 0x20 = 32 counts 9 fixed bytes, the 9 of "TS stream", a 5-byte stream
  // entry, the 5 of "H264B" and the 4-byte CRC. A change to either text changes the length and the
  // CRC.
  std::vector<uint8_t> vecPmtHead = {0x47, 0x70, 0x00, 0x10, 0x00, 0x02, 0x90, 0x20, 0x10, 0x00, 0x43,
                                     0x00, 0x00, 0x30, 0x11, 0x10, 0x09};
  for (char c : std::string("TS stream")) vecPmtHead.push_back(static_cast<uint8_t>(c));
  for (uint8_t b : {0x1B, 0x10, 0x11, 0x00, 0x05}) vecPmtHead.push_back(b);
  for (char c : std::string("H264B")) vecPmtHead.push_back(static_cast<uint8_t>(c));
  for (uint8_t b : {0xE7, 0x19, 0x15, 0x82}) vecPmtHead.push_back(b);
  EXPECT_EQ(Packet(vecPmtHead), std::vector<uint8_t>(vecOut.begin() + 188, vecOut.begin() + 376));
  // The first video packet: adaptation field of 37 bytes (length 36) with discontinuity, random
  // access, priority, PCR and the 28 private bytes, then the PES header of a key frame.
  std::vector<uint8_t> vecVideoHead = {0x47, 0x70, 0x11, 0x30, 36, 0x80 | 0x40 | 0x20 | 0x10 | 0x02,
                                       0x00, 0x00, 0xAF, 0xC8, 0x7E, 0x00, 28};
  // The adaptation length 36 is 1 flag byte + 6 of PCR + 1 length byte + these 28.
  for (uint8_t b : abyPrivate) vecVideoHead.push_back(b);
  for (uint8_t b : {0x00, 0x00, 0x01, 0xE0, 0x03, 0xF5, 0x8B, 0xC0, 0x0A, 0x31, 0x00, 0x05, 0xBF, 0x21, 0x11, 0x00,
                    0x05, 0xBF, 0x21}) {
    vecVideoHead.push_back(b);
  }
  // 4 header, 37 adaptation and 19 PES header bytes make 60, so the first 128 payload bytes
  // complete the packet.
  vecVideoHead.resize(188, 0x5A);
  EXPECT_EQ(vecVideoHead, std::vector<uint8_t>(vecOut.begin() + 376, vecOut.begin() + 564));
  // Following packets: no adaptation field, the key frame's priority kept, counters 1, 2, ...
  EXPECT_EQ(0x47, vecOut[564]);
  // 0x70 without its 0x40 bit: the start of a PES packet is marked on the first packet only.
  EXPECT_EQ(0x30, vecOut[565]);
  EXPECT_EQ(0x11, vecOut[567]);
}

TEST(TransportStreamPackets, PredictedFrameOf100BytesIsOnePacket) {
  TSMuxer muxer(256);
  muxer.setProgram(4096, "TS stream");
  const uint16_t pid = muxer.streamFor(kCodecH264B);
  std::vector<uint8_t> vecBytes(100);
  for (std::size_t i = 0; i < vecBytes.size(); ++i) vecBytes[i] = static_cast<uint8_t>(i);
  AVData frame;
  const std::vector<uint8_t> vecOut = Mux(muxer, pid, Frame(frame, vecBytes, false, 90'000));
  // A predicted frame gets no tables in front, no priority bit and, of the adaptation flags, only
  // the PCR one. The stamp 90,000 is stored as 0xAFC8 = 45,000, because the lowest bit of the PCR
  // base sits in the next byte.
  std::vector<uint8_t> vecExpected = {0x47, 0x50, 0x11, 0x30, 64, 0x10, 0x00, 0x00, 0xAF, 0xC8, 0x7E, 0x00};
  // Stuffing goes into the adaptation field, not behind the payload: length 64 = 1 flag byte + 6
  // of PCR + 57. The total is 4 + 65 + 19 + 100 = 188.
  vecExpected.insert(vecExpected.end(), 57, 0xFF);
  for (uint8_t b : {0x00, 0x00, 0x01, 0xE0, 0x00, 0x71, 0x83, 0xC0, 0x0A, 0x31, 0x00, 0x05, 0xBF, 0x21, 0x11, 0x00,
                    0x05, 0xBF, 0x21}) {
    vecExpected.push_back(b);
  }
  vecExpected.insert(vecExpected.end(), vecBytes.begin(), vecBytes.end());
  ASSERT_EQ(188u, vecExpected.size());
  EXPECT_EQ(vecExpected, vecOut);
}

TEST(TransportStreamPackets, LastPacketWith183Or182BytesLeft) {
  // A predicted frame's first packet takes 19 + 157 bytes; then 183 or 182 bytes are left.
  const struct {
    std::size_t frameBytes;
    // A packet holds 184 bytes after its header. One spare byte is taken by an adaptation length
    // of 0, two by length 1 and an empty flag byte, and with none spare there is no adaptation
    // field.
    std::vector<uint8_t> vecAdaptation;  // bytes 4.. of the second packet before the payload
  } kCases[] = {{157 + 183, {0x00}}, {157 + 182, {0x01, 0x00}}, {157 + 184, {}}};
  for (const auto& c : kCases) {
    TSMuxer muxer(256);
    muxer.setProgram(4096, "TS stream");
    const uint16_t pid = muxer.streamFor(kCodecH264B);
    std::vector<uint8_t> vecBytes(c.frameBytes, 0x33);
    AVData frame;
    const std::vector<uint8_t> vecOut = Mux(muxer, pid, Frame(frame, vecBytes, false, 0));
    ASSERT_EQ(2u * 188, vecOut.size()) << c.frameBytes;
    // The low digit is the counter, 1 for the second packet; 0x20 in the high one marks an
    // adaptation field.
    EXPECT_EQ(c.vecAdaptation.empty() ? 0x11 : 0x31, vecOut[188 + 3]) << c.frameBytes;
    EXPECT_EQ(c.vecAdaptation, std::vector<uint8_t>(vecOut.begin() + 192, vecOut.begin() + 192 + c.vecAdaptation.size()));
    // The payload has to follow the adaptation bytes directly and run to the last byte, so no
    // stuffing hides at either end.
    EXPECT_EQ(0x33, vecOut[192 + c.vecAdaptation.size()]);
    EXPECT_EQ(0x33, vecOut.back());
  }
}

TEST(TransportStreamPackets, CodecChangeOpensTheNextStreamAndANewPmtVersion) {
  TSMuxer muxer(256);
  muxer.setProgram(4096, "TS stream");
  std::vector<uint8_t> vecBytes(10, 1);
  AVData frame;
  EXPECT_EQ(0x1011, muxer.streamFor(kCodecH264B));
  // Writes the first PMT, version 1; opening more streams afterwards must lead to version 2 with
  // the next key frame.
  Mux(muxer, 0x1011, Frame(frame, vecBytes, true, 0));
  EXPECT_EQ(1, muxer.pmtVersion());
  EXPECT_EQ(0x1021, muxer.streamFor(kCodecG711A));
  // Asking again for an open codec returns its PID instead of opening another stream.
  EXPECT_EQ(0x1011, muxer.streamFor(kCodecH264B));
  // A second video codec takes the next video PID, while audio has its own range from 0x1021.
  EXPECT_EQ(0x1012, muxer.streamFor(kCodecMjpeg));
  EXPECT_EQ(kNoStreamPid, muxer.streamFor(kCodecH264M));
  EXPECT_EQ(kNoStreamPid, muxer.streamFor(255));
  const std::vector<uint8_t> vecOut = Mux(muxer, 0x1012, Frame(frame, vecBytes, true, 0, kCodecMjpeg));
  EXPECT_EQ(2, muxer.pmtVersion());
  EXPECT_EQ(1, muxer.patVersion());  // the PAT did not change
  // PMT: PCR on 0x1012; audio 0xF1 on 0x1021 "G711A", then MJPEG 0xE0 on 0x1012; H264B gone.
  const uint8_t* pPmt = vecOut.data() + 188 + 5;
  EXPECT_EQ(0x45, pPmt[5]);  // version 2
  EXPECT_EQ(0x10, pPmt[8] & 0x1F);
  EXPECT_EQ(0x12, pPmt[9]);
  // 12 fixed section bytes and the 9 of the program text come first. An entry is 5 bytes and a
  // 5-letter name, so the second one starts 10 bytes later.
  const uint8_t* pEntry = pPmt + 12 + 9;
  EXPECT_EQ(0xF1, pEntry[0]);
  EXPECT_EQ(0x21, pEntry[2]);
  EXPECT_EQ(0, std::memcmp(pEntry + 5, "G711A", 5));
  EXPECT_EQ(0xE0, pEntry[10]);
  EXPECT_EQ(0x12, pEntry[12]);
  EXPECT_EQ(0, std::memcmp(pEntry + 15, "MJPEG", 5));
  // The PES stream id of the second video stream is 0xE1.
  const uint8_t* pVideo = vecOut.data() + 2 * 188;
  ASSERT_EQ(0x30, pVideo[3] & 0x30);
  // The PES header follows the 4-byte packet header, the adaptation length byte and as many bytes
  // as that says. The check above makes sure the length byte is there.
  const uint8_t* pPes = pVideo + 5 + pVideo[4];
  EXPECT_EQ(0, std::memcmp(pPes, "\x00\x00\x01\xE1", 4));
}

TEST(TransportStreamPackets, ContinuityCountersWrapPerPid) {
  TSMuxer muxer(256);
  muxer.setProgram(4096, "TS stream");
  const uint16_t videoPid = muxer.streamFor(kCodecH264B);
  const uint16_t audioPid = muxer.streamFor(kCodecG711A);
  std::vector<uint8_t> vecBytes(50, 0);
  std::vector<int> vecVideo, vecAudio;
  for (int i = 0; i < 20; ++i) {
    AVData video, audio;
    // Video and audio alternate, so a counter shared between PIDs would skip every other number.
    // With 50 bytes a frame fits one packet, and the four-bit counter goes from 15 back to 0.
    const std::vector<uint8_t> vecOut = Mux(muxer, videoPid, Frame(video, vecBytes, false, i * 3600));
    const std::vector<uint8_t> vecAudioOut = Mux(muxer, audioPid, Frame(audio, vecBytes, false, i * 3600, kCodecG711A));
    ASSERT_EQ(188u, vecOut.size());
    vecVideo.push_back(vecOut[3] & 0x0F);
    if (i < 5) vecAudio.push_back(vecAudioOut[3] & 0x0F);
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3}), vecVideo);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), vecAudio);
}

TEST(TransportStreamPackets, PesLengthZeroAboveTheLimitAndOversizedFramesRefused) {
  const struct {
    std::size_t frameBytes;
    uint32_t pesLength;
  } kCases[] = {{65'507, 65'520}, {65'508, 0}, {200'000, 0}};
  for (const auto& c : kCases) {
    TSMuxer muxer(256);
    muxer.setProgram(4096, "TS stream");
    const uint16_t pid = muxer.streamFor(kCodecH264B);
    std::vector<uint8_t> vecBytes(c.frameBytes, 0);
    std::vector<uint8_t> vecOut(2000 * 188);
    AVData frame;
    ASSERT_GT(muxer.muxFrame(pid, vecOut.data(), 2000, Frame(frame, vecBytes, false, 0)), 0u);
    // Works because the first packet of a frame carries an adaptation field for its PCR, so byte 4
    // is that field's length.
    const uint8_t* pPes = vecOut.data() + 4 + 1 + vecOut[4];
    EXPECT_EQ(c.pesLength, static_cast<uint32_t>(pPes[4] << 8 | pPes[5])) << c.frameBytes;
  }
  // 2 MB does not fit into the 11,029 packets of a packetizer's buffer: refused, not overrun.
  TsPacketizer packetizer;
  // The payload alone would fill 11,029 packets completely, with no place left for the tables and
  // headers.
  std::vector<uint8_t> vecHuge(11'029 * 184, 0);
  AVData frame, out;
  EXPECT_EQ(-58, packetizer.convert(Frame(frame, vecHuge, true, 0), out));
  // 29 packets fewer leave that place, so the same packetizer accepts the frame right after
  // refusing the larger one.
  std::vector<uint8_t> vecFits(11'000 * 184, 0);
  EXPECT_EQ(0, packetizer.convert(Frame(frame, vecFits, true, 0), out));
  EXPECT_LE(out.length(), TsPacketizer::kPacketBufferBytes);
}

TEST(TransportStreamPackets, PacketizerConvertsTimeAndAttachesTheFrameInformation) {
  TsPacketizer packetizer;
  std::vector<uint8_t> vecBytes(30, 0x77);
  AVData frame, out;
  Frame(frame, vecBytes, true, 1'000'000);  // 1 s: 90,000 ticks
  frame.sourceWord = 0x01020304;
  frame.width = 1280;
  frame.height = 720;
  frame.frameRate = 25;
  frame.formatRate = 0x1234;
  ASSERT_EQ(0, packetizer.convert(frame, out));
  EXPECT_EQ(90'000u, out.timestamp);
  EXPECT_EQ(kPayloadTransportPackets, out.payloadKind);
  // PAT and PMT come first for a key frame, and the 30 bytes fit one video packet with the record
  // in its adaptation field.
  ASSERT_EQ(3u * 188, out.length());
  const uint8_t* pVideo = out.data() + 2 * 188;
  ASSERT_EQ(0x02, pVideo[5] & 0x02);  // private data present
  // The record's length byte stands at offset 12, after 4 header bytes, the adaptation length, the
  // flags and 6 bytes of PCR.
  const uint8_t* pRecord = pVideo + 12 + 1;
  EXPECT_EQ(28, pRecord[-1]);
  // Numbers are stored low byte first. The time in ticks leads: 90 5F 01 is 0x15F90 = 90,000. The
  // source word follows at byte 10, then height 720 (D0 02) before width 1,280 (00 05), the frame
  // rate and the format rate.
  const uint8_t abyExpected[28] = {0x90, 0x5F, 0x01, 0, 0, 0, 0, 0,  0, 0, 0x04, 0x03, 0x02, 0x01,
                                   1,    0xD0, 0x02, 0x00, 0x05, 25, 0x34, 0x12, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(abyExpected, pRecord, 28));
  const struct {
    uint64_t qwMicroseconds;
    uint64_t qwTicks;
  } kTimes[] = {{0, 0}, {11, 0}, {12, 1}, {40'000, 3'600}, {3'600'000'000ull, 324'000'000ull}};
  // Ticks are microseconds x 9 / 100, cut off and not rounded: 11 gives 0.99 and so 0, 12 gives
  // 1.08 and so 1.
  for (const auto& t : kTimes) EXPECT_EQ(t.qwTicks, TsPacketizer::toNinetyKilohertz(t.qwMicroseconds));
  AVData audio;
  // The packetizer refuses this codec with the code it also gives for a frame that is too large.
  Frame(audio, vecBytes, false, 0, kCodecH264H);
  EXPECT_EQ(-58, packetizer.convert(audio, out));
}

namespace {


// Pushes the loop's 50 video frames (25 fps) and a 40 ms G.711 frame beside each, after `leading`
// audio frames and predicted frames that come before any key frame.
void PushStream(ISampleRecorder& recorder, const std::vector<AccessUnit>& vecUnits, int leading) {
  std::vector<uint8_t> vecAudio(320, 0xD5);
  // The leading frames take the first 40 ms steps, and the loop below carries on after them, so
  // time does not jump back. A failed assertion leaves only this helper, not the calling test.
  for (int i = 0; i < leading; ++i) {
    AVData audio, video;
    ASSERT_EQ(0, recorder.push(Frame(audio, vecAudio, false, i * 40'000ull, kCodecG711A)));
    ASSERT_EQ(0, recorder.push(Frame(video, vecUnits[1].vecBytes, false, i * 40'000ull)));
  }
  for (std::size_t i = 0; i < vecUnits.size(); ++i) {
    const uint64_t qwTime = (leading + i) * 40'000ull;
    AVData video, audio;
    Frame(video, vecUnits[i].vecBytes, vecUnits[i].bKey, qwTime);
    video.width = 176;
    video.height = 144;
    video.frameRate = 25;
    ASSERT_EQ(0, recorder.push(video));
    ASSERT_EQ(0, recorder.push(Frame(audio, vecAudio, false, qwTime, kCodecG711A)));
  }
}

}  // namespace

TEST(TransportStreamRecorder, FileIsReadByFfprobeAndFfmpeg) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg and ffprobe (package ffmpeg)");
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  ASSERT_EQ(50u, vecUnits.size());
  ScratchFolder folder;
  const std::string strPath = folder.File("x.ts");
  auto pRecorder = createRecorder(kRecorderTransportStream);
  ASSERT_NE(nullptr, pRecorder);
  pRecorder->setFileName(strPath.c_str());
  ASSERT_TRUE(pRecorder->start());
  // A second start during recording is refused and leaves the running recording usable, as the
  // pushes below show.
  EXPECT_FALSE(pRecorder->start());
  PushStream(*pRecorder, vecUnits, 3);
  ASSERT_TRUE(pRecorder->stop());
  EXPECT_FALSE(pRecorder->hasFailed());

  const std::vector<uint8_t> vecFile = ReadFile(strPath);
  // The file must consist of whole packets, or the fixed offsets below would mean nothing.
  ASSERT_EQ(0u, vecFile.size() % 188);
  // PAT, PMT, then the key frame: nothing of the leading frames.
  ASSERT_GT(vecFile.size(), 3u * 188);
  EXPECT_EQ(0x00, vecFile[2]);
  EXPECT_EQ(0x10, vecFile[188 + 1] & 0x1F);
  EXPECT_EQ(0x11, vecFile[376 + 2]);
  // The mask 0xD2 leaves out the priority bit 0x20, which is not part of this check.
  EXPECT_EQ(0xC0 | 0x02 | 0x10, vecFile[376 + 5] & 0xD2);  // discontinuity, random access, PCR, private

  const std::vector<std::string> vecStreams = ProbeStreams(strPath);
  ASSERT_EQ(2u, vecStreams.size());
  EXPECT_EQ("h264,video", vecStreams[0]);
  EXPECT_EQ("unknown,unknown", vecStreams[1]) << "G.711 on stream type 0xF1";
  const std::vector<ProbedPacket> vecPackets = ProbePackets(strPath);
  int iVideo = 0, iAudio = 0;
  int64_t llLastDts = -1;
  for (const ProbedPacket& packet : vecPackets) {
    if (packet.iStream == 0) {
      // Packets are matched with the encoded units by position, so a lost or repeated frame shifts
      // the comparison from there on.
      EXPECT_EQ(vecUnits[iVideo].bKey, packet.bKey) << iVideo;
      EXPECT_EQ(static_cast<int>(vecUnits[iVideo].vecBytes.size()), packet.iSize) << iVideo;
      EXPECT_GT(packet.llDts, llLastDts);
      llLastDts = packet.llDts;
      ++iVideo;
    } else {
      // ffmpeg does not know stream type 0xF1: the audio is checked by its packets.
      EXPECT_EQ(320, packet.iSize);
      ++iAudio;
    }
  }
  EXPECT_EQ(50, iVideo);
  // Unlike the program-stream recorder, this one drops audio before the first key frame too: 53
  // audio frames went in and 50 came out.
  EXPECT_EQ(50, iAudio);
  EXPECT_EQ("", RunCommand("ffmpeg -v error -i '" + strPath + "' -f null - 2>&1"));
}

TEST(TransportStreamRecorder, NameChangeContinuesInTheNewFile) {
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  ScratchFolder folder;
  Mepg2TSRecorder recorder;
  recorder.setFileName(folder.File("a.ts").c_str());
  // The bytes not listed are zero. The header is a whole packet, which keeps the file size a
  // multiple of 188.
  const uint8_t abyHeader[188] = {0x47, 0x1F, 0xFF, 0x10};  // a null packet
  recorder.setHeader(abyHeader, sizeof abyHeader);
  ASSERT_TRUE(recorder.start());
  PushStream(recorder, std::vector<AccessUnit>(vecUnits.begin(), vecUnits.begin() + 5), 0);
  // The new name takes effect while recording goes on, so the first five frames must be written
  // before it changes, or they could end up in the second file.
  ASSERT_TRUE(WaitUntil([&] { return recorder.queuedFrames() == 0 && recorder.bytesWritten() > 0; }));
  recorder.setFileName(folder.File("b.ts").c_str());
  // Stamps begin at 0 again here, as no leading frames are asked for. No stop or start is needed
  // between the two names.
  PushStream(recorder, std::vector<AccessUnit>(vecUnits.begin() + 25, vecUnits.begin() + 30), 0);
  ASSERT_TRUE(recorder.stop());
  const std::vector<uint8_t> vecA = ReadFile(folder.File("a.ts"));
  const std::vector<uint8_t> vecB = ReadFile(folder.File("b.ts"));
  ASSERT_GT(vecA.size(), 188u);
  ASSERT_GT(vecB.size(), 188u);
  // Both files start with the header bytes.
  EXPECT_EQ(0, std::memcmp(vecA.data(), abyHeader, 188));
  EXPECT_EQ(0, std::memcmp(vecB.data(), abyHeader, 188));
  EXPECT_EQ(0u, vecA.size() % 188);
  EXPECT_EQ(0u, vecB.size() % 188);
}

TEST(TransportStreamRecorder, FailuresAndAFullQueueAreReported) {
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  Mepg2TSRecorder recorder;
  AVData frame;
  // The payload kind has to change after Frame has set it, hence the function in the argument. The
  // refusal is not counted as a dropped frame, as the equal counts below show.
  EXPECT_EQ(-58, recorder.push([&]() -> AVData& {
    Frame(frame, vecUnits[0].vecBytes, true, 0);
    frame.payloadKind = 3;
    return frame;
  }()));
  // Not started: the queue only fills; a bound of 10 kB takes the first frames only.
  recorder.setMaxQueuedBytes(10'000);
  int iFull = 0;
  for (std::size_t i = 0; i < vecUnits.size(); ++i) {
    AVData video;
    // -63 means the queue is full. Pushes before start are accepted up to the limit, and the loop
    // goes on after the first refusal so that the two counts can be compared.
    if (recorder.push(Frame(video, vecUnits[i].vecBytes, vecUnits[i].bKey, i * 40'000)) == -63) ++iFull;
  }
  EXPECT_GT(iFull, 0);
  EXPECT_EQ(static_cast<uint64_t>(iFull), recorder.framesDropped());
  recorder.stop();
  // A file that cannot be created stops the writer, and pushes say so.
  recorder.setFileName("/nonexistent-folder/x.ts");
  // The start succeeds even though the file cannot be created; the failure appears later on the
  // writer's side, so the test waits for the flag.
  ASSERT_TRUE(recorder.start());
  ASSERT_TRUE(WaitUntil([&] { return recorder.hasFailed(); }));
  AVData video;
  // After the failure a valid key frame is refused too, with a code different from those for a bad
  // payload or a full queue.
  EXPECT_EQ(-153, recorder.push(Frame(video, vecUnits[0].vecBytes, true, 0)));
  recorder.stop();
  // A name above 255 bytes is refused: the old one stays.
  recorder.setFileName(std::string(300, 'n').c_str());
}
