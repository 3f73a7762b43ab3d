// The holder cases of the factory for every type that has a constructor here (0, 2, 4 and 8): what
// a creation puts into the holder's words, what the states hold after their reset, what a second
// creation and a destruction do, the aligned blocks' distances, and creations whose allocations
// fail, each without a leak.

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "AlignedAlloc.h"
#include "CodecTestSupport.h"
#include "G726State.h"
#include "G729State.h"
#include "MediaCodec.h"
#include "Mpeg4Alt.h"
#include "Mpeg4Decoder.h"
#include "Mpeg4V2Decoder.h"

namespace {

class MediaCodecHolderTest : public CodecTest::CCodecStateFixture {};

using CodecTest::LeaksFound;

bool IsEmpty(const MediaCodecHolder& holder) { return CodecTest::IsEmptyHolder(holder); }

// What a filled holder of each type must show.
struct tagHolderCase {
  const char* pszName;
  int nType;
  std::function<void(const MediaCodecHolder&)> fnCheck;
};

void CheckMpeg4(const MediaCodecHolder& holder) {
  const auto* pDecoder = static_cast<const Mpeg4Decoder*>(holder.m_pInstance);
  EXPECT_EQ(704, pDecoder->width);
  EXPECT_EQ(576, pDecoder->height);
  EXPECT_EQ(nullptr, holder.m_pExtraBlock);
  EXPECT_EQ(0, holder.m_nWidth);
}

void CheckMpeg4Alt(const MediaCodecHolder& holder) {
  EXPECT_EQ(704, holder.m_nWidth);
  EXPECT_EQ(576, holder.m_nHeight);
  ASSERT_NE(nullptr, holder.m_pExtraBlock);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(holder.m_pExtraBlock) % 16);
  const auto* pCore = static_cast<const Mpeg4V2Core*>(holder.m_pInstance);
  // The instance lies 128 to 255 bytes into its own block, at a multiple of 128.
  ASSERT_NE(nullptr, pCore->ownBlock);
  const auto nDistance = reinterpret_cast<uintptr_t>(pCore) -
                         reinterpret_cast<uintptr_t>(pCore->ownBlock);
  EXPECT_GE(nDistance, 128u);
  EXPECT_LE(nDistance, 255u);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pCore) % 128);
  // The factory configured its output: pitch 704, format 0x601 (planar, one byte a sample).
  EXPECT_EQ(704, pCore->outStride);
  EXPECT_EQ(704, pCore->outRowSkip);
  const bool bSse = Mpeg4AltChosenBuild() == MPEG4_ALT_SSE;
  EXPECT_EQ(bSse ? Mpeg4V2SseConvertTable[6] : Mpeg4V2ConvertTable[6], pCore->convert);
  EXPECT_EQ(44, pCore->mbCols);
  EXPECT_EQ(36, pCore->mbRows);
}

void CheckG726(const MediaCodecHolder& holder) {
  const auto* pState = static_cast<const G726DecoderState*>(holder.m_pInstance);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pState) % 16);
  EXPECT_EQ(34816, pState->stCoder.yl);
  EXPECT_EQ(544, pState->stCoder.yu);
  for (int16_t dq : pState->stCoder.dq) EXPECT_EQ(32, dq);
  for (int16_t sr : pState->stCoder.sr) EXPECT_EQ(32, sr);
  EXPECT_EQ(0, pState->stCoder.ap);
  EXPECT_EQ(0, pState->stCoder.td);
  EXPECT_EQ(0u, pState->adwZero[0]);
  EXPECT_EQ(0u, pState->adwZero[1]);
  const int16_t kLevels[3] = {8, 218, 331};
  EXPECT_EQ(0, std::memcmp(kLevels, pState->anDecisionLevels, sizeof kLevels));
  const int16_t kDequantiser[8] = {-2048, 135, 273, 373, 373, 273, 135, -2048};
  EXPECT_EQ(0, std::memcmp(kDequantiser, pState->anDequantiser, sizeof kDequantiser));
  const int16_t kScale[8] = {-128, 960, 4384, 18624, 18624, 4384, 960, -128};
  EXPECT_EQ(0, std::memcmp(kScale, pState->anScaleWeights, sizeof kScale));
  const int16_t kSpeed[8] = {0, 512, 1024, 3584, 3584, 1024, 512, 0};
  EXPECT_EQ(0, std::memcmp(kSpeed, pState->anSpeedWeights, sizeof kSpeed));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(1 << i, pState->anPowersOfTwo[i]);
}

