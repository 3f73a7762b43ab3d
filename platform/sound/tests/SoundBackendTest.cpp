// The sound backends: fed inputs give exactly what was fed, in whole frames and in order; ALSA
// offers only devices that open and stands silence in for its default devices where it has none;
// silence keeps a device's pace; file devices read and write their files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numeric>
#include <thread>
#include <vector>

#include "KestoSound.h"

namespace {

TEST(FeedSoundBackend, GivesFedBytesInOrderInWholeFrames) {
  KestoSound::CFeedSoundBackend backend;
  backend.AddInput("mic-b");
  backend.AddInput("mic-a");
  EXPECT_EQ(backend.ListInputs(), (std::vector<std::string>{"mic-a", "mic-b"}));
  auto pInput = backend.OpenInput("mic-b", KestoSound::SoundFormat{});
  ASSERT_TRUE(pInput);
  EXPECT_EQ(backend.OpenCount("mic-b"), 1);
  EXPECT_EQ(backend.OpenInput("absent", KestoSound::SoundFormat{}), nullptr);

  std::vector<uint8_t> vecFed(1001);
  std::iota(vecFed.begin(), vecFed.end(), 0);
  backend.Feed("mic-b", vecFed.data(), vecFed.size());
  std::vector<uint8_t> vecRead;
  uint8_t abyBuffer[300];
  for (int n; (n = pInput->Read(abyBuffer, sizeof abyBuffer, 0)) > 0;) {
    EXPECT_EQ(n % 2, 0) << "16-bit mono frames are two bytes";
    vecRead.insert(vecRead.end(), abyBuffer, abyBuffer + n);
  }
  // The odd last byte waits for the rest of its frame.
  ASSERT_EQ(vecRead.size(), 1000u);
  EXPECT_TRUE(std::equal(vecRead.begin(), vecRead.end(), vecFed.begin()));
  EXPECT_EQ(backend.Pending("mic-b"), 1u);
}

TEST(FeedSoundBackend, ReadWithoutSoundTimesOutWithNothing) {
  KestoSound::CFeedSoundBackend backend;
  backend.AddInput("mic");
  auto pInput = backend.OpenInput("mic", KestoSound::SoundFormat{});
  uint8_t abyBuffer[64];
  EXPECT_EQ(pInput->Read(abyBuffer, sizeof abyBuffer, 20), 0);
}

TEST(AlsaSoundBackend, OffersOnlyInputsThatOpen) {
  KestoSound::CAlsaSoundBackend backend;
  for (const std::string& strName : backend.ListInputs()) {
    EXPECT_NE(backend.OpenInput(strName, KestoSound::SoundFormat{}), nullptr) << strName;
  }
}

TEST(AlsaSoundBackend, OffersOnlyOutputsThatOpenAndAlwaysADefaultDevice) {
  KestoSound::CAlsaSoundBackend backend;
  for (const std::string& strName : backend.ListOutputs()) {
    EXPECT_NE(backend.OpenOutput(strName, KestoSound::SoundFormat{}), nullptr) << strName;
  }
  // ALSA's default devices, or silence on a machine without sound.
  EXPECT_NE(backend.OpenDefaultOutput(KestoSound::SoundFormat{}), nullptr);
  EXPECT_NE(backend.OpenDefaultInput(KestoSound::SoundFormat{}), nullptr);
}

using Clock = std::chrono::steady_clock;

// Frames a device of 8 kHz handles in the time since `start`.
double FramesSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count() * 8000.0;
}

TEST(SilentSoundBackend, InputGivesSilenceNoFasterThanADevice) {
  KestoSound::CSilentSoundBackend backend;
  EXPECT_EQ(backend.ListInputs(), (std::vector<std::string>{"silence"}));
  EXPECT_EQ(backend.OpenInput("other", KestoSound::SoundFormat{}), nullptr);
  const Clock::time_point start = Clock::now();
  auto pInput = backend.OpenInput("silence", KestoSound::SoundFormat{});
  ASSERT_TRUE(pInput);
  std::vector<uint8_t> vecBuffer(640, 0xAA);
  std::size_t total = 0;
  while (total < 3200) {
    const int n = pInput->Read(vecBuffer.data(), vecBuffer.size(), 1000);
    ASSERT_GT(n, 0);
    ASSERT_EQ(0, n % 2);
    for (int i = 0; i < n; ++i) ASSERT_EQ(0, vecBuffer[static_cast<std::size_t>(i)]);
    total += static_cast<std::size_t>(n);
    EXPECT_LE(total / 2.0, FramesSince(start) + 1);
  }
}

