// The record player's windows offscreen with the real player library: the bar's buttons, a
// calendar click and the time bar's double click drive the engine; the pictures follow the play
// clock at 1X and 4X and after a seek; the wake-up listener shows the window on the UI thread;
// Enter and Escape do not close it; the texts come from the language table; the ratio menu; the
// player's file queries against the record file. And the program as a process: a second start
// ends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <atomic>
#include <csignal>
#include <fstream>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include "CImageButton.h"
#include "CInstanceLock.h"
#include "CLanguageRes.h"
#include "CMonthDateDlg.h"
#include "COstrelDlg.h"
#include "CReplyStateDlg.h"
#include "CReplyTimeDlg.h"
#include "CScreenWnd.h"
#include "CTimebar.h"
#include "CTipDlg.h"
#include "CVideoSurface.h"
#include "KestoQtTestApp.h"
#include "Kesto_MP4Play.h"
#include "WindowKit.h"
#include "MediaStreamFormat.h"
#include "OstrelTestSupport.h"

using namespace Ostrel;
using OstrelTest::At;
using OstrelUi::CReplyStateDlg;

namespace {

// The picture times the player shows on port 0 (ms of its 90 kHz media clock), in showing order.
std::mutex g_lockStamps;
std::vector<uint32_t> g_vecStamps;

void OnPicture(int32_t, const uint8_t*, int32_t, int32_t, int32_t, uint32_t dwStamp, int32_t, int32_t) {
  std::lock_guard<std::mutex> guard(g_lockStamps);
  g_vecStamps.push_back(dwStamp);
}

void ClearStamps() {
  std::lock_guard<std::mutex> guard(g_lockStamps);
  g_vecStamps.clear();
}

int ClockSeconds(const BarTime& stClock) {
  return stClock.m_nHour * 3600 + stClock.m_nMinute * 60 + stClock.m_nSecond;
}

// How far a picture is past a clock time of the test day, in ms: the generated frames carry their
// wall time, so the picture of 10:00:03 has the media time At(10, 0, 3) s, which the 32-bit
// 90 kHz stamp holds modulo its wrap.
int PastClockMs(uint32_t dwStampMs, const BarTime& stClock) {
  const uint32_t dwClock90kHz = static_cast<uint32_t>(
      static_cast<uint64_t>(At(stClock.m_nHour, stClock.m_nMinute, stClock.m_nSecond)) * 1000u * 90u);
  return static_cast<int32_t>(dwStampMs * 90u - dwClock90kHz) / 90;
}

// Whether a picture shown since the last ClearStamps lies from nFromMs to nToMs past the clock time.
bool PictureShownWithin(const BarTime& stClock, int nFromMs, int nToMs) {
  std::lock_guard<std::mutex> guard(g_lockStamps);
  return std::any_of(g_vecStamps.begin(), g_vecStamps.end(), [&](uint32_t dwStamp) {
    const int nPast = PastClockMs(dwStamp, stClock);
    return nPast >= nFromMs && nPast <= nToMs;
  });
}

// Waits for a picture at or past the clock time (the player plays on its own wall-time pace, so
// it reaches the position the test's clock stands at, however loaded the machine is).
bool PictureReaches(const BarTime& stClock) {
  return KestoTest::ProcessEventsUntil([&] { return PictureShownWithin(stClock, 0, 24 * 3600 * 1000); });
}

// A language table of the test's own wording in the program folder, so that a shown text proves
// it came from the table.
const char* const kTestTexts[][2] = {
    {"IDS_TIP_RECORD_FILE_NOT_FIND", "Day not in the index"},
    {"IDS_CHANNEL", "Kanal "},
    {"IDS_ALL_PLAY", "Every channel"},
    {"IDS_DAYOFWEEK7", "Sunday"},
    {"IDS_DAYOFWEEK1", "Monday"},
    {"IDS_DAYOFWEEK6", "Saturday"},
    {"IDS_RECORD_NO", "Swatch one"},
    {"IDS_RECORD_LINKING", "Swatch four"},
};

using OstrelTest::Row;
using OstrelTest::WriteLanguageTable;

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoTest::QtApp();
    std::string strRows;
    for (const auto& arrText : kTestTexts) strRows += Row(arrText[0], arrText[1]);
    strRows += Row("IDS_SYSTEM_RECORD_NAME", std::string(140, 'x'));
    WriteLanguageTable(m_day.Root(), strRows);
    auto pTicker = std::make_unique<OstrelTest::CTestTicker>();
    m_pTicker = pTicker.get();
    m_pDialog = std::make_unique<OstrelUi::COstrelDlg>(m_player, m_day.Root(), m_day.Root(), nullptr,
                                                       std::move(pTicker));
    m_pDialog->resize(1280, 800);
    m_pDialog->show();
  }
  void TearDown() override {
    MP4Play_SetDisplayCallBack(0, nullptr);
    m_pDialog.reset();
    ClearStamps();
  }
  // Seconds of the play clock's own time source (the dialog's ticks).
  void Advance(int nSeconds) { m_pTicker->Advance(nSeconds * 1000); }
  BarTime Clock() { return m_pDialog->Engine().Clock(); }

  OstrelTest::CTestDay m_day;
  CMP4PlaybackPlayer m_player;
  OstrelTest::CTestTicker* m_pTicker = nullptr;
  std::unique_ptr<OstrelUi::COstrelDlg> m_pDialog;
};

}  // namespace

TEST_F(WidgetTest, ButtonsAndTheCalendarDriveTheEngineAndPicturesFollowTheClock) {
  ASSERT_FALSE(m_day.AddRecording(0, At(10, 0, 0), 180).empty());
  m_pDialog->MonthDialog().SelectDay(CalendarDate{2024, 7, 10});
  EXPECT_EQ(1u, m_pDialog->TimeDialog().Bar().Spans(1).size());
  m_pDialog->ControlBar().Click(CReplyStateDlg::kPlay);
  ASSERT_EQ(ePlayState::ePlaying, m_pDialog->Engine().State());
  EXPECT_EQ((BarTime{10, 0, 0, 0}), m_pDialog->Engine().Clock());
  {
    // Disabled buttons show their fourth picture and are latched; enabled ones their first.
    WindowKit::CImageButton* pPlay = m_pDialog->ControlBar().Button(CReplyStateDlg::kPlay);
    WindowKit::CImageButton* pPause = m_pDialog->ControlBar().Button(CReplyStateDlg::kPause);
    EXPECT_FALSE(pPlay->isEnabled());
    EXPECT_EQ(4, pPlay->CurrentImage());
    EXPECT_FALSE(pPlay->Effects());
    EXPECT_TRUE(pPause->isEnabled());
    EXPECT_EQ(1, pPause->CurrentImage());
    EXPECT_TRUE(pPause->Effects());
  }
  Platform::CVideoSurface* pSurface = m_pDialog->Screen().Surface(0);
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pSurface->shownFrameCount() > 5; }));
  ASSERT_TRUE(MP4Play_SetDisplayCallBack(0, &OnPicture));

  // Three seconds of the clock's time source at 1X: three ticks, three seconds of the play
  // clock, and the pictures reach the clock.
  Advance(3);
  EXPECT_EQ((BarTime{10, 0, 3, 0}), Clock()) << "1X";
  EXPECT_TRUE(PictureReaches(Clock())) << "1X";

  m_pDialog->ControlBar().Click(CReplyStateDlg::kFaster);
  m_pDialog->ControlBar().Click(CReplyStateDlg::kFaster);
  EXPECT_EQ("4X", m_pDialog->ControlBar().SpeedText());
  Advance(3);
  EXPECT_EQ((BarTime{10, 0, 15, 0}), Clock()) << "4X";
  EXPECT_TRUE(PictureReaches(Clock())) << "4X";

  // A double click on the time bar at 10:00:05, behind every picture shown so far, seeks there:
  // the pictures go back to it. Only the seek's read position gives such pictures (playing never
  // goes back), and where they land is set by the file's bytes, not by how fast they came: at the
  // key frame before or after the clock's share of the file (key frames are 2 s apart).
  m_pDialog->ControlBar().Click(CReplyStateDlg::kSlower);
  m_pDialog->ControlBar().Click(CReplyStateDlg::kSlower);
  ClearStamps();
  m_pDialog->SeekFromBar(BarTime{10, 0, 5, 0});
  EXPECT_EQ((BarTime{10, 0, 5, 0}), Clock());
  EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] { return PictureShownWithin(BarTime{10, 0, 5, 0}, -2000, 2000); }));

  m_pDialog->ControlBar().Click(CReplyStateDlg::kPause);
  EXPECT_EQ(ePlayState::ePaused, m_pDialog->Engine().State());
  m_pDialog->ControlBar().Click(CReplyStateDlg::kStop);
  EXPECT_EQ(ePlayState::eStopped, m_pDialog->Engine().State());
  MP4Play_SetDisplayCallBack(0, nullptr);

  // A calendar click on a day without recordings: stopped, no spans, the not-found tip.
  m_pDialog->ControlBar().Click(CReplyStateDlg::kPlay);
  m_pDialog->MonthDialog().SelectDay(CalendarDate{2024, 7, 11});
  EXPECT_EQ(ePlayState::eStopped, m_pDialog->Engine().State());
  EXPECT_TRUE(m_pDialog->TimeDialog().Bar().Spans(1).empty());
  EXPECT_EQ("Day not in the index", m_pDialog->TipText().toStdString());
}

