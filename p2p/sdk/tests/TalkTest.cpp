// Talk-back through the exports: a tone fed to the sound input reaches the device in the codec it
// named, and a real decoder (ffmpeg, faad) gets the tone and its length back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "KestoSound.h"
#include "KestoTestEnvironment.h"
#include "VexoTLVTypes.h"
#include "VexoTestKit.h"

namespace {

using VexoTest::CDeviceFixture;
using VexoTest::WaitFor;

constexpr double kToneHz = 440.0;

std::vector<int16_t> Tone(std::size_t samples) {
  std::vector<int16_t> vecPcm(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    // Sample i lies at i / 8000 seconds. The peak of 10000 stays well inside the 16-bit range, so
    // the tone is not clipped.
    vecPcm[i] = static_cast<int16_t>(10000 * std::sin(2 * M_PI * kToneHz * static_cast<double>(i) / 8000));
  }
  return vecPcm;
}

std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& vecPcm) {
  std::vector<uint8_t> vecBytes(vecPcm.size() * 2);
  for (std::size_t i = 0; i < vecPcm.size(); ++i) {
    // Low byte first, the order that ReadPcm and ffmpeg's s16le expect: -2 is 0xFFFE and becomes
    // FE FF.
    vecBytes[2 * i] = static_cast<uint8_t>(vecPcm[i]);
    vecBytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(vecPcm[i]) >> 8);
  }
  return vecBytes;
}

bool HasProgram(const char* pszName) {
  // The shell's own lookup answers with exit status 0 when the program is found; its output is
  // thrown away to keep the test log short.
  return std::system((std::string("command -v ") + pszName + " >/dev/null 2>&1").c_str()) == 0;
}

void WriteFile(const std::string& strPath, const std::vector<uint8_t>& vecBytes) {
  // The stream closes when the function returns, so the bytes are written out before a decoder is
  // started on the file.
  std::ofstream file(strPath, std::ios::binary);
  file.write(reinterpret_cast<const char*>(vecBytes.data()), static_cast<std::streamsize>(vecBytes.size()));
}

std::vector<int16_t> ReadPcm(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  std::vector<char> vecBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // An odd last byte is dropped, and a file that cannot be opened gives no samples, which the size
  // checks of the callers then report.
  std::vector<int16_t> vecPcm(vecBytes.size() / 2);
  for (std::size_t i = 0; i < vecPcm.size(); ++i) {
    vecPcm[i] = static_cast<int16_t>(static_cast<uint8_t>(vecBytes[2 * i]) |
                                     (static_cast<uint8_t>(vecBytes[2 * i + 1]) << 8));
  }
  return vecPcm;
}

// The tone's frequency from the zero crossings of the given samples.
double Frequency(const std::vector<int16_t>& vecPcm, std::size_t first, std::size_t count,
                 double dRate = 8000) {
  int crossings = 0;
  for (std::size_t i = first + 1; i < first + count && i < vecPcm.size(); ++i) {
    // A sine changes sign twice per period, hence the division by 2. For 440 Hz over 2048 samples
    // at 8000 a second, 0.256 s, about 225 changes give 439.5 Hz. One change more or less moves
    // the result by about 2 Hz, so the tests' tolerance of 10 Hz covers some five.
    if ((vecPcm[i - 1] < 0) != (vecPcm[i] < 0)) ++crossings;
  }
  return crossings / 2.0 / (static_cast<double>(count) / dRate);
}

