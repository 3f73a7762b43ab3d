/*
 * Reads H.264 syntax from a start-code byte stream without a decoder: it finds NAL units and turns
 * a sequence parameter set into a filled record. readSps() shows the whole path: findNalUnit()
 * locates the unit, NalUnitReader::next() strips the start code and the escape bytes, and
 * parseSps() walks the payload with an ExpGolombReader. The fields carry no markers, so they must
 * be read in exactly the order of the standard. A read past the end changes neither its target nor
 * the position, so a short parameter set leaves fields at their earlier values instead of raising
 * an error.
 */
#include "H264Syntax.h"

namespace LumiraView {
namespace {

// Length of a start code at p (3 or 4), 0 when there is none; p + 3 must not pass pEnd.
int startCodeAt(const uint8_t* p, const uint8_t* pEnd) {
  // Both forms cannot match at one p, since p[2] is 0 in one and 1 in the other. The four-byte
  // form is met one byte earlier, so its first zero counts as start code and not as data of the
  // unit before.
  if (pEnd - p >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 1) return 4;
  if (pEnd - p >= 3 && p[0] == 0 && p[1] == 0 && p[2] == 1) return 3;
  return 0;
}

// Maps the order in the stream to a row-by-row index: the third value read (j = 2) goes to index
// 4, the first entry of the second row.
constexpr uint8_t kZigZag4x4[16] = {0, 1, 4, 8, 5, 2, 3, 6, 9, 12, 13, 10, 7, 11, 14, 15};
constexpr uint8_t kZigZag8x8[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Each entry is coded as a difference from the one before, starting from 8. A next scale of 0 ends
// the coding: nothing more is read and the last value fills the rest. When that 0 comes at the
// first entry, useDefault becomes 1 and the list holds only 8s as filler, so a user of the record
// must check the flag before the list.
void scalingList(ExpGolombReader& reader, int32_t* pList, int size, uint8_t& useDefault) {
  int32_t lastScale = 8;
  int32_t nextScale = 8;
  const uint8_t* pZigZag = size == 16 ? kZigZag4x4 : kZigZag8x8;
  for (int j = 0; j < size; ++j) {
    if (nextScale != 0) {
      int32_t delta = 0;
      reader.se(delta);
      // delta_scale is -128..127 in a valid stream; any other value read from a damaged one still
      // lands in 0..255, without overflowing.
      const int64_t qwSum = static_cast<int64_t>(lastScale) + delta;
      // A remainder can be negative in C++, hence the added 256: 8 with a delta of -10 gives -2,
      // which becomes 254.
      nextScale = static_cast<int32_t>(((qwSum % 256) + 256) % 256);
      useDefault = (j == 0 && nextScale == 0) ? 1 : 0;
    }
    pList[pZigZag[j]] = nextScale == 0 ? lastScale : nextScale;
    lastScale = pList[pZigZag[j]];
  }
}

// Nothing here is kept; the values are read only to bring the position to the fields behind this
// block. The count is coded minus one, hence the <=, and the limit of 32 keeps a damaged count
// from running the loop billions of times.
void hrdParameters(ExpGolombReader& reader) {
  uint32_t cpbCount = 0, value = 0;
  uint8_t bit = 0;
  reader.ue(cpbCount);
  reader.bits(4, value);  // bit_rate_scale
  reader.bits(4, value);  // cpb_size_scale
  for (uint32_t i = 0; i <= cpbCount && i < 32; ++i) {
    reader.ue(value);  // bit_rate_value_minus1
    reader.ue(value);  // cpb_size_value_minus1
    reader.flag(bit);  // cbr_flag
  }
  reader.bits(5, value);  // initial_cpb_removal_delay_length_minus1
  reader.bits(5, value);  // cpb_removal_delay_length_minus1
  reader.bits(5, value);  // dpb_output_delay_length_minus1
  reader.bits(5, value);  // time_offset_length
}

// An absent group takes up no bits, so each one is read only when its flag is set; one field too
// many or too few shifts all that follow. Fields of absent groups keep what the caller's record
// held.
void vuiParameters(ExpGolombReader& reader, SequenceParameterSet& sps) {
  reader.flag(sps.aspect_ratio_info_present_flag);
  if (sps.aspect_ratio_info_present_flag) {
    reader.bits(8, sps.aspect_ratio_idc);
    // 255 announces a ratio written out in full; the other indexes have no width and height in the
    // stream.
    if (sps.aspect_ratio_idc == 255) {
      reader.bits(16, sps.sar_width);
      reader.bits(16, sps.sar_height);
    }
  }
  reader.flag(sps.overscan_info_present_flag);
  if (sps.overscan_info_present_flag) reader.flag(sps.overscan_appropriate_flag);
  reader.flag(sps.video_signal_type_present_flag);
  if (sps.video_signal_type_present_flag) {
    reader.bits(3, sps.video_format);
    reader.flag(sps.video_full_range_flag);
    reader.flag(sps.colour_description_present_flag);
    if (sps.colour_description_present_flag) {
      reader.bits(8, sps.colour_primaries);
      reader.bits(8, sps.transfer_characteristics);
      reader.bits(8, sps.matrix_coefficients);
    }
  }
  reader.flag(sps.chroma_loc_info_present_flag);
  if (sps.chroma_loc_info_present_flag) {
    reader.ue(sps.chroma_sample_loc_type_top_field);
    reader.ue(sps.chroma_sample_loc_type_bottom_field);
  }
  reader.flag(sps.timing_info_present_flag);
  if (sps.timing_info_present_flag) {
    reader.bits(32, sps.num_units_in_tick);
    reader.bits(32, sps.time_scale);
    reader.flag(sps.fixed_frame_rate_flag);
  }
  reader.flag(sps.nal_hrd_parameters_present_flag);
  if (sps.nal_hrd_parameters_present_flag) hrdParameters(reader);
  reader.flag(sps.vcl_hrd_parameters_present_flag);
  if (sps.vcl_hrd_parameters_present_flag) hrdParameters(reader);
  if (sps.nal_hrd_parameters_present_flag || sps.vcl_hrd_parameters_present_flag) {
    reader.flag(sps.low_delay_hrd_flag);
  }
  reader.flag(sps.pic_struct_present_flag);
  reader.flag(sps.bitstream_restriction_flag);
  if (sps.bitstream_restriction_flag) {
    reader.flag(sps.motion_vectors_over_pic_boundaries_flag);
    reader.ue(sps.max_bytes_per_pic_denom);
    reader.ue(sps.max_bits_per_mb_denom);
    reader.ue(sps.log2_max_mv_length_horizontal);
    reader.ue(sps.log2_max_mv_length_vertical);
    reader.ue(sps.max_num_reorder_frames);
    reader.ue(sps.max_dec_frame_buffering);
  }
}

}  // namespace

// Returns the offset of the start code, not of the header byte behind it, so that a NalUnitReader
// can start right there; -1 when no unit has the type. For 00 00 00 01 67 and type 7 the result is
// 0, since 0x67 & 0x1F is 7.
int64_t findNalUnit(const uint8_t* pData, std::size_t length, uint8_t byType) {
  if (pData == nullptr) return -1;
  const uint8_t* pEnd = pData + length;
  for (const uint8_t* p = pData; pEnd - p >= 4; ++p) {
    int startCode = startCodeAt(p, pEnd);
    if (startCode == 0) continue;
    if (p + startCode < pEnd && (p[startCode] & 0x1F) == byType) return p - pData;
    // Stops on the last byte of the start code, so that the loop's ++p goes on to the header byte.
    p += startCode - 1;
  }
  return -1;
}

const char* nalTypeName(uint8_t byType) {
  static const char* const kNames[] = {
      "other",         "NALU_TYPE_SLICE", "NALU_TYPE_DPA",   "NALU_TYPE_DPB",
      "NALU_TYPE_DPC", "NALU_TYPE_IDR",   "NALU_TYPE_SEI",   "NALU_TYPE_SPS",
      "NALU_TYPE_PPS", "NALU_TYPE_AUD",   "NALU_TYPE_EOSEQ", "NALU_TYPE_EOSTREAM",
      "NALU_TYPE_FILL"};
  return byType < sizeof kNames / sizeof kNames[0] ? kNames[byType] : "other";
}

// Copies one unit, without its start code, into m_abyOutput and leaves the position at the next
// start code. Returns 0 when there is no start code at the position or the unit is empty, and -1
// when it exceeds kMaxUnitBytes. unit.pData points into that buffer, so it is good only until the
// next call.
int NalUnitReader::next(NalUnit& unit) {
  unit = NalUnit{};
  int startCode = startCodeAt(m_pPosition, m_pEnd);
  if (startCode == 0) return 0;
  m_pPosition += startCode;
  int outputLength = 0;
  while (m_pPosition < m_pEnd) {
    int nextStart = m_pEnd - m_pPosition >= 3 ? startCodeAt(m_pPosition, m_pEnd) : 0;
    if (nextStart != 0) break;
    uint8_t byValue = *m_pPosition++;
    // 00 00 03: the 03 only keeps the payload from forming a start code.
    if (byValue == 3 && outputLength >= 2 && m_abyOutput[outputLength - 1] == 0 &&
        m_abyOutput[outputLength - 2] == 0) {
      // 00 00 03 01 is thus stored as 00 00 01; with the 03 kept, the fields behind it would be
      // read eight bits off.
      continue;
    }
    if (outputLength == kMaxUnitBytes) {
      while (m_pPosition < m_pEnd && startCodeAt(m_pPosition, m_pEnd) == 0) ++m_pPosition;
      // The rest of the oversized unit has been skipped, so the caller can go on with the
      // following one.
      return -1;
    }
    m_abyOutput[outputLength++] = byValue;
  }
  // A four-byte start code of the next unit leaves its leading zero behind.
  while (outputLength > 0 && m_abyOutput[outputLength - 1] == 0 && m_pPosition < m_pEnd) {
    --outputLength;
  }
  if (outputLength == 0) return 0;
  unit.startCodeLength = startCode;
  // The header byte holds one, two and five bits: 0x67 splits into 0, 3 and 7.
  unit.forbiddenBit = m_abyOutput[0] >> 7;
  unit.nalRefIdc = (m_abyOutput[0] >> 5) & 3;
  unit.nalUnitType = m_abyOutput[0] & 0x1F;
  unit.length = outputLength;
  unit.pData = m_abyOutput;
  unit.pszTypeName = nalTypeName(static_cast<uint8_t>(unit.nalUnitType));
  return outputLength;
}

// All or nothing: with fewer than n bits left, value and position both stay as they were. Bits are
// taken from the most significant end of each byte.
void ExpGolombReader::bits(int n, uint32_t& value) {
  if (n <= 0 || n > 32 || m_qwPosition + static_cast<uint64_t>(n) > m_qwBits) return;
  uint32_t result = 0;
  for (int i = 0; i < n; ++i) {
    uint64_t bit = m_qwPosition++;
    result = (result << 1) | ((m_pData[bit / 8] >> (7 - bit % 8)) & 1u);
  }
  value = result;
}

void ExpGolombReader::flag(uint8_t& value) {
  uint32_t bit = value;
  bits(1, bit);
  value = static_cast<uint8_t>(bit);
}

// Decodes an unsigned Exp-Golomb code without moving the reader: n zeros, a 1, then n more bits,
// worth 2^n - 1 plus those bits. 00101 has n = 2 and the bits 01, so it gives 4. More than 31
// zeros fail, which keeps the value within 32 bits.
bool ExpGolombReader::peekUe(uint32_t& value, uint64_t& qwEnd) const {
  uint64_t position = m_qwPosition;
  int zeros = 0;
  while (true) {
    if (position >= m_qwBits) return false;
    uint32_t bit = (m_pData[position / 8] >> (7 - position % 8)) & 1u;
    ++position;
    if (bit != 0) break;
    if (++zeros > 31) return false;
  }
  if (position + static_cast<uint64_t>(zeros) > m_qwBits) return false;
  uint64_t info = 0;
  for (int i = 0; i < zeros; ++i, ++position) {
    info = (info << 1) | ((m_pData[position / 8] >> (7 - position % 8)) & 1u);
  }
  value = static_cast<uint32_t>((uint64_t{1} << zeros) + info - 1);
  qwEnd = position;
  return true;
}

void ExpGolombReader::ue(uint32_t& value) {
  uint64_t qwEnd = 0;
  uint32_t result = 0;
  if (!peekUe(result, qwEnd)) return;
  value = result;
  m_qwPosition = qwEnd;
}

// Codes 1, 2, 3, 4 stand for 1, -1, 2, -2. The limit of 31 zeros in peekUe() keeps the magnitude
// within int32_t.
void ExpGolombReader::se(int32_t& value) {
  uint64_t qwEnd = 0;
  uint32_t code = 0;
  if (!peekUe(code, qwEnd)) return;
  int64_t magnitude = (static_cast<int64_t>(code) + 1) / 2;
  value = static_cast<int32_t>(code % 2 == 0 ? -magnitude : magnitude);
  m_qwPosition = qwEnd;
}

// pPayload must start behind the NAL header byte. A profile outside the two case groups returns
// early with sps.parsed unset and the later fields untouched. A set flag does not prove that the
// payload was long enough, since short reads are silent.
void parseSps(const uint8_t* pPayload, std::size_t length, SequenceParameterSet& sps) {
  ExpGolombReader reader(pPayload, length);
  reader.bits(8, sps.profile_idc);
  reader.flag(sps.constraint_set0_flag);
  reader.flag(sps.constraint_set1_flag);
  reader.flag(sps.constraint_set2_flag);
  reader.bits(5, sps.reserved_zero_5bits);
  reader.bits(8, sps.level_idc);
  reader.ue(sps.seq_parameter_set_id);
  switch (sps.profile_idc) {
    case 100: case 110: case 122: case 144: {
      reader.ue(sps.chroma_format_idc);
      if (sps.chroma_format_idc == 3) reader.flag(sps.separate_colour_plane_flag);
      reader.ue(sps.bit_depth_luma_minus8);
      reader.ue(sps.bit_depth_chroma_minus8);
      reader.flag(sps.qpprime_y_zero_transform_bypass_flag);
      reader.flag(sps.seq_scaling_matrix_present_flag);
      if (sps.seq_scaling_matrix_present_flag) {
        for (int i = 0; i < 8; ++i) {
          reader.flag(sps.seq_scaling_list_present_flag[i]);
          if (!sps.seq_scaling_list_present_flag[i]) continue;
          if (i < 6) {
            scalingList(reader, sps.scaling_list_4x4[i], 16, sps.use_default_scaling_matrix_flag[i]);
          } else {
            scalingList(reader, sps.scaling_list_8x8[i - 6], 64,
                        sps.use_default_scaling_matrix_flag[i]);
          }
        }
      }
      break;
    }
    case 66: case 77: case 88:
      break;
    default:
      return;
  }
  reader.ue(sps.log2_max_frame_num_minus4);
  reader.ue(sps.pic_order_cnt_type);
  if (sps.pic_order_cnt_type == 0) {
    reader.ue(sps.log2_max_pic_order_cnt_lsb_minus4);
  } else if (sps.pic_order_cnt_type == 1) {
    reader.flag(sps.delta_pic_order_always_zero_flag);
    reader.se(sps.offset_for_non_ref_pic);
    reader.se(sps.offset_for_top_to_bottom_field);
    reader.ue(sps.num_ref_frames_in_pic_order_cnt_cycle);
    // The standard allows at most 255 offsets; a larger count is cut to the record.
    for (uint32_t i = 0; i < sps.num_ref_frames_in_pic_order_cnt_cycle && i < 256; ++i) {
      reader.se(sps.offset_for_ref_frame[i]);
    }
  }
  reader.ue(sps.max_num_ref_frames);
  reader.flag(sps.gaps_in_frame_num_value_allowed_flag);
  reader.ue(sps.pic_width_in_mbs_minus1);
  reader.ue(sps.pic_height_in_map_units_minus1);
  reader.flag(sps.frame_mbs_only_flag);
  if (!sps.frame_mbs_only_flag) reader.flag(sps.mb_adaptive_frame_field_flag);
  reader.flag(sps.direct_8x8_inference_flag);
  reader.flag(sps.frame_cropping_flag);
  if (sps.frame_cropping_flag) {
    reader.ue(sps.frame_crop_left_offset);
    reader.ue(sps.frame_crop_right_offset);
    reader.ue(sps.frame_crop_top_offset);
    reader.ue(sps.frame_crop_bottom_offset);
  }
  reader.flag(sps.vui_parameters_present_flag);
  if (sps.vui_parameters_present_flag) vuiParameters(reader, sps);
  sps.parsed = true;
}

// True means that a parameter set longer than its header byte was found; whether its profile was
// understood is told by sps.parsed.
bool readSps(const uint8_t* pData, std::size_t length, SequenceParameterSet& sps) {
  int64_t llOffset = findNalUnit(pData, length, kNalSps);
  if (llOffset < 0) return false;
  NalUnitReader reader(pData + llOffset, length - static_cast<std::size_t>(llOffset));
  NalUnit unit;
  if (reader.next(unit) <= 1) return false;
  parseSps(unit.pData + 1, static_cast<std::size_t>(unit.length - 1), sps);
  return true;
}

}  // namespace LumiraView
