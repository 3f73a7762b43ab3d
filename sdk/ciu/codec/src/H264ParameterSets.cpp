// SEI, sequence and picture parameter sets (clauses 7.3.2.1, 7.3.2.2, 7.3.2.3 and Annex E), kept
// by their identifiers, and the sets a slice puts in force.
//
// A parameter set is read whole into a fresh record and kept only when it is well formed: inside
// the payload, every Exp-Golomb code shorter than 32 zeros, every value inside the range the
// standard gives it. A set that is read right but uses what this decoder does not reproduce
// (another chroma format or bit depth, scaling matrices, interlace, picture order type 1, slice
// groups, the 8x8 transform, a picture larger than the instance) is kept and marked unsupported,
// so that its slices are refused instead of decoded into a wrong picture.

#include <cstring>

#include "H264Decoder.h"

namespace {

// What an SPS gives besides the kept fields: its size as read, and whether it can be decoded.
struct tagSequenceRead {
  H264SequenceParameters fields;
  int64_t mbWidth;
  int64_t mbHeight;
  bool bSupported;
};

// A PPS and whether it can be decoded.
struct tagPictureRead {
  H264PictureParameters fields;
  bool bSupported;
};

constexpr uint32_t kMaxSpsId = 31;
constexpr uint32_t kMaxPpsId = 255;
constexpr uint32_t kMaxLog2Minus4 = 12;  // log2_max_frame_num and log2_max_pic_order_cnt_lsb: 16
constexpr uint32_t kMaxPocType = 2;
constexpr uint32_t kMaxRefFrames = 16;
constexpr uint32_t kMaxPocCycle = 255;
constexpr uint32_t kMaxChromaFormat = 3;
constexpr uint32_t kMaxBitDepthMinus8 = 6;
constexpr uint32_t kMaxCpbCountMinus1 = 31;
constexpr uint32_t kMaxSliceGroupsMinus1 = 7;
constexpr uint32_t kMaxSliceGroupMapType = 6;
constexpr uint32_t kMaxRefIdxMinus1 = 31;
constexpr uint32_t kMaxWeightedBipredIdc = 2;
constexpr int32_t kMaxQp = 51;
constexpr int32_t kMaxChromaQpOffset = 12;
constexpr int kChromaFormat420 = 1;
constexpr int kChromaFormat444 = 3;

// High profiles whose SPS carries chroma format, bit depths and scaling matrices.
bool HasChromaFormatSyntax(int32_t profileIdc) {
  switch (profileIdc) {
    case 44: case 83: case 86: case 100: case 110: case 118:
    case 122: case 128: case 134: case 135: case 138: case 139: case 244:
      return true;
    default:
      return false;
  }
}

// One scaling list (clause 7.3.2.1.1.1); its values are not kept. False for a delta out of range.
bool SkipScalingList(H264BitReader* pReader, int size) {
  int32_t lastScale = 8;
  int32_t nextScale = 8;
  for (int j = 0; j < size && nextScale != 0; ++j) {
    int32_t delta = H264ReadSe(pReader);
    if (delta < -128 || delta > 127) {
      return false;
    }
    nextScale = (lastScale + delta + 256) % 256;
    lastScale = nextScale == 0 ? lastScale : nextScale;
  }
  return true;
}

// `count` present flags, each followed by its list: 4x4 lists first (6), then 8x8 lists.
bool SkipScalingLists(H264BitReader* pReader, int count) {
  for (int i = 0; i < count; ++i) {
    if (H264ReadBit(pReader) != 0 && !SkipScalingList(pReader, i < 6 ? 16 : 64)) {
      return false;
    }
  }
  return true;
}

bool SkipHrdParameters(H264BitReader* pReader) {
  uint32_t cpbCountMinus1 = H264ReadUe(pReader);
  if (cpbCountMinus1 > kMaxCpbCountMinus1) {
    return false;
  }
  H264SkipBits(pReader, 8);  // bit_rate_scale, cpb_size_scale
  for (uint32_t i = 0; i <= cpbCountMinus1; ++i) {
    H264ReadUe(pReader);  // bit_rate_value_minus1
    H264ReadUe(pReader);  // cpb_size_value_minus1
    H264SkipBits(pReader, 1);  // cbr_flag
  }
  // initial_cpb_removal_delay_length_minus1, cpb_removal_delay_length_minus1,
  // dpb_output_delay_length_minus1, time_offset_length.
  H264SkipBits(pReader, 20);
  return true;
}

// The VUI up to bitstream_restriction_flag, after which nothing is read.
bool ReadVui(H264BitReader* pReader, H264SequenceParameters& sps) {
  if (H264ReadBit(pReader) != 0) {  // aspect_ratio_info_present_flag
    constexpr uint32_t kExtendedSar = 255;
    if (H264ReadBits(pReader, 8) == kExtendedSar) {
      H264SkipBits(pReader, 32);  // sar_width, sar_height
    }
  }
  if (H264ReadBit(pReader) != 0) {  // overscan_info_present_flag
    H264SkipBits(pReader, 1);
  }
  if (H264ReadBit(pReader) != 0) {  // video_signal_type_present_flag
    H264SkipBits(pReader, 4);      // video_format, video_full_range_flag
    if (H264ReadBit(pReader) != 0) {  // colour_description_present_flag
      H264SkipBits(pReader, 24);
    }
  }
  if (H264ReadBit(pReader) != 0) {  // chroma_loc_info_present_flag
    H264ReadUe(pReader);
    H264ReadUe(pReader);
  }
  sps.timingInfoPresent = static_cast<int32_t>(H264ReadBit(pReader));
  if (sps.timingInfoPresent != 0) {
    sps.numUnitsInTick = H264ReadBits(pReader, 32);
    sps.timeScale = H264ReadBits(pReader, 32);
    sps.fixedFrameRate = static_cast<int32_t>(H264ReadBit(pReader));
  }
  bool bNalHrd = H264ReadBit(pReader) != 0;
  if (bNalHrd && !SkipHrdParameters(pReader)) {
    return false;
  }
  bool bVclHrd = H264ReadBit(pReader) != 0;
  if (bVclHrd && !SkipHrdParameters(pReader)) {
    return false;
  }
  if (bNalHrd || bVclHrd) {
    H264SkipBits(pReader, 1);  // low_delay_hrd_flag
  }
  H264SkipBits(pReader, 1);  // pic_struct_present_flag
  sps.bitstreamRestriction = static_cast<int32_t>(H264ReadBit(pReader));
  return true;
}

bool ReadSequenceParameters(H264BitReader* pReader, tagSequenceRead& read) {
  H264SequenceParameters& sps = read.fields;
  read.bSupported = true;
  sps.profileIdc = static_cast<int32_t>(H264ReadBits(pReader, 8));
  H264SkipBits(pReader, 8);  // constraint_set flags and reserved bits
  sps.levelIdc = static_cast<int32_t>(H264ReadBits(pReader, 8));
  uint32_t spsId = H264ReadUe(pReader);
  if (spsId > kMaxSpsId) {
    return false;
  }
  sps.spsId = static_cast<int32_t>(spsId);
  if (HasChromaFormatSyntax(sps.profileIdc)) {
    uint32_t chromaFormat = H264ReadUe(pReader);
    if (chromaFormat > kMaxChromaFormat) {
      return false;
    }
    if (chromaFormat == kChromaFormat444) {
      H264SkipBits(pReader, 1);  // separate_colour_plane_flag
    }
    uint32_t lumaDepthMinus8 = H264ReadUe(pReader);
    uint32_t chromaDepthMinus8 = H264ReadUe(pReader);
    if (lumaDepthMinus8 > kMaxBitDepthMinus8 || chromaDepthMinus8 > kMaxBitDepthMinus8) {
      return false;
    }
    bool bTransformBypass = H264ReadBit(pReader) != 0;
    bool bScalingMatrix = H264ReadBit(pReader) != 0;
    if (bScalingMatrix && !SkipScalingLists(pReader, chromaFormat == kChromaFormat444 ? 12 : 8)) {
      return false;
    }
    if (chromaFormat != kChromaFormat420 || lumaDepthMinus8 != 0 || chromaDepthMinus8 != 0 ||
        bTransformBypass || bScalingMatrix) {
      read.bSupported = false;
    }
  }
  uint32_t log2MaxFrameNumMinus4 = H264ReadUe(pReader);
  uint32_t pocType = H264ReadUe(pReader);
  if (log2MaxFrameNumMinus4 > kMaxLog2Minus4 || pocType > kMaxPocType) {
    return false;
  }
  sps.log2MaxFrameNum = static_cast<int32_t>(log2MaxFrameNumMinus4) + 4;
  sps.pocType = static_cast<int32_t>(pocType);
  if (pocType == 0) {
    uint32_t log2MaxPocLsbMinus4 = H264ReadUe(pReader);
    if (log2MaxPocLsbMinus4 > kMaxLog2Minus4) {
      return false;
    }
    sps.log2MaxPocLsb = static_cast<int32_t>(log2MaxPocLsbMinus4) + 4;
  } else if (pocType == 1) {
    // Read so that the rest of the set lines up; the slices of such a stream are refused.
    H264SkipBits(pReader, 1);  // delta_pic_order_always_zero_flag
    H264ReadSe(pReader);       // offset_for_non_ref_pic
    H264ReadSe(pReader);       // offset_for_top_to_bottom_field
    uint32_t cycle = H264ReadUe(pReader);
    if (cycle > kMaxPocCycle) {
      return false;
    }
    for (uint32_t i = 0; i < cycle; ++i) {
      H264ReadSe(pReader);
    }
    read.bSupported = false;
  }
  uint32_t numRefFrames = H264ReadUe(pReader);
  if (numRefFrames > kMaxRefFrames) {
    return false;
  }
  sps.numRefFrames = static_cast<int32_t>(numRefFrames);
  sps.gapsInFrameNumAllowed = static_cast<int32_t>(H264ReadBit(pReader));
  read.mbWidth = static_cast<int64_t>(H264ReadUe(pReader)) + 1;
  read.mbHeight = static_cast<int64_t>(H264ReadUe(pReader)) + 1;
  sps.frameMbsOnly = static_cast<int32_t>(H264ReadBit(pReader));
  if (sps.frameMbsOnly == 0) {
    sps.mbAdaptiveFrameField = static_cast<int32_t>(H264ReadBit(pReader));
    read.bSupported = false;  // field pictures
  }
  sps.direct8x8Inference = static_cast<int32_t>(H264ReadBit(pReader));
  if (H264ReadBit(pReader) != 0) {  // frame_cropping_flag
    // The offsets are read so that the VUI lines up; the whole macroblock picture is decoded.
    for (int i = 0; i < 4; ++i) {
      H264ReadUe(pReader);
    }
  }
  if (H264ReadBit(pReader) != 0 && !ReadVui(pReader, sps)) {  // vui_parameters_present_flag
    return false;
  }
  return !H264ReaderFailed(pReader);
}

// Whether bits other than the RBSP trailing bits remain (more_rbsp_data()).
bool MoreRbspData(const H264BitReader* pReader) {
  const uint8_t* pStart = pReader->startPointer;
  int64_t last = pReader->endPointer - pStart - 1;
  while (last >= 0 && pStart[last] == 0) {
    --last;
  }
  if (last < 0) {
    return false;
  }
  // The stop bit is the last 1 bit of the payload.
  int64_t stopBit = 8 * last + 7 - __builtin_ctz(pStart[last]);
  return H264BitsRead(pReader) < stopBit;
}

bool ReadPictureParameters(H264BitReader* pReader, tagPictureRead& read) {
  H264PictureParameters& pps = read.fields;
  read.bSupported = true;
  uint32_t ppsId = H264ReadUe(pReader);
  uint32_t spsId = H264ReadUe(pReader);
  if (ppsId > kMaxPpsId || spsId > kMaxSpsId) {
    return false;
  }
  pps.ppsId = static_cast<int32_t>(ppsId);
  pps.ppsSpsId = static_cast<int32_t>(spsId);
  pps.entropyCodingMode = static_cast<int32_t>(H264ReadBit(pReader));
  pps.picOrderPresent = static_cast<int32_t>(H264ReadBit(pReader));
  uint32_t sliceGroupsMinus1 = H264ReadUe(pReader);
  if (sliceGroupsMinus1 > kMaxSliceGroupsMinus1) {
    return false;
  }
  pps.numSliceGroups = static_cast<int32_t>(sliceGroupsMinus1) + 1;
  if (sliceGroupsMinus1 > 0) {
    // The slice group map is read so that the rest of the set lines up; its slices are refused.
    read.bSupported = false;
    uint32_t mapType = H264ReadUe(pReader);
    if (mapType > kMaxSliceGroupMapType) {
      return false;
    }
    if (mapType == 0) {
      for (uint32_t i = 0; i <= sliceGroupsMinus1; ++i) {
        H264ReadUe(pReader);  // run_length_minus1
      }
    } else if (mapType == 2) {
      for (uint32_t i = 0; i < sliceGroupsMinus1; ++i) {
        H264ReadUe(pReader);  // top_left
        H264ReadUe(pReader);  // bottom_right
      }
    } else if (mapType >= 3 && mapType <= 5) {
      H264SkipBits(pReader, 1);  // slice_group_change_direction_flag
      H264ReadUe(pReader);       // slice_group_change_rate_minus1
    } else if (mapType == 6) {
      uint32_t unitsMinus1 = H264ReadUe(pReader);
      // Never more map units than macroblocks of the largest picture.
      if (unitsMinus1 >= static_cast<uint32_t>(kH264MaxMbWidth * kH264MaxMbHeight)) {
        return false;
      }
      int bits = 32 - __builtin_clz(sliceGroupsMinus1);  // Ceil(Log2(num_slice_groups))
      for (uint32_t i = 0; i <= unitsMinus1; ++i) {
        H264SkipBits(pReader, bits);
      }
    }
  }
  uint32_t l0Minus1 = H264ReadUe(pReader);
  uint32_t l1Minus1 = H264ReadUe(pReader);
  if (l0Minus1 > kMaxRefIdxMinus1 || l1Minus1 > kMaxRefIdxMinus1) {
    return false;
  }
  pps.numRefIdxL0Active = static_cast<int32_t>(l0Minus1) + 1;
  pps.numRefIdxL1Active = static_cast<int32_t>(l1Minus1) + 1;
  pps.weightedPred = static_cast<int32_t>(H264ReadBit(pReader));
  uint32_t bipredIdc = H264ReadBits(pReader, 2);
  if (bipredIdc > kMaxWeightedBipredIdc) {
    return false;
  }
  pps.weightedBipredIdc = static_cast<int32_t>(bipredIdc);
  // The offsets from 26 are checked before they are added: se(v) takes any 32-bit value.
  int32_t qpMinus26 = H264ReadSe(pReader);
  int32_t qsMinus26 = H264ReadSe(pReader);
  pps.chromaQpIndexOffset = H264ReadSe(pReader);
  if (qpMinus26 < -26 || qpMinus26 > kMaxQp - 26 || qsMinus26 < -26 || qsMinus26 > kMaxQp - 26 ||
      pps.chromaQpIndexOffset < -kMaxChromaQpOffset ||
      pps.chromaQpIndexOffset > kMaxChromaQpOffset) {
    return false;
  }
  pps.picInitQp = 26 + qpMinus26;
  pps.picInitQs = 26 + qsMinus26;
  pps.deblockingFilterControlPresent = static_cast<int32_t>(H264ReadBit(pReader));
  pps.constrainedIntraPred = static_cast<int32_t>(H264ReadBit(pReader));
  pps.redundantPicCntPresent = static_cast<int32_t>(H264ReadBit(pReader));
  if (MoreRbspData(pReader)) {
    // The high profiles' extension: the 8x8 transform, scaling matrices and a second chroma
    // offset are outside what this decoder reproduces.
    bool bTransform8x8 = H264ReadBit(pReader) != 0;
    bool bScalingMatrix = H264ReadBit(pReader) != 0;
    if (bScalingMatrix && !SkipScalingLists(pReader, 6 + (bTransform8x8 ? 2 : 0))) {
      return false;
    }
    int32_t secondChromaQpIndexOffset = H264ReadSe(pReader);
    if (secondChromaQpIndexOffset < -kMaxChromaQpOffset ||
        secondChromaQpIndexOffset > kMaxChromaQpOffset) {
      return false;
    }
    if (bTransform8x8 || bScalingMatrix ||
        secondChromaQpIndexOffset != pps.chromaQpIndexOffset) {
      read.bSupported = false;
    }
  }
  return !H264ReaderFailed(pReader);
}

// The user-data-unregistered UUID of the encoder's text.
constexpr uint8_t kEncoderTextUuid[16] = {0xDC, 0x45, 0xE9, 0xBD, 0xE6, 0xD9, 0x48, 0xB7,
                                          0x96, 0x2C, 0xD8, 0x20, 0xD9, 0x23, 0xEE, 0xEF};
constexpr uint32_t kSeiUserDataUnregistered = 5;
constexpr uint32_t kSeiExtensionByte = 255;

// payloadType or payloadSize: bytes of 255 each add 255, the first smaller byte ends the value.
// Bytes past the payload read 0, so the loop ends with it.
int64_t ReadSeiValue(H264BitReader* pReader) {
  int64_t value = 0;
  uint32_t byte;
  while ((byte = H264ReadBits(pReader, 8)) == kSeiExtensionByte) {
    value += kSeiExtensionByte;
  }
  return value + byte;
}

}  // namespace

