// The shell's logic without widgets, by tables: grid cells, paging, exchange order, single-window
// mode, the floating frame, the video window's menus, the bars' rectangles, the tips' clocks, the
// tab pages, the prompt kinds and the split bar's figures.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "CBarLayout.h"
#include "CFloatFrame.h"
#include "CGridModel.h"
#include "CSplitBarModel.h"
#include "CTipFade.h"
#include "IEngineObserver.h"
#include "CVideoWindowMenu.h"
#include "DesktopTestSupport.h"
#include "ShellIds.h"

using namespace OrvaneUi;

namespace {

GridRect R(int32_t l, int32_t t, int32_t r, int32_t b) { return GridRect{l, t, r, b}; }

bool Contains(const std::vector<int32_t>& vec, int32_t n) {
  return std::find(vec.begin(), vec.end(), n) != vec.end();
}

}  // namespace

TEST(GridCells, LayoutOfEachSplitAndTheWorkedExample) {
  struct Case {
    int32_t nSplit, nCell, nWidth, nHeight;
    bool bScaled;
    double dScale;
    GridRect stExpected;
  } aCases[] = {
      // 12 windows on 1000 x 600: 3 rows of 4, 248 x 198 cells.
      {12, 0, 1000, 600, false, 1.0, R(0, 0, 248, 198)},
      {12, 5, 1000, 600, false, 1.0, R(250, 200, 498, 398)},
      {12, 11, 1000, 600, false, 1.0, R(750, 400, 998, 598)},
      // The same grid in scaled coordinates at 1.25.
      {12, 5, 1000, 600, true, 1.25, R(200, 160, 398, 318)},
      // 42 windows are 6 rows of 7; cell 7 opens the second row.
      {42, 7, 1400, 600, false, 1.0, R(0, 100, 198, 198)},
      {42, 6, 1400, 600, false, 1.0, R(1200, 0, 1398, 98)},
      {4, 3, 1000, 600, false, 1.0, R(501, 301, 1000, 600)},
      {64, 63, 1916, 956, false, 1.0, R(1673, 833, 1910, 950)},
  };
  for (const Case& c : aCases) {
    EXPECT_EQ(c.stExpected, CGridModel::Cell(c.nSplit, c.nCell, c.nWidth, c.nHeight, c.bScaled, c.dScale))
        << c.nSplit << " cell " << c.nCell;
  }
}

TEST(GridModel, SplitShowsTheFirstPositionsAndHidesTheRest) {
  CGridModel grid;
  grid.SetClientSize(1000, 600);
  const CGridModel::Effect stEffect = grid.SetSplit(9);
  EXPECT_EQ(9u, stEffect.vecShow.size());
  EXPECT_EQ(99u, stEffect.vecHide.size());
  EXPECT_TRUE(grid.IsShown(8));
  EXPECT_FALSE(grid.IsShown(9));
  EXPECT_EQ(CGridModel::Cell(9, 4, 1000, 600), grid.WindowRect(4));
  // A count outside the eight moves nothing and hides the positions from n on.
  const CGridModel::Effect stOdd = grid.SetSplit(10);
  EXPECT_TRUE(stOdd.vecMoves.empty());
  EXPECT_EQ(98u, stOdd.vecHide.size());
  EXPECT_TRUE(grid.IsShown(8));
  EXPECT_FALSE(grid.IsShown(10));
}

TEST(GridModel, PlayingWindowsGoToTheirSubStreamOnLayout) {
  CGridModel grid;
  grid.SetClientSize(800, 600);
  std::set<int32_t> setSubShown = {2};
  grid.SetSubShownQuery([&setSubShown](int32_t n) { return setSubShown.count(n) != 0; });
  grid.SetVideoOn(1, true);
  grid.SetVideoOn(2, true);
  const CGridModel::Effect stEffect = grid.SetSplit(4);
  EXPECT_EQ(std::vector<int32_t>{1}, stEffect.vecToSub);
}

