/*
 * Checks the H.264 reading code from the bytes upwards: splitting a stream into NAL units, finding
 * a unit by type, decoding exp-Golomb numbers, and reading a sequence parameter set. The small
 * cases use hand-written bytes with known answers. For the parameter set, ffmpeg encodes real
 * streams and ffprobe supplies the expected size, so the result is measured against an independent
 * reader. The last test feeds damaged bytes and asks only that the picture size stays within
 * bounds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "H264Syntax.h"
#include "KestoTestEnvironment.h"
#include "ViewerMediaTestSupport.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

// One input and what the reader must make of it. An error length is listed in vecLengths but has
// no entry in vecTypes, and an empty vecFirst means the payload is not compared.
struct NalCase {
  const char* pszName;
  std::vector<uint8_t> vecInput;
  std::vector<int> vecLengths;   // of each next() until 0
  std::vector<int> vecTypes;     // nal_unit_type of each unit
  std::vector<uint8_t> vecFirst; // payload of the first unit
};

class NalUnitReading : public ::testing::TestWithParam<NalCase> {};

}  // namespace

TEST_P(NalUnitReading, UnitsLengthsAndTypes) {
  const NalCase& c = GetParam();
  NalUnitReader reader(c.vecInput.data(), c.vecInput.size());
  NalUnit unit;
  std::vector<int> vecLengths, vecTypes;
  std::vector<uint8_t> vecFirst;
  // The limit of 10 keeps a reader that fails to reach 0 from looping for ever; no case has more
  // than three units.
  for (int n = 0; n < 10; ++n) {
    int length = reader.next(unit);
    if (length == 0) break;
    // Stored before the check for a negative value, so that an error appears in the list as the -1
    // the TooLong case expects.
    vecLengths.push_back(length);
    if (length < 0) break;
    vecTypes.push_back(unit.nalUnitType);
    // Only the first unit is kept. The bytes are copied out at once, so the comparison does not
    // depend on what later next() calls do with unit.pData.
    if (vecFirst.empty()) vecFirst.assign(unit.pData, unit.pData + unit.length);
  }
  EXPECT_EQ(c.vecLengths, vecLengths);
  EXPECT_EQ(c.vecTypes, vecTypes);
  if (!c.vecFirst.empty()) {
    EXPECT_EQ(c.vecFirst, vecFirst);
  }
}

// Lengths count the unit without its start code and after removal of the emulation bytes. In the
// third case 9 bytes follow the start code; dropping the 03 after each 00 00 leaves 7. The name
// function feeds the test names, which googletest restricts to letters, digits and underscores, so
// keep pszName to those.
INSTANTIATE_TEST_SUITE_P(
    Cases, NalUnitReading,
    ::testing::Values(
        NalCase{"FourByteStartCodes", {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xCE}, {2, 2}, {7, 8}, {0x67, 0x42}},
        // Cameras that write 00 00 01 are read the same way.
        NalCase{"ThreeByteStartCodes", {0, 0, 1, 0x67, 0x42, 0, 0, 1, 0x68, 0xCE, 0, 0, 1, 0x65, 0x88}, {2, 2, 2},
                {7, 8, 5}, {0x67, 0x42}},
        NalCase{"EmulationPreventionRemoved", {0, 0, 0, 1, 0x67, 0, 0, 3, 1, 0, 0, 3, 0}, {7}, {7},
                {0x67, 0, 0, 1, 0, 0, 0}},
        NalCase{"NoStartCode", {0x67, 0x42, 0, 0}, {}, {}, {}},
        NalCase{"TooLong", [] {
                  std::vector<uint8_t> v = {0, 0, 0, 1, 0x67};
                  // The vector is 1,100 bytes in all, so the unit after the four-byte start code
                  // has 1,096, which next() answers with -1.
                  v.resize(1100, 0x55);
                  return v;
                }(),
                {-1}, {}, {}}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(NalTypeNames, NamesByType) {
  // 12 and 13 lie on either side of the end of the named range, and 31 is the largest value the
  // five type bits can hold.
  const std::map<int, std::string> mapNames = {{1, "NALU_TYPE_SLICE"}, {5, "NALU_TYPE_IDR"}, {7, "NALU_TYPE_SPS"},
                                               {8, "NALU_TYPE_PPS"},   {9, "NALU_TYPE_AUD"}, {12, "NALU_TYPE_FILL"},
                                               {0, "other"},           {13, "other"},        {31, "other"}};
  for (const auto& [type, name] : mapNames) EXPECT_EQ(name, nalTypeName(static_cast<uint8_t>(type))) << type;
}

TEST(FindNalUnit, SearchesTheWholeUnitWithEitherStartCode) {
  // AUD, SEI, SEI, SEI, then the SPS: the fifth start code.
  std::vector<uint8_t> vecBytes = {0, 0, 0, 1, 0x09, 0xF0, 0, 0, 1, 0x06, 0x05, 0, 0, 1, 0x06, 0x05,
                                   0, 0, 0, 1, 0x06, 0x05, 0, 0, 1, 0x67, 0x42, 0x00, 0x1E};
  // The result is the offset of the start code, not of the unit header: the three-byte code begins
  // at 22 and the 0x67 stands at 25. Types 0x06 and 0x09 before it must be passed over.
  EXPECT_EQ(22, findNalUnit(vecBytes.data(), vecBytes.size(), kNalSps));
  EXPECT_EQ(0, findNalUnit(vecBytes.data(), vecBytes.size(), 9));
  EXPECT_EQ(-1, findNalUnit(vecBytes.data(), vecBytes.size(), kNalPps));
  // Three zero bytes hold no complete start code, so the search ends with -1 although the full
  // array does contain an SPS.
  EXPECT_EQ(-1, findNalUnit(vecBytes.data(), 3, kNalSps));
}

namespace {

// The same bits read both ways. An odd unsigned value k maps to (k + 1) / 2 and an even one to -k
// / 2, so 3 gives 2 and 4 gives -2.
struct GolombCase {
  std::vector<uint8_t> vecBytes;
  uint32_t ue;
  int32_t se;
};

}  // namespace

TEST(ExpGolomb, UnsignedAndSignedCodes) {
  // The zeros before the first 1 tell how many info bits follow it. For 0x28, two zeros and info
  // bits 01 give 2^2 - 1 + 1 = 4. The last row needs 15 bits and so crosses into the second byte:
  // 2^7 - 1 + 0 = 127.
  const GolombCase kCases[] = {
      {{0x80}, 0, 0},   // 1
      {{0x40}, 1, 1},   // 010
      {{0x60}, 2, -1},  // 011
      {{0x20}, 3, 2},   // 00100
      {{0x28}, 4, -2},  // 00101
      {{0x01, 0x00}, 127, 64},   // 0000000 1 0000000
  };
  for (const GolombCase& c : kCases) {
    // 99 is no expected result, so an output that was left unwritten is noticed.
    uint32_t ue = 99;
    int32_t se = 99;
    // Each reading gets its own reader because a decoded code moves the position forward.
    ExpGolombReader(c.vecBytes.data(), c.vecBytes.size()).ue(ue);
    ExpGolombReader(c.vecBytes.data(), c.vecBytes.size()).se(se);
    EXPECT_EQ(c.ue, ue) << int(c.vecBytes[0]);
    EXPECT_EQ(c.se, se) << int(c.vecBytes[0]);
  }
}

TEST(ExpGolomb, ACodePastTheEndIsNotRead) {
  // Seven zeros and the 1 fit in the byte, the seven info bits do not.
  const uint8_t abyBytes[] = {0x01};
  ExpGolombReader reader(abyBytes, 1);
  uint32_t ue = 99;
  reader.ue(ue);
  EXPECT_EQ(99u, ue);
  uint32_t bits = 0;
  reader.bits(8, bits);
  EXPECT_EQ(0x01u, bits);  // the position did not move
  reader.bits(1, bits);
  EXPECT_EQ(0x01u, bits);  // nothing left to read
}

namespace {

// iWidth and iHeight are the display size asked of the encoder, not the coded size. bParsed tells
// whether readSps() is expected to go on past the profile.
struct SpsCase {
  const char* pszName;
  const char* pszProfile;
  const char* pszPixelFormat;
  int iWidth;
  int iHeight;
  bool bInterlaced;
  bool bParsed;
};

class SpsAgainstFfprobe : public ::testing::TestWithParam<SpsCase> {};

// Turns ffprobe's lines such as width=176 into a map. Only the first '=' splits a line, lines
// without one are skipped, and a repeated key keeps its last value.
std::map<std::string, std::string> KeyValues(const std::string& strText) {
  std::map<std::string, std::string> map;
  std::istringstream lines(strText);
  std::string strLine;
  while (std::getline(lines, strLine)) {
    auto pos = strLine.find('=');
    if (pos != std::string::npos) map[strLine.substr(0, pos)] = strLine.substr(pos + 1);
  }
  return map;
}

}  // namespace

TEST_P(SpsAgainstFfprobe, PictureSizeOfX264Streams) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg and ffprobe (package ffmpeg)");
  const SpsCase& c = GetParam();
  ScratchFolder folder;
  const std::string strPath = folder.File("stream.h264");
  std::string strCommand = "ffmpeg -v error -y -f lavfi -i testsrc=size=" + std::to_string(c.iWidth) + "x" +
                           std::to_string(c.iHeight) + ":rate=25 -frames:v 2 -pix_fmt " + c.pszPixelFormat +
                           " -c:v libx264 -profile:v " + c.pszProfile +
                           (c.bInterlaced ? " -flags +ildct+ilme -x264-params interlaced=1" : "") + " -f h264 '" +
                           strPath + "' 2>&1";
  // With -v error and stderr joined to stdout, a good run prints nothing, and a failed one shows
  // ffmpeg's own message in the assertion.
  ASSERT_EQ("", RunCommand(strCommand));
  auto mapProbe = KeyValues(RunCommand("ffprobe -v error -show_entries stream=width,height -of default=nw=1 '" +
                                       strPath + "'"));
  ASSERT_EQ(1u, mapProbe.count("width"));
  const int iProbeWidth = std::stoi(mapProbe["width"]);
  const int iProbeHeight = std::stoi(mapProbe["height"]);
  const std::vector<uint8_t> vecBytes = ReadFile(strPath);
  SequenceParameterSet sps;
  // Success here means only that an SPS was found: the High 4:4:4 case passes this line too and is
  // told apart by sps.parsed.
  ASSERT_TRUE(readSps(vecBytes.data(), vecBytes.size(), sps));
  EXPECT_EQ(c.bParsed, sps.parsed);
  if (!c.bParsed) {
    // Nothing past the profile was read: the size of an empty record.
    EXPECT_EQ(16, sps.pictureWidth());
    EXPECT_EQ(32, sps.pictureHeight());
    return;
  }
  // Interlaced streams count their height in pairs of macroblock rows, so the coded height is
  // rounded up to 32 instead of 16.
  const int iMapUnit = c.bInterlaced ? 32 : 16;
  EXPECT_EQ((iProbeWidth + 15) / 16 * 16, sps.pictureWidth());
  EXPECT_EQ((iProbeHeight + iMapUnit - 1) / iMapUnit * iMapUnit, sps.pictureHeight());
  // The cropping read from the record gives ffprobe's display size (4:2:0: units of 2 and 2 or 4).
  const int iCropUnitY = 2 * (2 - sps.frame_mbs_only_flag);
  // For 200x120 the coded size is 208x128. The 8 spare columns are 4 crop units of 2; the 8 spare
  // rows are 4 units of 2 when progressive and 2 units of 4 when interlaced.
  EXPECT_EQ(iProbeWidth,
            sps.pictureWidth() - 2 * static_cast<int>(sps.frame_crop_left_offset + sps.frame_crop_right_offset));
  EXPECT_EQ(iProbeHeight, sps.pictureHeight() -
                              iCropUnitY * static_cast<int>(sps.frame_crop_top_offset + sps.frame_crop_bottom_offset));
  EXPECT_EQ(1, sps.vui_parameters_present_flag);
  EXPECT_EQ(1, sps.timing_info_present_flag);  // x264 writes the frame rate in the VUI
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, SpsAgainstFfprobe,
    ::testing::Values(SpsCase{"Baseline176x144", "baseline", "yuv420p", 176, 144, false, true},
                      SpsCase{"Main200x120", "main", "yuv420p", 200, 120, false, true},
                      SpsCase{"High1280x720", "high", "yuv420p", 1280, 720, false, true},
                      SpsCase{"HighInterlaced200x120", "high", "yuv420p", 200, 120, true, true},
                      SpsCase{"High444NotParsed", "high444", "yuv444p", 200, 120, false, false}),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST(SpsSize, HugeCodedValuesAreCutNotWrapped) {
  // A damaged SPS whose exp-Golomb width runs to 2^31 macroblocks.
  const uint8_t abyUnit[] = {0x00, 0xF9, 0x2B, 0x43, 0x00, 0x00, 0x00, 0x01, 0x67, 0x42, 0xC0, 0x0B, 0x68,
                             0xCE, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0xCE, 0x27, 0x60, 0x0B, 0x00};
  SequenceParameterSet sps;
  ASSERT_TRUE(readSps(abyUnit, sizeof abyUnit, sps));
  // At 16 pixels each, 2^31 macroblocks would be 2^35 pixels, more than a 32-bit int holds. The
  // bounds of 16 and 2^20 show that the size is neither negative nor zero, nor wrapped beyond the
  // limit.
  EXPECT_GE(sps.pictureWidth(), 16);
  EXPECT_LE(sps.pictureWidth(), 1 << 20);
  EXPECT_GE(sps.pictureHeight(), 16);
  EXPECT_LE(sps.pictureHeight(), 1 << 20);
}