// Every speed of the control bar on the clock's own time source: the slow speeds move the clock
// one second per 17, 9, 5 and 3 ticks (and not a tick sooner), the others by 1 to 16 seconds a
// tick; one tick is a second of the time source.
TEST_F(WidgetTest, EverySpeedMovesThePlayClockAtItsRate) {
  ASSERT_FALSE(m_day.AddRecording(0, At(10, 0, 0), 180).empty());
  m_pDialog->MonthDialog().SelectDay(CalendarDate{2024, 7, 10});
  m_pDialog->ControlBar().Click(CReplyStateDlg::kPlay);
  ASSERT_EQ(ePlayState::ePlaying, m_pDialog->Engine().State());
  for (int i = 0; i < 4; ++i) m_pDialog->ControlBar().Click(CReplyStateDlg::kSlower);
  struct SpeedCase {
    const char* pszSpeed;
    int nSecondsPerMove;  // of the time source
    int nClockStep;       // seconds of the clock per move
  };
  const SpeedCase kCases[] = {{"1/16X", 17, 1}, {"1/8X", 9, 1}, {"1/4X", 5, 1}, {"1/2X", 3, 1}, {"1X", 1, 1},
                              {"2X", 1, 2},     {"4X", 1, 4},   {"8X", 1, 8},   {"16X", 1, 16}};
  for (const SpeedCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszSpeed);
    ASSERT_EQ(stCase.pszSpeed, m_pDialog->ControlBar().SpeedText());
    const int nBefore = ClockSeconds(Clock());
    Advance(stCase.nSecondsPerMove - 1);
    EXPECT_EQ(nBefore, ClockSeconds(Clock()));
    Advance(1);
    EXPECT_EQ(nBefore + stCase.nClockStep, ClockSeconds(Clock()));
    Advance(stCase.nSecondsPerMove);
    EXPECT_EQ(nBefore + 2 * stCase.nClockStep, ClockSeconds(Clock()));
    EXPECT_EQ(ePlayState::ePlaying, m_pDialog->Engine().State());
    m_pDialog->ControlBar().Click(CReplyStateDlg::kFaster);
  }
  // Paused, the time source moves the clock no more.
  m_pDialog->ControlBar().Click(CReplyStateDlg::kPause);
  const BarTime stPaused = Clock();
  Advance(5);
  EXPECT_EQ(stPaused, Clock());
}

// The tip is the shell kit's fading tip (Ostrel's template 132), made once and reused: opaque
// for 3 s, then it fades and hides; a click on a pane lets it fade at once.
TEST_F(WidgetTest, TheTipFadesAndIsReused) {
  m_pDialog->ShowTip("IDS_TIP_RECORD_FILE_NOT_FIND");
  OrvaneUi::CTipDlg* pTip = m_pDialog->Tip();
  ASSERT_NE(pTip, nullptr);
  EXPECT_TRUE(pTip->isVisible());
  EXPECT_EQ(pTip->Text(), "Day not in the index");
  EXPECT_EQ(WindowKit::ControlId(pTip), 132);
  for (int i = 0; i < 30; ++i) pTip->OnFadeTick();  // 3 s
  EXPECT_TRUE(pTip->isVisible());
  EXPECT_EQ(pTip->Fade().Opacity(), 255);
  for (int i = 0; i < 10 && pTip->isVisible(); ++i) pTip->OnFadeTick();
  EXPECT_FALSE(pTip->isVisible());
  m_pDialog->ShowTip("IDS_ALL_PLAY");
  EXPECT_EQ(m_pDialog->Tip(), pTip);
  EXPECT_TRUE(pTip->isVisible());
  EXPECT_EQ(pTip->Text(), "Every channel");
  EXPECT_EQ(pTip->Fade().ShownMs(), 0);
  m_pDialog->Screen().ItemPressed(2);
  EXPECT_EQ(pTip->Fade().ShownMs(), 4000);
}

TEST_F(WidgetTest, AChannelThatStartsLaterOpensInTheNextWindow) {
  ASSERT_FALSE(m_day.AddRecording(0, At(10, 0, 0), 60).empty());
  ASSERT_FALSE(m_day.AddRecording(1, At(10, 0, 2), 60).empty());
  m_pDialog->MonthDialog().SelectDay(CalendarDate{2024, 7, 10});
  m_pDialog->ControlBar().Click(CReplyStateDlg::kPlay);
  Advance(1);
  EXPECT_EQ(-1, m_pDialog->Engine().WindowOfPort(1)) << "10:00:01: channel 1 still waits";
  Advance(1);
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return m_pDialog->Engine().WindowOfPort(1) == 1; }));
  Platform::CVideoSurface* pSurface = m_pDialog->Screen().Surface(1);
  EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] { return pSurface->shownFrameCount() > 5; }));
}

TEST_F(WidgetTest, PicturesFollowTheClockAcrossAFileChange) {
  // Channel 0 records two files back to back; the generated frames carry the wall time, so the
  // picture times go on across the change.
  ASSERT_FALSE(m_day.AddRecording(0, At(10, 0, 0), 4).empty());
  const std::string strSecond = m_day.AddRecording(0, At(10, 0, 4), 30);
  ASSERT_FALSE(strSecond.empty());
  m_pDialog->MonthDialog().SelectDay(CalendarDate{2024, 7, 10});
  m_pDialog->ControlBar().Click(CReplyStateDlg::kPlay);
  ASSERT_TRUE(MP4Play_SetDisplayCallBack(0, &OnPicture));
  EXPECT_TRUE(PictureReaches(BarTime{10, 0, 1, 0}));
  auto OnSecondFile = [&] {
    for (const PlayEntry& entry : m_pDialog->Engine().Entries()) {
      if (entry.m_nChannel == 0 && entry.m_bOpen && entry.m_strRecordFile == strSecond) return true;
    }
    return false;
  };
  Advance(3);
  EXPECT_FALSE(OnSecondFile()) << "10:00:03 is still in the first file";
  Advance(2);
  ASSERT_EQ((BarTime{10, 0, 5, 0}), Clock());
  ASSERT_TRUE(OnSecondFile());
  // The port was opened again: its display callback too. The first file ends at 10:00:04, so a
  // picture at or past 10:00:05 comes from the second.
  ClearStamps();
  ASSERT_TRUE(MP4Play_SetDisplayCallBack(0, &OnPicture));
  EXPECT_TRUE(PictureReaches(Clock()));
}

