// The slice header (clause 7.3.3) for frames coded as one slice with one reference picture.
//
// Syntax this decoder does not reproduce is detected and the slice refused, rather than read as
// if it were absent and the rest of the slice misread: SP and SI slices, reference list
// reordering, adaptive reference marking, weighted prediction, redundant pictures, and parameter
// sets marked unsupported (interlace, picture order type 1, slice groups, sizes beyond the
// instance). So is a value out of its range, a slice QP outside 0 to 51 among them, and a slice
// that names a parameter set never received.

#include "H264Decoder.h"

namespace {

constexpr int32_t kIdrNalUnit = 5;
constexpr uint32_t kMaxSliceType = 9;
constexpr uint32_t kMaxPpsId = 255;
constexpr uint32_t kMaxIdrPicId = 65535;
constexpr uint32_t kMaxRefIdxMinus1 = 31;
constexpr uint32_t kMaxCabacInitIdc = 2;
constexpr uint32_t kMaxDeblockingFilterIdc = 2;
constexpr int32_t kMaxFilterOffsetDiv2 = 6;
constexpr int32_t kMaxQp = 51;

bool IsInter(int32_t sliceType) { return sliceType != kH264SliceI && sliceType != kH264SliceSi; }

// Reads the header into the instance; false where the slice is refused.
bool ReadSliceHeader(H264Decoder& decoder) {
  H264BitReader* pReader = &decoder.reader;
  uint32_t firstMb = H264ReadUe(pReader);
  uint32_t sliceType = H264ReadUe(pReader);
  uint32_t ppsId = H264ReadUe(pReader);
  if (sliceType > kMaxSliceType || ppsId > kMaxPpsId || H264ReaderFailed(pReader)) {
    return false;
  }
  // The slice decodes with the sets it names, never with others that came later: a set that was
  // never received refuses the slice.
  if (!H264ActivateParameterSets(&decoder, ppsId) ||
      decoder.spsState != kH264ParameterSetUsable || decoder.ppsState != kH264ParameterSetUsable ||
      firstMb >= static_cast<uint32_t>(decoder.mbWidth * decoder.mbHeight)) {
    return false;
  }
  decoder.firstMbInSlice = static_cast<int32_t>(firstMb);
  // slice_type 5 to 9 say that every slice of the picture has the same type; the kind is the same.
  decoder.sliceType = static_cast<int32_t>(sliceType % 5);
  decoder.pps.ppsId = static_cast<int32_t>(ppsId);
  decoder.frameNum = static_cast<int32_t>(H264ReadBits(pReader, decoder.sps.log2MaxFrameNum));
  const bool bIdr = decoder.nalUnitType == kIdrNalUnit;
  if (bIdr && decoder.sliceType != kH264SliceI) {
    return false;  // an IDR picture has only I slices
  }
  decoder.idrPicId = -1;
  if (bIdr) {
    uint32_t idrPicId = H264ReadUe(pReader);
    if (idrPicId > kMaxIdrPicId) {
      return false;
    }
    decoder.idrPicId = static_cast<int32_t>(idrPicId);
  }
  decoder.pocLsb = 0;
  decoder.deltaPocBottom = 0;
  if (decoder.sps.pocType == 0) {
    decoder.pocLsb = static_cast<int32_t>(H264ReadBits(pReader, decoder.sps.log2MaxPocLsb));
    if (decoder.pps.picOrderPresent != 0) {
      decoder.deltaPocBottom = H264ReadSe(pReader);
    }
  }
  if (decoder.pps.redundantPicCntPresent != 0) {
    return false;
  }
  decoder.directSpatialMvPred = 0;
  if (decoder.sliceType == kH264SliceB) {
    decoder.directSpatialMvPred = static_cast<int32_t>(H264ReadBit(pReader));
  }
  decoder.sliceNumRefIdxL0Active = 0;
  decoder.sliceNumRefIdxL1Active = 0;
  decoder.numRefIdxActive = decoder.pps.numRefIdxL0Active;
  if (decoder.sliceType == kH264SliceP || decoder.sliceType == kH264SliceSp ||
      decoder.sliceType == kH264SliceB) {
    if (H264ReadBit(pReader) != 0) {  // num_ref_idx_active_override_flag
      uint32_t l0Minus1 = H264ReadUe(pReader);
      uint32_t l1Minus1 = decoder.sliceType == kH264SliceB ? H264ReadUe(pReader) : 0;
      if (l0Minus1 > kMaxRefIdxMinus1 || l1Minus1 > kMaxRefIdxMinus1) {
        return false;
      }
      decoder.sliceNumRefIdxL0Active = static_cast<int32_t>(l0Minus1) + 1;
      if (decoder.sliceType == kH264SliceB) {
        decoder.sliceNumRefIdxL1Active = static_cast<int32_t>(l1Minus1) + 1;
      }
      // The slice's own count decides how reference indices are coded in it.
      decoder.numRefIdxActive = decoder.sliceNumRefIdxL0Active;
    }
  }
  decoder.reorderingFlagL0 = 0;
  decoder.reorderingFlagL1 = 0;
  if (IsInter(decoder.sliceType)) {
    decoder.reorderingFlagL0 = static_cast<int32_t>(H264ReadBit(pReader));
    if (decoder.sliceType == kH264SliceB) {
      decoder.reorderingFlagL1 = static_cast<int32_t>(H264ReadBit(pReader));
    }
    if (decoder.reorderingFlagL0 != 0 || decoder.reorderingFlagL1 != 0) {
      return false;
    }
  }
  if ((decoder.pps.weightedPred != 0 &&
       (decoder.sliceType == kH264SliceP || decoder.sliceType == kH264SliceSp)) ||
      (decoder.pps.weightedBipredIdc == 1 && decoder.sliceType == kH264SliceB)) {
    return false;  // a pred_weight_table follows
  }
  if (decoder.nalRefIdc != 0) {
    if (bIdr) {
      H264SkipBits(pReader, 2);  // no_output_of_prior_pics_flag, long_term_reference_flag
    } else if (H264ReadBit(pReader) != 0) {  // adaptive_ref_pic_marking_mode_flag
      return false;
    }
  }
  decoder.cabacInitIdc = 0;
  if (decoder.pps.entropyCodingMode != 0 && IsInter(decoder.sliceType)) {
    uint32_t cabacInitIdc = H264ReadUe(pReader);
    if (cabacInitIdc > kMaxCabacInitIdc) {
      return false;
    }
    decoder.cabacInitIdc = static_cast<int32_t>(cabacInitIdc);
  }
  decoder.sliceQpDelta = H264ReadSe(pReader);
  // In 64 bits: the delta may be any 32-bit value.
  int64_t qp = static_cast<int64_t>(decoder.pps.picInitQp) + decoder.sliceQpDelta;
  if (qp < 0 || qp > kMaxQp) {
    return false;
  }
  decoder.qp = static_cast<int32_t>(qp);
  if (decoder.sliceType == kH264SliceSp || decoder.sliceType == kH264SliceSi) {
    return false;  // sp_for_switch_flag and slice_qs_delta, and switching pictures
  }
  decoder.deblockEnabled = 1;
  decoder.filterOffsetA = 0;
  decoder.filterOffsetB = 0;
  if (decoder.pps.deblockingFilterControlPresent != 0) {
    uint32_t disableIdc = H264ReadUe(pReader);
    if (disableIdc > kMaxDeblockingFilterIdc) {
      return false;
    }
    decoder.deblockEnabled = disableIdc < 2 ? static_cast<int32_t>(disableIdc ^ 1)
                                            : static_cast<int32_t>(disableIdc);
    if (decoder.deblockEnabled != 0) {
      int32_t alphaDiv2 = H264ReadSe(pReader);
      int32_t betaDiv2 = H264ReadSe(pReader);
      if (alphaDiv2 < -kMaxFilterOffsetDiv2 || alphaDiv2 > kMaxFilterOffsetDiv2 ||
          betaDiv2 < -kMaxFilterOffsetDiv2 || betaDiv2 > kMaxFilterOffsetDiv2) {
        return false;
      }
      decoder.filterOffsetA = 2 * alphaDiv2;
      decoder.filterOffsetB = 2 * betaDiv2;
    }
  }
  return !H264ReaderFailed(pReader);
}

}  // namespace

int32_t H264ParseSliceHeader(H264Decoder* pDecoder) { return ReadSliceHeader(*pDecoder) ? 1 : 0; }
