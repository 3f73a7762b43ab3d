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
#include "H264BitWriter.h"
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

TEST_F(H264StreamArrivalTest, AnnexBBytesFedAUnitAtATimeDecodeExactly) {
  // The byte-stream entry the benchmark times writes each unit's RBSP straight into the
  // instance; it must give FFmpeg's pictures as the unit-by-unit feeder does. Each call gets one
  // unit with its start code (three or four bytes) and any trailing zero bytes.
  KESTO_NEEDS(H264Test::HaveLibx264(), "ffmpeg with libx264 (package ffmpeg)");
  ASSERT_TRUE(Streams({"d1-qp26"}));
  const std::vector<uint8_t> bytes =
      H264Test::ReadFile(std::string(KESTO_H264_STREAM_FOLDER) + "/d1-qp26.264");
  const H264Test::tagReference reference = H264Test::ReadReference("d1-qp26");
  ASSERT_FALSE(reference.md5s.empty());
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i + 3 <= bytes.size(); ++i) {
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
      starts.push_back(i);
      i += 2;
    }
  }
  starts.push_back(bytes.size());
  for (int32_t level : kLevels) {
    SCOPED_TRACE(LevelName(level));
    DecoderPointer decoder = CreateAtLevel(level);
    ASSERT_NE(decoder, nullptr);
    std::vector<std::string> md5s;
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
      const int pictures =
          H264Stream::DecodeAnnexB(decoder.get(), bytes.data() + starts[k], starts[k + 1] - starts[k]);
      ASSERT_LE(pictures, 1);
      if (pictures == 1) md5s.push_back(H264Test::PictureMd5(*decoder));
    }
    EXPECT_EQ(md5s, reference.md5s);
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

// --- Parameter sets the pictures do not use, and a lost reference picture ---

// A baseline PPS of the ids whose quantiser, chroma offset and constrained intra prediction
// differ from libx264's: slices read with it parse as before, but their pictures would not be
// FFmpeg's.
H264Stream::tagNalUnit UnusedPps(uint32_t ppsId, uint32_t spsId) {
  H264Test::CBitWriter w;
  w.Ue(ppsId).Ue(spsId).Bit(0).Bit(0).Ue(0).Ue(0).Ue(0).Bit(0).U(2, 0);
  w.Se(10).Se(0).Se(6).Bit(1).Bit(1).Bit(0).Trailing();
  return {3, 8, w.Bytes()};
}

// A baseline SPS of the id for 352 x 288 with a frame_num of 4 bits and picture order type 2.
H264Stream::tagNalUnit UnusedSps(uint32_t spsId) {
  H264Test::CBitWriter w;
  w.U(8, 66).U(8, 0xC0).U(8, 30).Ue(spsId).Ue(0).Ue(2).Ue(1).Bit(0);
  w.Ue(21).Ue(17).Bit(1).Bit(1).Bit(0).Bit(0).Trailing();
  return {3, 7, w.Bytes()};
}

enum ePlace {
  kAfterFirstSps,
  kAfterFirstPps,
  kBeforeEverySlice,
};

struct tagExtraSetsCase {
  const char* pszName;
  ePlace place;
  std::vector<H264Stream::tagNalUnit> extra;
};

void PrintTo(const tagExtraSetsCase& extraCase, std::ostream* pStream) {
  *pStream << extraCase.pszName;
}

class H264ExtraSetsTest : public H264StreamFixture,
                          public ::testing::WithParamInterface<tagExtraSetsCase> {};

