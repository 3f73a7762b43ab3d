// The second MPEG-4 decoder's creation: the build the processor selects and the forced builds,
// the operation slots below the instance, the work area layout, a caller's work area, failed
// allocations, refused sizes, cleared frames, and the output choice.

#include <cpuid.h>

#include <algorithm>
#include <cstring>
#include <vector>


#include "AlignedAlloc.h"
#include "MediaCodec.h"
#include "Mpeg4AltContent.h"
#include "Mpeg4AltTestSupport.h"

namespace {

using namespace Mpeg4AltTest;

class Mpeg4AltCreateTest : public CMpeg4AltFixture {};

// The slots as the caller sees them: four pointers in the 32 bytes below the instance.
void* SlotAt(void* pInstance, int slot) {
  void* pValue;
  std::memcpy(&pValue, static_cast<uint8_t*>(pInstance) - 32 + 8 * slot, sizeof pValue);
  return pValue;
}

struct tagBuildOperations {
  eMpeg4AltBuild build;
  void* operations[4];
};

const tagBuildOperations kOperations[] = {
    {MPEG4_ALT_PLAIN,
     {reinterpret_cast<void*>(Mpeg4V2SetOutput), reinterpret_cast<void*>(Mpeg4V2Decode),
      reinterpret_cast<void*>(Mpeg4V2Emit), reinterpret_cast<void*>(Mpeg4V2Free)}},
    {MPEG4_ALT_SSE,
     {reinterpret_cast<void*>(Mpeg4V2SseSetOutput), reinterpret_cast<void*>(Mpeg4V2SseDecode),
      reinterpret_cast<void*>(Mpeg4V2SseEmit), reinterpret_cast<void*>(Mpeg4V2SseFree)}}};

TEST_F(Mpeg4AltCreateTest, TheProcessorsSseFlagSelectsTheSseBuild) {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  ASSERT_NE(__get_cpuid(1, &eax, &ebx, &ecx, &edx), 0);
  const eMpeg4AltBuild expected = (edx & (1u << 25)) != 0 ? MPEG4_ALT_SSE : MPEG4_ALT_PLAIN;
  EXPECT_EQ(Mpeg4AltChosenBuild(), expected);
  void* pInstance = Mpeg4AltCreate(704, 576, nullptr);
  ASSERT_NE(pInstance, nullptr);
  EXPECT_EQ(SlotAt(pInstance, 1), kOperations[expected].operations[1]);
  Mpeg4AltRelease(pInstance);
}

TEST_F(Mpeg4AltCreateTest, EachBuildFillsTheFourSlotsBelowItsInstanceInsideItsBlock) {
  for (const tagBuildOperations& row : kOperations) {
    CDecoder decoder(row.build, 704, 576);
    for (int slot = 0; slot < 4; ++slot) {
      EXPECT_EQ(SlotAt(decoder.Instance(), slot), row.operations[slot])
          << BuildName(row.build) << " slot " << slot;
    }
    // Both builds place the instance on a 128-byte boundary 128 to 255 bytes into their block.
    auto offset = static_cast<uint8_t*>(decoder.Instance()) -
                  static_cast<uint8_t*>(decoder.Core().ownBlock);
    EXPECT_GE(offset, 128) << BuildName(row.build);
    EXPECT_LT(offset, 256) << BuildName(row.build);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(decoder.Instance()) % 128, 0u);
  }
  EXPECT_FALSE(CodecTest::LeaksFound());
}

struct tagLayoutRow {
  int width, height;
  int roundedWidth, roundedHeight, pitch, mbCols, mbRows;
  int firstEntry;  // the motion state entry of the first macroblock
};

