// Mirrow's configuration catalogue, in the test program's process (which carries Mirrow's edition
// and therefore its catalogue): the ids it refuses, its own parts from record to XML and back,
// and the part forms of the extended storage block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "CCfgCatalogue.h"
#include "CCfgInfoTranslation.h"
#include "CfgBlockTestSupport.h"
#include "CfgGoldenCases.h"
#include "MirrowConfig.h"

namespace {

using CfgTest::Bytes;
using CfgTest::Field;
using CfgTest::I32;
using CfgTest::RecordImage;
using CfgTest::U32;
using CmdPacket::CCfgInfoTranslation;

constexpr uint32_t kWhole = 0xFFFFFFFF;
const char* const kGetOperation = "CmdPacket::CCfgInfoTranslation::CfgPacketToStruct";
const char* const kSetOperation = "CmdPacket::CCfgInfoTranslation::CfgStructToPacket";

TEST(MirrowCfgCatalogueTest, MirrowsCatalogueIsInUse) {
  EXPECT_NE(&CmdPacket::CCfgCatalogue::Standard(), &CmdPacket::CCfgCatalogue::Active());
  EXPECT_TRUE(CmdPacket::CCfgCatalogue::Active().bRefuseUnknownIds);
}

// A request for an id or a part that Mirrow does not have.
struct RefusedCase {
  const char* pszName;
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
};
void PrintTo(const RefusedCase& param, std::ostream* pStream) { *pStream << param.pszName; }

const RefusedCase kRefused[] = {
    {"record_stream_other_bit", 109, 0x4},
    {"ptz_unlisted_bit", 113, 0x2},
    {"decoder_status_has_no_set", 147, kWhole},  // its set id 148 is no id
    {"alarm_server", 231, kWhole},
    {"alarm_server_part", 231, 0x1},
    {"gb28181_recorder", 308, kWhole},
    {"gb28181_recorder_part", 308, 1},
    {"guard", 402, kWhole},
    {"ftp", 404, kWhole},
    {"quorra_time", 406, kWhole},
    {"sh_ferrow_part", 103, 0x80},
    {"names_2_array", 105, 0x100},
};

class MirrowCfgRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// A get logs one "Failed" line and copies nothing (147 is a get; only its set is refused); a set
// logs one line and sends no element; the check before sending refuses both alike.
TEST_P(MirrowCfgRefusedTest, FailedAndNothingCopied) {
  const RefusedCase& refused = GetParam();
  CLogCapture log;
  if (refused.dwGetCommand != 147) {
    CfgTest::DecodedGet got = CfgTest::GetFromReply(
        refused.dwGetCommand, refused.dwAssistCommand, 64,
        "<QuorraTime nMode=\"2\" />\n<StorageCfg />\n<NetNMS Enable=\"1\" />");
    EXPECT_EQ(1, got.iTranslationResult);
    EXPECT_EQ(Bytes(64, 0), got.record);
    EXPECT_TRUE(got.bZeroAfter);
    EXPECT_EQ(1u, log.Count(kGetOperation));
    EXPECT_EQ(1, CCfgInfoTranslation::CheckCommand(refused.dwGetCommand, refused.dwAssistCommand));
    EXPECT_EQ(2u, log.Count("Failed"));
    log.Clear();
  }
  Bytes record = RecordImage(64, {U32(0, 1), U32(4, 2), U32(8, 1), U32(12, 1)});
  CfgTest::SentSet sent = CfgTest::SetOfRecord(refused.dwGetCommand + 1, refused.dwAssistCommand,
                                               record);
  EXPECT_EQ(1, sent.iTranslationResult);
  EXPECT_EQ("", sent.strElement);
  EXPECT_EQ(1u, log.Count(kSetOperation));
  EXPECT_EQ(1,
            CCfgInfoTranslation::CheckCommand(refused.dwGetCommand + 1, refused.dwAssistCommand));
  EXPECT_EQ(2u, log.Count("Failed"));
}

INSTANTIATE_TEST_SUITE_P(Cases, MirrowCfgRefusedTest, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           return std::string(info.param.pszName);
                         });

TEST(MirrowCfgCatalogueTest, MirrowsPartsAndTheSharedOnesPassTheCheck) {
  const std::pair<uint32_t, uint32_t> kCarried[] = {
      {101, 0x100000}, {102, 0x100000}, {113, 0x4}, {114, 0x4},  {113, 0x1}, {115, 5},
      {116, 5},        {221, 0x1},      {222, 0x2}, {221, 0x4},  {221, 0x8}, {222, 0x8},
      {221, kWhole},   {103, 0x40},     {105, 0x4}, {106, 0x80}, {109, 0x2}, {117, kWhole},
      {107, 0x8},      {108, 0x8}};
  CLogCapture log;
  for (auto [dwMain, dwAssist] : kCarried) {
    EXPECT_EQ(0, CCfgInfoTranslation::CheckCommand(dwMain, dwAssist)) << dwMain << "/" << dwAssist;
  }
  EXPECT_EQ(0u, log.Size());
  EXPECT_EQ(sizeof(P2PCfgStruct), CCfgInfoTranslation::GetRecordSize(101, 0x100000));
  EXPECT_EQ(sizeof(PTZAbsCoordCfgStruct), CCfgInfoTranslation::GetRecordSize(113, 0x4));
  EXPECT_EQ(sizeof(PtzReplenish2Struct), CCfgInfoTranslation::GetRecordSize(115, 5));
  EXPECT_EQ(8u, CCfgInfoTranslation::GetRecordSize(221, 0x1));
}

// One of Mirrow's own parts: its record and the element a set writes and a get reads.
struct PartCase {
  const char* pszName;
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
  uint32_t dwSize;
  std::string strElement;
  std::vector<Field> fields;
};
void PrintTo(const PartCase& param, std::ostream* pStream) { *pStream << param.pszName; }

std::vector<Field> P2PFields() {
  std::vector<Field> fields = {U32(0, 1), I32(4, 1)};
  for (uint32_t i = 0; i < 8; ++i) fields.push_back(U32(8 + 4 * i, 10 + i));
  fields.back() = U32(36, 0xFFFFFFFF);
  return fields;
}

// One value of an array entry: its attribute and its place in the entry's record.
struct EntryValue {
  const char* pszName;
  uint32_t dwOffset;
};

// A block of one array of 16 entries, entries 0 and 15 holding values (in the attribute order of
// `values`), the 14 between them empty.
PartCase SixteenEntryPart(const char* pszCase, uint32_t dwGetCommand, uint32_t dwAssistCommand,
                          uint32_t dwSize, const std::string& strBlock,
                          const std::string& strCaption, uint32_t dwEntrySize,
                          const std::vector<EntryValue>& values) {
  PartCase part{pszCase, dwGetCommand, dwAssistCommand, dwSize,
                "<" + strBlock + ">\n    <" + strCaption + ">\n", {U32(0, 1)}};
  for (uint32_t e = 0; e < 16; ++e) {
    std::string strEntry = strCaption + "_" + std::to_string(e);
    if (e != 0 && e != 15) {
      part.strElement += "        <" + strEntry + " />\n";
      continue;
    }
    uint32_t dwAt = 4 + dwEntrySize * e;
    part.fields.push_back(U32(dwAt, 1));
    part.strElement += "        <" + strEntry;
    int32_t iValue = static_cast<int32_t>(e) * 100 - 3;
    for (const EntryValue& value : values) {
      part.fields.push_back(I32(dwAt + value.dwOffset, iValue));
      part.strElement += std::string(" ") + value.pszName + "=\"" + std::to_string(iValue) + "\"";
      ++iValue;
    }
    part.strElement += " />\n";
  }
  part.strElement += "    </" + strCaption + ">\n</" + strBlock + ">";
  return part;
}