// Sets that no slice names change nothing: every picture is still FFmpeg's picture of the same
// stream, and FFmpeg's pictures are those of the stream without them.
TEST_P(H264ExtraSetsTest, SetsNoSliceNamesChangeNoPicture) {
  KESTO_NEEDS(H264Test::HaveLibx264(), "ffmpeg with libx264 (package ffmpeg)");
  const tagExtraSetsCase& extraCase = GetParam();
  ASSERT_TRUE(Streams({"qcif-qp26"}));
  std::vector<H264Stream::tagNalUnit> units;
  bool bSpsSeen = false;
  bool bPpsSeen = false;
  for (const H264Stream::tagNalUnit& unit : H264Test::StreamUnits("qcif-qp26")) {
    const bool bSlice = unit.nalUnitType == 1 || unit.nalUnitType == 5;
    if (bSlice && extraCase.place == kBeforeEverySlice) {
      units.insert(units.end(), extraCase.extra.begin(), extraCase.extra.end());
    }
    units.push_back(unit);
    if (unit.nalUnitType == 7 && !bSpsSeen && extraCase.place == kAfterFirstSps) {
      units.insert(units.end(), extraCase.extra.begin(), extraCase.extra.end());
    }
    if (unit.nalUnitType == 8 && !bPpsSeen && extraCase.place == kAfterFirstPps) {
      units.insert(units.end(), extraCase.extra.begin(), extraCase.extra.end());
    }
    bSpsSeen = bSpsSeen || unit.nalUnitType == 7;
    bPpsSeen = bPpsSeen || unit.nalUnitType == 8;
  }
  std::string name = std::string("extra-sets-") + extraCase.pszName;
  ASSERT_EQ(H264Test::WriteStream(name, units), "");
  ASSERT_EQ(H264Test::ReadReference(name).md5s, H264Test::ReadReference("qcif-qp26").md5s);
  for (int32_t level : kLevels) {
    ExpectBitExact(name, level, units);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Libx264, H264ExtraSetsTest,
    ::testing::Values(
        tagExtraSetsCase{"PpsAfterTheRealOne", kAfterFirstPps, {UnusedPps(1, 0)}},
        tagExtraSetsCase{"SpsOfAnotherSizeAfterTheRealOne", kAfterFirstSps, {UnusedSps(1)}},
        tagExtraSetsCase{"SetsBeforeEverySlice", kBeforeEverySlice,
                         {UnusedSps(1), UnusedPps(1, 1), UnusedPps(255, 0), UnusedSps(31)}}),
    [](const ::testing::TestParamInfo<tagExtraSetsCase>& info) {
      return std::string(info.param.pszName);
    });

TEST_F(H264StreamArrivalTest, ASliceNamingAMissingSetIsRefused) {
  KESTO_NEEDS(H264Test::HaveLibx264(), "ffmpeg with libx264 (package ffmpeg)");
  ASSERT_TRUE(Streams({"qcif-qp26"}));
  // The stream's PPS arrives under id 3 and its slices still name 0: nothing can be decoded.
  std::vector<H264Stream::tagNalUnit> units = H264Test::StreamUnits("qcif-qp26");
  for (H264Stream::tagNalUnit& unit : units) {
    if (unit.nalUnitType == 8) {
      H264Test::CBitWriter w;
      // pic_parameter_set_id 0 is the code "1"; 3 is "00100": the rest of the set shifts along.
      H264BitReader reader;
      H264ReaderStart(&reader, unit.payload.data(), static_cast<int32_t>(unit.payload.size()));
      ASSERT_EQ(H264ReadUe(&reader), 0u);
      w.Ue(3);
      const int64_t total = 8 * static_cast<int64_t>(unit.payload.size());
      for (int64_t bit = H264BitsRead(&reader); bit < total; ++bit) {
        w.Bit((unit.payload[static_cast<std::size_t>(bit / 8)] >> (7 - bit % 8)) & 1);
      }
      unit.payload = w.Bytes();
    }
  }
  DecoderPointer decoder = CreateAtLevel(kCpuLevelSse2);
  ASSERT_NE(decoder, nullptr);
  const tagOutcome outcome = Summarise(H264Test::DecodePictures(decoder.get(), units));
  EXPECT_EQ(outcome.pictures, 0);
  EXPECT_EQ(outcome.refused, 30);
}

struct tagLossCase {
  const char* pszName;
  std::size_t lostSlice;  // the slice unit left out, a reference P picture
};

void PrintTo(const tagLossCase& lossCase, std::ostream* pStream) { *pStream << lossCase.pszName; }

class H264LostReferenceTest : public H264StreamFixture,
                              public ::testing::WithParamInterface<tagLossCase> {};

// The pictures after a lost reference P picture predict from a picture the decoder does not
// have: each is refused until the next IDR picture, and every picture answered 2 is FFmpeg's
// picture of the whole stream at its place.
TEST_P(H264LostReferenceTest, PicturesAfterALostReferenceAreRefusedUntilTheNextIdr) {
  KESTO_NEEDS(H264Test::HaveLibx264(), "ffmpeg with libx264 (package ffmpeg)");
  const tagLossCase& lossCase = GetParam();
  ASSERT_TRUE(Streams({"qcif-keyint10"}));
  const H264Test::tagReference reference = H264Test::ReadReference("qcif-keyint10");
  ASSERT_EQ(reference.md5s.size(), 20u);
  std::vector<H264Stream::tagNalUnit> units;
  std::vector<std::size_t> pictureOfSlice;  // the place in the whole stream of each slice kept
  std::vector<bool> idrOfSlice;
  std::size_t slice = 0;
  for (const H264Stream::tagNalUnit& unit : H264Test::StreamUnits("qcif-keyint10")) {
    if (unit.nalUnitType == 1 || unit.nalUnitType == 5) {
      if (slice++ == lossCase.lostSlice) {
        ASSERT_EQ(unit.nalUnitType, 1);
        ASSERT_NE(unit.nalRefIdc, 0);
        continue;
      }
      pictureOfSlice.push_back(slice - 1);
      idrOfSlice.push_back(unit.nalUnitType == 5);
    }
    units.push_back(unit);
  }
  for (int32_t level : kLevels) {
    SCOPED_TRACE(LevelName(level));
    DecoderPointer decoder = CreateAtLevel(level);
    ASSERT_NE(decoder, nullptr);
    const std::vector<tagPictureResult> results = H264Test::DecodePictures(decoder.get(), units);
    ASSERT_EQ(results.size(), pictureOfSlice.size());
    bool bGap = false;
    bool bPastLoss = false;
    for (std::size_t i = 0; i < results.size(); ++i) {
      if (!bPastLoss && pictureOfSlice[i] > lossCase.lostSlice) {
        bPastLoss = true;
        bGap = true;
      }
      if (idrOfSlice[i]) {
        bGap = false;
      }
      if (bGap) {
        EXPECT_EQ(results[i].result, kH264DecodedNothing) << "picture " << pictureOfSlice[i];
        continue;
      }
      ASSERT_EQ(results[i].result, kH264DecodedPicture) << "picture " << pictureOfSlice[i];
      EXPECT_EQ(results[i].md5, reference.md5s[pictureOfSlice[i]]) << "picture " << pictureOfSlice[i];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Libx264, H264LostReferenceTest,
                         ::testing::Values(tagLossCase{"TheFirstPPicture", 1},
                                           tagLossCase{"APPictureInTheMiddle", 4},
                                           tagLossCase{"TheLastPPictureBeforeAnIdr", 9},
                                           tagLossCase{"APPictureOfTheSecondGroup", 13}),
                         [](const ::testing::TestParamInfo<tagLossCase>& info) {
                           return std::string(info.param.pszName);
                         });

}  // namespace
