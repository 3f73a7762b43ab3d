// Parameter sets, SEI and slice headers of libx264 streams, unit by unit, against what FFmpeg's
// trace_headers filter reads from the same units: every field the decoder keeps, and where the
// slice data begins. One table of encoder settings covers the sizes from 176x144 to 704x576,
// fixed QPs and rate control, deblocking off and with offsets, a chroma QP offset, constrained
// intra prediction, IDR pictures in a row, and a change of size within one stream.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "H264Decoder.h"
#include "H264StreamFeeder.h"
#include "H264TestStreams.h"
#include "KestoTestEnvironment.h"

namespace {

using H264Test::HaveLibx264;
using H264Test::ReadFile;
using H264Test::RunCommand;

// Owns a temporary folder for the length of a test and removes it with its contents on the way
// out, also when an ASSERT returns early. An empty path means the folder could not be made; the
// destructor then runs no command.
class CScratchFolder {
 public:
  CScratchFolder() {
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char acTemplate[] = "/tmp/kesto-h264-XXXXXX";
    const char* pszPath = mkdtemp(acTemplate);
    m_path = pszPath != nullptr ? pszPath : "";
  }
  ~CScratchFolder() {
    if (!m_path.empty()) {
      RunCommand("rm -rf '" + m_path + "'");
    }
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// One unit as trace_headers prints it: its fields in order, with their bit positions inside the
// unit (the header byte included) and their lengths.
struct tagTraceField {
  // Counted from the first bit of the header byte, so the first field of the payload stands at 8.
  int position;
  std::string name;
  // The length of the coded pattern, not of the value: an Exp-Golomb 3 is written 00100 and counts
  // 5 bits.
  int bits;
  // Wider than 32 bits because unsigned 32-bit fields such as time_scale may not fit an int32_t.
  int64_t value;
};

struct tagTraceUnit {
  std::string title;
  std::vector<tagTraceField> fields;
  bool Has(const std::string& name) const {
    for (const tagTraceField& field : fields) {
      if (field.name == name) return true;
    }
    return false;
  }
  // The field's value, or `absent` when the unit does not carry it.
  int64_t Value(const std::string& name, int64_t absent = 0) const {
    // The first field of that name wins when a unit carries several. The default of 0 lets the
    // checks compare fields the unit leaves out with a decoder field that should be 0.
    for (const tagTraceField& field : fields) {
      if (field.name == name) return field.value;
    }
    return absent;
  }
  // Where the last field ends, in bits after the header byte.
  int64_t PayloadBitsRead() const {
    // Needs at least one field. The 8 takes off the header byte, which the decoder's reader does
    // not see: a last field at position 40 with 5 bits ends at payload bit 37.
    const tagTraceField& last = fields.back();
    return last.position + last.bits - 8;
  }
};

// The units of every packet (the extra data printed before the first packet is left out).
std::vector<tagTraceUnit> ParseTrace(const std::string& log) {
  // Matches position, name, bit pattern and value. "8 profile_idc 01000010 = 66" gives position 8,
  // 8 bits and value 66. The name is any run without spaces, so indexed names such as
  // user_data_payload_byte[0] match too.
  static const std::regex kField(R"(^(\d+)\s+(\S+)\s+([01]+) = (-?\d+)$)");
  // A title opens a new unit and the fields after it belong to that unit. A kind of unit that is
  // not listed here would have its fields added to the unit before it, so the list has to cover
  // what the streams contain.
  static const char* const kUnitTitles[] = {"Sequence Parameter Set", "Picture Parameter Set",
                                            "Supplemental Enhancement Information",
                                            "Slice Header", "Access Unit Delimiter"};
  std::vector<tagTraceUnit> units;
  bool bInPackets = false;
  std::istringstream lines(log);
  std::string line;
  const std::string kMarker = "[trace_headers @ ";
  while (std::getline(lines, line)) {
    std::size_t marker = line.find(kMarker);
    if (marker == std::string::npos) continue;
    std::size_t close = line.find("] ", marker);
    if (close == std::string::npos) continue;
    // The text after the log prefix is compared with the titles exactly, and the field pattern is
    // anchored at its end, so trailing blanks and carriage returns have to go first.
    std::string text = line.substr(close + 2);
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.rfind("Packet:", 0) == 0) {
      bInPackets = true;
      continue;
    }
    // The test pairs trace units with the units of SplitAnnexB by index. Parameter sets printed
    // from the extra data would shift that pairing, so nothing counts before the first packet
    // line.
    if (!bInPackets) continue;
    bool bTitle = false;
    for (const char* pszTitle : kUnitTitles) {
      if (text == pszTitle) {
        units.push_back({text, {}});
        bTitle = true;
      }
    }
    std::smatch match;
    if (!bTitle && !units.empty() && std::regex_match(text, match, kField)) {
      units.back().fields.push_back({std::stoi(match[1]), match[2],
                                     static_cast<int>(match[3].length()), std::stoll(match[4])});
    }
  }
  return units;
}

// One encoder setup and what its stream should contain. A secondWidth of 0 means there is no
// second stream.
struct tagStreamCase {
  const char* pszName;
  int width;
  int height;
  const char* pszX264Parameters;  // after ref=1:bframes=0:weightp=0
  int idrPictures;                // of the 6 pictures (12 with a second stream)
  // A second stream of another size appended to the first.
  int secondWidth = 0;
  int secondHeight = 0;
};

// The IDR counts follow from the settings: keyint=4 over 6 pictures puts IDR pictures at 0 and 4,
// which makes 2, and keyint=1 makes all 6. SizeChange has 2 because each of its joined streams
// starts with its own.
const tagStreamCase kStreamCases[] = {
    {"Qcif_RateControl", 176, 144, "keyint=4", 2},
    {"Cif_Qp10", 352, 288, "qp=10", 1},
    {"D1_Qp40", 704, 576, "qp=40", 1},
    {"Cif_Qp51", 352, 288, "qp=51", 1},
    {"Qcif_DeblockOff", 176, 144, "no-deblock=1", 1},
    {"Qcif_DeblockOffsets", 176, 144, "deblock=-3,2", 1},
    {"Cif_ChromaQpOffset", 352, 288, "chroma-qp-offset=5:qp=30", 1},
    {"Qcif_ConstrainedIntra", 176, 144, "constrained-intra=1", 1},
    {"D1_EveryPictureIdr", 704, 576, "keyint=1:qp=26", 6},
    {"SizeChange", 176, 144, "qp=26", 2, 352, 288},
};

// GoogleTest finds this overload by the argument's type and shows the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const tagStreamCase& streamCase, std::ostream* pStream) {
  *pStream << streamCase.pszName;
}

class H264TraceHeadersTest : public ::testing::TestWithParam<tagStreamCase> {};

// Returns void because ASSERT_EQ leaves the function with a plain return. The picture source is
// generated by ffmpeg, so no input file is needed. The fixed parameters keep one reference frame,
// no B-frames and no weighted prediction; the case's own settings are appended to them.
void EncodeStream(const std::string& path, int width, int height, const char* pszParameters) {
  std::string command =
      "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::to_string(width) + "x" +
      std::to_string(height) + ":rate=25 -frames:v 6 -pix_fmt yuv420p -c:v libx264 "
      "-profile:v baseline -x264-params ref=1:bframes=0:weightp=0:" + pszParameters +
      " -f h264 '" + path + "' 2>&1";
  int exitCode = -1;
  std::string output = RunCommand(command, &exitCode);
  ASSERT_EQ(exitCode, 0) << command << "\n" << output;
}

// Has to run right after the SPS unit was decoded, while the instance still holds that unit's
// values. The trace shows fields as coded, so the "minus" offsets are added back before comparing.
void CheckSps(const H264Decoder& d, const tagTraceUnit& trace) {
  EXPECT_EQ(d.sps.profileIdc, trace.Value("profile_idc"));
  EXPECT_EQ(d.sps.levelIdc, trace.Value("level_idc"));
  EXPECT_EQ(d.sps.spsId, trace.Value("seq_parameter_set_id"));
  EXPECT_EQ(d.sps.log2MaxFrameNum, trace.Value("log2_max_frame_num_minus4") + 4);
  EXPECT_EQ(d.sps.pocType, trace.Value("pic_order_cnt_type"));
  // The stream carries this field for picture order count type 0. Without the condition an absent
  // field would read as 0 and the check would demand a length of 4.
  if (trace.Has("log2_max_pic_order_cnt_lsb_minus4")) {
    EXPECT_EQ(d.sps.log2MaxPocLsb, trace.Value("log2_max_pic_order_cnt_lsb_minus4") + 4);
  }
  EXPECT_EQ(d.sps.numRefFrames, trace.Value("max_num_ref_frames"));
  EXPECT_EQ(d.sps.gapsInFrameNumAllowed, trace.Value("gaps_in_frame_num_allowed_flag"));
  EXPECT_EQ(d.mbWidth, trace.Value("pic_width_in_mbs_minus1") + 1);
  EXPECT_EQ(d.mbHeight, trace.Value("pic_height_in_map_units_minus1") + 1);
  // The size is the coded one, in whole macroblocks: pic_width_in_mbs_minus1 = 10 gives 11
  // macroblocks, a width of 176 and a luma stride of 208. In the SizeChange case the second SPS
  // must move the same instance to 352 and 384.
  EXPECT_EQ(d.width, 16 * d.mbWidth);
  EXPECT_EQ(d.lumaStride, d.width + 32);
  EXPECT_EQ(d.sps.frameMbsOnly, trace.Value("frame_mbs_only_flag"));
  EXPECT_EQ(d.sps.direct8x8Inference, trace.Value("direct_8x8_inference_flag"));
  // These fields sit in the optional VUI part. When a unit leaves them out the trace gives 0, and
  // the decoder must then hold 0 as well, not a value from an earlier SPS.
  EXPECT_EQ(d.sps.timingInfoPresent, trace.Value("timing_info_present_flag"));
  EXPECT_EQ(d.sps.numUnitsInTick, trace.Value("num_units_in_tick"));
  EXPECT_EQ(d.sps.timeScale, trace.Value("time_scale"));
  EXPECT_EQ(d.sps.fixedFrameRate, trace.Value("fixed_frame_rate_flag"));
  EXPECT_EQ(d.sps.bitstreamRestriction, trace.Value("bitstream_restriction_flag"));
  EXPECT_EQ(d.spsState, kH264ParameterSetUsable);
}

void CheckPps(const H264Decoder& d, const tagTraceUnit& trace) {
  EXPECT_EQ(d.pps.ppsId, trace.Value("pic_parameter_set_id"));
  EXPECT_EQ(d.pps.ppsSpsId, trace.Value("seq_parameter_set_id"));
  EXPECT_EQ(d.pps.entropyCodingMode, trace.Value("entropy_coding_mode_flag"));
  EXPECT_EQ(d.pps.picOrderPresent, trace.Value("bottom_field_pic_order_in_frame_present_flag"));
  EXPECT_EQ(d.pps.numSliceGroups, trace.Value("num_slice_groups_minus1") + 1);
  EXPECT_EQ(d.pps.numRefIdxL0Active, trace.Value("num_ref_idx_l0_default_active_minus1") + 1);
  // The working reference count and, below, the working QP must start at the PPS defaults. A slice
  // header changes the QP by its delta, so this check belongs directly after the PPS unit.
  EXPECT_EQ(d.numRefIdxActive, d.pps.numRefIdxL0Active);
  EXPECT_EQ(d.pps.numRefIdxL1Active, trace.Value("num_ref_idx_l1_default_active_minus1") + 1);
  EXPECT_EQ(d.pps.weightedPred, trace.Value("weighted_pred_flag"));
  EXPECT_EQ(d.pps.weightedBipredIdc, trace.Value("weighted_bipred_idc"));
  EXPECT_EQ(d.pps.picInitQp, trace.Value("pic_init_qp_minus26") + 26);
  EXPECT_EQ(d.qp, d.pps.picInitQp);
  EXPECT_EQ(d.pps.picInitQs, trace.Value("pic_init_qs_minus26") + 26);
  EXPECT_EQ(d.pps.chromaQpIndexOffset, trace.Value("chroma_qp_index_offset"));
  EXPECT_EQ(d.pps.deblockingFilterControlPresent,
            trace.Value("deblocking_filter_control_present_flag"));
  EXPECT_EQ(d.pps.constrainedIntraPred, trace.Value("constrained_intra_pred_flag"));
  EXPECT_EQ(d.pps.redundantPicCntPresent, trace.Value("redundant_pic_cnt_present_flag"));
  EXPECT_EQ(d.ppsState, kH264ParameterSetUsable);
}

// Parses the header without decoding the slice. The parameter sets must already be in the
// instance, because the length of frame_num comes from the SPS and the presence of several fields
// depends on the PPS.
void CheckSliceHeader(H264Decoder& d, const H264Stream::tagNalUnit& unit,
                      const tagTraceUnit& trace) {
  // The header alone, so that the fields and the reader's position are those it left.
  d.nalRefIdc = unit.nalRefIdc;
  d.nalUnitType = unit.nalUnitType;
  std::memcpy(d.inputBuffer, unit.payload.data(), unit.payload.size());
  d.inputLength = static_cast<int32_t>(unit.payload.size());
  // The reader is started after the bytes and their length are in place, since it takes both from
  // the instance.
  H264ReaderStart(&d.reader, d.inputBuffer, d.inputLength);
  ASSERT_EQ(H264ParseSliceHeader(&d), 1);
  // Catches a field read with the wrong length or left out even where the values compared below
  // happen to agree.
  EXPECT_EQ(H264BitsRead(&d.reader), trace.PayloadBitsRead()) << "the slice data begins there";
  EXPECT_EQ(d.firstMbInSlice, trace.Value("first_mb_in_slice"));
  EXPECT_EQ(d.sliceType, trace.Value("slice_type") % 5);
  EXPECT_EQ(d.pps.ppsId, trace.Value("pic_parameter_set_id"));
  EXPECT_EQ(d.frameNum, trace.Value("frame_num"));
  // A slice that is not IDR carries no idr_pic_id, and the decoder marks that with -1, because 0
  // is a valid id.
  EXPECT_EQ(d.idrPicId, trace.Value("idr_pic_id", -1));
  EXPECT_EQ(d.pocLsb, trace.Value("pic_order_cnt_lsb"));
  EXPECT_EQ(d.deltaPocBottom, trace.Value("delta_pic_order_cnt_bottom"));
  EXPECT_EQ(d.sliceNumRefIdxL0Active != 0, trace.Value("num_ref_idx_active_override_flag") != 0);
  EXPECT_EQ(d.reorderingFlagL0, trace.Value("ref_pic_list_modification_flag_l0"));
  EXPECT_EQ(d.sliceQpDelta, trace.Value("slice_qp_delta"));
  EXPECT_EQ(d.qp, d.pps.picInitQp + d.sliceQpDelta);
  int64_t disableIdc = trace.Value("disable_deblocking_filter_idc");
  // The decoder's field has 0 and 1 the other way round from the stream: idc 0 gives 1 (on), 1
  // gives 0 (off), and 2 stays 2. A header without the field reads as 0 here, so filtering is
  // expected to be on.
  EXPECT_EQ(d.deblockEnabled, disableIdc == 0 ? 1 : (disableIdc == 1 ? 0 : disableIdc));
  // The stream holds half the offset: the case with deblock=-3,2 must give -6 and 4.
  EXPECT_EQ(d.filterOffsetA, 2 * trace.Value("slice_alpha_c0_offset_div2"));
  EXPECT_EQ(d.filterOffsetB, 2 * trace.Value("slice_beta_offset_div2"));
}

// The trace prints the user data one byte per field with the index in the name, so the text is
// collected by the name's prefix, in order.
void CheckSei(const H264Decoder& d, const tagTraceUnit& trace) {
  std::string text;
  for (const tagTraceField& field : trace.fields) {
    if (field.name.rfind("user_data_payload_byte[", 0) == 0) {
      text.push_back(static_cast<char>(field.value));
    }
  }
  // Without this, a change in the trace's field names would leave two empty texts to compare and
  // the check could pass without testing anything.
  ASSERT_FALSE(text.empty());
  // libx264's text is longer than the field: its first 255 bytes and a zero are kept.
  std::string kept = text.substr(0, kH264EncoderTextBytes - 1);
  EXPECT_EQ(std::string(d.encoderText), kept);
  // Compares one byte more than the text, so the closing zero is checked in its exact place.
  EXPECT_EQ(std::memcmp(d.encoderText, kept.c_str(), kept.size() + 1), 0);
}

// Two readings of the same file are set side by side: ffmpeg's trace and the decoder fed from
// SplitAnnexB. Parameter sets and SEI go through DecodeUnit, while slices have just their headers
// parsed.
TEST_P(H264TraceHeadersTest, EveryKeptFieldIsWhatTraceHeadersReads) {
  KESTO_NEEDS(HaveLibx264(), "ffmpeg with libx264 (package ffmpeg)");
  const tagStreamCase& streamCase = GetParam();
  CScratchFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  std::string path = folder.Path() + "/stream.h264";
  EncodeStream(path, streamCase.width, streamCase.height, streamCase.pszX264Parameters);
  if (streamCase.secondWidth != 0) {
    std::string second = folder.Path() + "/second.h264";
    EncodeStream(second, streamCase.secondWidth, streamCase.secondHeight,
                 streamCase.pszX264Parameters);
    // Annex B streams can be joined byte by byte, since each unit brings its own start code.
    RunCommand("cat '" + second + "' >> '" + path + "'");
  }
  // The streams are copied, not encoded again, so the filter sees the units as they are in the
  // file. Its output is log text at level info on standard error, hence the level and the
  // redirection.
  std::string log = RunCommand("ffmpeg -hide_banner -v info -i '" + path +
                               "' -c copy -bsf:v trace_headers -f null - 2>&1");
  std::vector<tagTraceUnit> traceUnits = ParseTrace(log);
  std::vector<uint8_t> stream = ReadFile(path);
  std::vector<H264Stream::tagNalUnit> units = H264Stream::SplitAnnexB(stream.data(), stream.size());
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(units.size(), traceUnits.size());

  // Made for the largest size in the table; smaller streams set their own size through the SPS.
  H264Decoder* pDecoder = H264DecoderCreate(704, 576);
  ASSERT_NE(pDecoder, nullptr);
  // One counter for each value of the 5-bit unit type.
  int counts[32] = {};
  for (std::size_t i = 0; i < units.size(); ++i) {
    const H264Stream::tagNalUnit& unit = units[i];
    const tagTraceUnit& trace = traceUnits[i];
    SCOPED_TRACE("unit " + std::to_string(i) + ": " + trace.title);
    ASSERT_EQ(unit.nalUnitType, trace.Value("nal_unit_type"));
    ASSERT_EQ(unit.nalRefIdc, trace.Value("nal_ref_idc"));
    ++counts[unit.nalUnitType];
    switch (unit.nalUnitType) {
      case 7:
        ASSERT_EQ(H264Stream::DecodeUnit(pDecoder, unit), kH264DecodedSps);
        CheckSps(*pDecoder, trace);
        break;
      case 8:
        ASSERT_EQ(H264Stream::DecodeUnit(pDecoder, unit), kH264DecodedPps);
        CheckPps(*pDecoder, trace);
        break;
      case 6:
        ASSERT_EQ(H264Stream::DecodeUnit(pDecoder, unit), kH264DecodedSei);
        CheckSei(*pDecoder, trace);
        break;
      case 1:
      case 5:
        CheckSliceHeader(*pDecoder, unit, trace);
        break;
      default:
        // A unit type without a check of its own fails the test, so a stream that starts to carry
        // one is noticed.
        ADD_FAILURE() << "unit type " << unit.nalUnitType;
    }
  }
  // The stream held what the case is about: parameter sets (libx264 repeats them before every
  // IDR picture), its IDR pictures and the others.
  EXPECT_EQ(counts[7], counts[5]);
  EXPECT_EQ(counts[8], counts[5]);
  EXPECT_EQ(counts[5], streamCase.idrPictures);
  // Counts slice units as pictures, which holds while a picture is one slice. Qcif_RateControl
  // gives 2 IDR and 4 other slices, 6 in all; SizeChange gives 6 from each stream, 12 in all.
  EXPECT_EQ(counts[1] + counts[5], streamCase.secondWidth != 0 ? 12 : 6);
  H264DecoderFree(pDecoder);
}

INSTANTIATE_TEST_SUITE_P(Libx264, H264TraceHeadersTest, ::testing::ValuesIn(kStreamCases),
                         [](const ::testing::TestParamInfo<tagStreamCase>& info) {
                           // GoogleTest wants parameter names that are unique and made of letters,
                           // digits and underscores, which new table rows have to keep to.
                           return std::string(info.param.pszName);
                         });

}  // namespace
