#pragma once

// The H.264 decoder instance (codec type 1): baseline pictures (CAVLC, I and P slices, one slice
// and one reference picture per picture) of at most the creation size, fed one NAL unit at a time.
//
// The caller writes the NAL unit's two header fields, its payload (emulation prevention bytes
// removed) into inputBuffer and its length into inputLength, then calls H264DecoderDecodeNal. The
// instance keeps every sequence and picture parameter set by its identifier (32 and 256 of them),
// and each slice decodes with the picture parameter set it names and that set's sequence
// parameter set; a slice that names a set never received is refused. A set that no slice names
// changes no picture, as in any decoder of the standard.
//
// An instance is used by one thread at a time; different instances may decode in different
// threads at once (each has its own coefficient buffer, and the shared tables are constant or
// built once before first use).

#include <cstdint>

#include "H264BitReader.h"
#include "H264ChromaMc.h"
#include "H264EdgeFilters.h"
#include "H264IdctAdd.h"
#include "H264IntraPred.h"
#include "H264Qpel.h"

// Results of H264DecoderDecodeNal.
inline constexpr int32_t kH264DecodedNothing = 0;  // unsupported, refused or malformed unit
inline constexpr int32_t kH264DecodedPicture = 2;
inline constexpr int32_t kH264DecodedSei = 5;
inline constexpr int32_t kH264DecodedSps = 7;
inline constexpr int32_t kH264DecodedPps = 8;

inline constexpr int32_t kH264InputBufferBytes = 1048576;
// The reader loads whole words ahead of its position, up to 11 bytes past the payload.
inline constexpr int32_t kH264MaxPayloadBytes = kH264InputBufferBytes - 11;
inline constexpr int32_t kH264EncoderTextBytes = 256;
inline constexpr int32_t kH264ReferenceRecords = 31;
inline constexpr int32_t kH264ReferencePointers = 32;
inline constexpr int32_t kH264LumaBorder = 16;
inline constexpr int32_t kH264ChromaBorder = 8;
// The largest picture an instance is made for, in macroblocks.
inline constexpr int32_t kH264MaxMbWidth = 44;
inline constexpr int32_t kH264MaxMbHeight = 36;

// H264MbType flags; 0 marks a place without a macroblock.
inline constexpr uint16_t kH264MbIntra4x4 = 0x0001;
inline constexpr uint16_t kH264MbIntra16x16 = 0x0002;
inline constexpr uint16_t kH264MbIntraPcm = 0x0004;
inline constexpr uint16_t kH264Mb16x16 = 0x0008;
inline constexpr uint16_t kH264Mb16x8 = 0x0010;
inline constexpr uint16_t kH264Mb8x16 = 0x0020;
inline constexpr uint16_t kH264Mb8x8 = 0x0040;
inline constexpr uint16_t kH264Mb8x8Ref0 = 0x0200;
inline constexpr uint16_t kH264MbSkip = 0x0800;
inline constexpr uint16_t kH264MbPartition0List0 = 0x1000;
inline constexpr uint16_t kH264MbPartition1List0 = 0x2000;
inline constexpr uint16_t kH264MbIntraAny = 0x0007;
inline constexpr uint16_t kH264MbInterAny = 0x0078;

// Slice kinds (slice_type mod 5).
inline constexpr int32_t kH264SliceP = 0;
inline constexpr int32_t kH264SliceB = 1;
inline constexpr int32_t kH264SliceI = 2;
inline constexpr int32_t kH264SliceSp = 3;
inline constexpr int32_t kH264SliceSi = 4;

inline constexpr int32_t kH264SpsIds = 32;
inline constexpr int32_t kH264PpsIds = 256;

// State of the kept sequence or picture parameter set.
enum eH264ParameterSet : int32_t {
  kH264ParameterSetAbsent = 0,       // none received yet
  kH264ParameterSetUsable = 1,
  kH264ParameterSetUnsupported = 2,  // read, but slices that use it are refused
};