PartCase ReplenishCase() {
  std::vector<EntryValue> values;
  uint32_t dwOffset = 4;
  for (const char* pszName :
       {"WideDyn", "WDRParaProbeLv", "WDRParaShadowLv", "WDRParaHighlightLv", "WDRParaExposureLv",
        "FocusMode", "FocusLowerLimit", "HighSensitivity", "Gain", "Lum", "ExpComp", "Compass",
        "DenoiseMode", "DenoiseIntensity", "DenoiseLv", "StrongDenoiseDynaicAdaptEn",
        "StrongDenoiseCurFrame", "StrongDenoiseRefFrame"}) {
    values.push_back({pszName, dwOffset});
    dwOffset += 4;
  }
  return SixteenEntryPart("ptz_replenish_2", 115, 5, sizeof(PtzReplenish2Struct), "PtzReplenish_2",
                          "Content1", 76, values);
}

// The user image modes: the XML order differs from the record's.
PartCase UserModesCase() {
  return SixteenEntryPart("user_image_modes", 105, 0x200, sizeof(ImageUserDefModeCfgStruct),
                          "UserDefModeCfg", "UserDefMode", 44,
                          {{"WhiteBalance", 4}, {"BlueGain", 12}, {"RedGain", 8},
                           {"DeNoiseLv2D", 16}, {"DeNoiseLv3D", 20}, {"MaxGain", 28},
                           {"Sharpness", 24}, {"MaxShutter", 32}, {"ExposalMode", 36},
                           {"WideDynLv", 40}});
}

std::vector<PartCase> PartCases() {
  return {
      UserModesCase(),
      {"p2p", 101, 0x100000, 40,
       "<P2PConfig Enable=\"1\">\n"
       "    <Reserve Reserve_0=\"10\" Reserve_1=\"11\" Reserve_2=\"12\" Reserve_3=\"13\" "
       "Reserve_4=\"14\" Reserve_5=\"15\" Reserve_6=\"16\" Reserve_7=\"-1\" />\n"
       "</P2PConfig>",
       P2PFields()},
      {"ptz_absolute",
       113,
       0x4,
       36,
       "<PTZAbsCfg Pan=\"-1800\" Tilt=\"450\" Zoom=\"30\" SensorWidth=\"5760\" "
       "SensorHeight=\"3240\" SensorMinF=\"4300\" SensorMaxF=\"129000\" CompassOffset=\"-7\" />",
       {U32(0, 1), I32(4, -1800), I32(8, 450), I32(12, 30), I32(16, 5760), I32(20, 3240),
        I32(24, 4300), I32(28, 129000), I32(32, -7)}},
      ReplenishCase(),
      {"storage_work_mode", 221, 0x1, 8, "<WorkMode WorkMode=\"3\" />", {U32(0, 1), I32(4, 3)}},
  };
}

class MirrowCfgPartTest : public ::testing::TestWithParam<PartCase> {};

// Record to element (the golden text), element to record: the same bytes, nothing beyond.
TEST_P(MirrowCfgPartTest, RecordToXmlAndBack) {
  const PartCase& part = GetParam();
  Bytes record = RecordImage(part.dwSize, part.fields);
  CLogCapture log;
  CfgTest::SentSet sent = CfgTest::SetOfRecord(part.dwGetCommand + 1, part.dwAssistCommand, record);
  EXPECT_EQ(0, sent.iTranslationResult);
  EXPECT_EQ(part.strElement, sent.strElement);
  CfgTest::DecodedGet got =
      CfgTest::GetFromReply(part.dwGetCommand, part.dwAssistCommand, part.dwSize, sent.strElement);
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_EQ(record, got.record);
  EXPECT_TRUE(got.bZeroAfter);
  EXPECT_EQ(part.dwSize, got.dwConfigLen);
  EXPECT_EQ(0u, log.Count("Failed"));
}

INSTANTIATE_TEST_SUITE_P(Cases, MirrowCfgPartTest, ::testing::ValuesIn(PartCases()),
                         [](const ::testing::TestParamInfo<PartCase>& info) {
                           return std::string(info.param.pszName);
                         });

// Decode rules of the leaf blocks, as XML cases: what one reply holds, and the record it gives.
struct DecodeCase {
  const char* pszName;
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
  uint32_t dwSize;
  std::string strElement;
  std::vector<Field> fields;
};
void PrintTo(const DecodeCase& param, std::ostream* pStream) { *pStream << param.pszName; }

const DecodeCase kDecodeCases[] = {
    // The reserve words must come too for the switch to count.
    {"p2p_without_reserve", 101, 0x100000, 40, "<P2PConfig Enable=\"1\" />", {I32(4, 1)}},
    {"p2p_missing", 101, 0x100000, 40, "<NetEth />", {}},
    // Reading stops at the first missing value; what came before it stays, without the flag.
    {"ptz_absolute_without_tilt", 113, 0x4, 36, "<PTZAbsCfg Pan=\"5\" Zoom=\"7\" />", {I32(4, 5)}},
    // The container counts when its array is there, whatever its entries hold.
    {"replenish_empty_array", 115, 5, sizeof(PtzReplenish2Struct),
     "<PtzReplenish_2>\n    <Content1 />\n</PtzReplenish_2>", {U32(0, 1)}},
    {"replenish_without_array", 115, 5, sizeof(PtzReplenish2Struct), "<PtzReplenish_2 />", {}},
    {"disk_mark", 221, 0x8, 8, "<DiskMark VerifyMark=\"21930\" />", {U32(0, 1), I32(4, 21930)}},
    // A mode without "MaxGain": the five values before the gap as read, the rest 0, not valid.
    {"user_mode_without_max_gain", 105, 0x200, sizeof(ImageUserDefModeCfgStruct),
     "<UserDefModeCfg>\n    <UserDefMode>\n        <UserDefMode_2 WhiteBalance=\"1\" BlueGain=\"2\" "
     "RedGain=\"3\" DeNoiseLv2D=\"4\" DeNoiseLv3D=\"5\" Sharpness=\"6\" MaxShutter=\"7\" "
     "ExposalMode=\"8\" WideDynLv=\"9\" />\n    </UserDefMode>\n</UserDefModeCfg>",
     {U32(0, 1), I32(4 + 88 + 4, 1), I32(4 + 88 + 12, 2), I32(4 + 88 + 8, 3), I32(4 + 88 + 16, 4),
      I32(4 + 88 + 20, 5)}},
};

class MirrowCfgDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(MirrowCfgDecodeTest, ReplyGivesTheRecord) {
  const DecodeCase& decode = GetParam();
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(decode.dwGetCommand, decode.dwAssistCommand,
                                                  decode.dwSize, decode.strElement);
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_EQ(RecordImage(decode.dwSize, decode.fields), got.record);
  EXPECT_TRUE(got.bZeroAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, MirrowCfgDecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                           return std::string(info.param.pszName);
                         });

