// The H.264 decoder instance as creation lays it out, the routine slots it fills at each processor
// level, creations whose allocations fail one after another, the type-1 holder of the front, the
// CAVLC tables that creations share, and instances used in two threads at once.

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AlignedAlloc.h"
#include "CodecDebugOutput.h"
#include "CodecTestSupport.h"
#include "CpuLevel.h"
#include "H264BitWriter.h"
#include "H264Cavlc.h"
#include "H264Decoder.h"
#include "H264StreamFeeder.h"
#include "MediaCodec.h"
#include "Mpeg4BlockPrimitives.h"

namespace {

class H264DecoderTest : public CodecTest::CCodecStateFixture {};

struct tagDecoderDeleter {
  void operator()(H264Decoder* pDecoder) const { H264DecoderFree(pDecoder); }
};
using DecoderPointer = std::unique_ptr<H264Decoder, tagDecoderDeleter>;

bool AllBytesAre(const uint8_t* pBytes, std::size_t count, uint8_t value) {
  for (std::size_t i = 0; i < count; ++i) {
    if (pBytes[i] != value) {
      return false;
    }
  }
  return true;
}

// A baseline SPS for mbWidth x mbHeight macroblocks with `numRefFrames` reference frames.
std::vector<uint8_t> SpsUnit(uint32_t mbWidth, uint32_t mbHeight, uint32_t numRefFrames = 1) {
  H264Test::CBitWriter sps;
  sps.U(8, 66).U(8, 0xC0).U(8, 30).Ue(0).Ue(0).Ue(2).Ue(numRefFrames).Bit(0);
  sps.Ue(mbWidth - 1).Ue(mbHeight - 1).Bit(1).Bit(1).Bit(0).Bit(0).Trailing();
  return H264Test::AnnexBUnit(3, 7, sps.Bytes());
}

TEST_F(H264DecoderTest, CreationLaysOutTheInstanceForTheFixedSize) {
  DecoderPointer decoder(H264DecoderCreate(704, 576));
  ASSERT_NE(decoder, nullptr);
  const H264Decoder& d = *decoder;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(decoder.get()) % 16, 0u);
  EXPECT_EQ(d.width, 704);
  EXPECT_EQ(d.height, 576);
  EXPECT_EQ(d.lumaStride, 736);
  EXPECT_EQ(d.lumaRows, 608);
  EXPECT_EQ(d.chromaStride, 368);
  EXPECT_EQ(d.chromaRows, 304);
  EXPECT_EQ(d.chromaWidth, 352);
  EXPECT_EQ(d.chromaHeight, 288);
  EXPECT_EQ(d.mbWidth, 44);
  EXPECT_EQ(d.mbHeight, 36);
  EXPECT_EQ(d.maxMbWidth, 44);
  EXPECT_EQ(d.maxMbHeight, 36);
  EXPECT_EQ(d.mbStride, 45);
  EXPECT_EQ(d.block4Stride, 177);
  EXPECT_EQ(d.block8Stride, 89);
  EXPECT_EQ(d.sps.numRefFrames, 1);
  EXPECT_EQ(d.inputLength, 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(d.inputBuffer) % 16, 0u);

  // Two pictures of 671,232 bytes and a spare chroma row plus 16 bytes each, all cleared, with
  // their planes at the border offsets.
  const std::size_t pictureBytes = 671232 + 368 + 16;
  EXPECT_EQ(d.currentPicture, &d.workPicture);
  EXPECT_EQ(d.referencePictures[0], &d.referencePictureRecords[0]);
  EXPECT_EQ(d.referencePictures[1], nullptr);
  for (const H264Picture* pPicture : {&d.workPicture, &d.referencePictureRecords[0]}) {
    EXPECT_EQ(pPicture->luma, pPicture->allocation + 16 * 736 + 16);
    EXPECT_EQ(pPicture->cb, pPicture->allocation + 736 * 608 + 8 * 368 + 8);
    EXPECT_EQ(pPicture->cr, pPicture->allocation + 736 * 608 + 368 * 304 + 8 * 368 + 8);
    EXPECT_TRUE(AllBytesAre(pPicture->allocation, pictureBytes, 0));
  }
  EXPECT_NE(d.workPicture.allocation, d.referencePictureRecords[0].allocation);

