/*
 * Checks the snapshots a player writes from its last decoded picture. The decode callback copies
 * the same picture into PictureCopy, and the tests compare the BMP and JPEG files with that copy,
 * either byte by byte or after ffmpeg has converted both to RGB. The fixture opens the player but
 * decodes nothing, so a test chooses how many frames come first and can change settings before
 * them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "H264VideoPlayer.h"
#include "KestoTestEnvironment.h"
#include "PictureFiles.h"
#include "ViewerMediaTestSupport.h"
#include "ViewerResult.h"

using namespace LumiraView;
using namespace ViewerMediaTest;

namespace {

// Receives decoded pictures: its address travels through the player as the user value, and record
// casts it back. Each picture replaces the one before, so it must stay at the same address while
// the player can call back.
struct PictureCopy {
  std::vector<uint8_t> vecBytes;
  DecodedPictureInfo info{};
  static void record(uintptr_t userValue, const uint8_t* pData, uint32_t size, const DecodedPictureInfo* pInfo,
                     int32_t) {
    auto* pCopy = reinterpret_cast<PictureCopy*>(userValue);
    pCopy->vecBytes.assign(pData, pData + size);
    pCopy->info = *pInfo;
  }
};

// Returns codec, width and height as one comma-separated line, with line ends removed for a plain
// comparison. Error output is mixed in, so a failed probe shows its message in the test result.
std::string ProbeSize(const std::string& strPath) {
  std::string strOutput = RunCommand("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 '" +
                                     strPath + "' 2>&1");
  while (!strOutput.empty() && (strOutput.back() == '\n' || strOutput.back() == '\r')) strOutput.pop_back();
  return strOutput;
}

// Calls share one scratch file, which is overwritten each time; the bytes are read into memory
// before the next call replaces them.
std::vector<uint8_t> FfmpegRgb(const std::string& strPath, const ScratchFolder& folder) {
  RunCommand("ffmpeg -v error -y -i '" + strPath + "' -f rawvideo -pix_fmt rgb24 '" + folder.File("probe.rgb") +
             "' 2>&1");
  return ReadFile(folder.File("probe.rgb"));
}

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Different sizes or empty input give a huge value, so an upper-limit check fails instead of
  // comparing unlike pictures or dividing by zero.
  if (a.size() != b.size() || a.empty()) return 1e9;
  double dSum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) dSum += std::abs(int(a[i]) - int(b[i]));
  return dSum / a.size();
}

// A player that has decoded the first group of an encoded 176x144 loop.
class H264Snapshot : public ::testing::Test {
 protected:
  void SetUp() override {
    m_vecUnits = EncodedUnits(176, 144);
    ASSERT_EQ(50u, m_vecUnits.size());
    // The callback is in place before the player opens, so the first picture is already copied.
    m_player.setDecodeCallBack(reinterpret_cast<uintptr_t>(&m_picture), &PictureCopy::record, nullptr);
    ASSERT_EQ(0, m_player.open());
  }
  // Queues and decodes the first units in step, stamped 40 ms apart and numbered from 1. The count
  // must not exceed the 50 units loaded. A failed assertion here leaves only this helper, not the
  // calling test.
  void decode(std::size_t count) {
    m_player.setQueueCapacity(100);
    for (std::size_t i = 0; i < count; ++i) {
      AVData frame;
      FillFrame(frame, m_vecUnits[i].vecBytes, m_vecUnits[i].bKey, static_cast<uint32_t>(i + 1), i * 40'000);
      ASSERT_EQ(0, m_player.inputFrame(frame));
      m_player.decodeOne();
    }
  }

  std::vector<AccessUnit> m_vecUnits;
  H264VideoPlayer m_player;
  PictureCopy m_picture;
  ScratchFolder m_folder;
};

}  // namespace

TEST_F(H264Snapshot, ResultCodes) {
  // Nothing has been decoded yet, so there is no picture to write, even for a valid path and
  // format.
  EXPECT_EQ(kResultWrongState, m_player.snapshot(m_folder.File("a.jpg").c_str(), "JPG"));
  decode(1);
  const std::string strLong = "/tmp/" + std::string(256, 'x');
  ASSERT_EQ(261u, strLong.size());
  const struct {
    const char* pszName;
    std::string strPath;
    const char* pszFormat;
    int32_t iResult;
  } kCases[] = {
      {"LowerCaseFormat", m_folder.File("a.jpg"), "jpg", kResultUnsupportedFormat},
      {"OtherFormat", m_folder.File("a.png"), "PNG", kResultUnsupportedFormat},
      {"NullFormat", m_folder.File("a.png"), nullptr, kResultUnsupportedFormat},
      {"LongPathBmp", strLong, "BMP", kResultBadArgument},
      {"LongPathJpg", strLong, "JPG", kResultJpegNotWritten},
      {"EmptyPathBmp", "", "BMP", kResultBadArgument},
      {"NoFolderBmp", "/nonexistent-folder/a.bmp", "BMP", kResultFileNotCreated},
      {"NoFolderJpg", "/nonexistent-folder/a.jpg", "JPG", kResultJpegNotWritten},
      {"Bmp", m_folder.File("a.bmp"), "BMP", kResultOk},
      {"Jpg", m_folder.File("a.jpg"), "JPG", kResultOk},
  };
  // The format name is case-sensitive. The same bad path gives different codes by format: BMP
  // tells a bad name from a file that cannot be created, while JPG reports both as not written.
  for (const auto& c : kCases) EXPECT_EQ(c.iResult, m_player.snapshot(c.strPath.c_str(), c.pszFormat)) << c.pszName;
}

TEST_F(H264Snapshot, FilesAreReadByFfprobeAndShowThePicture) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg and ffprobe (package ffmpeg)");
  decode(10);
  ASSERT_EQ(0, m_player.snapshot(m_folder.File("a.bmp").c_str(), "BMP"));
  ASSERT_EQ(0, m_player.snapshot(m_folder.File("a.jpg").c_str(), "JPG"));
  EXPECT_EQ("bmp,176,144", ProbeSize(m_folder.File("a.bmp")));
  EXPECT_EQ("mjpeg,176,144", ProbeSize(m_folder.File("a.jpg")));
  // The last decoded picture, converted by ffmpeg itself, is what both files show.
  WriteFile(m_folder.File("last.yuv"), m_picture.vecBytes);
  RunCommand("ffmpeg -v error -y -f rawvideo -pix_fmt yuv420p -s 176x144 -i '" + m_folder.File("last.yuv") +
             "' -f rawvideo -pix_fmt rgb24 '" + m_folder.File("last.rgb") + "' 2>&1");
  const std::vector<uint8_t> vecExpected = ReadFile(m_folder.File("last.rgb"));
  ASSERT_EQ(176u * 144 * 3, vecExpected.size());
  // The limits are mean differences per colour byte, on a scale of 255. They leave room for
  // rounding between two colour conversions, and a little more for lossy JPEG.
  EXPECT_LT(MeanDifference(vecExpected, FfmpegRgb(m_folder.File("a.bmp"), m_folder)), 2.0);
  EXPECT_LT(MeanDifference(vecExpected, FfmpegRgb(m_folder.File("a.jpg"), m_folder)), 3.0);
}

TEST_F(H264Snapshot, BrightnessGoesThroughTheLumaTableOnly) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg (package ffmpeg)");
  std::vector<uint8_t> vecStream = m_vecUnits[0].vecBytes;
  WriteFile(m_folder.File("key.h264"), vecStream);
  RunCommand("ffmpeg -v error -y -i '" + m_folder.File("key.h264") + "' -f rawvideo -pix_fmt yuv420p '" +
             m_folder.File("key.yuv") + "' 2>&1");
  const std::vector<uint8_t> vecReference = ReadFile(m_folder.File("key.yuv"));
  ASSERT_EQ(176u * 144 * 3 / 2, vecReference.size());
  // Has to come before decode, since the copied picture is taken at decoding time.
  m_player.setBrightness(75);  // b = 1.5: entry j = j x 255 / 256 + 127 - 127 + 128, limited to 255
  decode(1);
  ASSERT_EQ(vecReference.size(), m_picture.vecBytes.size());
  const std::size_t luma = 176u * 144;
  for (std::size_t i = 0; i < luma; ++i) {
    // A reference value of 100 gives 99 + 128 = 227. From 128 upwards the sum reaches 255 and
    // stays there. The division truncates, so its order matters for an exact match.
    int iExpected = std::min(255, vecReference[i] * 255 / 256 + 128);
    ASSERT_EQ(iExpected, m_picture.vecBytes[i]) << i;
  }
  // The two chroma planes follow the luma, a quarter of its size each, so luma / 2 bytes cover
  // both.
  EXPECT_EQ(0, std::memcmp(vecReference.data() + luma, m_picture.vecBytes.data() + luma, luma / 2));
}

TEST(MjpegSnapshot, BmpRowsArePaddedAndBottomUp) {
  KESTO_NEEDS(HaveFfmpeg(), "ffmpeg and ffprobe (package ffmpeg)");
  ScratchFolder folder;
  // A width of 30 is chosen because 90 bytes a row is not a multiple of four, which forces
  // padding.
  ASSERT_EQ("", RunCommand("ffmpeg -v error -y -f lavfi -i testsrc=size=30x20 -frames:v 1 -q:v 2 '" +
                           folder.File("in.jpg") + "' 2>&1"));
  const std::vector<uint8_t> vecJpeg = ReadFile(folder.File("in.jpg"));
  H264VideoPlayer player;
  PictureCopy picture;
  player.setDecodeCallBack(reinterpret_cast<uintptr_t>(&picture), &PictureCopy::record, nullptr);
  ASSERT_EQ(0, player.open());
  AVData frame;
  FillFrame(frame, vecJpeg, true, 1, 0, kCodecMjpeg);
  ASSERT_EQ(0, player.inputFrame(frame));
  ASSERT_TRUE(player.decodeOne());
  ASSERT_EQ(0, player.snapshot(folder.File("a.bmp").c_str(), "BMP"));
  const std::vector<uint8_t> vecBmp = ReadFile(folder.File("a.bmp"));
  // 30 x 3 = 90 bytes a row, padded to 92.
  ASSERT_EQ(54u + 92 * 20, vecBmp.size());
  EXPECT_EQ('B', vecBmp[0]);
  EXPECT_EQ('M', vecBmp[1]);
  // The file size is stored low byte first: 54 header bytes + 1,840 of pixels = 1,894.
  EXPECT_EQ(vecBmp.size(), vecBmp[2] | vecBmp[3] << 8 | vecBmp[4] << 16 | vecBmp[5] << 24);
  EXPECT_EQ(92u * 20, static_cast<uint32_t>(vecBmp[34] | vecBmp[35] << 8));
  for (int row = 0; row < 20; ++row) {
    // The top picture row is the last in the file: row 0 starts at 54 + 19 x 92 = 1,802.
    const uint8_t* pFileRow = vecBmp.data() + 54 + (19 - row) * 92;  // bottom-up
    EXPECT_EQ(0, pFileRow[90]);
    EXPECT_EQ(0, pFileRow[91]);
    for (int x = 0; x < 30; ++x) {
      // The callback's picture has no row padding and keeps red first, so its rows are 90 bytes
      // apart, not 92.
      const uint8_t* pRgb = picture.vecBytes.data() + (row * 30 + x) * 3;
      ASSERT_EQ(pRgb[2], pFileRow[x * 3]) << row << "," << x;  // blue first
      ASSERT_EQ(pRgb[1], pFileRow[x * 3 + 1]);
      ASSERT_EQ(pRgb[0], pFileRow[x * 3 + 2]);
    }
  }
  EXPECT_EQ("bmp,30,20", ProbeSize(folder.File("a.bmp")));
  ASSERT_EQ(0, player.snapshot(folder.File("a.jpg").c_str(), "JPG"));
  EXPECT_EQ("mjpeg,30,20", ProbeSize(folder.File("a.jpg")));
}