// Entry of the block caches (8 columns x 6 rows) of 4x4 block b, in decoding order: luma 0 to 15,
// Cb 16 to 19, Cr 20 to 23.
inline constexpr int8_t H264BlockCacheIndex[24] = {12, 13, 20, 21, 14, 15, 22, 23, 28, 29, 36, 37,
                                                   30, 31, 38, 39, 9,  10, 17, 18, 33, 34, 41, 42};

// One picture: three planes with borders of 16 luma and 8 chroma samples, in one allocation.
struct H264Picture {
  uint8_t* luma;  // row 16, column 16 of the luma plane
  uint8_t* cb;    // row 8, column 8 of the Cb plane
  uint8_t* cr;
  uint8_t* allocation;
};

struct H264MotionVector {
  int16_t x;  // quarter samples
  int16_t y;
};

// The kept sequence parameter set.
struct H264SequenceParameters {
  int32_t profileIdc;
  int32_t levelIdc;
  int32_t spsId;
  int32_t log2MaxFrameNum;
  int32_t pocType;
  int32_t log2MaxPocLsb;
  int32_t numRefFrames;
  int32_t gapsInFrameNumAllowed;
  int32_t frameMbsOnly;
  int32_t mbAdaptiveFrameField;
  int32_t direct8x8Inference;
  int32_t timingInfoPresent;
  uint32_t numUnitsInTick;  // u(32)
  uint32_t timeScale;       // u(32)
  int32_t fixedFrameRate;
  int32_t bitstreamRestriction;
};

// The kept picture parameter set.
struct H264PictureParameters {
  int32_t ppsId;  // the slice header writes its own pic_parameter_set_id here
  int32_t ppsSpsId;
  int32_t entropyCodingMode;
  int32_t picOrderPresent;
  int32_t numSliceGroups;
  int32_t numRefIdxL0Active;
  int32_t numRefIdxL1Active;
  int32_t weightedPred;
  int32_t weightedBipredIdc;
  int32_t picInitQp;
  int32_t picInitQs;
  int32_t chromaQpIndexOffset;
  int32_t deblockingFilterControlPresent;
  int32_t constrainedIntraPred;
  int32_t redundantPicCntPresent;
};

// A sequence parameter set kept under its identifier, with the size it lays the pictures out at
// (the creation size for a size the instance cannot hold).
struct H264KeptSequence {
  H264SequenceParameters fields;
  int32_t mbWidth;
  int32_t mbHeight;
  eH264ParameterSet state;
};

// A picture parameter set kept under its identifier.
struct H264KeptPicture {
  H264PictureParameters fields;
  eH264ParameterSet state;
};

using H264ExtendBordersFunction = void (*)(uint8_t* pPlane, int32_t stride, int32_t width,
                                           int32_t height, int32_t border);

struct H264Decoder {
  char encoderText[kH264EncoderTextBytes];  // from a recognised user-data SEI, zero-terminated

  // The NAL unit to decode, written by the caller.
  int32_t nalRefIdc;
  int32_t nalUnitType;
  uint8_t* inputBuffer;  // kH264InputBufferBytes
  int32_t inputLength;   // 0 to kH264MaxPayloadBytes

  int32_t cpuLevel;
  H264ExtendBordersFunction extendBorders;

  // Picture geometry.
  int32_t width;
  int32_t height;
  int32_t lumaStride;    // width + 32
  int32_t lumaRows;      // height + 32
  int32_t chromaWidth;   // width / 2
  int32_t chromaHeight;  // height / 2
  int32_t chromaRows;    // (height + 32) / 2
  int32_t chromaStride;  // (width + 32) / 2

  H264Picture workPicture;
  H264Picture referencePictureRecords[kH264ReferenceRecords];
  H264Picture* referencePictures[kH264ReferencePointers];  // entry 0: the P slices' reference
  H264Picture* currentPicture;

  H264BitReader reader;

