/*
 * Decides whether a title's bitmap has to be drawn again, and draws it through the link's
 * StringToLattice. Titles are entries in a raw block, located by an offset plus a layout of field
 * positions, so differently arranged entries share this code. The two tests compare the working
 * block with a snapshot, and the render functions write to the caller's block after drawing has
 * succeeded.
 */
#include "TitleLattice.h"

#include <algorithm>

#include "CameraTabModel.h"

namespace CameraConfig {

bool TextuallyUnchanged(const std::vector<uint8_t>& vecWorking, const std::vector<uint8_t>& vecSnapshot,
                        std::size_t offset, const tagEntryLayout& stLayout) {
  // Identical entries need no closer look. Otherwise just charset, weight, font height, text and
  // face decide, so a difference confined to the lattice or its size still counts as unchanged.
  if (SameBytes(vecWorking, vecSnapshot, offset, stLayout.size)) return true;
  for (std::size_t field : {stLayout.charset, stLayout.weight, stLayout.fontHeight})
    if (!SameBytes(vecWorking, vecSnapshot, offset + field, 4)) return false;
  // The text length is doubled because a character takes two bytes.
  return SameBytes(vecWorking, vecSnapshot, offset + stLayout.text, 2 * stLayout.textChars) &&
         SameBytes(vecWorking, vecSnapshot, offset + stLayout.face, Title::kFaceBytes);
}

// An entry nobody edited also yields true, because its lattice equals the snapshot. Ask
// TextuallyUnchanged first to tell the two cases apart.
bool NeedsRender(const std::vector<uint8_t>& vecWorking, const std::vector<uint8_t>& vecSnapshot, std::size_t offset,
                 const tagEntryLayout& stLayout) {
  if (Get32(vecWorking, offset + stLayout.width) == 0 || Get32(vecWorking, offset + stLayout.height) == 0) return true;
  // A lattice still equal to the one loaded was drawn for the old text or font.
  return SameBytes(vecWorking, vecSnapshot, offset + stLayout.width, 8) &&
         SameBytes(vecWorking, vecSnapshot, offset + stLayout.lattice, Title::kLatticeBytes);
}

int32_t RenderText(IConfigLink& link, const std::string& strText, const LatticeFont& stFont,
                   std::vector<uint8_t>& vecLattice, uint32_t& dwWidth, uint32_t& dwHeight) {
  // The buffer is cleared to its full size first, so bytes the drawing does not fill are zero in
  // the block.
  vecLattice.assign(Title::kLatticeBytes, 0);
  uint32_t dwLength = Title::kLatticeBytes;
  dwWidth = dwHeight = 0;
  return link.StringToLattice(strText.c_str(), &stFont, vecLattice.data(), &dwLength, &dwWidth, &dwHeight);
}

int32_t RenderEntry(IConfigLink& link, const LatticeFont& stFont, std::vector<uint8_t>& vecBlock, std::size_t offset,
                    const tagEntryLayout& stLayout) {
  // Works on a copy so the face name can be given its ending zero without changing the caller's
  // font; it is read as a C string below.
  LatticeFont stLocal = stFont;
  stLocal.m_szFaceName[sizeof stLocal.m_szFaceName - 1] = '\0';
  const std::string strText = Utf8Of(GetWideText(vecBlock, offset + stLayout.text, stLayout.textChars));
  std::vector<uint8_t> vecLattice;
  uint32_t dwWidth = 0, dwHeight = 0;
  const int32_t nResult = RenderText(link, strText, stLocal, vecLattice, dwWidth, dwHeight);
  if (nResult != 0 || offset + stLayout.lattice + Title::kLatticeBytes > vecBlock.size()) return nResult;
  std::copy(vecLattice.begin(), vecLattice.end(), vecBlock.begin() + offset + stLayout.lattice);
  Set32(vecBlock, offset + stLayout.width, static_cast<int32_t>(dwWidth));
  Set32(vecBlock, offset + stLayout.height, static_cast<int32_t>(dwHeight));
  // The font used is stored beside the lattice, so later comparisons see the settings it was drawn
  // with.
  Set32(vecBlock, offset + stLayout.fontHeight, stLocal.m_nHeight);
  Set32(vecBlock, offset + stLayout.weight, stLocal.m_nWeight);
  SetText(vecBlock, offset + stLayout.face, Title::kFaceBytes, stLocal.m_szFaceName);
  Set32(vecBlock, offset + stLayout.charset, stLocal.m_byCharSet);
  return 0;
}

int32_t RenderNamedEntry(IConfigLink& link, IConfigView& view, std::vector<uint8_t>& vecBlock, std::size_t entry,
                         const std::string& strName, const LatticeFont& stFont, LatticeFont& stStoredFont) {
  std::vector<uint8_t> vecCopy = vecBlock;
  // The name must be in the copy before drawing, because RenderEntry takes its text from the
  // block. The caller's block stays out of it until drawing has succeeded.
  SetWideText(vecCopy, entry + Title::kText, Title::kTextChars, Title::kMaxChars, Utf16Of(strName));
  const int32_t nResult = RenderEntry(link, stFont, vecCopy, entry, kTitleLayout);
  if (nResult != 0) {
    // A name that cannot be drawn leaves name and lattice as they were.
    view.ShowMessage("IDS_SAVE_ERROR_005", "IDS_ERROR", eIcon::eError);
    return nResult;
  }
  Set32(vecCopy, entry, 1);
  // Just this entry is taken over; the rest of the block is not rewritten.
  std::copy_n(vecCopy.begin() + static_cast<std::ptrdiff_t>(entry), Title::kSize,
              vecBlock.begin() + static_cast<std::ptrdiff_t>(entry));
  // The font is remembered after a successful drawing, so a failed one keeps the previous choice.
  stStoredFont = stFont;
  return 0;
}

}  // namespace CameraConfig