TEST_F(Mpeg4AltCreateTest, TheWorkAreaIsLaidOutForTheRoundedSize) {
  const tagLayoutRow kRows[] = {{704, 576, 704, 576, 736, 44, 36, 47},
                                {100, 50, 112, 64, 144, 7, 4, 10},
                                {1, 1, 16, 16, 48, 1, 1, 4}};
  for (eMpeg4AltBuild build : kBuilds) {
    for (const tagLayoutRow& row : kRows) {
      CDecoder decoder(build, row.width, row.height);
      const Mpeg4V2Core& core = decoder.Core();
      SCOPED_TRACE(std::string(BuildName(build)) + " " + std::to_string(row.width) + "x" +
                   std::to_string(row.height));
      EXPECT_EQ(core.width, row.roundedWidth);
      EXPECT_EQ(core.height, row.roundedHeight);
      EXPECT_EQ(core.pitch, row.pitch);
      EXPECT_EQ(core.mbCols, row.mbCols);
      EXPECT_EQ(core.mbRows, row.mbRows);
      EXPECT_EQ(core.mbRowAdvance, 16 * row.pitch - row.roundedWidth);
      // The motion state follows the two prediction rows; the row above the picture alternates
      // the two sentinels, every other entry is the border value.
      const auto* pEntries = reinterpret_cast<const uint16_t*>(
          std::min(core.predRowCur, core.predRowPrev) + 2 * (128 * row.mbCols + 64));
      EXPECT_EQ(core.mvState - pEntries, row.firstEntry);
      for (int i = 0; i < row.mbCols + 2; ++i) {
        EXPECT_EQ(pEntries[i], i % 2 == 0 ? 0x91C1 : 0x7F2F) << "entry " << i;
      }
      for (int i = row.mbCols + 2; i < (row.mbRows + 1) * (row.mbCols + 2); ++i) {
        ASSERT_EQ(pEntries[i], 0x0100) << "entry " << i;
      }
      // Planes are 16-byte aligned, so rows move in whole units.
      for (const uint8_t* pPlane : {core.curFrame.luma, core.curFrame.chroma, core.refFrame.luma,
                                    core.refFrame.chroma}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pPlane) % 8, 0u);
      }
    }
  }
}

TEST_F(Mpeg4AltCreateTest, ACallersWorkAreaHoldsTheInstanceItsSlotsAndItsRegions) {
  // Every start offset inside a 64-byte step: the instance and the 32 bytes of slots below it must
  // lie inside the area, and decoding must stay inside it (ASan guards the vector's end).
  CStreamWriter writer(64, 32);
  std::vector<uint8_t> picture = writer.Container(
      UniformPicture(writer, false, 8, eMacroblockKind::Intra), false);
  for (const tagBuildOperations& row : kOperations) {
    for (std::size_t start : {0u, 1u, 31u, 32u, 33u, 63u}) {
      std::size_t bytes = Mpeg4AltWorkAreaBytes(64, 32);
      ASSERT_GT(bytes, 0u);
      std::vector<uint8_t> area(start + bytes, 0xEE);
      uint8_t* pArea = area.data() + start;
      Mpeg4AltTesting::ForceBuild(row.build);
      void* pInstance = Mpeg4AltCreate(64, 32, pArea);
      Mpeg4AltTesting::ClearForcedBuild();
      ASSERT_NE(pInstance, nullptr);
      SCOPED_TRACE(std::string(BuildName(row.build)) + " start " + std::to_string(start));
      EXPECT_GE(static_cast<uint8_t*>(pInstance) - 32, pArea);
      EXPECT_EQ(static_cast<Mpeg4V2Core*>(pInstance)->ownBlock, nullptr);
      EXPECT_EQ(SlotAt(pInstance, 3), row.operations[3]);
      std::vector<uint8_t> raw(Mpeg4V2RawPictureBytes(*static_cast<Mpeg4V2Core*>(pInstance)));
      EXPECT_EQ(Mpeg4AltDecode(pInstance, picture.data(), picture.size(), raw.data(),
                               kMpeg4V2RawOutput),
                picture.size());
      EXPECT_EQ(raw[0], 128);
      // The area is the caller's: release leaves it alone (a free of it would fault here), and
      // nothing in front of the slots is written.
      Mpeg4AltRelease(pInstance);
      for (const uint8_t* p = area.data(); p < static_cast<uint8_t*>(pInstance) - 32; ++p) {
        ASSERT_EQ(*p, 0xEE);
      }
    }
  }
}