// Each get builds its own block: a second reply that lacks the values reads none of the first's.
TEST(MirrowCfgCatalogueTest, SecondGetSeesNothingOfTheFirst) {
  const std::string strFull =
      "<PTZAbsCfg Pan=\"1\" Tilt=\"2\" Zoom=\"3\" SensorWidth=\"4\" SensorHeight=\"5\" "
      "SensorMinF=\"6\" SensorMaxF=\"7\" CompassOffset=\"8\" />";
  EXPECT_EQ(1u, CfgTest::WordAt(CfgTest::GetFromReply(113, 0x4, 36, strFull).record.data(), 0));
  EXPECT_EQ(Bytes(36, 0), CfgTest::GetFromReply(113, 0x4, 36, "<NetEth />").record);
}

// The verification mark is only read: a set carries the envelope alone and succeeds.
TEST(MirrowCfgCatalogueTest, DiskMarkSetSendsTheEnvelopeAlone) {
  Bytes record = RecordImage(8, {U32(0, 1), I32(4, 21930)});
  CLogCapture log;
  CfgTest::EncodedSet encoded = CfgTest::EncodeSet(222, 0x8, record, 8);
  EXPECT_EQ(0, encoded.iTranslationResult);
  EXPECT_EQ(CfgTest::SetBody(222, 0x8, 8, ""), encoded.strBody);
  EXPECT_EQ(0u, log.Count("Failed"));
}

// The disks and the disk groups of the part forms lie where the whole block has them, each
// element at its own place: the first and the last disk (and group) come back apart.
TEST(MirrowCfgCatalogueTest, DiskPartsKeepEachElementAtItsPlace) {
  using namespace CfgTest::StorageAt;
  constexpr uint32_t kSize = sizeof(StorageCfgEXStruct);
  constexpr uint32_t kGroupSize = 536;
  std::vector<Field> fields = CfgTest::StorageEXFields();
  for (const Field& field : CfgTest::Shifted(
           {U32(0, 1), I32(4, 1), I32(8, 31), I32(12, 0x0F00), I32(16, 9), I32(20, 1),
            CfgTest::Text(24, "sdz1")},
           kDiskGroupArray + kGroupSize * 31)) {
    fields.push_back(field);
  }
  Bytes whole = RecordImage(kSize, fields);
  struct {
    uint32_t dwAssistCommand;
    uint32_t dwFrom;
    uint32_t dwTo;
  } const kParts[] = {{0x2, kDiskArray, kDiskGroupArray}, {0x4, kDiskGroupArray, kSize}};
  for (const auto& part : kParts) {
    SCOPED_TRACE(part.dwAssistCommand);
    CfgTest::SentSet sent = CfgTest::SetOfRecord(222, part.dwAssistCommand, whole);
    EXPECT_EQ(0, sent.iTranslationResult);
    CfgTest::DecodedGet got =
        CfgTest::GetFromReply(221, part.dwAssistCommand, kSize, sent.strElement);
    EXPECT_EQ(0, got.iTranslationResult);
    Bytes expected(kSize, 0);
    expected[0] = 1;
    std::copy(whole.begin() + part.dwFrom, whole.begin() + part.dwTo,
              expected.begin() + part.dwFrom);
    EXPECT_EQ(expected, got.record);
  }
}

// A whole block that is the first build's without some of its last children.
struct ShorterCase {
  const char* pszGolden;  // the first build's golden case
  uint32_t dwSize;        // Mirrow's record
  std::vector<std::string> children;  // the children Mirrow's block does not have
};
void PrintTo(const ShorterCase& param, std::ostream* pStream) { *pStream << param.pszGolden; }

const ShorterCase kShorterCases[] = {
    {"DeviceCustom_whole", sizeof(MirrowDeviceCustomStruct), {"PTZ", "Wizard"}},
    {"NetManager_whole", sizeof(MirrowNetManagerStruct), {"SHFerrow"}},
};

// The element without the named children (each on its line, or from its line to its end tag).
std::string WithoutChildren(const std::string& strElement, const std::vector<std::string>& names) {
  std::string strOut;
  std::string strSkippingTo;
  std::istringstream lines(strElement);
  for (std::string line; std::getline(lines, line);) {
    if (!strSkippingTo.empty()) {
      if (line.find(strSkippingTo) != std::string::npos) strSkippingTo.clear();
      continue;
    }
    std::string strTrimmed = line.substr(line.find_first_not_of(' '));
    bool bSkip = false;
    for (const std::string& name : names) {
      if (strTrimmed.rfind("<" + name + " ", 0) == 0 || strTrimmed.rfind("<" + name + ">", 0) == 0) {
        bSkip = true;
        if (strTrimmed.find("/>") == std::string::npos) strSkippingTo = "</" + name + ">";
      }
    }
    if (!bSkip) strOut += line + "\n";
  }
  if (!strOut.empty()) strOut.pop_back();
  return strOut;
}

class MirrowCfgShorterTest : public ::testing::TestWithParam<ShorterCase> {};

// The first build's reply fills Mirrow's record and nothing after it (the children Mirrow lacks
// are not read); a set writes the first build's element without those children.
TEST_P(MirrowCfgShorterTest, FirstBuildsBlockWithoutTheChildren) {
  const ShorterCase& shorter = GetParam();
  CfgTest::GoldenCase standard;
  for (const CfgTest::GoldenCase& golden : CfgTest::AllGoldenCases()) {
    if (golden.strName == shorter.pszGolden) standard = golden;
  }
  ASSERT_NE(0u, standard.dwRecordSize);
  EXPECT_EQ(shorter.dwSize, CCfgInfoTranslation::GetRecordSize(standard.dwGetCommand, kWhole));
  CLogCapture log;
  CfgTest::DecodedGet got =
      CfgTest::GetFromReply(standard.dwGetCommand, kWhole, shorter.dwSize, standard.strElement);
  EXPECT_EQ(0, got.iTranslationResult);
  Bytes expected = RecordImage(standard.dwRecordSize, standard.fields);
  expected.resize(shorter.dwSize);
  EXPECT_EQ(expected, got.record);
  EXPECT_TRUE(got.bZeroAfter);

  std::string strWithout = WithoutChildren(standard.strElement, shorter.children);
  EXPECT_NE(standard.strElement, strWithout);
  EXPECT_EQ(strWithout,
            CfgTest::SetOfRecord(standard.dwGetCommand + 1, kWhole, got.record).strElement);
  EXPECT_EQ(0u, log.Count("Failed"));
}

INSTANTIATE_TEST_SUITE_P(Cases, MirrowCfgShorterTest, ::testing::ValuesIn(kShorterCases),
                         [](const ::testing::TestParamInfo<ShorterCase>& info) {
                           return std::string(info.param.pszGolden);
                         });