  // Macroblock state shared by parsing, prediction and reconstruction.
  int32_t chromaQp;
  int32_t intraChromaPredMode;  // 0 to 6, index into intraPred.predChroma
  int16_t intra16x16PredMode;   // 0 to 6, index into intraPred.pred16x16
  int8_t intra4x4ModeCache[40];  // block cache rows 0 to 4; -1 not available
  uint8_t* mbIntraEdgeModes;     // 8 bytes per macroblock
  H264IntraPredTable intraPred;
  int32_t topUsable;
  int32_t topRightAvailable;
  int32_t leftUsable;
  H264MotionVector mvCache[40];
  int8_t refCache[40];  // -1 intra or not predicted, -2 not available
  int32_t blockOffset[24];
  int16_t* mbToBlock4;  // first 4x4 block of each macroblock in motionVectors
  int16_t* mbToBlock8;  // first 8x8 block of each macroblock in refIndices
  int32_t block4Stride;  // 4 mbWidth + 1
  int32_t block8Stride;  // 2 mbWidth + 1

  H264SequenceParameters sps;
  H264PictureParameters pps;

  int16_t subMbTypes[4];

  // The slice header.
  int32_t firstMbInSlice;
  int32_t sliceType;  // kH264SliceP ... kH264SliceSi
  int32_t frameNum;
  int32_t idrPicId;  // -1 for a non-IDR picture
  int32_t pocLsb;
  int32_t deltaPocBottom;
  int32_t directSpatialMvPred;
  int32_t sliceNumRefIdxL0Active;  // the override, 0 when the slice keeps the PPS's counts
  int32_t sliceNumRefIdxL1Active;
  int32_t reorderingFlagL0;
  int32_t reorderingFlagL1;
  int32_t cabacInitIdc;
  int32_t qp;  // the luma quantiser, 0 to 51; the macroblock layer updates it
  int32_t sliceQpDelta;
  int32_t filterOffsetA;
  int32_t filterOffsetB;

  uint8_t nonZeroCache[48];  // total_coeff per block cache entry; 64 not available

  int32_t mbIndex;  // mbX + mbY * mbStride
  int32_t mbX;
  int32_t mbY;
  int32_t skipRun;  // -1: read a new mb_skip_run

  int32_t mbWidth;
  int32_t mbStride;  // mbWidth + 1
  int32_t mbHeight;
  int32_t maxMbWidth;  // the creation size, which an SPS out of range falls back to
  int32_t maxMbHeight;

  uint8_t* mbNonZeroCounts;  // 24 per macroblock
  int16_t* coefficients;     // the instance's own coefficient buffer
  uint16_t* mbTypes;         // macroblock (0, 0), behind a guard row and a guard column
  H264MotionVector* motionVectors;  // behind 4 guard pairs
  int8_t* refIndices;
  uint8_t* mbQp;
  H264IdctAddFunction idctAdd;
  uint8_t* mcScratch;  // the middle of the scratch area
  H264ChromaMcFunction chromaMc[kH264ChromaMcSlots];
  H264QpelFunction qpel[kH264QpelSlots];
  int32_t deblockEnabled;  // 0 off, 1 on, 2 on within the slice's edges
  int32_t numRefIdxActive;  // the active list-0 count of the current slice

  // The deblocking edge filters, chosen at creation.
  H264EdgeFilters edgeFilters;

  // Whether the parameter sets in force (sps and pps) may be used, and how many reference records
  // have buffers.
  eH264ParameterSet spsState;
  eH264ParameterSet ppsState;
  int32_t referenceRecordsAllocated;

  // Every parameter set received, by identifier, and the identifiers of the sets the last slice
  // decoded with (-1 before the first). Until a slice names one, each set received is also put in
  // force at once; after that only a set with the identifier in force is, and a slice puts the
  // sets it names in force (H264ActivateParameterSets).
  H264KeptSequence keptSps[kH264SpsIds];
  H264KeptPicture keptPps[kH264PpsIds];
  int32_t activeSpsId;
  int32_t activePpsId;

