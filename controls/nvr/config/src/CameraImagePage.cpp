/*
 * Shows and edits each channel's title, OSD, mask, video loss and motion settings in the store's
 * working picture configuration. Fill() builds the view in stages and stops early when the channel
 * has no source or its settings are not to be shown. The setters turn list positions back into
 * stored values and ignore channels out of range. Titles go through TitleUnits() into the wide or
 * narrow table, and RenameWithFont() then renders the stored text.
 */
#include "CameraImagePage.h"

#include <cstring>

#include "ConfigStore.h"
#include "ControlText.h"

namespace NvrConfig {

namespace {

constexpr std::size_t kTitleCharacters = 20;
constexpr int32_t kCodecResourceOwnSettings = 3;
constexpr int32_t kNoSourceBound = -1;

PicCfgStruct& Picture() { return CConfigStore::Instance().Picture().stWorking; }

// The word at byte 8 of the decoder channel record: -1 when no source device is bound.
bool SourceBound(int32_t nChannel) {
  const DecoderChannelInfo& stInfo = CConfigStore::Instance().m_stDecoderChannels.astWorking[nChannel];
  int32_t nWord = 0;
  // Reads the word by its place in the record, so any change to the layout of the first 12 bytes
  // of DecoderChannelInfo must be carried over here. memcpy avoids reading the record through a
  // pointer of another type.
  std::memcpy(&nWord, reinterpret_cast<const uint8_t*>(&stInfo) + 8, sizeof nWord);
  return nWord != kNoSourceBound;
}

// The channel's own settings are shown when the codec resources are distributed by channel
// (mode 3) and the channel's bit is clear.
bool AllSettings(int32_t nChannel) {
  const VdResModeStruct& stMode = CConfigStore::Instance().m_stCustom.stWorking.VdResMode;
  // With mode 3 and mask 0x08, channel 3 gives false and the other channels true. The shift needs
  // a channel below 32.
  return stMode.Mode == kCodecResourceOwnSettings && (stMode.ChannelMask & (1u << nChannel)) == 0;
}

// Cuts to the title limit first, then to the field's bytes, of which the last stays zero as
// terminator.
void StoreNarrowTitle(AliasNameStruct& stName, const std::string& strUtf8) {
  std::memset(stName.Name, 0, sizeof stName.Name);
  const std::u16string units = TitleUnits(strUtf8);
  const std::string strCut = NvrCommon::Utf16ToUtf8(units);
  std::memcpy(stName.Name, strCut.data(), std::min(strCut.size(), sizeof stName.Name - 1));
}

// The 20-unit limit in TitleUnits() is the only bound on this copy, so raising kTitleCharacters
// means Name must be able to hold as many.
void StoreWideTitle(AliasName1Struct& stName, const std::string& strUtf8) {
  std::memset(stName.Name, 0, sizeof stName.Name);
  const std::u16string units = TitleUnits(strUtf8);
  std::memcpy(stName.Name, units.data(), units.size() * sizeof(char16_t));
}

// Returns false when the rendering is refused, and then no field of stName has changed; the
// bitmap, size, font and character set are replaced together.
template <typename TName>
bool Render(NCL::ICiu& ciu, TName& stName, const std::string& strText, const LatticeFont& stFont) {
  // The bitmap is rendered into a scratch field first, so a failure keeps the old one whole.
  uint8_t abLattice[sizeof stName.Lattice] = {};
  uint32_t dwSize = sizeof abLattice;
  uint32_t dwWidth = 0;
  uint32_t dwHeight = 0;
  if (ciu.StringToLattice(strText.c_str(), &stFont, abLattice, &dwSize, &dwWidth, &dwHeight) != 0) return false;
  std::memcpy(stName.Lattice, abLattice, sizeof abLattice);
  stName.Width = static_cast<int32_t>(dwWidth);
  stName.Height = static_cast<int32_t>(dwHeight);
  stName.FontInfo.FontSize = stFont.m_nHeight;
  stName.FontInfo.FontStyle = stFont.m_nWeight;
  std::memset(stName.FontInfo.FontName, 0, sizeof stName.FontInfo.FontName);
  const std::string strFace = NvrCommon::BoundedText(stFont.m_szFaceName, sizeof stFont.m_szFaceName);
  std::memcpy(stName.FontInfo.FontName, strFace.data(), std::min(strFace.size(), sizeof stName.FontInfo.FontName - 1));
  stName.CharSet = stFont.m_byCharSet;
  return true;
}

}  // namespace

// Decodes UTF-8 under two limits, 20 characters and 20 UTF-16 units. They differ only for
// characters needing a pair: 19 letters followed by U+1F600 stop at 19 units, because the pair
// would make 21.
std::u16string TitleUnits(const std::string& strUtf8) {
  std::u16string units;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < strUtf8.size() && characters < kTitleCharacters;) {
    const auto by = static_cast<uint8_t>(strUtf8[i]);
    const int32_t nLength = by < 0x80 ? 1 : (by >> 5) == 6 ? 2 : (by >> 4) == 14 ? 3 : (by >> 3) == 30 ? 4 : 0;
    char32_t code = U'\uFFFD';
    if (nLength == 0 || i + static_cast<std::size_t>(nLength) > strUtf8.size()) {
      // Skips one byte only, so a three-byte character missing its last byte gives two U+FFFD,
      // each counted as a character.
      i += 1;
    } else {
      code = nLength == 1 ? by : by & (0x7F >> nLength);
      for (int32_t k = 1; k < nLength; ++k) code = (code << 6) | (static_cast<uint8_t>(strUtf8[i + k]) & 0x3F);
      i += static_cast<std::size_t>(nLength);
    }
    if (code >= 0x10000) {
      // A pair needs two of the field's units: it goes in only when both fit.
      if (units.size() + 2 > kTitleCharacters) break;
      code -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      if (units.size() + 1 > kTitleCharacters) break;
      units.push_back(static_cast<char16_t>(code));
    }
    ++characters;
  }
  return units;
}

