/*
 * Turns the texts of the OSD position and font settings into checked numbers and records.
 * Positions go through CheckOsdPositions before StoreOsdPositions, because storing does no range
 * check of its own; OsdPositionsOf reads the same fields back. For fonts, FontFaces and FontSizes
 * give the choices, CheckSingleLine and CheckLines test whether a text's lattice fits its byte
 * limit, and FontOf fills the font record.
 */
#include "OsdFontModel.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "CameraBlocks.h"
#include "NameText.h"

namespace CameraConfig {

namespace {

constexpr int32_t kPictureWidth = 704, kPictureHeight = 576;
constexpr std::size_t kRecordOffsets[6] = {16, 20, 8, 12, 28, 32};  // name X, Y, time X, Y, first X, Y

// Reads an optional minus and the leading digits: "12a" gives 12, a text without digits 0. The cap
// of 100000 prevents overflow and lies beyond both picture limits, so a huge number still fails
// the position check.
int64_t NumberOf(const std::string& strText) {
  int64_t nValue = 0;
  std::size_t i = 0;
  const bool bNegative = !strText.empty() && strText[0] == '-';
  if (bNegative) i = 1;
  for (; i < strText.size() && strText[i] >= '0' && strText[i] <= '9'; ++i)
    nValue = std::min<int64_t>(nValue * 10 + (strText[i] - '0'), 100000);
  return bNegative ? -nValue : nValue;
}

// Bytes a text takes in one lattice row band of that size.
int64_t LatticeBytes(int32_t nSize, std::size_t length) {
  // Each lattice row is padded to whole bytes: size 16 takes 16 * 2 = 32 bytes per text byte, size
  // 20 takes 20 * 3 = 60.
  return static_cast<int64_t>(nSize) * ((nSize + 7) / 8) * static_cast<int64_t>(length);
}

// A text's length as the camera renders it: bytes in its code page, where a Chinese character
// takes 2 (not the 3 of UTF-8). A text with a character the code page cannot hold is refused as
// too long (a length no lattice holds).
std::size_t DeviceTextLength(const std::string& strText) {
  // Even at size 8, the smallest that FontSizes offers, this length comes to 8388608 bytes, far
  // over both limits.
  constexpr std::size_t kTooLong = std::size_t{1} << 20;
  const int32_t nBytes = NvrConfig::GbkByteCount(strText);
  return nBytes < 0 ? kTooLong : static_cast<std::size_t>(nBytes);
}

}  // namespace

const char* CheckOsdPositions(const tagOsdPositions& stPositions) {
  static const char* const kKeys[8] = {"IDS_CAMERA_OSD_SET_LOG_001",      "IDS_CAMERA_OSD_SET_LOG_002",
                                       "IDS_CAMERA_OSD_SET_LOG_003",      "IDS_CAMERA_OSD_SET_LOG_004",
                                       "IDS_CAMERA_OSD_SET_LOG_ADDINFOX", "IDS_CAMERA_OSD_SET_LOG_ADDINFOY",
                                       "IDS_CAMERA_OSD_SET_LOG_ADDINFOX", "IDS_CAMERA_OSD_SET_LOG_ADDINFOY"};
  // Even entries are X and must stay below 704, odd ones are Y and must stay below 576. The first
  // one out of range decides the key; nullptr means that all eight fit.
  for (int32_t i = 0; i < 8; ++i) {
    const int64_t nValue = NumberOf(stPositions.astrValues[i]);
    const int32_t nLimit = i % 2 == 0 ? kPictureWidth : kPictureHeight;
    if (nValue < 0 || nValue >= nLimit) return kKeys[i];
  }
  return nullptr;
}

void StoreOsdPositions(const tagOsdPositions& stPositions, std::vector<uint8_t>& vecRecord,
                       std::vector<uint8_t>& vecOptionBlock) {
  for (int32_t i = 0; i < 6; ++i)
    Set32(vecRecord, kRecordOffsets[i], static_cast<int32_t>(NumberOf(stPositions.astrValues[i])));
  Set32(vecOptionBlock, 0, 1);
  Set32(vecOptionBlock, 4, static_cast<int32_t>(NumberOf(stPositions.astrValues[6])));
  Set32(vecOptionBlock, 8, static_cast<int32_t>(NumberOf(stPositions.astrValues[7])));
}

tagOsdPositions OsdPositionsOf(const std::vector<uint8_t>& vecRecord, const std::vector<uint8_t>& vecOptionBlock) {
  tagOsdPositions stPositions;
  for (int32_t i = 0; i < 6; ++i) stPositions.astrValues[i] = std::to_string(Get32(vecRecord, kRecordOffsets[i]));
  stPositions.astrValues[6] = std::to_string(Get32(vecOptionBlock, 4));
  stPositions.astrValues[7] = std::to_string(Get32(vecOptionBlock, 8));
  return stPositions;
}

std::vector<int32_t> FontSizes(int32_t nDeviceType) {
  std::vector<int32_t> vecSizes;
  for (int32_t n = 8; n <= (nDeviceType == kTypeBoxCamera116 ? 24 : 48); ++n) vecSizes.push_back(n);
  return vecSizes;
}

std::vector<std::string> FontFaces() {
  std::vector<std::string> vecFaces;
  // This configuration belongs to the caller, so it is destroyed at the end along with the
  // pattern, object set and font set.
  FcConfig* pConfig = FcInitLoadConfigAndFonts();
  if (pConfig == nullptr) return vecFaces;
  FcPattern* pPattern = FcPatternCreate();
  FcObjectSet* pObjects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* pSet = FcFontList(pConfig, pPattern, pObjects);
  for (int i = 0; pSet != nullptr && i < pSet->nfont; ++i) {
    FcChar8* pszFamily = nullptr;
    if (FcPatternGetString(pSet->fonts[i], FC_FAMILY, 0, &pszFamily) != FcResultMatch) continue;
    // The family text belongs to its pattern, so it is copied before the set is destroyed.
    const std::string strFamily(reinterpret_cast<const char*>(pszFamily));
    if (std::find(vecFaces.begin(), vecFaces.end(), strFamily) == vecFaces.end()) vecFaces.push_back(strFamily);
  }
  if (pSet) FcFontSetDestroy(pSet);
  FcObjectSetDestroy(pObjects);
  FcPatternDestroy(pPattern);
  FcConfigDestroy(pConfig);
  return vecFaces;
}

const char* CheckSingleLine(const std::string& strText, int32_t nSize) {
  if (strText.empty()) return "IDS_FONT_SELECT_ERROR_01";
  // Up to 720 bytes pass: at size 24, with 72 bytes per text byte, 10 text bytes just fit and 11
  // do not.
  return LatticeBytes(nSize, DeviceTextLength(strText)) < 721 ? nullptr : "IDS_FONT_SELECT_ERROR_02";
}

tagLinesCheck CheckLines(const std::string& strText, int32_t nSize) {
  tagLinesCheck stCheck;
  if (strText.empty()) {
    stCheck.pszKey = "IDS_FONT_SELECT_ERROR_01";
    return stCheck;
  }
  std::vector<std::string> vecLines;
  std::size_t start = 0;
  // Splits at line feeds and drops a carriage return at a line's end. A trailing line feed adds an
  // empty last line, which counts towards the five.
  while (true) {
    const std::size_t end = strText.find('\n', start);
    std::string strLine = strText.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
    vecLines.push_back(std::move(strLine));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (vecLines.size() > 5) {
    stCheck.pszKey = "IDS_FONT_SELECT_USERDEF_ERROR_LINE";
    return stCheck;
  }
  for (std::string& strLine : vecLines) {
    // An empty line becomes one space, so it still takes up a row.
    if (strLine.empty()) strLine = " ";
    if (LatticeBytes(nSize, DeviceTextLength(strLine)) > 716) {
      stCheck.pszKey = "IDS_FONT_SELECT_USERDEF_ERROR_LINE_SUM";
      // At size 24 this gives 716 / 72 = 9 text bytes. Lines accepted earlier are dropped, so a
      // failed check returns none.
      stCheck.nLongestAllowed = static_cast<int32_t>(716 / LatticeBytes(nSize, 1));
      stCheck.vecLines.clear();
      return stCheck;
    }
    stCheck.vecLines.push_back(strLine);
  }
  return stCheck;
}

LatticeFont FontOf(const std::string& strFace, int32_t nSize) {
  LatticeFont stFont{};
  stFont.m_nHeight = nSize;
  stFont.m_byOutPrecision = 3;
  stFont.m_byClipPrecision = 2;
  stFont.m_byQuality = 1;
  stFont.m_byPitchAndFamily = 2;
  // A face name longer than the field is cut to fit and stays terminated. Fields not set here are
  // zero.
  std::snprintf(stFont.m_szFaceName, sizeof stFont.m_szFaceName, "%s", strFace.c_str());
  return stFont;
}

}  // namespace CameraConfig
