/*
 * Turns a rectangle drawn in a window into mask edges in picture pixels and manages the device's
 * list of masks. CPtzShieldDrawing follows the pointer; on release it reads the stream block,
 * looks up the picture size and lets ScaleMask compute the edges. CPtzShieldModel::OnMaskReady
 * puts such edges into the current entry. Start has to succeed first: until then Set, OnMaskReady,
 * Delete and View return false. Changes are made on a copy of the block and kept only after a
 * successful send.
 */
#include "PtzShieldModel.h"

#include <algorithm>
#include <cstdio>

#include "BlockIo.h"

namespace CameraConfig {

namespace PtzShield {

const tagBlockInfo& Info() {
  static const tagBlockInfo s_info{eBlock::eDecoder, kGet, kAssist, false, static_cast<uint32_t>(kSize),
                                   "PtzShieldCfgStruct"};
  return s_info;
}

const tagBlockInfo& StreamInfo() { return BlockInfo(eBlock::eCompress); }

}  // namespace PtzShield

std::optional<tagPictureSize> PictureSizeOfBit(uint32_t dwBit) {
  struct tagRow {
    uint32_t dwBit;
    int32_t nWidth, nHeight;
  };
  static constexpr tagRow kTable[] = {
      {0x1, 176, 144},     {0x2, 352, 288},      {0x8, 704, 576},      {0x40, 320, 240},
      {0x80, 640, 480},    {0x100, 800, 600},    {0x200, 1024, 768},   {0x400, 1280, 720},
      {0x800, 1280, 960},  {0x1000, 1280, 1024}, {0x2000, 1600, 1200}, {0x4000, 1920, 1080},
      {0x8000, 960, 576},  {0x10000, 2560, 1920},
  };
  // Only a single listed bit matches. 0x4, 0x10 and 0x20 have no row, and a combination of bits
  // finds none either.
  for (const tagRow& stRow : kTable)
    if (stRow.dwBit == dwBit) return tagPictureSize{stRow.nWidth, stRow.nHeight};
  return std::nullopt;
}

tagMaskEdges ScaleMask(const tagPictureSize& stPicture, int32_t nWindowWidth, int32_t nWindowHeight, int32_t nX,
                       int32_t nY) {
  // The mask is centred: the distance to the nearer edge is used on both sides. For a 1920 x 1080
  // picture, a 640 x 360 window and the point (100, 50), m is 300 and n is 150, so the mask spans
  // 300 to 1620 across and 150 to 930 down. The point (540, 310) gives the same.
  const int64_t dx = std::min(nX, nWindowWidth - nX), dy = std::min(nY, nWindowHeight - nY);
  // The product is taken in 64 bits so it cannot overflow, and a window of size 0 divides by 1.
  const auto m = static_cast<int32_t>(int64_t{stPicture.nWidth} * dx / std::max(nWindowWidth, 1));
  const auto n = static_cast<int32_t>(int64_t{stPicture.nHeight} * dy / std::max(nWindowHeight, 1));
  return {m, stPicture.nWidth - m, n, stPicture.nHeight - n};
}

// ----- Drawing window.

void CPtzShieldDrawing::MouseMove(int32_t nX, int32_t nY) {
  m_nX = m_bEnabled ? nX : 0;
  m_nY = m_bEnabled ? nY : 0;
}

std::optional<CPtzShieldDrawing::tagOutline> CPtzShieldDrawing::Outline(int32_t nWindowWidth,
                                                                        int32_t nWindowHeight) const {
  if (!m_bEnabled) return std::nullopt;
  const int32_t nX = m_nX, nY = m_nY;
  // The second corner mirrors the pointer through the window's centre. Past the centre the pair is
  // reversed: x 540 in a window 640 wide gives 540 and 100.
  return tagOutline{nX, nY, nWindowWidth - nX, nWindowHeight - nY};
}

void CPtzShieldDrawing::Reset() {
  m_bEnabled = false;
  m_nX = 0;
  m_nY = 0;
}

CPtzShieldDrawing::eRelease CPtzShieldDrawing::LeftUp(IConfigLink& link, int32_t hUser, int32_t nWindowWidth,
                                                      int32_t nWindowHeight, int32_t nX, int32_t nY,
                                                      tagMaskEdges& stEdges) {
  if (!m_bEnabled) return eRelease::eOff;
  const int32_t dx = std::min(nX, nWindowWidth - nX), dy = std::min(nY, nWindowHeight - nY);
  // A release on or outside the window's border leaves drawing enabled, so the user can go on and
  // release elsewhere.
  if (dx < 1 || dy < 1) return eRelease::eTooClose;
  // From here on drawing is over whatever the stream read gives, and stEdges is written only for
  // eReady.
  Reset();
  std::vector<uint8_t> vecStream;
  if (ReadBlock(link, hUser, PtzShield::StreamInfo(), vecStream) != 0) return eRelease::eNoStream;
  // The device's index of the resolution bit; one outside the word, or a bit the table does not
  // know, would give a 0 x 0 picture and a mask of nothing: refused instead.
  const int32_t nShift = Get32(vecStream, PtzShield::kResolutionIndex);
  // The check comes before the shift because shifting a 32-bit value by a negative count or by 32
  // and more is undefined. Index 6 gives 0x40, which is 320 x 240; index 2 gives 0x4, which has no
  // row.
  if (nShift < 0 || nShift > 31) return eRelease::eUnknownResolution;
  const std::optional<tagPictureSize> stPicture = PictureSizeOfBit(uint32_t{1} << nShift);
  if (!stPicture) return eRelease::eUnknownResolution;
  stEdges = ScaleMask(*stPicture, nWindowWidth, nWindowHeight, nX, nY);
  return eRelease::eReady;
}

void CPtzShieldDrawing::RightUp() { Reset(); }

// ----- Dialog.

std::string CPtzShieldModel::RowText(int32_t nRow, bool bSet) {
  char szText[32];
  // Rows count from 0 but are shown from 1; the suffix marks a mask that is set.
  std::snprintf(szText, sizeof szText, bSet ? "%d(已设置)" : "%d", nRow + 1);
  return szText;
}

bool CPtzShieldModel::EntrySet(int32_t nRow) const {
  return Get32(m_vecBlock, 0) != 0 && Get32(m_vecBlock, PtzShield::Entry(nRow)) != 0;
}

bool CPtzShieldModel::Start() {
  std::vector<uint8_t> vecBlock;
  // The read goes into a local vector, so a failure does not touch m_vecBlock, though the rows are
  // cleared either way.
  m_bLoaded = ReadBlock(m_tabs.Link(), m_tabs.Device().hUser, PtzShield::Info(), vecBlock) == 0;
  m_vecRows.clear();
  if (!m_bLoaded) return false;
  m_vecBlock = std::move(vecBlock);
  for (int32_t i = 0; i < PtzShield::kMasks; ++i) m_vecRows.push_back(RowText(i, EntrySet(i)));
  return true;
}

bool CPtzShieldModel::Set(int32_t nRow) {
  if (!m_bLoaded) return false;
  if (nRow < 0 || nRow >= PtzShield::kMasks) {
    m_tabs.View().ShowMessage("IDS_CONFIG_NOSELSHIELD", "", eIcon::eInformation);
    return false;
  }
  // The current row or an unset one can be taken; any other set row is refused with a message.
  // View makes its row current, so a set mask can be taken after viewing it.
  if (nRow == m_nCurrent || Get32(m_vecBlock, PtzShield::Entry(nRow)) == 0) {
    m_nCurrent = nRow;
    return true;
  }
  m_tabs.View().ShowMessage("IDS_CONFIG_NOMORECONFIG", "", eIcon::eInformation);
  return false;
}

// Builds the block to send without changing m_vecBlock. nLookUp counts rows from 1 with 0 for
// none, nSetDel counts from 0 with -1 for none: viewing row 2 sends 3 and -1, deleting it sends 0
// and 2.
std::vector<uint8_t> CPtzShieldModel::Outgoing(int32_t nLookUp, int32_t nSetDel) const {
  std::vector<uint8_t> vecBlock = m_vecBlock;
  Set32(vecBlock, 0, 1);
  Set32(vecBlock, PtzShield::kEnable, 1);
  Set32(vecBlock, PtzShield::kLookUp, nLookUp);
  Set32(vecBlock, PtzShield::kSetDelLocal, nSetDel);
  return vecBlock;
}

bool CPtzShieldModel::Write(const std::vector<uint8_t>& vecBlock) {
  if (SendBlock(m_tabs.Link(), m_tabs.Device().hUser, PtzShield::Info(), vecBlock) == 0) return true;
  // The device kept its masks; say so instead of leaving the user to guess.
  m_tabs.View().ShowMessage("IDS_OPERATION_FAILED", "", eIcon::eError);
  return false;
}

bool CPtzShieldModel::OnMaskReady(const tagMaskEdges& stEdges) {
  if (!m_bLoaded || m_nCurrent < 0) return false;
  std::vector<uint8_t> vecBlock = Outgoing(0, m_nCurrent);
  const std::size_t entry = PtzShield::Entry(m_nCurrent);
  Set32(vecBlock, entry, 1);
  Set32(vecBlock, entry + PtzShield::kColor, m_nColour);
  Set32(vecBlock, entry + PtzShield::kStartX, stEdges.nLeft);
  Set32(vecBlock, entry + PtzShield::kStartY, stEdges.nTop);
  Set32(vecBlock, entry + PtzShield::kEndX, stEdges.nRight);
  Set32(vecBlock, entry + PtzShield::kEndY, stEdges.nBottom);
  // m_vecBlock and the row text change only after a successful send, so a failure leaves both at
  // the last accepted state.
  if (!Write(vecBlock)) return false;
  m_vecBlock = std::move(vecBlock);
  m_vecRows[static_cast<std::size_t>(m_nCurrent)] = RowText(m_nCurrent, true);
  return true;
}

bool CPtzShieldModel::Delete(int32_t nRow) {
  if (!m_bLoaded) return false;
  if (nRow < 0 || nRow >= PtzShield::kMasks) {
    m_tabs.View().ShowMessage("IDS_DELET_NOSELSHIELD", "", eIcon::eInformation);
    return false;
  }
  std::vector<uint8_t> vecBlock = Outgoing(0, nRow);
  // Clearing the entry's first word is what unsets the mask; its colour and edges stay in the
  // block.
  Set32(vecBlock, PtzShield::Entry(nRow), 0);
  if (!Write(vecBlock)) return false;
  m_vecBlock = std::move(vecBlock);
  m_vecRows[static_cast<std::size_t>(nRow)] = RowText(nRow, false);
  return true;
}

bool CPtzShieldModel::View(int32_t nRow) {
  if (!m_bLoaded) return false;
  if (nRow < 0 || nRow >= PtzShield::kMasks) {
    m_tabs.View().ShowMessage("IDS_CONFIG_NOSELSHIELD", "", eIcon::eInformation);
    return false;
  }
  if (!Write(Outgoing(nRow + 1, -1))) return false;
  m_nCurrent = nRow;
  return true;
}

void CPtzShieldModel::ReportUnscaled() { m_tabs.View().ShowMessage("IDS_OPERATION_FAILED", "", eIcon::eError); }

std::array<bool, 5> CPtzShieldModel::DirectionEnables() const {
  // At rest the first four are enabled and the fifth is not. With m_nPressed at 2 the result is
  // true, true, false, true, true.
  std::array<bool, 5> abEnabled{true, true, true, true, false};
  if (m_nPressed >= 0) {
    abEnabled[static_cast<std::size_t>(m_nPressed)] = false;
    abEnabled[4] = true;
  }
  return abEnabled;
}

}  // namespace CameraConfig