// Guards every per-channel array access of the model, because the helpers below it index without a
// check.
bool CCameraImageModel::IsChannel(int32_t nChannel) {
  return nChannel >= 0 && nChannel < CConfigStore::ChannelCount();
}

tagImagePageView CCameraImageModel::Fill(int32_t nChannel) {
  tagImagePageView stView;
  if (!IsChannel(nChannel)) return stView;
  const PicCfgStruct& stPicture = Picture();
  // Only the low two bits hold the position, so 6 shows as 2. It is filled in even for a channel
  // without a source.
  stView.nOsdPosition = stPicture.OSDCfg[nChannel].ShowOsd & 3;
  stView.bSourceBound = SourceBound(nChannel);
  if (!stView.bSourceBound) return stView;
  stView.bAllSettings = AllSettings(nChannel);
  if (!stView.bAllSettings) return stView;
  // Tests the whole word, so the button can be on while the position is 0, as with a stored 4.
  stView.bOsdButton = stPicture.OSDCfg[nChannel].ShowOsd != 0;
  stView.strName = CConfigStore::WideNames()
                       ? NvrCommon::Utf16FieldToUtf8(stPicture.ChName_1[nChannel].Name, std::size(stPicture.ChName_1[nChannel].Name))
                       : NvrCommon::BoundedText(stPicture.ChName[nChannel].Name, sizeof stPicture.ChName[nChannel].Name);
  stView.bMaskButton = stPicture.Mosaic[nChannel].EnableMosaic == 1;
  // The lists put on first: position 0 is enabled, 1 is disabled.
  stView.nMaskPosition = stView.bMaskButton ? 0 : 1;
  stView.bLossButton = stPicture.VILost[nChannel].Enable == 1;
  stView.nLossPosition = stView.bLossButton ? 0 : 1;
  const MotionStruct& stMotion = stPicture.Motion[nChannel];
  stView.bMotionButton = stMotion.Enable == 1;
  // Reverses SetMotion(): stored 0 is position 3, 1 is position 2 and anything else position 1.
  // With motion off, the position stays as the view was constructed.
  if (stView.bMotionButton) stView.nMotionPosition = stMotion.Senstive == 0 ? 3 : (stMotion.Senstive == 1 ? 2 : 1);
  return stView;
}

// Position 0 turns the mask on and any other position turns it off, the reverse of the stored
// flag.
void CCameraImageModel::SetMask(int32_t nChannel, int32_t nPosition) {
  if (IsChannel(nChannel)) Picture().Mosaic[nChannel].EnableMosaic = nPosition == 0 ? 1 : 0;
}

