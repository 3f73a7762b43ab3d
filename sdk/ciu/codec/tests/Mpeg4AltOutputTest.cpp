// The output formats of both builds: the worked pixels of each colour arithmetic and its model on
// random frames, the X byte, the fills, top-down and bottom-up geometry, and ffmpeg reading every
// format back.

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Mpeg4AltContent.h"
#include "Mpeg4AltTestSupport.h"

namespace {

using namespace Mpeg4AltTest;

class Mpeg4AltOutputTest : public CMpeg4AltFixture {};

const Mpeg4V2ConvertFunction* Converters(eMpeg4AltBuild build) {
  return build == MPEG4_ALT_SSE ? Mpeg4V2SseConvertTable : Mpeg4V2ConvertTable;
}

// A 16 x 2 frame of one colour, converted to format `index` top-down.
std::vector<uint8_t> ConvertUniform(eMpeg4AltBuild build, int index, uint8_t y, uint8_t u,
                                    uint8_t v) {
  const int pitch = 48;
  std::vector<uint8_t> luma(pitch * 2, y);
  std::vector<uint8_t> chroma(pitch, u);
  std::fill(chroma.begin() + pitch / 2, chroma.end(), v);
  static const int kBytesPerPixel[7] = {0, 2, 4, 3, 2, 2, 1};
  std::vector<uint8_t> output(static_cast<std::size_t>(16 * kBytesPerPixel[index]) * 2 * 2, 0xEE);
  Converters(build)[index]({luma.data(), chroma.data(), pitch}, 16, 2, output.data(),
                           16 * kBytesPerPixel[index]);
  return output;
}

struct tagPixelRow {
  uint8_t y, u, v;
  uint8_t plain[4];  // B, G, R, X of the plain build
  uint8_t sse[3];    // B, G, R of the SSE build (X is 0)
};

TEST_F(Mpeg4AltOutputTest, EachBuildConvertsTheWorkedPixels) {
  const tagPixelRow kRows[] = {
      {235, 128, 128, {254, 254, 254, 254}, {255, 255, 255}},
      {16, 128, 128, {0, 0, 0, 0}, {1, 0, 0}},
      {128, 128, 128, {130, 130, 130, 130}, {131, 130, 131}},
      {81, 90, 240, {0, 0, 254, 75}, {0, 0, 255}},
      {145, 54, 34, {0, 255, 0, 150}, {1, 255, 0}},
      {0, 0, 0, {0, 135, 0, 0}, {0, 135, 0}},
      {255, 255, 255, {255, 125, 255, 255}, {255, 125, 255}},
  };
  for (const tagPixelRow& row : kRows) {
    for (eMpeg4AltBuild build : kBuilds) {
      const uint8_t* pExpected = build == MPEG4_ALT_SSE ? row.sse : row.plain;
      uint8_t x = build == MPEG4_ALT_SSE ? 0 : row.plain[3];
      SCOPED_TRACE(std::string(BuildName(build)) + " Y " + std::to_string(row.y) + " U " +
                   std::to_string(row.u) + " V " + std::to_string(row.v));
      std::vector<uint8_t> bgrx = ConvertUniform(build, 2, row.y, row.u, row.v);
      std::vector<uint8_t> bgr = ConvertUniform(build, 3, row.y, row.u, row.v);
      std::vector<uint8_t> rgb565 = ConvertUniform(build, 4, row.y, row.u, row.v);
      std::vector<uint8_t> rgb555 = ConvertUniform(build, 5, row.y, row.u, row.v);
      // Every pixel of both rows alike: each position of a step converts the same way.
      for (int pixel = 0; pixel < 32; ++pixel) {
        EXPECT_EQ(bgrx[4 * pixel], pExpected[0]) << "pixel " << pixel;
        EXPECT_EQ(bgrx[4 * pixel + 1], pExpected[1]);
        EXPECT_EQ(bgrx[4 * pixel + 2], pExpected[2]);
        EXPECT_EQ(bgrx[4 * pixel + 3], x);
        EXPECT_EQ(bgr[3 * pixel], pExpected[0]);
        EXPECT_EQ(bgr[3 * pixel + 1], pExpected[1]);
        EXPECT_EQ(bgr[3 * pixel + 2], pExpected[2]);
        uint32_t packed565 = rgb565[2 * pixel] | rgb565[2 * pixel + 1] << 8;
        EXPECT_EQ(packed565, (pExpected[2] >> 3) << 11 | (pExpected[1] >> 2) << 5 | (pExpected[0] >> 3));
        uint32_t packed555 = rgb555[2 * pixel] | rgb555[2 * pixel + 1] << 8;
        EXPECT_EQ(packed555, (pExpected[2] >> 3) << 10 | (pExpected[1] >> 3) << 5 | (pExpected[0] >> 3));
      }
    }
  }
}

// B, G, R and the fourth byte of one pixel by each build's colour arithmetic as stated: the plain
// build's tables (k x (value - offset) rounded half away from zero, here in thousandths so that
// the rounding is exact) and the SSE build's high halves of 16-bit products.
struct tagRgbModel {
  int b, g, r, x;
};

int Clip255(int value) { return std::clamp(value, 0, 255); }

// trunc(k x d + 0.5), k in thousandths; integer division truncates toward zero. The two negative
// terms are this of their magnitude's factor, negated.
int PlainTerm(int thousandths, int value) { return (thousandths * value + 500) / 1000; }

tagRgbModel ModelPixel(eMpeg4AltBuild build, int y, int u, int v) {
  if (build == MPEG4_ALT_SSE) {
    int yv = (257 * y * 9535) >> 16;
    int bu = ((257 * u * 16531) >> 16) - 8863;
    int guGv = ((257 * u * 3203) >> 16) + ((257 * v * 6660) >> 16) - 4335;
    int rv = ((257 * v * 13074) >> 16) - 7133;
    return {Clip255((yv + bu) >> 5), Clip255((yv - guGv) >> 5), Clip255((yv + rv) >> 5), 0};
  }
  int yt = PlainTerm(74496, y - 16);
  int bu = PlainTerm(129152, u - 128);
  int gu = -PlainTerm(25024, u - 128);
  int gv = -PlainTerm(52032, v - 128);
  int rv = PlainTerm(102144, v - 128);
  return {Clip255((yt + bu) >> 6), Clip255((yt + gu + gv) >> 6), Clip255((yt + rv) >> 6),
          Clip255(yt >> 6)};
}

// Random frames through the four RGB converters of each build, pixel by pixel against the model:
// each 2 x 2 block of luma samples takes its own U and V, every position of a converter step alike.
TEST_F(Mpeg4AltOutputTest, TheRgbConvertersEqualTheirArithmeticOnRandomFrames) {
  // The model against the worked values: Yt(0) = -1191, Bu(0) = -16530, Gu(0) = 3202,
  // Gv(0) = 6659, Rv(0) = -13073, Yt(255) = 17805.
  EXPECT_EQ(PlainTerm(74496, -16), -1191);
  EXPECT_EQ(PlainTerm(129152, -128), -16530);
  EXPECT_EQ(-PlainTerm(25024, -128), 3202);
  EXPECT_EQ(-PlainTerm(52032, -128), 6659);
  EXPECT_EQ(PlainTerm(102144, -128), -13073);
  EXPECT_EQ(PlainTerm(74496, 239), 17805);
  constexpr int kWidth = 48;
  constexpr int kHeight = 6;
  constexpr int kPitch = kWidth + 32;
  std::mt19937 random(251);
  std::vector<uint8_t> luma(kPitch * kHeight);
  std::vector<uint8_t> chroma(kPitch * kHeight / 2);
  for (uint8_t& sample : luma) sample = static_cast<uint8_t>(random());
  for (uint8_t& sample : chroma) sample = static_cast<uint8_t>(random());
  for (eMpeg4AltBuild build : kBuilds) {
    for (int index = 2; index <= 5; ++index) {
      SCOPED_TRACE(std::string(BuildName(build)) + " format " + std::to_string(index));
      const int bytesPerPixel = index == 2 ? 4 : (index == 3 ? 3 : 2);
      const int rowBytes = kWidth * bytesPerPixel;
      std::vector<uint8_t> output(static_cast<std::size_t>(rowBytes) * kHeight, 0xEE);
      Converters(build)[index]({luma.data(), chroma.data(), kPitch}, kWidth, kHeight,
                               output.data(), rowBytes);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const uint8_t* pChroma = chroma.data() + (y / 2) * kPitch + x / 2;
          tagRgbModel want = ModelPixel(build, luma[y * kPitch + x], pChroma[0], pChroma[kPitch / 2]);
          const uint8_t* pGot = output.data() + y * rowBytes + x * bytesPerPixel;
          if (index == 2 || index == 3) {
            ASSERT_EQ(pGot[0], want.b) << "x " << x << " y " << y;
            ASSERT_EQ(pGot[1], want.g) << "x " << x << " y " << y;
            ASSERT_EQ(pGot[2], want.r) << "x " << x << " y " << y;
            if (index == 2) {
              ASSERT_EQ(pGot[3], want.x) << "x " << x << " y " << y;
            }
          } else {
            uint32_t packed = pGot[0] | pGot[1] << 8;
            uint32_t expected = index == 4
                                    ? (want.r >> 3) << 11 | (want.g >> 2) << 5 | (want.b >> 3)
                                    : (want.r >> 3) << 10 | (want.g >> 3) << 5 | (want.b >> 3);
            ASSERT_EQ(packed, expected) << "x " << x << " y " << y;
          }
        }
      }
    }
  }
}