TEST(GridModel, ExchangeByDragAndTheOrderTable) {
  CGridModel grid;
  grid.SetClientSize(1000, 600);
  grid.SetSplit(4);
  const GridRect stRect0 = grid.WindowRect(0);
  const GridRect stRect3 = grid.WindowRect(3);
  // A release while no window is selected, and a release on the pressed window, exchange nothing.
  EXPECT_TRUE(grid.Release(3).vecMoves.empty());
  grid.Press(0);
  EXPECT_TRUE(grid.Release(0).vecMoves.empty());
  grid.Press(0);
  const CGridModel::Effect stEffect = grid.Release(3);
  ASSERT_EQ(2u, stEffect.vecMoves.size());
  EXPECT_EQ(stRect3, grid.WindowRect(0));
  EXPECT_EQ(stRect0, grid.WindowRect(3));
  EXPECT_EQ(3, grid.Selected());
  EXPECT_EQ(3, grid.Order()[0]);
  EXPECT_EQ(0, grid.Order()[3]);
  // A new layout keeps the exchanged positions; paging shows windows by index.
  grid.SetSplit(4);
  EXPECT_EQ(stRect3, grid.WindowRect(0));
  grid.ShowPage(0);
  EXPECT_EQ(stRect0, grid.WindowRect(0));
  // The reset brings the order back.
  grid.ResetOrder();
  EXPECT_EQ(0, grid.Order()[0]);
  EXPECT_EQ(stRect0, grid.WindowRect(0));
}

TEST(GridModel, ExchangeWithAWindowNotInTheOrderTablePositions) {
  CGridModel grid;
  grid.SetClientSize(1000, 600);
  grid.SetSplit(4);
  // 0 <-> 5 puts 5 at position 0 and 0 at position 5; then 5 <-> 1.
  grid.Press(0);
  grid.Release(5);
  EXPECT_EQ(5, grid.Order()[0]);
  EXPECT_EQ(0, grid.Order()[5]);
  grid.Press(5);
  grid.Release(1);
  EXPECT_EQ(1, grid.Order()[0]);
  EXPECT_EQ(5, grid.Order()[1]);
}

TEST(GridModel, SingleWindowModeEntersOnVideoAndKeepsASplitChangeForLater) {
  CGridModel grid;
  grid.SetClientSize(1000, 600);
  grid.SetSplit(16);
  // No video: a double click does nothing.
  EXPECT_TRUE(grid.DoubleClick(5).vecMoves.empty());
  EXPECT_FALSE(grid.IsSingleWindow());
  grid.SetVideoOn(5, true);
  grid.Press(5);
  const CGridModel::Effect stEnter = grid.DoubleClick(5);
  EXPECT_TRUE(grid.IsSingleWindow());
  EXPECT_EQ(5, stEnter.nToMain);
  EXPECT_EQ(grid.ClientRect(), grid.WindowRect(5));
  EXPECT_EQ(107u, stEnter.vecHide.size());
  EXPECT_EQ(R(-2, -2, 1002, 602), grid.FrameRect());
  // A split change while enlarged only stores the split.
  grid.SetSplit(4);
  EXPECT_EQ(grid.ClientRect(), grid.WindowRect(5));
  EXPECT_TRUE(grid.IsSingleWindow());
  const CGridModel::Effect stLeave = grid.DoubleClick(5);
  EXPECT_FALSE(grid.IsSingleWindow());
  EXPECT_TRUE(Contains(stLeave.vecToSub, 5));
  EXPECT_EQ(CGridModel::Cell(4, 1, 1000, 600), grid.WindowRect(1));
  EXPECT_TRUE(grid.IsShown(3));
  EXPECT_FALSE(grid.IsShown(4));
  // The release after that double click only re-arms the drag.
  grid.Press(5);
  EXPECT_TRUE(grid.Release(1).vecMoves.empty());
  EXPECT_TRUE(grid.IsDragArmed());
}

TEST(SplitPager, PagesWrapAndDoNothingWhileEnlarged) {
  struct Case {
    int32_t nSplit;
    int32_t nLastPage;
  } aCases[] = {{4, 26}, {9, 11}, {16, 6}, {64, 1}};
  for (const Case& c : aCases) {
    CSplitPager pager;
    EXPECT_EQ(c.nLastPage, pager.Previous(c.nSplit, false)) << c.nSplit;
    EXPECT_EQ(0, pager.Next(c.nSplit, false)) << c.nSplit;
    for (int32_t i = 0; i < c.nLastPage; ++i) pager.Next(c.nSplit, false);
    EXPECT_EQ(c.nLastPage, pager.Page());
    EXPECT_EQ(0, pager.Next(c.nSplit, false));
  }
  CSplitPager pager;
  pager.Next(16, false);
  EXPECT_EQ(-1, pager.Next(16, true));
  EXPECT_EQ(-1, pager.Previous(16, true));
  EXPECT_EQ(1, pager.Page());
  EXPECT_EQ(16, pager.FirstWindow(16));
}

