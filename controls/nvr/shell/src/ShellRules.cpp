/*
 * Gathers the shell's decision rules: login input and error keys, grid layouts, mouse zones for
 * PTZ, snapshot names, BMP sizes and the limits of saved login fields. The rules take what they
 * need as arguments, so they can be used without a window or a device; ReadBmpSize alone opens a
 * file. CMousePtz is the one part that remembers something between calls: a press in a zone sets
 * its drag state, and a release or a move out of the zones ends it.
 */
#include "ShellRules.h"

#include <charconv>
#include <cstdio>
#include <memory>

#include <string.h>

namespace NvrShell {

const char* LoginErrorKey(int32_t nCode) {
  switch (nCode) {
    case -1: return "IDS_LOGIN_ERROR_10";
    case 9: return "IDS_LOGIN_ERROR_08";
    case 14: return "IDS_LOGIN_ERROR_11";
    case 21: return "IDS_LOGIN_ERROR_01";
    case 22: return "IDS_LOGIN_ERROR_02";
    case 23: return "IDS_LOGIN_ERROR_03";
    case 24: return "IDS_LOGIN_ERROR_04";
    case 25: return "IDS_LOGIN_ERROR_05";
    case 26: return "IDS_LOGIN_ERROR_06";
    case 27: return "IDS_LOGIN_ERROR_07";
    default: return "IDS_LOGIN_ERROR_09";
  }
}

// The checks run in order and the first failure decides the message. nPort is set only after all
// of them have passed.
tagLoginInputCheck CheckLoginInput(std::string_view strUser, std::string_view strPortText) {
  tagLoginInputCheck stCheck;
  if (strUser.empty()) {
    stCheck.pszMessageKey = "IDS_PLSINPUTUSERNAME";
    return stCheck;
  }
  if (strPortText.empty()) {
    stCheck.pszMessageKey = "IDS_LOGIN_INVALID_PWD";
    return stCheck;
  }
  int64_t nValue = 0;
  const char* pEnd = strPortText.data() + strPortText.size();
  const auto [pStop, eError] = std::from_chars(strPortText.data(), pEnd, nValue);
  // from_chars stops at the first foreign character, so "8000x" parses as 8000 and is caught by
  // comparing pStop with the end. 70000 fits in 64 bits and fails the range test; a number too
  // long even for that comes back through eError.
  if (eError != std::errc() || pStop != pEnd || nValue < 1 || nValue > 65535) {
    stCheck.pszMessageKey = "IDS_LOGIN_BAD_PORT";
    return stCheck;
  }
  stCheck.nPort = static_cast<int32_t>(nValue);
  return stCheck;
}

bool IsHttpAddress(std::string_view strAddress) {
  constexpr std::string_view kScheme = "http://";
  if (strAddress.size() <= kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = strAddress[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  return true;
}

// Codes 1 to 4 are also the number of cells per side in ArrangeCells, so 5 channels give 3, a grid
// of nine. More than 16 channels still get code 4.
int32_t LayoutCodeForChannelCount(int32_t nCount) {
  if (nCount == 1) return 1;
  if (nCount <= 4) return 2;
  if (nCount <= 9) return 3;
  return 4;
}

tagGridArrangement ArrangeCells(int32_t nCode, bool bMaximized, int32_t nSelected, int32_t nWidth,
                                int32_t nHeight) {
  tagGridArrangement stResult;
  if (nCode < 1 || nCode > 5) return stResult;
  // Must come before nSelected is used as an index below.
  if (nSelected < 0 || nSelected >= kCellCount) nSelected = 0;
  stResult.bValid = true;
  if (bMaximized || nCode == 1) {
    if (nCode == 1) nSelected = 0;
    // A single cell fills the area within a margin of 2. Maximizing keeps the selected cell's own
    // index, while layout 1 only has cell 0.
    stResult.aCells[nSelected] = {2, 2, nWidth - 4, nHeight - 4, true};
    stResult.nSelected = nSelected;
    return stResult;
  }
  if (nCode == 5) {
    // One large cell, three beside it and four below, on a grid of four units per side. The 10
    // pixels are five gaps of 2. For 410 by 410 a unit is 100: the large cell is 304 wide, three
    // units and two inner gaps, the right column starts at 308 and ends at 408, leaving the margin
    // of 2.
    const int32_t u = (nWidth - 10) / 4;
    const int32_t v = (nHeight - 10) / 4;
    stResult.aCells[0] = {2, 2, 3 * u + 4, 3 * v + 4, true};
    for (int32_t k = 1; k <= 3; ++k) stResult.aCells[k] = {3 * u + 8, (v + 2) * (k - 1) + 2, u, v, true};
    for (int32_t k = 4; k <= 7; ++k) stResult.aCells[k] = {(u + 2) * (k - 4) + 2, 3 * v + 8, u, v, true};
  } else {
    const int32_t n = nCode;
    // n cells need n + 1 gaps of 2 pixels. With a width of 308 and n = 3, w is 100 and the columns
    // start at 2, 104 and 206; k runs row by row. A remainder of the division stays unused at the
    // right and bottom.
    const int32_t w = (nWidth - 2 * n - 2) / n;
    const int32_t h = (nHeight - 2 * n - 2) / n;
    for (int32_t k = 0; k < n * n; ++k) {
      stResult.aCells[k] = {(w + 2) * (k % n) + 2, (h + 2) * (k / n) + 2, w, h, true};
    }
  }
  // The selected cell may not exist in a smaller layout: selection 6 in layout 2, which shows
  // cells 0 to 3, falls back to 0.
  stResult.nSelected = stResult.aCells[nSelected].bShown ? nSelected : 0;
  return stResult;
}

// The zones are strips 15 pixels deep, set 5 pixels in from each edge, with the corners left out
// so that they never overlap. In an area of 100 by 100, x from 5 to 19 with y from 20 to 79 is the
// left one. Areas of 50 or less in either direction have no zones.
tagPtzZone PtzZoneAt(int32_t W, int32_t H, int32_t x, int32_t y) {
  if (W <= 50 || H <= 50) return {};
  if (x >= 5 && x < 20 && y >= 20 && y < H - 20) return {1141, 1};
  if (x >= W - 20 && x < W - 5 && y >= 20 && y < H - 20) return {1143, 3};
  if (x >= 20 && x < W - 20 && y >= 5 && y < 20) return {1142, 2};
  if (x >= 20 && x < W - 20 && y >= H - 20 && y < H - 5) return {1144, 4};
  return {};
}

namespace {
int32_t MessageOfState(int32_t nState) {
  switch (nState) {
    case 1: return 1141;
    case 2: return 1142;
    case 3: return 1143;
    case 4: return 1144;
    default: return 0;
  }
}
}  // namespace

CMousePtz::tagSend CMousePtz::Press(int32_t W, int32_t H, int32_t x, int32_t y) {
  const tagPtzZone stZone = PtzZoneAt(W, H, x, y);
  if (stZone.nMessage == 0) return {};
  m_nDragState = stZone.nState;
  return {stZone.nMessage, true};
}

CMousePtz::tagSend CMousePtz::Release(int32_t W, int32_t H, int32_t x, int32_t y) {
  const tagPtzZone stZone = PtzZoneAt(W, H, x, y);
  if (stZone.nMessage == 0 || m_nDragState == 0) return {};
  m_nDragState = 0;
  return {stZone.nMessage, false};
}

// Leaving the zones during a drag sends the stop. The pointer is no longer in a zone, so the
// message comes from the stored state; clearing that state keeps later moves and the release from
// sending another stop.
CMousePtz::tagSend CMousePtz::Move(int32_t W, int32_t H, int32_t x, int32_t y) {
  if (PtzZoneAt(W, H, x, y).nMessage != 0 || m_nDragState == 0) return {};
  const int32_t nMessage = MessageOfState(m_nDragState);
  m_nDragState = 0;
  return {nMessage, false};
}

int32_t ToolLayoutCode(int32_t nButton) {
  // The codes do not follow the button order: 1007 gives 5, the layout with one large cell, and
  // 1008 gives 3. An unknown button gives -1, because 0 is a valid entry.
  constexpr int32_t kCodes[] = {0, 1, 2, 5, 3, 4};
  if (nButton < 1004 || nButton > 1009) return -1;
  return kCodes[nButton - 1004];
}

bool IsToolLayoutButtonShown(int32_t nButton, int32_t nLevel) {
  constexpr int32_t kLevels[] = {0, 1, 2, 3, 3, 4};
  if (nButton < 1004 || nButton > 1009) return false;
  return nLevel >= kLevels[nButton - 1004];
}

std::string UniqueSnapshotPath(const std::string& strPath,
                               const std::function<bool(const std::string&)>& fnExists,
                               int32_t nFirstNumber) {
  if (!fnExists(strPath)) return strPath;
  const std::size_t nSlash = strPath.find_last_of('/');
  std::size_t nDot = strPath.find_last_of('.');
  // A dot before the last slash belongs to a folder, not to an extension. So "/a/b.jpg" becomes
  // "/a/b(1).jpg", while "/a.b/c" becomes "/a.b/c(1)".
  if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash)) {
    nDot = strPath.size();
  }
  for (int32_t n = nFirstNumber;; ++n) {
    std::string strCandidate =
        strPath.substr(0, nDot) + "(" + std::to_string(n) + ")" + strPath.substr(nDot);
    if (!fnExists(strCandidate)) return strCandidate;
  }
}

namespace {

int32_t LittleEndian32(std::span<const uint8_t> bytes) {
  // Each byte is widened to unsigned before the shift, as shifting a high byte by 24 in a signed
  // int could overflow. The bytes FE FF FF FF give -2. The span must hold at least four bytes.
  const uint32_t dwValue = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                           uint32_t{bytes[3]} << 24;
  return static_cast<int32_t>(dwValue);
}

constexpr std::size_t kBmpFileHeader = 14;
constexpr std::size_t kBmpInfoHeader = 40;

}  // namespace

// Needs both headers, 54 bytes; the width is then read at offset 18 and the height at 22. The
// height is passed on with its sign, which is negative in a BMP stored top-down. stSize stays
// untouched on failure.
bool ParseBmpSize(std::span<const uint8_t> header, tagBmpSize& stSize) {
  if (header.size() < kBmpFileHeader + kBmpInfoHeader) return false;
  if (header[0] != 'B' || header[1] != 'M') return false;
  stSize.nWidth = LittleEndian32(header.subspan(kBmpFileHeader + 4, 4));
  stSize.nHeight = LittleEndian32(header.subspan(kBmpFileHeader + 8, 4));
  return true;
}

int32_t ReadBmpSize(const std::string& strPath, tagBmpSize& stSize) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> pFile(std::fopen(strPath.c_str(), "rb"), &std::fclose);
  if (pFile == nullptr) return 1;
  std::array<uint8_t, kBmpFileHeader + kBmpInfoHeader> aHeader{};
  const std::size_t nRead = std::fread(aHeader.data(), 1, aHeader.size(), pFile.get());
  // Only the bytes really read are passed on, so a short file is refused by the size check instead
  // of being parsed as zeros. 0 means success, 1 failure.
  return ParseBmpSize(std::span<const uint8_t>(aHeader.data(), nRead), stSize) ? 0 : 1;
}

