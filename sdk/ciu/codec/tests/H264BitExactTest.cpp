// Whole libx264 streams through the type-1 decoder beside FFmpeg's decoding of the same streams:
// the MD5 of every picture's visible planes must equal FFmpeg's, at the SSE2 level and at level 0.
// The table covers the sizes from 176x144 to 704x576 (one of them cropped), fixed QPs from 10 to
// 51 and rate control, deblocking on, off and with offsets, intra-only streams and a GOP of 300
// pictures, partitions down to 4x4 and none, constrained intra prediction, chroma QP offsets of
// both signs, and a fast pan whose vectors reach past the picture's border. Streams of what the
// decoder refuses (four slices a picture, CABAC, B pictures, two references) must give 0 for each
// refused picture and let a baseline stream after them decode exactly from its IDR picture.

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CodecTestSupport.h"
#include "CpuLevel.h"
#include "H264Decoder.h"
#include "H264StreamFeeder.h"
#include "H264TestStreams.h"
#include "KestoTestEnvironment.h"

namespace {

using H264Test::tagPictureResult;

struct tagDecoderDeleter {
  void operator()(H264Decoder* pDecoder) const { H264DecoderFree(pDecoder); }
};
using DecoderPointer = std::unique_ptr<H264Decoder, tagDecoderDeleter>;

// The MD5s of the pictures answered 2, and how many slice units answered what.
struct tagOutcome {
  std::vector<std::string> md5s;
  int pictures = 0;
  int refused = 0;
  int other = 0;
};

tagOutcome Summarise(const std::vector<tagPictureResult>& results) {
  tagOutcome outcome;
  for (const tagPictureResult& result : results) {
    if (result.result == kH264DecodedPicture) {
      ++outcome.pictures;
      outcome.md5s.push_back(result.md5);
    } else if (result.result == kH264DecodedNothing) {
      ++outcome.refused;
    } else {
      ++outcome.other;
    }
  }
  return outcome;
}

// A decoder made at the given processor level.
DecoderPointer CreateAtLevel(int32_t level) {
  CpuLevelTesting::ForceLevel(level);
  DecoderPointer decoder(H264DecoderCreate(704, 576));
  CpuLevelTesting::ClearForcedLevel();
  return decoder;
}

const char* LevelName(int32_t level) { return level == kCpuLevelSse2 ? "SSE2 level" : "level 0"; }

constexpr int32_t kLevels[] = {kCpuLevelSse2, kCpuLevelNone};

class H264StreamFixture : public CodecTest::CCodecStateFixture {
 protected:
  // Makes the streams; false (with the test failed or skipped) when they cannot be made.
  bool Streams(const std::vector<std::string>& names) {
    if (!H264Test::HaveLibx264()) {
      return false;
    }
    std::string failure = H264Test::MakeStreams(names);
    EXPECT_EQ(failure, "");
    return failure.empty();
  }

