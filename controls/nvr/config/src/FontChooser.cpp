/*
 * Converts font records between a UTF-16 and a UTF-8 face name form, drives the face and size
 * lists of a font chooser, and checks display text and positions before they are stored. The model
 * keeps one working record whose height is an index into the size list, not a real height: SetFont
 * subtracts kFirstFontSize and GetFont adds it back. The checks answer with a string key for the
 * error, or null when the input is accepted.
 */
#include "FontChooser.h"

#include <algorithm>
#include <cstring>

#include "ConfigSave.h"
#include "ControlText.h"
#include "NameText.h"

namespace NvrConfig {

std::string FaceNameOf(const tagFontRecord& stFont) {
  return NvrCommon::Utf16FieldToUtf8(stFont.acFaceName, std::size(stFont.acFaceName));
}

void SetFaceName(tagFontRecord& stFont, const std::string& strFace) {
  StoreUtf16Field(stFont.acFaceName, std::size(stFont.acFaceName), strFace);
}

LatticeFont LatticeFontOf(const tagFontRecord& stFont) {
  LatticeFont stOut{};
  // The 28 bytes before the face name are the same fields in both records.
  std::memcpy(&stOut, &stFont, offsetof(LatticeFont, m_szFaceName));
  // The name is re-encoded because the two fields differ in character type; one too long for the
  // field is cut at a whole character.
  StoreUtf8Field(stOut.m_szFaceName, sizeof stOut.m_szFaceName, FaceNameOf(stFont));
  return stOut;
}

tagFontRecord FontRecordOf(const LatticeFont& stFont) {
  tagFontRecord stOut{};
  std::memcpy(&stOut, &stFont, offsetof(LatticeFont, m_szFaceName));
  SetFaceName(stOut, NvrCommon::BoundedText(stFont.m_szFaceName, sizeof stFont.m_szFaceName));
  return stOut;
}

void CFontChooserModel::SetFont(const tagFontRecord& stFont) {
  m_stWorking = stFont;
  m_stWorking.nHeight -= kFirstFontSize;
}

tagFontRecord CFontChooserModel::GetFont() const {
  tagFontRecord stOut = m_stWorking;
  stOut.nHeight += kFirstFontSize;
  return stOut;
}

void CFontChooserModel::SetFaces(const std::vector<tagFontRecord>& vecFound) {
  m_vecFaces.clear();
  for (const tagFontRecord& stFont : vecFound) {
    // The whole field is compared, units after the terminator included. The first record found for
    // a face is the one kept.
    const bool bKnown = std::any_of(m_vecFaces.begin(), m_vecFaces.end(), [&](const tagFontRecord& stKnown) {
      return std::memcmp(stKnown.acFaceName, stFont.acFaceName, sizeof stFont.acFaceName) == 0;
    });
    if (!bKnown && stFont.acFaceName[0] != 0) m_vecFaces.push_back(stFont);
  }
}

int32_t CFontChooserModel::InitialFace() const {
  const std::string strFace = FaceNameOf(m_stWorking);
  if (strFace.empty()) return m_vecFaces.empty() ? -1 : 0;
  for (std::size_t i = 0; i < m_vecFaces.size(); ++i)
    if (FaceNameOf(m_vecFaces[i]) == strFace) return static_cast<int32_t>(i);
  return -1;
}

int32_t CFontChooserModel::InitialSize() const {
  // Without a face, or with an index outside the list, the last size is chosen. A height of
  // kFirstFontSize + 3 arrives here as 3.
  if (m_stWorking.acFaceName[0] == 0 || m_stWorking.nHeight < 0 || m_stWorking.nHeight >= kFontSizeCount) {
    return kFontSizeCount - 1;
  }
  return m_stWorking.nHeight;
}

void CFontChooserModel::BuildFromLists(int32_t nFace, int32_t nSize) {
  tagFontRecord stFont{};
  // An index such as the -1 of InitialFace leaves the zeroed record, so the font then has no face
  // name.
  if (nFace >= 0 && nFace < static_cast<int32_t>(m_vecFaces.size())) stFont = m_vecFaces[static_cast<std::size_t>(nFace)];
  stFont.nHeight = std::clamp(nSize, 0, kFontSizeCount - 1);
  stFont.nWidth = 0;
  m_stWorking = stFont;
}

const char* CFontChooserModel::CheckText() const {
  if (m_strText.empty()) return "IDS_FONT_SELECT_ERROR_01";
  // The limit counts GBK bytes: three Chinese characters are 6 here, though 9 in UTF-8.
  const int32_t nBytes = GbkByteCount(m_strText);
  // A character the device's code page cannot hold would not reach the device either.
  if (nBytes < 0 || nBytes > kChooserTextLimit) return "IDS_FONT_SELECT_ERROR_02";
  return nullptr;
}

const char* StoreOsdPositions(const tagOsdInput& stInput, OSDCfgStruct& stRecord) {
  struct tagCheck {
    const std::string& strText;
    int32_t nLimit;
    const char* pszKey;
  };
  const tagCheck astChecks[] = {
      {stInput.strNameX, 703, "IDS_CAMERA_OSD_SET_LOG_001"},
      {stInput.strNameY, 575, "IDS_CAMERA_OSD_SET_LOG_002"},
      {stInput.strTimeX, 703, "IDS_CAMERA_OSD_SET_LOG_003"},
      {stInput.strTimeY, 575, "IDS_CAMERA_OSD_SET_LOG_004"},
  };
  int32_t anValues[4] = {};
  for (int i = 0; i < 4; ++i) {
    anValues[i] = DecimalOf(astChecks[i].strText);
    // Limits are inclusive: 703 passes, 704 returns the key. Nothing is written until all four
    // values pass, so a refusal leaves stRecord unchanged.
    if (anValues[i] < 0 || anValues[i] > astChecks[i].nLimit) return astChecks[i].pszKey;
  }
  stRecord.NameTopLeftX = anValues[0];
  stRecord.NameTopLeftY = anValues[1];
  stRecord.TimeTopLeftX = anValues[2];
  stRecord.TimeTopLeftY = anValues[3];
  return nullptr;
}

}  // namespace NvrConfig
