/*
 * Supplies the words a pane shows and the effect each player status has on it. Callers pass
 * English texts, which double as lookup keys into a table with two Chinese forms. paneStatusView()
 * turns a status number into a text and flags, which CPlayerWindow::applyStatus() then carries
 * out.
 */
#include "ViewerPaneTexts.h"

#include <cstring>

namespace LumiraView {

namespace {

struct LanguageRow {
  const char* pszEnglish;
  const char* pszSimplified;
  const char* pszTraditional;
};

// Keys are compared exactly, so the full-width mark in "Device is not online！" and the trailing
// space in "Open ! " must be the same in the calling code, or the text stays English.
const LanguageRow kLanguageTable[] = {
    {"Connecting...", "正在连接", "連接中"},
    {"Video Connect failed!", "连接视频失败!", "影像連線失敗!"},
    {"Repeated login!", "用户已登录!", "用戶已登錄!"},
    {"Connect number is too much!", "连接数过多!", "連接數過多!"},
    {"No permission!", "权限不足!", "權限不足!"},
    {"The area number can't be more than ", "区域数量不能超过", "區域數量不能超過"},
    {"Snapshot failed", "抓拍失败", "拍照失敗"},
    {"Snapshot success ", "抓拍成功 ", "拍照成功"},
    {"Open", "打开", "打開"},
    {"Open folder", "打开文件夹", "開啟資料夾"},
    {"Receive video data failed", "获取视频数据失败", "影像資料接收失敗"},
    {"Video session closed", "视频会话已关闭", "影像對話框關閉"},
    {"Record Path:", "录像存储路径:", "錄影存儲路徑:"},
    {"Restore Panorama", "恢复全景", "恢復全景"},
    {"Full Screen", "全屏预览", "全屏預覽"},
    {"Exit Full Screen", "退出全屏", "退出全屏"},
    {"Username or password is incorrect!", "用户名或密码错误！", "使用者名或密碼錯誤！"},
    {"Device is not online！", "设备不在线！", "設備不線上！"},
    {"Capture failed!", "抓拍失败！", "抓拍失敗！"},
    {"Capture success,", "抓拍成功,", "抓拍成功,"},
    {"Open ! ", "打开！", "打開！"},
    {"Loading......", "缓冲中......", "緩衝中......"},
    {"Record failed: the file cannot be created", "录像失败：无法创建文件", "錄影失敗：無法建立檔案"},
    {"Record failed: the file cannot be written (disk full?)", "录像失败：无法写入文件（磁盘已满？）",
     "錄影失敗：無法寫入檔案（磁碟已滿？）"},
    {"Record failed", "录像失败", "錄影失敗"},
};

}  // namespace

// Language 2 gives the simplified text and 10 the traditional one. Any other number, or a text
// without a row, gives the English text back.
std::string translateViewerText(const std::string& strEnglish, int32_t iLanguage) {
  if (iLanguage != 2 && iLanguage != 10) return strEnglish;
  for (const LanguageRow& row : kLanguageTable)
    if (strEnglish == row.pszEnglish) return iLanguage == 2 ? row.pszSimplified : row.pszTraditional;
  return strEnglish;
}

std::string recordFailureText(int32_t iFailure, int32_t iLanguage) {
  switch (iFailure) {
    case -153: return translateViewerText("Record failed: the file cannot be created", iLanguage);
    case -155: return translateViewerText("Record failed: the file cannot be written (disk full?)", iLanguage);
    // Codes without a text of their own show their number: -7 in English gives "Record failed
    // (-7)".
    default: return translateViewerText("Record failed", iLanguage) + " (" + std::to_string(iFailure) + ")";
  }
}

// The initialisers are positional, so each row must follow the field order of PaneStatusView.
// Where applyStatus() shows the text, it turns null into an empty one.
PaneStatusView paneStatusView(int32_t iStatus) {
  constexpr const char* kFailed = "Video Connect failed!";
  switch (iStatus) {
    case 1: return {nullptr, true, true, false, false, true};
    case 3: return {kFailed, false, true, true, false, false};
    case 4: return {kFailed, false, true, false, false, false};
    case 5: return {"Video session closed!", false, true, true, false, false};
    case 6: return {"", false, true, false, false, false};
    case 7: return {"Username or password is incorrect!", false, true, true, false, false};
    case 8: return {kFailed, false, true, true, false, false};
    case 9: return {"Receive video data failed", false, true, true, false, false};
    case 10: return {"Receive video data failed", false, true, false, false, false};
    case 11: return {"Device is not online！", false, true, true, false, false};
    case 12: return {kFailed, false, true, false, false, false};
    case 13:
    case 14: return {kFailed, false, true, true, false, false};
    case 16: return {"Connect number is too much!", false, true, true, false, false};
    case 20: return {"", false, true, false, true, false};
    // With all flags false, this row asks applyStatus() for no change beyond the text.
    case 0xFF01: return {"Loading......", false, false, false, false, false};
    case 0xFF02: return {nullptr, true, true, false, false, false};
    // An unlisted status is treated like 6, with an empty text.
    default: return {"", false, true, false, false, false};
  }
}

}  // namespace LumiraView
