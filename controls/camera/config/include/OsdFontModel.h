#pragma once

// The OSD position dialog and the two font dialogs without Qt: the position checks on the
// 704 x 576 picture, the face and size lists, and the size checks that keep a title within the
// camera's lattice (720 bytes for one line, 716 per line of a custom text).

#include <cstdint>
#include <string>
#include <vector>

#include "ClientApiTypes.h"

namespace CameraConfig {

// The eight positions in the dialog's order: name X, name Y, time X, time Y, first additional X,
// Y, second additional X, Y.
struct tagOsdPositions {
  std::string astrValues[8];
};
// null when all are on the picture, else the key of the first one that is not.
const char* CheckOsdPositions(const tagOsdPositions& stPositions);
// Stores the checked positions into the channel's 36-byte position record and the 96-byte
// option block (whose first word becomes 1).
void StoreOsdPositions(const tagOsdPositions& stPositions, std::vector<uint8_t>& vecRecord,
                       std::vector<uint8_t>& vecOptionBlock);
tagOsdPositions OsdPositionsOf(const std::vector<uint8_t>& vecRecord, const std::vector<uint8_t>& vecOptionBlock);

// The sizes offered: 8..48, or 8..24 for device type 116.
std::vector<int32_t> FontSizes(int32_t nDeviceType);
// The font faces of this machine (fontconfig), each family once, in the order reported.
std::vector<std::string> FontFaces();
// The single-line dialog's OK: null, or IDS_FONT_SELECT_ERROR_01 (empty) / _02 (too large).
const char* CheckSingleLine(const std::string& strText, int32_t nSize);
struct tagLinesCheck {
  const char* pszKey = nullptr;       // null when every line fits
  int32_t nLongestAllowed = 0;        // bytes per line, for IDS_FONT_SELECT_USERDEF_ERROR_LINE_SUM
  std::vector<std::string> vecLines;  // the accepted lines, an empty one as a space
};
tagLinesCheck CheckLines(const std::string& strText, int32_t nSize);
// The font record of a face and size.
LatticeFont FontOf(const std::string& strFace, int32_t nSize);

}  // namespace CameraConfig