  // The guard row and column of the macroblock types read 0, as does every macroblock.
  EXPECT_EQ(d.mbTypes, d.mbTypesAllocation + 46);
  EXPECT_TRUE(AllBytesAre(reinterpret_cast<const uint8_t*>(d.mbTypesAllocation), 2 * 45 * 37, 0));
  EXPECT_EQ(d.mbTypes[-1], 0);
  EXPECT_EQ(d.mbTypes[-45], 0);
  EXPECT_EQ(d.mbTypes[-46], 0);
  EXPECT_EQ(d.mbTypes[44 - 45], 0);  // top-right of the last macroblock of the first row
  EXPECT_EQ(d.mbTypes[44 + 34 * 45], 0);  // guard column left of the last row
  for (auto [mbX, mbY] : {std::pair{0, 0}, std::pair{43, 0}, std::pair{5, 7}, std::pair{43, 35}}) {
    int index = mbX + mbY * 45;
    EXPECT_EQ(d.mbToBlock4[index], 4 * mbY * 177 + 4 * mbX);
    EXPECT_EQ(d.mbToBlock8[index], 2 * mbY * 89 + 2 * mbX);
  }
  EXPECT_EQ(d.motionVectors, d.motionVectorsAllocation + 4);

  // Block offsets: luma blocks in the order of clause 6.4.3, then each chroma plane's four.
  const int32_t kLumaOffsets[16] = {0,        4,        4 * 736,      4 * 736 + 4,
                                    8,        12,       4 * 736 + 8,  4 * 736 + 12,
                                    8 * 736,  8 * 736 + 4, 12 * 736,  12 * 736 + 4,
                                    8 * 736 + 8, 8 * 736 + 12, 12 * 736 + 8, 12 * 736 + 12};
  for (int block = 0; block < 16; ++block) {
    EXPECT_EQ(d.blockOffset[block], kLumaOffsets[block]) << "block " << block;
  }
  for (int plane = 0; plane < 2; ++plane) {
    EXPECT_EQ(d.blockOffset[16 + 4 * plane], 0);
    EXPECT_EQ(d.blockOffset[17 + 4 * plane], 4);
    EXPECT_EQ(d.blockOffset[18 + 4 * plane], 4 * 368);
    EXPECT_EQ(d.blockOffset[19 + 4 * plane], 4 * 368 + 4);
  }
  for (int8_t mode : d.intra4x4ModeCache) {
    EXPECT_EQ(mode, -1);
  }
  // The scratch area, cleared, is used from its middle.
  EXPECT_EQ(d.mcScratchBytes, 68 * 704 + 4352);
  EXPECT_EQ(d.mcScratch, d.mcScratchAllocation + d.mcScratchBytes / 2);
  EXPECT_TRUE(AllBytesAre(d.mcScratchAllocation, static_cast<std::size_t>(d.mcScratchBytes), 0));
  // The coefficients are the instance's own, on a 16-byte boundary.
  EXPECT_EQ(d.coefficients, d.mbCoefficients);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(d.coefficients) % 16, 0u);
  EXPECT_EQ(d.spsState, kH264ParameterSetAbsent);
  EXPECT_EQ(d.ppsState, kH264ParameterSetAbsent);
}

struct tagLevelCase {
  int32_t level;
  bool bVector;
  const char* pszDebugText;
};

