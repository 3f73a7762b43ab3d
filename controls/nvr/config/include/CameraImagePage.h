#pragma once

// The camera image page without Qt: what the page shows for one channel, the switches and lists
// that write copy A of the picture block at once, the copy of one channel's settings to others,
// and the channel title with its rendered bitmap. The page sends nothing; the block goes out with
// the save of all settings. Channels beyond the block's 16 records are ignored.

#include <cstdint>
#include <string>

#include "ClientConfigTypes.h"
#include "ICiu.h"

namespace NvrConfig {

struct tagImagePageView {
  bool bSourceBound = false;   // false: only the channel list and the "not bound" notice
  bool bAllSettings = false;   // false: only the display parameter row
  std::string strName;         // the title of the name record in use, UTF-8
  int32_t nMaskPosition = 1;   // 0 on, 1 off
  int32_t nLossPosition = 1;   // 0 on, 1 off
  int32_t nMotionPosition = 0; // 0 off, 1..3 sensitivity 2, 1, 0
  int32_t nOsdPosition = 0;    // ShowOsd & 3
  bool bMaskButton = false;
  bool bLossButton = false;
  bool bMotionButton = false;
  bool bOsdButton = false;
};

// The copy target list: position 0 all channels, position p channel p - 1.
constexpr int32_t kCopyToAllChannels = 0;

class CCameraImageModel {
 public:
  // False for a channel outside 0..min(channel count, 16) - 1.
  static bool IsChannel(int32_t nChannel);
  static tagImagePageView Fill(int32_t nChannel);

  // The lists, written into copy A at once.
  static void SetMask(int32_t nChannel, int32_t nPosition);
  static void SetVideoLoss(int32_t nChannel, int32_t nPosition);
  static void SetMotion(int32_t nChannel, int32_t nPosition);
  static void SetOsd(int32_t nChannel, int32_t nPosition);
  // The name edit: the title text only (cut to 20 characters).
  static void SetName(int32_t nChannel, const std::string& strUtf8);
  // The title and its font: the text goes in first, then the bitmap is rendered with the font.
  // null on success (bitmap, size, font fields and the channel's font entry replaced), else the
  // key of the message; the text stays, the old bitmap and font stay.
  static const char* RenameWithFont(NCL::ICiu& ciu, int32_t nChannel, const std::string& strUtf8,
                                    const LatticeFont& stFont);
  // Copies the display, video-loss, motion, mask and OSD records of the channel to the target
  // (kCopyToAllChannels or channel + 1); the titles are never copied. Nothing for the source.
  static void CopyToChannels(int32_t nChannel, int32_t nTarget);
};

// At most the name field's 20 characters of a UTF-8 text as 16-bit units, whole characters.
std::u16string TitleUnits(const std::string& strUtf8);

}  // namespace NvrConfig