TEST(SilentSoundBackend, OutputTakesSoundNoFasterThanADeviceWithItsBuffer) {
  KestoSound::CSilentSoundBackend backend;
  EXPECT_EQ(backend.ListOutputs(), (std::vector<std::string>{"silence"}));
  const Clock::time_point start = Clock::now();
  auto pOutput = backend.OpenOutput("silence", KestoSound::SoundFormat{});
  ASSERT_TRUE(pOutput);
  const std::vector<uint8_t> vecBlock(640, 1);
  std::size_t taken = 0;
  // 200 ms are held at once; beyond that a write without waiting takes nothing. Writes go on until
  // one takes nothing (a loaded machine may take any time over them; a minute is a hang guard).
  int n = 0;
  do {
    n = pOutput->Write(vecBlock.data(), vecBlock.size(), 0);
    ASSERT_GE(n, 0);
    taken += static_cast<std::size_t>(n);
    EXPECT_LE(taken / 2.0, FramesSince(start) + 1600 + 320);
  } while (n > 0 && Clock::now() - start < std::chrono::seconds(60));
  EXPECT_EQ(0, n) << "a full buffer takes nothing without waiting";
  EXPECT_GE(taken, 1600u * 2) << "the first 200 ms are taken at once";
  // A write that may wait is taken.
  EXPECT_EQ(640, pOutput->Write(vecBlock.data(), vecBlock.size(), 1000));
}

class FileSoundBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    char acFolder[] = "/tmp/kesto-sound-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(acFolder));
    m_strFolder = acFolder;
  }
  void TearDown() override {
    std::remove((m_strFolder + "/in.pcm").c_str());
    std::remove((m_strFolder + "/out.pcm").c_str());
    rmdir(m_strFolder.c_str());
  }
  void Append(const std::string& strFile, const std::vector<uint8_t>& vecBytes) {
    std::ofstream file(m_strFolder + "/" + strFile, std::ios::binary | std::ios::app);
    file.write(reinterpret_cast<const char*>(vecBytes.data()), static_cast<long>(vecBytes.size()));
  }
  std::vector<uint8_t> Contents(const std::string& strFile) {
    std::ifstream file(m_strFolder + "/" + strFile, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
  }
  std::string m_strFolder;
};

TEST_F(FileSoundBackendTest, AnInputReadsItsFileAndWaitsForItToGrow) {
  KestoSound::CFileSoundBackend backend;
  backend.AddInput("mic", m_strFolder + "/in.pcm");
  EXPECT_EQ(backend.OpenInput("mic", KestoSound::SoundFormat{}), nullptr) << "no file yet";
  Append("in.pcm", std::vector<uint8_t>(101, 7));
  auto pInput = backend.OpenDefaultInput(KestoSound::SoundFormat{});
  ASSERT_TRUE(pInput);
  EXPECT_EQ(1, backend.OpenCount("mic"));
  uint8_t abyBuffer[256];
  EXPECT_EQ(100, pInput->Read(abyBuffer, sizeof abyBuffer, 0));
  EXPECT_EQ(0, pInput->Read(abyBuffer, sizeof abyBuffer, 10)) << "half a frame waits";
  std::thread grower([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Append("in.pcm", std::vector<uint8_t>(3, 9));
  });
  // The frame completed by the growth, and the next one.
  EXPECT_EQ(4, pInput->Read(abyBuffer, sizeof abyBuffer, 60000));
  grower.join();
  EXPECT_EQ(7, abyBuffer[0]);
  EXPECT_EQ(9, abyBuffer[3]);
}

TEST_F(FileSoundBackendTest, AnOutputAppendsWhatItTakesAndAHeldOneTakesNothing) {
  KestoSound::CFileSoundBackend backend;
  backend.AddOutput("speaker", m_strFolder + "/out.pcm");
  EXPECT_EQ(backend.ListOutputs(), (std::vector<std::string>{"speaker"}));
  auto pOutput = backend.OpenDefaultOutput(KestoSound::SoundFormat{});
  ASSERT_TRUE(pOutput);
  const std::vector<uint8_t> vecFirst = {1, 2, 3, 4, 5};
  EXPECT_EQ(4, pOutput->Write(vecFirst.data(), vecFirst.size(), 0)) << "whole frames only";
  backend.HoldOutputs(true);
  const std::vector<uint8_t> vecSecond = {6, 7};
  EXPECT_EQ(0, pOutput->Write(vecSecond.data(), vecSecond.size(), 20));
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    backend.HoldOutputs(false);
  });
  EXPECT_EQ(2, pOutput->Write(vecSecond.data(), vecSecond.size(), 60000));
  releaser.join();
  EXPECT_EQ(Contents("out.pcm"), (std::vector<uint8_t>{1, 2, 3, 4, 6, 7}));
}

TEST(SoundBackend, InstalledBackendIsUsedUntilReset) {
  auto pFeed = std::make_shared<KestoSound::CFeedSoundBackend>();
  KestoSound::SetBackend(pFeed);
  EXPECT_EQ(KestoSound::Backend(), pFeed);
  KestoSound::SetBackend(nullptr);
  EXPECT_NE(KestoSound::Backend(), pFeed);
  EXPECT_NE(dynamic_cast<KestoSound::CAlsaSoundBackend*>(KestoSound::Backend().get()), nullptr);
}

}  // namespace