TEST(FloatFrame, HitCodesCursorsEdgesAndTheMinimumSize) {
  const GridRect stWindow = R(0, 0, 300, 200);
  struct Hit {
    int32_t x, y, nCode;
    eFrameCursor eCursor;
    int32_t nEdge;
  } aHits[] = {
      {2, 2, eHitTopLeft, eFrameCursor::eNorthWestSouthEast, 4},
      {298, 198, eHitBottomRight, eFrameCursor::eNorthWestSouthEast, 8},
      {298, 3, eHitTopRight, eFrameCursor::eNorthEastSouthWest, 5},
      {297, 100, eHitRight, eFrameCursor::eWestEast, 2},
      {3, 197, eHitBottomLeft, eFrameCursor::eNorthEastSouthWest, 7},
      {4, 100, eHitLeft, eFrameCursor::eWestEast, 1},
      {150, 5, eHitTop, eFrameCursor::eNorthSouth, 3},
      {150, 195, eHitBottom, eFrameCursor::eNorthSouth, 6},
      {150, 100, eHitClient, eFrameCursor::eArrow, 0},
      {6, 6, eHitClient, eFrameCursor::eArrow, 0},
  };
  for (const Hit& h : aHits) {
    const int32_t nCode = CFloatFrame::HitTest(h.x, h.y, stWindow);
    EXPECT_EQ(h.nCode, nCode) << h.x << "," << h.y;
    EXPECT_EQ(h.eCursor, CFloatFrame::CursorOf(nCode));
    EXPECT_EQ(h.nEdge, CFloatFrame::SizingEdge(nCode));
  }
  // Sizing keeps at least 160 x 120 on the dragged edges.
  EXPECT_EQ(R(140, 100, 300, 200), CFloatFrame::KeepMinimum(1, R(200, 100, 300, 200)));
  EXPECT_EQ(R(0, 0, 160, 120), CFloatFrame::KeepMinimum(8, R(0, 0, 50, 40)));
  EXPECT_EQ(R(0, 80, 160, 200), CFloatFrame::KeepMinimum(4, R(100, 150, 160, 200)));
  EXPECT_EQ(R(10, 10, 400, 300), CFloatFrame::KeepMinimum(8, R(10, 10, 400, 300)));
}

TEST(VideoWindowMenu, MenuSetsByState) {
  struct Case {
    const char* pszName;
    VideoWindowState stState;
    int32_t nMenu;
    std::vector<int32_t> vecItems;
    std::map<int32_t, std::string> mapTexts;
    std::vector<int32_t> vecGreyed;
  } aCases[] = {
      {"no device", {false, false, false, 5050, false, false, true}, 0, {}, {}, {}},
      {"device without video", {true, false, false, 5050, false, false, true}, 149, {32793, 32797}, {}, {}},
      {"adapter device, docked, recording, sub shown",
       {true, true, false, 5050, false, true, true}, 148,
       {32793, 32794, 32795, 32792, 32796, 32801, 32805, 32806},
       {{32801, "IDS_FLOAT_WINDOW"}, {32796, "IDS_DETAIL_SET"}}, {32794, 32806}},
      {"P2P device, floating, sound on, main shown",
       {true, true, true, 3, true, false, false}, 148,
       {32793, 32794, 32795, 32792, 32796, 32801, 32805, 32806, 32811},
       {{32801, "IDS_CANCEL_FLOAT"}, {32796, "IDS_REMOTE_REPLY"}, {32811, "IDS_CLOSE_VOLUME"}}, {32795, 32805}},
      {"P2P device, sound off", {true, true, false, 15, false, false, true}, 148,
       {32793, 32794, 32795, 32792, 32796, 32801, 32805, 32806, 32811},
       {{32811, "IDS_OPEN_VOLUME"}, {32796, "IDS_REMOTE_REPLY"}}, {32795, 32806}},
      {"adapter device without a sub stream", {true, true, false, 5050, false, false, false, true}, 148,
       {32793, 32794, 32795, 32792, 32796, 32801, 32805, 32806},
       {{32796, "IDS_DETAIL_SET"}}, {32795, 32805, 32806}},
  };
  for (const Case& c : aCases) {
    const MenuSpec stMenu = BuildVideoWindowMenu(c.stState);
    EXPECT_EQ(c.nMenu, stMenu.nMenuId) << c.pszName;
    std::vector<int32_t> vecIds;
    for (const MenuItemSpec& stItem : stMenu.vecItems) {
      vecIds.push_back(stItem.nCommandId);
      EXPECT_EQ(Contains(c.vecGreyed, stItem.nCommandId), !stItem.bEnabled) << c.pszName << " " << stItem.nCommandId;
    }
    EXPECT_EQ(c.vecItems, vecIds) << c.pszName;
    for (const auto& [nId, strText] : c.mapTexts) {
      ASSERT_NE(nullptr, stMenu.Find(nId)) << c.pszName;
      EXPECT_EQ(strText, stMenu.Find(nId)->strTextId) << c.pszName << " " << nId;
    }
  }
  EXPECT_EQ("IDR_MENU2", BuildVideoWindowMenu({true, true}).strMenuName);
  EXPECT_EQ("IDR_MENU3", BuildVideoWindowMenu({true, false}).strMenuName);
}