struct tagFillRow {
  uint32_t format;
  uint8_t level;
  std::vector<uint8_t> plainPixel;  // the repeated bytes (a pixel pair for YUY2)
  std::vector<uint8_t> ssePixel;
};

TEST_F(Mpeg4AltOutputTest, FillPicturesWriteEachFormatsGrey) {
  const tagFillRow kRows[] = {
      {kMpeg4V2Yuy2, 90, {90, 128, 90, 128}, {90, 128, 90, 128}},
      {kMpeg4V2Bgrx32, 200, {200, 200, 200, 0}, {200, 200, 200, 200}},
      {kMpeg4V2Bgr24, 16, {16, 16, 16}, {16, 16, 16}},
      {kMpeg4V2Rgb565, 200, {0x59, 0xCE}, {0x59, 0xCE}},
      {kMpeg4V2Rgb555, 200, {0x39, 0x67}, {0x39, 0x67}},
      {kMpeg4V2Rgb565, 255, {0xDF, 0xFF}, {0xDF, 0xFF}},
      {kMpeg4V2Rgb555, 255, {0xFF, 0x7F}, {0xFF, 0x7F}},
  };
  CStreamWriter writer(32, 16);
  for (const tagFillRow& row : kRows) {
    tagPicture fill;
    fill.quant = 0;
    fill.fillLevel = row.level;
    std::vector<uint8_t> picture = writer.Container(fill, false);
    for (eMpeg4AltBuild build : kBuilds) {
      for (int sign : {1, -1}) {
        CDecoder decoder(build, 32, 16);
        int32_t rowBytes = 32 * static_cast<int32_t>(row.format & 7);
        int32_t pitch = rowBytes + 8;
        Mpeg4AltConfigure(decoder.Instance(), sign * pitch, row.format);
        std::vector<uint8_t> output(static_cast<std::size_t>(pitch) * 16, 0xEE);
        decoder.Decode(picture, output.data());
        const std::vector<uint8_t>& pixel = build == MPEG4_ALT_SSE ? row.ssePixel : row.plainPixel;
        for (int y = 0; y < 16; ++y) {
          for (int32_t i = 0; i < pitch; ++i) {
            uint8_t expected = i < rowBytes ? pixel[i % pixel.size()] : 0xEE;
            ASSERT_EQ(output[static_cast<std::size_t>(y) * pitch + i], expected)
                << BuildName(build) << " format " << std::hex << row.format << std::dec
                << " pitch " << sign * pitch << " row " << y << " byte " << i;
          }
        }
      }
    }
  }
  // Planar: luma level, chroma 128, in the I420 layout.
  tagPicture fill;
  fill.quant = 0;
  fill.fillLevel = 16;
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 32, 16);
    Mpeg4AltConfigure(decoder.Instance(), 32, kMpeg4V2I420);
    std::vector<uint8_t> output(32 * 16 * 3 / 2 + 16, 0xEE);
    decoder.Decode(writer.Container(fill, true), output.data());
    EXPECT_TRUE(std::all_of(output.begin(), output.begin() + 512, [](uint8_t b) { return b == 16; }));
    EXPECT_TRUE(std::all_of(output.begin() + 512, output.begin() + 768, [](uint8_t b) { return b == 128; }));
    EXPECT_TRUE(std::all_of(output.begin() + 768, output.end(), [](uint8_t b) { return b == 0xEE; }));
  }
}

