/*
 * Exercises commands 115 (get) and 116 (set), whose record layout depends on the caller's length
 * as well as on the assist value. For a get, an XML reply is built and decoded, AsCaller adapts
 * the buffer to one length, and Word compares single offsets. For a set, a record is filled from
 * field lists and encoded, and the resulting body is searched for text that belongs to one form or
 * the other. Test values are derived from channel and position, so a word that lands in the wrong
 * place shows up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CameraElcForms.h"
#include "CfgGoldenCases.h"
#include "CfgTestSupport.h"
#include "CfgXmlElement.h"

namespace {

using CfgTest::Field;
using CfgTest::I32;
using CfgTest::U32;
using CfgTest::XmlElement;
namespace Golden = CfgTest::DeviceGolden;

// The camera's image settings of channel c in a reply: attribute v of 21 is 100 * c + v.
XmlElement ImageElement(const std::vector<int>& vecChannels) {
  static const char* const kNames[] = {"WdrMode", "WdrProbeLevel", "WdrShadowLevel", "WdrHighlightLevel",
                                       "WdrExposureRatio", "LensFocusMode", "FocusLowLimit", "HighSensitivity",
                                       "GainStep", "BrightnessStep", "ExposureCompensation", "BeidouSwitch",
                                       "DenoiseMode", "DenoiseStrength", "Denoise2DLevel", "MotionAdaptive",
                                       "CurrentFrameWeight", "ReferenceFrameWeight", "DefogMode", "DefogLevel"};
  return XmlElement("CPacketPTZCoodinate")
      .Child(Golden::ArrayOf(
          "PtzElcImageCh", 16, vecChannels,
          [](int c) {
            XmlElement channel;
            // v starts at 0, so the values run from 100 * c + 1 to 100 * c + 20: channel 15 has
            // WdrMode 1501 and DefogLevel 1520. The step of 100 is larger than the 20 names, so no
            // two channels share a value.
            for (int v = 0; v < 20; ++v) channel.Attr(kNames[v], 100 * c + v + 1);
            return channel;
          },
          Golden::NoDefaults));
}

// Reads the decoded buffer as a caller of that length gets it.
std::vector<uint8_t> AsCaller(CmdPacket::CPacketGetCfgReply& reply, uint32_t dwAssist, uint32_t dwLength) {
  // This points into the reply itself, so the adaptation works on the decoded bytes in place.
  // Decode a fresh reply for each length to be tested, and keep dwLength within the buffer, as the
  // copy below does not check it.
  auto* pConfig = reinterpret_cast<uint8_t*>(reply.m_cfgInfo.m_acConfig);
  CmdPacket::AdaptCameraElcRecord(115, dwAssist, dwLength, pConfig);
  return std::vector<uint8_t>(pConfig, pConfig + dwLength);
}

// Copies the bytes because an offset into a byte vector promises no int32_t alignment. The caller
// must keep nOffset + 4 within the record; nothing checks it here.
int32_t Word(const std::vector<uint8_t>& vecRecord, std::size_t nOffset) {
  int32_t nWord = 0;
  std::memcpy(&nWord, vecRecord.data() + nOffset, sizeof nWord);
  return nWord;
}

TEST(CfgCameraElcTest, PartOneReadsInTheCamerasLayoutForItsLength) {
  std::vector<Field> vecUnused;
  const std::string strBody = CfgTest::GetReplyBody(115, 1, 6532, Golden::PtzElc(0, vecUnused).Print());
  auto pCamera = CfgTest::DecodeGetReply(strBody);
  ASSERT_NE(nullptr, pCamera);
  const auto vecCamera = AsCaller(*pCamera, 1, 6468);
  // Channel c's value v (of 19 in the reply) is 20 * c + v + 1; the camera has the first 18.
  EXPECT_EQ(1, Word(vecCamera, 0));
  for (int c : {0, 15}) {
    SCOPED_TRACE(c);
    // A camera channel takes 80 bytes: two leading words and 18 values. Channel 15 starts at 1204
    // and ends at 1284, where the temperature entries begin.
    const std::size_t nBase = 4 + 80 * static_cast<std::size_t>(c);
    EXPECT_EQ(1, Word(vecCamera, nBase));
    EXPECT_EQ(1, Word(vecCamera, nBase + 4));
    EXPECT_EQ(20 * c + 1, Word(vecCamera, nBase + 8));    // DigitZoom
    EXPECT_EQ(20 * c + 18, Word(vecCamera, nBase + 76));  // NorthSet
  }
  // Temperature entry 0 at 1284: device 1 (the heater) opens at 41 and closes at 31.
  EXPECT_EQ(1, Word(vecCamera, 1284));
  EXPECT_EQ(1, Word(vecCamera, 1284 + 4 + 20));
  EXPECT_EQ(41, Word(vecCamera, 1284 + 4 + 20 + 12));
  EXPECT_EQ(31, Word(vecCamera, 1284 + 4 + 20 + 16));
  // The library's own length reads the library's record, focus mode included.
  auto pLibrary = CfgTest::DecodeGetReply(strBody);
  const auto vecLibrary = AsCaller(*pLibrary, 1, 6532);
  // Offset 84 is channel 0's 19th value here, while in the camera's layout channel 1 starts there.
  // The extra word in 16 channels moves the temperature entries by 64 bytes, from 1284 to 1348.
  EXPECT_EQ(19, Word(vecLibrary, 4 + 8 + 4 * 18));
  EXPECT_EQ(1, Word(vecLibrary, 1348));
}

TEST(CfgCameraElcTest, PartFiveReadsTheImageSettingsForTheCamerasLength) {
  XmlElement element = ImageElement({0, 15});
  // A position attribute on the same element must not turn the result into a position record: at
  // length 1348, word 4 still has to be channel 0's valid word.
  element.Attr("H_coordinate", "1.500000");
  auto pCamera = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(115, 5, 1348, element.Print()));
  ASSERT_NE(nullptr, pCamera);
  const auto vecCamera = AsCaller(*pCamera, 5, 1348);
  EXPECT_EQ(1, Word(vecCamera, 0));
  for (int c : {0, 15}) {
    SCOPED_TRACE(c);
    const std::size_t nBase = 4 + 84 * static_cast<std::size_t>(c);
    EXPECT_EQ(1, Word(vecCamera, nBase));
    EXPECT_EQ(100 * c + 1, Word(vecCamera, nBase + 4));    // WdrMode
    EXPECT_EQ(100 * c + 9, Word(vecCamera, nBase + 36));   // GainStep
    EXPECT_EQ(100 * c + 20, Word(vecCamera, nBase + 80));  // DefogLevel
  }
  EXPECT_EQ(0, Word(vecCamera, 4 + 84));  // channel 1 was sent empty
  EXPECT_TRUE(CfgTest::ZeroFrom(*pCamera, 1348));
}

TEST(CfgCameraElcTest, APositionReplyLeavesNothingBehindTheLibrarysRecord) {
  // The decoder's output is read directly here, without AsCaller. The position record ends after
  // the orientation at 16, so everything from byte 20 on must be zero.
  auto pReply = CfgTest::DecodeGetReply(CfgTest::GetReplyBody(
      115, 5, 20,
      XmlElement("CPacketPTZCoodinate")
          .Attr("H_coordinate", "1.500000")
          .Attr("V_coordinate", "2.000000")
          .Attr("multiplecoord", "3.000000")
          .Attr("Orientation", 4)
          .Print()));
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(1u, CfgTest::WordAt(reinterpret_cast<const uint8_t*>(pReply->m_cfgInfo.m_acConfig), 0));
  EXPECT_EQ(4u, CfgTest::WordAt(reinterpret_cast<const uint8_t*>(pReply->m_cfgInfo.m_acConfig), 16));
  EXPECT_TRUE(CfgTest::ZeroFrom(*pReply, 20));
}

TEST(CfgCameraElcTest, SetsTakeTheFormOfTheRequestsLength) {
  struct tagCase {
    const char* pszName;
    uint32_t dwAssist;
    std::vector<Field> vecFields;
    uint32_t dwLength;
    std::vector<std::string> vecPresent;
    std::vector<std::string> vecAbsent;
  };
  // Offsets follow the layouts above: NorthSet is at 4 + 8 + 4 * 17 = 80, the library's FocusMode
  // at 84, the first device's OpenThreshold at 1284 + 4 + 12 = 1300, and GainStep at 4 + 36 = 40.
  const tagCase aCases[] = {
      {"camera main block",
       1,
       {U32(0, 1), U32(4, 1), U32(8, 1), I32(12, 1), I32(80, 1), U32(1284, 1), U32(1288, 1), I32(1300, 45)},
       6468,
       {"DigitZoom=\"1\"", "NorthSet=\"1\"", "OpenThreshold=\"45\""},
       {"FocusMode"}},
      {"library main block",
       1,
       {U32(0, 1), U32(4, 1), U32(8, 1), I32(12, 1), I32(84, 3)},
       6532,
       {"DigitZoom=\"1\"", "FocusMode=\"3\""},
       {}},
      {"camera image block",
       5,
       {U32(0, 1), U32(4, 1), I32(8, 2), I32(40, 1), I32(44, -1), I32(48, -1)},
       1348,
       {"<PtzElcImageCh_0 WdrMode=\"2\"", "GainStep=\"1\" BrightnessStep=\"-1\" ExposureCompensation=\"-1\""},
       {"H_coordinate"}},
      {"library position", 5, {U32(0, 1), I32(16, 2)}, 20, {"Orientation=\"2\""}, {"PtzElcImageCh"}},
  };
  for (const tagCase& c : aCases) {
    SCOPED_TRACE(c.pszName);
    const CfgTest::EncodedSet encoded =
        CfgTest::EncodeSet(116, c.dwAssist, CfgTest::RecordImage(c.dwLength, c.vecFields), c.dwLength);
    EXPECT_EQ(0, encoded.iTranslationResult);
    for (const std::string& strText : c.vecPresent) EXPECT_NE(std::string::npos, encoded.strBody.find(strText)) << strText;
    for (const std::string& strText : c.vecAbsent) EXPECT_EQ(std::string::npos, encoded.strBody.find(strText)) << strText;
  }
}

}  // namespace