// The first channel of a 16-bit WAV file, with its rate.
struct WavSound {
  // Stays 0 when no format chunk was found; the test asserts that it is above 0 before it divides
  // by it.
  uint32_t dwRate = 0;
  std::vector<int16_t> vecSamples;
};
WavSound ReadWav(const std::string& strPath) {
  // ReadPcm has joined the bytes into words, and the loop splits them again, because chunk heads
  // have to be read byte by byte.
  const std::vector<int16_t> vecWords = ReadPcm(strPath);
  std::vector<uint8_t> vecBytes;
  for (int16_t nWord : vecWords) {
    vecBytes.push_back(static_cast<uint8_t>(nWord));
    vecBytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(nWord) >> 8));
  }
  WavSound sound;
  uint16_t wChannels = 1;
  // The chunks follow the 12-byte RIFF head, each with a 4-byte name and a little-endian size. The
  // format chunk must come before the data, as its channel count sets the step through the
  // samples.
  for (std::size_t offset = 12; offset + 8 <= vecBytes.size();) {
    const std::string strId(vecBytes.begin() + static_cast<long>(offset),
                            vecBytes.begin() + static_cast<long>(offset) + 4);
    const uint32_t dwSize = vecBytes[offset + 4] | vecBytes[offset + 5] << 8 |
                            vecBytes[offset + 6] << 16 | static_cast<uint32_t>(vecBytes[offset + 7]) << 24;
    const std::size_t body = offset + 8;
    if (strId == "fmt " && body + 8 <= vecBytes.size()) {
      wChannels = static_cast<uint16_t>(vecBytes[body + 2] | vecBytes[body + 3] << 8);
      sound.dwRate = vecBytes[body + 4] | vecBytes[body + 5] << 8 | vecBytes[body + 6] << 16;
    } else if (strId == "data") {
      // Each step skips one sample of every channel and keeps the first: in stereo i moves by 4
      // and bytes 0 and 1 are used. The loop stops at the end of the file as well as at the
      // announced size.
      for (std::size_t i = body; i + 2 * wChannels <= vecBytes.size() && i < body + dwSize;
           i += 2u * wChannels) {
        sound.vecSamples.push_back(static_cast<int16_t>(vecBytes[i] | vecBytes[i + 1] << 8));
      }
      break;
    }
    // Chunks are padded to an even length, so a size of 5 moves on by 6 bytes.
    offset = body + dwSize + (dwSize & 1);
  }
  return sound;
}

class TalkFixture : public CDeviceFixture {
 protected:
  // Shared with the sound library, so that the test can add inputs and feed them while the SDK
  // reads from the same object.
  std::shared_ptr<KestoSound::CFeedSoundBackend> m_pSound =
      std::make_shared<KestoSound::CFeedSoundBackend>();
  VexoTest::CTempFolder m_folder;

  void SetUp() override { KestoSound::SetBackend(m_pSound); }
  void TearDown() override {
    // The base class is torn down while the feed backend is still set, so what it closes still
    // finds that backend. Clearing it afterwards keeps it from reaching the next test.
    CDeviceFixture::TearDown();
    KestoSound::SetBackend(nullptr);
  }
  void Feed(const std::vector<uint8_t>& vecBytes, const char* pszInput = "mic-b") {
    m_pSound->Feed(pszInput, vecBytes.data(), vecBytes.size());
  }
};

struct CodecCase {
  const char* pszName;
  uint16_t wCodec;
  // A-law and mu-law captures have no header, so ffmpeg must be told rate and channels; an ADTS
  // stream carries both itself.
  const char* pszFfmpegInput;  // the ffmpeg options that read the capture
};
class TalkCodec : public TalkFixture, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(TalkCodec, ToneKeepsItsPitchAndLength) {
  const CodecCase& c = GetParam();
  KESTO_NEEDS(HasProgram("ffmpeg"), "ffmpeg (package ffmpeg)");
  m_settings.wTalkCodec = c.wCodec;
  StartDevice();
  StartPreview();
  m_pSound->AddInput("mic-a");
  m_pSound->AddInput("mic-b");
  const std::vector<int16_t> vecTone = Tone(8000);  // 1 s
  // The whole second is waiting before talk-back starts, so the capture begins with the first
  // sample and the decoded sound can be compared position by position.
  Feed(PcmBytes(vecTone));
  VexoTalkInfo info{};
  ASSERT_EQ(vexo_start_talk(m_hDevice, 1, &info), 1);
  EXPECT_EQ(info.audioCodec, c.wCodec);
  EXPECT_EQ(m_pSound->OpenCount("mic-b"), 1) << "the last input by name";
  EXPECT_EQ(m_pSound->OpenCount("mic-a"), 0);
  // The AAC figure is only a low mark of 1200 bytes that shows the stream has begun; the exact
  // 8000 for G.711 is one byte per sample.
  const bool bAac = c.wCodec == 31270;
  // G.711 sends every sample; AAC whole frames of 1024 (the rest waits) less the encoder's delay.
  const std::size_t expected = bAac ? 4 * 300 : 8000;
  ASSERT_TRUE(WaitFor([&] {
    return m_pSound->Pending("mic-b") == 0 && Device().State().TalkCapture().size() >= expected;
  }));
  if (bAac) {
    // The encoder's output lags its input by its delay: let the last whole frames through.
    std::size_t last = 0;
    WaitFor([&] {
      const std::size_t now = Device().State().TalkRecords().size();
      // Two equal counts 100 ms apart, with at least five frames, mean that nothing more is
      // coming. The result of this wait is not checked, because the frame limits further down
      // catch a stream that stayed too short.
      if (now == last && now >= 5) return true;
      last = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return false;
    });
  }
  EXPECT_EQ(vexo_stop_talk(m_hDevice), 1);
  // Byte 4 of a talk request is the action: 1 starts and 2 stops.
  ASSERT_TRUE(WaitFor([&] { return Device().State().ReceivedCount(VexoTLV::TLV_T_TALK_REQ) == 2; }));
  const auto vecTalks = Device().State().Received(VexoTLV::TLV_T_TALK_REQ);
  EXPECT_EQ(vecTalks[0].vecValue[4], 1);
  EXPECT_EQ(vecTalks[1].vecValue[4], 2);