// The decoder channels' status: ten entries in the reply, the other 54 read as not valid with one
// "Failed" line each; the block is read only.
TEST(MirrowCfgCatalogueTest, DecoderChannelStatusOfTenChannels) {
  std::string strElement = "<DeocderChannelStatusCfg>\n    <StatusArray>\n";
  std::vector<Field> fields = {U32(0, 1)};
  for (uint32_t c = 0; c < 10; ++c) {
    std::string strIp = "10.0.0." + std::to_string(c + 1);
    strElement += "        <StatusArray_" + std::to_string(c) + " SourceDeviceIP=\"" + strIp +
                  "\" SourceDeviceChannel=\"" + std::to_string(c) + "\" Bitrate=\"" +
                  std::to_string(2048 + c) + "\" Status=\"" + std::to_string(c % 3) + "\" />\n";
    uint32_t dwAt = 4 + 32 * c;
    fields.insert(fields.end(), {U32(dwAt, 1), CfgTest::Text(dwAt + 4, strIp), U32(dwAt + 20, c),
                                 U32(dwAt + 24, 2048 + c), U32(dwAt + 28, c % 3)});
  }
  strElement += "    </StatusArray>\n</DeocderChannelStatusCfg>";
  constexpr uint32_t kSize = sizeof(DecoderChannelStatusCfgStruct);
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(147, kWhole, kSize, strElement);
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_EQ(RecordImage(kSize, fields), got.record);
  EXPECT_TRUE(got.bZeroAfter);
  EXPECT_EQ(54u, log.Count("Failed"));
  EXPECT_EQ(kSize, CCfgInfoTranslation::GetRecordSize(147, kWhole));
  // A second reply of two entries shows nothing of the first's other eight.
  std::string strShort = "<DeocderChannelStatusCfg>\n    <StatusArray>\n"
                         "        <StatusArray_0 SourceDeviceIP=\"10.9.9.9\" "
                         "SourceDeviceChannel=\"5\" Bitrate=\"1\" Status=\"2\" />\n"
                         "    </StatusArray>\n</DeocderChannelStatusCfg>";
  got = CfgTest::GetFromReply(147, kWhole, kSize, strShort);
  EXPECT_EQ(RecordImage(kSize, {U32(0, 1), U32(4, 1), CfgTest::Text(8, "10.9.9.9"), U32(24, 5),
                                U32(28, 1), U32(32, 2)}),
            got.record);
}

// The device settings: the first build's children with the NTP settings after them, the video
// profile's words (229 and 230) left as they are, the first build's "DvrAlias_1" two words later.
TEST(MirrowCfgCatalogueTest, DeviceSettingsCarryTheNtpSettings) {
  CfgTest::GoldenCase standard;
  for (const CfgTest::GoldenCase& golden : CfgTest::AllGoldenCases()) {
    if (golden.strName == "DeviceCfg_whole") standard = golden;
  }
  ASSERT_EQ(1740u, standard.dwRecordSize);
  constexpr uint32_t kSize = sizeof(MirrowDeviceCfgStruct);
  EXPECT_EQ(kSize, CCfgInfoTranslation::GetRecordSize(125, kWhole));
  std::string strElement = standard.strElement;
  strElement.insert(strElement.rfind("</DeviceCfg>"),
                    "    <NTPSetting EnableNTP=\"1\" TimeSvr=\"pool.ntp.org\">\n"
                    "        <NTPInterval NTPIntv=\"60\" />\n"
                    "    </NTPSetting>\n");
  Bytes first = RecordImage(1740, standard.fields);
  Bytes expected(first.begin(), first.begin() + 916);
  expected.resize(924, 0);
  expected.insert(expected.end(), first.begin() + 916, first.end());
  Bytes ntp = RecordImage(80, {U32(0, 1), I32(4, 1), CfgTest::Text(8, "pool.ntp.org"),
                               U32(72, 1), I32(76, 60)});
  expected.insert(expected.end(), ntp.begin(), ntp.end());
  ASSERT_EQ(kSize, expected.size());
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(125, kWhole, kSize, strElement);
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_EQ(expected, got.record);
  EXPECT_TRUE(got.bZeroAfter);
  EXPECT_EQ(strElement, CfgTest::SetOfRecord(126, kWhole, got.record).strElement);
  EXPECT_EQ(0u, log.Count("Failed"));

  // The interval alone makes the settings count; the values it lacks read 0.
  CfgTest::DecodedGet onlyInterval = CfgTest::GetFromReply(
      125, kWhole, kSize,
      "<DeviceCfg>\n    <NTPSetting>\n        <NTPInterval NTPIntv=\"30\" />\n    </NTPSetting>\n"
      "</DeviceCfg>");
  const uint8_t* pNtp = onlyInterval.record.data() + offsetof(MirrowDeviceCfgStruct, NTPSetting);
  EXPECT_EQ(1u, CfgTest::WordAt(pNtp, 0));
  EXPECT_EQ(0u, CfgTest::WordAt(pNtp, 4));
  EXPECT_EQ(1u, CfgTest::WordAt(pNtp, 72));
  EXPECT_EQ(30u, CfgTest::WordAt(pNtp, 76));
}

// The decoder block: the first build's reply with the camera-module supplement after it. The
// camera modules take 20 words a channel (FocusMode is not read and not written), the supplement
// sits from word 2196; a set writes the reply's element without FocusMode, and reads back alike.
TEST(MirrowCfgCatalogueTest, DecoderBlockWithoutFocusModeAndWithTheSupplement) {
  CfgTest::GoldenCase standard;
  for (const CfgTest::GoldenCase& golden : CfgTest::AllGoldenCases()) {
    if (golden.strName == "DecoderCfg_whole") standard = golden;
  }
  ASSERT_EQ(8848u, standard.dwRecordSize);
  constexpr uint32_t kSize = sizeof(MirrowDecoderCfgStruct);
  EXPECT_EQ(kSize, CCfgInfoTranslation::GetRecordSize(115, kWhole));
  PartCase replenish = ReplenishCase();
  std::string strElement = standard.strElement;
  strElement.insert(strElement.rfind("</DecoderCfg>"), CfgTest::Indented(replenish.strElement, 1));
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(115, kWhole, kSize, strElement);
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_TRUE(got.bZeroAfter);
  Bytes first = RecordImage(8848, standard.fields);
  EXPECT_TRUE(std::equal(first.begin(), first.begin() + 1992, got.record.begin()));
  const uint8_t* pElc = got.record.data() + offsetof(MirrowDecoderCfgStruct, PtzElc);
  EXPECT_EQ(1u, CfgTest::WordAt(pElc, 0));
  for (uint32_t c : {0u, 15u}) {
    const uint8_t* pChannel = pElc + 4 + 80 * c;
    EXPECT_EQ(1u, CfgTest::WordAt(pChannel, 0));
    EXPECT_EQ(1u, CfgTest::WordAt(pChannel, 4));
    for (uint32_t v = 0; v < 18; ++v) EXPECT_EQ(20 * c + v + 1, CfgTest::WordAt(pChannel, 8 + 4 * v));
  }
  // The temperatures follow the 16 shorter channels at their own place.
  EXPECT_TRUE(std::equal(first.begin() + 1992 + 1348, first.begin() + 1992 + 6532,
                         pElc + offsetof(MirrowPtzElcStruct, PtzElcTemperature)));
  Bytes supplement = RecordImage(sizeof(PtzReplenish2Struct), replenish.fields);
  EXPECT_TRUE(std::equal(supplement.begin(), supplement.end(),
                         got.record.begin() + offsetof(MirrowDecoderCfgStruct, PtzReplenish_2)));

  // Without the camera modules' FocusMode; the supplement's FocusMode stays.
  std::string strWithout;
  for (std::size_t at = 0; at < strElement.size();) {
    std::size_t sony = strElement.find("<PtzElcSony ", at);
    if (sony == std::string::npos) {
      strWithout += strElement.substr(at);
      break;
    }
    std::size_t end = strElement.find(" />", sony);
    std::size_t focusInSony = strElement.find(" FocusMode=\"", sony);
    strWithout += strElement.substr(at, focusInSony - at);
    at = strElement.find('"', focusInSony + 12) + 1;
    EXPECT_EQ(end, at);
  }
  CfgTest::SentSet sent = CfgTest::SetOfRecord(116, kWhole, got.record);
  EXPECT_EQ(strWithout, sent.strElement);
  EXPECT_EQ(got.record, CfgTest::GetFromReply(115, kWhole, kSize, sent.strElement).record);
  EXPECT_EQ(0u, log.Count("Failed"));
}

