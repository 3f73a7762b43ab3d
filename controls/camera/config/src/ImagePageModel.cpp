/*
 * Keeps the state of an image settings page in step with the device's working parameter blocks.
 * OnChannelChange rebuilds the view fields from the picture, OSD and sensor blocks, and the
 * setters write a choice into those blocks and into the view together. Sub-dialogs work on copies
 * of single records, handed out by the record getters and put back by the Take methods. Edits stay
 * in the working blocks, except that the cover switch of a PTZ camera is also read from and sent
 * to the camera directly. Fixed record offsets are used throughout, so the page edits the first
 * channel's records, and CopyToChannels spreads them to others.
 */
#include "ImagePageModel.h"

#include <algorithm>

#include "BlockIo.h"
#include "PtzShieldModel.h"
#include "TitleLattice.h"

namespace CameraConfig {

namespace {

// Offsets from the start of an OSD text entry, not from the start of the block.
constexpr std::size_t kOsdBytesUsed = 3868, kOsdLatticeValid = 3872;

// Records of one kind lie back to back, so channel c (counted from 0) starts c record sizes after
// the base.
std::size_t ChannelRecord(std::size_t base, std::size_t size, int32_t c) { return base + size * static_cast<std::size_t>(c); }

// Rebuilds a font from the fields stored beside a rendered text. The layout argument supplies the
// offsets, so titles and OSD texts share this code. The character set is fixed at 1 and not read
// from the record.
LatticeFont FontFromRecord(const std::vector<uint8_t>& vecBlock, std::size_t entry, const tagEntryLayout& stLayout) {
  LatticeFont stFont{};
  stFont.m_nHeight = Get32(vecBlock, entry + stLayout.fontHeight);
  stFont.m_nWeight = Get32(vecBlock, entry + stLayout.weight);
  stFont.m_byCharSet = 1;
  const std::string strFace = GetText(vecBlock, entry + stLayout.face, Title::kFaceBytes);
  // The font starts zeroed and the copy stops one short of the array, so the face name stays
  // terminated even when it is cut.
  std::copy_n(strFace.begin(), std::min(strFace.size(), sizeof stFont.m_szFaceName - 1), stFont.m_szFaceName);
  return stFont;
}

}  // namespace

// Kind 2 routes the cover switch through the camera's own mask block. The listed types give 1 and
// anything else gives 0.
int32_t DeviceKindOf(int32_t nDeviceType) {
  if (nDeviceType == kTypePtzCamera) return 2;
  for (int32_t nType : {112, 113, 116, 120, 122})
    if (nType == nDeviceType) return 1;
  return 0;
}

// Renders the lines through the link into one shared lattice buffer and fills the OSD text entry.
// The entry is written only after every line has rendered, so a failure leaves it as it was.
// Returns 0 on success, the link's own code when rendering fails, or -1 when there are no lines,
// the entry does not fit in the block, or a bitmap is too large.
int32_t RenderOsdLines(IConfigLink& link, const std::vector<std::string>& vecLines, const LatticeFont& stFont,
                       std::vector<uint8_t>& vecBlock, std::size_t entry) {
  constexpr int32_t kFailed = -1;
  if (vecLines.empty() || entry + OsdText::kSize > vecBlock.size()) return kFailed;
  LatticeFont stLocal = stFont;
  stLocal.m_szFaceName[sizeof stLocal.m_szFaceName - 1] = '\0';
  std::vector<uint8_t> vecLattice(kOsdLatticeBytes, 0);
  std::size_t used = 0, sizeSlot = 0;
  uint32_t dwFirstWidth = 0, dwFirstHeight = 0;
  for (std::size_t i = 0; i < vecLines.size(); ++i) {
    // Capacity is what remains after the earlier lines, so the renderer is told how much room it
    // has at the current position.
    uint32_t dwCapacity = static_cast<uint32_t>(kOsdLatticeBytes - used), dwWidth = 0, dwHeight = 0;
    const int32_t nResult =
        link.StringToLattice(vecLines[i].c_str(), &stLocal, vecLattice.data() + used, &dwCapacity, &dwWidth, &dwHeight);
    if (nResult != 0) return nResult;
    const std::size_t bytes = (std::size_t{dwWidth} + 7) / 8 * dwHeight;
    if (dwHeight > 48 || dwWidth > 480 || bytes > kOsdLatticeBytes - used) return kFailed;
    // The first line's size goes into the entry's own width and height fields. Each later line's
    // size goes into the slot reserved ahead of its bitmap, low byte first: width 300 is stored as
    // 0x2C, 0x01.
    if (i == 0) {
      dwFirstWidth = dwWidth;
      dwFirstHeight = dwHeight;
    } else {
      vecLattice[sizeSlot] = static_cast<uint8_t>(dwWidth);
      vecLattice[sizeSlot + 1] = static_cast<uint8_t>(dwWidth >> 8);
      vecLattice[sizeSlot + 2] = static_cast<uint8_t>(dwHeight);
      vecLattice[sizeSlot + 3] = static_cast<uint8_t>(dwHeight >> 8);
    }
    used += bytes;
    if (i + 1 < vecLines.size()) {
      // A separator takes six bytes: two '&' marks and four for the next line's size, which is
      // known only after that line is rendered. After a first bitmap of 208 bytes the marks sit at
      // 208 and 209, the size at 210 to 213, and the next bitmap starts at 214.
      if (kOsdLatticeBytes - used < 6) return kFailed;
      vecLattice[used] = '&';
      vecLattice[used + 1] = '&';
      sizeSlot = used + 2;
      used += 6;
    }
  }
  std::string strText;
  for (std::size_t i = 0; i < vecLines.size(); ++i) strText += (i ? "\n" : "") + vecLines[i];
  SetWideText(vecBlock, entry + OsdText::kText, OsdText::kTextChars, OsdText::kTextChars - 1, Utf16Of(strText));
  // The whole buffer is copied, zero tail included, so nothing of a longer earlier text remains
  // behind the new one.
  std::copy(vecLattice.begin(), vecLattice.end(), vecBlock.begin() + static_cast<std::ptrdiff_t>(entry + OsdText::kLattice));
  Set32(vecBlock, entry, 1);
  Set32(vecBlock, entry + kOsdBytesUsed, static_cast<int32_t>(used));
  Set32(vecBlock, entry + kOsdLatticeValid, 1);
  Set32(vecBlock, entry + OsdText::kWidth, static_cast<int32_t>(dwFirstWidth));
  Set32(vecBlock, entry + OsdText::kHeight, static_cast<int32_t>(dwFirstHeight));
  Set32(vecBlock, entry + OsdText::kWeight, stLocal.m_nWeight);
  Set32(vecBlock, entry + OsdText::kFontHeight, stLocal.m_nHeight);
  Set32(vecBlock, entry + OsdText::kCharset, stLocal.m_byCharSet);
  SetText(vecBlock, entry + OsdText::kFace, Title::kFaceBytes, stLocal.m_szFaceName);
  return 0;
}

// The device type is fixed for the life of the model, so the choice lists are built once here.
// OnChannelChange comes last because it fills the view from the blocks.
CImagePageModel::CImagePageModel(CCameraTabModel& tabs)
    : m_tabs(tabs), m_nType(tabs.Device().nDeviceType), m_nKind(DeviceKindOf(tabs.Device().nDeviceType)) {
  m_stView.bDomeShown = m_nType == kTypePtzCamera || m_nType == 121;
  // The position in this list is the value stored in the sensor block, so the order matters: value
  // 2 is EXTERN on type 121 but AUTO on the other types.
  m_stView.vecIcrKeys = m_nType == 121
                            ? std::vector<std::string>{"IDS_CAMERA_IMAGE_PAGE_COLOR_BW", "IDS_CAMERA_IMAGE_PAGE_COLOR_MULTI",
                                                       "IDS_CAMERA_IMAGE_PAGE_COLOR_EXTERN", "IDS_CAMERA_IMAGE_PAGE_COLOR_AUTO"}
                            : std::vector<std::string>{"IDS_CAMERA_IMAGE_PAGE_COLOR_BW", "IDS_CAMERA_IMAGE_PAGE_COLOR_MULTI",
                                                       "IDS_CAMERA_IMAGE_PAGE_COLOR_AUTO", "IDS_CAMERA_IMAGE_PAGE_COLOR_EXTERN",
                                                       "IDS_CAMERA_IMAGE_PAGE_COLOR_EXTERN_RE"};
  m_stView.vecIrisKeys = m_nType == kTypeBoxCamera116 ? std::vector<std::string>{"IDS_IPC_BALANCE2"}
                                                      : std::vector<std::string>{"IDS_IPC_BALANCE1", "IDS_IPC_BALANCE2"};
  OnChannelChange();
}

// Decides which sensor rows exist for this device type. Type 116 keeps the sensor and mode time
// rows but has no iris, lens or EPTZ row. The lens row also depends on the capability word of the
// current template.
void CImagePageModel::ShowSensorRows() {
  const bool bSensor = m_nType == 113 || m_nType == 116 || m_nType == 120 || m_nType == 122;
  const bool bLensCapable = TemplateWord(Isp::kLensCapability) == 1;
  m_stView.bSensorRows = bSensor;
  m_stView.bIrisShown = bSensor && m_nType != kTypeBoxCamera116;
  m_stView.bLensShown = bSensor && m_nType != kTypeBoxCamera116 && bLensCapable;
  m_stView.bEptzShown = bSensor && m_nType != kTypeBoxCamera116;
  m_stView.bModeTimeShown = bSensor;
}

uint32_t CImagePageModel::OsdFlags() const { return static_cast<uint32_t>(Get32(Pic(), Picture::kOsdFlags + 4)); }

// All changes to the OSD flags pass through here on their way to the record, so the settings
// button is enabled exactly while at least one bit is set.
void CImagePageModel::SetOsdFlags(uint32_t dwFlags) {
  Set32(Pic(), Picture::kOsdFlags + 4, static_cast<int32_t>(dwFlags));
  m_stView.bOsdSetEnabled = dwFlags != 0;
}

// Reloads the view from the working blocks. It is also called after a dialog returns motion or OSD
// records. It can change the OSD flags in the picture block, and on a PTZ camera it performs a
// read from the device.
void CImagePageModel::OnChannelChange() {
  ShowSensorRows();
  const std::vector<uint8_t>& vecPic = Pic();
  m_stView.strTitle = Utf8Of(GetWideText(vecPic, Picture::kTitles + Title::kText, Title::kTextChars));
  m_stView.strOsdText1 = Utf8Of(GetWideText(vecPic, Picture::kOsdTexts + OsdText::kText, OsdText::kTextChars));
  m_stView.strOsdText2 = Utf8Of(GetWideText(m_tabs.Mirror().Working(eBlock::ePictureOsd),
                                            PictureOsd::kTexts + OsdText::kText, OsdText::kTextChars));
  // Cover: a PTZ camera's mask switch is read from the camera; a failed read leaves the list.
  if (m_nKind == 2) {
    std::vector<uint8_t> vecMask;
    if (ReadBlock(m_tabs.Link(), m_tabs.Device().hUser, PtzShield::Info(), vecMask) == 0) {
      // The mask counts as on only if both words are 1. SetCover writes the same two words.
      const bool bOn = Get32(vecMask, 0) == 1 && Get32(vecMask, PtzShield::kEnable) == 1;
      m_stView.nCover = bOn ? 0 : 1;
      m_stView.bCoverSetEnabled = bOn;
    }
  } else {
    const bool bOn = Get32(vecPic, Picture::kCover + 4) == 1;
    m_stView.nCover = bOn ? 0 : 1;
    m_stView.bCoverSetEnabled = bOn;
  }
  // Image sensor.
  m_stView.nDirection = Get32(Isp(), Isp::kDirection);
  const bool bLensCapable = TemplateWord(Isp::kLensCapability) == 1;
  if (m_nType == kTypeBoxCamera116) {
    m_stView.nIris = 0;
    m_stView.bLensShown = false;
  } else {
    m_stView.nIris = TemplateWord(Isp::kIris) != 0 ? 1 : 0;
    // The lens choice is usable only with the first iris item; SetIris applies the same rule when
    // the user changes it.
    m_stView.bLensEnabled = bLensCapable && TemplateWord(Isp::kIris) == 0;
  }
  const bool bModeTime = TemplateWord(Isp::kModeTime) == 1;
  m_stView.bModeTimeEnabled = bModeTime;
  // Item 0 means on and 1 means off, the reverse of the stored word. Without mode time support the
  // list shows off.
  m_stView.nModeTime = bModeTime && TemplateWord(Isp::kModeTime + 1) != 0 ? 0 : 1;
  m_stView.bModeTimeSetEnabled = bModeTime && m_stView.nModeTime == 0;
  m_stView.nImageMode = TemplateWord(Isp::kImageMode);
  m_stView.bUserModeSetEnabled = m_stView.nImageMode == 3;
  m_stView.nEptz = Get32(Isp(), Isp::kEptz) == 1 ? 0 : 1;
  const int32_t nIcr = Get32(Isp(), Isp::kIcr);
  // A value outside 0 to 4 is shown as the first item, while the record keeps what it held.
  m_stView.nIcr = nIcr >= 0 && nIcr <= 4 ? nIcr : 0;
  // Motion: a sensitivity outside 0..2 shows as the highest without changing the record.
  if (Get32(vecPic, Picture::kMotion + 4) == 1) {
    const int32_t nSensitivity = Get32(vecPic, Picture::kMotion + 8);
    // The list runs opposite to the stored sensitivity, after item 0 for off: stored 2 shows as
    // item 1, 1 as item 2 and 0 as item 3.
    m_stView.nMotion = nSensitivity == 0 ? 3 : nSensitivity == 1 ? 2 : 1;
    m_stView.bMotionSetEnabled = true;
  } else {
    m_stView.nMotion = 0;
    m_stView.bMotionSetEnabled = false;
  }
  // OSD items.
  if (Get32(vecPic, Picture::kOsdFlags + 4) < 0) Set32(Pic(), Picture::kOsdFlags + 4, 0);
  // A negative flags word has just been reset to 0, so no bits from it reach the check boxes.
  const uint32_t dwFlags = OsdFlags();
  m_stView.bOsdSetEnabled = dwFlags != 0;
  m_stView.bName = dwFlags & 0x01;
  m_stView.bTime = dwFlags & 0x02;
  m_stView.bDome = dwFlags & 0x04;
  m_stView.bAdditional = dwFlags & (Picture::kFlagStreamInfo | Picture::kFlagOsdText1);
  // Stream info wins when both bits are set. With neither set, the previous item is kept, ready
  // for when the box is ticked again.
  if (m_stView.bAdditional) m_stView.nAdditional = dwFlags & Picture::kFlagStreamInfo ? 0 : 1;
  m_stView.bAdditional2 = dwFlags & Picture::kFlagOsdText2;
  // Must follow the lines that set bAdditional and nAdditional, since it writes them back to the
  // flags. If the record had both stream info and text 1 set, the text 1 bit is cleared here.
  SetAdditional(m_stView.bAdditional);
}

// Item 0 is on, anything else is off. The record and view change first; a PTZ camera is then sent
// the mask switch at once. If that send fails, a message appears and the new choice stays in the
// record and the view.
void CImagePageModel::SetCover(int32_t nItem) {
  const bool bOn = nItem == 0;
  Set32(Pic(), Picture::kCover + 4, bOn ? 1 : 0);
  m_stView.nCover = bOn ? 0 : 1;
  m_stView.bCoverSetEnabled = bOn;
  if (m_nKind != 2) return;
  std::vector<uint8_t> vecMask(PtzShield::kSize, 0);
  Set32(vecMask, 0, 1);
  Set32(vecMask, PtzShield::kEnable, bOn ? 1 : 0);
  Set32(vecMask, PtzShield::kLookUp, 0);
  Set32(vecMask, PtzShield::kSetDelLocal, -1);
  if (SendBlock(m_tabs.Link(), m_tabs.Device().hUser, PtzShield::Info(), vecMask) != 0)
    m_tabs.View().ShowMessage("IDS_OPERATION_FAILED", "", eIcon::eInformation);
}

// Inverse of the mapping in OnChannelChange: item 1 stores sensitivity 2 and item 3 stores 0. Item
// 0 clears only the switch, so the sensitivity survives being turned off. Items outside 0 to 3 are
// ignored.
void CImagePageModel::SetMotion(int32_t nItem) {
  if (nItem < 0 || nItem > 3) return;
  Set32(Pic(), Picture::kMotion + 4, nItem == 0 ? 0 : 1);
  if (nItem != 0) Set32(Pic(), Picture::kMotion + 8, 3 - nItem);
  m_stView.nMotion = nItem;
  m_stView.bMotionSetEnabled = nItem != 0;
}

// Changes the given bits and keeps the others. Only the name, time and dome bits have a check box
// to update here.
void CImagePageModel::SetOsdFlag(uint32_t dwBit, bool bOn) {
  SetOsdFlags(bOn ? OsdFlags() | dwBit : OsdFlags() & ~dwBit);
  if (dwBit == 0x01) m_stView.bName = bOn;
  if (dwBit == 0x02) m_stView.bTime = bOn;
  if (dwBit == 0x04) m_stView.bDome = bOn;
}

// bAdditional has to be set before SetAdditionalItem is called, because that method reads it to
// decide whether to set a flag or just hide the text row.
void CImagePageModel::SetAdditional(bool bOn) {
  m_stView.bAdditional = bOn;
  m_stView.bAdditionalShown = bOn;
  if (!bOn) SetOsdFlags(OsdFlags() & ~(Picture::kFlagStreamInfo | Picture::kFlagOsdText1));
  SetAdditionalItem(m_stView.nAdditional);
}

// Stream info and text 1 exclude each other: both bits are cleared and then one is set. While the
// box is off, the choice is only remembered and no flag is written.
void CImagePageModel::SetAdditionalItem(int32_t nItem) {
  m_stView.nAdditional = nItem == 1 ? 1 : 0;
  if (!m_stView.bAdditional) {
    m_stView.bText1Shown = false;
    return;
  }
  const uint32_t dwOthers = OsdFlags() & ~(Picture::kFlagStreamInfo | Picture::kFlagOsdText1);
  SetOsdFlags(dwOthers | (nItem == 1 ? Picture::kFlagOsdText1 : Picture::kFlagStreamInfo));
  m_stView.bText1Shown = nItem == 1;
}

void CImagePageModel::SetAdditional2(bool bOn) {
  SetOsdFlags(bOn ? OsdFlags() | Picture::kFlagOsdText2 : OsdFlags() & ~Picture::kFlagOsdText2);
  m_stView.bAdditional2 = bOn;
}

void CImagePageModel::SetDirection(int32_t nItem) {
  Set32(Isp(), Isp::kDirection, nItem);
  Set32(Isp(), Isp::kCommonChange, 1);
  m_stView.nDirection = nItem;
}

// Type 116 offers a single iris item, so its index 0 has to be stored as 1. The other types list
// both items and store the index itself.
void CImagePageModel::SetIris(int32_t nItem) {
  SetTemplateWord(0, 1);
  const int32_t nIris = m_nType == kTypeBoxCamera116 ? 1 : nItem;
  SetTemplateWord(Isp::kIris, nIris);
  m_stView.nIris = nItem;
  if (TemplateWord(Isp::kLensCapability) == 1 && m_nType != kTypeBoxCamera116) m_stView.bLensEnabled = nIris == 0;
}

// The mode is written to both image mode positions in the template, each followed by -1, so the
// two agree. Only mode 3 opens the user mode settings.
void CImagePageModel::SetImageMode(int32_t nItem) {
  m_stView.nImageMode = nItem;
  m_stView.bUserModeSetEnabled = nItem == 3;
  SetTemplateWord(Isp::kImageModeChange, 1);
  SetTemplateWord(Isp::kImageMode51, nItem);
  SetTemplateWord(Isp::kImageMode51 + 1, -1);
  SetTemplateWord(Isp::kImageMode, nItem);
  SetTemplateWord(Isp::kImageMode + 1, -1);
}

// The switch is written only when the template's first mode time word is 1; otherwise the view
// stays unchanged too. Item 0 stores 1.
void CImagePageModel::SetModeTime(int32_t nItem) {
  SetTemplateWord(0, 1);
  if (TemplateWord(Isp::kModeTime) != 1) return;
  SetTemplateWord(Isp::kModeTime + 1, nItem == 0 ? 1 : 0);
  m_stView.nModeTime = nItem == 0 ? 0 : 1;
  m_stView.bModeTimeSetEnabled = nItem == 0;
}

void CImagePageModel::SetEptz(int32_t nItem) {
  Set32(Isp(), Isp::kCommonChange, 1);
  Set32(Isp(), Isp::kEptz, nItem == 0 ? 1 : 0);
  m_stView.nEptz = nItem == 0 ? 0 : 1;
}

void CImagePageModel::SetIcr(int32_t nItem) {
  Set32(Isp(), Isp::kIcr, nItem);
  Set32(Isp(), Isp::kCommonChange, 1);
  m_stView.nIcr = nItem;
}

// Copies the first channel's colour, video loss, motion, cover and OSD flag records. Target 0
// means every channel, and other targets count from 1, so 3 writes the record at index 2. Target 1
// is the source itself and returns at once. Titles and OSD texts are not copied.
void CImagePageModel::CopyToChannels(int32_t nTarget) {
  constexpr int32_t c = 0;
  if (nTarget == c + 1) return;
  struct tagKind {
    std::size_t base, size;
  };
  const tagKind aKinds[] = {{Picture::kColor, Picture::kColorSize},
                            {Picture::kVideoLoss, Picture::kVideoLossSize},
                            {Picture::kMotion, Picture::kMotionSize},
                            {Picture::kCover, Picture::kCoverSize},
                            {Picture::kOsdFlags, Picture::kOsdFlagsSize}};
  const int32_t nChannels = m_tabs.Device().nChannelCount;
  for (const tagKind& stKind : aKinds) {
    // The source is taken as a separate copy because it is written back into the same block.
    const std::vector<uint8_t> vecSource = BlockPart(Pic(), ChannelRecord(stKind.base, stKind.size, c), stKind.size);
    for (int32_t i = 0; i < nChannels; ++i)
      if (nTarget == 0 || i + 1 == nTarget) PutBlockPart(Pic(), ChannelRecord(stKind.base, stKind.size, i), vecSource, stKind.size);
  }
}

int32_t CImagePageModel::SetTitle(const std::string& strName, const LatticeFont& stFont) {
  const int32_t nResult = RenderNamedEntry(m_tabs.Link(), m_tabs.View(), Pic(), Picture::kTitles, strName, stFont,
                                           m_tabs.Mirror().m_astChannelFonts[0]);
  // The title is read back from the block, so the view shows what was really stored.
  if (nResult == 0) m_stView.strTitle = Utf8Of(GetWideText(Pic(), Picture::kTitles + Title::kText, Title::kTextChars));
  return nResult;
}

// Text 2 lives in the separate OSD block, any other number means text 1 in the picture block. The
// font and view text are updated only after rendering succeeds. The display flags are not touched;
// SetAdditionalItem and SetAdditional2 control those.
int32_t CImagePageModel::SetOsdText(int32_t nWhich, const std::vector<std::string>& vecLines, const LatticeFont& stFont) {
  std::vector<uint8_t>& vecBlock = nWhich == 2 ? m_tabs.Mirror().Working(eBlock::ePictureOsd) : Pic();
  const std::size_t entry = nWhich == 2 ? PictureOsd::kTexts : Picture::kOsdTexts;
  const int32_t nResult = RenderOsdLines(m_tabs.Link(), vecLines, stFont, vecBlock, entry);
  if (nResult != 0) {
    m_tabs.View().ShowMessage("IDS_SAVE_ERROR_005", "IDS_ERROR", eIcon::eError);
    return nResult;
  }
  (nWhich == 2 ? m_tabs.Mirror().m_astOsdText2Fonts[0] : m_tabs.Mirror().m_astOsdText1Fonts[0]) = stFont;
  (nWhich == 2 ? m_stView.strOsdText2 : m_stView.strOsdText1) =
      Utf8Of(GetWideText(vecBlock, entry + OsdText::kText, OsdText::kTextChars));
  return 0;
}

LatticeFont CImagePageModel::TitleFont() const { return FontFromRecord(Pic(), Picture::kTitles, kTitleLayout); }

LatticeFont CImagePageModel::OsdTextFont(int32_t nWhich) const {
  return nWhich == 2 ? FontFromRecord(m_tabs.Mirror().Working(eBlock::ePictureOsd), PictureOsd::kTexts, kOsdTextLayout)
                     : FontFromRecord(Pic(), Picture::kOsdTexts, kOsdTextLayout);
}

std::vector<uint8_t> CImagePageModel::ColorRecord() const { return BlockPart(Pic(), Picture::kColor, Picture::kColorSize); }
// No reload is needed, as no view field is derived from the colour record.
void CImagePageModel::TakeColorRecord(const std::vector<uint8_t>& vecRecord) {
  PutBlockPart(Pic(), Picture::kColor, vecRecord, Picture::kColorSize);
}

std::vector<uint8_t> CImagePageModel::MotionRecord() const { return BlockPart(Pic(), Picture::kMotion, Picture::kMotionSize); }
// The dialog may have changed the switch or sensitivity, so the view is rebuilt from the new
// record.
void CImagePageModel::TakeMotionRecord(const std::vector<uint8_t>& vecRecord) {
  PutBlockPart(Pic(), Picture::kMotion, vecRecord, Picture::kMotionSize);
  OnChannelChange();
}

// Opening the dialog turns cover on in the working record before the copy is made, and it stays on
// even if TakeCoverRecord is never called.
std::vector<uint8_t> CImagePageModel::CoverRecordForDialog() {
  Set32(Pic(), Picture::kCover + 4, 1);
  m_stView.nCover = 0;
  m_stView.bCoverSetEnabled = true;
  return BlockPart(Pic(), Picture::kCover, Picture::kCoverSize);
}

void CImagePageModel::TakeCoverRecord(const std::vector<uint8_t>& vecRecord) {
  PutBlockPart(Pic(), Picture::kCover, vecRecord, Picture::kCoverSize);
}

std::vector<uint8_t> CImagePageModel::OsdFlagsRecord() const {
  return BlockPart(Pic(), Picture::kOsdFlags, Picture::kOsdFlagsSize);
}

// The length of 96 bytes must match the one in TakeOsdDialog.
std::vector<uint8_t> CImagePageModel::OsdOptionBlock() const {
  return BlockPart(m_tabs.Mirror().Working(eBlock::ePictureOsd), PictureOsd::kOptions, 96);
}

// Both parts are stored before the reload, because OnChannelChange reads the new flags and may
// adjust them.
void CImagePageModel::TakeOsdDialog(const std::vector<uint8_t>& vecRecord, const std::vector<uint8_t>& vecOptions) {
  PutBlockPart(Pic(), Picture::kOsdFlags, vecRecord, Picture::kOsdFlagsSize);
  PutBlockPart(m_tabs.Mirror().Working(eBlock::ePictureOsd), PictureOsd::kOptions, vecOptions, 96);
  OnChannelChange();
}

// The record starts after the first four bytes of the block, which neither this method nor
// TakeUserModeRecord touches.
std::vector<uint8_t> CImagePageModel::UserModeRecord() const {
  return BlockPart(m_tabs.Mirror().Working(eBlock::eImageMode), 4, UserMode::kRecordSize);
}

void CImagePageModel::TakeUserModeRecord(const std::vector<uint8_t>& vecRecord) {
  PutBlockPart(m_tabs.Mirror().Working(eBlock::eImageMode), 4, vecRecord, UserMode::kRecordSize);
}

// The position depends on the current template, so the same template must be current when
// TakeModeTimeBlock puts the block back. The length is in words of four bytes.
std::vector<uint8_t> CImagePageModel::ModeTimeBlock() const {
  return BlockPart(Isp(), Isp::Word(Template(), Isp::kModeTime), 4 * Isp::kModeTimeWords);
}

void CImagePageModel::TakeModeTimeBlock(const std::vector<uint8_t>& vecBlock) {
  PutBlockPart(Isp(), Isp::Word(Template(), Isp::kModeTime), vecBlock, 4 * Isp::kModeTimeWords);
}

}  // namespace CameraConfig