bool H264ParseSei(H264Decoder* pDecoder) {
  H264BitReader* pReader = &pDecoder->reader;
  // Only the first message is looked at.
  int64_t payloadType = ReadSeiValue(pReader);
  int64_t payloadSize = ReadSeiValue(pReader);
  if (payloadType != kSeiUserDataUnregistered) {
    return false;
  }
  uint8_t uuid[16];
  for (uint8_t& byte : uuid) {
    byte = static_cast<uint8_t>(H264ReadBits(pReader, 8));
  }
  int64_t textBytes = payloadSize - static_cast<int64_t>(sizeof uuid);
  if (std::memcmp(uuid, kEncoderTextUuid, sizeof uuid) != 0 || textBytes < 1) {
    return false;
  }
  // The field keeps 255 bytes and a terminating zero; a longer text is cut there and the rest of
  // the message is not read.
  char text[kH264EncoderTextBytes] = {};
  int64_t kept = textBytes < kH264EncoderTextBytes - 1 ? textBytes : kH264EncoderTextBytes - 1;
  for (int64_t i = 0; i < kept; ++i) {
    text[i] = static_cast<char>(H264ReadBits(pReader, 8));
  }
  if (H264ReaderFailed(pReader)) {
    return false;  // the text would run past the payload
  }
  std::memcpy(pDecoder->encoderText, text, sizeof text);
  return true;
}