TEST_F(WidgetTest, WakeUpShowsTheWindowOnTheUiThreadOnlyForShortDatagrams) {
  Orvane::CWakeUpListener listener;
  m_pDialog->ListenForWakeUp(listener);
  ASSERT_TRUE(listener.Open(0));
  m_pDialog->hide();
  const int hSocket = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(hSocket, 0);
  sockaddr_in stTo{};
  stTo.sin_family = AF_INET;
  stTo.sin_port = htons(listener.Port());
  stTo.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  auto Send = [&](std::size_t nBytes) {
    const std::string strData(nBytes, 'x');
    sendto(hSocket, strData.data(), strData.size(), 0, reinterpret_cast<sockaddr*>(&stTo), sizeof(stTo));
  };
  Send(1024);
  Send(1023);
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return m_pDialog->isVisible(); }));
  EXPECT_EQ(1, m_pDialog->WakeUps());
  // The listener lives on after the long datagram.
  m_pDialog->hide();
  Send(2000);
  Send(1);
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return m_pDialog->isVisible(); }));
  EXPECT_EQ(2, m_pDialog->WakeUps());
  close(hSocket);
  listener.Stop();
}

TEST_F(WidgetTest, EnterAndEscapeDoNotClose) {
  for (int nKey : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QKeyEvent stPress(QEvent::KeyPress, nKey, Qt::NoModifier);
    QApplication::sendEvent(m_pDialog.get(), &stPress);
    EXPECT_TRUE(m_pDialog->isVisible());
  }
}

// Space pauses and plays again wherever the focus is, the "All" box among them, which it does
// not tick.
TEST_F(WidgetTest, SpacePausesAndPlaysAndLeavesTheAllBox) {
  ASSERT_FALSE(m_day.AddRecording(0, At(10, 0, 0), 180).empty());
  m_pDialog->MonthDialog().SelectDay(CalendarDate{2024, 7, 10});
  m_pDialog->ControlBar().Click(CReplyStateDlg::kPlay);
  ASSERT_EQ(ePlayState::ePlaying, m_pDialog->Engine().State());
  m_pDialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_pDialog.get(), 60000));
  QCheckBox* pAll = m_pDialog->TimeDialog().AllChannels();
  const bool bAllChecked = pAll->isChecked();
  pAll->setFocus();
  const ePlayState aExpected[] = {ePlayState::ePaused, ePlayState::ePlaying, ePlayState::ePaused};
  for (const ePlayState eExpected : aExpected) {
    QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : m_pDialog.get(),
                    Qt::Key_Space);
    EXPECT_EQ(eExpected, m_pDialog->Engine().State());
    EXPECT_EQ(bAllChecked, pAll->isChecked());
  }
}

// Picking a day lets a tip still shown fade at once.
TEST_F(WidgetTest, PickingADayFadesAShownTip) {
  ASSERT_FALSE(m_day.AddRecording(0, At(10, 0, 0), 180).empty());
  m_pDialog->ShowTip("IDS_ALL_PLAY");
  OrvaneUi::CTipDlg* pTip = m_pDialog->Tip();
  ASSERT_NE(pTip, nullptr);
  ASSERT_EQ(pTip->Fade().ShownMs(), 0);
  m_pDialog->MonthDialog().SelectDay(CalendarDate{2024, 7, 10});
  EXPECT_GE(pTip->Fade().ShownMs(), 3000);
  EXPECT_EQ(pTip->Text(), "Every channel");
}