  // Decodes the stream's units at the level; checks every picture against FFmpeg's.
  void ExpectBitExact(const std::string& name, int32_t level,
                      const std::vector<H264Stream::tagNalUnit>& units) {
    SCOPED_TRACE(name + " at " + LevelName(level));
    const H264Test::tagReference reference = H264Test::ReadReference(name);
    ASSERT_FALSE(reference.md5s.empty());
    DecoderPointer decoder = CreateAtLevel(level);
    ASSERT_NE(decoder, nullptr);
    const tagOutcome outcome = Summarise(H264Test::DecodePictures(decoder.get(), units));
    EXPECT_EQ(outcome.refused, 0);
    EXPECT_EQ(outcome.other, 0);
    EXPECT_EQ(decoder->width, reference.width);
    EXPECT_EQ(decoder->height, reference.height);
    ASSERT_EQ(outcome.md5s.size(), reference.md5s.size());
    for (std::size_t i = 0; i < outcome.md5s.size(); ++i) {
      EXPECT_EQ(outcome.md5s[i], reference.md5s[i]) << "picture " << i;
    }
  }
};

// --- Baseline streams, picture by picture ---

class H264BitExactTest : public H264StreamFixture,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(H264BitExactTest, EveryPictureIsFfmpegs) {
  KESTO_NEEDS(H264Test::HaveLibx264(), "ffmpeg with libx264 (package ffmpeg)");
  const std::string name = GetParam();
  ASSERT_TRUE(Streams({name}));
  const std::vector<H264Stream::tagNalUnit> units = H264Test::StreamUnits(name);
  for (int32_t level : kLevels) {
    ExpectBitExact(name, level, units);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Libx264, H264BitExactTest,
    ::testing::Values("qcif-qp26", "cif-qp10", "d1-qp26", "crop-640x360", "qcif-qp40",
                      "qcif-qp51", "qcif-rate-control", "cif-crf", "qcif-deblock-off",
                      "qcif-deblock-offsets", "qcif-deblock-high", "qcif-intra-only",
                      "qcif-gop300", "qcif-partitions-all", "qcif-partitions-none",
                      "qcif-constrained-intra", "cif-chroma-qp-offset",
                      "qcif-chroma-qp-negative", "qcif-fast-pan"),
    [](const ::testing::TestParamInfo<const char*>& info) {
      std::string name = info.param;
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return name;
    });

// --- Streams the decoder refuses, then a baseline stream ---

enum eRefusal {
  kEveryPicture,      // no picture decodes
  kNonReference,      // the pictures that are not references (the B pictures) are refused
  kFromFirstRefusal,  // pictures decode up to the first refused one, then none
};

struct tagRefusalCase {
  const char* pszName;
  eRefusal refusal;
};

void PrintTo(const tagRefusalCase& refusalCase, std::ostream* pStream) {
  *pStream << refusalCase.pszName;
}

class H264RefusalTest : public H264StreamFixture,
                        public ::testing::WithParamInterface<tagRefusalCase> {};

constexpr const char* kAppendedStream = "qcif-qp26";

TEST_P(H264RefusalTest, RefusedPicturesAnswer0AndABaselineStreamAfterThemIsExact) {
  KESTO_NEEDS(H264Test::HaveLibx264(), "ffmpeg with libx264 (package ffmpeg)");
  const tagRefusalCase& refusalCase = GetParam();
  ASSERT_TRUE(Streams({refusalCase.pszName, kAppendedStream}));
  const std::vector<H264Stream::tagNalUnit> units = H264Test::StreamUnits(refusalCase.pszName);
  const H264Test::tagReference reference = H264Test::ReadReference(refusalCase.pszName);
  const H264Test::tagReference appended = H264Test::ReadReference(kAppendedStream);
  std::vector<bool> bReference;
  for (const H264Stream::tagNalUnit& unit : units) {
    if (unit.nalUnitType == 1 || unit.nalUnitType == 5) {
      bReference.push_back(unit.nalRefIdc != 0);
    }
  }
  for (int32_t level : kLevels) {
    SCOPED_TRACE(LevelName(level));
    DecoderPointer decoder = CreateAtLevel(level);
    ASSERT_NE(decoder, nullptr);
    const std::vector<tagPictureResult> results = H264Test::DecodePictures(decoder.get(), units);
    ASSERT_EQ(results.size(), bReference.size());
    const tagOutcome outcome = Summarise(results);
    EXPECT_EQ(outcome.other, 0);
    EXPECT_GT(outcome.refused, 0);
    switch (refusalCase.refusal) {
      case kEveryPicture:
        EXPECT_EQ(outcome.pictures, 0);
        break;
      case kNonReference:
        // Every reference picture decodes, and is one of FFmpeg's pictures (which come in
        // display order).
        for (std::size_t i = 0; i < results.size(); ++i) {
          EXPECT_EQ(results[i].result,
                    bReference[i] ? kH264DecodedPicture : kH264DecodedNothing)
              << "slice unit " << i;
        }
        for (const std::string& md5 : outcome.md5s) {
          EXPECT_NE(std::find(reference.md5s.begin(), reference.md5s.end(), md5),
                    reference.md5s.end());
        }
        break;
      case kFromFirstRefusal: {
        std::size_t decoded = 0;
        while (decoded < results.size() && results[decoded].result == kH264DecodedPicture) {
          EXPECT_EQ(results[decoded].md5, reference.md5s[decoded]) << "picture " << decoded;
          ++decoded;
        }
        EXPECT_GE(decoded, 2u) << "the IDR picture and the first P picture";
        for (std::size_t i = decoded; i < results.size(); ++i) {
          EXPECT_EQ(results[i].result, kH264DecodedNothing) << "slice unit " << i;
        }
        break;
      }
    }
    const tagOutcome after =
        Summarise(H264Test::DecodePictures(decoder.get(), H264Test::StreamUnits(kAppendedStream)));
    EXPECT_EQ(after.md5s, appended.md5s);
  }
}

INSTANTIATE_TEST_SUITE_P(Libx264, H264RefusalTest,
                         ::testing::Values(tagRefusalCase{"refuse-slices4", kEveryPicture},
                                           tagRefusalCase{"refuse-cabac", kEveryPicture},
                                           tagRefusalCase{"refuse-bframes", kNonReference},
                                           tagRefusalCase{"refuse-ref2", kFromFirstRefusal}),
                         [](const ::testing::TestParamInfo<tagRefusalCase>& info) {
                           std::string name = info.param.pszName;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// --- How a stream arrives ---

class H264StreamArrivalTest : public H264StreamFixture {};

TEST_F(H264StreamArrivalTest, ParameterSetsRepeatedBeforeEveryPictureChangeNothing) {
  KESTO_NEEDS(H264Test::HaveLibx264(), "ffmpeg with libx264 (package ffmpeg)");
  ASSERT_TRUE(Streams({"qcif-qp26"}));
  // The stream's own SPS and PPS again before each slice unit, after an odd number of P pictures
  // as well as after an even one.
  const std::vector<H264Stream::tagNalUnit> units = H264Test::StreamUnits("qcif-qp26");
  std::vector<H264Stream::tagNalUnit> repeated;
  const H264Stream::tagNalUnit* pSps = nullptr;
  const H264Stream::tagNalUnit* pPps = nullptr;
  for (const H264Stream::tagNalUnit& unit : units) {
    if (unit.nalUnitType == 7) pSps = &unit;
    if (unit.nalUnitType == 8) pPps = &unit;
    if (unit.nalUnitType == 1) {
      ASSERT_NE(pSps, nullptr);
      ASSERT_NE(pPps, nullptr);
      repeated.push_back(*pSps);
      repeated.push_back(*pPps);
    }
    repeated.push_back(unit);
  }
  for (int32_t level : kLevels) {
    ExpectBitExact("qcif-qp26", level, repeated);
  }
}

// Whether every border sample of a plane repeats the nearest picture sample.
bool BordersReplicate(const uint8_t* pPlane, int32_t stride, int32_t width, int32_t height,
                      int32_t border) {
  for (int32_t y = -border; y < height + border; ++y) {
    const int32_t sourceY = std::clamp(y, 0, height - 1);
    for (int32_t x = -border; x < width + border; ++x) {
      const int32_t sourceX = std::clamp(x, 0, width - 1);
      if (pPlane[static_cast<std::ptrdiff_t>(y) * stride + x] !=
          pPlane[static_cast<std::ptrdiff_t>(sourceY) * stride + sourceX]) {
        return false;
      }
    }
  }
  return true;
}

TEST_F(H264StreamArrivalTest, EveryDecodedPictureHasItsBorders) {
  KESTO_NEEDS(H264Test::HaveLibx264(), "ffmpeg with libx264 (package ffmpeg)");
  ASSERT_TRUE(Streams({"qcif-fast-pan"}));
  for (int32_t level : kLevels) {
    SCOPED_TRACE(LevelName(level));
    DecoderPointer decoder = CreateAtLevel(level);
    ASSERT_NE(decoder, nullptr);
    const H264Decoder& d = *decoder;
    int pictures = 0;
    for (const H264Stream::tagNalUnit& unit : H264Test::StreamUnits("qcif-fast-pan")) {
      if (H264Stream::DecodeUnit(decoder.get(), unit) != kH264DecodedPicture) {
        continue;
      }
      ++pictures;
      const H264Picture& picture = *d.currentPicture;
      EXPECT_TRUE(BordersReplicate(picture.luma, d.lumaStride, d.width, d.height, 16))
          << "picture " << pictures;
      EXPECT_TRUE(BordersReplicate(picture.cb, d.chromaStride, d.chromaWidth, d.chromaHeight, 8))
          << "picture " << pictures;
      EXPECT_TRUE(BordersReplicate(picture.cr, d.chromaStride, d.chromaWidth, d.chromaHeight, 8))
          << "picture " << pictures;
    }
    EXPECT_EQ(pictures, 20);
  }
}

TEST_F(H264StreamArrivalTest, StreamsOfTwoSizesInARowDecodeExactly) {
  KESTO_NEEDS(H264Test::HaveLibx264(), "ffmpeg with libx264 (package ffmpeg)");
  ASSERT_TRUE(Streams({"cif-crf", "qcif-qp26"}));
  DecoderPointer decoder = CreateAtLevel(kCpuLevelSse2);
  ASSERT_NE(decoder, nullptr);
  for (const char* pszName : {"cif-crf", "qcif-qp26", "cif-crf"}) {
    SCOPED_TRACE(pszName);
    const tagOutcome outcome =
        Summarise(H264Test::DecodePictures(decoder.get(), H264Test::StreamUnits(pszName)));
    EXPECT_EQ(outcome.md5s, H264Test::ReadReference(pszName).md5s);
  }
}

TEST_F(H264StreamArrivalTest, TwoInstancesInTwoThreadsDecodeTwoStreamsExactly) {
  KESTO_NEEDS(H264Test::HaveLibx264(), "ffmpeg with libx264 (package ffmpeg)");
  const std::vector<std::string> names = {"qcif-partitions-all", "cif-crf"};
  ASSERT_TRUE(Streams(names));
  std::vector<std::vector<tagOutcome>> outcomes(names.size());
  std::vector<std::vector<H264Stream::tagNalUnit>> streams;
  for (const std::string& name : names) {
    streams.push_back(H264Test::StreamUnits(name));
  }
  // Both instances are made before the threads start; each thread then decodes its stream three
  // times over, so that the two decodings overlap.
  std::vector<DecoderPointer> decoders;
  decoders.push_back(CreateAtLevel(kCpuLevelSse2));
  decoders.push_back(CreateAtLevel(kCpuLevelSse2));
  ASSERT_NE(decoders[0], nullptr);
  ASSERT_NE(decoders[1], nullptr);
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < names.size(); ++k) {
    threads.emplace_back([&, k] {
      for (int round = 0; round < 3; ++round) {
        outcomes[k].push_back(Summarise(H264Test::DecodePictures(decoders[k].get(), streams[k])));
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::vector<std::string> reference = H264Test::ReadReference(names[k]).md5s;
    ASSERT_EQ(outcomes[k].size(), 3u);
    for (const tagOutcome& outcome : outcomes[k]) {
      EXPECT_EQ(outcome.md5s, reference) << names[k];
    }
  }
}

}  // namespace