// The compression block: every stream carries its group of pictures, at its place in the 916-word
// record. A set writes the VGA streams' ones from the record too (not from an earlier get).
TEST(MirrowCfgCatalogueTest, CompressionStreamsCarryTheirGroupOfPictures) {
  constexpr uint32_t kSize = sizeof(MirrowCompressCfgStruct);
  EXPECT_EQ(kSize, CCfgInfoTranslation::GetRecordSize(107, kWhole));
  auto W = [](uint32_t dwWord, int32_t iValue) { return I32(4 * dwWord, iValue); };
  // Channel 1 (from word 49): the times, the auxiliary stream and the third recording stream;
  // VGA stream 15 (from word 905).
  std::vector<Field> fields = {W(0, 1),    W(1, 1),    W(2, 4),    W(49, 1),   W(50, 10),
                               W(51, 5),   W(56, 1),   W(57, 1),   W(58, 25),  W(59, 512),
                               W(60, 1),   W(61, 50),  W(84, 1),   W(85, 30),  W(86, 4096),
                               W(87, 1024), W(88, 2),  W(89, 7),   W(90, 1),   W(91, 3),
                               W(92, 1),   W(93, 1),   W(94, 60),  W(739, 1),  W(905, 1),
                               W(906, 15), W(907, 2048), W(908, 512), W(909, 1), W(910, 5),
                               W(911, 0),  W(912, 4),  W(913, 0),  W(914, 1),  W(915, 77)};
  Bytes record = RecordImage(kSize, fields);
  CLogCapture log;
  CfgTest::SentSet sent = CfgTest::SetOfRecord(108, kWhole, record);
  EXPECT_EQ(0, sent.iTranslationResult);
  for (const char* pszPart :
       {"<AuxCompressInfo Enalbe=\"1\" VideoBitrate=\"512\" VideoFrameRate=\"25\">\n"
        "                <ExCompressInfo GovLength=\"50\" />",
        "<RecordPara_2 BitrateType=\"1\" PicQuality=\"3\" Quotiety=\"2\" Resolution=\"7\" "
        "StreamType=\"1\" VideoBitrateH=\"4096\" VideoBitrateL=\"1024\" VideoFrameRate=\"30\">\n"
        "                    <ExCompressInfo GovLength=\"60\" />",
        "<VGANet_15 BitrateType=\"0\" PicQuality=\"4\" Quotiety=\"1\" Resolution=\"5\" "
        "StreamType=\"0\" VideoBitrateH=\"2048\" VideoBitrateL=\"512\" VideoFrameRate=\"15\">\n"
        "                <ExCompressInfo GovLength=\"77\" />"}) {
    EXPECT_NE(std::string::npos, sent.strElement.find(pszPart)) << pszPart << "\n" << sent.strElement;
  }
  CfgTest::DecodedGet got = CfgTest::GetFromReply(107, kWhole, kSize, sent.strElement);
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_TRUE(got.bZeroAfter);
  for (const Field& field : fields) {
    EXPECT_EQ(field.dwValue, CfgTest::WordAt(got.record.data(), field.dwOffset))
        << "word " << field.dwOffset / 4;
  }
  EXPECT_EQ(sent.strElement, CfgTest::SetOfRecord(108, kWhole, got.record).strElement);
}

// The record regions of interest: channel 2 (from word 105) with its level and two rectangles,
// the other channels empty; record to XML and back gives the same words.
TEST(MirrowCfgCatalogueTest, RegionsOfInterestGoOutAndComeBack) {
  constexpr uint32_t kSize = sizeof(CompressROICfgStruct);
  EXPECT_EQ(kSize, CCfgInfoTranslation::GetRecordSize(107, 0x8));
  auto W = [](uint32_t dwWord, int32_t iValue) { return I32(4 * dwWord, iValue); };
  const uint32_t c = 1 + 52 * 2;
  std::vector<Field> fields = {W(0, 1),          W(c, 1),          W(c + 1, 3),      W(c + 2, 1),
                               W(c + 3, 1),      W(c + 4, 1),      W(c + 5, 1),      W(c + 6, 10),
                               W(c + 7, 20),     W(c + 8, 110),    W(c + 9, 120),    W(c + 46, 1),
                               W(c + 47, 0),     W(c + 48, 300),   W(c + 49, 310),   W(c + 50, 400),
                               W(c + 51, 410)};
  Bytes record = RecordImage(kSize, fields);
  CLogCapture log;
  CfgTest::SentSet sent = CfgTest::SetOfRecord(108, 0x8, record);
  EXPECT_EQ(0, sent.iTranslationResult);
  for (const char* pszPart :
       {"<RecordROICfg>\n    <RecordROI>\n", "<RecordROI_2 RecordROIQua=\"3\">\n",
        "<RecordROIArea EnableMosaic=\"1\">", "HideAreaBottomRightX=\"110\"", "HideAreaTopLeftY=\"310\""}) {
    EXPECT_NE(std::string::npos, sent.strElement.find(pszPart)) << pszPart << "\n" << sent.strElement;
  }
  CfgTest::DecodedGet got = CfgTest::GetFromReply(107, 0x8, kSize, sent.strElement);
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_TRUE(got.bZeroAfter);
  // A channel that was not sent decodes to the privacy-mask defaults (EnableMosaic -1).
  std::vector<Field> expected = fields;
  for (uint32_t dwChannel = 0; dwChannel < 16; ++dwChannel) {
    if (dwChannel != 2) expected.push_back(W(1 + 52 * dwChannel + 3, -1));
  }
  for (const Field& field : expected) {
    EXPECT_EQ(field.dwValue, CfgTest::WordAt(got.record.data(), field.dwOffset)) << "word " << field.dwOffset / 4;
  }
  EXPECT_EQ(0u, log.Count("Failed"));
}

// A channel without its level is not valid, but its rectangles are still read.
TEST(MirrowCfgCatalogueTest, RegionOfInterestWithoutItsLevelKeepsItsRectangles) {
  const std::string strReply =
      "<RecordROICfg>\n    <RecordROI>\n        <RecordROI_5>\n"
      "            <RecordROIArea EnableMosaic=\"1\">\n                <MosaicInfo>\n"
      "                    <MosaicInfo_0 Enable=\"1\" HideAreaTopLeftX=\"4\" HideAreaTopLeftY=\"5\" "
      "HideAreaBottomRightX=\"6\" HideAreaBottomRightY=\"7\" />\n"
      "                </MosaicInfo>\n            </RecordROIArea>\n        </RecordROI_5>\n"
      "    </RecordROI>\n</RecordROICfg>";
  CfgTest::DecodedGet got = CfgTest::GetFromReply(107, 0x8, sizeof(CompressROICfgStruct), strReply);
  ASSERT_EQ(0, got.iTranslationResult);
  const uint32_t c = 1 + 52 * 5;
  auto Word = [&](uint32_t dwWord) { return CfgTest::WordAt(got.record.data(), 4 * dwWord); };
  EXPECT_EQ(1u, Word(0));
  EXPECT_EQ(0u, Word(c));       // the channel: no level, not valid
  EXPECT_EQ(1u, Word(c + 2));   // its area block
  EXPECT_EQ(1u, Word(c + 3));   // EnableMosaic
  EXPECT_EQ(1u, Word(c + 4));   // rectangle 0
  EXPECT_EQ(7u, Word(c + 9));   // its bottom right Y
}

