// The talk-back microphone after its input failed in the middle of a session (a headset pulled
// out): the next start opens the input again and capture goes on, instead of staying dead until
// the library is unloaded.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CAudioCapture.h"
#include "CiuTestSupport.h"
#include "KestoSound.h"

namespace {

using CiuTest::WaitFor;

// Fed inputs whose opened streams can be made to fail, as a device that went away; a stream
// opened after that works again.
class CBreakableSound : public KestoSound::ISoundBackend {
 public:
  CBreakableSound() { m_cFeed.AddInput("mic"); }
  void Feed(std::size_t nBytes) {
    const std::vector<uint8_t> vecBytes(nBytes, 0x5A);
    m_cFeed.Feed("mic", vecBytes.data(), vecBytes.size());
  }
  // The streams open now fail at their next read.
  void Break() { m_nBrokenGeneration.store(m_nGeneration.load()); }
  int FailedReads() const { return m_nFailedReads.load(); }
  int OpenCount() const { return m_cFeed.OpenCount("mic"); }

  std::vector<std::string> ListInputs() override { return m_cFeed.ListInputs(); }
  std::unique_ptr<KestoSound::ISoundInputStream> OpenInput(
      const std::string& strName, const KestoSound::SoundFormat& format) override {
    std::unique_ptr<KestoSound::ISoundInputStream> pInner = m_cFeed.OpenInput(strName, format);
    if (pInner == nullptr) return nullptr;
    return std::make_unique<CStream>(*this, std::move(pInner), m_nGeneration.fetch_add(1) + 1);
  }
  std::vector<std::string> ListOutputs() override { return {}; }
  std::unique_ptr<KestoSound::ISoundOutputStream> OpenOutput(
      const std::string&, const KestoSound::SoundFormat&) override {
    return nullptr;
  }

 private:
  class CStream : public KestoSound::ISoundInputStream {
   public:
    CStream(CBreakableSound& rOwner, std::unique_ptr<KestoSound::ISoundInputStream> pInner,
            int nGeneration)
        : m_rOwner(rOwner), m_pInner(std::move(pInner)), m_nGeneration(nGeneration) {}
    int Read(uint8_t* pBuffer, std::size_t capacity, int iTimeoutMs) override {
      if (m_nGeneration <= m_rOwner.m_nBrokenGeneration.load()) {
        m_rOwner.m_nFailedReads.fetch_add(1);
        return -1;
      }
      return m_pInner->Read(pBuffer, capacity, iTimeoutMs);
    }
    KestoSound::SoundFormat Format() const override { return m_pInner->Format(); }

   private:
    CBreakableSound& m_rOwner;
    std::unique_ptr<KestoSound::ISoundInputStream> m_pInner;
    const int m_nGeneration;
  };

  KestoSound::CFeedSoundBackend m_cFeed;
  std::atomic<int> m_nGeneration{0};
  std::atomic<int> m_nBrokenGeneration{0};
  std::atomic<int> m_nFailedReads{0};
};

class CCountingCapture : public CIU::CAudioCapture {
 public:
  ~CCountingCapture() override { StopCapture(); }
  int Blocks() const { return m_nBlocks.load(); }

 protected:
  void OnAudioData(const uint8_t*, uint32_t dwLength) override {
    if (dwLength == kBlockBytes) m_nBlocks.fetch_add(1);
  }

 private:
  std::atomic<int> m_nBlocks{0};
};

class AudioCaptureTest : public testing::Test {
 protected:
  void SetUp() override { KestoSound::SetBackend(m_pSound); }
  void TearDown() override { KestoSound::SetBackend(nullptr); }

  std::shared_ptr<CBreakableSound> m_pSound = std::make_shared<CBreakableSound>();
};

TEST_F(AudioCaptureTest, AnInputThatFailedIsOpenedAgainAtTheNextStart) {
  CCountingCapture cCapture;
  ASSERT_TRUE(cCapture.Open());
  cCapture.StartCapture();
  m_pSound->Feed(CIU::CAudioCapture::kBlockBytes);
  ASSERT_TRUE(WaitFor([&] { return cCapture.Blocks() == 1; }));

  m_pSound->Break();
  ASSERT_TRUE(WaitFor([&] { return m_pSound->FailedReads() > 0; }));
  // The failed input does not pass for an open one.
  ASSERT_TRUE(WaitFor([&] { return !cCapture.IsOpen(); }));

  // The next start (a new talk-back session) opens the input again, and its sound is captured.
  ASSERT_TRUE(cCapture.Open());
  EXPECT_EQ(2, m_pSound->OpenCount());
  EXPECT_TRUE(cCapture.IsOpen());
  m_pSound->Feed(2 * CIU::CAudioCapture::kBlockBytes);
  ASSERT_TRUE(WaitFor([&] { return cCapture.Blocks() == 3; }));
  // Once open and working, a further start changes nothing.
  ASSERT_TRUE(cCapture.Open());
  EXPECT_EQ(2, m_pSound->OpenCount());
}

}  // namespace
