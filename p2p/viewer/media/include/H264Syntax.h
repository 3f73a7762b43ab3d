#pragma once

// Reading H.264 elementary streams: NAL units out of Annex B bytes, the exp-Golomb bit reader and
// the sequence parameter set, which gives the picture size when the decoder is (re)opened.

#include <cstddef>
#include <cstdint>

namespace LumiraView {

enum eNalType : uint8_t { kNalSlice = 1, kNalIdr = 5, kNalSei = 6, kNalSps = 7, kNalPps = 8 };

// The byte offset of the first start code (00 00 01 or 00 00 00 01) of a NAL unit of the given
// type, searching the whole buffer; -1 when there is none. Both start-code lengths are taken, and
// every unit of the buffer is looked at: cameras send either form, and some send SEI or AUD units
// in front of the parameter sets.
int64_t findNalUnit(const uint8_t* pData, std::size_t length, uint8_t byType);

// The name of a NAL unit type ("NALU_TYPE_SPS", ..., "other").
const char* nalTypeName(uint8_t byType);

struct NalUnit {
  int32_t startCodeLength = 0;
  int32_t forbiddenBit = 0;
  int32_t nalRefIdc = 0;
  int32_t nalUnitType = 0;
  int32_t length = 0;
  const uint8_t* pData = nullptr;  // header byte first, emulation prevention removed
  const char* pszTypeName = "other";
};

// Walks the NAL units of Annex B bytes, one per next().
class NalUnitReader {
 public:
  static constexpr int kMaxUnitBytes = 1024;

  NalUnitReader(const uint8_t* pData, std::size_t length) : m_pPosition(pData), m_pEnd(pData + length) {}

  // The length of the next unit (0: none left, or the bytes do not begin with a start code;
  // -1: the unit is longer than 1,024 bytes).
  int next(NalUnit& unit);

 private:
  const uint8_t* m_pPosition;
  const uint8_t* m_pEnd;
  uint8_t m_abyOutput[kMaxUnitBytes] = {};
};

// Bits of a NAL payload, most significant first. A field that would pass the end is not read: the
// value stays as it was and the position does not move.
class ExpGolombReader {
 public:
  ExpGolombReader(const uint8_t* pData, std::size_t length) : m_pData(pData), m_qwBits(length * 8) {}

  void bits(int n, uint32_t& value);
  void flag(uint8_t& value);
  void ue(uint32_t& value);
  void se(int32_t& value);
  bool exhausted() const { return m_qwPosition >= m_qwBits; }

 private:
  bool peekUe(uint32_t& value, uint64_t& qwEnd) const;

  const uint8_t* m_pData;
  uint64_t m_qwBits;
  uint64_t m_qwPosition = 0;
};

struct SequenceParameterSet {
  uint32_t profile_idc = 0;
  uint8_t constraint_set0_flag = 0, constraint_set1_flag = 0, constraint_set2_flag = 0;
  uint32_t reserved_zero_5bits = 0;
  uint32_t level_idc = 0;
  uint32_t seq_parameter_set_id = 0;
  uint32_t chroma_format_idc = 1;
  uint8_t separate_colour_plane_flag = 0;
  uint32_t bit_depth_luma_minus8 = 0, bit_depth_chroma_minus8 = 0;
  uint8_t qpprime_y_zero_transform_bypass_flag = 0;
  uint8_t seq_scaling_matrix_present_flag = 0;
  uint8_t seq_scaling_list_present_flag[8] = {};
  int32_t scaling_list_4x4[6][16] = {};
  int32_t scaling_list_8x8[2][64] = {};
  uint8_t use_default_scaling_matrix_flag[8] = {};
  uint32_t log2_max_frame_num_minus4 = 0;
  uint32_t pic_order_cnt_type = 0;
  uint32_t log2_max_pic_order_cnt_lsb_minus4 = 0;
  uint8_t delta_pic_order_always_zero_flag = 0;
  int32_t offset_for_non_ref_pic = 0, offset_for_top_to_bottom_field = 0;
  uint32_t num_ref_frames_in_pic_order_cnt_cycle = 0;
  int32_t offset_for_ref_frame[256] = {};
  uint32_t max_num_ref_frames = 0;
  uint8_t gaps_in_frame_num_value_allowed_flag = 0;
  uint32_t pic_width_in_mbs_minus1 = 0;
  uint32_t pic_height_in_map_units_minus1 = 0;
  uint8_t frame_mbs_only_flag = 0;
  uint8_t mb_adaptive_frame_field_flag = 0;
  uint8_t direct_8x8_inference_flag = 0;
  uint8_t frame_cropping_flag = 0;
  uint32_t frame_crop_left_offset = 0, frame_crop_right_offset = 0;
  uint32_t frame_crop_top_offset = 0, frame_crop_bottom_offset = 0;
  uint8_t vui_parameters_present_flag = 0;
  // VUI
  uint8_t aspect_ratio_info_present_flag = 0;
  uint32_t aspect_ratio_idc = 0, sar_width = 0, sar_height = 0;
  uint8_t overscan_info_present_flag = 0, overscan_appropriate_flag = 0;
  uint8_t video_signal_type_present_flag = 0;
  uint32_t video_format = 0;
  uint8_t video_full_range_flag = 0, colour_description_present_flag = 0;
  uint32_t colour_primaries = 0, transfer_characteristics = 0, matrix_coefficients = 0;
  uint8_t chroma_loc_info_present_flag = 0;
  uint32_t chroma_sample_loc_type_top_field = 0, chroma_sample_loc_type_bottom_field = 0;
  uint8_t timing_info_present_flag = 0;
  uint32_t num_units_in_tick = 0, time_scale = 0;
  uint8_t fixed_frame_rate_flag = 0;
  uint8_t nal_hrd_parameters_present_flag = 0, vcl_hrd_parameters_present_flag = 0;
  uint8_t low_delay_hrd_flag = 0, pic_struct_present_flag = 0;
  uint8_t bitstream_restriction_flag = 0;
  uint8_t motion_vectors_over_pic_boundaries_flag = 0;
  uint32_t max_bytes_per_pic_denom = 0, max_bits_per_mb_denom = 0;
  uint32_t log2_max_mv_length_horizontal = 0, log2_max_mv_length_vertical = 0;
  uint32_t max_num_reorder_frames = 0, max_dec_frame_buffering = 0;
  bool parsed = false;

  // The coded picture size the player uses (cropping is not applied). The fields come from the
  // camera: sizes beyond 2^20 pixels a side are cut there instead of wrapping.
  int32_t pictureWidth() const { return limitSize((int64_t{pic_width_in_mbs_minus1} + 1) * 16); }
  int32_t pictureHeight() const {
    return limitSize((2 - int64_t{frame_mbs_only_flag}) * (int64_t{pic_height_in_map_units_minus1} + 1) * 16);
  }
  static int32_t limitSize(int64_t llSize) { return static_cast<int32_t>(llSize > (1 << 20) ? (1 << 20) : llSize); }
};

// Parses the SPS payload (the bytes after the NAL header). Profiles other than 66, 77, 88, 100,
// 110, 122 and 144 stop the parse with nothing more read.
void parseSps(const uint8_t* pPayload, std::size_t length, SequenceParameterSet& sps);

// Finds the first SPS of an access unit and parses it; false when there is none or it is too long.
bool readSps(const uint8_t* pData, std::size_t length, SequenceParameterSet& sps);

}  // namespace LumiraView