  const std::string strCapture = m_folder.Path() + "/capture";
  const std::string strDecoded = m_folder.Path() + "/decoded.raw";
  WriteFile(strCapture, Device().State().TalkCapture());
  const std::string strCommand = std::string("ffmpeg -v error -y ") + c.pszFfmpegInput + " -i '" +
                                 strCapture + "' -f s16le -ac 1 -ar 8000 '" + strDecoded + "'";
  ASSERT_EQ(std::system(strCommand.c_str()), 0) << strCommand;
  const std::vector<int16_t> vecDecoded = ReadPcm(strDecoded);
  if (!bAac) {
    ASSERT_EQ(vecDecoded.size(), vecTone.size());
    // The allowed error grows with the sample, as the G.711 steps do: a sample of 10000 may be off
    // by 10000 / 16 + 16 = 641, and a zero by 16.
    for (std::size_t i = 0; i < vecTone.size(); ++i) {
      // Within one quantisation step of the segment.
      ASSERT_LE(std::abs(vecDecoded[i] - vecTone[i]), std::abs(vecTone[i]) / 16 + 16) << i;
    }
    return;
  }
  const std::size_t frames = Device().State().TalkRecords().size();
  // Each AAC frame decodes to 1024 samples. 8000 samples fill 7 whole frames and part of an
  // eighth, which is where the upper limit of 7 comes from.
  EXPECT_EQ(vecDecoded.size(), frames * 1024);
  // 1 s of sound in whole frames, less what the encoder still holds: between 5 and 7 frames.
  EXPECT_GE(frames, 5u);
  EXPECT_LE(frames, 7u);
  // The window skips the first two frames, where the encoder is still settling, and ends at sample
  // 4096, inside the five frames that are the least expected.
  EXPECT_NEAR(Frequency(vecDecoded, 2048, 2048), kToneHz, 10.0);

  if (HasProgram("faad")) {
    // faad writes a WAV file; it may play low rates back at twice the rate, in two channels.
    const std::string strFaadOut = m_folder.Path() + "/faad.wav";
    const std::string strFaad =
        "faad -q -o '" + strFaadOut + "' '" + strCapture + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(strFaad.c_str()), 0) << strFaad;
    const WavSound faad = ReadWav(strFaadOut);
    ASSERT_GT(faad.dwRate, 0u);
    // Measured in seconds, the length is the same whichever rate faad chooses. For 7 frames it
    // must lie between 6 * 0.128 = 0.768 s and 0.896 s, so one frame may be missing from the
    // output.
    const double dSeconds = static_cast<double>(faad.vecSamples.size()) / faad.dwRate;
    EXPECT_GE(dSeconds, (frames - 1) * 1024 / 8000.0 - 0.001);
    EXPECT_LE(dSeconds, frames * 1024 / 8000.0 + 0.001);
    // A quarter of a second at the file's own rate: the pitch is measured from 0.25 s to 0.5 s,
    // whether that is 2000 samples or 4000.
    const std::size_t window = faad.dwRate / 4;
    EXPECT_NEAR(Frequency(faad.vecSamples, window, window, faad.dwRate), kToneHz, 10.0);
  } else {
    // Asked for last, so the ffmpeg checks have already run on a machine that lacks faad.
    KESTO_NEEDS(false, "faad (package faad)");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, TalkCodec,
    ::testing::Values(CodecCase{"Aac", 31270, "-f aac"}, CodecCase{"ALaw", 31257, "-f alaw -ar 8000 -ac 1"},
                      CodecCase{"MuLaw", 31269, "-f mulaw -ar 8000 -ac 1"}),
    [](const auto& info) { return std::string(info.param.pszName); });

