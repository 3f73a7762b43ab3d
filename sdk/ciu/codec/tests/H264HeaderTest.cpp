// NAL unit entry, parameter sets, SEI and slice headers on units written bit by bit: the syntax
// libx264 does not write (picture order type 0, slice types 0 to 4, sizes beyond the instance,
// cropping), the worked values of the header fields, and the units the decoder must refuse or
// drop (malformed, out of range, unsupported) without changing what it keeps.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "H264BitWriter.h"
#include "H264Decoder.h"
#include "H264StreamFeeder.h"

namespace {

using H264Test::CBitWriter;

struct tagDecoderDeleter {
  void operator()(H264Decoder* pDecoder) const { H264DecoderFree(pDecoder); }
};
using DecoderPointer = std::unique_ptr<H264Decoder, tagDecoderDeleter>;

struct tagSps {
  uint32_t profileIdc = 66;
  uint32_t levelIdc = 30;
  uint64_t spsId = 0;
  uint64_t log2MaxFrameNumMinus4 = 0;
  uint64_t pocType = 2;
  uint64_t log2MaxPocLsbMinus4 = 2;
  uint64_t numRefFrames = 1;
  uint64_t widthMinus1 = 21;
  uint64_t heightMinus1 = 17;
  uint32_t frameMbsOnly = 1;
  bool bCropping = false;
  bool bVui = false;
  uint32_t numUnitsInTick = 1001;
  uint32_t timeScale = 60000;
  // For the high profiles: chroma_format_idc and bit_depth_luma_minus8.
  uint64_t chromaFormat = 1;
  uint64_t lumaDepthMinus8 = 0;
  int truncateAfterBits = 0;  // 0: the whole unit
};

std::vector<uint8_t> SpsPayload(const tagSps& sps) {
  CBitWriter w;
  w.U(8, sps.profileIdc).U(8, 0).U(8, sps.levelIdc).Ue(sps.spsId);
  if (sps.profileIdc == 100 || sps.profileIdc == 110 || sps.profileIdc == 122) {
    w.Ue(sps.chromaFormat).Ue(sps.lumaDepthMinus8).Ue(0).Bit(0).Bit(0);
  }
  w.Ue(sps.log2MaxFrameNumMinus4).Ue(sps.pocType);
  if (sps.pocType == 0) {
    w.Ue(sps.log2MaxPocLsbMinus4);
  } else if (sps.pocType == 1) {
    w.Bit(0).Se(-1).Se(2).Ue(3).Se(4).Se(-5).Se(6);
  }
  w.Ue(sps.numRefFrames).Bit(0).Ue(sps.widthMinus1).Ue(sps.heightMinus1).Bit(sps.frameMbsOnly);
  if (sps.frameMbsOnly == 0) {
    w.Bit(0);
  }
  w.Bit(1);  // direct_8x8_inference_flag
  w.Bit(sps.bCropping ? 1 : 0);
  if (sps.bCropping) {
    w.Ue(0).Ue(8).Ue(0).Ue(4);
  }
  w.Bit(sps.bVui ? 1 : 0);
  if (sps.bVui) {
    // aspect ratio 255 with a sample aspect ratio, overscan, video signal with colours, chroma
    // location, timing, a NAL HRD, then bitstream restriction.
    w.Bit(1).U(8, 255).U(16, 12).U(16, 11);
    w.Bit(1).Bit(0);
    w.Bit(1).U(3, 5).Bit(0).Bit(1).U(8, 1).U(8, 1).U(8, 1);
    w.Bit(1).Ue(0).Ue(0);
    w.Bit(1).U(32, sps.numUnitsInTick).U(32, sps.timeScale).Bit(1);
    w.Bit(1).Ue(1).U(4, 2).U(4, 3).Ue(1000).Ue(2000).Bit(0).Ue(1500).Ue(2500).Bit(1).U(20, 0x12345);
    w.Bit(0).Bit(1).Bit(0).Bit(1);
  }
  w.Trailing();
  std::vector<uint8_t> payload = w.Bytes();
  if (sps.truncateAfterBits > 0) {
    payload.resize(static_cast<std::size_t>(sps.truncateAfterBits + 7) / 8);
  }
  return payload;
}

struct tagPps {
  uint64_t ppsId = 0;
  uint64_t spsId = 0;
  uint32_t entropyCodingMode = 0;
  uint32_t picOrderPresent = 0;
  uint64_t sliceGroupsMinus1 = 0;
  uint64_t refIdxL0Minus1 = 0;
  uint32_t weightedPred = 0;
  int64_t picInitQpMinus26 = 0;
  int64_t chromaQpIndexOffset = 0;
  uint32_t deblockingControl = 1;
  uint32_t constrainedIntra = 0;
  uint32_t redundantPicCnt = 0;
  bool bTransform8x8 = false;  // writes the high profiles' extension
};

std::vector<uint8_t> PpsPayload(const tagPps& pps) {
  CBitWriter w;
  w.Ue(pps.ppsId).Ue(pps.spsId).Bit(pps.entropyCodingMode).Bit(pps.picOrderPresent);
  w.Ue(pps.sliceGroupsMinus1);
  if (pps.sliceGroupsMinus1 > 0) {
    w.Ue(0);  // slice_group_map_type 0: run lengths
    for (uint64_t i = 0; i <= pps.sliceGroupsMinus1; ++i) {
      w.Ue(10);
    }
  }
  w.Ue(pps.refIdxL0Minus1).Ue(0).Bit(pps.weightedPred).U(2, 0);
  w.Se(pps.picInitQpMinus26).Se(0).Se(pps.chromaQpIndexOffset);
  w.Bit(pps.deblockingControl).Bit(pps.constrainedIntra).Bit(pps.redundantPicCnt);
  if (pps.bTransform8x8) {
    w.Bit(1).Bit(0).Se(pps.chromaQpIndexOffset);
  }
  w.Trailing();
  return w.Bytes();
}

struct tagSlice {
  int nalRefIdc = 2;
  int nalUnitType = 1;
  uint64_t firstMb = 0;
  uint64_t sliceType = 5;  // P
  uint64_t ppsId = 0;
  uint32_t frameNum = 3;
  uint64_t idrPicId = 7;
  uint32_t pocLsb = 9;
  int64_t deltaPocBottom = -3;
  uint32_t override = 0;
  uint64_t refIdxL0Minus1 = 0;
  uint32_t reordering = 0;
  uint32_t adaptiveMarking = 0;
  int64_t qpDelta = -4;
  uint64_t disableDeblockingIdc = 0;
  int64_t alphaDiv2 = -3;
  int64_t betaDiv2 = 2;
};

// The slice header as the decoder's parameter sets make it read (log2_max_frame_num 4, picture
// order type and its presence flag as given), then a marker byte of slice data.
CBitWriter SliceHeaderBits(const tagSlice& slice, int pocType, bool bPicOrderPresent,
                           bool bDeblockingControl) {
  CBitWriter w;
  w.Ue(slice.firstMb).Ue(slice.sliceType).Ue(slice.ppsId).U(4, slice.frameNum);
  if (slice.nalUnitType == 5) {
    w.Ue(slice.idrPicId);
  }
  if (pocType == 0) {
    w.U(6, slice.pocLsb);
    if (bPicOrderPresent) {
      w.Se(slice.deltaPocBottom);
    }
  }
  const uint64_t kind = slice.sliceType % 5;
  if (kind == 1) {
    w.Bit(1);  // direct_spatial_mv_pred_flag
  }
  if (kind == 0 || kind == 1 || kind == 3) {
    w.Bit(slice.override);
    if (slice.override != 0) {
      w.Ue(slice.refIdxL0Minus1);
      if (kind == 1) w.Ue(0);
    }
  }
  if (kind != 2 && kind != 4) {
    w.Bit(slice.reordering);
    if (kind == 1) w.Bit(0);
  }
  if (slice.nalRefIdc != 0) {
    if (slice.nalUnitType == 5) {
      w.Bit(0).Bit(0);
    } else {
      w.Bit(slice.adaptiveMarking);
    }
  }
  w.Se(slice.qpDelta);
  if (bDeblockingControl) {
    w.Ue(slice.disableDeblockingIdc);
    if (slice.disableDeblockingIdc != 1) {
      w.Se(slice.alphaDiv2).Se(slice.betaDiv2);
    }
  }
  return w;
}

// The instance without what every unit changes (the unit written into it and the reader), to
// show that a dropped unit leaves the rest as it was.
std::vector<uint8_t> KeptState(const H264Decoder& decoder) {
  H264Decoder copy;
  std::memcpy(static_cast<void*>(&copy), &decoder, sizeof copy);
  copy.nalRefIdc = 0;
  copy.nalUnitType = 0;
  copy.inputLength = 0;
  copy.reader = {};
  std::vector<uint8_t> bytes(sizeof copy);
  std::memcpy(bytes.data(), &copy, sizeof copy);
  return bytes;
}

// A record of defaults with one change, for the tables of cases.
template <typename TRecord, typename TChange>
TRecord With(TChange change) {
  TRecord record;
  change(record);
  return record;
}

class H264HeaderTest : public CodecTest::CCodecStateFixture {
 protected:
  void SetUp() override {
    CodecTest::CCodecStateFixture::SetUp();
    m_decoder.reset(H264DecoderCreate(704, 576));
    ASSERT_NE(m_decoder, nullptr);
  }

