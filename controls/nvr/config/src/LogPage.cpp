/*
 * Queries the device's history log, pages through the records and writes them out as an HTML
 * table. CLogQuery::Query takes a condition made by BuildLogCondition, pulls the records into
 * memory and sets the page count; the page methods then only move an index, and PageRows formats
 * the records of that page. Formatting looks the minor type up in the event table and lets the
 * major type decide the layout of the line. The screen rows and the HTML export share LogTimeText
 * and FormatLogDetail, so a change to either shows in both.
 */
#include "LogPage.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "ControlText.h"
#include "ControlUtilities.h"

namespace NvrConfig {

namespace {

template <std::size_t N>
std::string Field(const char (&acField)[N]) {
  return NvrCommon::BoundedText(acField, N);
}

// "name[address]", the brackets only with an address.
std::string UserPart(const LogQueryEntry& stEntry) {
  std::string strUser = Field(stEntry.m_szUserName);
  const std::string strAddress = Field(stEntry.m_szUserIP);
  if (!strAddress.empty()) strUser += "[" + strAddress + "]";
  return strUser;
}

// An unknown event gives an empty name, not an error, so the rest of the line, separators
// included, is still shown.
std::string EventName(const tagLogEvent* pEvent, const TextLookup& fnText) {
  return pEvent == nullptr ? std::string() : fnText(pEvent->pszKey);
}

bool IsOneOf(uint32_t dwCode, std::initializer_list<uint32_t> codes) {
  for (uint32_t dwOne : codes)
    if (dwOne == dwCode) return true;
  return false;
}

// Writes 14 digits and a terminator, so pszField needs room for 15 bytes. Zero padding keeps each
// part at a fixed place (month 3 becomes 03), which holds only while the year has four digits and
// the others at most two.
void PutTime(char* pszField, const tagLogTime& stTime) {
  char szText[32];
  std::snprintf(szText, sizeof szText, "%04d%02d%02d%02d%02d%02d", stTime.nYear, stTime.nMonth, stTime.nDay,
                stTime.nHour, stTime.nMinute, stTime.nSecond);
  std::memcpy(pszField, szText, 14);
  pszField[14] = '\0';
}

}  // namespace

// Maps minor type codes to a string id, a text key and a Chinese label. The key suffix is a
// running number and does not follow the code: 101 has suffix 008. kLogEventCount must match the
// number of rows, since a larger count would add zeroed entries that code 0 finds with a null key.
const std::array<tagLogEvent, kLogEventCount>& LogEventTable() {
  static const std::array<tagLogEvent, kLogEventCount> s_aEvents = {{
      {1, 4701, "IDS_INFO_LOG_QUERYTYPE_001", "系统升级"},
      {2, 4702, "IDS_INFO_LOG_QUERYTYPE_002", "云台控制"},
      {3, 4703, "IDS_INFO_LOG_QUERYTYPE_003", "非法关机"},
      {4, 4704, "IDS_INFO_LOG_QUERYTYPE_004", "正常关机"},
      {5, 4705, "IDS_INFO_LOG_QUERYTYPE_005", "开机"},
      {6, 4706, "IDS_INFO_LOG_QUERYTYPE_006", "远程重启"},
      {7, 4707, "IDS_INFO_LOG_QUERYTYPE_007", "消警"},
      {101, 4708, "IDS_INFO_LOG_QUERYTYPE_008", "录像时间表设置"},
      {102, 4709, "IDS_INFO_LOG_QUERYTYPE_009", "普通设置"},
      {103, 4710, "IDS_INFO_LOG_QUERYTYPE_010", "编码设置"},
      {104, 4711, "IDS_INFO_LOG_QUERYTYPE_011", "网络设置"},
      {105, 4712, "IDS_INFO_LOG_QUERYTYPE_012", "服务器设置"},
      {106, 4713, "IDS_INFO_LOG_QUERYTYPE_013", "移动侦测设置"},
      {107, 4714, "IDS_INFO_LOG_QUERYTYPE_014", "云台解码器设置"},
      {108, 4715, "IDS_INFO_LOG_QUERYTYPE_015", "恢复默认设置"},
      {109, 4716, "IDS_INFO_LOG_QUERYTYPE_016", "设置显示设备参数"},
      {110, 4717, "IDS_INFO_LOG_QUERYTYPE_017", "显示模式设置"},
      {111, 4718, "IDS_INFO_LOG_QUERYTYPE_018", "图像颜色设置"},
      {112, 4719, "IDS_INFO_LOG_QUERYTYPE_019", "自动维护设置"},
      {113, 4720, "IDS_INFO_LOG_QUERYTYPE_020", "报警输出设置"},
      {114, 4721, "IDS_INFO_LOG_QUERYTYPE_021", "报警输入设置"},
      {115, 4722, "IDS_INFO_LOG_QUERYTYPE_022", "功能定制设置"},
      {116, 4723, "IDS_INFO_LOG_QUERYTYPE_023", "导入云台协议"},
      {117, 4724, "IDS_INFO_LOG_QUERYTYPE_024", "导出云台协议"},
      {118, 4725, "IDS_INFO_LOG_QUERYTYPE_025", "导入参数配置"},
      {119, 4726, "IDS_INFO_LOG_QUERYTYPE_026", "导出参数配置"},
      {120, 4727, "IDS_INFO_LOG_QUERYTYPE_027", "异常参数配置"},
      {201, 4728, "IDS_INFO_LOG_QUERYTYPE_028", "启动手动录像"},
      {202, 4729, "IDS_INFO_LOG_QUERYTYPE_029", "启动自动录像"},
      {203, 4730, "IDS_INFO_LOG_QUERYTYPE_030", "停止结束"},
      {301, 4731, "IDS_INFO_LOG_QUERYTYPE_031", "添加用户"},
      {302, 4732, "IDS_INFO_LOG_QUERYTYPE_032", "删除用户"},
      {303, 4733, "IDS_INFO_LOG_QUERYTYPE_033", "修改用户资料"},
      {304, 4734, "IDS_INFO_LOG_QUERYTYPE_034", "用户登录"},
      {305, 4735, "IDS_INFO_LOG_QUERYTYPE_035", "用户登出"},
      {401, 4736, "IDS_INFO_LOG_QUERYTYPE_036", "移动侦测开始"},
      {402, 4737, "IDS_INFO_LOG_QUERYTYPE_037", "移动侦测结束"},
      {403, 4738, "IDS_INFO_LOG_QUERYTYPE_038", "报警输入开始"},
      {501, 4739, "IDS_INFO_LOG_QUERYTYPE_039", "IP冲突"},
      {502, 4740, "IDS_INFO_LOG_QUERYTYPE_040", "硬盘满"},
      {503, 4741, "IDS_INFO_LOG_QUERYTYPE_041", "硬盘出错"},
      {504, 4742, "IDS_INFO_LOG_QUERYTYPE_042", "非法访问"},
      {505, 4743, "IDS_INFO_LOG_QUERYTYPE_043", "信号丢失"},
      {506, 4744, "IDS_INFO_LOG_QUERYTYPE_044", "信号恢复"},
      {507, 4745, "IDS_INFO_LOG_QUERYTYPE_045", "网线断"},
      {601, 4746, "IDS_INFO_LOG_QUERYTYPE_046", "分区格式化"},
      {602, 4747, "IDS_INFO_LOG_QUERYTYPE_047", "添加分区"},
      {603, 4748, "IDS_INFO_LOG_QUERYTYPE_048", "删除分区"},
      {604, 4749, "IDS_INFO_LOG_QUERYTYPE_049", "卸载硬盘"},
      {605, 4750, "IDS_INFO_LOG_QUERYTYPE_050", "磁盘分组管理"},
      {701, 6010, "IDS_INFO_LOG_QUERYTYPE_051", "连接成功"},
      {702, 6011, "IDS_INFO_LOG_QUERYTYPE_052", "连接失败"},
      {703, 6012, "IDS_INFO_LOG_QUERYTYPE_053", "网络断开"},
      {704, 6013, "IDS_INFO_LOG_QUERYTYPE_054", "网络恢复"},
      {705, 6014, "IDS_INFO_LOG_QUERYTYPE_055", "主动断开"},
  }};
  return s_aEvents;
}

// The result points into the static table, so it stays valid for the life of the program and must
// not be freed. Null means the code is not listed.
const tagLogEvent* FindLogEvent(uint32_t dwCode) {
  for (const tagLogEvent& stEvent : LogEventTable())
    if (stEvent.dwCode == dwCode) return &stEvent;
  return nullptr;
}

// The position in this table is the type index that BuildLogCondition takes. Row 0 asks for all
// operations with major type 8, while rows 1 to 7 carry their own index as major type, so
// reordering rows changes what an index selects.
const std::array<tagLogQueryType, kLogQueryTypeCount>& LogQueryTypes() {
  static const std::array<tagLogQueryType, kLogQueryTypeCount> s_aTypes = {{
      {"IDS_INFO_LOG_QUERYTYPE_08", "全部操作", 8},
      {"IDS_INFO_LOG_QUERYTYPE_01", "系统操作", 1},
      {"IDS_INFO_LOG_QUERYTYPE_02", "配置操作", 2},
      {"IDS_INFO_LOG_QUERYTYPE_03", "录像操作", 3},
      {"IDS_INFO_LOG_QUERYTYPE_04", "用户管理", 4},
      {"IDS_INFO_LOG_QUERYTYPE_05", "报警事件", 5},
      {"IDS_INFO_LOG_QUERYTYPE_06", "异常事件", 6},
      {"IDS_INFO_LOG_QUERYTYPE_07", "存储管理", 7},
  }};
  return s_aTypes;
}

// Builds the detail text of one record. Major types 1 to 4 and 7 start with the user, types 5, 6
// and 9 with the event name, and any other type gives an empty text. For example, major type 1
// with minor type 2 and detail 0 gives the user, the event name and the channel text followed by
// 1.
std::string FormatLogDetail(const LogQueryEntry& stEntry, const TextLookup& fnText) {
  const tagLogEvent* pEvent = FindLogEvent(stEntry.m_dwMinorType);
  // The detail is zero-based and shown from 1. It is widened to 64 bits before the addition, so
  // the largest 32-bit value does not wrap to 0.
  const std::string strNumber = std::to_string(static_cast<int64_t>(stEntry.m_dwDetailInfo) + 1);
  const uint32_t dwCode = stEntry.m_dwMinorType;
  auto channel = [&] { return fnText("IDS_CHANNEL") + strNumber; };
  switch (stEntry.m_dwMajorType) {
    case 1:
    case 2:
    case 4:
    case 7: {
      std::string strText = UserPart(stEntry) + " - " + EventName(pEvent, fnText);
      // Only these codes concern a single channel; for the others in this group the detail number
      // is not shown as a channel.
      if (IsOneOf(dwCode, {2, 101, 103, 106, 107, 111})) strText += " - " + channel();
      if (dwCode == 113) strText += " - " + fnText("IDS_ALARMOUT") + strNumber;
      if (dwCode == 114) strText += " - " + fnText("IDS_ALARMIN") + strNumber;
      return strText;
    }
    case 3:
      // The record operations take their names from the control's own string table.
      return UserPart(stEntry) + " - " + (pEvent != nullptr ? NvrCommon::LoadResString(pEvent->dwStringId) : "") +
             " - " + channel();
    case 5:
      // Code 403 is tied to an alarm input, so its number is shown with the input text; the other
      // events of this type name a channel.
      return EventName(pEvent, fnText) + " - " +
             (dwCode == 403 ? fnText("IDS_ALARMIN") + strNumber : channel());
    case 6: {
      std::string strText = EventName(pEvent, fnText);
      if (IsOneOf(dwCode, {401, 402, 505, 506})) strText += " - " + channel();
      if (dwCode == 502) strText += " - " + fnText("IDS_INFO_LOG_DISKGROUP_NAME") + strNumber;
      return strText;
    }
    case 9:
      return EventName(pEvent, fnText) + " - " + channel();
    default:
      return {};
  }
}

std::string LogTimeText(const LogQueryEntry& stEntry) {
  std::string strDigits = Field(stEntry.m_szLogTime);
  // Padding to 14 characters keeps the substr calls below in range, as a start past the end would
  // throw. A short or empty time shows blanks between the separators; a full one ending in 081530
  // ends in 08:15:30.
  strDigits.resize(14, ' ');
  return strDigits.substr(0, 4) + "-" + strDigits.substr(4, 2) + "-" + strDigits.substr(6, 2) + " " +
         strDigits.substr(8, 2) + ":" + strDigits.substr(10, 2) + ":" + strDigits.substr(12, 2);
}

LogQueryPara BuildLogCondition(int32_t nTypeIndex, const tagLogTime& stStart, const tagLogTime& stStop) {
  LogQueryPara stCondition{};
  // An index outside the table, such as -1 for no selection, falls back to row 0, all operations.
  const int32_t nType = nTypeIndex >= 0 && nTypeIndex < kLogQueryTypeCount ? nTypeIndex : 0;
  stCondition.m_dwMajorType = LogQueryTypes()[nType].dwMajorType;
  PutTime(stCondition.m_szStartTime, stStart);
  PutTime(stCondition.m_szStopTime, stStop);
  return stCondition;
}

// Replaces the previous result and returns the number of records. The old records and page
// position are dropped before connecting, so a failed connect leaves an empty list and returns 0,
// the same as a query that finds nothing.
std::size_t CLogQuery::Query(NCL::ICiu& ciu, int32_t hUser, const LogQueryPara& stCondition) {
  m_vecRecords.clear();
  m_nPageCount = 0;
  m_nPage = 0;
  int32_t hQuery = -1;
  if (ciu.HistoryLogQueryConnect(&hQuery, static_cast<uint32_t>(hUser), &stCondition) == 0) {
    LogQueryEntry stEntry{};
    // The size is tested first, so no record is fetched from the device once the limit is reached.
    // A non-zero result from the next call ends the list, and what was read so far is kept.
    while (m_vecRecords.size() < kMaxLogRecords &&
           ciu.HistoryLogQueryNext(static_cast<uint32_t>(hQuery), &stEntry) == 0) {
      m_vecRecords.push_back(stEntry);
      // Cleared before the next read so that a field the call does not fill cannot carry over from
      // the previous record.
      stEntry = LogQueryEntry{};
    }
    // Reached only after a successful connect, and on both ways out of the loop, so each opened
    // query is closed once.
    ciu.HistoryLogQueryDisconnect(static_cast<uint32_t>(hQuery));
  }
  const std::size_t count = m_vecRecords.size();
  // Rounds up, so a partly filled last page counts: with 20 rows a page, 41 records would give (41
  // + 19) / 20 = 3. No records give 0 pages.
  m_nPageCount = static_cast<int32_t>((count + kLogRowsPerPage - 1) / kLogRowsPerPage);
  return count;
}

void CLogQuery::Reset() {
  m_vecRecords.clear();
  // A clear alone keeps the capacity; this asks the vector to give back the memory of a large
  // result.
  m_vecRecords.shrink_to_fit();
  m_nPageCount = 0;
  m_nPage = 0;
}

bool CLogQuery::FirstPage() {
  if (m_nPage <= 0) return false;
  m_nPage = 0;
  return true;
}

bool CLogQuery::PreviousPage() {
  if (m_nPage <= 0) return false;
  --m_nPage;
  return true;
}

bool CLogQuery::NextPage() {
  // Written as a sum so that it also holds with no pages: 0 + 1 >= 0 refuses the move. False tells
  // the caller that the page did not change.
  if (m_nPage + 1 >= m_nPageCount) return false;
  ++m_nPage;
  return true;
}

bool CLogQuery::LastPage() {
  if (m_nPage + 1 >= m_nPageCount) return false;
  m_nPage = m_nPageCount - 1;
  return true;
}

std::vector<tagLogRow> CLogQuery::PageRows(const TextLookup& fnText) const {
  std::vector<tagLogRow> vecRows;
  // Row numbers run on over the pages because they come from the record index, not from the place
  // on the page. The second bound in the loop ends a short last page.
  const std::size_t first = static_cast<std::size_t>(m_nPage) * kLogRowsPerPage;
  for (std::size_t i = first; i < first + kLogRowsPerPage && i < m_vecRecords.size(); ++i)
    vecRows.push_back({std::to_string(i + 1), LogTimeText(m_vecRecords[i]), FormatLogDetail(m_vecRecords[i], fnText)});
  return vecRows;
}

std::string CLogQuery::CounterText() const {
  if (m_vecRecords.empty()) return "0/0";
  return std::to_string(m_nPage + 1) + "/" + std::to_string(m_nPageCount);
}

std::string DefaultLogFileName(const std::string& strAddress) {
  // The address comes from the device: only the characters of a host name or an address are
  // kept, so that the proposed name is one file in the folder the dialog opens, never a path.
  std::string strName;
  for (char c : strAddress) {
    const bool bSafe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    // Each replaced byte gives one underscore, so a/b becomes a_b_log.htm and a UTF-8 character of
    // three bytes becomes three underscores.
    strName += bSafe ? c : '_';
  }
  // A name of dots alone ("." or "..") or a hidden file would not be the device's export.
  if (!strName.empty() && strName.front() == '.') strName.front() = '_';
  if (strName.empty()) strName = "device";
  return strName + "_log.htm";
}

// Works byte by byte, which suits UTF-8 since the bytes of a multi-byte character are all 0x80 or
// above and match none of these cases. Text must pass through here once only, or the ampersand of
// an entity is escaped again.
std::string HtmlEscaped(std::string_view text) {
  std::string strOut;
  strOut.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': strOut += "&amp;"; break;
      case '<': strOut += "&lt;"; break;
      case '>': strOut += "&gt;"; break;
      case '"': strOut += "&quot;"; break;
      case '\'': strOut += "&#39;"; break;
      default: strOut += c;
    }
  }
  return strOut;
}