// The channel rows name the cameras the device list names; the wheel beside the bar (over the rows)
// pages them four at a time, over the bar it zooms.
TEST_F(WidgetTest, ChannelRowsShowTheCamerasNamesAndTheWheelBesideTheBarPagesThem) {
  ASSERT_TRUE(PlatformTest::WriteFile(m_day.Root() + "/config/DeviceInfo.xml",
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DeviceInfo>"
                                      "<Device channel=\"1\" name=\"Gate\" /><Device channel=\"6\" name=\"Yard\" />"
                                      "</DeviceInfo>\r\n"));
  m_pDialog = std::make_unique<OstrelUi::COstrelDlg>(m_player, m_day.Root(), m_day.Root(), nullptr,
                                                     std::make_unique<OstrelTest::CTestTicker>());
  m_pDialog->resize(1280, 800);
  m_pDialog->show();
  OstrelUi::CReplyTimeDlg& timeDlg = m_pDialog->TimeDialog();
  EXPECT_EQ("    Gate", timeDlg.RowLabel(0).toStdString());
  EXPECT_EQ("    Kanal 2", timeDlg.RowLabel(1).toStdString());
  // A wheel event as the panel gets it over its rows and boxes (which take none themselves).
  const auto Wheel = [](QWidget* pWidget, int nDelta, QPointF point = {}) {
    if (point.isNull()) point = QPointF(pWidget->width() / 2.0, pWidget->height() / 2.0);
    QWheelEvent wheel(point, pWidget->mapToGlobal(point), QPoint(), QPoint(0, nDelta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pWidget, &wheel);
  };
  Wheel(&timeDlg, -120, QPointF(timeDlg.Row(0)->geometry().center()));
  EXPECT_EQ(4, timeDlg.Bar().Model().FirstRow());
  EXPECT_EQ("    Yard", timeDlg.RowLabel(1).toStdString());
  Wheel(&timeDlg, 120);
  EXPECT_EQ(0, timeDlg.Bar().Model().FirstRow());
  const double dBefore = timeDlg.Bar().Model().PixelsPerHour();
  Wheel(&timeDlg.Bar(), 120);
  EXPECT_EQ(0, timeDlg.Bar().Model().FirstRow());
  EXPECT_GT(timeDlg.Bar().Model().PixelsPerHour(), dBefore);
}

// Zoomed in by the wheel, the main window's time bar labels its ticks with the times they stand
// at: an hour label at its hour tick, a minute label ("H:MM", or "H:MM:SS" where no tick of the
// hour lies on a whole minute) at a minor tick whose time it reads to the second, at an even step
// within the hour, and drawn there, beside the tick line without covering it. Tick k of an hour with n ticks stands at k x 3600 / n seconds.
TEST_F(WidgetTest, ZoomedTimeBarLabelsReadTheTimesOfTheirTicks) {
  m_pDialog = std::make_unique<OstrelUi::COstrelDlg>(m_player, m_day.Root(), m_day.Root(), nullptr,
                                                     std::make_unique<OstrelTest::CTestTicker>());
  m_pDialog->resize(1366, 768);
  m_pDialog->show();
  OstrelUi::CTimebar& bar = m_pDialog->TimeDialog().Bar();
  const CTimeBarModel& model = bar.Model();
  const struct {
    int nWheelSteps;  // in all, from the unzoomed bar
    bool bMinuteLabels;
  } aCases[] = {{0, false}, {8, true}, {14, true}, {16, true}, {23, true}, {30, true}, {47, true}, {54, true}, {60, true}};
  int nDone = 0;
  for (const auto& stCase : aCases) {
    for (; nDone < stCase.nWheelSteps; ++nDone) {
      const QPointF point(5, bar.height() / 2.0);
      QWheelEvent wheel(point, bar.mapToGlobal(point), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(&bar, &wheel);
    }
    const int n = model.MinorTicksPerHour();
    SCOPED_TRACE(testing::Message() << stCase.nWheelSteps << " steps, " << model.PixelsPerHour() << " px an hour, "
                                    << n << " ticks an hour");
    const QImage image = bar.grab().toImage();
    const std::vector<int>& vecMinor = model.MinorPositions();
    std::map<int, std::vector<int>> mapSecondsByHour;
    for (const CTimeBarModel::TickLabel& stLabel : model.Labels()) {
      SCOPED_TRACE(stLabel.strText);
      EXPECT_GE(stLabel.nX, 0);
      EXPECT_LE(stLabel.nX, bar.width());
      if (stLabel.bHour) {
        const int nHour = std::stoi(stLabel.strText);
        if (nHour > 0) EXPECT_EQ(model.HourPositions()[static_cast<std::size_t>(nHour - 1)], stLabel.nX);
        continue;
      }
      int nHour = 0, nMinute = 0, nSecond = 0;
      ASSERT_GE(std::sscanf(stLabel.strText.c_str(), "%d:%d:%d", &nHour, &nMinute, &nSecond), 2);
      const auto it = std::find(vecMinor.begin(), vecMinor.end(), stLabel.nX);
      ASSERT_NE(it, vecMinor.end()) << "not at a minor tick";
      const double dTickSeconds = (static_cast<double>(it - vecMinor.begin()) + 1) * 3600.0 / n;
      EXPECT_NEAR(nHour * 3600 + nMinute * 60 + nSecond, dTickSeconds, 0.5);
      mapSecondsByHour[nHour].push_back(nMinute * 60 + nSecond);
      // Drawn at its tick: dark text pixels in the label band around it.
      bool bInk = false;
      for (int y = model.LabelMargin(); y < model.LabelMargin() + 11 && !bInk; ++y) {
        for (int x = std::max(0, stLabel.nX - 20); x < std::min(image.width(), stLabel.nX + 20) && !bInk; ++x)
          bInk = qGray(image.pixel(x, y)) < 128;
      }
      EXPECT_TRUE(bInk) << "not drawn";
    }
    // Every label, hour or minute, stands beside its tick: its text begins just right of the
    // tick line and nothing of it lies left of the line, so no label covers a tick. Over the
    // rows where an hour tick rises above the minor ticks, the columns either side of it are
    // the bar's ground.
    const int T = model.ScaleTop();
    const auto Ink = [&image](int x, int y) {
      return x >= 0 && x < image.width() && qGray(image.pixel(x, y)) < 128;
    };
    for (std::size_t i = 0; i + 1 < model.HourPositions().size(); ++i) {
      const int x = model.HourPositions()[i];
      if (x < 2 || x + 1 >= image.width()) continue;
      for (int y = T + 1; y < 2 * T - model.MinorTickLength(); ++y) {
        EXPECT_FALSE(Ink(x - 2, y) || Ink(x + 1, y)) << "a label covers the hour tick at x " << x << ", y " << y;
      }
    }
    for (const CTimeBarModel::TickLabel& stLabel : model.Labels()) {
      if (stLabel.nX < 3 || stLabel.nX + 60 > image.width()) continue;  // held inside at the edges
      SCOPED_TRACE(stLabel.strText);
      int nFirstInk = -1;
      for (int x = stLabel.nX + 2; x < stLabel.nX + 20 && nFirstInk < 0; ++x) {
        for (int y = model.LabelMargin(); y < 2 * T - model.MinorTickLength() && nFirstInk < 0; ++y) {
          if (Ink(x, y)) nFirstInk = x;
        }
      }
      EXPECT_GE(nFirstInk, stLabel.nX + 2) << "no text beside its tick";
      EXPECT_LE(nFirstInk, stLabel.nX + 6) << "text apart from its tick";
      for (int y = model.LabelMargin(); y < 2 * T - model.MinorTickLength(); ++y) {
        EXPECT_FALSE(Ink(stLabel.nX - 2, y)) << "text left of its tick at y " << y;
      }
    }
    for (const auto& [nHour, vecSeconds] : mapSecondsByHour) {
      for (std::size_t i = 2; i < vecSeconds.size(); ++i)
        EXPECT_NEAR(vecSeconds[i] - vecSeconds[i - 1], vecSeconds[1] - vecSeconds[0], 1) << "uneven in hour " << nHour;
    }
    EXPECT_EQ(stCase.bMinuteLabels, !mapSecondsByHour.empty());
  }
}

TEST_F(WidgetTest, RowsAndCheckBoxesSetThePlayFlags) {
  OstrelUi::CReplyTimeDlg& timeDlg = m_pDialog->TimeDialog();
  timeDlg.SetFirstRow(10);
  EXPECT_EQ("    Kanal 11", timeDlg.RowLabel(0).toStdString());
  EXPECT_FALSE(timeDlg.Row(0)->isChecked());
  timeDlg.Row(0)->setChecked(true);
  EXPECT_EQ(1, m_pDialog->Engine().PlayFlags()[10]);
  timeDlg.AllChannels()->setChecked(true);
  EXPECT_EQ(1, m_pDialog->Engine().PlayFlags()[107]);
  timeDlg.Row(1)->setChecked(false);  // stopped: only the flag
  EXPECT_EQ(0, m_pDialog->Engine().PlayFlags()[11]);
  EXPECT_FALSE(timeDlg.AllChannels()->isChecked());
  // The split buttons.
  m_pDialog->ControlBar().Click(1018);
  EXPECT_EQ(12, m_pDialog->Screen().Model().WindowCount());
  int nShown = 0;
  for (int i = 0; i < 108; ++i) nShown += m_pDialog->Screen().Surface(i)->isVisible() ? 1 : 0;
  EXPECT_EQ(12, nShown);
}

TEST_F(WidgetTest, TextsComeFromTheLanguageTableAtEveryLookup) {
  OstrelUi::CReplyTimeDlg& timeDlg = m_pDialog->TimeDialog();
  const OstrelUi::CMonthDateDlg& monthDlg = m_pDialog->MonthDialog();
  EXPECT_EQ("Sunday", monthDlg.WeekdayName(0).toStdString());  // column 0 is the seventh day
  EXPECT_EQ("Monday", monthDlg.WeekdayName(1).toStdString());
  EXPECT_EQ("Saturday", monthDlg.WeekdayName(6).toStdString());
  EXPECT_EQ("  Every channel", timeDlg.AllChannels()->text().toStdString());
  EXPECT_EQ("Swatch one", timeDlg.LegendTip(QPoint(16, 6)).toStdString());
  EXPECT_EQ("Swatch four", timeDlg.LegendTip(QPoint(34, 5 + 90 + 19)).toStdString());
  EXPECT_TRUE(timeDlg.LegendTip(QPoint(36, 6)).isEmpty());
  EXPECT_TRUE(timeDlg.LegendTip(QPoint(16, 26)).isEmpty());  // between two swatches
  EXPECT_EQ(QString(127, 'x'), m_pDialog->TrayTip());

  // A replaced table takes effect at the next lookup; a missing row gives an empty text.
  WriteLanguageTable(m_day.Root(), Row("IDS_CHANNEL", "Ch ") + Row("IDS_DAYOFWEEK7", "Su"));
  timeDlg.SetFirstRow(3);
  EXPECT_EQ("    Ch 4", timeDlg.RowLabel(0).toStdString());
  EXPECT_EQ("    Ch 7", timeDlg.RowLabel(3).toStdString());
  EXPECT_EQ("Su", monthDlg.WeekdayName(0).toStdString());
  EXPECT_TRUE(monthDlg.WeekdayName(1).isEmpty());
  m_pDialog->ShowTip("IDS_TIP_RECORD_FILE_NOT_FIND");
  EXPECT_TRUE(m_pDialog->TipText().isEmpty());
}

// The ratio menu: only on a playing window, texts from the table's menu rows (by command id and
// by position), the window's choice checked; its commands lay the pictures out by the ratio.
TEST_F(WidgetTest, RatioMenuOnPlayingWindowsSetsTheKeepRatioFlags) {
  WriteLanguageTable(m_day.Root(), "");
  {
    const std::string strFolder = m_day.Root() + "/config/language/" + Orvane::CLanguageRes::GetLanguageId();
    std::ofstream(strFolder + "/Language.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ContentConfig><ModuleName name=\"Orvane\">"
           "<MenuRS name=\"IDR_MENU_REPLY1\">"
           "<LanguageID did=\"0\" sub=\"0\" id=\"1\" memo=\"This one\" />"
           "<LanguageID did=\"32776\" sub=\"0\" id=\"0\" memo=\"Keep it\" />"
           "</MenuRS></ModuleName></ContentConfig>\n";
  }
  OstrelUi::CScreenWnd& screen = m_pDialog->Screen();
  EXPECT_EQ(nullptr, screen.RatioMenu(0));  // idle: no menu
  screen.SetBusy(0, true, "cam");
  std::unique_ptr<QMenu> pMenu = screen.RatioMenu(0);
  ASSERT_NE(nullptr, pMenu);
  const QList<QAction*> listSubs = pMenu->actions();
  ASSERT_EQ(2, listSubs.size());
  EXPECT_EQ(QString::fromUtf8("\u753b\u9762\u6bd4\u4f8b"), listSubs[0]->text());  // no row: the resource's text
  EXPECT_EQ("This one", listSubs[1]->text().toStdString());
  const QList<QAction*> listOne = listSubs[1]->menu()->actions();
  ASSERT_EQ(2, listOne.size());
  EXPECT_EQ(OstrelUi::CScreenWnd::kOneFit, listOne[0]->data().toInt());
  EXPECT_TRUE(listOne[0]->isChecked());
  EXPECT_EQ("Keep it", listOne[1]->text().toStdString());

  // Keep the ratio for the selected window only, then fit all again.
  screen.ItemPressed(0);
  const QRect stFit = screen.Surface(0)->geometry();
  screen.RatioCommand(OstrelUi::CScreenWnd::kOneKeep);
  const QRect stKept = screen.Surface(0)->geometry();
  // The panes of 4 windows are wider than 16:9: the height stays, the width is 16 steps, centred.
  ASSERT_LT(stFit.height() / 9, stFit.width() / 16);
  EXPECT_EQ(QSize(16 * (stFit.height() / 9), stFit.height()), stKept.size());
  EXPECT_EQ(stFit.x() + (stFit.width() - stKept.width()) / 2, stKept.x());
  EXPECT_EQ(stFit.size(), screen.Surface(1)->size());  // window 1 still fits its rectangle
  EXPECT_TRUE(screen.RatioMenu(0)->actions()[1]->menu()->actions()[1]->isChecked());
  screen.RatioCommand(OstrelUi::CScreenWnd::kAllFit);
  EXPECT_EQ(stFit, screen.Surface(0)->geometry());
  screen.RatioCommand(OstrelUi::CScreenWnd::kAllKeep);
  EXPECT_TRUE(screen.Model().KeepRatio(107));
}

// Idle windows show the idle picture, loaded once for all of them; a missing file leaves them black.
namespace {

// The real player, with a count of the engine's redraw requests (the player's refresh of a port's
// last picture) by port.
class CRefreshCountingPlayer : public CMP4PlaybackPlayer {
 public:
  int32_t RefreshPlay(int32_t nPort) override {
    ++m_arrRefreshes[static_cast<std::size_t>(nPort)];
    return CMP4PlaybackPlayer::RefreshPlay(nPort);
  }
  int Refreshes(int nPort) const { return m_arrRefreshes[static_cast<std::size_t>(nPort)].load(); }

 private:
  std::array<std::atomic<int>, CPlaybackEngine::kPorts> m_arrRefreshes{};
};

}  // namespace

// A busy play window of the main window asks the engine to redraw the pictures when the window
// system paints it (the window covered and shown again) and when the mouse moves over it; the
// engine redraws the channel's picture while paused or stepping (the player shows its last picture
// again) and leaves it to the playing stream otherwise.
TEST(PlayWindowTest, PaintAndMouseMoveRedrawThePausedPicture) {
  KestoTest::QtApp();
  OstrelTest::CTestDay day;
  ASSERT_FALSE(day.AddRecording(0, At(10, 0, 0), 180).empty());
  CRefreshCountingPlayer player;
  OstrelUi::COstrelDlg dialog(player, day.Root(), day.Root(), nullptr, std::make_unique<OstrelTest::CTestTicker>());
  dialog.resize(1280, 800);
  dialog.show();
  dialog.MonthDialog().SelectDay(CalendarDate{2024, 7, 10});
  dialog.ControlBar().Click(CReplyStateDlg::kPlay);
  ASSERT_EQ(ePlayState::ePlaying, dialog.Engine().State());
  const int nWindow = dialog.Engine().WindowOfPort(0);
  ASSERT_GE(nWindow, 0);
  Platform::CVideoSurface* pSurface = dialog.Screen().Surface(nWindow);
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return pSurface->shownFrameCount() > 5; }));
  const auto MoveMouse = [pSurface] {
    const QPointF stPoint(pSurface->width() / 2.0, pSurface->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, stPoint, pSurface->mapToGlobal(stPoint), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pSurface, &move);
  };
  // What the window system does when the window is uncovered: the uncovered part is painted.
  const auto Expose = [pSurface] { pSurface->update(); };
  const auto HideAndShow = [&dialog] {
    dialog.hide();
    dialog.show();
  };
  const struct {
    int nButton;  // the control bar button that sets the state
    ePlayState eState;
    bool bRedrawn;
  } aCases[] = {{CReplyStateDlg::kPause, ePlayState::ePaused, true},
                {CReplyStateDlg::kStep, ePlayState::eStepping, true},
                {CReplyStateDlg::kPlay, ePlayState::ePlaying, false}};
  for (const auto& stCase : aCases) {
    dialog.ControlBar().Click(stCase.nButton);
    ASSERT_EQ(stCase.eState, dialog.Engine().State());
    for (const auto& stAction : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"exposed", Expose}, {"hidden and shown", HideAndShow}, {"mouse move", MoveMouse}}) {
      const std::function<void()>& fnAction = stAction.second;
      SCOPED_TRACE(testing::Message() << stCase.nButton << ", " << stAction.first);
      const int nBefore = player.Refreshes(0);
      const uint64_t u64Shown = pSurface->shownFrameCount();
      fnAction();
      if (stCase.bRedrawn) {
        // Done again until it is answered: a paint that shows a picture the player handed over
        // at that moment (one still on its way at the pause or the step) is that picture's own.
        EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] {
          if (player.Refreshes(0) > nBefore) return true;
          fnAction();
          return false;
        })) << "not redrawn";
        // The redrawn picture reaches the window.
        EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] { return pSurface->shownFrameCount() > u64Shown; }));
      } else {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(player.Refreshes(0), nBefore) << "redrawn while playing";
      }
    }
  }
  dialog.ControlBar().Click(CReplyStateDlg::kStop);
}