TEST(BarLayout, ControlPanelButtonsAtTheThreeScreenSizes) {
  struct Case {
    int32_t nWidth, nHeight;
    int32_t nFirst, nStep;
    GridRect stUnlock;
  } aCases[] = {
      {800, 600, 261, 58, R(63, 0, 251, 75)},
      {1024, 768, 330, 85, R(105, 0, 293, 75)},
      {1920, 1080, (1920 - 1080) / 2 + 300, 100, R(140, 0, 328, 75)},
  };
  const int32_t anOrder[] = {kBtnDeviceManager, kBtnSystemSettings, kBtnRecordAll, kBtnRecordPlayer,
                             kBtnSnapshot,      kBtnLogQuery,       kBtnUserCheck};
  for (const Case& c : aCases) {
    const auto map = CBarLayout::ControlPanelButtons(CBarLayout::ClassOf(c.nWidth, c.nHeight), c.nWidth);
    EXPECT_EQ(c.stUnlock, map.at(kBtnUnlock));
    for (int i = 0; i < 7; ++i) {
      const int32_t nLeft = c.nFirst + i * c.nStep;
      EXPECT_EQ(R(nLeft, 13, nLeft + 48, 61), map.at(anOrder[i])) << c.nWidth << " button " << anOrder[i];
    }
    EXPECT_EQ(map.at(kBtnRecordAll), map.at(kBtnStopAll));
    EXPECT_EQ(R(c.nWidth - 70, 28, c.nWidth - 46, 52), map.at(kBtnMinimise));
    EXPECT_EQ(R(c.nWidth - 30, 28, c.nWidth - 6, 52), map.at(kBtnExit));
    EXPECT_EQ(R(100, 20, 140, 60), map.at(kBtnReopenP2P));
  }
}

