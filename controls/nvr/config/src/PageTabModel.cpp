/*
 * Keeps track of which configuration pages exist, how they are grouped into tabs and which page
 * and navigation button are current. CreatePages filters the fixed page table into groups and must
 * run before tabs can be listed or selected. ShowTabGroup and SelectTab then move the current page
 * key, from which CurrentTabIndex works out the tab position. OnRefreshPage maps message numbers
 * to page reloads or a full rebuild.
 */
#include "PageTabModel.h"

#include "ConfigStore.h"

namespace NvrConfig {

// Row order sets the tab order inside a group. The table is static because the model keeps
// pointers to its rows. The last column names a custom switch that must be 1 for the page to
// exist, with 0 meaning no condition; the first column holds the numbers OnRefreshPage passes to
// fnReload.
const std::vector<tagPageEntry>& PageTable() {
  static const std::vector<tagPageEntry> s_vecPages = {
      {398, "IDS_DEVPARAMDLG", 4243, "设备参数", 1, 0},
      {365, "IDS_CAMERA_IMAGE_PAGE_TITLENAME", 4355, "图像设置", 2, 0},
      {412, "IDS_RECORD_BASE_PAGENAME", 4358, "基本配置", 3, 0},
      {413, "IDS_MANUALRECORD", 4172, "手动录像", 3, 40},
      {414, "IDS_RECRD_EVENT_PAGE_NAME", 4359, "事件录像", 3, 40},
      {354, "IDS_RECORD_PLAN_PAGE_NAME", 4360, "录像计划", 3, 0},
      {401, "IDS_SYS_NET_PAGE_NAME", 4354, "网络参数", 4, 0},
      {415, "IDS_SUBBITSTREAM", 4242, "子码流", 4, 0},
      {382, "IDS_DEVICE_SERVERMANAGER_PAGE_NAME", 4362, "服务器管理", 4, 0},
      {361, "IDS_ALARMIN", 4049, "报警输入", 5, 0},
      {362, "IDS_ALARMOUT", 4048, "报警输出", 5, 0},
      {360, "IDS_ALARM_EXCEPTIONHANDLE_PAGENAME", 4357, "异常处理", 6, 0},
      {369, "IDS_CAMERA_IMAGE_PTZ_PAGENAME", 4356, "云台设置", 7, 0},
      {384, "IDS_DEVICE_PARAM_PAGE_NAME", 4361, "参数管理", 10, 0},
      {379, "IDS_DEVICE_MAINTAIN_AUTO_PAGE_NAME", 4363, "自动维护", 10, 80},
      {370, "IDS_DEVICE_CUSTOM_FUNCTION_PAGE_NAME", 4364, "功能订制", 11, 0},
      {372, "IDS_STORAGE_BROUWN_PAGE_NAME", 4365, "磁盘浏览", 8, 0},
      {376, "IDS_STORAGE_GROUPMANAGER_PAGE_NAME", 4372, "分区管理", 8, 72},
      {377, "IDS_STORAGE_PARTMANAGER_PAGE_NAME", 4373, "盘组管理", 8, 72},
      {407, "IDS_USERMANANGE", 4140, "用户管理", 9, 0},
      {389, "IDS_INFO_BASE_PAGE_NAME", 4378, "基本信息", 12, 0},
      {6002, "IDS_STR_CH_BIND", 4770, "通道绑定", 12, 0},
      {391, "IDS_INFO_MLXX_NAME", 4142, "设备状态", 12, 0},
      {390, "IDS_LOGDLG", 4246, "设备日志", 12, 0},
  };
  return s_vecPages;
}

// Starts from an empty map, so a page whose switch went off since the last call disappears.
// fnVisit runs again for each accepted page on a rebuild, in table order.
void CPageTabModel::CreatePages(int32_t nGroup, const PageVisitor& fnVisit) {
  m_mapGroups.clear();
  for (const tagPageEntry& stPage : PageTable()) {
    if (stPage.dwCondition != 0 && CustomSwitch(stPage.dwCondition) != 1) continue;
    if (fnVisit) fnVisit(stPage);
    m_mapGroups[stPage.nGroup].push_back(&stPage);
  }
  ShowTabGroup(nGroup);
}

// The current page is kept if it belongs to the group; otherwise the group's first page takes
// over. For a group without pages the page key stays as it was, Tabs is empty and CurrentTabIndex
// gives -1.
void CPageTabModel::ShowTabGroup(int32_t nGroup) {
  auto it = m_mapGroups.find(nGroup);
  if (it != m_mapGroups.end() && !it->second.empty()) {
    bool bKept = false;
    for (const tagPageEntry* pPage : it->second) bKept = bKept || pPage->nKey == m_nPageKey;
    if (!bKept) m_nPageKey = it->second.front()->nKey;
  }
  m_nGroup = nGroup;
}

std::vector<const tagPageEntry*> CPageTabModel::Tabs() const {
  auto it = m_mapGroups.find(m_nGroup);
  return it == m_mapGroups.end() ? std::vector<const tagPageEntry*>{} : it->second;
}

int32_t CPageTabModel::CurrentTabIndex() const {
  const auto vecTabs = Tabs();
  for (std::size_t i = 0; i < vecTabs.size(); ++i)
    if (vecTabs[i]->nKey == m_nPageKey) return static_cast<int32_t>(i);
  return -1;
}

// The group is found through the current page, not through m_nGroup. An index outside that group
// is ignored.
void CPageTabModel::SelectTab(int32_t nIndex) {
  // The group that holds the current page (in group order), and the page at that index in it.
  for (const auto& [nGroup, vecItems] : m_mapGroups) {
    bool bHolds = false;
    for (const tagPageEntry* pPage : vecItems) bHolds = bHolds || pPage->nKey == m_nPageKey;
    if (!bHolds) continue;
    if (nIndex >= 0 && nIndex < static_cast<int32_t>(vecItems.size())) m_nPageKey = vecItems[nIndex]->nKey;
    return;
  }
}

std::vector<const tagPageEntry*> CPageTabModel::ListedPages() const {
  std::vector<const tagPageEntry*> vecPages;
  for (const auto& [nGroup, vecItems] : m_mapGroups) vecPages.insert(vecPages.end(), vecItems.begin(), vecItems.end());
  return vecPages;
}

void CPageTabModel::OnRefreshPage(uint32_t dwMessage, const PageVisitor& fnVisit, const PageReload& fnReload) {
  auto reload = [&](std::initializer_list<int32_t> listDialogs) {
    if (fnReload)
      for (int32_t nDialog : listDialogs) fnReload(nDialog);
  };
  auto rebuild = [&] {
    // The index has to be read before CreatePages, which clears the groups and may move the
    // current page. If the rebuilt group has no tab at that index, SelectTab leaves the page that
    // ShowTabGroup settled on.
    const int32_t nIndex = CurrentTabIndex();
    CreatePages(kCustomFunctionGroup, fnVisit);
    SelectTab(nIndex < 0 ? 0 : nIndex);
  };
  switch (dwMessage) {
    case 20003: reload({361, 362}); break;
    case 20005: reload({361, 382, 360}); break;
    case 20006: rebuild(); break;
    case 20007: reload({382}); break;
    case 20008: reload({382, 361, 360}); break;
    case 20009: reload({382}); break;
    case 20010:
      reload({377, 372});
      rebuild();
      break;
    case 20011: rebuild(); break;
    default: break;  // 20002, 20004: nothing on screen depends on them
  }
}

// Button n below kSaveButton opens group n + 1, so button 0 opens group 1. Pressing the current
// button again does nothing, and fnShowGroup is not called a second time.
void CNavigationModel::SelectNavButton(int32_t nButton, const std::function<void(int32_t)>& fnShowGroup) {
  if (nButton < 0 || nButton >= kButtons) return;
  const bool bNavigation = nButton < kSaveButton;
  if (m_nCurrent == -1) {
    if (bNavigation && fnShowGroup) fnShowGroup(nButton + 1);
    m_nCurrent = nButton;
  } else if (nButton == m_nCurrent) {
    return;
  } else {
    if (bNavigation && fnShowGroup) fnShowGroup(nButton + 1);
    m_abSelected[m_nCurrent] = false;
    // A save press after a navigation button leaves m_nCurrent alone, so the mark cleared just
    // above is set again on the same button below.
    if (bNavigation) m_nCurrent = nButton;
  }
  m_abSelected[m_nCurrent] = true;
}

}  // namespace NvrConfig