TEST_F(H264DecoderTest, TheSlotsFollowTheProcessorLevel) {
  // Level 2 (MMX without SSE2) gets the portable variants: the vector ones need SSE2.
  const tagLevelCase kCases[] = {
      {kCpuLevelNone, false, ""}, {kCpuLevelSse2, true, "SSE2"}, {kCpuLevelMmx, false, "MMX"},
      {7, false, ""}};
  for (const tagLevelCase& levelCase : kCases) {
    std::string debugText;
    MediaCodecDebug::SetTextSink(
        [](const char* pszText, void* pUser) { *static_cast<std::string*>(pUser) += pszText; },
        &debugText);
    CpuLevelTesting::ForceLevel(levelCase.level);
    DecoderPointer decoder(H264DecoderCreate(704, 576));
    MediaCodecDebug::SetTextSink(nullptr, nullptr);
    ASSERT_NE(decoder, nullptr);
    const H264Decoder& d = *decoder;
    SCOPED_TRACE("level " + std::to_string(levelCase.level));
    EXPECT_EQ(debugText, levelCase.pszDebugText);
    EXPECT_EQ(d.cpuLevel, levelCase.level);
    EXPECT_EQ(d.extendBorders, levelCase.bVector ? Mpeg4ExtendEdgesMmx : Mpeg4ExtendEdgesPortable);
    EXPECT_EQ(d.idctAdd, levelCase.bVector ? H264IdctAddSse2 : H264IdctAddPortable);
    const auto& chromaMc = levelCase.bVector ? H264ChromaMcSse2Members : H264ChromaMcPortableMembers;
    for (int slot = 0; slot < kH264ChromaMcSlots; ++slot) {
      EXPECT_EQ(d.chromaMc[slot], chromaMc[static_cast<std::size_t>(slot)]) << "chroma " << slot;
    }
    const auto& qpel = levelCase.bVector ? H264QpelSse2Members : H264QpelPortableMembers;
    for (int slot = 0; slot < kH264QpelSlots; ++slot) {
      EXPECT_EQ(d.qpel[slot], qpel[static_cast<std::size_t>(slot)]) << H264QpelMemberName(slot);
    }
    // The 104 slots are the four fields in this order inside the instance.
    EXPECT_LT(reinterpret_cast<const char*>(&d.extendBorders),
              reinterpret_cast<const char*>(&d.idctAdd));
    EXPECT_LT(reinterpret_cast<const char*>(&d.idctAdd),
              reinterpret_cast<const char*>(&d.chromaMc));
    EXPECT_LT(reinterpret_cast<const char*>(&d.chromaMc),
              reinterpret_cast<const char*>(&d.qpel));
    // The 26 intra slots are the same at every level.
    H264IntraPredTable intraPred{};
    H264FillIntraPredTable(&intraPred);
    EXPECT_EQ(std::memcmp(&d.intraPred, &intraPred, sizeof intraPred), 0);
    EXPECT_EQ(d.intraPred.pred16x16[3], H264Pred16x16Plane);
    EXPECT_EQ(d.intraPred.pred4x4[11], H264Pred4x4Dc128);
    EXPECT_EQ(d.intraPred.predChroma[0], H264PredChromaDc);
    // The edge filters: the vector kernels at the SSE2 level, except for the luma strength-4
    // filters, which stay portable at every level.
    H264EdgeFilters filters =
        levelCase.bVector ? H264VectorEdgeFilters() : H264PortableEdgeFilters();
    EXPECT_EQ(std::memcmp(&d.edgeFilters, &filters, sizeof filters), 0);
    EXPECT_EQ(d.edgeFilters.strong[0], LumaHorizontalEdgeFilterStrong);
    EXPECT_EQ(d.edgeFilters.strong[1], LumaVerticalEdgeFilterStrong);
    EXPECT_EQ(d.edgeFilters.normal[1] == H264FilterLumaEdgeVectorV, levelCase.bVector);
    EXPECT_EQ(d.edgeFilters.strong[3] == H264FilterChromaEdgeVectorVBs4, levelCase.bVector);
  }
}