TEST(BarLayout, SplitBarButtonsTextsAndStatusCaptions) {
  struct Case {
    int32_t nWidth, nHeight;
    int32_t n1028Left, n1073Left, nFullLeft;
    GridRect stCpu, stClock;
  } aCases[] = {
      {800, 600, 800 - 250, 800 - 300, 800 - 25, R(5, 5, 65, 19), R(400, 5, 500, 19)},
      {1024, 768, 1024 - 300, 1024 - 360, 1024 - 30, R(20, 5, 95, 19), R(1024 - 477, 5, 1024 - 377, 19)},
      {1920, 1080, 1920 - 320, 1920 - 390, 1920 - 30, R(20, 5, 95, 19), R(1420, 5, 1520, 19)},
  };
  for (const Case& c : aCases) {
    const eScreenClass eClass = CBarLayout::ClassOf(c.nWidth, c.nHeight);
    const auto map = CBarLayout::SplitBarButtons(eClass, c.nWidth);
    EXPECT_EQ(c.n1028Left, map.at(kBtnScreen4).nLeft) << c.nWidth;
    EXPECT_EQ(24, map.at(kBtnScreen4).Width());
    EXPECT_EQ(c.n1073Left, map.at(kBtnPreviousPage).nLeft) << c.nWidth;
    EXPECT_EQ(c.nFullLeft, map.at(kBtnFullScreen).nLeft);
    EXPECT_EQ(map.at(kBtnFullScreen), map.at(kBtnNormalScreen));
    EXPECT_EQ(c.stCpu, CBarLayout::SplitBarText(eClass, c.nWidth, CBarLayout::eSplitText::eCpu));
    EXPECT_EQ(c.stClock, CBarLayout::SplitBarText(eClass, c.nWidth, CBarLayout::eSplitText::eClock));
  }
  // 42 is 29 pixels wide at 800 x 600 only.
  EXPECT_EQ(29, CBarLayout::SplitBarButtons(eScreenClass::e800x600, 800).at(1034).Width());
  // A caption of 4 characters under the record button at 800 x 600 (centre 401) on a Chinese
  // system spans 377..425; 8 characters on an English one 377..449.
  EXPECT_EQ(R(377, 5, 425, 24), CBarLayout::StatusCaption(eScreenClass::e800x600, 800, CBarLayout::eCaption::eRecord, 4, true));
  EXPECT_EQ(R(377, 5, 449, 24), CBarLayout::StatusCaption(eScreenClass::e800x600, 800, CBarLayout::eCaption::eRecord, 8, false));
  EXPECT_EQ(R(234 - 36, 5, 234 + 36, 24),
            CBarLayout::StatusCaption(eScreenClass::eOther, 1920, CBarLayout::eCaption::eProgramName, 6, false));
  EXPECT_EQ(1920 - 140, CBarLayout::VersionText(eScreenClass::eOther, 1920).nLeft);
  EXPECT_EQ(1024 - 130, CBarLayout::VersionText(eScreenClass::e1024x768, 1024).nLeft);
  EXPECT_EQ(R(700, 0, 860, 24), CBarLayout::LoginPictureArea(eScreenClass::eOther, 1560, 24));
  EXPECT_EQ(R(350, 0, 450, 24), CBarLayout::LoginPictureArea(eScreenClass::e800x600, 800, 24));
}

TEST(TipFade, OpaqueUntil3100ThenFadesAndHidesAt3300) {
  CTipFade fade;
  fade.Show();
  std::vector<std::pair<int32_t, CTipFade::Tick>> vecTicks;
  for (int i = 0; i < 40 && fade.IsShown(); ++i) vecTicks.emplace_back(fade.ShownMs() + 100, fade.OnTick());
  ASSERT_EQ(33u, vecTicks.size());
  for (std::size_t i = 0; i < 30; ++i) EXPECT_FALSE(vecTicks[i].second.bApply) << vecTicks[i].first;
  EXPECT_EQ(185, vecTicks[30].second.nOpacity);
  EXPECT_EQ(115, vecTicks[31].second.nOpacity);
  EXPECT_EQ(45, vecTicks[32].second.nOpacity);
  EXPECT_TRUE(vecTicks[32].second.bHide);
  EXPECT_FALSE(vecTicks[31].second.bHide);
  // Shown again at 2 s: the whole cycle restarts.
  fade.Show();
  for (int i = 0; i < 20; ++i) fade.OnTick();
  fade.Show();
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(fade.OnTick().bApply);
  // Fade now on an opaque tip: hidden on the third tick.
  fade.Show();
  fade.FadeNow();
  EXPECT_FALSE(fade.OnTick().bHide);
  EXPECT_FALSE(fade.OnTick().bHide);
  EXPECT_TRUE(fade.OnTick().bHide);
}

TEST(ReconnectCountdown, CountsTheSettingDownAndReconnectsAtZero) {
  CReconnectCountdown countdown;
  countdown.Show(60);
  EXPECT_FALSE(countdown.OnTick());
  EXPECT_EQ(59, countdown.Remaining());
  EXPECT_EQ("Link lost 59 s", CReconnectCountdown::Text("Link lost ", countdown.Remaining(), " s"));
  int32_t nTicks = 1;
  while (!countdown.OnTick()) ++nTicks;
  EXPECT_EQ(60, nTicks + 1);
  // A setting of 15 seconds reconnects after 15 ticks.
  countdown.Show(15);
  int32_t nShort = 1;
  while (!countdown.OnTick()) ++nShort;
  EXPECT_EQ(15, nShort);
}