TEST(SplitScreenTest, IdleWindowsShowTheIdlePicture) {
  KestoTest::QtApp();
  PlatformTest::CTempFolder folder;
  QImage picture(30, 30, QImage::Format_RGB32);
  picture.fill(QColor(0, 80, 160));
  ASSERT_TRUE(picture.save(QString::fromStdString(folder.Sub("background.bmp")), "BMP"));
  OstrelUi::CScreenWnd screen(nullptr, nullptr, folder.Sub("background.bmp"));
  screen.resize(800, 600);
  screen.show();
  for (int nItem : {0, 3, 107}) {
    screen.Surface(nItem)->resize(100, 80);
    EXPECT_EQ(QColor(0, 80, 160), screen.Surface(nItem)->grab().toImage().pixelColor(2, 2)) << nItem;
  }
  OstrelUi::CScreenWnd blank(nullptr, nullptr, folder.Sub("missing.bmp"));
  blank.Surface(0)->resize(100, 80);
  EXPECT_EQ(QColor(Qt::black), blank.Surface(0)->grab().toImage().pixelColor(2, 2));
}

// The video frames of a record file by their headers: byte offset, key or not, 90 kHz stamp.
struct VideoFrame {
  uint32_t dwOffset;
  bool bKey;
  uint32_t dwStamp;
};

