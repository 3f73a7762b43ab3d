#include "CVideoWindowMenu.h"

#include <algorithm>

#include "ShellIds.h"

namespace OrvaneUi {

const MenuItemSpec* MenuSpec::Find(int32_t nCommandId) const {
  for (const MenuItemSpec& stItem : vecItems) {
    if (stItem.nCommandId == nCommandId) return &stItem;
  }
  return nullptr;
}

MenuSpec BuildVideoWindowMenu(const VideoWindowState& stState) {
  MenuSpec stMenu;
  if (!stState.bHasDevice) return stMenu;
  if (!stState.bVideoOn) {
    stMenu.nMenuId = 149;
    stMenu.strMenuName = "IDR_MENU3";
    stMenu.vecItems = {{kCmdDeleteDevice, "删除设备"}, {kCmdStartReconnect, "启动重连"}};
    return stMenu;
  }
  stMenu.nMenuId = 148;
  stMenu.strMenuName = "IDR_MENU2";
  stMenu.vecItems = {
      {kCmdDeleteDevice, "删除设备"},   {kCmdStartRecord, "启动录像"},
      {kCmdStopRecord, "停止录像"},     {kCmdSnapshot, "抓拍图像"},
      {kCmdDetailSettings, "详细设定"}, {kCmdFloatWindow, "浮动窗口"},
      {kCmdMainStream, "主码流"},       {kCmdSubStream, "子码流"},
      {kCmdSound, "开启声音"},
  };
  auto Item = [&stMenu](int32_t nId) -> MenuItemSpec& {
    return *std::find_if(stMenu.vecItems.begin(), stMenu.vecItems.end(),
                         [nId](const MenuItemSpec& s) { return s.nCommandId == nId; });
  };
  Item(kCmdFloatWindow).strTextId = stState.bFloating ? "IDS_CANCEL_FLOAT" : "IDS_FLOAT_WINDOW";
  if (stState.nPort > 15) {
    Item(kCmdDetailSettings).strTextId = "IDS_DETAIL_SET";
    stMenu.vecItems.erase(std::remove_if(stMenu.vecItems.begin(), stMenu.vecItems.end(),
                                         [](const MenuItemSpec& s) { return s.nCommandId == kCmdSound; }),
                          stMenu.vecItems.end());
  } else {
    Item(kCmdDetailSettings).strTextId = "IDS_REMOTE_REPLY";
    Item(kCmdSound).strTextId = stState.bSoundOn ? "IDS_CLOSE_VOLUME" : "IDS_OPEN_VOLUME";
  }
  (stState.bRecordOn ? Item(kCmdStartRecord) : Item(kCmdStopRecord)).bEnabled = false;
  (stState.bSubShown ? Item(kCmdSubStream) : Item(kCmdMainStream)).bEnabled = false;
  if (stState.bNoSubStream) Item(kCmdSubStream).bEnabled = false;
  return stMenu;
}

}  // namespace OrvaneUi