  int32_t Decode(int nalRefIdc, int nalUnitType, const std::vector<uint8_t>& payload) {
    return H264Stream::DecodeUnit(m_decoder.get(), {nalRefIdc, nalUnitType, payload});
  }
  int32_t DecodeSps(const tagSps& sps) { return Decode(3, 7, SpsPayload(sps)); }
  int32_t DecodePps(const tagPps& pps) { return Decode(3, 8, PpsPayload(pps)); }

  // Reads a slice header alone; returns its result and how many bits it read.
  std::pair<int32_t, int64_t> ParseSlice(const std::vector<uint8_t>& payload, int nalRefIdc,
                                         int nalUnitType) {
    H264Decoder& d = *m_decoder;
    d.nalRefIdc = nalRefIdc;
    d.nalUnitType = nalUnitType;
    std::memcpy(d.inputBuffer, payload.data(), payload.size());
    d.inputLength = static_cast<int32_t>(payload.size());
    H264ReaderStart(&d.reader, d.inputBuffer, d.inputLength);
    int32_t result = H264ParseSliceHeader(&d);
    return {result, H264BitsRead(&d.reader)};
  }

  // A header with `slice`'s fields after the kept parameter sets; checks that a usable one ends
  // exactly before its marker byte.
  int32_t ParseSliceHeader(const tagSlice& slice) {
    const H264Decoder& d = *m_decoder;
    CBitWriter bits = SliceHeaderBits(slice, d.sps.pocType, d.pps.picOrderPresent != 0,
                                      d.pps.deblockingFilterControlPresent != 0);
    const int headerBits = bits.Bits();
    bits.U(8, 0xA5).Trailing();
    auto [result, bitsRead] = ParseSlice(bits.Bytes(), slice.nalRefIdc, slice.nalUnitType);
    if (result == 1) {
      EXPECT_EQ(bitsRead, headerBits) << "the slice data begins after the header";
    }
    return result;
  }