class Talk : public TalkFixture {};

TEST_F(Talk, FourKilobytesOfPcmGiveOneALawRecordOf2048Bytes) {
  m_settings.wTalkCodec = 31257;
  StartDevice();
  StartPreview();
  m_pSound->AddInput("mic-b");
  // 2048 samples are 4096 bytes of PCM, and A-law halves them to 2048 bytes.
  Feed(PcmBytes(Tone(2048)));
  ASSERT_EQ(vexo_start_talk(m_hDevice, 1, nullptr), 1);
  ASSERT_TRUE(WaitFor([&] { return !Device().State().TalkRecords().empty(); }));
  // Gives a wrongly split or repeated second record time to arrive before the count is taken.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto vecRecords = Device().State().TalkRecords();
  ASSERT_EQ(vecRecords.size(), 1u);
  EXPECT_EQ(vecRecords[0].size(), 2048u);
  const auto vecInfo = Device().State().Received(VexoTLV::TLV_T_AUDIO_INFO);
  ASSERT_EQ(vecInfo.size(), 1u);
  EXPECT_EQ(vecInfo[0].vecValue, std::vector<uint8_t>(8, 0)) << "the talk thread's information is 0";
  EXPECT_EQ(vexo_stop_talk(m_hDevice), 1);
}

TEST_F(Talk, WithoutSoundInputStartGivesZeroAndTheDeviceLeavesTalkMode) {
  StartDevice();
  StartPreview();
  // No listed input gives 0, while an input that is listed but does not open gives -1, as the
  // refused-input test below expects.
  EXPECT_EQ(vexo_start_talk(m_hDevice, 1, nullptr), 0);
  // The device said yes before the SDK found no sound input: it is told to stop at once, not
  // only by a later stop that a caller which saw no talk-back never sends.
  ASSERT_TRUE(WaitFor([&] { return Device().State().TalkActions().size() == 2; }));
  EXPECT_EQ(Device().State().TalkActions(), (std::vector<uint8_t>{1, 2}));
  EXPECT_FALSE(Device().State().IsTalking());
  EXPECT_TRUE(Device().State().TalkRecords().empty());
  // A stop afterwards still tells the device and gives the kept result.
  EXPECT_EQ(vexo_stop_talk(m_hDevice), 1);
  ASSERT_TRUE(WaitFor([&] { return Device().State().TalkActions().size() == 3; }));
  EXPECT_FALSE(Device().State().IsTalking());
}

// A sound input that is listed but does not open (taken by another program, unplugged).
class CRefusingSoundBackend : public KestoSound::ISoundBackend {
 public:
  std::vector<std::string> ListInputs() override { return {"busy-mic"}; }
  // The input appears in the list, so the SDK gets past the check for a missing one and fails only
  // on opening it.
  std::unique_ptr<KestoSound::ISoundInputStream> OpenInput(const std::string&,
                                                           const KestoSound::SoundFormat&) override {
    return nullptr;
  }
};

struct RefusedInputCase {
  const char* pszName;
  uint16_t wCodec;
};
// Runs with a G.711 codec and with AAC, so the refusal is covered for both kinds of encoding.
class TalkRefusedInput : public TalkFixture, public ::testing::WithParamInterface<RefusedInputCase> {};