// The line over a video window: a refused login is named with or without video; the picture
// state names a lost link, frames that stopped and streams without a frame yet; a P2P window that
// still shows video names a lost link over it (without video the countdown tip says the link
// failed).
TEST(LinkLine, NamesARefusalALostLinkAndAPictureThatStopped) {
  const struct {
    int32_t nStatus;
    int32_t nPicture;
    bool bVideoOn;
    bool bHasDevice;
    const char* pszId;
  } aCases[] = {
      {Orvane::eLinkLoginRefused, Orvane::ePictureNone, false, true, "IDS_LOGIN_REFUSED"},
      {Orvane::eLinkLoginRefused, Orvane::ePictureNone, true, true, "IDS_LOGIN_REFUSED"},
      {Orvane::eLinkNotConnected, Orvane::ePictureNone, true, true, "IDS_DEVSTATE_LINKERR_5"},
      {Orvane::eLinkNotConnected, Orvane::ePictureNone, false, true, ""},
      {Orvane::eLinkNotConnected, Orvane::ePictureLinkLost, false, true, "IDS_DEVSTATE_LINKERR_5"},
      {Orvane::eLinkStreaming, Orvane::ePictureNoSignal, false, true, "IDS_NO_SIGNAL"},
      {Orvane::eLinkLoggedIn, Orvane::ePictureAwaiting, false, true, "IDS_DEVSTATE_LINKERR_6"},
      {Orvane::eLinkStreaming, Orvane::ePictureAwaiting, false, true, "IDS_DEVSTATE_LINKERR_6"},
      {Orvane::eLinkStreaming, Orvane::ePictureLive, true, true, ""},
      {Orvane::eLinkStreaming, Orvane::ePictureNone, true, true, ""},
      {Orvane::eLinkConnecting, Orvane::ePictureNone, false, true, ""},
      {Orvane::eLinkStepFailed, Orvane::ePictureNone, false, true, ""},
      {Orvane::eLinkLoginRefused, Orvane::ePictureNone, false, false, ""},
      {Orvane::eLinkStreaming, Orvane::ePictureNoSignal, false, false, ""},
  };
  for (const auto& stCase : aCases) {
    EXPECT_EQ(stCase.pszId, LinkLineTextId(stCase.nStatus, stCase.nPicture, stCase.bVideoOn, stCase.bHasDevice))
        << stCase.nStatus << " " << stCase.nPicture << " " << stCase.bVideoOn << " " << stCase.bHasDevice;
  }
}

TEST(TabPages, SixteenPagesAtMostEachCreatedOnce) {
  CTabPages pages;
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(pages.AppendPage("page " + std::to_string(i)));
  EXPECT_FALSE(pages.AppendPage("seventeenth"));
  EXPECT_EQ(16, pages.Count());
  const CTabPages::Selection stFirst = pages.Show();
  EXPECT_TRUE(stFirst.bCreate);
  EXPECT_EQ(0, stFirst.nShow);
  // The current page's tab changes nothing.
  EXPECT_FALSE(pages.Select(0).bChanged);
  const CTabPages::Selection stThird = pages.Select(2);
  EXPECT_TRUE(stThird.bChanged && stThird.bCreate);
  EXPECT_EQ(0, stThird.nHide);
  pages.Select(0);
  const CTabPages::Selection stAgain = pages.Select(2);
  EXPECT_TRUE(stAgain.bChanged);
  EXPECT_FALSE(stAgain.bCreate);
  EXPECT_FALSE(pages.IsCreated(1));
}

TEST(PromptKinds, ButtonsOfEachKind) {
  struct Case {
    int32_t nKind;
    bool bOk, bCancel;
  } aCases[] = {{1, true, true}, {2, false, true}, {3, false, false}, {4, true, false}, {0, true, true}};
  for (const Case& c : aCases) {
    EXPECT_EQ(c.bOk, PromptButtonsOf(c.nKind).bOk) << c.nKind;
    EXPECT_EQ(c.bCancel, PromptButtonsOf(c.nKind).bCancel) << c.nKind;
  }
}

