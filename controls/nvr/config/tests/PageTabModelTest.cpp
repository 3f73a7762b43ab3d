/*
 * Checks which configuration pages are listed, how they are grouped into tabs, and how the
 * navigation buttons choose a group. Building the pages reads the device's custom switches from
 * the shared store, calls a visitor for each listed page and opens the given group. Later switch
 * changes take effect when the pages are built again, either directly or through a refresh
 * message. The button model is independent of this and reports the chosen group through a
 * callback.
 */
#include <gtest/gtest.h>

#include <set>

#include "ConfigStore.h"
#include "PageTabModel.h"

namespace NvrConfigTest {
namespace {

using NvrConfig::CConfigStore;
using NvrConfig::CPageTabModel;

// The store is a single instance shared by the whole program, so it is reset before and after each
// test to keep switches from leaking into the next one.
class PageTabModelTest : public ::testing::Test {
 protected:
  void SetUp() override { CConfigStore::Instance().Reset(); }
  void TearDown() override { CConfigStore::Instance().Reset(); }
  // Writes the working copies directly; the model has to be rebuilt before its list reflects them.
  static void SetSwitches(int32_t nRecord, int32_t nStorage, int32_t nMaintenance) {
    DeviceCustomStruct& stCustom = CConfigStore::Instance().m_stCustom.stWorking;
    stCustom.Record.WorkMode = nRecord;
    stCustom.Storage.WorkMode = nStorage;
    stCustom.Maintenacce.WorkMode = nMaintenance;
  }
  static std::vector<int32_t> Dialogs(const std::vector<const NvrConfig::tagPageEntry*>& vecPages) {
    std::vector<int32_t> vecDialogs;
    for (const auto* pPage : vecPages) vecDialogs.push_back(pPage->nDialog);
    return vecDialogs;
  }
  CPageTabModel model;
  std::vector<int32_t> vecVisited;
  // The visitor only appends, so a test that builds the pages twice must clear the list in between
  // to count the second build.
  CPageTabModel::PageVisitor fnVisit = [this](const NvrConfig::tagPageEntry& stPage) {
    vecVisited.push_back(stPage.nDialog);
  };
};

TEST_F(PageTabModelTest, SwitchesDecideTheListedPages) {
  SetSwitches(1, 1, 1);
  model.CreatePages(1, fnVisit);
  EXPECT_EQ(vecVisited.size(), 24u);
  std::set<int32_t> setGroups;
  std::set<int32_t> setKeys;
  for (const auto* pPage : model.ListedPages()) {
    setGroups.insert(pPage->nGroup);
    setKeys.insert(pPage->nKey);
  }
  EXPECT_EQ(setGroups.size(), 12u);
  EXPECT_EQ(setKeys.size(), 24u) << "page keys are unique";
  model.ShowTabGroup(3);
  // The comparison includes the order of the tabs. Dialogs 413 and 414 stand in the middle and
  // vanish when the switches are off, leaving 412 and 354.
  EXPECT_EQ(Dialogs(model.Tabs()), (std::vector<int32_t>{412, 413, 414, 354}));
  model.ShowTabGroup(8);
  EXPECT_EQ(Dialogs(model.Tabs()), (std::vector<int32_t>{372, 376, 377}));
  model.ShowTabGroup(10);
  EXPECT_EQ(Dialogs(model.Tabs()), (std::vector<int32_t>{384, 379}));

  SetSwitches(0, 0, 0);
  vecVisited.clear();
  model.CreatePages(1, fnVisit);
  // Five pages fewer than with all switches on; two of them come from group 3 and two from group
  // 8.
  EXPECT_EQ(vecVisited.size(), 19u);
  model.ShowTabGroup(3);
  EXPECT_EQ(Dialogs(model.Tabs()), (std::vector<int32_t>{412, 354}));
  model.ShowTabGroup(8);
  EXPECT_EQ(Dialogs(model.Tabs()), (std::vector<int32_t>{372}));
  // Only the value 1 turns a switch on.
  SetSwitches(2, 0, 0);
  // The first argument opens group 3 straight away, so the tabs can be read without another call.
  model.CreatePages(3, fnVisit);
  EXPECT_EQ(Dialogs(model.Tabs()), (std::vector<int32_t>{412, 354}));
}

// The page key identifies the current page and the tab index is its place within the group; the
// test follows both through changes of group.
TEST_F(PageTabModelTest, CurrentPageSurvivesOnlyInsideItsGroup) {
  model.CreatePages(1, fnVisit);
  EXPECT_EQ(model.CurrentPageKey(), 4243);
  model.ShowTabGroup(4);
  EXPECT_EQ(model.CurrentPageKey(), 4354);
  // Tab indexes count from 0, so this picks the third tab of group 4.
  model.SelectTab(2);
  EXPECT_EQ(model.CurrentPageKey(), 4362);
  EXPECT_EQ(model.CurrentTabIndex(), 2);
  model.ShowTabGroup(4);
  EXPECT_EQ(model.CurrentPageKey(), 4362) << "the same group keeps its page";
  model.CreatePages(1, fnVisit);  // the dialog shown again
  // Building again goes back to the requested group and its first page, even though another page
  // was open.
  EXPECT_EQ(model.CurrentGroup(), 1);
  EXPECT_EQ(model.CurrentPageKey(), 4243);
  // A group without pages shows no tabs; an index past the tabs changes nothing.
  model.ShowTabGroup(13);
  EXPECT_TRUE(model.Tabs().empty());
  model.ShowTabGroup(12);
  model.SelectTab(9);
  // Still the page that was current when group 12 opened, because index 9 lies past its tabs.
  EXPECT_EQ(model.CurrentPageKey(), 4378);
}

TEST_F(PageTabModelTest, RecordSwitchRebuildsAndKeepsTheCustomFunctionPage) {
  model.CreatePages(1, fnVisit);
  model.ShowTabGroup(NvrConfig::kCustomFunctionGroup);
  ASSERT_EQ(model.CurrentPageKey(), 4364);
  // The switch changes after the pages were built, so the record tabs can't appear until the
  // refresh message below.
  SetSwitches(1, 0, 0);
  std::vector<int32_t> vecReloaded;
  model.OnRefreshPage(20006, fnVisit, [&](int32_t nDialog) { vecReloaded.push_back(nDialog); });
  EXPECT_EQ(model.CurrentGroup(), NvrConfig::kCustomFunctionGroup);
  EXPECT_EQ(model.CurrentPageKey(), 4364);
  model.ShowTabGroup(3);
  // Four tabs instead of two prove that the message rebuilt the list, while the open page stayed
  // where it was.
  EXPECT_EQ(model.Tabs().size(), 4u);
  EXPECT_TRUE(vecReloaded.empty());

  // Each message has its own list of dialogs to reload, compared in order: 20005 starts with 361
  // where 20008 starts with 382. An empty list means the message reloads nothing.
  const struct {
    uint32_t dwMessage;
    std::vector<int32_t> vecReloads;
  } acCases[] = {
      {20002, {}}, {20003, {361, 362}}, {20004, {}}, {20005, {361, 382, 360}}, {20007, {382}},
      {20008, {382, 361, 360}}, {20009, {382}}, {20010, {377, 372}},
  };
  for (const auto& c : acCases) {
    vecReloaded.clear();
    model.OnRefreshPage(c.dwMessage, fnVisit, [&](int32_t nDialog) { vecReloaded.push_back(nDialog); });
    EXPECT_EQ(vecReloaded, c.vecReloads) << c.dwMessage;
  }
}

// Button n opens group n + 1: button 0 gives group 1 and button 4 gives group 5.
TEST(NavigationModelTest, ButtonsAndTheirSelectedLook) {
  NvrConfig::CNavigationModel nav;
  std::vector<int32_t> vecShown;
  auto show = [&](int32_t nGroup) { vecShown.push_back(nGroup); };
  nav.SelectNavButton(0, show);
  EXPECT_EQ(vecShown, std::vector<int32_t>{1});
  EXPECT_TRUE(nav.IsSelected(0));
  nav.SelectNavButton(0, show);
  EXPECT_EQ(vecShown.size(), 1u) << "the current button changes nothing";
  nav.SelectNavButton(4, show);
  EXPECT_EQ(vecShown.back(), 5);
  EXPECT_FALSE(nav.IsSelected(0));
  // Save is a command, not a place: the current button stays 4, it keeps its selected look, and no
  // group is shown.
  nav.SelectNavButton(NvrConfig::CNavigationModel::kSaveButton, show);
  EXPECT_EQ(nav.Current(), 4);
  EXPECT_TRUE(nav.IsSelected(4));
  EXPECT_FALSE(nav.IsSelected(12));
  EXPECT_EQ(vecShown.size(), 2u);
  // An index past the last button is ignored and leaves the selection alone.
  nav.SelectNavButton(13, show);
  EXPECT_EQ(nav.Current(), 4);

  NvrConfig::CNavigationModel fresh;
  fresh.SelectNavButton(NvrConfig::CNavigationModel::kSaveButton, show);
  EXPECT_TRUE(fresh.IsSelected(12)) << "save is selected while no navigation button was";
}

}  // namespace
}  // namespace NvrConfigTest