// The image processor: the switch after the common part's values (words 6-7), the first template
// from word 8, and in template 1 (from word 100) the lens level and the image-mode times of its
// exposure part; record to XML and back gives the same words.
TEST(MirrowCfgCatalogueTest, ImageProcessorCarriesTheSwitchLensLevelAndModeTimes) {
  constexpr uint32_t kSize = sizeof(MirrowNXP8850ISPCfgStruct);
  EXPECT_EQ(kSize, CCfgInfoTranslation::GetRecordSize(145, kWhole));
  auto W = [](uint32_t dwWord, int32_t iValue) { return I32(4 * dwWord, iValue); };
  const uint32_t t = 8 + 92;  // template 1
  std::vector<Field> fields = {W(0, 1),       W(1, 1),       W(2, 2),       W(3, 1),       W(4, 0),
                               W(5, 50),      W(6, 1),       W(7, 1),       W(t, 1),       W(t + 45, 1),
                               W(t + 46, 3),  W(t + 47, 1),  W(t + 48, 7),  W(t + 49, 128), W(t + 54, 40),
                               W(t + 55, 1),  W(t + 56, 1),  W(t + 57, 1),  W(t + 58, 3600), W(t + 59, 7200),
                               W(t + 60, 2),  W(t + 69, 1),  W(t + 70, 61200), W(t + 71, 64800), W(t + 72, 5)};
  Bytes record = RecordImage(kSize, fields);
  CLogCapture log;
  CfgTest::SentSet sent = CfgTest::SetOfRecord(146, kWhole, record);
  EXPECT_EQ(0, sent.iTranslationResult);
  for (const char* pszPart :
       {"<ISPCommon WorkMode=\"2\" VideoColor=\"1\" VideoOrientation=\"0\" InputFrequency=\"50\">\n"
        "        <EPTZ EnableEPTZ=\"1\" />",
        "<LensLevel LensLevel=\"7\" />", "<ModeTimeCfg timeModeEnable=\"1\">",
        "<modeTime_0 imageMode=\"2\" startTime=\"3600\" stopTime=\"7200\" />",
        "<modeTime_3 imageMode=\"5\" startTime=\"61200\" stopTime=\"64800\" />"}) {
    EXPECT_NE(std::string::npos, sent.strElement.find(pszPart)) << pszPart << "\n" << sent.strElement;
  }
  CfgTest::DecodedGet got = CfgTest::GetFromReply(145, kWhole, kSize, sent.strElement);
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_TRUE(got.bZeroAfter);
  for (const Field& field : fields) {
    EXPECT_EQ(field.dwValue, CfgTest::WordAt(got.record.data(), field.dwOffset)) << "word " << field.dwOffset / 4;
  }
  EXPECT_EQ(sent.strElement, CfgTest::SetOfRecord(146, kWhole, got.record).strElement);
}

// Decode rules of the added children: the switch alone makes the common part valid and leaves a
// trace line; the mode times without their array are not valid.
TEST(MirrowCfgCatalogueTest, ImageProcessorChildrenDecodeOnTheirOwn) {
  const std::string strReply =
      "<NXP8850ISPCfg>\n    <ISPCommon>\n        <EPTZ EnableEPTZ=\"1\" />\n    </ISPCommon>\n"
      "    <Template>\n        <Template_0>\n            <ExposalCfg>\n"
      "                <ModeTimeCfg timeModeEnable=\"1\" />\n            </ExposalCfg>\n"
      "        </Template_0>\n    </Template>\n</NXP8850ISPCfg>";
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(145, kWhole, sizeof(MirrowNXP8850ISPCfgStruct), strReply);
  ASSERT_EQ(0, got.iTranslationResult);
  auto Word = [&](uint32_t dwWord) { return CfgTest::WordAt(got.record.data(), 4 * dwWord); };
  EXPECT_EQ(1u, Word(1));   // the common part, by its switch
  EXPECT_EQ(1u, Word(6));   // the switch
  EXPECT_EQ(1u, Word(7));
  EXPECT_EQ(1u, Word(8 + 45));   // the exposure part, by its mode-time child
  EXPECT_EQ(0u, Word(8 + 55));   // the mode times: no array, not valid
  EXPECT_EQ(1u, Word(8 + 56));   // the switch itself was read
  EXPECT_EQ(1u, log.Count("CmdPacket::CPacketEnableEPTZ::Serialize"));
}

// The source devices: entry 3 (from word 1 + 91 * 3) with its login item, which carries no
// protocol type; one that a reply holds is not read and the item still counts.
TEST(MirrowCfgCatalogueTest, SourceDevicesLoginItemsHaveNoProtocolType) {
  constexpr uint32_t kSize = sizeof(MirrowSourceDevInfoCfgStruct);
  EXPECT_EQ(kSize, CCfgInfoTranslation::GetRecordSize(139, kWhole));
  const uint32_t e = 1 + 91 * 3;
  Bytes record(kSize, 0);
  auto Put = [&](uint32_t dwWord, uint32_t dwValue) { std::memcpy(record.data() + 4 * dwWord, &dwValue, 4); };
  Put(0, 1);
  Put(e, 1);
  Put(e + 1, 1);
  Put(e + 2, 1);
  std::memcpy(record.data() + 4 * (e + 3), "10.0.0.9", 8);
  Put(e + 3 + 64, 6036);
  std::memcpy(record.data() + 4 * (e + 3 + 65), "viewer", 6);
  std::memcpy(record.data() + 4 * (e + 3 + 73), "pw", 2);
  Put(e + 87, 4);
  CLogCapture log;
  CfgTest::SentSet sent = CfgTest::SetOfRecord(140, kWhole, record);
  EXPECT_EQ(0, sent.iTranslationResult);
  EXPECT_NE(std::string::npos,
            sent.strElement.find("<UserLoginInfo ServerIP=\"10.0.0.9\" CommandPort=\"6036\" UName=\"viewer\" "
                                 "UPass=\"pw\" />"))
      << sent.strElement;
  EXPECT_EQ(std::string::npos, sent.strElement.find("ProtocolType"));
  CfgTest::DecodedGet got = CfgTest::GetFromReply(139, kWhole, kSize, sent.strElement);
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_TRUE(got.bZeroAfter);
  EXPECT_EQ(record, got.record);

  std::string strWithType = sent.strElement;
  strWithType.replace(strWithType.find("UPass=\"pw\""), 10, "UPass=\"pw\" ProtocolType=\"2\"");
  got = CfgTest::GetFromReply(139, kWhole, kSize, strWithType);
  EXPECT_EQ(record, got.record);
}

