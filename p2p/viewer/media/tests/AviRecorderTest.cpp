/*
 * Records short clips through the AVI recorder and checks the results with independent tools:
 * ffprobe for streams and packets, ffmpeg for a complete decode. Encoded units are wrapped as
 * frames with computed timestamps and pushed, and the recording is stopped before its file is
 * probed. Further tests provoke writer failures, which surface some time after the push that
 * caused them, and check how the names of continuation files are formed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AVIRecorder.h"
#include "KestoTestEnvironment.h"
#include "ViewerMediaTestSupport.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

// Fills the caller's frame and returns it for use inside push(). The size is given apart from the
// unit, so a test can announce a size that differs from the one the bytes were encoded with.
AVData& Video(AVData& frame, const AccessUnit& unit, uint64_t qwTimeUs, int32_t iWidth, int32_t iHeight,
              int32_t codecId = kCodecH264B) {
  frame.setData(unit.vecBytes.data(), static_cast<uint32_t>(unit.vecBytes.size()));
  frame.payloadKind = kPayloadElementary;
  frame.mediaType = kMediaVideo;
  frame.codecId = codecId;
  frame.frameKind = unit.bKey ? kFrameKey : kFramePredicted;
  frame.timestamp = qwTimeUs;
  frame.width = iWidth;
  frame.height = iHeight;
  frame.frameRate = 25;
  return frame;
}

AVData& Audio(AVData& frame, const std::vector<uint8_t>& vecBytes, uint64_t qwTimeUs, int32_t codecId = kCodecG711A) {
  frame.setData(vecBytes.data(), static_cast<uint32_t>(vecBytes.size()));
  frame.payloadKind = kPayloadElementary;
  frame.mediaType = kMediaAudio;
  frame.codecId = codecId;
  frame.frameKind = kFramePredicted;
  frame.timestamp = qwTimeUs;
  return frame;
}

// Error output is merged in, so a failing ffprobe shows up in the compared text. Each stream gives
// one line of comma-separated values, in ffprobe's own field order and not the order asked for.
// Trailing newlines are cut so that a single line can be compared whole.
std::string Probe(const std::string& strPath, const std::string& strEntries) {
  std::string strOutput = RunCommand("ffprobe -v error -show_entries " + strEntries + " -of csv=p=0 '" + strPath +
                                     "' 2>&1");
  while (!strOutput.empty() && strOutput.back() == '\n') strOutput.pop_back();
  return strOutput;
}


class AviRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    m_vecUnits = EncodedUnits(176, 144);
    // The tests index into these units and count on key frames at 0 and 25 with predicted frames
    // between them.
    ASSERT_EQ(50u, m_vecUnits.size());
  }
  // The loop's frames with a 40 ms G.711 frame after each.
  void pushLoop(ISampleRecorder& recorder, const std::vector<AccessUnit>& vecUnits, int32_t iWidth, int32_t iHeight,
                uint64_t qwStartUs, int32_t audioCodec = kCodecG711A) {
    // Steps of 40,000 microseconds make 25 frames a second, so 50 units last 2 seconds and a
    // following loop continues at qwStartUs + 2,000,000.
    for (std::size_t i = 0; i < vecUnits.size(); ++i) {
      AVData video, audio;
      ASSERT_EQ(0, recorder.push(Video(video, vecUnits[i], qwStartUs + i * 40'000, iWidth, iHeight)));
      ASSERT_EQ(0, recorder.push(Audio(audio, m_vecAudio, qwStartUs + i * 40'000, audioCodec)));
    }
  }
  // Video packets: each key flag as expected and DTS increasing; their count.
  int checkVideoPackets(const std::string& strPath, const std::vector<AccessUnit>& vecUnits) {
    int iVideo = 0;
    // Starting at -1 lets a first DTS of 0 pass the check for increasing values.
    int64_t llLast = -1;
    for (const ProbedPacket& packet : ProbePackets(strPath)) {
      if (packet.iStream != 0) continue;
      // Surplus packets are not compared, which would read past the vector, but they are still
      // counted, so the caller's check of the count catches them.
      if (iVideo < static_cast<int>(vecUnits.size())) {
        EXPECT_EQ(vecUnits[iVideo].bKey, packet.bKey) << strPath << " " << iVideo;
        EXPECT_EQ(static_cast<int>(vecUnits[iVideo].vecBytes.size()), packet.iSize) << iVideo;
      }
      EXPECT_GT(packet.llDts, llLast);
      llLast = packet.llDts;
      ++iVideo;
    }
    return iVideo;
  }

  std::vector<AccessUnit> m_vecUnits;
  // At one byte a sample and 8,000 samples a second, 320 bytes last 40 ms, the same as one video
  // frame.
  std::vector<uint8_t> m_vecAudio = std::vector<uint8_t>(320, 0xD5);
  ScratchFolder m_folder;
};

}  // namespace

TEST_F(AviRecording, FileStartsAtAKeyFrameAndIsReadByFfprobeAndFfmpeg) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg and ffprobe (package ffmpeg)");
  const std::string strPath = m_folder.File("x.avi");
  auto pRecorder = createRecorder(kRecorderAvi);
  ASSERT_NE(nullptr, pRecorder);
  pRecorder->setFileName(strPath.c_str());
  ASSERT_TRUE(pRecorder->start());
  // A second start is refused, and the checks below show that the running recording carries on.
  EXPECT_FALSE(pRecorder->start());
  // Predicted frames and audio before the first key frame never reach the file.
  pushLoop(*pRecorder, std::vector<AccessUnit>(m_vecUnits.begin() + 1, m_vecUnits.begin() + 25), 176, 144, 0);
  // Begins with the key frame at unit 25, where the file is expected to start: 25 units from here
  // and 50 from the next loop make 75.
  pushLoop(*pRecorder, std::vector<AccessUnit>(m_vecUnits.begin() + 25, m_vecUnits.end()), 176, 144, 1'000'000);
  pushLoop(*pRecorder, m_vecUnits, 176, 144, 2'000'000);
  ASSERT_TRUE(pRecorder->stop());
  EXPECT_FALSE(pRecorder->hasFailed());

  // The expected text is 25 characters long, so the cut drops the audio stream's line that
  // follows.
  EXPECT_EQ("0,h264,video,176,144,25/1", Probe(strPath, "stream=index,codec_name,codec_type,width,height,r_frame_rate")
                                             .substr(0, 25));
  // G.711 A-law as 8-bit mono at 8,000 samples (bytes) a second.
  const std::string strAudio = Probe(strPath, "stream=index,codec_name,sample_rate,channels,bit_rate");
  EXPECT_NE(std::string::npos, strAudio.find("1,pcm_alaw,8000,1,64000")) << strAudio;
  // The expected list follows the order of pushing from the first key frame on: units 25 to 49,
  // then the whole loop.
  std::vector<AccessUnit> vecExpected(m_vecUnits.begin() + 25, m_vecUnits.end());
  vecExpected.insert(vecExpected.end(), m_vecUnits.begin(), m_vecUnits.end());
  EXPECT_EQ(75, checkVideoPackets(strPath, vecExpected));
  int iAudioBytes = 0;
  for (const ProbedPacket& packet : ProbePackets(strPath)) {
    if (packet.iStream == 1) iAudioBytes += packet.iSize;
  }
  // Bytes are summed instead of packets counted, so the way audio is divided into packets does not
  // matter. The total also proves that the 24 audio frames before the key frame were left out.
  EXPECT_EQ(75 * 320, iAudioBytes);
  // 75 frames at 25 fps.
  EXPECT_EQ("3.000000", Probe(strPath, "stream=duration").substr(0, 8));
  // Decodes every stream and throws the result away; empty output means that ffmpeg reported no
  // error.
  EXPECT_EQ("", RunCommand("ffmpeg -v error -i '" + strPath + "' -f null - 2>&1"));
}

TEST_F(AviRecording, FormatChangesContinueInSplitFiles) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg and ffprobe (package ffmpeg)");
  const std::vector<AccessUnit> vecLarge = EncodedUnits(320, 240);
  ASSERT_EQ(50u, vecLarge.size());
  AVIRecorder recorder;
  recorder.setFileName(m_folder.File("a.avi").c_str());
  ASSERT_TRUE(recorder.start());
  pushLoop(recorder, m_vecUnits, 176, 144, 0);
  pushLoop(recorder, vecLarge, 320, 240, 2'000'000);
  pushLoop(recorder, m_vecUnits, 176, 144, 4'000'000);
  ASSERT_TRUE(recorder.stop());
  // The first file keeps its name and the continuations count from 0. Going back to 176x144 opens
  // a third file and does not add to the first.
  const struct {
    const char* pszName;
    const char* pszSize;
    const std::vector<AccessUnit>* pUnits;
  } kFiles[] = {{"a.avi", "176,144", &m_vecUnits}, {"a-0.avi", "320,240", &vecLarge}, {"a-1.avi", "176,144", &m_vecUnits}};
  for (const auto& f : kFiles) {
    const std::string strPath = m_folder.File(f.pszName);
    EXPECT_EQ(std::string("h264,") + f.pszSize, Probe(strPath, "stream=codec_name,width,height").substr(0, 12))
        << f.pszName;
    EXPECT_EQ(50, checkVideoPackets(strPath, *f.pUnits)) << f.pszName;
    EXPECT_EQ("", RunCommand("ffmpeg -v error -i '" + strPath + "' -f null - 2>&1")) << f.pszName;
  }
}

TEST_F(AviRecording, MjpegIsStoredAsJpeg) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg and ffprobe (package ffmpeg)");
  ASSERT_EQ("", RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=64x48 -frames:v 1 '" + m_folder.File("f.jpg") +
                           "' 2>&1"));
  // A JPEG needs no other picture to decode, so each frame is marked as a key frame and recording
  // can begin with the first.
  const AccessUnit jpeg{ReadFile(m_folder.File("f.jpg")), true};
  AVIRecorder recorder;
  recorder.setFileName(m_folder.File("m.avi").c_str());
  ASSERT_TRUE(recorder.start());
  for (int i = 0; i < 10; ++i) {
    AVData video;
    ASSERT_EQ(0, recorder.push(Video(video, jpeg, i * 40'000ull, 64, 48, kCodecMjpeg)));
  }
  ASSERT_TRUE(recorder.stop());
  EXPECT_EQ("mjpeg,64,48", Probe(m_folder.File("m.avi"), "stream=codec_name,width,height"));
  EXPECT_EQ("", RunCommand("ffmpeg -v error -i '" + m_folder.File("m.avi") + "' -f null - 2>&1"));
}

TEST_F(AviRecording, WriterFailuresStopTheRecordingAndAreReported) {
  const struct {
    const char* pszName;
    const char* pszFile;
    int32_t videoCodec;
    bool bResize;
    int32_t iFailure;
  } kCases[] = {
      {"NoFolder", "/nonexistent-folder/x.avi", kCodecH264B, false, -153},
      {"Mpeg4NotStorable", "m4.avi", kCodecMpeg4, false, -56},
      {"SplitWithoutAviName", "x.mp4", kCodecH264B, true, -58},
  };
  // Names with a leading slash are used as they are, the others go into the scratch folder, so
  // only the first case lacks its folder.
  for (const auto& c : kCases) {
    AVIRecorder recorder;
    const std::string strPath = c.pszFile[0] == '/' ? std::string(c.pszFile) : m_folder.File(c.pszFile);
    recorder.setFileName(strPath.c_str());
    ASSERT_TRUE(recorder.start());
    AVData video;
    recorder.push(Video(video, m_vecUnits[0], 0, 176, 144, c.videoCodec));
    if (c.bResize) {
      AVData resized;
      // Unit 25 is a key frame. Its bytes are still a 176x144 picture; only the announced size
      // changes, and that is enough to ask for a split.
      recorder.push(Video(resized, m_vecUnits[25], 40'000, 320, 240, c.videoCodec));
    }
    // The results of the pushes above are not checked because the failure may come later; the test
    // waits for the flag instead.
    ASSERT_TRUE(WaitUntil([&] { return recorder.hasFailed(); })) << c.pszName;
    AVData next;
    // This is an ordinary H.264 frame in every case, also after the MPEG-4 one, so the code
    // returned must come from the earlier failure and not from this frame.
    EXPECT_EQ(c.iFailure, recorder.push(Video(next, m_vecUnits[1], 80'000, 176, 144))) << c.pszName;
    recorder.stop();
  }
}

TEST_F(AviRecording, AudioAviCannotCarryIsLeftOutAndVideoGoesOn) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg and ffprobe (package ffmpeg)");
  AVIRecorder recorder;
  const std::string strPath = m_folder.File("g726.avi");
  recorder.setFileName(strPath.c_str());
  ASSERT_TRUE(recorder.start());
  // pushLoop expects 0 from each push, so audio that cannot be stored must be dropped without an
  // error.
  pushLoop(recorder, m_vecUnits, 176, 144, 0, kCodecG726);
  ASSERT_TRUE(recorder.stop());
  EXPECT_FALSE(recorder.hasFailed());
  // The whole output is compared, so a second stream in the file would fail the test.
  EXPECT_EQ("h264,video", Probe(strPath, "stream=codec_name,codec_type"));
  EXPECT_EQ(50, checkVideoPackets(strPath, m_vecUnits));
}

// The counter goes before the extension. The extension is matched in either case and written in
// lower case, while the rest of the name is kept. Another extension gives an empty name, as in the
// x.mp4 case that fails with -58 above.
TEST(AviSplitName, CountersAndCases) {
  EXPECT_EQ("/r/a-0.avi", AVIRecorder::splitFileName("/r/a.avi", 0));
  EXPECT_EQ("/r/a-1.avi", AVIRecorder::splitFileName("/r/a.avi", 1));
  EXPECT_EQ("/r/A-2.avi", AVIRecorder::splitFileName("/r/A.AVI", 2));
  EXPECT_EQ("", AVIRecorder::splitFileName("/r/a.mp4", 0));
}