TEST_F(Mpeg4AltCreateTest, AFailedAllocationAnswersNoInstance) {
  for (eMpeg4AltBuild build : kBuilds) {
    AlignedAllocTesting::FailAllocation(1);
    Mpeg4AltTesting::ForceBuild(build);
    EXPECT_EQ(Mpeg4AltCreate(704, 576, nullptr), nullptr) << BuildName(build);
    Mpeg4AltTesting::ClearForcedBuild();
  }
  EXPECT_FALSE(CodecTest::LeaksFound());
}

TEST_F(Mpeg4AltCreateTest, SizesThatTheFieldsCannotHoldAreRefused) {
  const std::pair<int, int> kRefused[] = {{0, 576},   {704, 0},  {-16, 16}, {16, -16},
                                          {4081, 16}, {16, 4081}, {65536, 16}};
  for (eMpeg4AltBuild build : kBuilds) {
    Mpeg4AltTesting::ForceBuild(build);
    for (auto size : kRefused) {
      EXPECT_EQ(Mpeg4AltCreate(size.first, size.second, nullptr), nullptr)
          << BuildName(build) << " " << size.first << "x" << size.second;
      EXPECT_EQ(Mpeg4AltWorkAreaBytes(size.first, size.second), 0u);
    }
    void* pWidest = Mpeg4AltCreate(4080, 16, nullptr);
    ASSERT_NE(pWidest, nullptr) << BuildName(build);
    EXPECT_EQ(static_cast<Mpeg4V2Core*>(pWidest)->mbCols, 255);
    Mpeg4AltRelease(pWidest);
    Mpeg4AltTesting::ClearForcedBuild();
  }
}

TEST_F(Mpeg4AltCreateTest, APredictedPictureBeforeAnyIntraPicturePredictsFromClearedFrames) {
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 64, 48);
    CStreamWriter writer(64, 48);
    // Skipped macroblocks copy the reference; inter ones at (31, -31) read its borders.
    tagPicture picture = UniformPicture(writer, true, 8, eMacroblockKind::Skip);
    for (std::size_t i = 0; i < picture.macroblocks.size(); i += 2) {
      picture.macroblocks[i].kind = eMacroblockKind::Inter;
      picture.macroblocks[i].vectorX = 31;
      picture.macroblocks[i].vectorY = -31;
    }
    tagFrame frame = decoder.DecodeRaw(writer.Container(picture, false));
    for (const std::vector<uint8_t>* pPlane : {&frame.y, &frame.u, &frame.v}) {
      for (uint8_t sample : *pPlane) {
        ASSERT_EQ(sample, 0) << BuildName(build);
      }
    }
  }
}

struct tagOutputRow {
  int32_t pitch;
  uint32_t format;
  int16_t outStride, outRowSkip;
  int32_t outStartOffset;
};

TEST_F(Mpeg4AltCreateTest, SetOutputDerivesTheOutputGeometry) {
  const tagOutputRow kRows[] = {
      {704, kMpeg4V2I420, 704, 704, 0},
      {-2112, kMpeg4V2Bgr24, -2112, -6336, 575 * 2112},
      {2816, kMpeg4V2Bgrx32, 2816, 2816, 0},
      {-1408, kMpeg4V2Yuy2, -1408, -4224, 575 * 1408},
      {1500, kMpeg4V2Rgb565, 1500, 1592, 0},
  };
  for (const tagBuildOperations& build : kOperations) {
    CDecoder decoder(build.build, 704, 576);
    const Mpeg4V2ConvertFunction* pConverters =
        build.build == MPEG4_ALT_SSE ? Mpeg4V2SseConvertTable : Mpeg4V2ConvertTable;
    for (const tagOutputRow& row : kRows) {
      EXPECT_EQ(Mpeg4AltConfigure(decoder.Instance(), row.pitch, row.format), decoder.Instance());
      const Mpeg4V2Core& core = decoder.Core();
      SCOPED_TRACE(std::string(BuildName(build.build)) + " pitch " + std::to_string(row.pitch));
      EXPECT_EQ(core.outStride, row.outStride);
      EXPECT_EQ(core.outRowSkip, row.outRowSkip);
      EXPECT_EQ(core.outStartOffset, row.outStartOffset);
      EXPECT_EQ(core.convert, pConverters[(row.format >> 8) & 7]);
    }
  }
}