// A random picture decoded without the post filter, for the converters.
std::vector<uint8_t> TestPicture(const CStreamWriter& writer, uint32_t seed) {
  std::mt19937 random(seed);
  tagRandomOptions options;
  return writer.Container(RandomPicture(writer, false, options, random), false);
}

TEST_F(Mpeg4AltOutputTest, ANegativePitchWritesTheRowsBottomUpAndNothingElse) {
  CStreamWriter writer(112, 64);
  std::vector<uint8_t> picture = TestPicture(writer, 5);
  for (eMpeg4AltBuild build : kBuilds) {
    for (uint32_t format : {kMpeg4V2Yuy2, kMpeg4V2Bgrx32, kMpeg4V2Bgr24, kMpeg4V2Rgb565, kMpeg4V2Rgb555}) {
      // A decoder made for 100 x 50 delivers 112 x 64 pixels.
      CDecoder down(build, 100, 50);
      CDecoder up(build, 100, 50);
      int32_t rowBytes = 112 * static_cast<int32_t>(format & 7);
      int32_t pitch = rowBytes + 16;
      Mpeg4AltConfigure(down.Instance(), pitch, format);
      Mpeg4AltConfigure(up.Instance(), -pitch, format);
      std::vector<uint8_t> topDown(static_cast<std::size_t>(pitch) * 64, 0xEE);
      std::vector<uint8_t> bottomUp(topDown.size(), 0xEE);
      down.Decode(picture, topDown.data(), kMpeg4V2NoPostFilter);
      up.Decode(picture, bottomUp.data(), kMpeg4V2NoPostFilter);
      for (int y = 0; y < 64; ++y) {
        const uint8_t* pDown = topDown.data() + static_cast<std::size_t>(y) * pitch;
        const uint8_t* pUp = bottomUp.data() + static_cast<std::size_t>(63 - y) * pitch;
        ASSERT_EQ(std::memcmp(pDown, pUp, rowBytes), 0) << BuildName(build) << " row " << y;
        for (int32_t i = rowBytes; i < pitch; ++i) {
          ASSERT_EQ(pDown[i], 0xEE);
          ASSERT_EQ(pUp[i], 0xEE);
        }
      }
    }
  }
}