std::vector<VideoFrame> VideoFramesOf(const std::string& strPath) {
  std::ifstream in(strPath, std::ios::binary);
  const std::vector<uint8_t> vecBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<VideoFrame> vecFrames;
  std::size_t nOffset = MediaStreamFormat::kFileHeaderSize;
  MediaStreamFormat::StreamFrameHeader stHeader;
  while (MediaStreamFormat::DecodeFrameHeader(vecBytes.data() + nOffset, vecBytes.size() - nOffset, stHeader)) {
    if (MediaStreamFormat::IsVideoFrame(stHeader.byFrameType)) {
      vecFrames.push_back({static_cast<uint32_t>(nOffset), stHeader.byFrameType == MediaStreamFormat::kFrameKey,
                           stHeader.dwTimeStamp90kHz});
    }
    nOffset += MediaStreamFormat::kFrameHeaderSize + stHeader.dwLength;
  }
  return vecFrames;
}

// What the player library's file queries answer on a recorded file, against the file's own
// frames: key-frame times count from the first video frame (not from the file's start), the
// index is there as soon as MP4Play_OpenFile returns (no wait for the index callback), and a
// query that fails fails again.
TEST(PlayerFileQueryTest, KeyFramePositionsMatchTheFilesFrames) {
  OstrelTest::CTestDay day;
  const std::string strPath = day.AddRecording(0, At(10, 0, 0), 10);
  const std::vector<VideoFrame> vecFrames = VideoFramesOf(strPath);
  ASSERT_EQ(250u, vecFrames.size());
  ASSERT_TRUE(vecFrames.front().bKey);
  constexpr int32_t kPort = 70;
  ASSERT_NE(0, MP4Play_OpenFile(kPort, strPath.c_str()));
  EXPECT_EQ(250u, MP4Play_GetFileTotalFrames(kPort));
  for (uint32_t dwMs : {0u, 1000u, 4500u, 9960u}) {
    SCOPED_TRACE(dwMs);
    // The key frames at or before and at or after the time, from the file's headers.
    int nBefore = -1, nAfter = -1;
    for (int i = 0; i < int(vecFrames.size()); ++i) {
      const uint32_t dwFrameMs = (vecFrames[i].dwStamp - vecFrames.front().dwStamp) / 90;
      if (!vecFrames[i].bKey) continue;
      if (dwFrameMs <= dwMs) nBefore = i;
      if (dwFrameMs >= dwMs && nAfter < 0) nAfter = i;
    }
    FramePos stPos{};
    ASSERT_NE(0, MP4Play_GetKeyFramePos(kPort, dwMs, MP4PLAY_BY_TIME_MS, &stPos));
    EXPECT_EQ(nBefore, int(stPos.nFrameNum));
    EXPECT_EQ(vecFrames[nBefore].dwOffset, uint32_t(stPos.nFilePos));
    EXPECT_EQ((vecFrames[nBefore].dwStamp - vecFrames.front().dwStamp) / 90, uint32_t(stPos.nFrameTime));
    if (nAfter < 0) {
      EXPECT_EQ(0, MP4Play_GetNextKeyFramePos(kPort, dwMs, MP4PLAY_BY_TIME_MS, &stPos));
      EXPECT_EQ(0, MP4Play_GetNextKeyFramePos(kPort, dwMs, MP4PLAY_BY_TIME_MS, &stPos)) << "again";
    } else {
      ASSERT_NE(0, MP4Play_GetNextKeyFramePos(kPort, dwMs, MP4PLAY_BY_TIME_MS, &stPos));
      EXPECT_EQ(nAfter, int(stPos.nFrameNum));
      EXPECT_EQ(vecFrames[nAfter].dwOffset, uint32_t(stPos.nFilePos));
    }
  }
  EXPECT_NE(0, MP4Play_CloseFile(kPort));
}

// The shipped table (copied next to the programs by the build) holds every text Ostrel looks up.
TEST(ShippedLanguageTest, EveryTextOstrelShowsIsInTheShippedTable) {
  const Orvane::CLanguageRes language(".");
  const std::string strEnglish = "./config/language/en/Language.xml";
  ASSERT_TRUE(std::filesystem::exists(strEnglish)) << strEnglish;
  for (const char* pszId :
       {"IDS_SYSTEM_RECORD_NAME", "IDS_TIP_RECORD_FILE_CAN_NOT_PLAY", "IDS_TIP_RECORD_FILE_NOT_FIND",
        "IDS_DAYOFWEEK1", "IDS_DAYOFWEEK2", "IDS_DAYOFWEEK3", "IDS_DAYOFWEEK4", "IDS_DAYOFWEEK5",
        "IDS_DAYOFWEEK6", "IDS_DAYOFWEEK7", "IDS_ALL_PLAY", "IDS_CHANNEL", "IDS_RECORD_NO",
        "IDS_RECORD_TIMEING", "IDS_RECORD_MANUAL", "IDS_RECORD_LINKING", "IDS_RECORD_OTHER", "IDS_REPLY_SNAP", "IDS_PIC_INFO",
        "IDS_RECORD_DOWNLOAD", "IDS_RECORD_CUT", "IDS_DOWNLOAD_START", "IDS_CUT_START", "IDS_DOWNLOAD_STOP",
        "IDS_CUT_STOP", "IDS_DOWNLOAD_BACK", "IDS_CUT_BACK", "IDS_FILE_STORAGE_PATH", "IDS_PROMPT",
        "IDS_TIP_FILE_STORAGE_PATH_NOT_SET", "IDS_TIP_DOWNLOAD_FILE_NOT_FIND", "IDS_TIP_DOWNLOAD_FILE_COMPLETE",
        "IDS_TIP_DOWNLOAD_FILE_FAILED", "IDS_TIP_AVI_EXPORT_BUSY", "IDS_TIP_REALLY_INTERRUPT_DOWNLOAD",
        "IDS_SREEN_NUM4", "IDS_SREEN_NUM9", "IDS_SREEN_NUM12", "IDS_SREEN_NUM16", "IDS_SREEN_NUM25",
        "IDS_SREEN_NUM36", "IDS_REPLY_TIP_PLAY", "IDS_REPLY_TIP_PAUSE", "IDS_REPLY_TIP_STOP", "IDS_REPLY_TIP_STEP",
        "IDS_REPLY_TIP_SLOWER", "IDS_REPLY_TIP_FASTER", "IDS_REPLY_TIP_SNAPSHOT", "IDS_REPLY_TIP_DOWNLOAD",
        "IDS_REPLY_TIP_CUT", "IDS_REPLY_TIP_HIDE_PANEL", "IDS_REPLY_TIP_SHOW_PANEL", "IDS_REPLY_TIP_MINIMISE",
        "IDS_REPLY_TIP_CLOSE"}) {
    EXPECT_FALSE(language.GetString("Orvane", pszId).empty()) << pszId;
  }
  // The export dialog's labels, by control id.
  const Orvane::CLanguageRes::DialogTexts stDialog = language.GetDialogTexts("Orvane", "IDD_FILE_EDIT_DLG");
  std::vector<int32_t> vecIds;
  for (const auto& [nId, strText] : stDialog.vecControls) {
    if (!strText.empty()) vecIds.push_back(nId);
  }
  EXPECT_EQ(vecIds, (std::vector<int32_t>{1026, 1027, 1028, 1029, 1034, 1041, 1211}));
}

