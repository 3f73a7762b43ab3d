#pragma once

// The configuration dialog's pages and navigation without Qt: the 24 pages in their 12 tab
// groups (three of them listed only while a custom-function switch is on), the group and page
// shown, and the frame's navigation buttons with their selected look.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace NvrConfig {

struct tagPageEntry {
  int32_t nDialog;          // the page's dialog number (its identity)
  const char* pszTabKey;    // tab text key of the language file
  int32_t nKey;             // page key: the number of the page's default caption
  const char* pszCaption;   // that default caption (the tab text while the language file has none)
  int32_t nGroup;           // tab group, 1..12
  uint32_t dwCondition;     // custom-function value word that must be 1 (byte offset), 0 = always
};

// The pages in creation order.
const std::vector<tagPageEntry>& PageTable();

// Messages of the custom function page after it stored a switch.
constexpr uint32_t kMsgRefreshFirst = 20002;
constexpr uint32_t kMsgRefreshLast = 20011;
// The custom function page's own group.
constexpr int32_t kCustomFunctionGroup = 11;

class CPageTabModel {
 public:
  // Called for every listed page while the list is built: creates its window the first time,
  // reloads it afterwards (the host knows which).
  using PageVisitor = std::function<void(const tagPageEntry&)>;
  // Called with a page's dialog number when a refresh message asks it to reload.
  using PageReload = std::function<void(int32_t nDialog)>;

  // Builds the groups from the switches of copy A, visits each listed page, shows the group.
  void CreatePages(int32_t nGroup, const PageVisitor& fnVisit);
  // Shows one group's tabs; the current page stays when it belongs to the group, else the
  // group's first page becomes current. A group without pages shows no tabs.
  void ShowTabGroup(int32_t nGroup);
  // Any change of the tab selection (mouse or keyboard) switches the page shown.
  void SelectTab(int32_t nIndex);
  // The reaction to messages 20002 to 20011: reloads or a rebuild of the list.
  void OnRefreshPage(uint32_t dwMessage, const PageVisitor& fnVisit, const PageReload& fnReload);

  int32_t CurrentGroup() const { return m_nGroup; }
  int32_t CurrentPageKey() const { return m_nPageKey; }
  // The tabs of the group shown, in order.
  std::vector<const tagPageEntry*> Tabs() const;
  // The index of the current page among the tabs, -1 when there is none.
  int32_t CurrentTabIndex() const;
  // Every listed page, in group order.
  std::vector<const tagPageEntry*> ListedPages() const;

 private:
  int32_t m_nGroup = 1;
  int32_t m_nPageKey = 0;
  std::map<int32_t, std::vector<const tagPageEntry*>> m_mapGroups;
};

// The frame's 12 navigation buttons and the save button (index 12).
class CNavigationModel {
 public:
  static constexpr int32_t kSaveButton = 12;
  static constexpr int32_t kButtons = 13;

  // Makes button n current and shows group n + 1 (n below 12) through fnShowGroup.
  void SelectNavButton(int32_t nButton, const std::function<void(int32_t nGroup)>& fnShowGroup);
  int32_t Current() const { return m_nCurrent; }
  bool IsSelected(int32_t nButton) const { return nButton >= 0 && nButton < kButtons && m_abSelected[nButton]; }

 private:
  int32_t m_nCurrent = -1;
  bool m_abSelected[kButtons] = {};
};

// The configuration dialog's tab control elsewhere in the suite: its page list and tabs (CConfigFrame shows the pages and loads them).
using CSysConfigTabCtrl = CPageTabModel;

}  // namespace NvrConfig