TEST(SplitBarFigures, RedAbove90AndAboveTheLinkCapacity) {
  DesktopTest::CTempFolder folder;
  const std::string strProc = folder.Sub("proc");
  const std::string strSys = folder.Sub("sys");
  std::filesystem::create_directories(strProc);
  std::filesystem::create_directories(strSys + "/class/net/eth0/statistics");
  auto WriteStat = [&](uint64_t qwUser, uint64_t qwIdle) {
    DesktopTest::WriteFile(strProc + "/stat", "cpu  " + std::to_string(qwUser) + " 0 0 " + std::to_string(qwIdle) +
                                                  " 0 0 0 0 0 0\ncpu0 0 0 0 0\n");
  };
  auto WriteMemory = [&](uint64_t qwAvailable) {
    DesktopTest::WriteFile(strProc + "/meminfo", "MemTotal: 1000 kB\nMemFree: 1 kB\nMemAvailable: " +
                                                     std::to_string(qwAvailable) + " kB\n");
  };
  auto WriteNet = [&](uint64_t qwReceived, uint64_t qwSent) {
    DesktopTest::WriteFile(strSys + "/class/net/eth0/statistics/rx_bytes", std::to_string(qwReceived) + "\n");
    DesktopTest::WriteFile(strSys + "/class/net/eth0/statistics/tx_bytes", std::to_string(qwSent) + "\n");
    DesktopTest::WriteFile(strSys + "/class/net/eth0/speed", "100\n");
  };
  WriteStat(0, 0);
  WriteMemory(500);
  WriteNet(0, 0);
  CLoadFigures figures(CLoadFigures::Prefixes{"CPU:", "Mem:", "Down:", "Up:"}, strProc, strSys);
  EXPECT_EQ(11520, figures.LinkCapacity());
  figures.Start();
  // The first tick shows 0.0 KB/S for both rates.
  WriteStat(91, 9);
  WriteMemory(90);
  WriteNet(5000, 7000);
  LoadTexts stTexts = figures.Tick();
  EXPECT_EQ("CPU:91%", stTexts.strCpu);
  EXPECT_TRUE(stTexts.bCpuWarning);
  EXPECT_EQ("Mem:91%", stTexts.strMemory);
  EXPECT_TRUE(stTexts.bMemoryWarning);
  EXPECT_EQ("Down:0.0 KB/S", stTexts.strDownload);
  EXPECT_EQ("Up:0.0 KB/S", stTexts.strUpload);
  // 90 % stays white; a download above 11520.0 KB/s is red, the upload never.
  WriteStat(91 + 90, 9 + 10);
  WriteMemory(100);
  WriteNet(5000 + 11521 * 1024, 7000 + 20000 * 1024);
  stTexts = figures.Tick();
  EXPECT_EQ("CPU:90%", stTexts.strCpu);
  EXPECT_FALSE(stTexts.bCpuWarning);
  EXPECT_EQ("Mem:90%", stTexts.strMemory);
  EXPECT_FALSE(stTexts.bMemoryWarning);
  EXPECT_EQ("Down:11521.0 KB/S", stTexts.strDownload);
  EXPECT_TRUE(stTexts.bDownloadWarning);
  EXPECT_EQ("Up:20000.0 KB/S", stTexts.strUpload);
  // An unreadable memory status keeps the last text.
  std::remove((strProc + "/meminfo").c_str());
  EXPECT_EQ("Mem:90%", figures.Tick().strMemory);
  // Link capacity: 1 Gbit/s is 115200 KB/s; an unknown speed 11520.
  EXPECT_EQ(115200, LinkCapacityKBps(1000000000ULL));
  EXPECT_EQ(11520, LinkCapacityKBps(0));
}

// The capacity follows the card that carries the default route, at its full speed.
TEST(SplitBarFigures, CapacityOfTheDefaultRouteCardAbove32Bits) {
  DesktopTest::CTempFolder folder;
  const std::string strProc = folder.Sub("proc");
  const std::string strSys = folder.Sub("sys");
  std::filesystem::create_directories(strProc + "/net");
  for (const char* pszName : {"docker0", "enp5s0"}) {
    std::filesystem::create_directories(strSys + "/class/net/" + pszName + "/statistics");
  }
  DesktopTest::WriteFile(strSys + "/class/net/docker0/speed", "100\n");
  DesktopTest::WriteFile(strSys + "/class/net/enp5s0/speed", "10000\n");
  DesktopTest::WriteFile(strProc + "/net/route",
                         "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                         "enp5s0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");
  const CLoadFigures figures(CLoadFigures::Prefixes{"CPU:", "Mem:", "Down:", "Up:"}, strProc, strSys);
  EXPECT_EQ(1152000, figures.LinkCapacity());
  EXPECT_EQ(1152000, LinkCapacityKBps(10000000000ULL));
}

TEST(ClockText, LocalDateAndTime) {
  DesktopTest::PinTimeZoneToUtc();
  EXPECT_EQ("2024-03-01 09:05:07", ClockText(DesktopTest::UtcTime(2024, 3, 1, 9, 5, 7)));
}