PreviewPicture PreviewPictureOf(std::string_view strPath) {
  if (strPath.ends_with("bmp")) return PreviewPicture::Bmp;
  if (strPath.ends_with("jpg")) return PreviewPicture::Jpeg;
  return PreviewPicture::None;
}

std::string PictureFolderOf(const std::string& strPath) {
  const std::size_t nSlash = strPath.find_last_of('/');
  return nSlash == std::string::npos ? strPath : strPath.substr(0, nSlash);
}

int32_t LoginSlotOf(int32_t iLanguage) {
  if (iLanguage == 0) return 0;
  if (iLanguage == 1 || iLanguage == 2) return 1;
  return -1;
}

namespace {
// The limit counts UTF-8 characters, not bytes, and the cut falls on the first byte of a
// character, so no sequence is split. With a limit of 2, "aéb" has its third character at byte 3
// and keeps the three bytes of "aé".
void LimitCharacters(std::string& strText, std::size_t nCharacters) {
  std::size_t nCount = 0;
  for (std::size_t i = 0; i < strText.size(); ++i) {
    // A character starts at every byte that is not a continuation byte (10xxxxxx).
    if ((static_cast<unsigned char>(strText[i]) & 0xC0) != 0x80 && nCount++ == nCharacters) {
      explicit_bzero(strText.data() + i, strText.size() - i);  // no cut-off password bytes left behind
      strText.resize(i);
      return;
    }
  }
}
}  // namespace

void tagSavedLoginFields::Limit() {
  for (std::string* pText : {&strUser, &strPassword, &strPort}) LimitCharacters(*pText, kSavedFieldLength);
}

void tagSavedLoginFields::WipePassword() {
  // The wipe must come before clear, which only sets the length to zero and would leave the bytes
  // in the buffer.
  explicit_bzero(strPassword.data(), strPassword.size());
  strPassword.clear();
}

}  // namespace NvrShell