TEST_P(TalkRefusedInput, StartFailsAndTheDeviceIsToldToStop) {
  // Replaces the feed backend that SetUp installed; the test puts that one back further down for
  // the start that must work.
  KestoSound::SetBackend(std::make_shared<CRefusingSoundBackend>());
  m_settings.wTalkCodec = GetParam().wCodec;
  StartDevice();
  VexoTest::CLogCapture log;
  StartPreview();
  EXPECT_EQ(vexo_start_talk(m_hDevice, 1, nullptr), -1) << "talk-back without sound is no success";
  EXPECT_TRUE(log.Contains("sound input busy-mic does not open"));
  ASSERT_TRUE(WaitFor([&] { return Device().State().ReceivedCount(VexoTLV::TLV_T_TALK_REQ) == 2; }));
  const auto vecTalks = Device().State().Received(VexoTLV::TLV_T_TALK_REQ);
  EXPECT_EQ(vecTalks[0].vecValue[4], 1);
  EXPECT_EQ(vecTalks[1].vecValue[4], 2) << "the device that said yes is told to stop";
  EXPECT_FALSE(Device().State().IsTalking());
  // A later start with a working input talks.
  m_pSound->AddInput("mic");
  KestoSound::SetBackend(m_pSound);
  // Success here shows that the failed start left nothing behind that would make the SDK refuse a
  // second one as already talking.
  EXPECT_EQ(vexo_start_talk(m_hDevice, 1, nullptr), 1);
  EXPECT_EQ(vexo_stop_talk(m_hDevice), 1);
}

INSTANTIATE_TEST_SUITE_P(Codecs, TalkRefusedInput,
                         ::testing::Values(RefusedInputCase{"ALaw", 31257}, RefusedInputCase{"Aac", 31270}),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(Talk, SecondStartWhileTalkingIsRefusedAndTalkGoesOn) {
  m_settings.wTalkCodec = 31269;
  StartDevice();
  StartPreview();
  m_pSound->AddInput("mic");
  ASSERT_EQ(vexo_start_talk(m_hDevice, 1, nullptr), 1);
  EXPECT_EQ(vexo_start_talk(m_hDevice, 1, nullptr), -1);
  EXPECT_EQ(m_pSound->OpenCount("mic"), 1) << "no second capture";
  EXPECT_EQ(Device().State().ReceivedCount(VexoTLV::TLV_T_TALK_REQ), 1u) << "nothing sent";
  // Fed only after the refused start: mu-law turns 800 samples into 800 bytes, so the full count
  // shows that the first capture is still being read.
  Feed(PcmBytes(Tone(800)), "mic");
  EXPECT_TRUE(WaitFor([&] { return Device().State().TalkCapture().size() == 800; }));
  EXPECT_EQ(vexo_stop_talk(m_hDevice), 1);
}

TEST_F(Talk, StopWithoutStartStillTellsTheDeviceAndGivesMinusOne) {
  StartDevice();
  StartPreview();
  // The caller gets -1, yet the request goes out all the same, so a device left in talk mode can
  // still be brought out of it.
  EXPECT_EQ(vexo_stop_talk(m_hDevice), -1);
  ASSERT_TRUE(WaitFor([&] { return Device().State().ReceivedCount(VexoTLV::TLV_T_TALK_REQ) == 1; }));
  EXPECT_EQ(Device().State().Received(VexoTLV::TLV_T_TALK_REQ)[0].vecValue[4], 2);
}

TEST_F(Talk, SendAudioGoesOutWithItsInformation) {
  StartDevice();
  StartPreview();
  const uint8_t abyAudio[5] = {1, 2, 3, 4, 5};
  VexoMediaFrameInfo frame{};
  frame.channel = 3;
  frame.time = 1234;
  frame.data = abyAudio;
  frame.length = sizeof abyAudio;
  // No talk-back was started: audio that the caller has already encoded goes straight over the
  // preview's connection.
  EXPECT_EQ(vexo_send_audio(m_hDevice, &frame), 1);
  ASSERT_TRUE(WaitFor([&] { return Device().State().TalkRecords().size() == 1; }));
  EXPECT_EQ(Device().State().TalkRecords()[0], std::vector<uint8_t>(abyAudio, abyAudio + 5));
  const auto vecInfo = Device().State().Received(VexoTLV::TLV_T_AUDIO_INFO);
  ASSERT_EQ(vecInfo.size(), 1u);
  // The channel is at byte 0 and the time at byte 4, low byte first: 1234 is 0x04D2 and goes out
  // as D2 04 00 00. The talk thread, by contrast, sends zeros in these fields.
  EXPECT_EQ(vecInfo[0].vecValue, (std::vector<uint8_t>{3, 0, 0, 0, 0xD2, 0x04, 0, 0}));
  EXPECT_EQ(vexo_send_audio(m_hDevice, nullptr), -1);
}

}  // namespace
