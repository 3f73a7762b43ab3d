/*
 * Records short live streams to real files and reads those files back. The helpers turn encoded
 * test material into the AVData frames that push() takes; the AVI test then relies on ffprobe and
 * ffmpeg, while the transport stream test looks at the packets directly. Each recording follows
 * the same order: file name, start(), pushes beginning with a key frame, stop(), and only then the
 * inspection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KestoTestEnvironment.h"
#include "LiveRecorder.h"
#include "ViewerMediaTestSupport.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

// Returns the frame it was given, so a call can stand inside push() or have one field overridden
// afterwards, as the tests do with payloadKind and codecId.
AVData& Video(AVData& frame, const AccessUnit& unit, uint64_t qwTimeUs) {
  FillFrame(frame, unit.vecBytes, unit.bKey, 1, qwTimeUs);
  frame.payloadKind = kPayloadElementary;
  frame.width = 176;
  frame.height = 144;
  return frame;
}

// The frame only points at vecBytes, so the vector must outlive it. Fields not set here keep the
// values of an earlier use of the same frame.
AVData& Audio(AVData& frame, const std::vector<uint8_t>& vecBytes, uint64_t qwTimeUs, int32_t codecId) {
  frame.setData(vecBytes.data(), static_cast<uint32_t>(vecBytes.size()));
  frame.payloadKind = kPayloadElementary;
  frame.mediaType = kMediaAudio;
  frame.codecId = codecId;
  frame.timestamp = qwTimeUs;
  return frame;
}

// Returns the bare comma-separated values with trailing newlines removed. Error text is part of
// the result, so a failed probe shows up in the comparison.
std::string Probe(const std::string& strPath, const std::string& strEntries) {
  std::string strOutput =
      RunCommand("ffprobe -v error -show_entries " + strEntries + " -of csv=p=0 '" + strPath + "' 2>&1");
  while (!strOutput.empty() && strOutput.back() == '\n') strOutput.pop_back();
  return strOutput;
}

}  // namespace

TEST(LiveRecorderTest, AacIsStoredInAviAsPcmOfTheDecodersFormat) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg and ffprobe (package ffmpeg)");
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  ScratchFolder folder;
  ASSERT_EQ("", RunCommand("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=16000 -t 2 -c:a aac "
                           "-f adts '" + folder.File("a.aac") + "' 2>&1"));
  const std::vector<uint8_t> vecAdts = ReadFile(folder.File("a.aac"));
  std::vector<std::vector<uint8_t>> vecFrames;
  std::size_t offset = 0, frameLength = 0;
  // Each round cuts out one ADTS frame at offset; adding frameLength below moves on to the next
  // one.
  while (getADTSFrame(vecAdts.data(), vecAdts.size(), offset, frameLength)) {
    vecFrames.emplace_back(vecAdts.begin() + static_cast<std::ptrdiff_t>(offset),
                           vecAdts.begin() + static_cast<std::ptrdiff_t>(offset + frameLength));
    offset += frameLength;
  }
  // Two seconds at 16 kHz are 32,000 samples, or about 31 frames of 1,024, so 20 leaves room for
  // encoder differences.
  ASSERT_GT(vecFrames.size(), 20u);

  LiveRecorder recorder(kRecorderAvi);
  AVData frame;
  EXPECT_EQ(-56, recorder.push(Video(frame, vecUnits[0], 0)));  // not recording
  recorder.setFileName(folder.File("live.avi"));
  ASSERT_TRUE(recorder.start());
  // The answer is 0 although nothing is stored: dropping sound before the first key frame is not
  // an error. The loop below therefore starts again with audio frame 0.
  EXPECT_EQ(0, recorder.push(Audio(frame, vecFrames[0], 0, kCodecAac)));  // before the key frame: dropped
  AVData packets;
  Video(packets, vecUnits[0], 0).payloadKind = kPayloadTransportPackets;
  EXPECT_EQ(-56, recorder.push(packets));
  std::size_t audio = 0;
  // Video goes first in each round, so the key frame opens the file before any sound arrives.
  // Times are in microseconds: at i = 2 the clock is at 80,000, and audio frame 1, due at 64,000,
  // is pushed.
  for (std::size_t i = 0; i < vecUnits.size(); ++i) {
    AVData video;
    ASSERT_EQ(0, recorder.push(Video(video, vecUnits[i], i * 40'000)));
    // About one AAC frame (1,024 samples at 16 kHz, 64 ms) for every 1.6 video frames.
    while (audio < vecFrames.size() && audio * 64'000 <= i * 40'000) {
      AVData aac;
      ASSERT_EQ(0, recorder.push(Audio(aac, vecFrames[audio], audio * 64'000, kCodecAac)));
      ++audio;
    }
  }
  recorder.stop();
  const std::string strPath = folder.File("live.avi");
  const std::string strAudio = Probe(strPath, "stream=index,codec_name,sample_rate,channels");
  // FAAD2 gives this mono stream as two channels: the file says what the decoder gave.
  EXPECT_NE(std::string::npos, strAudio.find("1,pcm_s16le,16000,2")) << strAudio;
  // Decodes the whole file and discards the result; empty output means ffmpeg met no error in it.
  EXPECT_EQ("", RunCommand("ffmpeg -v error -i '" + strPath + "' -f null - 2>&1"));
}

TEST(LiveRecorderTest, TransportStreamsCarryTheLiveServiceText) {
  const std::vector<AccessUnit> vecUnits = EncodedUnits(176, 144);
  ScratchFolder folder;
  LiveRecorder recorder(kRecorderTransportStream);
  recorder.setFileName(folder.File("live.ts"));
  ASSERT_TRUE(recorder.start());
  for (std::size_t i = 0; i < 10; ++i) {
    AVData video;
    ASSERT_EQ(0, recorder.push(Video(video, vecUnits[i], i * 40'000)));
  }
  AVData h264h;
  Video(h264h, vecUnits[10], 400'000).codecId = kCodecH264H;
  EXPECT_EQ(-56, recorder.push(h264h));  // no stream for this codec
  recorder.stop();
  const std::vector<uint8_t> vecFile = ReadFile(folder.File("live.ts"));
  ASSERT_GT(vecFile.size(), 3u * 188);
  // Transport packets are 188 bytes long, so this is the second one, holding the PMT after the
  // PAT.
  const std::string strPmt(vecFile.begin() + 188, vecFile.begin() + 376);
  EXPECT_NE(std::string::npos, strPmt.find("ppav"));
  // Byte 2 of a packet header is the low byte of its PID.
  EXPECT_EQ(0x11, vecFile[376 + 2]);  // the key frame follows PAT and PMT
}