  DecoderPointer m_decoder;
};

TEST_F(H264HeaderTest, UnitsOfOtherTypesAndLengthsOutOfRangeChangeNothing) {
  ASSERT_EQ(DecodeSps({}), kH264DecodedSps);
  std::vector<uint8_t> before(sizeof(H264Decoder));
  for (int type : {0, 2, 3, 4, 9, 10, 11, 12, 31}) {
    m_decoder->nalUnitType = type;
    m_decoder->inputLength = 4;
    std::memcpy(before.data(), m_decoder.get(), before.size());
    EXPECT_EQ(H264DecoderDecodeNal(m_decoder.get()), kH264DecodedNothing) << "type " << type;
    EXPECT_EQ(std::memcmp(before.data(), m_decoder.get(), before.size()), 0) << "type " << type;
  }
  for (int32_t length : {-1, kH264MaxPayloadBytes + 1, kH264InputBufferBytes}) {
    m_decoder->nalUnitType = 7;
    m_decoder->inputLength = length;
    std::memcpy(before.data(), m_decoder.get(), before.size());
    EXPECT_EQ(H264DecoderDecodeNal(m_decoder.get()), kH264DecodedNothing) << length;
    EXPECT_EQ(std::memcmp(before.data(), m_decoder.get(), before.size()), 0) << length;
  }
  EXPECT_EQ(H264DecoderDecodeNal(nullptr), kH264DecodedNothing);
}

TEST_F(H264HeaderTest, AnSpsLaysThePicturesOutAndASizeBeyondTheInstanceFallsBack) {
  ASSERT_EQ(DecodeSps({}), kH264DecodedSps);
  H264Decoder& d = *m_decoder;
  EXPECT_EQ(d.width, 352);
  EXPECT_EQ(d.height, 288);
  EXPECT_EQ(d.lumaStride, 384);
  EXPECT_EQ(d.chromaStride, 192);
  EXPECT_EQ(d.mbStride, 23);
  EXPECT_EQ(d.block4Stride, 89);
  EXPECT_EQ(d.mbTypes, d.mbTypesAllocation + 24);
  EXPECT_EQ(d.workPicture.luma, d.workPicture.allocation + 16 * 384 + 16);
  EXPECT_EQ(d.workPicture.cr, d.workPicture.allocation + 384 * 320 + 192 * 160 + 8 * 192 + 8);
  EXPECT_EQ(d.mcScratch, d.mcScratchAllocation + (68 * 352 + 4352) / 2);
  EXPECT_EQ(d.currentPicture, &d.workPicture);
  EXPECT_EQ(d.spsState, kH264ParameterSetUsable);

  // 1920 x 1088 is read, but the geometry stays the creation size and slices are refused.
  tagSps large;
  large.widthMinus1 = 119;
  large.heightMinus1 = 67;
  ASSERT_EQ(DecodeSps(large), kH264DecodedSps);
  EXPECT_EQ(d.width, 704);
  EXPECT_EQ(d.height, 576);
  EXPECT_EQ(d.lumaStride, 736);
  EXPECT_EQ(d.spsState, kH264ParameterSetUnsupported);
  ASSERT_EQ(DecodePps({}), kH264DecodedPps);
  EXPECT_EQ(ParseSliceHeader({}), 0);

  // A smaller instance does not take an SPS larger than itself.
  DecoderPointer small(H264DecoderCreate(176, 144));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(H264Stream::DecodeUnit(small.get(), {3, 7, SpsPayload({})}), kH264DecodedSps);
  EXPECT_EQ(small->width, 176);
  EXPECT_EQ(small->spsState, kH264ParameterSetUnsupported);
}

TEST_F(H264HeaderTest, PictureOrderTypesCroppingAndTheVuiAreRead) {
  H264Decoder& d = *m_decoder;
  tagSps typeZero;
  typeZero.pocType = 0;
  typeZero.log2MaxPocLsbMinus4 = 2;
  typeZero.numRefFrames = 1;
  ASSERT_EQ(DecodeSps(typeZero), kH264DecodedSps);
  EXPECT_EQ(d.sps.pocType, 0);
  EXPECT_EQ(d.sps.log2MaxPocLsb, 6);
  EXPECT_EQ(d.sps.numRefFrames, 1);
  EXPECT_EQ(d.mbWidth, 22);
  // With type 2 the next element is num_ref_frames.
  tagSps typeTwo;
  typeTwo.numRefFrames = 3;
  ASSERT_EQ(DecodeSps(typeTwo), kH264DecodedSps);
  EXPECT_EQ(d.sps.pocType, 2);
  EXPECT_EQ(d.sps.numRefFrames, 3);
  EXPECT_EQ(d.mbHeight, 18);
  // Cropping offsets before a full VUI: the size is the macroblock size and the timing fields
  // after the aspect ratio, video signal and HRD parameters are right.
  tagSps cropped;
  cropped.bCropping = true;
  cropped.bVui = true;
  ASSERT_EQ(DecodeSps(cropped), kH264DecodedSps);
  EXPECT_EQ(d.width, 352);
  EXPECT_EQ(d.height, 288);
  EXPECT_EQ(d.sps.timingInfoPresent, 1);
  EXPECT_EQ(d.sps.numUnitsInTick, 1001u);
  EXPECT_EQ(d.sps.timeScale, 60000u);
  EXPECT_EQ(d.sps.fixedFrameRate, 1);
  EXPECT_EQ(d.sps.bitstreamRestriction, 1);
  EXPECT_EQ(d.spsState, kH264ParameterSetUsable);
  // 4:2:0 8-bit high profile is read as well.
  tagSps high;
  high.profileIdc = 100;
  ASSERT_EQ(DecodeSps(high), kH264DecodedSps);
  EXPECT_EQ(d.sps.profileIdc, 100);
  EXPECT_EQ(d.mbWidth, 22);
  EXPECT_EQ(d.spsState, kH264ParameterSetUsable);
}

TEST_F(H264HeaderTest, APpsSetsItsFieldsAndTheQuantiser) {
  tagPps pps;
  pps.picInitQpMinus26 = -4;
  pps.chromaQpIndexOffset = -2;
  pps.refIdxL0Minus1 = 1;
  pps.constrainedIntra = 1;
  ASSERT_EQ(DecodePps(pps), kH264DecodedPps);
  const H264Decoder& d = *m_decoder;
  EXPECT_EQ(d.pps.picInitQp, 22);
  EXPECT_EQ(d.qp, 22);
  EXPECT_EQ(d.pps.picInitQs, 26);
  EXPECT_EQ(d.pps.chromaQpIndexOffset, -2);
  EXPECT_EQ(d.pps.numRefIdxL0Active, 2);
  EXPECT_EQ(d.numRefIdxActive, 2);
  EXPECT_EQ(d.pps.constrainedIntraPred, 1);
  EXPECT_EQ(d.pps.deblockingFilterControlPresent, 1);
  EXPECT_EQ(d.ppsState, kH264ParameterSetUsable);
}

// The payload of a user-data-unregistered SEI with the encoder UUID (or one byte changed) and
// `textBytes` bytes of text, of which only `presentBytes` are in the unit.
std::vector<uint8_t> SeiPayload(int textBytes, bool bChangeUuid = false, int presentBytes = -1) {
  static const uint8_t kUuid[16] = {0xDC, 0x45, 0xE9, 0xBD, 0xE6, 0xD9, 0x48, 0xB7,
                                    0x96, 0x2C, 0xD8, 0x20, 0xD9, 0x23, 0xEE, 0xEF};
  std::vector<uint8_t> payload = {5};
  int size = 16 + textBytes;
  for (; size >= 255; size -= 255) {
    payload.push_back(255);
  }
  payload.push_back(static_cast<uint8_t>(size));
  payload.insert(payload.end(), kUuid, kUuid + 16);
  if (bChangeUuid) {
    payload.back() ^= 1;
  }
  for (int i = 0; i < (presentBytes < 0 ? textBytes : presentBytes); ++i) {
    payload.push_back(static_cast<uint8_t>('a' + i % 26));
  }
  payload.push_back(0x80);
  return payload;
}

TEST_F(H264HeaderTest, AnSeiKeepsTheEncodersTextUpTo255Bytes) {
  const H264Decoder& d = *m_decoder;
  auto expectedText = [](int bytes) {
    std::string text;
    for (int i = 0; i < bytes; ++i) text.push_back(static_cast<char>('a' + i % 26));
    return text;
  };
  // A text longer than the field keeps 255 bytes and a zero; the result stays 5.
  ASSERT_EQ(Decode(0, 6, SeiPayload(626)), kH264DecodedSei);
  EXPECT_EQ(std::string(d.encoderText), expectedText(255));
  // 40 bytes replace it whole: nothing of the longer text stays behind the zero.
  ASSERT_EQ(Decode(0, 6, SeiPayload(40)), kH264DecodedSei);
  EXPECT_EQ(std::string(d.encoderText), expectedText(40));
  EXPECT_EQ(d.encoderText[40], 0);
  // Another UUID, no text, a text that runs past the unit, another payload type: read, kept
  // nothing, still 5.
  std::vector<std::vector<uint8_t>> ignored = {SeiPayload(30, true), SeiPayload(0),
                                               SeiPayload(100, false, 20), {6, 1, 0x80, 0x80}};
  for (const auto& payload : ignored) {
    EXPECT_EQ(Decode(0, 6, payload), kH264DecodedSei);
    EXPECT_EQ(std::string(d.encoderText), expectedText(40));
  }
}

struct tagMalformedSps {
  const char* pszWhat;
  tagSps sps;
};

TEST_F(H264HeaderTest, AMalformedSpsIsDroppedAndTheLastOneKept) {
  ASSERT_EQ(DecodeSps({}), kH264DecodedSps);
  const std::vector<uint8_t> kept = KeptState(*m_decoder);
  const tagMalformedSps kCases[] = {
      {"past the payload", With<tagSps>([](tagSps& s) { s.truncateAfterBits = 40; })},
      {"sps id 32", With<tagSps>([](tagSps& s) { s.spsId = 32; })},
      {"log2_max_frame_num 17", With<tagSps>([](tagSps& s) { s.log2MaxFrameNumMinus4 = 13; })},
      {"log2_max_pic_order_cnt_lsb 17",
       With<tagSps>([](tagSps& s) { s.pocType = 0; s.log2MaxPocLsbMinus4 = 13; })},
      {"picture order type 3", With<tagSps>([](tagSps& s) { s.pocType = 3; })},
      {"17 reference frames", With<tagSps>([](tagSps& s) { s.numRefFrames = 17; })},
      {"chroma format 4", With<tagSps>([](tagSps& s) { s.profileIdc = 100; s.chromaFormat = 4; })},
      {"a width code of 32 zeros", With<tagSps>([](tagSps& s) { s.widthMinus1 = 0xFFFFFFFFull; })},
  };
  for (const tagMalformedSps& malformed : kCases) {
    EXPECT_EQ(DecodeSps(malformed.sps), kH264DecodedNothing) << malformed.pszWhat;
    EXPECT_TRUE(KeptState(*m_decoder) == kept) << malformed.pszWhat;
  }
}

TEST_F(H264HeaderTest, AnSpsOfSyntaxTheDecoderDoesNotReproduceIsKeptButItsSlicesRefused) {
  const tagMalformedSps kCases[] = {
      {"field pictures", With<tagSps>([](tagSps& s) { s.frameMbsOnly = 0; })},
      {"picture order type 1", With<tagSps>([](tagSps& s) { s.pocType = 1; })},
      {"4:2:2", With<tagSps>([](tagSps& s) { s.profileIdc = 122; s.chromaFormat = 2; })},
      {"10 bits", With<tagSps>([](tagSps& s) { s.profileIdc = 110; s.lumaDepthMinus8 = 2; })},
  };
  ASSERT_EQ(DecodePps({}), kH264DecodedPps);
  for (const tagMalformedSps& unsupported : kCases) {
    ASSERT_EQ(DecodeSps(unsupported.sps), kH264DecodedSps) << unsupported.pszWhat;
    EXPECT_EQ(m_decoder->spsState, kH264ParameterSetUnsupported) << unsupported.pszWhat;
    // The rest of the set is read right.
    EXPECT_EQ(m_decoder->width, 352) << unsupported.pszWhat;
    EXPECT_EQ(ParseSliceHeader({}), 0) << unsupported.pszWhat;
  }
  ASSERT_EQ(DecodeSps({}), kH264DecodedSps);
  EXPECT_EQ(ParseSliceHeader({}), 1);
}

struct tagMalformedPps {
  const char* pszWhat;
  tagPps pps;
  int32_t result;
};

TEST_F(H264HeaderTest, PpsValuesOutOfRangeAreDroppedAndUnsupportedOnesRefuseTheirSlices) {
  ASSERT_EQ(DecodeSps({}), kH264DecodedSps);
  ASSERT_EQ(DecodePps({}), kH264DecodedPps);
  const tagMalformedPps kDropped[] = {
      {"QP 52", With<tagPps>([](tagPps& p) { p.picInitQpMinus26 = 26; }), 0},
      {"QP -1", With<tagPps>([](tagPps& p) { p.picInitQpMinus26 = -27; }), 0},
      {"QP offset 2^31 - 1", With<tagPps>([](tagPps& p) { p.picInitQpMinus26 = 0x7FFFFFFF; }), 0},
      {"chroma offset 13", With<tagPps>([](tagPps& p) { p.chromaQpIndexOffset = 13; }), 0},
      {"pps id 256", With<tagPps>([](tagPps& p) { p.ppsId = 256; }), 0},
      {"33 references", With<tagPps>([](tagPps& p) { p.refIdxL0Minus1 = 32; }), 0},
      {"9 slice groups", With<tagPps>([](tagPps& p) { p.sliceGroupsMinus1 = 8; }), 0},
  };
  const std::vector<uint8_t> kept = KeptState(*m_decoder);
  for (const tagMalformedPps& malformed : kDropped) {
    EXPECT_EQ(DecodePps(malformed.pps), kH264DecodedNothing) << malformed.pszWhat;
    EXPECT_TRUE(KeptState(*m_decoder) == kept) << malformed.pszWhat;
  }
  std::vector<uint8_t> truncated = PpsPayload({});
  truncated.resize(1);
  EXPECT_EQ(Decode(3, 8, truncated), kH264DecodedNothing);

  const tagMalformedPps kUnsupported[] = {
      {"two slice groups", With<tagPps>([](tagPps& p) { p.sliceGroupsMinus1 = 1; }), 8},
      {"the 8x8 transform", With<tagPps>([](tagPps& p) { p.bTransform8x8 = true; }), 8},
  };
  for (const tagMalformedPps& unsupported : kUnsupported) {
    ASSERT_EQ(DecodePps(unsupported.pps), unsupported.result) << unsupported.pszWhat;
    EXPECT_EQ(m_decoder->ppsState, kH264ParameterSetUnsupported) << unsupported.pszWhat;
    EXPECT_EQ(m_decoder->pps.picInitQp, 26) << unsupported.pszWhat;
    EXPECT_EQ(ParseSliceHeader({}), 0) << unsupported.pszWhat;
  }
}

TEST_F(H264HeaderTest, SliceHeaderFieldsAndWhereTheSliceDataBegins) {
  const H264Decoder& d = *m_decoder;
  // Before any parameter set nothing is decodable.
  EXPECT_EQ(ParseSliceHeader({}), 0);
  tagSps sps;
  sps.pocType = 0;
  ASSERT_EQ(DecodeSps(sps), kH264DecodedSps);
  tagPps pps;
  pps.picOrderPresent = 1;
  ASSERT_EQ(DecodePps(pps), kH264DecodedPps);

  // A non-IDR reference P slice: picture order count with its bottom delta, one marking bit,
  // deblocking with offsets.
  tagSlice p;
  ASSERT_EQ(ParseSliceHeader(p), 1);
  EXPECT_EQ(d.sliceType, kH264SliceP);
  EXPECT_EQ(d.frameNum, 3);
  EXPECT_EQ(d.idrPicId, -1);
  EXPECT_EQ(d.pocLsb, 9);
  EXPECT_EQ(d.deltaPocBottom, -3);
  EXPECT_EQ(d.qp, 22);
  EXPECT_EQ(d.sliceQpDelta, -4);
  EXPECT_EQ(d.deblockEnabled, 1);
  EXPECT_EQ(d.filterOffsetA, -6);
  EXPECT_EQ(d.filterOffsetB, 4);
  EXPECT_EQ(d.sliceNumRefIdxL0Active, 0);

  // An IDR I slice with slice_type 2: idr_pic_id and two marking bits.
  tagSlice idr;
  idr.nalRefIdc = 3;
  idr.nalUnitType = 5;
  idr.sliceType = 2;
  ASSERT_EQ(ParseSliceHeader(idr), 1);
  EXPECT_EQ(d.sliceType, kH264SliceI);
  EXPECT_EQ(d.idrPicId, 7);

  // A non-reference slice has no marking bits; a B slice its own fields.
  tagSlice nonReference;
  nonReference.nalRefIdc = 0;
  nonReference.sliceType = 0;
  ASSERT_EQ(ParseSliceHeader(nonReference), 1);
  EXPECT_EQ(d.sliceType, kH264SliceP);
  tagSlice b;
  b.sliceType = 6;
  ASSERT_EQ(ParseSliceHeader(b), 1);
  EXPECT_EQ(d.sliceType, kH264SliceB);
  EXPECT_EQ(d.directSpatialMvPred, 1);

  // The slice's own reference count replaces the PPS's for its reference indices.
  tagSlice overridden;
  overridden.override = 1;
  overridden.refIdxL0Minus1 = 1;
  ASSERT_EQ(ParseSliceHeader(overridden), 1);
  EXPECT_EQ(d.sliceNumRefIdxL0Active, 2);
  EXPECT_EQ(d.numRefIdxActive, 2);
  ASSERT_EQ(ParseSliceHeader(p), 1);
  EXPECT_EQ(d.numRefIdxActive, 1);

  // disable_deblocking_filter_idc 1: off and no offsets read; 2: the value itself.
  tagSlice deblockOff = p;
  deblockOff.disableDeblockingIdc = 1;
  ASSERT_EQ(ParseSliceHeader(deblockOff), 1);
  EXPECT_EQ(d.deblockEnabled, 0);
  EXPECT_EQ(d.filterOffsetA, 0);
  tagSlice deblockInside = p;
  deblockInside.disableDeblockingIdc = 2;
  ASSERT_EQ(ParseSliceHeader(deblockInside), 1);
  EXPECT_EQ(d.deblockEnabled, 2);
  EXPECT_EQ(d.filterOffsetB, 4);

  // Without deblocking control and with picture order type 2: no such syntax, deblocking on
  // with offsets 0.
  ASSERT_EQ(DecodeSps({}), kH264DecodedSps);
  tagPps noControl;
  noControl.deblockingControl = 0;
  ASSERT_EQ(DecodePps(noControl), kH264DecodedPps);
  ASSERT_EQ(ParseSliceHeader(p), 1);
  EXPECT_EQ(d.deblockEnabled, 1);
  EXPECT_EQ(d.filterOffsetA, 0);
  EXPECT_EQ(d.filterOffsetB, 0);
  EXPECT_EQ(d.pocLsb, 0);
}

struct tagRefusedSlice {
  const char* pszWhat;
  tagSlice slice;
};

TEST_F(H264HeaderTest, SlicesTheDecoderDoesNotReproduceAreRefused) {
  ASSERT_EQ(DecodeSps({}), kH264DecodedSps);
  ASSERT_EQ(DecodePps({}), kH264DecodedPps);
  const tagRefusedSlice kCases[] = {
      {"slice type 10", With<tagSlice>([](tagSlice& s) { s.sliceType = 10; })},
      {"SP", With<tagSlice>([](tagSlice& s) { s.sliceType = 3; })},
      {"SI", With<tagSlice>([](tagSlice& s) { s.sliceType = 9; })},
      {"QP 52", With<tagSlice>([](tagSlice& s) { s.qpDelta = 26; })},
      {"QP -1", With<tagSlice>([](tagSlice& s) { s.qpDelta = -27; })},
      {"QP delta 2^31 - 1", With<tagSlice>([](tagSlice& s) { s.qpDelta = 0x7FFFFFFF; })},
      {"QP delta -(2^31 - 1)", With<tagSlice>([](tagSlice& s) { s.qpDelta = -0x7FFFFFFF; })},
      {"reordering", With<tagSlice>([](tagSlice& s) { s.reordering = 1; })},
      {"adaptive marking", With<tagSlice>([](tagSlice& s) { s.adaptiveMarking = 1; })},
      {"a P slice in an IDR picture", With<tagSlice>([](tagSlice& s) { s.nalUnitType = 5; })},
      {"first macroblock 396", With<tagSlice>([](tagSlice& s) { s.firstMb = 396; })},
      {"pps id 256", With<tagSlice>([](tagSlice& s) { s.ppsId = 256; })},
      {"deblocking idc 3", With<tagSlice>([](tagSlice& s) { s.disableDeblockingIdc = 3; })},
      {"alpha offset 14", With<tagSlice>([](tagSlice& s) { s.alphaDiv2 = 7; })},
      {"33 references", With<tagSlice>([](tagSlice& s) { s.override = 1; s.refIdxL0Minus1 = 32; })},
  };
  for (const tagRefusedSlice& refused : kCases) {
    EXPECT_EQ(ParseSliceHeader(refused.slice), 0) << refused.pszWhat;
  }
  // A header that runs past its unit.
  CBitWriter cut = SliceHeaderBits({}, 2, false, true);
  std::vector<uint8_t> payload = cut.Bytes();
  payload.resize(2);
  EXPECT_EQ(ParseSlice(payload, 2, 1).first, 0);
  // Parameter sets that slices cannot use: weighted prediction, redundant pictures.
  tagPps weighted;
  weighted.weightedPred = 1;
  ASSERT_EQ(DecodePps(weighted), kH264DecodedPps);
  EXPECT_EQ(ParseSliceHeader({}), 0);
  tagSlice intra;
  intra.sliceType = 7;
  EXPECT_EQ(ParseSliceHeader(intra), 1);
  tagPps redundant;
  redundant.redundantPicCnt = 1;
  ASSERT_EQ(DecodePps(redundant), kH264DecodedPps);
  EXPECT_EQ(ParseSliceHeader(intra), 0);
  ASSERT_EQ(DecodePps({}), kH264DecodedPps);
  EXPECT_EQ(ParseSliceHeader({}), 1);
}

TEST_F(H264HeaderTest, SliceUnitsDecodeIntoPictures) {
  ASSERT_EQ(DecodeSps({}), kH264DecodedSps);
  ASSERT_EQ(DecodePps({}), kH264DecodedPps);
  // An IDR picture of 22 x 18 macroblocks, each Intra 16x16 with DC prediction and no residual:
  // mb_type 3, intra_chroma_pred_mode 0, mb_qp_delta 0 and an empty DC block.
  tagSlice idr;
  idr.nalRefIdc = 3;
  idr.nalUnitType = 5;
  idr.sliceType = 7;
  CBitWriter intra = SliceHeaderBits(idr, 2, false, true);
  for (int mb = 0; mb < 22 * 18; ++mb) {
    intra.Ue(3).Ue(0).Se(0).Bit(1);
  }
  intra.Trailing();
  ASSERT_EQ(Decode(3, 5, intra.Bytes()), kH264DecodedPicture);
  const H264Decoder& d = *m_decoder;
  EXPECT_EQ(d.frameNum, 3);
  // Nothing above or left of the first macroblock: DC of 128, which every other one repeats.
  const H264Picture& picture = *d.currentPicture;
  for (int y = 0; y < 288; ++y) {
    for (int x = 0; x < 352; ++x) {
      ASSERT_EQ(picture.luma[y * d.lumaStride + x], 128) << x << "," << y;
    }
  }
  for (int y = 0; y < 144; ++y) {
    for (int x = 0; x < 176; ++x) {
      ASSERT_EQ(picture.cb[y * d.chromaStride + x], 128);
      ASSERT_EQ(picture.cr[y * d.chromaStride + x], 128);
    }
  }
  // A P picture that skips every macroblock.
  CBitWriter skipped = SliceHeaderBits({}, 2, false, true);
  skipped.Ue(22 * 18).Trailing();
  ASSERT_EQ(Decode(2, 1, skipped.Bytes()), kH264DecodedPicture);
  EXPECT_NE(d.currentPicture, &picture) << "the IDR picture is the reference";
  EXPECT_EQ(d.referencePictures[0], &picture);
  for (int y = 0; y < 288; ++y) {
    ASSERT_EQ(std::memcmp(d.currentPicture->luma + y * d.lumaStride, picture.luma + y * d.lumaStride,
                          352),
              0);
  }
}

// An IDR picture of 22 x 18 macroblocks (Intra 16x16, DC, no residual: every sample 128), of which
// only the first `macroblocks` are coded.
std::vector<uint8_t> GreyIdrPayload(int macroblocks) {
  tagSlice idr;
  idr.nalRefIdc = 3;
  idr.nalUnitType = 5;
  idr.sliceType = 7;
  CBitWriter intra = SliceHeaderBits(idr, 2, false, true);
  for (int mb = 0; mb < macroblocks; ++mb) {
    intra.Ue(3).Ue(0).Se(0).Bit(1);
  }
  return intra.Trailing().Bytes();
}

// A P slice whose macroblocks are all skipped.
std::vector<uint8_t> SkippedPayload(const tagSlice& slice, uint64_t skipRun = 22 * 18) {
  CBitWriter skipped = SliceHeaderBits(slice, 2, false, true);
  return skipped.Ue(skipRun).Trailing().Bytes();
}

TEST_F(H264HeaderTest, RefusedSlicesLeaveTheBuffersTheirRoles) {
  ASSERT_EQ(DecodeSps({}), kH264DecodedSps);
  ASSERT_EQ(DecodePps({}), kH264DecodedPps);
  ASSERT_EQ(Decode(3, 5, GreyIdrPayload(22 * 18)), kH264DecodedPicture);
  const H264Decoder& d = *m_decoder;
  const H264Picture* const pIdr = d.currentPicture;
  const H264Picture* const pOther = d.referencePictures[0];
  ASSERT_NE(pIdr, pOther);
  // Pictures that are not references, refused before anything changes.
  tagSlice notReference;
  notReference.nalRefIdc = 0;
  tagSlice secondMacroblock = notReference;
  secondMacroblock.firstMb = 1;
  tagSlice bidirectional = notReference;
  bidirectional.sliceType = 6;
  struct tagRefusal {
    const char* pszWhat;
    tagPps pps;
    tagSlice slice;
  };
  tagPps cabac;
  cabac.entropyCodingMode = 1;
  const tagRefusal kRefusals[] = {
      {"a slice from the second macroblock", {}, secondMacroblock},
      {"a B slice", {}, bidirectional},
      {"a CABAC picture", cabac, notReference},
  };
  for (const tagRefusal& refusal : kRefusals) {
    ASSERT_EQ(DecodePps(refusal.pps), kH264DecodedPps);
    EXPECT_EQ(Decode(0, 1, SkippedPayload(refusal.slice)), kH264DecodedNothing)
        << refusal.pszWhat;
    EXPECT_EQ(d.currentPicture, pIdr) << refusal.pszWhat;
    EXPECT_EQ(d.referencePictures[0], pOther) << refusal.pszWhat;
  }
  ASSERT_EQ(DecodePps({}), kH264DecodedPps);
  // So the next P picture still predicts from the IDR picture: all skipped, a copy of it, and
  // every macroblock stored as a skipped 16x16 one.
  ASSERT_EQ(Decode(0, 1, SkippedPayload(notReference)), kH264DecodedPicture);
  EXPECT_EQ(d.referencePictures[0], pIdr);
  for (int y = 0; y < 288; ++y) {
    ASSERT_EQ(std::memcmp(d.currentPicture->luma + y * d.lumaStride, pIdr->luma + y * d.lumaStride,
                          352),
              0)
        << "row " << y;
  }
  for (int mbY = 0; mbY < 18; ++mbY) {
    for (int mbX = 0; mbX < 22; ++mbX) {
      ASSERT_EQ(d.mbTypes[mbX + mbY * d.mbStride], 0x3808) << mbX << "," << mbY;
    }
  }
}

TEST_F(H264HeaderTest, ASecondReferenceIndexIsASyntaxError) {
  ASSERT_EQ(DecodeSps({}), kH264DecodedSps);
  tagPps twoReferences;
  twoReferences.refIdxL0Minus1 = 1;
  ASSERT_EQ(DecodePps(twoReferences), kH264DecodedPps);
  ASSERT_EQ(Decode(3, 5, GreyIdrPayload(22 * 18)), kH264DecodedPicture);
  // The first macroblock P_L0_16x16 with te(v) over two references (one inverted bit), no vector
  // difference and no residual; the rest skipped.
  for (uint32_t bit : {0u, 1u}) {
    CBitWriter p = SliceHeaderBits({}, 2, false, true);
    p.Ue(0).Ue(0).Bit(bit).Se(0).Se(0).Ue(0).Ue(22 * 18 - 1).Trailing();
    // Index 1 names a picture the instance does not hold.
    EXPECT_EQ(Decode(2, 1, p.Bytes()), bit == 0 ? kH264DecodedNothing : kH264DecodedPicture)
        << "reference index " << (bit == 0 ? 1 : 0);
    ASSERT_EQ(Decode(3, 5, GreyIdrPayload(22 * 18)), kH264DecodedPicture);
  }
}

TEST_F(H264HeaderTest, ASliceThatEndsEarlyFailsAndBreaksTheChainOfReferences) {
  ASSERT_EQ(DecodeSps({}), kH264DecodedSps);
  ASSERT_EQ(DecodePps({}), kH264DecodedPps);
  // 200 of the 396 macroblocks, then the slice's data end.
  EXPECT_EQ(Decode(3, 5, GreyIdrPayload(200)), kH264DecodedNothing);
  // With no whole reference picture, P pictures are refused rather than shown wrong, until the
  // next IDR picture.
  EXPECT_EQ(Decode(2, 1, SkippedPayload({})), kH264DecodedNothing);
  ASSERT_EQ(Decode(3, 5, GreyIdrPayload(22 * 18)), kH264DecodedPicture);
  EXPECT_EQ(Decode(2, 1, SkippedPayload({})), kH264DecodedPicture);
  // A skip run that stops short of the last macroblock, with no data after it, is no whole
  // picture either.
  EXPECT_EQ(Decode(2, 1, SkippedPayload({}, 22 * 18 - 5)), kH264DecodedNothing);
}

}  // namespace