// All user texts (105, assist 0x2): text e of the record starts at word 25 + 948 e, wide text w
// at word 7609 + 979 w.
class MirrowUserTextsTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kSize = sizeof(OSDUserAllCfgStruct);
  static constexpr uint32_t Text(uint32_t dwText) { return 25 + 948 * dwText; }
  static constexpr uint32_t Wide(uint32_t dwText) { return 7609 + 979 * dwText; }

  void Put(uint32_t dwWord, int32_t iValue) { std::memcpy(m_record.data() + 4 * dwWord, &iValue, 4); }
  int32_t Word(const Bytes& record, uint32_t dwWord) const {
    int32_t iValue = 0;
    std::memcpy(&iValue, record.data() + 4 * dwWord, 4);
    return iValue;
  }
  // Text 0 with the lattice bytes given and the length in LatticeLen.
  void FillText(int32_t nLength, const std::vector<uint8_t>& vecBytes) {
    Put(0, 1);
    Put(Text(0), 1);
    std::memcpy(m_record.data() + 4 * (Text(0) + 1), "Gate 3", 6);
    Put(Text(0) + 33, 1);
    Put(Text(0) + 34, 24);
    Put(Text(0) + 35, 16);
    std::memcpy(m_record.data() + 4 * (Text(0) + 36), vecBytes.data(), vecBytes.size());
    Put(Text(0) + 936, nLength);
  }
  static std::string LatticeOf(const std::string& strElement) {
    const std::size_t at = strElement.find("Lattice=\"");
    if (at == std::string::npos) return "<none>";
    return strElement.substr(at + 9, strElement.find('"', at + 9) - at - 9);
  }

  Bytes m_record = Bytes(kSize, 0);
};

TEST_F(MirrowUserTextsTest, LatticeTravelsAsHexadecimalDigits) {
  FillText(3, {0x0F, 0xA0, 0x01});
  CLogCapture log;
  CfgTest::SentSet sent = CfgTest::SetOfRecord(106, 0x2, m_record);
  EXPECT_EQ(0, sent.iTranslationResult);
  EXPECT_EQ("0fa001", LatticeOf(sent.strElement));
  EXPECT_NE(std::string::npos, sent.strElement.find("<OSDUserDef_0 UserDefInfo=\"Gate 3\" CharSet=\"1\""));
  EXPECT_EQ(1u, log.Count("m_cOSDUserDefArray[0].m_nLatticeLen:3"));
  CfgTest::DecodedGet got = CfgTest::GetFromReply(105, 0x2, kSize, sent.strElement);
  EXPECT_EQ(0, got.iTranslationResult);
  EXPECT_EQ(0x0F, got.record[4 * (Text(0) + 36)]);
  EXPECT_EQ(0xA0, got.record[4 * (Text(0) + 36) + 1]);
  EXPECT_EQ(0x01, got.record[4 * (Text(0) + 36) + 2]);
  EXPECT_EQ(3, Word(got.record, Text(0) + 936));
  EXPECT_EQ(1, Word(got.record, Text(0)));
  EXPECT_EQ(1u, log.Count("struAddInfo[0].nAddInfoLeftX:"));
}

TEST_F(MirrowUserTextsTest, LatticeLengthsAtTheEdges) {
  {
    FillText(0, {0x55});
    CfgTest::SentSet sent = CfgTest::SetOfRecord(106, 0x2, m_record);
    EXPECT_EQ("", LatticeOf(sent.strElement));
    CfgTest::DecodedGet got = CfgTest::GetFromReply(105, 0x2, kSize, sent.strElement);
    EXPECT_EQ(0, got.record[4 * (Text(0) + 36)]);
  }
  {
    // More than the 3600 bytes there is room for: cut there either way, with a line each.
    std::vector<uint8_t> vecBytes(3600);
    for (std::size_t i = 0; i < vecBytes.size(); ++i) vecBytes[i] = static_cast<uint8_t>(i * 7);
    FillText(4000, vecBytes);
    CLogCapture log;
    CfgTest::SentSet sent = CfgTest::SetOfRecord(106, 0x2, m_record);
    EXPECT_EQ(7200u, LatticeOf(sent.strElement).size());
    EXPECT_EQ(1u, log.Count("CPacketOSDUserDef::Serialize Write i>=DVR_MAX_UERDEF_LATTICE_BUFSIZE"));
    CfgTest::DecodedGet got = CfgTest::GetFromReply(105, 0x2, kSize, sent.strElement);
    EXPECT_EQ(1u, log.Count("CPacketOSDUserDef::Serialize Read i>=DVR_MAX_UERDEF_LATTICE_BUFSIZE"));
    EXPECT_TRUE(std::equal(vecBytes.begin(), vecBytes.end(), got.record.begin() + 4 * (Text(0) + 36)));
    EXPECT_EQ(4000, Word(got.record, Text(0) + 936));
  }
}

TEST_F(MirrowUserTextsTest, RepliesThatHoldLessThanTheyClaim) {
  const std::string strReply =
      "<OsdUserAllCfg>\n    <OSDUserDef>\n"
      "        <OSDUserDef_0 UserDefInfo=\"" + std::string(200, 'x') +
      "\" CharSet=\"0\" Width=\"8\" Height=\"8\" LatticeLen=\"4\" Lattice=\"ab1\">\n"
      "            <FontInfo FontName=\"Sans\" FontStyle=\"0\" FontSize=\"12\" />\n"
      "        </OSDUserDef_0>\n    </OSDUserDef>\n</OsdUserAllCfg>";
  CLogCapture log;
  CfgTest::DecodedGet got = CfgTest::GetFromReply(105, 0x2, kSize, strReply);
  ASSERT_EQ(0, got.iTranslationResult);
  EXPECT_EQ(1, Word(got.record, 0));  // the texts alone make the block valid
  // The 200 characters are cut to the field, ending in a zero.
  const char* pszText = reinterpret_cast<const char*>(got.record.data() + 4 * (Text(0) + 1));
  EXPECT_EQ(std::string(125, 'x'), std::string(pszText, strnlen(pszText, 126)));
  // "ab1" covers one byte and a half: 0xab, then 0x1, then 0 for what it lacks.
  EXPECT_EQ(0xAB, got.record[4 * (Text(0) + 36)]);
  EXPECT_EQ(0x01, got.record[4 * (Text(0) + 36) + 1]);
  EXPECT_EQ(0x00, got.record[4 * (Text(0) + 36) + 2]);
  EXPECT_EQ(0x00, got.record[4 * (Text(0) + 36) + 3]);
  EXPECT_EQ(1, Word(got.record, Text(0) + 937));  // its font
  // Texts 1 to 7 are missing from the array: one line each, and they read as their defaults.
  EXPECT_EQ(7u, log.Count("Failed"));
  EXPECT_EQ(0, Word(got.record, Text(1)));
  EXPECT_EQ(-1, Word(got.record, Text(1) + 33));
}

