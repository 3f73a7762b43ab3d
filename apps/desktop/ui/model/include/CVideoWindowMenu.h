#pragma once

// Which context menu a video window opens and how its items read, from the window's state:
// no device, no menu; a device without video, menu 149 ("IDR_MENU3": delete, start reconnect);
// a device with video, menu 148 ("IDR_MENU2") with the float item named for docking or floating,
// the detail-settings item for a device reached through the adapter (nPort above 15) or the
// remote-replay and sound items for a P2P device, and one of each pair of record and stream items
// greyed.

#include <cstdint>
#include <string>
#include <vector>

namespace OrvaneUi {

struct VideoWindowState {
  bool bHasDevice = false;
  bool bVideoOn = false;
  bool bFloating = false;
  int32_t nPort = 5050;
  bool bSoundOn = false;
  bool bRecordOn = false;
  bool bSubShown = true;
  // The device gave no sub stream: the window shows its main stream and cannot switch.
  bool bNoSubStream = false;
};

struct MenuItemSpec {
  int32_t nCommandId = 0;
  std::string strDefaultText;  // the built-in text, before the language table
  std::string strTextId;       // when not empty: the text is this language text
  bool bEnabled = true;
};

struct MenuSpec {
  int32_t nMenuId = 0;  // 148, 149, or 0 for no menu
  std::string strMenuName;  // "IDR_MENU2" or "IDR_MENU3"
  std::vector<MenuItemSpec> vecItems;
  const MenuItemSpec* Find(int32_t nCommandId) const;
};

MenuSpec BuildVideoWindowMenu(const VideoWindowState& stState);

}  // namespace OrvaneUi