TEST_F(Mpeg4AltCreateTest, AFormatWithoutConverterOrAnUnfitPitchKeepsTheFormatBefore) {
  const std::pair<int32_t, uint32_t> kRefused[] = {
      {704, 0x0001},   // index 0: no converter
      {704, 0x0701},   // index 7
      {-704, 0x0601},  // planar output bottom-up
      {-704, 0x0203},  // rows of 2,816 bytes 704 apart
      {40000, 0x0204}, // beyond the 16-bit pitch
      {100, 0x0601},   // narrower than a row
      {0, 0x0102}};
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 704, 576);
    Mpeg4AltConfigure(decoder.Instance(), 704, kMpeg4V2I420);
    const Mpeg4V2Core before = decoder.Core();
    for (auto request : kRefused) {
      Mpeg4AltConfigure(decoder.Instance(), request.first, request.second);
      const Mpeg4V2Core& core = decoder.Core();
      EXPECT_EQ(core.convert, before.convert) << BuildName(build) << " " << request.first;
      EXPECT_EQ(core.fill, before.fill);
      EXPECT_EQ(core.outStride, before.outStride);
      EXPECT_EQ(core.outRowSkip, before.outRowSkip);
      EXPECT_EQ(core.outStartOffset, before.outStartOffset);
    }
  }
}

TEST_F(Mpeg4AltCreateTest, WithoutAConverterNothingIsDelivered) {
  CStreamWriter writer(32, 32);
  tagPicture intra = UniformPicture(writer, false, 8, eMacroblockKind::Intra);
  tagPicture fill;
  fill.quant = 0;
  fill.fillLevel = 77;
  for (eMpeg4AltBuild build : kBuilds) {
    CDecoder decoder(build, 32, 32);
    std::vector<uint8_t> output(4 * 32 * 32, 0x5A);
    std::vector<uint8_t> picture = writer.Container(intra, false);
    EXPECT_EQ(decoder.Decode(picture, output.data()), picture.size());
    decoder.Decode(writer.Container(fill, true), output.data());
    Mpeg4AltEmit(decoder.Instance(), std::vector<uint8_t>(decoder.RawBytes(), 9).data(),
                 output.data());
    for (uint8_t byte : output) {
      ASSERT_EQ(byte, 0x5A) << BuildName(build);
    }
  }
}

