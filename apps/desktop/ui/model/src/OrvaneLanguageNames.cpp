#include "OrvaneLanguageNames.h"

#include "ShellIds.h"

namespace OrvaneUi {

namespace {

constexpr const char* kModule = "Orvane";

struct SplitBarTooltip {
  int32_t nControlId;
  const char* pszTextName;
};

// One text per button: the split counts as the grid lays them out, the page buttons, the order
// reset and the full-screen pair.
constexpr SplitBarTooltip kSplitBarTooltips[] = {
    {kBtnFullScreen, "IDS_SCREEN_FULL"}, {kBtnNormalScreen, "IDS_SCREEN_NORMAL"},
    {1028, "IDS_SPLIT_4"},  {1029, "IDS_SPLIT_9"},  {1030, "IDS_SPLIT_12"}, {1031, "IDS_SPLIT_16"},
    {1032, "IDS_SPLIT_25"}, {1033, "IDS_SPLIT_36"}, {1034, "IDS_SPLIT_42"}, {1035, "IDS_SPLIT_64"},
    {kBtnPreviousPage, "IDS_PAGE_PREV"}, {kBtnNextPage, "IDS_PAGE_NEXT"}, {kBtnResetOrder, "IDS_ORDER_RESET"},
};

std::vector<std::string> TextNames() {
  std::vector<std::string> vecNames = {
      "IDS_ADD", "IDS_ADD_DEVICE", "IDS_ADD_IPC", "IDS_ADD_NVR_CHANNEL", "IDS_ALARM_MOTION", "IDS_ALL_DEVICE",
      "IDS_CANCEL", "IDS_CANCEL_FLOAT", "IDS_CAPACITY", "IDS_CHANNEL_MOTION", "IDS_CHANNEL_NUM",
      "IDS_CLOSE_VOLUME", "IDS_COMMAND_PORT", "IDS_CONFIG_DEVICE", "IDS_CONTINUE", "IDS_CPU_RATE", "IDS_CREATE",
      "IDS_CURRENT_USER", "IDS_DELETE", "IDS_DELETE_DEVICE", "IDS_DETAIL_SET", "IDS_DETECT_DEVICE",
      "IDS_DEVICE", "IDS_DEVICE_CHANNEL", "IDS_DEVICE_CHECK_TIME", "IDS_DEVICE_CLOUDID",
      "IDS_DEVICE_COUNT_LIMIT", "IDS_DEVICE_DIAGNOSE", "IDS_DEVICE_INFO", "IDS_DEVICE_IP",
      "IDS_DEVICE_LINKAGE_AREA_SET", "IDS_DEVICE_LINKAGE_CONFIG", "IDS_DEVICE_MAC", "IDS_DEVICE_MANAGE",
      "IDS_DEVICE_NAME", "IDS_DEVICE_OFFLINE", "IDS_DEVICE_ONLINE", "IDS_DEVICE_SOFT_VERSION",
      "IDS_DEVICE_STATE", "IDS_DEVICE_SYS_PAGE_FILEERR01", "IDS_DEVICE_SYS_PAGE_FILEERR02",
      "IDS_DEVICE_SYS_PAGE_FILEERR03", "IDS_DEVICE_SYS_PAGE_FILEERR04", "IDS_DEVICE_SYS_TIP1",
      "IDS_DEVICE_TYPE", "IDS_DEVICE_UPDATE", "IDS_DEVICE_UPDATE_SUCCESS", "IDS_DEVSTATE_LINKED",
      "IDS_DEVSTATE_LINKERR", "IDS_DEVSTATE_LINKERR_1", "IDS_DEVSTATE_LINKERR_2", "IDS_DEVSTATE_LINKERR_3",
      "IDS_DEVSTATE_LINKERR_4", "IDS_DEVSTATE_LINKERR_5", "IDS_DEVSTATE_LINKERR_6", "IDS_DEVSTATE_LINKING",
      "IDS_DEVSTATE_NAME", "IDS_DEVSTATE_REASON", "IDS_DEVSTATE_STATE", "IDS_DIAGNOSE",
      "IDS_DIALOG_CHANNEL_NUM", "IDS_DIALOG_CLOUND_ID", "IDS_DIALOG_CMD_PORT", "IDS_DIALOG_DEVICE_IP",
      "IDS_DISABLE", "IDS_DISK_ID", "IDS_DISK_WRITE_FAULT", "IDS_DISK_WRITE_RESTORE", "IDS_DOWNLOAD_SPEED",
      "IDS_EDIT", "IDS_EDIT_DEVICE", "IDS_ENABLE", "IDS_FAILEDUPGRADE", "IDS_FAULT", "IDS_FAULT_INFO",
      "IDS_FILE_NAME", "IDS_FILE_TIME_LENGTH", "IDS_FIND", "IDS_FLOAT_WINDOW", "IDS_HAVE_LOCK", "IDS_IDLE",
      "IDS_INFOEDITION", "IDS_INFONOWIP", "IDS_INFOSOFTWAREVER", "IDS_ITEM_TIP1", "IDS_ITEM_TIP2",
      "IDS_LINK_DELETE_TIP", "IDS_LINK_ERROR2", "IDS_LINK_ISENABLE", "IDS_LINK_PLAN", "IDS_LINK_RECORD",
      "IDS_LINK_RECORD_END_AUTO", "IDS_LINK_RECORD_END_DELAY", "IDS_LINK_SET", "IDS_LOCK", "IDS_LOGINFAIL",
      "IDS_LOG_QUERY", "IDS_LOG_TYPE1", "IDS_LOG_TYPE2", "IDS_LOG_TYPE3", "IDS_MANUAL_ADD", "IDS_MEMORY_RATE",
      "IDS_MODIFY", "IDS_MODIFY_DEVICE_IP", "IDS_MODIFY_DEVICE_NAME", "IDS_MSGCFGFAIL", "IDS_MSGGWERR",
      "IDS_MSGIPERR", "IDS_MSGMASKERR", "IDS_NETWORK_DEVICE", "IDS_NET_ERROR", "IDS_NEXT", "IDS_OK",
      "IDS_OPEN_VOLUME", "IDS_OPERATELIST_INDEX", "IDS_OPERATELIST_OPERATE", "IDS_OPERATELIST_OPERATE_INFO",
      "IDS_OPERATELIST_TIME", "IDS_OPERATELIST_USER", "IDS_OPTIONS", "IDS_ORDER_ID", "IDS_OUTPUT",
      "IDS_PARAM_SET", "IDS_PAUSE", "IDS_PIC_INFO", "IDS_PIC_SNAP", "IDS_PLAN_CHANNEL", "IDS_PLAN_STATE",
      "IDS_PREV", "IDS_PREV_SNAP", "IDS_PROMPT", "IDS_PROMPT_DELETE_ALL_ASK", "IDS_PROMPT_STOP_ALL_RECORD_ASK",
      "IDS_PROTOCOL_VEXONET", "IDS_PROTOCOL_ONVIF", "IDS_PROTOCOL_PRIVATE", "IDS_QUERY", "IDS_QUICK_ADD",
      "IDS_QUIT", "IDS_RECONNECT_TIME", "IDS_RECORD_ALARM", "IDS_RECORD_ALL_START", "IDS_RECORD_ALL_STOP",
      "IDS_RECORD_BUTTON_OFF", "IDS_RECORD_BUTTON_ON", "IDS_RECORD_CONTROL", "IDS_RECORD_FULL",
      "IDS_RECORD_MANUAL", "IDS_RECORD_MOTION", "IDS_RECORD_NORMAL", "IDS_RECORD_OFF", "IDS_RECORD_ON",
      "IDS_RECORD_PATH", "IDS_RECORD_PLAN", "IDS_RECORD_REPLY", "IDS_RECORD_SET", "IDS_RECORD_TIME",
      "IDS_RECORD_TYPE", "IDS_REMAIN_SPACE", "IDS_REMEMBER_PASSWORD", "IDS_REMOTE_REPLY", "IDS_REPLAY",
      "IDS_SAVE", "IDS_SENSITIVITY_DISABLE", "IDS_SENSITIVITY_HIGH", "IDS_SENSITIVITY_LOW",
      "IDS_SENSITIVITY_MIDDLE", "IDS_SET_DEVICE_CONFIG", "IDS_SNAP_PATH", "IDS_START_OVER", "IDS_START_UPDATE",
      "IDS_STATE", "IDS_STOP", "IDS_STORAGE_SET", "IDS_SUCCEEDUPGRADE", "IDS_SYSTEM_NAME", "IDS_SYSTEM_PARAM",
      "IDS_SYSTEM_USER_CHECK", "IDS_SYSTEM_VERSION", "IDS_TIP_ADD_IPC_NOW", "IDS_TIP_CHANNEL_NOT_SELECT",
      "IDS_TIP_CLOULDID_NOT_EMPTY", "IDS_TIP_DEVICE_CHANNEL", "IDS_TIP_DEVICE_IP",
      "IDS_TIP_DEVICE_IP_OTHER_NETWORK", "IDS_TIP_DEVICE_NOT_SELECT", "IDS_TIP_LINK_CHANNEL",
      "IDS_TIP_LINK_NAME_EXIST", "IDS_TIP_MOTION_CHANNEL_EDIT", "IDS_TIP_PASSWORD_NEW_ADD_CONFIRM_DIFFERENCE",
      "IDS_TIP_PASSWORD_WRONG", "IDS_TIP_RECORD_NOT_SELECT_DISK", "IDS_TIP_RECORD_NOW",
      "IDS_TIP_RECORD_NO_DEVICE", "IDS_TIP_RECORD_PLAN_EDIT", "IDS_TIP_RECORD_STOP_NO_DEVICE",
      "IDS_TIP_RECORD_STOP_SUCCESS", "IDS_TIP_RECORD_SUCCESS", "IDS_TIP_SAVE_SUCCESS",
      "IDS_TIP_SELECT_REPLAY_FILE", "IDS_TIP_USERNAME_OR_PASSWORD_WRONG", "IDS_TIP_WHETHER_OR_NOT_DELETE",
      "IDS_UPGRADINGPERCENT", "IDS_UPLOAD_SPEED", "IDS_USER_LOGIN", "IDS_USER_LOGOUT", "IDS_WHETHER_RECORD",
  };
  for (const SplitBarTooltip& stTooltip : kSplitBarTooltips) vecNames.emplace_back(stTooltip.pszTextName);
  return vecNames;
}

}  // namespace

const std::vector<std::string>& OrvaneTextNames() {
  static const std::vector<std::string> vecNames = TextNames();
  return vecNames;
}

const std::vector<std::string>& OrvaneDialogNames() {
  static const std::vector<std::string> vecNames = {
      "IDD_ADD_DEVICE_DLG",    "IDD_ADD_LINK_CREATE_DLG", "IDD_ADD_LINK_RECORD_DLG", "IDD_ADD_LINK_SET_DLG",
      "IDD_ADD_NVR_CHANNEL_DLG", "IDD_CONFIG_DIALOG",     "IDD_DEVICE_MANAGE_DLG",   "IDD_DEVICE_UPDATE_DLG",
      "IDD_LINK_SET_DLG",      "IDD_LOG_QUERY_DLG",       "IDD_PLAN_DLG",            "IDD_QUICK_ADD_DLG",
      "IDD_RECORD_CONFIG_DLG", "IDD_RECORD_SET_DLG",      "IDD_SYSTEM_PARAM_DLG",
  };
  return vecNames;
}

const std::vector<std::string>& OrvaneMenuNames() {
  static const std::vector<std::string> vecNames = {"IDR_MENU2", "IDR_MENU3"};
  return vecNames;
}

const char* SplitBarTooltipName(int32_t nControlId) {
  for (const SplitBarTooltip& stTooltip : kSplitBarTooltips) {
    if (stTooltip.nControlId == nControlId) return stTooltip.pszTextName;
  }
  return nullptr;
}

MissingLanguageNames FindMissingLanguageNames(const Orvane::CLanguageRes& language) {
  MissingLanguageNames stMissing;
  for (const std::string& strName : OrvaneTextNames()) {
    if (language.GetString(kModule, strName).empty()) stMissing.vecTexts.push_back(strName);
  }
  for (const std::string& strName : OrvaneDialogNames()) {
    if (!language.GetDialogTexts(kModule, strName).bFound) stMissing.vecDialogs.push_back(strName);
  }
  for (const std::string& strName : OrvaneMenuNames()) {
    if (language.GetMenuTexts(kModule, strName).empty()) stMissing.vecMenus.push_back(strName);
  }
  return stMissing;
}

}  // namespace OrvaneUi