void CheckG729(const MediaCodecHolder& holder) {
  const auto* pState = static_cast<const G729DecoderState*>(holder.m_pInstance);
  EXPECT_EQ(60, pState->nPreviousLag);
  for (float fEnergy : pState->afPastEnergies) EXPECT_FLOAT_EQ(-14.0f, fEnergy);
  EXPECT_FLOAT_EQ(0.2f, pState->fSharpness);
  EXPECT_FLOAT_EQ(1.0f, pState->fPreviousGain);
  EXPECT_FLOAT_EQ(0.0f, pState->fPitchGain);
  EXPECT_NEAR(0.285599, pState->afResetLsf[0], 1e-6);
  EXPECT_NEAR(0.571199, pState->afResetLsf[1], 1e-6);
  EXPECT_NEAR(2.855993, pState->afResetLsf[9], 1e-6);
  for (const auto& afVector : pState->aafLsfHistory) {
    EXPECT_EQ(0, std::memcmp(afVector, pState->afResetLsf, sizeof pState->afResetLsf));
  }
  EXPECT_EQ(0, std::memcmp(pState->afPreviousLsf, pState->afResetLsf, sizeof pState->afResetLsf));
  // The previous LSPs are the cosines of the reset frequencies.
  for (int k = 0; k < kG729Order; ++k)
    EXPECT_NEAR(std::cos(pState->afResetLsf[k]), pState->afPreviousLsp[k], 1e-4) << k;
  EXPECT_FLOAT_EQ(0.9595f, pState->afPreviousLsp[0]);
  EXPECT_FLOAT_EQ(-0.9595f, pState->afPreviousLsp[9]);
  EXPECT_EQ(pState->afExcitation + 154, pState->pfExcitation);
  EXPECT_EQ(pState->afSynthesis + 10, pState->pfSynthesis);
  EXPECT_EQ(pState->afResidual + 143, pState->pfResidual);
  for (float f : pState->afExcitation) EXPECT_EQ(0.0f, f);
  for (float f : pState->afResidual) EXPECT_EQ(0.0f, f);
  ASSERT_NE(nullptr, pState->pdwCompanion);
  for (int i = 0; i < kG729CompanionWords; ++i) EXPECT_EQ(0u, pState->pdwCompanion[i]);
}

const tagHolderCase kHolderCases[] = {
    {"Mpeg4", MEDIA_CODEC_MPEG4, CheckMpeg4},
    {"Mpeg4Alt", MEDIA_CODEC_MPEG4_ALT, CheckMpeg4Alt},
    {"G726", MEDIA_CODEC_G726, CheckG726},
    {"G729", MEDIA_CODEC_G729, CheckG729},
};

TEST_F(MediaCodecHolderTest, EachTypeFillsItsWordsAndDestroysToAnEmptyHolder) {
  for (const tagHolderCase& stCase : kHolderCases) {
    SCOPED_TRACE(stCase.pszName);
    MediaCodecHolder holder{};
    // The size asked is accepted and not used.
    ASSERT_EQ(1, MediaCodecCreate(&holder, 2560, 1920, stCase.nType));
    EXPECT_EQ(stCase.nType, holder.m_nCodecType);
    ASSERT_NE(nullptr, holder.m_pInstance);
    stCase.fnCheck(holder);
    // A filled holder is left as it is, whatever type is asked.
    const MediaCodecHolder before = holder;
    for (int nType : {0, 1, 2, 4, 8}) {
      EXPECT_EQ(1, MediaCodecCreate(&holder, 704, 576, nType)) << nType;
      EXPECT_EQ(0, std::memcmp(&before, &holder, sizeof holder)) << nType;
    }
    EXPECT_EQ(1, MediaCodecDestroy(&holder));
    EXPECT_TRUE(IsEmpty(holder));
    EXPECT_FALSE(LeaksFound());
  }
}

TEST_F(MediaCodecHolderTest, AFailedTypeTwoWorkBufferLeavesTheInstanceAndAFailedStateNothing) {
  // Allocation 1 of a type-2 creation is the decoder's block, 2 the work buffer.
  AlignedAllocTesting::FailAllocation(2);
  MediaCodecHolder holder{};
  ASSERT_EQ(1, MediaCodecCreate(&holder, 704, 576, MEDIA_CODEC_MPEG4_ALT));
  AlignedAllocTesting::FailAllocation(0);
  EXPECT_NE(nullptr, holder.m_pInstance);
  EXPECT_EQ(nullptr, holder.m_pExtraBlock);
  EXPECT_EQ(704, holder.m_nWidth);
  EXPECT_EQ(1, MediaCodecDestroy(&holder));
  EXPECT_TRUE(IsEmpty(holder));

  // The G.726 state is one aligned block: without it the holder stays empty.
  AlignedAllocTesting::FailAllocation(1);
  EXPECT_EQ(0, MediaCodecCreate(&holder, 704, 576, MEDIA_CODEC_G726));
  AlignedAllocTesting::FailAllocation(0);
  EXPECT_TRUE(IsEmpty(holder));
  EXPECT_FALSE(LeaksFound());
}

TEST_F(MediaCodecHolderTest, AlignedBlocksStartAtTheFirstMultipleStrictlyAboveTheirHeapBlock) {
  for (uint8_t alignment : {uint8_t{16}, uint8_t{20}, uint8_t{32}, uint8_t{48}, uint8_t{100}}) {
    for (std::size_t size : {std::size_t{1}, std::size_t{100}, std::size_t{4000}}) {
      auto* pbyBlock = static_cast<uint8_t*>(AlignedAlloc(size, alignment));
      ASSERT_NE(nullptr, pbyBlock);
      const auto nRaw = reinterpret_cast<uintptr_t>(pbyBlock - pbyBlock[-1]);
      // 16n gives 16n + 16 with 16 stored; 16n + 4 would give 16n + 16 with 12.
      EXPECT_EQ(alignment - nRaw % alignment, pbyBlock[-1])
          << "alignment " << int{alignment} << " size " << size;
      AlignedFree(pbyBlock);
    }
  }
}

}  // namespace