TEST_F(Mpeg4AltOutputTest, PlanarOutputUsesTheI420LayoutAndYuy2AndPlanarMatchAcrossBuilds) {
  // 704 x 576 at pitch 704: U at 405,504 and V at 506,880.
  CStreamWriter writer(704, 576);
  std::vector<uint8_t> picture = TestPicture(writer, 6);
  std::vector<std::vector<uint8_t>> planar;
  std::vector<std::vector<uint8_t>> yuy2;
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 704, 576);
    tagFrame frame = decoder.DecodeRaw(picture);
    CDecoder converted(build, 704, 576);
    Mpeg4AltConfigure(converted.Instance(), 704, kMpeg4V2I420);
    std::vector<uint8_t> output(704 * 576 * 3 / 2);
    converted.Decode(picture, output.data(), kMpeg4V2NoPostFilter);
    EXPECT_TRUE(std::equal(frame.y.begin(), frame.y.end(), output.begin()));
    EXPECT_TRUE(std::equal(frame.u.begin(), frame.u.end(), output.begin() + 405504));
    EXPECT_TRUE(std::equal(frame.v.begin(), frame.v.end(), output.begin() + 506880));
    planar.push_back(output);
    CDecoder packed(build, 704, 576);
    Mpeg4AltConfigure(packed.Instance(), -1408, kMpeg4V2Yuy2);
    std::vector<uint8_t> packedOutput(1408 * 576);
    packed.Decode(picture, packedOutput.data(), kMpeg4V2NoPostFilter);
    yuy2.push_back(packedOutput);
  }
  EXPECT_EQ(planar[0], planar[1]);
  EXPECT_EQ(yuy2[0], yuy2[1]);
}

struct tagReaderRow {
  uint32_t format;
  const char* pixFmt;
  int32_t sign;
};

