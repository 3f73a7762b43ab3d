// The front's holder cases, the aligned blocks, and the type-0 instance as creation lays it out,
// including creations whose allocations fail one after another.

#include <cstring>
#include <vector>


#include "AlignedAlloc.h"
#include "CodecTestSupport.h"
#include "MediaCodec.h"
#include "Mpeg4Decoder.h"

namespace {

class MediaCodecFactoryTest : public CodecTest::CCodecStateFixture {};

// Compares the bytes of the whole struct, so a field added to the holder is covered without a
// change here.
bool IsEmpty(const MediaCodecHolder& holder) {
  MediaCodecHolder empty{};
  return std::memcmp(&holder, &empty, sizeof holder) == 0;
}

TEST_F(MediaCodecFactoryTest, UnknownTypesAndNullHoldersAreRefused) {
  for (int type : {3, 5, 9, -1, 16}) {
    MediaCodecHolder holder{};
    // A marker in a field that creation has no reason to set: it must survive both calls, which
    // shows that a refused type leaves the holder untouched.
    holder.m_dwUnused7 = 77;
    EXPECT_EQ(MediaCodecCreate(&holder, 704, 576, type), 0) << "type " << type;
    EXPECT_EQ(holder.m_dwUnused7, 77u);
    EXPECT_EQ(holder.m_pInstance, nullptr);
    holder.m_nCodecType = type;
    EXPECT_EQ(MediaCodecDestroy(&holder), 0) << "type " << type;
    EXPECT_EQ(holder.m_nCodecType, type);
    EXPECT_EQ(holder.m_dwUnused7, 77u);
  }
  EXPECT_EQ(MediaCodecCreate(nullptr, 704, 576, MEDIA_CODEC_MPEG4), 0);
  EXPECT_EQ(MediaCodecDestroy(nullptr), 0);
}

// The size asked for has no effect on a type 0 instance: 2560 x 1920 and even 0 x 0 give 704 x
// 576. Mpeg4DecoderCreate, called directly, does look at its size and refuses 0.
TEST_F(MediaCodecFactoryTest, TypeZeroIsMadeForTheFixedSizeAndDestroyedToAnEmptyHolder) {
  for (auto size : {std::pair{704, 576}, std::pair{2560, 1920}, std::pair{0, 0}}) {
    MediaCodecHolder holder{};
    ASSERT_EQ(MediaCodecCreate(&holder, size.first, size.second, MEDIA_CODEC_MPEG4), 1);
    EXPECT_EQ(holder.m_nCodecType, MEDIA_CODEC_MPEG4);
    ASSERT_NE(holder.m_pInstance, nullptr);
    auto* pDecoder = static_cast<Mpeg4Decoder*>(holder.m_pInstance);
    EXPECT_EQ(pDecoder->width, 704);
    EXPECT_EQ(pDecoder->height, 576);
    EXPECT_EQ(holder.m_nWidth, 0);
    EXPECT_EQ(holder.m_pExtraBlock, nullptr);
    EXPECT_EQ(MediaCodecDestroy(&holder), 1);
    EXPECT_TRUE(IsEmpty(holder));
  }
  EXPECT_FALSE(CodecTest::LeaksFound());
}

// Creation on a filled holder answers 1 without making anything. A second instance would overwrite
// the pointer to the first, which could then no longer be freed.
TEST_F(MediaCodecFactoryTest, AFilledHolderIsLeftAsItIsWhateverTypeIsAsked) {
  MediaCodecHolder holder{};
  ASSERT_EQ(MediaCodecCreate(&holder, 704, 576, MEDIA_CODEC_MPEG4), 1);
  MediaCodecHolder before = holder;
  for (int type : {0, 1, 2, 4, 8}) {
    EXPECT_EQ(MediaCodecCreate(&holder, 704, 576, type), 1) << "type " << type;
    EXPECT_EQ(std::memcmp(&holder, &before, sizeof holder), 0) << "type " << type;
  }
  EXPECT_EQ(MediaCodecDestroy(&holder), 1);
}

TEST_F(MediaCodecFactoryTest, TypesWithoutAConstructorHereLeaveTheHolderEmpty) {
  for (int type : {1, 4, 8}) {
    MediaCodecHolder holder{};
    EXPECT_EQ(MediaCodecCreate(&holder, 704, 576, type), 0) << "type " << type;
    EXPECT_TRUE(IsEmpty(holder)) << "type " << type;
    // A holder of a known type without an instance is answered with 1 and left as it is.
    holder.m_nCodecType = type;
    EXPECT_EQ(MediaCodecDestroy(&holder), 1) << "type " << type;
    EXPECT_EQ(holder.m_nCodecType, type);
  }
  // A zeroed holder has type 0, a known type, so destroying it succeeds. A null holder gives 0
  // from MediaCodecDestroy but 1 from Mpeg4DecoderDestroy.
  MediaCodecHolder empty{};
  EXPECT_EQ(MediaCodecDestroy(&empty), 1);
  EXPECT_TRUE(IsEmpty(empty));
  EXPECT_EQ(Mpeg4DecoderDestroy(nullptr), 1);
}

TEST_F(MediaCodecFactoryTest, AlignedBlocksStoreTheirDistanceBelowTheAddress) {
  // The heap hands out 16-aligned blocks here, so an alignment of 16 is always a full step above.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{671232}}) {
    auto* pBlock = static_cast<uint8_t*>(AlignedAlloc(size, 16));
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pBlock) % 16, 0u);
    // The byte below the address holds the distance back to the heap block, which AlignedFree
    // needs. A heap block at 0x1000 gives the address 0x1010, with 16 stored at 0x100F.
    EXPECT_EQ(pBlock[-1], 16);
    std::memset(pBlock, 0xEE, size);
    AlignedFree(pBlock);
  }
  // The alignment need not be a power of two, and 255 is the largest distance one byte can hold.
  // The distance is at least 1, because the byte itself needs room even when the heap block is
  // already aligned.
  for (uint8_t alignment : {uint8_t{3}, uint8_t{32}, uint8_t{64}, uint8_t{255}}) {
    for (int n = 0; n < 8; ++n) {
      auto* pBlock = static_cast<uint8_t*>(AlignedAlloc(40, alignment));
      ASSERT_NE(pBlock, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pBlock) % alignment, 0u);
      EXPECT_GE(pBlock[-1], 1);
      EXPECT_LE(pBlock[-1], alignment);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pBlock - pBlock[-1]) % 16, 0u)
          << "not the heap block's start";
      std::memset(pBlock, 0xEE, 40);
      AlignedFree(pBlock);
    }
  }
  auto* pUnaligned = static_cast<uint8_t*>(AlignedAlloc(10, 0));
  ASSERT_NE(pUnaligned, nullptr);
  // Alignment 0 asks for no alignment, so the address moves up by just the one byte that holds the
  // distance.
  EXPECT_EQ(pUnaligned[-1], 1);
  AlignedFree(pUnaligned);
  AlignedFree(nullptr);
  // Adding 16 to this size wraps round to 11. The request must fail instead of giving a tiny block
  // for a huge size.
  EXPECT_EQ(AlignedAlloc(SIZE_MAX - 4, 16), nullptr);
  EXPECT_FALSE(CodecTest::LeaksFound());
}

