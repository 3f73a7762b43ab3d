#include "ResourceStrings.h"

#include <algorithm>
#include <iterator>

namespace NvrCommon {

namespace {

struct tagResourceString {
  uint32_t dwId;
  const char* apszText[kResourceLanguageCount];
};

// Sorted by id. Ids from 4000 on, as the controls' windows use them.
constexpr tagResourceString kStrings[] = {
    {4003, {"错误", "Error", "錯誤"}},
    {4004, {"提示", "Prompt", "提示"}},
    {4090, {"非法数据", "Invalid data", "非法數據"}},
    {4211, {"选择文件夹路径", "Choose the folder", "選擇資料夾路徑"}},
    {4241, {"正常", "Normal", "正常"}},
    {4388, {"%04d-%02d-%02d %s %s %02d:%02d:%02d ", "%04d-%02d-%02d %s %s %02d:%02d:%02d ",
            "%04d-%02d-%02d %s %s %02d:%02d:%02d "}},
    {4589, {"%04d-%02d-%02d %s %02d:%02d:%02d ", "%04d-%02d-%02d %s %02d:%02d:%02d ",
            "%04d-%02d-%02d %s %02d:%02d:%02d "}},
    {4620, {"设备编号输入范围是0-99, 请重新再输", "The device number is 0-99, please enter it again",
            "設備編號輸入範圍是0-99, 請重新再輸"}},
    {7010, {"一月", "January", "一月"}},
    {7011, {"二月", "February", "二月"}},
    {7012, {"三月", "March", "三月"}},
    {7013, {"四月", "April", "四月"}},
    {7014, {"五月", "May", "五月"}},
    {7015, {"六月", "June", "六月"}},
    {7016, {"七月", "July", "七月"}},
    {7017, {"八月", "August", "八月"}},
    {7018, {"九月", "September", "九月"}},
    {7019, {"十月", "October", "十月"}},
    {7020, {"十一月", "November", "十一月"}},
    {7021, {"十二月", "December", "十二月"}},
    {7022, {"日", "Sun", "日"}},
    {7023, {"一", "Mon", "一"}},
    {7024, {"二", "Tue", "二"}},
    {7025, {"三", "Wed", "三"}},
    {7026, {"四", "Thu", "四"}},
    {7027, {"五", "Fri", "五"}},
    {7028, {"六", "Sat", "六"}},
    {7029, {"今天", "Today", "今天"}},
    {7030, {"日历", "Calendar", "日曆"}},
    {7065, {"下载图片失败", "The picture download failed", "下載圖片失敗"}},
    {7090, {"已锁定", "Locked", "已鎖定"}},
    {7091, {"未锁定", "Not locked", "未鎖定"}},
    {7100, {"打开文件夹", "Open folder", "打開資料夾"}},
};

constexpr bool IsSortedById() {
  for (std::size_t i = 1; i < std::size(kStrings); ++i) {
    if (kStrings[i - 1].dwId >= kStrings[i].dwId) return false;
  }
  return true;
}
static_assert(IsSortedById(), "the string table is sorted by id, each id once");

}  // namespace

const char* FindResourceString(uint32_t dwId, int32_t iLanguageIndex) {
  if (iLanguageIndex < 0 || iLanguageIndex >= kResourceLanguageCount) return nullptr;
  const auto* pEnd = std::end(kStrings);
  const auto* p = std::lower_bound(std::begin(kStrings), pEnd, dwId,
                                   [](const tagResourceString& s, uint32_t id) { return s.dwId < id; });
  if (p == pEnd || p->dwId != dwId) return nullptr;
  return p->apszText[iLanguageIndex];
}

}  // namespace NvrCommon