TEST_F(Mpeg4AltOutputTest, FfmpegReadsEveryFormatAsItsPixelFormat) {
  KESTO_NEEDS(HasFfmpeg(), "ffmpeg (package ffmpeg)");
  // The moving scene's first picture at 352 x 288, unfiltered; each format is read by ffmpeg as
  // raw video of its pixel format (bottom-up ones flipped) and compared with the planar frame:
  // YUY2 exactly, the RGB formats against ffmpeg's own conversion of the planar frame. One ffmpeg
  // run per build reads them all and writes out.png (BGR24) for the eye.
  CStreamWriter writer(352, 288);
  std::vector<uint8_t> picture = writer.Container(SceneSequence(writer, 1, 6, 3)[0], false);
  CScratchFolder folder;
  const std::string dir = folder.Path();
  const tagReaderRow kRows[] = {{kMpeg4V2Yuy2, "yuyv422", -1},   {kMpeg4V2Bgrx32, "bgr0", 1},
                                {kMpeg4V2Bgr24, "bgr24", -1},    {kMpeg4V2Rgb565, "rgb565le", 1},
                                {kMpeg4V2Rgb555, "rgb555le", -1}};
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder reference(build, 352, 288);
    std::vector<uint8_t> planar(352 * 288 * 3 / 2);
    Mpeg4AltConfigure(reference.Instance(), 352, kMpeg4V2I420);
    reference.Decode(picture, planar.data(), kMpeg4V2NoPostFilter);
    WriteFile(dir + "/planar.yuv", planar);
    std::string inputs = "-f rawvideo -pix_fmt yuv420p -s 352x288 -i " + dir + "/planar.yuv";
    std::string outputs = " -map 0 -f rawvideo -pix_fmt rgb24 " + dir + "/planar.rgb";
    int input = 1;
    for (const tagReaderRow& row : kRows) {
      CDecoder decoder(build, 352, 288);
      int32_t rowBytes = 352 * static_cast<int32_t>(row.format & 7);
      Mpeg4AltConfigure(decoder.Instance(), row.sign * rowBytes, row.format);
      std::vector<uint8_t> output(static_cast<std::size_t>(rowBytes) * 288);
      decoder.Decode(picture, output.data(), kMpeg4V2NoPostFilter);
      std::string name = dir + "/" + row.pixFmt;
      WriteFile(name + ".raw", output);
      inputs += std::string(" -f rawvideo -pix_fmt ") + row.pixFmt + " -s 352x288 -i " + name + ".raw";
      std::string map = " -map " + std::to_string(input++) + (row.sign < 0 ? " -vf vflip" : "");
      outputs += map + " -f rawvideo -pix_fmt " +
                 (row.format == kMpeg4V2Yuy2 ? "yuv422p " : "rgb24 ") + name + ".out";
      if (row.format == kMpeg4V2Bgr24) outputs += map + " " + dir + "/out.png";
    }
    ASSERT_TRUE(RunFfmpeg(inputs + outputs)) << BuildName(build);
    std::vector<uint8_t> expectedRgb = ReadFile(dir + "/planar.rgb");
    ASSERT_EQ(expectedRgb.size(), 352u * 288 * 3);
    for (const tagReaderRow& row : kRows) {
      SCOPED_TRACE(std::string(BuildName(build)) + " " + row.pixFmt);
      std::vector<uint8_t> got = ReadFile(dir + "/" + row.pixFmt + ".out");
      if (row.format == kMpeg4V2Yuy2) {
        // YUY2 carries the planar samples exactly, each chroma row on two rows.
        std::vector<uint8_t> want(planar.begin(), planar.begin() + 352 * 288);
        for (int plane = 0; plane < 2; ++plane) {
          for (int y = 0; y < 288; ++y) {
            auto first = planar.begin() + 352 * 288 + plane * 176 * 144 + (y / 2) * 176;
            want.insert(want.end(), first, first + 176);
          }
        }
        EXPECT_EQ(got, want);
        continue;
      }
      // The colour arithmetic differs from ffmpeg's by a few steps; 5- and 6-bit fields lose
      // their low bits.
      ASSERT_EQ(got.size(), expectedRgb.size());
      int tolerance = row.format == kMpeg4V2Rgb565 || row.format == kMpeg4V2Rgb555 ? 12 : 4;
      int worst = 0;
      for (std::size_t i = 0; i < got.size(); ++i) {
        worst = std::max(worst, std::abs(got[i] - expectedRgb[i]));
      }
      EXPECT_LE(worst, tolerance);
    }
  }
}

TEST_F(Mpeg4AltOutputTest, FfmpegReadsTheRawPicture) {
  KESTO_NEEDS(HasFfmpeg(), "ffmpeg (package ffmpeg)");
  CStreamWriter writer(64, 48);
  std::vector<uint8_t> picture = TestPicture(writer, 8);
  CScratchFolder folder;
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 64, 48);
    std::vector<uint8_t> raw(decoder.RawBytes());
    decoder.Decode(picture, raw.data(), kMpeg4V2RawOutput);
    // The raw layout as a grey picture pitch wide and 1.5 heights tall.
    WriteFile(folder.Path() + "/raw.gray", raw);
    std::string size = std::to_string(decoder.Core().pitch) + "x" + std::to_string(48 * 3 / 2);
    ASSERT_TRUE(RunFfmpeg("-f rawvideo -pix_fmt gray -s " + size + " -i " + folder.Path() +
                          "/raw.gray " + folder.Path() + "/raw.png"));
    ASSERT_TRUE(RunFfmpeg("-i " + folder.Path() + "/raw.png -f rawvideo -pix_fmt gray " +
                          folder.Path() + "/back.gray"));
    EXPECT_EQ(ReadFile(folder.Path() + "/back.gray"), raw) << BuildName(build);
  }
}

}  // namespace