bool WriteLogHtml(const std::string& strPath, const std::string& strAddress,
                  const std::vector<LogQueryEntry>& vecRecords, const TextLookup& fnText) {
  // Binary mode keeps the explicit CR LF line ends as written; text mode on Windows would add a
  // second CR. An existing file of that name is emptied at once.
  std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  const std::string strTitle = HtmlEscaped(strAddress);
  auto line = [&file](const std::string& strLine) { file << strLine << "\r\n"; };
  line("<html>");
  line("  <head>");
  // The file is UTF-8, the text form of the whole control; the browser is told so.
  line("    <meta charset=\"utf-8\">");
  line("    <title>" + strTitle + "</title>");
  line("  </head>");
  line("  <body>");
  line("    <center><h2>" + strTitle + "</h2></center>");
  line("    <table width=100% border=1 style=\"font-size:9pt\">");
  line("      <thead><tr>");
  line("        <th width=60>" + HtmlEscaped(fnText("IDS_IDNO")) + "</th>");
  line("        <th width=120>" + HtmlEscaped(fnText("IDS_TIME")) + "</th>");
  line("        <th width=300>" + HtmlEscaped(fnText("IDS_DETAIL")) + "</th>");
  line("      </tr></thead>");
  for (std::size_t i = 0; i < vecRecords.size(); ++i) {
    line("      <tr>");
    line("        <td>" + std::to_string(i + 1) + "</td>");
    line("        <td>" + HtmlEscaped(LogTimeText(vecRecords[i])) + "</td>");
    line("        <td>" + HtmlEscaped(FormatLogDetail(vecRecords[i], fnText)) + "</td>");
    line("      </tr>");
  }
  line("    </table>");
  line("  </body>");
  file << "</html>";
  file.close();
  // A stream error stays set, so this one test covers all the writes above. It comes after close
  // because buffered data may only fail when flushed, for instance on a full disk. The incomplete
  // file is then removed.
  if (!file) {
    std::remove(strPath.c_str());
    return false;
  }
  return true;
}

}  // namespace NvrConfig
