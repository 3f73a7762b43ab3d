/*
 * Describes the configuration blocks of the camera edition and gives bounds-checked access to
 * their raw bytes. A block is a plain byte vector; numbers in it are little-endian and are put
 * together byte by byte, so neither alignment nor the host's byte order matters. A numeric read
 * that does not fit in the vector gives 0 and a write that does not fit changes nothing, so
 * callers can pass offsets without testing the size first. Text is held either as NUL-terminated
 * bytes or as UTF-16 units, with conversions to and from UTF-8 beside the accessors.
 */
#include "CameraBlocks.h"

#include <algorithm>

#include "ControlText.h"

namespace CameraConfig {

namespace {

// The blocks of the camera edition, in eBlock order: get id, assist, envelope and size.
const tagBlockInfo kBlocks[kBlockCount] = {
    {eBlock::eDevice, 125, kWholeBlock, false, 1828, "DeviceCfgStruct"},
    {eBlock::eTime, 111, kWholeBlock, false, 24, "TimeStruct"},
    {eBlock::eNetwork, 101, kWholeBlock, false, 20152, "NetCfgStruct"},
    {eBlock::eP2P, 101, 0x100000, false, 40, "P2PCfgStruct"},
    {eBlock::eCustom, 133, kWholeBlock, false, 96, "DeviceCustomStruct"},
    {eBlock::ePicture, 105, kWholeBlock, true, 251980, "PicCfgV2Struct"},
    {eBlock::ePictureOsd, 105, 2, true, 61764, "PicOsdCfgStruct"},
    {eBlock::eImageModeTime, 207, kWholeBlock, false, 976, "ImageModeTimeCfgStruct"},
    {eBlock::eIsp, 145, kWholeBlock, false, 3096, "IspCfgStruct"},
    {eBlock::eDecoder, 115, kWholeBlock, false, 10132, "DecoderCfgStruct"},
    {eBlock::ePtzProtocols, 113, kWholeBlock, false, 30728, "PTZProCfgStruct"},
    {eBlock::eImageMode, 105, 0x200, true, 708, "ImageModeCfgStruct"},
    {eBlock::eAlarm, 117, kWholeBlock, false, 91608, "AlarmCfgStruct"},
    {eBlock::eCompress, 107, kWholeBlock, false, 3664, "CompressCfgStruct"},
    {eBlock::eRoi, 107, 8, false, 3332, "RoiCfgStruct"},
    {eBlock::eSchedule, 109, kWholeBlock, false, 32524, "RecordScheduleStruct"},
    {eBlock::eNetManager, 103, kWholeBlock, false, 2112, "NetManagerStruct"},
    {eBlock::eVedo, 135, kWholeBlock, false, 360, "VedoCfgStruct"},
    {eBlock::eGB28181, 203, kWholeBlock, false, 2608, "GB28181CfgStruct"},
    {eBlock::eMaintenance, 131, kWholeBlock, false, 44, "MaintenanceStruct"},
    {eBlock::eStorage, 127, kWholeBlock, false, 9552, "StorageCfgStruct"},
    {eBlock::eUsers, 121, kWholeBlock, false, 14952, "UserCfgStruct"},
    {eBlock::eDeviceState, 129, kWholeBlock, false, 712, "DeviceStateStruct"},
};

// The offset is tested first so that the subtraction cannot wrap; offset + length could overflow
// for a huge offset and pass by mistake.
bool Fits(const std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t length) {
  return offset <= vecBlock.size() && length <= vecBlock.size() - offset;
}

}  // namespace

// The enum value is the row number and is not range-checked, so eId must be below kBlockCount and
// a new row must go in at its enum position.
const tagBlockInfo& BlockInfo(eBlock eId) { return kBlocks[static_cast<int32_t>(eId)]; }

int32_t Get32(const std::vector<uint8_t>& vecBlock, std::size_t offset) {
  if (!Fits(vecBlock, offset, 4)) return 0;
  const uint8_t* p = vecBlock.data() + offset;
  // Each byte is widened to uint32_t before the shift, since a byte of 0x80 or more shifted by 24
  // would not fit a signed int. The bytes 2C 01 00 00 give 44 + 256 = 300.
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

void Set32(std::vector<uint8_t>& vecBlock, std::size_t offset, int32_t nValue) {
  if (!Fits(vecBlock, offset, 4)) return;
  const auto dwValue = static_cast<uint32_t>(nValue);
  for (int i = 0; i < 4; ++i) vecBlock[offset + i] = static_cast<uint8_t>(dwValue >> (8 * i));
}

uint16_t Get16(const std::vector<uint8_t>& vecBlock, std::size_t offset) {
  if (!Fits(vecBlock, offset, 2)) return 0;
  return static_cast<uint16_t>(vecBlock[offset] | vecBlock[offset + 1] << 8);
}

void Set16(std::vector<uint8_t>& vecBlock, std::size_t offset, uint16_t wValue) {
  if (!Fits(vecBlock, offset, 2)) return;
  vecBlock[offset] = static_cast<uint8_t>(wValue);
  vecBlock[offset + 1] = static_cast<uint8_t>(wValue >> 8);
}

bool SameBytes(const std::vector<uint8_t>& vecA, const std::vector<uint8_t>& vecB, std::size_t offset,
               std::size_t length) {
  const bool bA = Fits(vecA, offset, length), bB = Fits(vecB, offset, length);
  // A range outside both blocks counts as the same; one that fits in only one of them counts as
  // different.
  if (!bA || !bB) return bA == bB;
  return std::equal(vecA.begin() + offset, vecA.begin() + offset + length, vecB.begin() + offset);
}

std::string GetText(const std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t capacity) {
  if (offset >= vecBlock.size()) return {};
  // The capacity is cut to what is left of the block, so a field without a terminator ends at its
  // capacity or at the block's end, whichever comes first.
  capacity = std::min(capacity, vecBlock.size() - offset);
  const auto* p = reinterpret_cast<const char*>(vecBlock.data() + offset);
  std::size_t length = 0;
  while (length < capacity && p[length] != '\0') ++length;
  return std::string(p, length);
}

bool SetText(std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t capacity, const std::string& strText) {
  // One byte is kept for the terminator: a 16-byte field takes 15 characters at most. A longer
  // text is refused whole and the block stays as it was.
  if (!Fits(vecBlock, offset, capacity) || strText.size() + 1 > capacity) return false;
  // The whole field is cleared first; the tail of a longer old text would otherwise stay behind
  // the terminator and make SameBytes report a change.
  std::fill_n(vecBlock.begin() + offset, capacity, 0);
  std::copy(strText.begin(), strText.end(), vecBlock.begin() + offset);
  return true;
}

std::u16string GetWideText(const std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t nChars) {
  std::u16string strText;
  for (std::size_t i = 0; i < nChars; ++i) {
    // Past the end of the block Get16 gives 0, which ends the text just as a terminator does.
    const char16_t ch = static_cast<char16_t>(Get16(vecBlock, offset + 2 * i));
    if (ch == 0) break;
    strText.push_back(ch);
  }
  return strText;
}

// Unlike SetText, this cuts a text that is too long. nFieldChars is the size of the field in
// units, terminator included, and must be at least 1 because 1 is subtracted from it unsigned.
void SetWideText(std::vector<uint8_t>& vecBlock, std::size_t offset, std::size_t nFieldChars, std::size_t nMaxChars,
                 const std::u16string& strText) {
  if (!Fits(vecBlock, offset, 2 * nFieldChars)) return;
  std::fill_n(vecBlock.begin() + offset, 2 * nFieldChars, 0);
  std::size_t length = std::min({strText.size(), nMaxChars, nFieldChars - 1});
  // A high surrogate whose partner would be cut off goes too.
  if (length > 0 && length < strText.size() && strText[length - 1] >= 0xD800 && strText[length - 1] <= 0xDBFF)
    --length;
  for (std::size_t i = 0; i < length; ++i) Set16(vecBlock, offset + 2 * i, strText[i]);
}

std::u16string Utf16Of(const std::string& strUtf8) {
  std::u16string strOut;
  std::size_t i = 0;
  const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(strUtf8[k]); };
  while (i < strUtf8.size()) {
    const uint8_t b0 = byte(i);
    uint32_t dwCode = 0xFFFD;
    // These defaults stand for a sequence that fails the tests below: U+FFFD is written and one
    // byte skipped, so decoding picks up again at the very next byte.
    std::size_t length = 1;
    if (b0 < 0x80) {
      dwCode = b0;
    } else {
      const std::size_t need = b0 >= 0xF0 && b0 < 0xF5 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
      if (need != 0 && i + need <= strUtf8.size()) {
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4
        // bytes. E2 82 AC gives 2, then 0x82, then 0x20AC.
        uint32_t dwValue = b0 & (0x7F >> need);
        bool bGood = true;
        for (std::size_t k = 1; k < need; ++k) {
          if ((byte(i + k) & 0xC0) != 0x80) bGood = false;
          dwValue = dwValue << 6 | (byte(i + k) & 0x3F);
        }
        // A value that a shorter sequence could hold is refused: E0 80 AF decodes to 0x2F, below
        // 0x800, and so becomes U+FFFD.
        const uint32_t dwMinimum = need == 2 ? 0x80 : need == 3 ? 0x800 : 0x10000;
        if (bGood && dwValue >= dwMinimum && dwValue <= 0x10FFFF && !(dwValue >= 0xD800 && dwValue <= 0xDFFF)) {
          dwCode = dwValue;
          length = need;
        }
      }
    }
    if (dwCode >= 0x10000) {
      // Codes above 0xFFFF need a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits 0x3D
      // give D83D and lower bits 0x200 give DE00.
      strOut.push_back(static_cast<char16_t>(0xD800 + ((dwCode - 0x10000) >> 10)));
      strOut.push_back(static_cast<char16_t>(0xDC00 + ((dwCode - 0x10000) & 0x3FF)));
    } else {
      strOut.push_back(static_cast<char16_t>(dwCode));
    }
    i += length;
  }
  return strOut;
}

std::string Utf8Of(const std::u16string& strUtf16) { return NvrCommon::Utf16ToUtf8(strUtf16); }

// The count is compared as 64 bits before it is narrowed, so a huge value becomes kMaxChannels
// instead of wrapping; zero and negative counts become 1.
int32_t ClampChannelCount(int64_t nCount) {
  return nCount < 1 ? 1 : (nCount > static_cast<int64_t>(kMaxChannels) ? static_cast<int32_t>(kMaxChannels)
                                                                       : static_cast<int32_t>(nCount));
}

}  // namespace CameraConfig
