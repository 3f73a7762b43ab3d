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
    {4158, {"启动升级失败！", "Starting the upgrade failed!", "啟動升級失敗！"}},
    {4165, {"空闲", "Idle", "空閒"}},
    {4211, {"选择文件夹路径", "Choose a folder", "選擇文件夾路徑"}},
    {4241, {"正常", "Normal", "正常"}},
    {4388, {"%04d-%02d-%02d %s %s %02d:%02d:%02d ", "%04d-%02d-%02d %s %s %02d:%02d:%02d ",
            "%04d-%02d-%02d %s %s %02d:%02d:%02d "}},
    {4406, {"星期一", "Monday", "星期一"}},
    {4407, {"星期二", "Tuesday", "星期二"}},
    {4408, {"星期三", "Wednesday", "星期三"}},
    {4409, {"星期四", "Thursday", "星期四"}},
    {4410, {"星期五", "Friday", "星期五"}},
    {4411, {"星期六", "Saturday", "星期六"}},
    {4412, {"星期日", "Sunday", "星期日"}},
    {4589, {"%04d-%02d-%02d %s %02d:%02d:%02d ", "%04d-%02d-%02d %s %02d:%02d:%02d ",
            "%04d-%02d-%02d %s %02d:%02d:%02d "}},
    {4620, {"设备编号输入范围是0-99, 请重新再输", "The device number is 0-99, please enter it again",
            "設備編號輸入範圍是0-99, 請重新再輸"}},
    // The disk group types and the group name of the disk pages.
    {4646, {"普通", "Normal", "普通"}},
    {4647, {"报警", "Alarm", "報警"}},
    {4648, {"冗余", "Redundant", "冗餘"}},
    {4649, {"备份", "Backup", "備份"}},
    {4650, {"（保留）", "(reserved)", "（保留）"}},
    {4651, {"（保留）", "(reserved)", "（保留）"}},
    {4652, {"（保留）", "(reserved)", "（保留）"}},
    {4653, {"（保留）", "(reserved)", "（保留）"}},
    {4654, {"%s盘组", "%s disk group", "%s盤組"}},
    // The question of the camera's functions page before it clears the storage switch.
    {4691, {"时间范围是（5 - 30）秒,请重新输入", "The interval is 5 to 30 seconds; please enter it again.",
            "時間範圍是（5 - 30）秒,請重新輸入"}},
    {4694, {"此设置将导致设备重启,而且需要重新打开IE", "This setting restarts the device, and the browser must be opened again",
            "此設置將導致設備重啟,而且需要重新打開IE"}},
    // The device log page's event names.
    {4701, {"系统升级", "System upgrade", "系統升級"}},
    {4702, {"云台控制", "PTZ control", "雲台控制"}},
    {4703, {"非法关机", "Abnormal shutdown", "非法關機"}},
    {4704, {"正常关机", "Shutdown", "正常關機"}},
    {4705, {"开机", "Power on", "開機"}},
    {4706, {"远程重启", "Remote reboot", "遠程重啟"}},
    {4707, {"消警", "Alarm cleared", "消警"}},
    {4708, {"录像时间表设置", "Record schedule", "錄像時間表設置"}},
    {4709, {"普通设置", "General settings", "普通設置"}},
    {4710, {"编码设置", "Encoding", "編碼設置"}},
    {4711, {"网络设置", "Network", "網絡設置"}},
    {4712, {"服务器设置", "Servers", "服務器設置"}},
    {4713, {"移动侦测设置", "Motion detection", "移動偵測設置"}},
    {4714, {"云台解码器设置", "PTZ decoder", "雲台解碼器設置"}},
    {4715, {"恢复默认设置", "Factory settings", "恢復默認設置"}},
    {4716, {"设置显示设备参数", "Display device", "設置顯示設備參數"}},
    {4717, {"显示模式设置", "Display mode", "顯示模式設置"}},
    {4718, {"图像颜色设置", "Image colour", "圖像顏色設置"}},
    {4719, {"自动维护设置", "Automatic maintenance", "自動維護設置"}},
    {4720, {"报警输出设置", "Alarm outputs", "報警輸出設置"}},
    {4721, {"报警输入设置", "Alarm inputs", "報警輸入設置"}},
    {4722, {"功能定制设置", "Custom functions", "功能定制設置"}},
    {4723, {"导入云台协议", "PTZ protocol imported", "導入雲台協議"}},
    {4724, {"导出云台协议", "PTZ protocol exported", "導出雲台協議"}},
    {4725, {"导入参数配置", "Configuration imported", "導入參數配置"}},
    {4726, {"导出参数配置", "Configuration exported", "導出參數配置"}},
    {4727, {"异常参数配置", "Exception settings", "異常參數配置"}},
    {4728, {"启动手动录像", "Manual recording started", "啟動手動錄像"}},
    {4729, {"启动自动录像", "Automatic recording started", "啟動自動錄像"}},
    {4730, {"停止结束", "Recording stopped", "停止結束"}},
    {4731, {"添加用户", "User added", "添加用戶"}},
    {4732, {"删除用户", "User deleted", "刪除用戶"}},
    {4733, {"修改用户资料", "User changed", "修改用戶資料"}},
    {4734, {"用户登录", "Login", "用戶登錄"}},
    {4735, {"用户登出", "Logout", "用戶登出"}},
    {4736, {"移动侦测开始", "Motion started", "移動偵測開始"}},
    {4737, {"移动侦测结束", "Motion ended", "移動偵測結束"}},
    {4738, {"报警输入开始", "Alarm input started", "報警輸入開始"}},
    {4739, {"IP冲突", "Address conflict", "IP衝突"}},
    {4740, {"硬盘满", "Disk full", "硬盤滿"}},
    {4741, {"硬盘出错", "Disk error", "硬盤出錯"}},
    {4742, {"非法访问", "Illegal access", "非法訪問"}},
    {4743, {"信号丢失", "Video lost", "信號丟失"}},
    {4744, {"信号恢复", "Video restored", "信號恢復"}},
    {4745, {"网线断", "Network cable cut", "網線斷"}},
    {4746, {"分区格式化", "Partition formatted", "分區格式化"}},
    {4747, {"添加分区", "Partition added", "添加分區"}},
    {4748, {"删除分区", "Partition deleted", "刪除分區"}},
    {4749, {"卸载硬盘", "Disk unmounted", "卸載硬盤"}},
    {4750, {"磁盘分组管理", "Disk groups", "磁盤分組管理"}},
    {6010, {"连接成功", "Connected", "連接成功"}},
    {6011, {"连接失败", "Connection failed", "連接失敗"}},
    {6012, {"网络断开", "Network lost", "網絡斷開"}},
    {6013, {"网络恢复", "Network restored", "網絡恢復"}},
    {6014, {"主动断开", "Disconnected", "主動斷開"}},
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