namespace {

// Puts a kept SPS in force: its fields, its size (the pictures laid out again when it differs from
// the layout, or always when bRelayout) and its state.
void UseSequence(H264Decoder& decoder, const H264KeptSequence& kept, bool bRelayout) {
  decoder.sps = kept.fields;
  decoder.spsState = kept.state;
  if (bRelayout || decoder.width != 16 * kept.mbWidth || decoder.height != 16 * kept.mbHeight) {
    decoder.mbWidth = kept.mbWidth;
    decoder.mbHeight = kept.mbHeight;
    H264RelayoutPictures(&decoder);
  }
}

void UsePicture(H264Decoder& decoder, const H264KeptPicture& kept) {
  decoder.pps = kept.fields;
  decoder.numRefIdxActive = kept.fields.numRefIdxL0Active;
  decoder.qp = kept.fields.picInitQp;
  decoder.ppsState = kept.state;
}

}  // namespace

bool H264ParseSps(H264Decoder* pDecoder) {
  tagSequenceRead read{};
  if (!ReadSequenceParameters(&pDecoder->reader, read)) {
    return false;
  }
  H264Decoder& decoder = *pDecoder;
  H264KeptSequence& kept = decoder.keptSps[read.fields.spsId];
  kept.fields = read.fields;
  // A size the instance cannot hold falls back to the creation size, and its slices are refused.
  bool bWidthFits = read.mbWidth >= 1 && read.mbWidth <= decoder.maxMbWidth;
  bool bHeightFits = read.mbHeight >= 1 && read.mbHeight <= decoder.maxMbHeight;
  kept.mbWidth = bWidthFits ? static_cast<int32_t>(read.mbWidth) : decoder.maxMbWidth;
  kept.mbHeight = bHeightFits ? static_cast<int32_t>(read.mbHeight) : decoder.maxMbHeight;
  kept.state = read.bSupported && bWidthFits && bHeightFits ? kH264ParameterSetUsable
                                                            : kH264ParameterSetUnsupported;
  // A set of another identifier than the one in force waits for a slice that names it: an extra
  // set must not change the pictures of the stream, nor take away their reference.
  if (decoder.activeSpsId < 0 || decoder.activeSpsId == read.fields.spsId) {
    UseSequence(decoder, kept, true);
  }
  return true;
}