// What a creation gives when its n-th allocation fails: allocation 1 is the instance, 2 the
// 768-byte scratch block, 3 to 6 the four pictures, 7 the picture buffer, 8 the macroblock scratch.
enum eOutcome {
  // Creation gives 0 and an empty holder. The other outcomes still give a usable holder, with one
  // block pointer null.
  kNoInstance,
  kWithoutSmallScratch,
  kWithoutPictureBuffer,
  kWithoutMacroblockScratch
};

TEST_F(MediaCodecFactoryTest, EachFailedAllocationOfACreationLeavesNoLeak) {
  // Indexed by n - 1. Losing the instance or one of the four pictures ends the creation, while
  // losing a scratch block or the picture buffer does not.
  const eOutcome kOutcomes[] = {
      kNoInstance, kWithoutSmallScratch, kNoInstance,           kNoInstance,
      kNoInstance, kNoInstance,          kWithoutPictureBuffer, kWithoutMacroblockScratch};
  for (int n = 1; n <= 8; ++n) {
    AlignedAllocTesting::FailAllocation(n);
    MediaCodecHolder holder{};
    int result = MediaCodecCreate(&holder, 704, 576, MEDIA_CODEC_MPEG4);
    // Switched off before anything is checked, so that the failure stays confined to the creation
    // under test.
    AlignedAllocTesting::FailAllocation(0);
    eOutcome outcome = kOutcomes[n - 1];
    if (outcome == kNoInstance) {
      EXPECT_EQ(result, 0) << "allocation " << n;
      EXPECT_TRUE(IsEmpty(holder)) << "allocation " << n;
    } else {
      ASSERT_EQ(result, 1) << "allocation " << n;
      auto* pDecoder = static_cast<Mpeg4Decoder*>(holder.m_pInstance);
      // The three comparisons together say that the block whose allocation failed is null and the
      // other two are there: for n = 7 just the picture buffer is missing.
      EXPECT_EQ(pDecoder->pSmallScratch == nullptr, outcome == kWithoutSmallScratch)
          << "allocation " << n;
      EXPECT_EQ(pDecoder->pPictureBuffer == nullptr, outcome == kWithoutPictureBuffer)
          << "allocation " << n;
      EXPECT_EQ(pDecoder->pMacroblockScratch == nullptr, outcome == kWithoutMacroblockScratch)
          << "allocation " << n;
      EXPECT_NE(pDecoder->backPredPicture.planeBase[0], nullptr);
      EXPECT_EQ(MediaCodecDestroy(&holder), 1);
    }
    // Checked inside the loop so that a leak is reported with the allocation that caused it.
    EXPECT_FALSE(CodecTest::LeaksFound()) << "allocation " << n;
  }
  // A ninth allocation is never asked for: this creation succeeds whole.
  AlignedAllocTesting::FailAllocation(9);
  MediaCodecHolder holder{};
  ASSERT_EQ(MediaCodecCreate(&holder, 704, 576, MEDIA_CODEC_MPEG4), 1);
  auto* pDecoder = static_cast<Mpeg4Decoder*>(holder.m_pInstance);
  EXPECT_NE(pDecoder->pSmallScratch, nullptr);
  EXPECT_NE(pDecoder->pPictureBuffer, nullptr);
  EXPECT_NE(pDecoder->pMacroblockScratch, nullptr);
  MediaCodecDestroy(&holder);
  EXPECT_FALSE(CodecTest::LeaksFound());
}