TEST_F(H264DecoderTest, EachFailedAllocationOfACreationLeavesNothingBehind) {
  // Allocations: the instance, the input buffer, six per-macroblock arrays, the reference and
  // the work picture, the motion vectors, the reference indices and the scratch area.
  const int kAllocations = 13;
  for (int n = 1; n <= kAllocations; ++n) {
    AlignedAllocTesting::FailAllocation(n);
    H264Decoder* pDecoder = H264DecoderCreate(704, 576);
    AlignedAllocTesting::FailAllocation(0);
    EXPECT_EQ(pDecoder, nullptr) << "allocation " << n;
    EXPECT_FALSE(CodecTest::LeaksFound()) << "allocation " << n;
  }
  AlignedAllocTesting::FailAllocation(kAllocations + 1);
  DecoderPointer decoder(H264DecoderCreate(704, 576));
  AlignedAllocTesting::FailAllocation(0);
  EXPECT_NE(decoder, nullptr);
}

TEST_F(H264DecoderTest, SizesOutsideTheMacroblockLimitsAreRefused) {
  for (auto size : {std::pair{0, 576}, std::pair{704, 0}, std::pair{700, 576}, std::pair{704, 570},
                    std::pair{720, 576}, std::pair{704, 592}, std::pair{-16, 576}}) {
    EXPECT_EQ(H264DecoderCreate(size.first, size.second), nullptr)
        << size.first << " x " << size.second;
  }
  DecoderPointer smallest(H264DecoderCreate(16, 16));
  ASSERT_NE(smallest, nullptr);
  EXPECT_EQ(smallest->lumaStride, 48);
  EXPECT_EQ(smallest->mbStride, 2);
}

TEST_F(H264DecoderTest, TheFrontMakesAndReleasesTypeOne) {
  MediaCodecHolder holder{};
  ASSERT_EQ(MediaCodecCreate(&holder, 1920, 1080, MEDIA_CODEC_H264), 1);
  EXPECT_EQ(holder.m_nCodecType, MEDIA_CODEC_H264);
  ASSERT_NE(holder.m_pInstance, nullptr);
  EXPECT_EQ(static_cast<H264Decoder*>(holder.m_pInstance)->width, 704);
  EXPECT_EQ(holder.m_pExtraBlock, nullptr);
  EXPECT_EQ(holder.m_nWidth, 0);
  // A filled holder is left as it is.
  MediaCodecHolder before = holder;
  EXPECT_EQ(MediaCodecCreate(&holder, 704, 576, MEDIA_CODEC_MPEG4), 1);
  EXPECT_EQ(std::memcmp(&holder, &before, sizeof holder), 0);
  EXPECT_EQ(MediaCodecDestroy(&holder), 1);
  MediaCodecHolder empty{};
  EXPECT_EQ(std::memcmp(&holder, &empty, sizeof holder), 0);

  // A creation that fails leaves the holder empty; a type-1 holder without an instance is
  // answered with 1 and left as it is.
  AlignedAllocTesting::FailAllocation(2);
  EXPECT_EQ(MediaCodecCreate(&holder, 704, 576, MEDIA_CODEC_H264), 0);
  AlignedAllocTesting::FailAllocation(0);
  EXPECT_EQ(std::memcmp(&holder, &empty, sizeof holder), 0);
  holder.m_nCodecType = MEDIA_CODEC_H264;
  EXPECT_EQ(MediaCodecDestroy(&holder), 1);
  EXPECT_EQ(holder.m_nCodecType, MEDIA_CODEC_H264);
  EXPECT_FALSE(CodecTest::LeaksFound());
}

struct tagTableSnapshot {
  const H264VlcEntry* pEntries;
  int32_t used;
  int32_t allocated;
  std::vector<H264VlcEntry> entries;
};

std::vector<tagTableSnapshot> SnapshotTables() {
  std::vector<tagTableSnapshot> snapshot;
  for (int i = 0; i < kH264CavlcTableCount; ++i) {
    const H264VlcTable& table = H264CavlcTableAt(i);
    snapshot.push_back({table.entries, table.used, table.allocated,
                        std::vector<H264VlcEntry>(table.entries, table.entries + table.used)});
  }
  return snapshot;
}