bool H264ParsePps(H264Decoder* pDecoder) {
  tagPictureRead read{};
  if (!ReadPictureParameters(&pDecoder->reader, read)) {
    return false;
  }
  H264Decoder& decoder = *pDecoder;
  H264KeptPicture& kept = decoder.keptPps[read.fields.ppsId];
  kept.fields = read.fields;
  kept.state = read.bSupported ? kH264ParameterSetUsable : kH264ParameterSetUnsupported;
  if (decoder.activePpsId < 0 || decoder.activePpsId == read.fields.ppsId) {
    UsePicture(decoder, kept);
  }
  return true;
}

bool H264ActivateParameterSets(H264Decoder* pDecoder, uint32_t ppsId) {
  H264Decoder& decoder = *pDecoder;
  if (ppsId > kMaxPpsId || decoder.keptPps[ppsId].state == kH264ParameterSetAbsent) {
    return false;
  }
  const H264KeptPicture& picture = decoder.keptPps[ppsId];
  const int32_t spsId = picture.fields.ppsSpsId;
  if (decoder.keptSps[spsId].state == kH264ParameterSetAbsent) {
    return false;
  }
  UsePicture(decoder, picture);
  UseSequence(decoder, decoder.keptSps[spsId], false);
  decoder.activePpsId = static_cast<int32_t>(ppsId);
  decoder.activeSpsId = spsId;
  return true;
}
