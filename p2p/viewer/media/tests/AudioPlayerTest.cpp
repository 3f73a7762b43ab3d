/*
 * Tests AudioPlayer from the outside: coded frames go in through push(), and the outcome is read
 * from return codes, the buffered byte count, the reported format and the file the sound backend
 * writes. The fixture installs a new file backend before each test, and a player has to be opened
 * after that to write to it. Playback runs on its own time, so the test that looks for sound in
 * the file polls for it instead of reading once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioPlayer.h"
#include "KestoSound.h"
#include "KestoTestEnvironment.h"
#include "LumiraCodec.h"
#include "ViewerMediaTestSupport.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

// Sound goes to a file; the ALSA backend comes back after each test.
class AudioPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pBackend = std::make_shared<KestoSound::CFileSoundBackend>();
    m_pBackend->AddOutput("default", m_folder.File("out.pcm"));
    KestoSound::SetBackend(m_pBackend);
  }
  void TearDown() override { KestoSound::SetBackend(nullptr); }

  // Fills the caller's frame and returns the same object, so the call can stand inside push() and
  // one frame can serve many pushes.
  AVData& Audio(AVData& frame, const std::vector<uint8_t>& vecBytes, int32_t codecId) {
    frame.setData(vecBytes.data(), static_cast<uint32_t>(vecBytes.size()));
    frame.mediaType = kMediaAudio;
    frame.codecId = codecId;
    return frame;
  }

  ScratchFolder m_folder;
  std::shared_ptr<KestoSound::CFileSoundBackend> m_pBackend;
};


}  // namespace

TEST_F(AudioPlayerTest, ClosedPlayerIgnoresFramesAndNoOutputFailsOpen) {
  AudioPlayer player;
  std::vector<uint8_t> vecCoded(100, 0xD5);
  AVData frame;
  EXPECT_EQ(0, player.push(Audio(frame, vecCoded, kCodecG711A)));
  EXPECT_TRUE(player.isEmpty());
  // Takes the place of the fixture's backend, so open() finds no "default" output.
  KestoSound::SetBackend(std::make_shared<KestoSound::CFileSoundBackend>());  // no outputs at all
  EXPECT_EQ(-655, player.open());
  EXPECT_FALSE(player.isOpen());
}

TEST_F(AudioPlayerTest, BufferTakes120000BytesAndCodecChangesFollowTheFrames) {
  AudioPlayer player;
  ASSERT_EQ(0, player.open());
  std::vector<uint8_t> vecCoded(1000, 0xD5);  // 2,000 bytes of PCM each
  AVData frame;
  // Each push adds 2,000 bytes, so 60 of them reach exactly 120,000. One more coded byte is then
  // refused and the count stays as it was.
  for (int i = 0; i < 60; ++i) ASSERT_EQ(0, player.push(Audio(frame, vecCoded, kCodecG711A))) << i;
  EXPECT_TRUE(player.isFull());
  EXPECT_EQ(-63, player.push(Audio(frame, std::vector<uint8_t>(1, 0xD5), kCodecG711A)));
  EXPECT_EQ(120'000u, player.bufferedBytes());
  // The unknown codec is reported although the buffer is still full, so -54 comes before -63. The
  // second push shows that a failed codec change is not remembered as done.
  EXPECT_EQ(-54, player.push(Audio(frame, vecCoded, kCodecG726)));
  EXPECT_EQ(-54, player.push(Audio(frame, vecCoded, kCodecG726)));
  // Without this the full buffer would refuse the next frame and the change to mu-law could not be
  // seen.
  player.clear();
  EXPECT_EQ(0, player.push(Audio(frame, vecCoded, kCodecG711U)));
  EXPECT_EQ(kCodecG711U, player.codecId());
  EXPECT_EQ(2000u, player.bufferedBytes());
  // A G.723.1 frame announcing 24 bytes with 10 present does not decode.
  EXPECT_EQ(-1, player.push(Audio(frame, std::vector<uint8_t>(10, 0), kCodecG7231)));
  player.stop();
  EXPECT_TRUE(player.isEmpty());
}

TEST_F(AudioPlayerTest, PlayedSoundReachesTheOutputInOrder) {
  AudioPlayer player;
  ASSERT_EQ(0, player.open());
  ASSERT_EQ(0, player.play());
  std::vector<uint8_t> vecCoded(2500);
  // 13 is odd, so the codes run through all 256 values before they repeat, which gives the search
  // below a varied pattern to find.
  for (std::size_t i = 0; i < vecCoded.size(); ++i) vecCoded[i] = static_cast<uint8_t>(i * 13);
  std::vector<uint8_t> vecExpected(5000);
  std::size_t length = vecExpected.size();
  ASSERT_TRUE(AudioCodecFactory(kCodecG711A)->decode(vecCoded.data(), vecCoded.size(), vecExpected.data(), length));
  AVData frame;
  ASSERT_EQ(0, player.push(Audio(frame, vecCoded, kCodecG711A)));
  // Five whole chunks: they reach the file, surrounded by silence only.
  ASSERT_TRUE(WaitUntil([&] {
    const std::vector<uint8_t> vecFile = ReadFile(m_folder.File("out.pcm"));
    return std::search(vecFile.begin(), vecFile.end(), vecExpected.begin(), vecExpected.end()) != vecFile.end();
  }));
  // The file is read again after closing, so the check of the tail also covers what was written
  // after the match was first seen.
  player.close();
  const std::vector<uint8_t> vecFile = ReadFile(m_folder.File("out.pcm"));
  auto it = std::search(vecFile.begin(), vecFile.end(), vecExpected.begin(), vecExpected.end());
  EXPECT_TRUE(std::all_of(vecFile.begin(), it, [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(it + 5000, vecFile.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(AudioPlayerTest, VolumeAsAttenuation) {
  AudioPlayer player;
  int32_t iVolume = -1;
  EXPECT_EQ(0, player.setVolume(30));  // closed: nothing
  ASSERT_EQ(0, player.open());
  player.getVolume(iVolume);
  EXPECT_EQ(100, iVolume);
  // Each level must read back unchanged, so a rounding loss in a conversion would show, also at
  // the ends 0 and 1.
  for (int32_t v : {100, 75, 50, 1, 0}) {
    player.setVolume(v);
    player.getVolume(iVolume);
    EXPECT_EQ(v, iVolume);
  }
}

TEST_F(AudioPlayerTest, AacStreamRestartsTheOutputInItsOwnFormat) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg (package ffmpeg)");
  ASSERT_EQ("", RunCommand("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=16000 -t 0.3 -c:a aac "
                           "-f adts '" + m_folder.File("a.aac") + "' 2>&1"));
  const std::vector<uint8_t> vecAdts = ReadFile(m_folder.File("a.aac"));
  AudioPlayer player;
  ASSERT_EQ(0, player.open());
  ASSERT_EQ(0, player.play());
  EXPECT_EQ(8000u, player.format().nSamplesPerSec);
  AVData frame;
  ASSERT_EQ(0, player.push(Audio(frame, vecAdts, kCodecAac)));
  // The format is checked without waiting: push() has decoded the frame and switched the format by
  // the time it returns.
  EXPECT_EQ(16000u, player.format().nSamplesPerSec);
  // One opening for the initial 8,000 Hz format and one for the restart at 16,000 Hz.
  EXPECT_EQ(2, m_pBackend->OpenCount("default"));
  EXPECT_FALSE(player.isEmpty());
  ASSERT_EQ(0, player.push(Audio(frame, vecAdts, kCodecAac)));
  EXPECT_EQ(2, m_pBackend->OpenCount("default"));  // the same format: no restart
  player.close();
}