  // frame_num of the last reference picture whose slice was taken, -1 before the first: a
  // picture whose frame_num is neither it nor the next one follows a lost reference picture.
  int32_t prevRefFrameNum;

  // The roles of the two picture buffers beyond their pointers: whether currentPicture holds a
  // whole reference picture (a picture decoded completely whose nal_ref_idc is not 0), and whether
  // referencePictures[0] holds the reference the next P picture predicts from. A reference picture
  // that is refused or fails breaks the chain: P pictures are then refused until an I picture.
  int32_t currentHoldsReference;
  int32_t referenceUsable;

  // The allocations behind the offset pointers above.
  uint16_t* mbTypesAllocation;
  H264MotionVector* motionVectorsAllocation;
  uint8_t* mcScratchAllocation;
  int32_t mcScratchBytes;  // 68 x the creation width + 4,352

  alignas(16) int16_t mbCoefficients[384];  // 16 per 4x4 block in block order
};

// Makes an instance for width x height samples (multiples of 16, from 16 x 16 up to 704 x 576; the
// factory passes 704 x 576), or null when that size is refused or an allocation fails (nothing is
// then kept). Every buffer is cleared.
H264Decoder* H264DecoderCreate(int32_t width, int32_t height);

// Releases everything the instance owns, then the instance; null is ignored.
void H264DecoderFree(H264Decoder* pDecoder);

// Decodes the NAL unit written into the instance. Returns kH264DecodedPicture (the picture is in
// currentPicture), kH264DecodedSei, kH264DecodedSps, kH264DecodedPps, or kH264DecodedNothing for
// other unit types, refused slices, malformed parameter sets (the previous set is kept) and a
// length outside 0 to kH264MaxPayloadBytes.
int32_t H264DecoderDecodeNal(H264Decoder* pDecoder);

// The parsers, each at the reader's position. Return whether the unit was taken; a parameter set
// that is not taken leaves the previous one in place.
bool H264ParseSei(H264Decoder* pDecoder);
bool H264ParseSps(H264Decoder* pDecoder);
bool H264ParsePps(H264Decoder* pDecoder);

// Puts the picture parameter set of the identifier and its sequence parameter set in force (the
// pictures are laid out again when that set's size differs from the layout). False, with nothing
// changed, when either was never received or the identifier is out of range.
bool H264ActivateParameterSets(H264Decoder* pDecoder, uint32_t ppsId);

// Reads the slice header and leaves the reader at the first bit of the slice data. Returns 1 when
// the slice can be decoded, 0 when it is refused: no usable parameter sets (a set it names that
// was never received among them), a syntax element out of range, a header past the payload, or
// syntax the decoder does not reproduce (SP and SI slices, reference list reordering, adaptive
// reference marking, weighted prediction, redundant pictures, a slice QP outside 0 to 51).
int32_t H264ParseSliceHeader(H264Decoder* pDecoder);

// Decodes the slice unit into currentPicture. Returns 1 when a whole picture was decoded, 0 when
// the slice is refused (its header, a first macroblock other than 0, B slices, CABAC, a P picture
// without a reference to predict from) or its data fail or end before the last macroblock.
int32_t H264DecodePicture(H264Decoder* pDecoder);

// Lays the planes and per-macroblock arrays out for mbWidth x mbHeight inside the allocations made
// at creation and clears the macroblock types and the scratch area. For the size already laid out
// the pictures keep their roles; for another size workPicture becomes current and no picture is
// kept as a reference.
void H264RelayoutPictures(H264Decoder* pDecoder);

// Fills the 26 intra prediction slots.
void H264InitIntraPred(H264Decoder* pDecoder);

// Installs the 104 DSP slots (border extension, transform, 6 chroma and 96 luma members) and the
// edge filters for the processor level: the SSE2 variants for level 1 (the luma strength-4 filters
// stay portable), the portable ones for any other (level 2 lacks the instructions the vector
// variants use).
void H264InstallDsp(H264Decoder* pDecoder, int32_t cpuLevel);
