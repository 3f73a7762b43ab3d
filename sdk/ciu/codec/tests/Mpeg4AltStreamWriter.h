#pragma once

// A writer for tests and benchmarks: it turns macroblock decisions into the second MPEG-4
// decoder's picture container (either byte order) and into an MPEG-4 Part 2 simple-profile
// elementary stream that codes the same pictures (VOL header; VOPs with fcode 2, rounding 0, the
// intra DC VLC always, one AC prediction flag per macroblock), which libavcodec's mpeg4 decoder
// reads. Its code tables are typed here from ISO/IEC 14496-2 and H.263, apart from the decoder's.
//
// The writer models what both syntaxes predict: the median motion vector predictor and the intra
// DC predictor (direction from the neighbours' reconstructed DC values), so that decisions name
// vectors and DC levels, not differences. AC prediction is applied by the decoders alone: the
// levels given for a block with AC prediction are the coded differences.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Mpeg4AltTest {

// How a coefficient is coded.
enum class eCoefCode {
  Shortest,  // its code when the table has one, else the first escape that can carry it
  Escape1,   // level offset by the run's largest level
  Escape2,   // run offset by the level's largest run, plus one
  Escape3,   // fixed length: last, 6-bit run, 12-bit level
};

// One coefficient in scan order: the zeros before it and its level (not 0 except with Escape3).
struct tagCoef {
  int run = 0;
  int level = 1;
  eCoefCode code = eCoefCode::Shortest;
};

struct tagBlockCoding {
  int dcLevel = 0;              // intra blocks: the quantised DC level (0 to 255 for the twin)
  std::vector<tagCoef> coefs;   // intra: the AC coefficients from scan position 1; inter: all;
                                // empty: the block's cbp bit is 0
};

enum class eMacroblockKind { Skip, Inter, Intra };

struct tagMacroblock {
  eMacroblockKind kind = eMacroblockKind::Skip;
  int vectorX = 0;  // inter: the vector in half samples, -31..31 each
  int vectorY = 0;
  bool acPrediction = false;  // intra: the AC prediction flag of all six blocks
  tagBlockCoding blocks[6];
  // Container only, for out-of-range tests: code this vector difference instead of the one the
  // vector asks for (the decoder's result is then its own rule's).
  bool bRawDifference = false;
  int differenceX = 0;
  int differenceY = 0;
};

struct tagPicture {
  bool predicted = false;
  int quant = 8;        // 1..31; 0 makes a fill picture
  int fillLevel = 128;  // the fill picture's grey level
  std::vector<tagMacroblock> macroblocks;  // mbCols x mbRows in raster order (none for a fill)
  // Container only: a length field other than the written length (0: the written length), and
  // marker bits of type 3 escapes (the standard's 1, or 0).
  uint32_t statedLength = 0;
  int escapeMarker = 1;
};

// Thrown when a decision cannot be coded (a DC differential beyond size 8, an escape that cannot
// carry the coefficient, a vector out of range).
class CWriterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CStreamWriter {
 public:
  CStreamWriter(int width, int height);

  int MacroblockColumns() const { return m_mbCols; }
  int MacroblockRows() const { return m_mbRows; }

  // The picture in the container, words little-endian or big-endian.
  std::vector<uint8_t> Container(const tagPicture& picture, bool bLittleEndian) const;

  // The MPEG-4 Part 2 headers (visual object sequence, visual object, video object layer) that
  // start the twin stream.
  std::vector<uint8_t> TwinHeaders() const;

  // The picture as one VOP of the twin stream, the `index`-th of the stream at 25 pictures a
  // second (fill pictures have no twin).
  std::vector<uint8_t> TwinVop(const tagPicture& picture, int index) const;

 private:
  int m_width;
  int m_height;
  int m_mbCols;
  int m_mbRows;
};

// A picture with every macroblock of one kind, vectors 0, no coefficients.
tagPicture UniformPicture(const CStreamWriter& writer, bool bPredicted, int quant,
                          eMacroblockKind kind);

}  // namespace Mpeg4AltTest