void CCameraImageModel::SetVideoLoss(int32_t nChannel, int32_t nPosition) {
  if (IsChannel(nChannel)) Picture().VILost[nChannel].Enable = nPosition == 0 ? 1 : 0;
}

void CCameraImageModel::SetMotion(int32_t nChannel, int32_t nPosition) {
  if (!IsChannel(nChannel) || nPosition < 0 || nPosition > 3) return;
  MotionStruct& stMotion = Picture().Motion[nChannel];
  // Turning motion off leaves the stored sensitivity as it was.
  if (nPosition == 0) {
    stMotion.Enable = 0;
    return;
  }
  stMotion.Enable = 1;
  // Positions 1, 2 and 3 are stored as 2, 1 and 0, so a higher position means a lower stored
  // value.
  stMotion.Senstive = 3 - nPosition;
}

void CCameraImageModel::SetOsd(int32_t nChannel, int32_t nPosition) {
  if (!IsChannel(nChannel) || nPosition < 0 || nPosition > 3) return;
  int32_t& nShow = Picture().OSDCfg[nChannel].ShowOsd;
  // Replaces the low two bits and keeps the rest: 0x0D with position 2 becomes 0x0E.
  nShow = (nShow & ~3) | nPosition;
}

// Changes the text only; the bitmap keeps showing the earlier title until RenameWithFont()
// succeeds.
void CCameraImageModel::SetName(int32_t nChannel, const std::string& strUtf8) {
  if (!IsChannel(nChannel)) return;
  if (CConfigStore::WideNames())
    StoreWideTitle(Picture().ChName_1[nChannel], strUtf8);
  else
    StoreNarrowTitle(Picture().ChName[nChannel], strUtf8);
}

// The new text is stored before rendering and stays even if rendering fails. Null means success,
// or a channel out of range for which nothing was done.
const char* CCameraImageModel::RenameWithFont(NCL::ICiu& ciu, int32_t nChannel, const std::string& strUtf8,
                                              const LatticeFont& stFont) {
  if (!IsChannel(nChannel)) return nullptr;
  SetName(nChannel, strUtf8);
  PicCfgStruct& stPicture = Picture();
  bool bRendered = false;
  if (CConfigStore::WideNames()) {
    AliasName1Struct& stName = stPicture.ChName_1[nChannel];
    // Renders the text read back from the field, so the bitmap matches the title after cutting.
    bRendered = Render(ciu, stName, NvrCommon::Utf16FieldToUtf8(stName.Name, std::size(stName.Name)), stFont);
  } else {
    AliasNameStruct& stName = stPicture.ChName[nChannel];
    bRendered = Render(ciu, stName, NvrCommon::BoundedText(stName.Name, sizeof stName.Name), stFont);
  }
  if (!bRendered) return "IDS_SAVE_ERROR_005";
  // Reached only after a successful rendering, which keeps the font table in step with the stored
  // bitmap.
  CConfigStore::Instance().m_astChannelFonts[nChannel] = stFont;
  return nullptr;
}

// nTarget is a channel number counted from 1, so 3 means index 2, or kCopyToAllChannels. Titles
// are left out, so each channel keeps its own name. A target equal to the source is refused at
// once, and one beyond the channel count matches nothing.
void CCameraImageModel::CopyToChannels(int32_t nChannel, int32_t nTarget) {
  if (!IsChannel(nChannel) || nTarget == nChannel + 1) return;
  PicCfgStruct& stPicture = Picture();
  const int32_t nCount = CConfigStore::ChannelCount();
  for (int32_t k = 0; k < nCount; ++k) {
    if (nTarget != kCopyToAllChannels && k != nTarget - 1) continue;
    if (k == nChannel) continue;
    stPicture.Chroma[k] = stPicture.Chroma[nChannel];
    stPicture.VILost[k] = stPicture.VILost[nChannel];
    stPicture.Motion[k] = stPicture.Motion[nChannel];
    stPicture.Mosaic[k] = stPicture.Mosaic[nChannel];
    stPicture.OSDCfg[k] = stPicture.OSDCfg[nChannel];
  }
}

}  // namespace NvrConfig