// Of the 16 wide texts only the first 8 reach the record: a get leaves the words of the others
// as they were, a set sends them with their defaults.
TEST_F(MirrowUserTextsTest, OnlyTheFirstEightWideTextsAreExchanged) {
  Put(0, 1);
  for (uint32_t w : {0u, 7u}) {
    Put(Wide(w), 1);
    Put(Wide(w) + 1, 0x4E2D | (0x6587 << 16));  // units 0 and 1
    Put(Wide(w) + 64, 2);
    Put(Wide(w) + 65, 16);
    Put(Wide(w) + 66, 16);
    Put(Wide(w) + 967, 1);
    m_record[4 * (Wide(w) + 67)] = 0x7E;
  }
  Put(Wide(12), 1);  // beyond the eight: not sent
  Put(Wide(12) + 64, 9);
  CfgTest::SentSet sent = CfgTest::SetOfRecord(106, 0x2, m_record);
  EXPECT_NE(std::string::npos, sent.strElement.find("<OSDUserDef_1_7 UserDefInfo0=\"20013\" UserDefInfo1=\"25991\""));
  EXPECT_EQ(std::string::npos, sent.strElement.find("CharSet=\"9\""));
  // A reply with all 16 wide texts set: the record keeps nothing past the eighth.
  std::string strReply = sent.strElement;
  const std::string strEmpty = "<OSDUserDef_1_12 />";
  const std::size_t at = strReply.find(strEmpty);
  ASSERT_NE(std::string::npos, at) << strReply;
  strReply.replace(at, strEmpty.size(),
                   "<OSDUserDef_1_12 CharSet=\"3\" Width=\"1\" Height=\"1\" LatticeLen=\"1\" Lattice=\"ff\" />");
  CfgTest::DecodedGet got = CfgTest::GetFromReply(105, 0x2, kSize, strReply);
  EXPECT_EQ(1, Word(got.record, Wide(7)));
  EXPECT_EQ(0x4E2D | (0x6587 << 16), Word(got.record, Wide(7) + 1));
  EXPECT_EQ(0x7E, got.record[4 * (Wide(7) + 67)]);
  EXPECT_TRUE(std::all_of(got.record.begin() + 4 * Wide(8), got.record.end(), [](uint8_t b) { return b == 0; }));
}

// The picture block: a channel's display without its values but with its added-text place counts,
// its values staying -1; the user texts sit between the names and the colours.
TEST(MirrowCfgCatalogueTest, PictureBlockCarriesTheUserTextsAndTheAddedTextPlaces) {
  constexpr uint32_t kSize = sizeof(MirrowPicCfgStruct);
  EXPECT_EQ(kSize, CCfgInfoTranslation::GetRecordSize(105, kWhole));
  const std::string strReply =
      "<PicCfg>\n    <OSDCfg>\n        <OSDCfg_3>\n            <AddInfo AddInfoLeftX=\"40\" AddInfoLeftY=\"60\" />\n"
      "        </OSDCfg_3>\n    </OSDCfg>\n    <OSDUserDef>\n"
      "        <OSDUserDef_15 UserDefInfo=\"Dock\" CharSet=\"0\" Width=\"8\" Height=\"8\" LatticeLen=\"1\" Lattice=\"c3\" />\n"
      "    </OSDUserDef>\n</PicCfg>";
  CfgTest::DecodedGet got = CfgTest::GetFromReply(105, kWhole, kSize, strReply);
  ASSERT_EQ(0, got.iTranslationResult);
  auto Word = [&](uint32_t dwWord) {
    int32_t iValue = 0;
    std::memcpy(&iValue, got.record.data() + 4 * dwWord, 4);
    return iValue;
  };
  const uint32_t o = 3 + 9 * 3;
  EXPECT_EQ(1, Word(0));
  EXPECT_EQ(1, Word(o));
  EXPECT_EQ(-1, Word(o + 1));
  EXPECT_EQ(-1, Word(o + 5));
  EXPECT_EQ(1, Word(o + 6));
  EXPECT_EQ(40, Word(o + 7));
  EXPECT_EQ(60, Word(o + 8));
  const uint32_t t = 3363 + 948 * 15;
  EXPECT_EQ(1, Word(t));
  EXPECT_EQ(0xC3, got.record[4 * (t + 36)]);
  EXPECT_EQ(1, Word(t + 936));
  // A set writes them back in the block's order.
  CfgTest::SentSet sent = CfgTest::SetOfRecord(106, kWhole, got.record);
  const std::size_t dwNames = sent.strElement.find("<ChName>");
  const std::size_t dwTexts = sent.strElement.find("<OSDUserDef>");
  const std::size_t dwColours = sent.strElement.find("<Chroma>");
  EXPECT_TRUE(dwNames < dwTexts && dwTexts < dwColours) << sent.strElement.substr(0, 2000);
  EXPECT_NE(std::string::npos, sent.strElement.find("<OSDUserDef_1>"));
  EXPECT_EQ(std::string::npos, sent.strElement.find("<Mode>"));
}

// The display devices: the picture values of each output travel in the words the first build
// keeps reserved, in the parts and in the whole block alike.
TEST(MirrowCfgCatalogueTest, DisplayOutputsCarryTheirPictureValues) {
  auto W = [](uint32_t dwWord, int32_t iValue) { return I32(4 * dwWord, iValue); };
  // VGA output 2 (from word 2 + 8 * 2) and TV output 7 (from word 2 + 12 * 7).
  const std::vector<Field> vga = {W(0, 1),      W(1, 3),      W(18, 1),     W(19, 5),
                                  W(20, 31),    W(21, 2),     W(22, 55),    W(23, 45),
                                  W(24, -10),   W(25, 60)};
  const std::vector<Field> tv = {W(0, 1),   W(1, 8),   W(86, 1),  W(87, 1),  W(88, 2),  W(89, 3),
                                 W(90, 4),  W(91, 5),  W(92, 6),  W(93, 7),  W(94, 51), W(95, 52),
                                 W(96, 53), W(97, 54)};
  struct tagCase {
    uint32_t dwAssist;
    uint32_t dwSize;
    uint32_t dwOffset;
    const std::vector<Field>* pFields;
    const char* pszEntry;
  };
  const tagCase kCases[] = {
      {0x1, sizeof(MirrowVGAParaCfgStruct), 0, &vga,
       "<VGAPara_2 Resolution=\"5\" ResolutionCap=\"31\" DeviceIndex=\"2\" Brightness=\"55\" Contrast=\"45\" "
       "Hue=\"-10\" Saturation=\"60\" />"},
      {0x2, sizeof(MirrowVOOutCfgStruct), 0, &tv,
       "<VOOut_7 VideoFormat=\"1\" Leftffset=\"2\" Rightffset=\"3\" Topffset=\"4\" Bottomffset=\"5\" "
       "ResolutionCap=\"6\" DeviceIndex=\"7\" Brightness=\"51\" Contrast=\"52\" Hue=\"53\" Saturation=\"54\" />"},
      {kWhole, sizeof(MirrowDispDevCfgStruct), 4, &vga, "<VGAPara_2 Resolution=\"5\""},
      {kWhole, sizeof(MirrowDispDevCfgStruct), 4 + sizeof(MirrowVGAParaCfgStruct), &tv, "Saturation=\"54\""},
  };
  for (const tagCase& test : kCases) {
    SCOPED_TRACE(test.pszEntry);
    EXPECT_EQ(test.dwSize, CCfgInfoTranslation::GetRecordSize(143, test.dwAssist));
    std::vector<Field> fields;
    for (const Field& field : *test.pFields) fields.push_back(I32(test.dwOffset + field.dwOffset, field.dwValue));
    if (test.dwAssist == kWhole) fields.push_back(U32(0, 1));
    Bytes record = RecordImage(test.dwSize, fields);
    CfgTest::SentSet sent = CfgTest::SetOfRecord(144, test.dwAssist, record);
    EXPECT_EQ(0, sent.iTranslationResult);
    EXPECT_NE(std::string::npos, sent.strElement.find(test.pszEntry)) << sent.strElement;
    CfgTest::DecodedGet got = CfgTest::GetFromReply(143, test.dwAssist, test.dwSize, sent.strElement);
    EXPECT_EQ(record, got.record);
  }
}

}  // namespace