// Ostrel with the shipped language table and the pictures the build draws (beside the tests).
class ShippedDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KestoTest::QtApp();
    m_pDialog = std::make_unique<OstrelUi::COstrelDlg>(m_player, m_day.Root(), ".");
    m_pDialog->resize(1280, 800);
    m_pDialog->show();
  }
  OstrelTest::CTestDay m_day;
  CMP4PlaybackPlayer m_player;
  std::unique_ptr<OstrelUi::COstrelDlg> m_pDialog;
};

// Every control bar button and legend
// swatch shows its picture, no caption, and says what it is in its tool tip; a swatch has no
// mouse-over or pressed picture, so the mouse leaves its picture on show.
TEST_F(ShippedDataTest, ControlBarAndLegendShowTheirPictures) {
  OstrelUi::COstrelDlg& dialog = *m_pDialog;
  const Orvane::CLanguageRes language(".");
  for (int nId : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1013, 1014, 1016, 1017, 1018,
                  1019, 1020, 1021}) {
    WindowKit::CImageButton* pButton = dialog.ControlBar().Button(nId);
    ASSERT_NE(pButton, nullptr) << nId;
    EXPECT_FALSE(pButton->HasCaption()) << nId;
    EXPECT_FALSE(pButton->toolTip().isEmpty()) << nId;
  }
  EXPECT_EQ(dialog.ControlBar().Button(CReplyStateDlg::kPlay)->toolTip().toStdString(),
            language.GetString("Orvane", "IDS_REPLY_TIP_PLAY"));
  EXPECT_EQ(dialog.ControlBar().Button(1019)->toolTip().toStdString(), language.GetString("Orvane", "IDS_SREEN_NUM16"));
  // The speed label keeps its caption.
  EXPECT_EQ(dialog.ControlBar().SpeedText(), "1X");
  // Every picture the bar names exists: the build drew them.
  for (const char* pszName : {"play_4", "pause_4", "stop_4", "screen_step4", "hint_3", "show_3", "min_3",
                              "reply_close_3", "capture_3", "load_3", "edit_3", "replystatebar", "replytimebar",
                              "record_color1", "record_color4", "record_color5", "ostrel_icon"}) {
    EXPECT_TRUE(std::filesystem::exists(std::string("./config/bmp/") + pszName + ".bmp")) << pszName;
  }
  WindowKit::CImageButton* pSwatch = dialog.TimeDialog().Swatch(2);
  ASSERT_NE(pSwatch, nullptr);
  EXPECT_EQ(pSwatch->geometry(), QRect(15, 35, 20, 20));
  const QPointF stInside(5, 5);
  QEnterEvent enter(stInside, stInside, pSwatch->mapToGlobal(stInside));
  QApplication::sendEvent(pSwatch, &enter);
  QMouseEvent press(QEvent::MouseButtonPress, stInside, pSwatch->mapToGlobal(stInside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pSwatch, &press);
  EXPECT_EQ(pSwatch->CurrentImage(), 1);
  EXPECT_EQ(dialog.TimeDialog().LegendTip(pSwatch->geometry().center()).toStdString(),
            language.GetString("Orvane", "IDS_RECORD_TIMEING"));
}

// Under the time bar of the main window, at both screen sizes, the legend line names every
// swatch's colour with the swatch's tool tip text from the shipped table: its small picture in the
// colour the bar paints for what the text names (the white ground where nothing was recorded, the
// spans of plan, manual and alarm recordings of a loaded day), then the text, whole and apart
// from the next entry, inside the dialog under the bar. Every colour the bar can paint has its
// entry: the index's fourth record type, which the bar paints pink, after the swatches' four.
TEST_F(ShippedDataTest, TheLegendNamesEachColourOnTheWindow) {
  OstrelTest::PinTimeZone();
  const Orvane::CLanguageRes language(".");
  for (int nType = 1; nType <= 4; ++nType) m_day.AddFile(nType - 1, At(10, 0, 0), At(11, 0, 0), 60000, nType);
  OstrelUi::COstrelDlg& dialog = *m_pDialog;
  dialog.MonthDialog().SelectDay(CalendarDate{2024, 7, 10});
  OstrelUi::CReplyTimeDlg& timeDlg = dialog.TimeDialog();
  OstrelUi::CTimebar& bar = timeDlg.Bar();
  const struct {
    int nSwatch;
    const char* pszTextId;
    const char* pszText;
    int nChannel;  // the bar row whose span has the colour; -1: the ground of the bar
  } aCases[] = {{1, "IDS_RECORD_NO", "No recording", -1},
                {2, "IDS_RECORD_TIMEING", "Plan recording", 0},
                {3, "IDS_RECORD_MANUAL", "Manual", 1},
                {4, "IDS_RECORD_LINKING", "Alarm recording", 2},
                {5, "IDS_RECORD_OTHER", "Other recording", 3}};
  for (const QSize& stScreen : {QSize(1366, 768), QSize(1920, 1080)}) {
    dialog.resize(stScreen);
    ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return timeDlg.width() == stScreen.width() - 190; }));
    const QImage barImage = bar.grab().toImage();
    const int xInSpan = bar.Model().XOf(BarTime{10, 30, 0, 0}) + static_cast<int>(bar.Model().Offset());
    int nLastRight = -1;
    for (const auto& stCase : aCases) {
      SCOPED_TRACE(testing::Message() << stScreen.width() << "x" << stScreen.height() << ", swatch " << stCase.nSwatch);
      auto* pPicture = timeDlg.findChild<QLabel*>(QString("LegendPicture%1").arg(stCase.nSwatch));
      auto* pText = timeDlg.findChild<QLabel*>(QString("LegendText%1").arg(stCase.nSwatch));
      ASSERT_NE(pPicture, nullptr);
      ASSERT_NE(pText, nullptr);
      EXPECT_TRUE(pPicture->isVisible());
      EXPECT_TRUE(pText->isVisible());
      EXPECT_EQ(pText->text().toStdString(), language.GetString("Orvane", stCase.pszTextId));
      EXPECT_EQ(pText->text().toStdString(), stCase.pszText);
      if (stCase.nSwatch <= 4)
        EXPECT_EQ(pText->text(), timeDlg.LegendTip(timeDlg.Swatch(stCase.nSwatch)->geometry().center()));
      // The colour the bar paints for it is the picture's.
      const int y = stCase.nChannel < 0 ? bar.height() - 10 : 2 * bar.Model().ScaleTop() + 20 * stCase.nChannel + 10;
      const QRgb barColour = barImage.pixel(stCase.nChannel < 0 ? xInSpan + 60 : xInSpan, y);
      const QImage picture = pPicture->pixmap().toImage();
      ASSERT_FALSE(picture.isNull());
      EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, picture.height() / 2)), QColor(barColour));
      // Where it stands: under the bar, picture then text, whole and inside the dialog.
      const QRect stPicture = pPicture->geometry();
      const QRect stText = pText->geometry();
      EXPECT_GE(stPicture.top(), bar.geometry().bottom());
      EXPECT_GE(stText.top(), bar.geometry().bottom());
      EXPECT_LE(stText.bottom(), timeDlg.height() - 1);
      EXPECT_GT(stPicture.left(), nLastRight);
      EXPECT_GT(stText.left(), stPicture.right());
      EXPECT_LE(pText->fontMetrics().horizontalAdvance(pText->text()), stText.width());
      EXPECT_LE(stText.right(), timeDlg.width() - 1);
      nLastRight = stText.right();
    }
  }
}

