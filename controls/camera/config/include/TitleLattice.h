#pragma once

// The rendered titles inside the blocks: a title entry (824 bytes) or a custom OSD text entry
// (3,916 bytes) holds a text, its font and the 1-bit lattice the camera overlays on the picture.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CameraBlocks.h"
#include "ConfigLink.h"

namespace CameraConfig {

class IConfigView;

struct tagEntryLayout {
  std::size_t size, text, textChars, charset, width, height, lattice, face, weight, fontHeight;
};
constexpr tagEntryLayout kTitleLayout{Title::kSize,   Title::kText,    Title::kTextChars, Title::kCharset,
                                      Title::kWidth,  Title::kHeight,  Title::kLattice,   Title::kFace,
                                      Title::kWeight, Title::kFontHeight};
constexpr tagEntryLayout kOsdTextLayout{OsdText::kSize,   OsdText::kText,    OsdText::kTextChars, OsdText::kCharset,
                                        OsdText::kWidth,  OsdText::kHeight,  OsdText::kLattice,   OsdText::kFace,
                                        OsdText::kWeight, OsdText::kFontHeight};

// Equal bytes, or the same text, face name, charset, weight and height.
bool TextuallyUnchanged(const std::vector<uint8_t>& vecWorking, const std::vector<uint8_t>& vecSnapshot,
                        std::size_t offset, const tagEntryLayout& stLayout);
// A changed entry needs a new lattice unless the pages rendered it since the load (its lattice
// dimensions are set and its lattice differs from the snapshot's).
bool NeedsRender(const std::vector<uint8_t>& vecWorking, const std::vector<uint8_t>& vecSnapshot, std::size_t offset,
                 const tagEntryLayout& stLayout);
// Renders the entry's text with the font into its lattice (720 bytes) and stores the lattice
// size and the font in the entry: the unit's result; on failure the entry is left as it was.
int32_t RenderEntry(IConfigLink& link, const LatticeFont& stFont, std::vector<uint8_t>& vecBlock, std::size_t offset,
                    const tagEntryLayout& stLayout);
// Renders a text with the font into a 720-byte lattice: the unit's result, width and height.
int32_t RenderText(IConfigLink& link, const std::string& strText, const LatticeFont& stFont,
                   std::vector<uint8_t>& vecLattice, uint32_t& dwWidth, uint32_t& dwHeight);

// A title entry of the pages (824 bytes at entry): the name and font rendered into a copy, which
// replaces the entry, with its apply flag 1, only when it rendered; the font is then kept in
// stStoredFont. A failure shows IDS_SAVE_ERROR_005 and leaves name and lattice as they were.
int32_t RenderNamedEntry(IConfigLink& link, IConfigView& view, std::vector<uint8_t>& vecBlock, std::size_t entry,
                         const std::string& strName, const LatticeFont& stFont, LatticeFont& stStoredFont);

}  // namespace CameraConfig