TEST_F(MediaCodecFactoryTest, SizesTheGridsCannotHoldAreRefused) {
  // A size must be positive, a multiple of 16, and within the grid. 700 and 570 are not whole
  // macroblocks, 800 is 50 macroblocks across and 656 is 41 down, each one too many.
  for (auto size : {std::pair{0, 576}, std::pair{704, 0}, std::pair{700, 576}, std::pair{704, 570},
                    std::pair{800, 576}, std::pair{704, 656}, std::pair{-16, 576}}) {
    EXPECT_EQ(Mpeg4DecoderCreate(size.first, size.second), nullptr)
        << size.first << " x " << size.second;
  }
  // The largest that fits: 49 x 40 macroblocks.
  Mpeg4Decoder* pDecoder = Mpeg4DecoderCreate(784, 640);
  ASSERT_NE(pDecoder, nullptr);
  // The holder is filled by hand because MediaCodecCreate gives type 0 the fixed size of 704 x
  // 576. Destroying through it frees the instance and must clear the holder.
  MediaCodecHolder holder{MEDIA_CODEC_MPEG4, pDecoder, {}, nullptr, 0, 0, 0};
  EXPECT_EQ(Mpeg4DecoderDestroy(&holder), 1);
  EXPECT_TRUE(IsEmpty(holder));
}

}  // namespace