TEST_F(H264DecoderTest, FurtherCreationsLeaveTheSharedTablesAsTheyAre) {
  DecoderPointer first(H264DecoderCreate(704, 576));
  ASSERT_NE(first, nullptr);
  std::vector<tagTableSnapshot> before = SnapshotTables();
  DecoderPointer second(H264DecoderCreate(352, 288));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(H264InitCavlcTables(second.get()));
  std::vector<tagTableSnapshot> after = SnapshotTables();
  for (int i = 0; i < kH264CavlcTableCount; ++i) {
    const auto& a = before[static_cast<std::size_t>(i)];
    const auto& b = after[static_cast<std::size_t>(i)];
    EXPECT_EQ(a.pEntries, b.pEntries) << "table " << i;
    EXPECT_EQ(a.used, b.used) << "table " << i;
    EXPECT_EQ(a.allocated, b.allocated) << "table " << i;
    EXPECT_EQ(std::memcmp(a.entries.data(), b.entries.data(), sizeof(H264VlcEntry) * a.entries.size()),
              0)
        << "table " << i;
  }
  EXPECT_NE(first->coefficients, second->coefficients);
}

TEST_F(H264DecoderTest, AnSpsWithManyReferenceFramesLaysOutAndReleasesOnlyTheRecordsMade) {
  DecoderPointer decoder(H264DecoderCreate(704, 576));
  ASSERT_NE(decoder, nullptr);
  std::vector<uint8_t> sps = SpsUnit(22, 18, 16);
  EXPECT_EQ(H264Stream::DecodeStream(decoder.get(), sps.data(), sps.size()),
            std::vector<int32_t>{kH264DecodedSps});
  EXPECT_EQ(decoder->sps.numRefFrames, 16);
  EXPECT_EQ(decoder->referencePictures[0], &decoder->referencePictureRecords[0]);
  EXPECT_EQ(decoder->referencePictures[1], nullptr);
  EXPECT_EQ(decoder->referencePictureRecords[1].allocation, nullptr);
  // Freeing releases the two picture buffers once each (the sanitizer build reports otherwise).
  decoder.reset();
  EXPECT_FALSE(CodecTest::LeaksFound());
}

TEST_F(H264DecoderTest, InstancesInTwoThreadsKeepTheirOwnState) {
  // Each thread makes its instances and feeds them parameter sets of its own size; neither sees
  // the other's geometry.
  struct tagRun {
    uint32_t mbWidth;
    uint32_t mbHeight;
    bool bKeptOwnGeometry = true;
  };
  tagRun runs[2] = {{22, 18}, {11, 9}};
  auto work = [](tagRun* pRun) {
    std::vector<uint8_t> sps = SpsUnit(pRun->mbWidth, pRun->mbHeight);
    for (int i = 0; i < 20; ++i) {
      DecoderPointer decoder(H264DecoderCreate(704, 576));
      if (decoder == nullptr) {
        pRun->bKeptOwnGeometry = false;
        return;
      }
      for (int k = 0; k < 10; ++k) {
        H264Stream::DecodeStream(decoder.get(), sps.data(), sps.size());
        pRun->bKeptOwnGeometry = pRun->bKeptOwnGeometry &&
                                 decoder->width == static_cast<int32_t>(16 * pRun->mbWidth) &&
                                 decoder->lumaStride == static_cast<int32_t>(16 * pRun->mbWidth + 32);
      }
    }
  };
  std::thread first(work, &runs[0]);
  std::thread second(work, &runs[1]);
  first.join();
  second.join();
  EXPECT_TRUE(runs[0].bKeptOwnGeometry);
  EXPECT_TRUE(runs[1].bKeptOwnGeometry);
}

}  // namespace
