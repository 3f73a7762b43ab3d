#pragma once

// The font chooser's model and the two font records it hands around: the 92-byte record with a
// 16-bit face name that the pages keep while the user chooses, and the unit's 60-byte LatticeFont
// with an 8-bit (UTF-8) face name that a rendering takes. Both have the field layout of the
// devices' font description, byte for byte.

#include <cstdint>
#include <string>
#include <vector>

#include "ClientConfigTypes.h"

namespace NvrConfig {

struct tagFontRecord {
  int32_t nHeight;
  int32_t nWidth;
  int32_t nEscapement;
  int32_t nOrientation;
  int32_t nWeight;
  uint8_t byItalic;
  uint8_t byUnderline;
  uint8_t byStrikeOut;
  uint8_t byCharSet;
  uint8_t byOutPrecision;
  uint8_t byClipPrecision;
  uint8_t byQuality;
  uint8_t byPitchAndFamily;
  char16_t acFaceName[32];
};
static_assert(sizeof(tagFontRecord) == 92 && offsetof(tagFontRecord, byCharSet) == 23 &&
              offsetof(tagFontRecord, acFaceName) == 28);
static_assert(sizeof(LatticeFont) == 60 && offsetof(LatticeFont, m_byCharSet) == 23 &&
              offsetof(LatticeFont, m_szFaceName) == 28);

constexpr uint8_t kDefaultCharSet = 1;
constexpr int32_t kFirstFontSize = 8;   // the size list runs from 8 to 24
constexpr int32_t kFontSizeCount = 17;
constexpr int32_t kChooserTextLimit = 20;  // characters in the edit, bytes in the device's code page

std::string FaceNameOf(const tagFontRecord& stFont);
void SetFaceName(tagFontRecord& stFont, const std::string& strFace);
// The same font with its face name in UTF-8, cut at a character boundary to fit 31 bytes.
LatticeFont LatticeFontOf(const tagFontRecord& stFont);
// The other way: the unit's font as the chooser's record (its face read up to the field's end).
tagFontRecord FontRecordOf(const LatticeFont& stFont);

// The chooser: a text of the caller, a face from the faces found on the system, a size 8 to 24.
// While it runs, the working record's height holds the position in the size list.
class CFontChooserModel {
 public:
  explicit CFontChooserModel(std::string& strText) : m_strText(strText) {}

  // Takes the caller's font: its height 8 to 24 becomes a size list position.
  void SetFont(const tagFontRecord& stFont);
  // The chosen font, its height back as a font height.
  tagFontRecord GetFont() const;

  // The faces found on the system, in the order found; a face name reported again (exact,
  // case-sensitive) keeps its first record.
  void SetFaces(const std::vector<tagFontRecord>& vecFound);
  const std::vector<tagFontRecord>& Faces() const { return m_vecFaces; }
  // The selections the chooser opens with: the face named by the caller's font (-1 when it is
  // not installed), or the first face when the font names none; the size of the caller's font,
  // or the last size (24) when the font names no face or its height is outside 8 to 24.
  int32_t InitialFace() const;
  int32_t InitialSize() const;

  // The working record from the two lists: the face's record found on the system (all zero
  // without a face), the size position as its height, width 0.
  void BuildFromLists(int32_t nFace, int32_t nSize);
  // The font the sample is drawn in: the working record with its height as a font height.
  tagFontRecord SampleFont() const { return GetFont(); }

  std::string& Text() { return m_strText; }
  // OK's check of the text: null, or the key of its message (empty; more than 20 bytes in the
  // device's code page).
  const char* CheckText() const;

 private:
  std::string& m_strText;
  tagFontRecord m_stWorking{};
  std::vector<tagFontRecord> m_vecFaces;
};

// The OSD dialog's four coordinate edits, checked in order; the record's positions are stored
// only when all four are valid. Null, or the key of the first bad edit's message.
struct tagOsdInput {
  std::string strNameX, strNameY, strTimeX, strTimeY;
};
const char* StoreOsdPositions(const tagOsdInput& stInput, OSDCfgStruct& stRecord);

}  // namespace NvrConfig