// The month dialog of the main window writes each weekday name of the shipped table whole inside
// its own column, at both screen sizes: no name runs over the border into the next column.
TEST_F(ShippedDataTest, WeekdayNamesStayInsideTheirColumns) {
  OstrelUi::CMonthDateDlg& month = m_pDialog->MonthDialog();
  for (const QSize& stScreen : {QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(testing::Message() << stScreen.width() << "x" << stScreen.height());
    m_pDialog->resize(stScreen);
    ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return m_pDialog->width() == stScreen.width(); }));
    const QImage image = month.grab().toImage();
    const double dCellW = month.width() / 7.0;
    const double dCellH = month.height() / 7.0;
    for (int c = 1; c < 7; ++c) {
      const int x = static_cast<int>(c * dCellW);
      bool bInk = false;
      for (int y = static_cast<int>(dCellH) + 1; y < static_cast<int>(2 * dCellH) - 1 && !bInk; ++y)
        bInk = qGray(image.pixel(x, y)) < 100;
      EXPECT_FALSE(bInk) << "a weekday name crosses the border before column " << c;
    }
  }
}

// The system menu's About item (command 16) opens the About box: the icon, the name with the
// version, OK; a right click on the control bar opens the menu.
TEST_F(ShippedDataTest, TheSystemMenuOpensTheAboutBox) {
  OstrelUi::COstrelDlg& dialog = *m_pDialog;
  QAction* pAbout = WindowKit::FindMenuCommand(&dialog.SystemMenu(), OstrelUi::COstrelDlg::kAboutCommand);
  ASSERT_NE(pAbout, nullptr);
  EXPECT_EQ(pAbout->text(), "&About Ostrel...");
  EXPECT_EQ(dialog.AboutBox(), nullptr);
  dialog.OnSysCommand(32);  // outside 16..31: nothing
  EXPECT_EQ(dialog.AboutBox(), nullptr);
  pAbout->trigger();
  QPointer<QDialog> pBox = dialog.AboutBox();
  ASSERT_FALSE(pBox.isNull());
  EXPECT_TRUE(pBox->isVisible());
  auto* pName = pBox->findChild<QLabel*>("name");
  ASSERT_NE(pName, nullptr);
  EXPECT_EQ(pName->text(), "Ostrel Version 1.0");
  bool bIcon = false;
  for (QLabel* pLabel : pBox->findChildren<QLabel*>()) bIcon = bIcon || !pLabel->pixmap().isNull();
  EXPECT_TRUE(bIcon);
  auto* pOk = pBox->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  pOk->click();
  EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] { return pBox.isNull(); }));
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(600, 10), dialog.ControlBar().mapToGlobal(QPoint(600, 10)));
  QApplication::sendEvent(&dialog.ControlBar(), &rightClick);
  EXPECT_TRUE(KestoTest::ProcessEventsUntil([&] { return dialog.SystemMenu().isVisible(); }));
  dialog.SystemMenu().hide();
}

// Whether the process holds an flock on the file, as the kernel lists it: the check takes no lock
// itself, so it cannot make the program's own attempt fail.
static bool HoldsFlock(pid_t nPid, const std::string& strPath) {
  struct stat stFile {};
  if (stat(strPath.c_str(), &stFile) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string strLine;
  while (std::getline(locks, strLine)) {
    // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:123456 0 EOF"
    std::istringstream fields(strLine);
    std::string strNumber, strKind, strMode, strAccess, strDevice;
    long nHolder = 0;
    if (!(fields >> strNumber >> strKind >> strMode >> strAccess >> nHolder >> strDevice)) continue;
    const std::size_t nInode = strDevice.rfind(':');
    if (strKind == "FLOCK" && nHolder == nPid && nInode != std::string::npos &&
        strDevice.substr(nInode + 1) == std::to_string(stFile.st_ino))
      return true;
  }
  return false;
}

TEST(ProgramTest, ASecondStartEndsAndLeavesTheFirstRunning) {
  PlatformTest::CTempFolder folder;
  const std::string strProgram = "./Ostrel";
  ASSERT_EQ(0, access(strProgram.c_str(), X_OK)) << "Ostrel is built beside the tests";
  // The children's environment is made before the fork: between fork and exec the child calls
  // nothing that may take a lock another thread of this process held at the fork.
  std::vector<std::string> vecEnvironment = {"XDG_RUNTIME_DIR=" + folder.Path(), "KESTO_DATA_ROOT=" + folder.Path(),
                                             "QT_QPA_PLATFORM=offscreen"};
  for (char** ppEntry = environ; *ppEntry != nullptr; ++ppEntry) {
    const std::string strEntry = *ppEntry;
    const std::string strName = strEntry.substr(0, strEntry.find('='));
    if (strName != "XDG_RUNTIME_DIR" && strName != "KESTO_DATA_ROOT" && strName != "QT_QPA_PLATFORM")
      vecEnvironment.push_back(strEntry);
  }
  std::vector<char*> vecEnvp;
  for (std::string& strEntry : vecEnvironment) vecEnvp.push_back(strEntry.data());
  vecEnvp.push_back(nullptr);
  std::vector<pid_t> vecStarted;
  auto Start = [&]() {
    const pid_t nPid = fork();
    if (nPid == 0) {
      execle(strProgram.c_str(), "Ostrel", static_cast<char*>(nullptr), vecEnvp.data());
      _exit(127);
    }
    if (nPid > 0) vecStarted.push_back(nPid);
    return nPid;
  };
  // No program outlives the test, whatever fails.
  struct tagReaper {
    std::vector<pid_t>& vecPids;
    ~tagReaper() {
      for (const pid_t nPid : vecPids) {
        kill(nPid, SIGTERM);
        waitpid(nPid, nullptr, 0);
      }
    }
  } reaper{vecStarted};
  const pid_t nFirst = Start();
  ASSERT_GT(nFirst, 0);
  // The first holds the lock once it runs.
  const std::string strLock = folder.Path() + "/Ostrel.lock";
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return HoldsFlock(nFirst, strLock); }));
  const pid_t nSecond = Start();
  ASSERT_GT(nSecond, 0);
  int nStatus = -1;
  ASSERT_TRUE(KestoTest::ProcessEventsUntil([&] { return waitpid(nSecond, &nStatus, WNOHANG) == nSecond; }));
  vecStarted.pop_back();
  EXPECT_TRUE(WIFEXITED(nStatus));
  EXPECT_EQ(0, WEXITSTATUS(nStatus));
  EXPECT_EQ(0, waitpid(nFirst, &nStatus, WNOHANG));  // still running
  EXPECT_TRUE(HoldsFlock(nFirst, strLock));
}