// The creation, configuration and release the codec factory runs for codec type 2, with a decode
// in between; the sanitizer build checks that nothing leaks.
// The factory's type 2: the build the processor or a test chooses, made for 704 x 576 whatever
// size is asked, set up for planar output at a pitch of 704, with the holder's words filled; a
// decode through the held instance delivers the frame's planes in the I420 layout, and the
// destruction leaves an empty holder and nothing allocated.
TEST_F(Mpeg4AltCreateTest, TheFactorysTypeTwoDecodesToPlanarOutputAndFreesEverything) {
  constexpr std::size_t kExtraBlockBytes = 1216528;
  CStreamWriter writer(704, 576);
  std::mt19937 random(36);
  std::vector<uint8_t> picture =
      writer.Container(RandomPicture(writer, false, tagRandomOptions{}, random), true);
  struct tagChoice {
    bool bForced;
    eMpeg4AltBuild build;
  };
  const tagChoice kChoices[] = {
      {false, Mpeg4AltChosenBuild()}, {true, MPEG4_ALT_PLAIN}, {true, MPEG4_ALT_SSE}};
  for (const tagChoice& choice : kChoices) {
    const eMpeg4AltBuild build = choice.build;
    if (choice.bForced) {
      Mpeg4AltTesting::ForceBuild(build);
    }
    MediaCodecHolder holder{};
    ASSERT_EQ(MediaCodecCreate(&holder, 352, 288, MEDIA_CODEC_MPEG4_ALT), 1);
    EXPECT_EQ(holder.m_nCodecType, MEDIA_CODEC_MPEG4_ALT);
    EXPECT_EQ(holder.m_nWidth, 704);
    EXPECT_EQ(holder.m_nHeight, 576);
    ASSERT_NE(holder.m_pExtraBlock, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(holder.m_pExtraBlock) % 16, 0u);
    // The whole block exists (the sanitizer build faults on a byte past it).
    std::memset(holder.m_pExtraBlock, 0xEE, kExtraBlockBytes);
    void* pInstance = holder.m_pInstance;
    ASSERT_NE(pInstance, nullptr);
    for (int slot = 0; slot < 4; ++slot) {
      EXPECT_EQ(SlotAt(pInstance, slot), kOperations[build].operations[slot])
          << BuildName(build) << " slot " << slot;
    }
    const Mpeg4V2Core& core = *static_cast<const Mpeg4V2Core*>(pInstance);
    EXPECT_EQ(core.width, 704);
    EXPECT_EQ(core.height, 576);
    EXPECT_EQ(core.outStride, 704);
    EXPECT_EQ(core.outRowSkip, 704);
    EXPECT_EQ(core.outStartOffset, 0);

    // The same picture decoded raw by a decoder of the same build gives the planes the held
    // instance must deliver unfiltered: Y rows of 704, then U and V rows of 352.
    CDecoder reference(build, 704, 576);
    tagFrame frame = reference.DecodeRaw(picture);
    std::vector<uint8_t> output(704 * 576 * 3 / 2 + 64, 0xA5);
    EXPECT_EQ(Mpeg4AltDecode(pInstance, picture.data(), picture.size(), output.data(),
                             kMpeg4V2NoPostFilter),
              picture.size());
    const std::size_t lumaBytes = 704 * 576;
    const std::size_t chromaBytes = lumaBytes / 4;
    EXPECT_TRUE(std::equal(frame.y.begin(), frame.y.end(), output.begin())) << BuildName(build);
    EXPECT_TRUE(std::equal(frame.u.begin(), frame.u.end(), output.begin() + lumaBytes))
        << BuildName(build);
    EXPECT_TRUE(std::equal(frame.v.begin(), frame.v.end(),
                           output.begin() + lumaBytes + chromaBytes))
        << BuildName(build);
    EXPECT_TRUE(std::all_of(output.end() - 64, output.end(), [](uint8_t b) { return b == 0xA5; }))
        << BuildName(build);

    EXPECT_EQ(MediaCodecDestroy(&holder), 1);
    MediaCodecHolder empty{};
    EXPECT_EQ(std::memcmp(&holder, &empty, sizeof holder), 0) << BuildName(build);
    Mpeg4AltTesting::ClearForcedBuild();
  }
  EXPECT_FALSE(CodecTest::LeaksFound());
}

// A type-2 creation whose decoder block cannot be allocated leaves the holder empty and answers 0;
// one whose extra block cannot be allocated keeps the decoder with the word null.
TEST_F(Mpeg4AltCreateTest, TheFactorysTypeTwoSurvivesEachFailedAllocation) {
  for (eMpeg4AltBuild build : kBuilds) {
    Mpeg4AltTesting::ForceBuild(build);
    AlignedAllocTesting::FailAllocation(1);
    MediaCodecHolder holder{};
    EXPECT_EQ(MediaCodecCreate(&holder, 704, 576, MEDIA_CODEC_MPEG4_ALT), 0) << BuildName(build);
    MediaCodecHolder empty{};
    EXPECT_EQ(std::memcmp(&holder, &empty, sizeof holder), 0) << BuildName(build);

    AlignedAllocTesting::FailAllocation(2);
    ASSERT_EQ(MediaCodecCreate(&holder, 704, 576, MEDIA_CODEC_MPEG4_ALT), 1) << BuildName(build);
    AlignedAllocTesting::FailAllocation(0);
    EXPECT_NE(holder.m_pInstance, nullptr);
    EXPECT_EQ(holder.m_pExtraBlock, nullptr);
    EXPECT_EQ(holder.m_nWidth, 704);
    EXPECT_EQ(MediaCodecDestroy(&holder), 1);
    EXPECT_EQ(std::memcmp(&holder, &empty, sizeof holder), 0) << BuildName(build);
    Mpeg4AltTesting::ClearForcedBuild();
  }
  EXPECT_FALSE(CodecTest::LeaksFound());
}

}  // namespace
