// The snapshot button offscreen with the real player: a snapshot of the playing pane gives the
// picture file (a BMP of the recording's size, read by ffprobe), its index row and the tip; an
// empty pane gives nothing.

#include <gtest/gtest.h>

#include "AviTestSupport.h"
#include "COstrelDlg.h"
#include "CReplySnapshotUi.h"
#include "CReplyStateDlg.h"
#include "CScreenWnd.h"
#include "CSnapTipsDlg.h"
#include "CVideoSurface.h"
#include "KestoQtTestApp.h"
#include "OstrelTestSupport.h"
#include "PlatformTestFolder.h"

using namespace Ostrel;
using OstrelTest::At;
using OstrelUi::CReplyStateDlg;

TEST(SnapshotWidgetTest, TheSnapshotButtonSnapsTheSelectedPlayingPane) {
  KestoTest::QtApp();
  OstrelTest::PinTimeZone();
  OstrelTest::CTestDay day;
  CMP4PlaybackPlayer player;
  ASSERT_FALSE(day.AddRecording(0, At(10, 0, 0), 30).empty());
  // The play clock stands still (its ticks are the test's), so the pane plays on however long the
  // machine takes to show its first pictures.
  OstrelUi::COstrelDlg dialog(player, day.Root(), day.Root(), nullptr, std::make_unique<OstrelTest::CTestTicker>());
  dialog.resize(1280, 800);
  dialog.show();
  // An empty pane selected: nothing is made.
  dialog.SetSoundWindow(3);
  dialog.ControlBar().Click(CReplyStateDlg::kSnapshot);
  EXPECT_EQ(dialog.SnapshotUi().Tip(), nullptr);
  EXPECT_FALSE(PlatformTest::Exists(day.Root() + "/config/replysnap"));

  dialog.Engine().SetDay(CalendarDate{2024, 7, 10});
  dialog.ControlBar().Click(CReplyStateDlg::kPlay);
  ASSERT_EQ(ePlayState::ePlaying, dialog.Engine().State());
  Platform::CVideoSurface* pSurface = dialog.Screen().Surface(0);
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pSurface->shownFrameCount() > 3; }));
  dialog.SetSoundWindow(dialog.Engine().WindowOfPort(0));
  dialog.ControlBar().Click(CReplyStateDlg::kSnapshot);
  OrvaneUi::CSnapTipsDlg* pTip = dialog.SnapshotUi().Tip();
  ASSERT_NE(pTip, nullptr);
  EXPECT_TRUE(pTip->isVisible());
  const std::string strDay = Orvane::DayKey(Orvane::CSystemClock::Instance().Now());
  const auto rows = dialog.SnapshotUi().Snapshot().Index().ChannelRows(strDay, "0");
  ASSERT_EQ(rows.size(), 1u);
  const std::string& strPath = rows[0].strSnapName;
  EXPECT_EQ(strPath.rfind(day.Root() + "/config/replysnap/" + strDay + "/00-11-22-33-44-55/00-11-22-33-44-55_0-", 0), 0u)
      << strPath;
  EXPECT_EQ(CiuTest::RunProgram("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 '" +
                                strPath + "'"),
            "bmp,640,360\n");
  EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] { return pTip->Model().Opacity() == 255; }));
  dialog.ControlBar().Click(CReplyStateDlg::kStop);
}
