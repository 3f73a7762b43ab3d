#include <gtest/gtest.h>

#include "CfgBlockTestSupport.h"
#include "CfgGoldenCases.h"

namespace {

using CfgTest::Bytes;
using CfgTest::I32;
using CfgTest::RecordImage;
using CfgTest::U32;

std::string List(const char* pszPart, const char* pszCount, const char* pszArray,
                 const std::string& strFirst, int iCount) {
  std::string text = std::string("<") + pszPart + " " + pszCount + "=\"1\">\n    <" + pszArray +
                     ">\n" + CfgTest::Indented(strFirst, 2);
  for (int i = 1; i < iCount; ++i) {
    text += "        <" + std::string(pszArray) + "_" + std::to_string(i) + " />\n";
  }
  return text + "    </" + pszArray + ">\n</" + pszPart + ">";
}

// An output stops reading at its first missing attribute: it stays invalid, the attributes before
// keep the reply's values and those after it read 0 even when the reply carries them.
TEST(CfgDisplayDevicesTest, OutputReadsUpToItsFirstMissingAttribute) {
  CfgTest::DecodedGet vga = CfgTest::GetFromReply(
      143, 0x1, 264,
      List("VGAParaCfg", "VGACount", "VGAPara",
           "<VGAPara_0 Resolution=\"5\" DeviceIndex=\"3\" />", 8));
  EXPECT_EQ(0, vga.iTranslationResult);
  EXPECT_EQ(RecordImage(264, {U32(0, 1), I32(4, 1), U32(8, 0), I32(12, 5)}), vga.record);

  CfgTest::DecodedGet tv = CfgTest::GetFromReply(
      143, 0x2, 392,
      List("VOOutCfg", "TVCount", "VOOut",
           "<VOOut_0 VideoFormat=\"2\" Leftffset=\"4\" Rightffset=\"6\" Bottomffset=\"8\" "
           "ResolutionCap=\"9\" DeviceIndex=\"1\" />",
           8));
  EXPECT_EQ(RecordImage(392, {U32(0, 1), I32(4, 1), U32(8, 0), I32(12, 2), I32(16, 4), I32(20, 6)}),
            tv.record);
}

// The four further words of each output belong to the record only: a set does not send them and a
// get leaves them 0.
TEST(CfgDisplayDevicesTest, FurtherWordsStayOutOfTheXml) {
  Bytes record = RecordImage(264, {U32(0, 1), I32(4, 1), U32(8, 1), I32(12, 1), I32(16, 2),
                                   U32(20, 3), U32(24, 0xA1), U32(28, 0xA2), U32(32, 0xA3),
                                   U32(36, 0xA4)});
  CfgTest::SentSet sent = CfgTest::SetOfRecord(144, 0x1, record);
  EXPECT_EQ(0, sent.iTranslationResult);
  EXPECT_NE(std::string::npos,
            sent.strElement.find("<VGAPara_0 Resolution=\"1\" ResolutionCap=\"2\" DeviceIndex=\"3\" />"));
  CfgTest::DecodedGet got = CfgTest::GetFromReply(143, 0x1, 264, sent.strElement);
  EXPECT_EQ(RecordImage(264, {U32(0, 1), I32(4, 1), U32(8, 1), I32(12, 1), I32(16, 2), U32(20, 3)}),
            got.record);
}

// A block without its count still reads its outputs, and sends none of them while its flag is 0.
TEST(CfgDisplayDevicesTest, ArrayIsReadWithoutTheCountButSentOnlyWithIt) {
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(
      143, 0x1, 264,
      "<VGAParaCfg>\n    <VGAPara>\n        <VGAPara_0 Resolution=\"5\" ResolutionCap=\"6\" "
      "DeviceIndex=\"7\" />\n    </VGAPara>\n</VGAParaCfg>");
  EXPECT_EQ(RecordImage(264, {U32(8, 1), I32(12, 5), I32(16, 6), U32(20, 7)}), got.record);
  EXPECT_EQ(7u, log.Count("Failed"));  // VGAPara_1 to VGAPara_7
  EXPECT_EQ("<VGAParaCfg />", CfgTest::SetOfRecord(144, 0x1, got.record).strElement);
}

}  // namespace
