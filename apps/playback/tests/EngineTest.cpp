// The playback engine over a recording player, on days written by the desktop program's record
// index writer: the play list at a clock, the read position, file following, the day's end, seek,
// step, pause, speeds, the sound window and a block the player refuses.

#include <gtest/gtest.h>

#include <algorithm>

#include "CPlaybackEngine.h"
#include "OstrelTestSupport.h"

using namespace Ostrel;
using OstrelTest::At;

namespace {

// Declaration order is part of the setup: m_engine is built from m_day's index folder, m_player
// and m_view, so those three have to be declared above it. They are then constructed before the
// engine and destroyed after it.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : m_engine(m_player, m_view, m_day.IndexFolder(), {{"0", "Gate"}, {"1", "Yard"}}) {
    m_engine.SetDay(CalendarDate{2024, 7, 10});
  }

  // Channel 0: 10:00-10:10 and 10:20-10:30; channel 1: 10:05-10:15.
  void MakeTwoChannelDay() {
    // Each file lasts 600 s and has 60,000 bytes, so one second of recording stands for 100 bytes
    // and expected read offsets can be worked out by hand.
    m_strFirst = m_day.AddFile(0, At(10, 0, 0), At(10, 10, 0), 60000);
    m_day.AddFile(1, At(10, 5, 0), At(10, 15, 0), 60000);
    m_strSecond = m_day.AddFile(0, At(10, 20, 0), At(10, 30, 0), 60000);
  }

  // The clock is set before OnPlay because the play list is built for the clock's time; in the
  // other order playback would start from the previous clock.
  void PlayAt(const BarTime& stClock) {
    m_engine.SetClock(stClock, true);
    m_engine.OnPlay();
  }

  // Takes a fresh copy of the engine's entries on every call and returns a pointer into that copy.
  // A later call overwrites the copy, so use the pointer before calling again, and call again
  // after the engine moves to see new values.
  const PlayEntry* EntryOf(int nChannel) {
    m_vecEntries = m_engine.Entries();
    for (const PlayEntry& entry : m_vecEntries) {
      if (entry.m_nChannel == nChannel) return &entry;
    }
    return nullptr;
  }

  OstrelTest::CTestDay m_day;
  OstrelTest::CRecordingPlayer m_player;
  OstrelTest::CRecordingView m_view;
  CPlaybackEngine m_engine;
  std::vector<PlayEntry> m_vecEntries;
  std::string m_strFirst;
  std::string m_strSecond;
};

}  // namespace

TEST_F(EngineTest, PlayListAtAClock) {
  MakeTwoChannelDay();
  // The end expected for channel 0 depends on its state: an active entry carries the end of its
  // file, a waiting one the start of the file it waits for. At 10:12 channel 0 waits, so its end
  // is 10:20.
  struct Case {
    BarTime stClock;
    BarTime stStartsAt;
    bool bChannel0Active;
    bool bChannel1Active;
    int64_t qwChannel0End;
  } const kCases[] = {
      // covering channel 0, channel 1 waiting for its file
      {{10, 2, 0, 0}, {10, 2, 0, 0}, true, false, At(10, 10, 0)},
      // channel 0 waiting for its second file, channel 1 covering
      {{10, 12, 0, 0}, {10, 12, 0, 0}, false, true, At(10, 20, 0)},
      // a gap: the clock jumps to the next file
      {{10, 17, 0, 0}, {10, 20, 0, 0}, true, false, At(10, 30, 0)},
      // after the last file: the day's first recording of master.xml
      {{11, 0, 0, 0}, {10, 0, 0, 0}, true, false, At(10, 10, 0)},
  };
  for (const Case& stCase : kCases) {
    // Every case has to start from the stopped state, otherwise ports and entries of the previous
    // clock would still be there when OnPlay runs.
    m_engine.StopAll();
    PlayAt(stCase.stClock);
    EXPECT_EQ(ePlayState::ePlaying, m_engine.State());
    EXPECT_TRUE(m_engine.TimerRunning());
    EXPECT_EQ(stCase.stStartsAt, m_view.m_stClock) << stCase.stClock.m_nMinute;
    const PlayEntry* pZero = EntryOf(0);
    ASSERT_NE(nullptr, pZero);
    EXPECT_EQ(stCase.bChannel0Active, pZero->m_bActive) << stCase.stClock.m_nMinute;
    EXPECT_EQ(stCase.bChannel0Active, pZero->m_bOpen);
    EXPECT_EQ(stCase.qwChannel0End, pZero->m_qwEnd);
    const PlayEntry* pOne = EntryOf(1);
    // Channel 1 may have no entry at all once its last file is over, as at 10:20, so a missing
    // entry is accepted as long as an existing one is not open.
    if (stCase.bChannel1Active) {
      ASSERT_NE(nullptr, pOne);
      EXPECT_TRUE(pOne->m_bOpen);
      // Key 0 is not the channel number: at 10:12 channel 0 has nothing open, so channel 1's
      // device name is expected in the first place.
      EXPECT_EQ("Yard", m_view.m_mapTip[0]);
    } else if (pOne) {
      EXPECT_FALSE(pOne->m_bOpen);
    }
  }
}

TEST_F(EngineTest, ADayNotInTheIndexShowsTheTipAndStaysStopped) {
  MakeTwoChannelDay();
  // The files were added for 10 July, so 12 July has none. The empty call list below shows that
  // the refusal comes before the player is touched.
  m_engine.SetDay(CalendarDate{2024, 7, 12});
  PlayAt(BarTime{10, 2, 0, 0});
  EXPECT_EQ((std::vector<std::string>{"IDS_TIP_RECORD_FILE_CAN_NOT_PLAY"}), m_view.m_vecTips);
  EXPECT_EQ(ePlayState::eStopped, m_engine.State());
  EXPECT_TRUE(m_player.Calls().empty());
}

TEST_F(EngineTest, OpenAtTimeReadsFromTheClocksShareOfTheFile) {
  MakeTwoChannelDay();
  // 15,000 frames over a 600 s file give the 25 frames per second expected below.
  m_player.SetTotalFrames(600 * 25);
  PlayAt(BarTime{10, 2, 0, 0});
  EXPECT_TRUE(m_player.Called("SetStreamOpenMode 0 1"));
  EXPECT_TRUE(m_player.Called("OpenStream 0 19 8192000"));
  // The threshold is a third of the stream buffer in whole bytes: 8,192,000 / 3 = 2,730,666.
  EXPECT_TRUE(m_player.Called("SetSourceBufCallBack 0 2730666"));
  EXPECT_TRUE(m_player.Called("Play 0 1000"));
  EXPECT_TRUE(m_player.Called("SetPlaySpeed 0 0"));
  EXPECT_TRUE(m_player.Called("PlaySound 0"));  // window 0 has the sound at start
  EXPECT_EQ(25, EntryOf(0)->m_nFramesPerSecond);
  const std::vector<OstrelTest::CRecordingPlayer::Input> vecInputs = m_player.Inputs();
  // One input is there although nobody asked for data: opening feeds the first block itself.
  ASSERT_EQ(1u, vecInputs.size());
  // 120 s of a 600 s file of 60,000 bytes: offset 12,000.
  EXPECT_EQ(OstrelTest::FileBytes(12000, 20480), vecInputs[0].vecBytes);
  // The read position moves on by the block that was handed over, here from 12,000 to 32,480.
  EXPECT_EQ(12000 + 20480, EntryOf(0)->m_qwReadPosition);
  EXPECT_TRUE(m_view.m_mapBusy[0]);
  EXPECT_EQ("Gate", m_view.m_mapTip[0]);
}

TEST_F(EngineTest, ARefusedBlockIsOfferedAgainUntilTaken) {
  MakeTwoChannelDay();
  // The refusal hits the block fed while opening. That gives three inputs in all: the refused one,
  // the same block taken on the first pass, and the next block on the second.
  m_player.RefuseInputs(1);
  PlayAt(BarTime{10, 0, 0, 0});
  m_player.AskForData(0);
  m_engine.FeedOnce();
  m_player.AskForData(0);
  m_engine.FeedOnce();
  const std::vector<OstrelTest::CRecordingPlayer::Input> vecInputs = m_player.Inputs();
  ASSERT_EQ(3u, vecInputs.size());
  EXPECT_FALSE(vecInputs[0].bTaken);
  EXPECT_TRUE(vecInputs[1].bTaken);
  // Equal bytes show that a refused block is kept; reading on instead would leave a hole of 20,480
  // bytes in the stream.
  EXPECT_EQ(vecInputs[0].vecBytes, vecInputs[1].vecBytes);
  EXPECT_EQ(OstrelTest::FileBytes(0, 20480), vecInputs[1].vecBytes);
  EXPECT_EQ(OstrelTest::FileBytes(20480, 20480), vecInputs[2].vecBytes);
  EXPECT_TRUE(m_player.Called("ResetSourceBufFlag 0"));
  // Without a request nothing is fed.
  m_engine.FeedOnce();
  EXPECT_EQ(3u, m_player.Inputs().size());
}

TEST_F(EngineTest, ARequestMadeAtTheReArmIsNotLost) {
  MakeTwoChannelDay();
  m_player.AskOnReArm(true);
  PlayAt(BarTime{10, 0, 0, 0});
  m_player.AskForData(0);
  for (int i = 0; i < 2; ++i) m_engine.FeedOnce();
  // Each pass re-arms, the player asks again at once, and the next pass feeds the next block.
  const std::vector<OstrelTest::CRecordingPlayer::Input> vecInputs = m_player.Inputs();
  // One request from the test leads to all three blocks: the opening feeds the first, and the two
  // passes feed those at 20,480 and 40,960. The last is short because only 19,040 of the 60,000
  // bytes remain.
  ASSERT_EQ(3u, vecInputs.size());
  EXPECT_EQ(OstrelTest::FileBytes(40960, 19040), vecInputs[2].vecBytes);
}

TEST_F(EngineTest, ChannelsFollowTheirFilesAsTheClockMoves) {
  MakeTwoChannelDay();
  // The clock is put one second before each boundary in this test, so that a single tick at normal
  // speed crosses it.
  PlayAt(BarTime{10, 4, 59, 0});
  ASSERT_FALSE(EntryOf(1)->m_bOpen);
  m_engine.OnClockTimer();  // 10:05:00: channel 1's file starts
  EXPECT_TRUE(EntryOf(1)->m_bOpen);
  EXPECT_TRUE(EntryOf(0)->m_bOpen);
  EXPECT_EQ(1, m_engine.WindowOfPort(1));
  m_engine.SetClock(BarTime{10, 9, 59, 0}, true);
  m_engine.OnClockTimer();  // 10:10:00: channel 0 waits for 10:20
  // A file's end is exclusive: at exactly 10:10:00 the file that ends there no longer covers the
  // clock.
  EXPECT_FALSE(EntryOf(0)->m_bOpen);
  EXPECT_FALSE(EntryOf(0)->m_bActive);
  EXPECT_EQ(At(10, 20, 0), EntryOf(0)->m_qwEnd);
  EXPECT_FALSE(m_view.m_mapBusy[0]);
  m_engine.SetClock(BarTime{10, 14, 59, 0}, true);
  m_engine.OnClockTimer();  // 10:15:00: nothing covers: jump to 10:20
  EXPECT_EQ((BarTime{10, 20, 0, 0}), m_view.m_stClock);
  EXPECT_TRUE(EntryOf(0)->m_bOpen);
  EXPECT_EQ(m_strSecond, EntryOf(0)->m_strRecordFile);
  m_engine.SetClock(BarTime{10, 29, 59, 0}, true);
  m_engine.OnClockTimer();  // 10:30:00: nothing left
  EXPECT_EQ(ePlayState::eStopped, m_engine.State());
  EXPECT_EQ((BarTime{0, 0, 0, 0}), m_view.m_stClock);
  EXPECT_FALSE(m_engine.TimerRunning());
}

TEST_F(EngineTest, ARemovedDevicesLaterFileStillOpens) {
  // Channel 2 has no device in the list any more.
  m_day.AddFile(2, At(10, 0, 0), At(10, 1, 0));
  // The two files touch at 10:01:00, so one tick has to close the first and open the second. The
  // end of 10:02 checked below tells the second from the first.
  m_day.AddFile(2, At(10, 1, 0), At(10, 2, 0));
  PlayAt(BarTime{10, 0, 59, 0});
  ASSERT_TRUE(EntryOf(2)->m_bOpen);
  m_engine.OnClockTimer();
  EXPECT_TRUE(EntryOf(2)->m_bOpen);
  EXPECT_EQ(At(10, 2, 0), EntryOf(2)->m_qwEnd);
  // The fixture's device list holds channels 0 and 1, so this entry plays with an empty name
  // instead of being dropped.
  EXPECT_EQ("", EntryOf(2)->m_strDeviceName);
}

TEST_F(EngineTest, AFileAcrossMidnightStopsAtTheDaysEnd) {
  // The last argument of At is the day of the month: the file ends at 00:10 on the 11th, ten
  // minutes past the end of the day being played.
  m_day.AddFile(0, At(23, 50, 0), At(0, 10, 0, 11));
  PlayAt(BarTime{23, 59, 58, 0});
  ASSERT_TRUE(EntryOf(0)->m_bOpen);
  m_engine.OnClockTimer();
  EXPECT_EQ((BarTime{23, 59, 59, 0}), m_view.m_stClock);
  EXPECT_EQ(ePlayState::ePlaying, m_engine.State());
  m_engine.OnClockTimer();
  EXPECT_EQ(ePlayState::eStopped, m_engine.State());
  // The entries outlive the stop and are only marked as not open, which is why EntryOf still finds
  // channel 0 here.
  EXPECT_FALSE(EntryOf(0)->m_bOpen);
  // The next day starts that file at 00:00:00.
  m_engine.SetDay(CalendarDate{2024, 7, 11});
  PlayAt(BarTime{0, 5, 0, 0});
  EXPECT_TRUE(EntryOf(0)->m_bOpen);
}

TEST_F(EngineTest, SeekMovesOpenFilesAndAGapWaitsForTheNextTick) {
  MakeTwoChannelDay();
  PlayAt(BarTime{10, 1, 0, 0});
  // Clearing drops the recorded inputs as well, so the single input counted below is the one made
  // by the seek.
  m_player.ClearCalls();
  m_engine.SetClock(BarTime{10, 8, 0, 0}, true);
  m_engine.SeekToClock();
  EXPECT_TRUE(m_player.Called("ResetSourceBuffer 0"));
  ASSERT_EQ(1u, m_player.Inputs().size());
  // 10:08 is 480 s into the file, offset 48,000, which leaves 12,000 bytes: less than a full
  // block.
  EXPECT_EQ(OstrelTest::FileBytes(48000, 12000), m_player.Inputs()[0].vecBytes);
  // A seek into the gap: every entry waits, the next tick jumps to 10:20.
  m_engine.SetClock(BarTime{10, 16, 0, 0}, true);
  m_engine.SeekToClock();
  // Only the entry's waiting state is checked before the tick; the jump over the gap belongs to
  // OnClockTimer, not to the seek.
  EXPECT_FALSE(EntryOf(0)->m_bActive);
  m_engine.OnClockTimer();
  EXPECT_EQ((BarTime{10, 20, 0, 0}), m_view.m_stClock);
  EXPECT_TRUE(EntryOf(0)->m_bOpen);
}

TEST_F(EngineTest, StepMovesTheClockOnceAFilesFramesPerSecond) {
  MakeTwoChannelDay();
  m_player.SetTotalFrames(600 * 2);  // 2 frames per second
  m_engine.OnStep();                 // stopped: nothing
  EXPECT_TRUE(m_player.Calls().empty());
  PlayAt(BarTime{10, 1, 0, 0});
  m_engine.OnPause();
  EXPECT_EQ(ePlayState::ePaused, m_engine.State());
  EXPECT_TRUE(m_player.Called("Pause 0 1"));
  m_player.ClearCalls();
  m_engine.OnStep();  // resumes first, then steps
  EXPECT_TRUE(m_player.Called("Pause 0 0"));
  EXPECT_TRUE(m_player.Called("OneByOne 0"));
  EXPECT_EQ(ePlayState::eStepping, m_engine.State());
  // The timer has to stand still while stepping, or ticks would move the clock in addition to the
  // steps.
  EXPECT_FALSE(m_engine.TimerRunning());
  EXPECT_EQ((BarTime{10, 1, 0, 0}), m_view.m_stClock);
  m_engine.OnStep();
  // At 2 frames per second the first step leaves the clock alone and the second completes a
  // second, so 10:01:00 becomes 10:01:01.
  EXPECT_EQ((BarTime{10, 1, 1, 0}), m_view.m_stClock);
  m_engine.RefreshPictures();
  EXPECT_TRUE(m_player.Called("RefreshPlay 0"));
  m_engine.OnPlay();
  EXPECT_EQ(ePlayState::ePlaying, m_engine.State());
  EXPECT_TRUE(m_engine.TimerRunning());
}

TEST_F(EngineTest, ZeroFramesPerSecondNeverMovesTheClock) {
  MakeTwoChannelDay();
  // 100 frames over 600 s give a rate of 0 in whole numbers, so no number of steps can make up a
  // second.
  m_player.SetTotalFrames(100);  // fewer frames than seconds
  PlayAt(BarTime{10, 1, 0, 0});
  ASSERT_EQ(0, EntryOf(0)->m_nFramesPerSecond);
  for (int i = 0; i < 5; ++i) m_engine.OnStep();
  EXPECT_EQ((BarTime{10, 1, 0, 0}), m_view.m_stClock);
}

TEST_F(EngineTest, SpeedStepsReachEveryOpenPortAndStopAtTheEnds) {
  MakeTwoChannelDay();
  m_engine.OnFaster();  // not playing: nothing
  EXPECT_EQ(4, m_engine.Speed());
  PlayAt(BarTime{10, 6, 0, 0});
  // Speed 4 is normal and 8 the highest, so two of the six presses have no effect. The player is
  // given the speed minus 4, from -4 to 4.
  for (int i = 0; i < 6; ++i) m_engine.OnFaster();
  EXPECT_EQ(8, m_engine.Speed());
  EXPECT_TRUE(m_player.Called("SetPlaySpeed 0 4"));
  EXPECT_TRUE(m_player.Called("SetPlaySpeed 1 4"));
  m_engine.OnClockTimer();
  // Each speed step above normal doubles what a tick adds: four steps up make 16 seconds.
  EXPECT_EQ((BarTime{10, 6, 16, 0}), m_view.m_stClock);
  for (int i = 0; i < 10; ++i) m_engine.OnSlower();
  EXPECT_EQ(0, m_engine.Speed());
  EXPECT_EQ(0, m_view.m_nSpeed);
  EXPECT_TRUE(m_player.Called("SetPlaySpeed 0 -4"));
}

TEST_F(EngineTest, OnlyFlaggedChannelsOpenAndTheSoundFollowsItsWindow) {
  MakeTwoChannelDay();
  m_engine.PlayFlags()[1] = 0;
  PlayAt(BarTime{10, 6, 0, 0});
  EXPECT_FALSE(EntryOf(1)->m_bOpen);
  m_engine.PlayFlags()[1] = 1;
  // Setting the flag back does not open anything by itself; the channel has to be opened at the
  // running clock by this call.
  m_engine.OpenChannelAtClock(1);
  EXPECT_TRUE(EntryOf(1)->m_bOpen);
  m_player.ClearCalls();
  m_engine.SetSoundWindow(m_engine.WindowOfPort(1));
  m_engine.FeedOnce();
  // The whole list is compared, so the order counts: the old sound stops before port 1 gets it and
  // its volume is set.
  EXPECT_EQ((std::vector<std::string>{"StopSound", "PlaySound 1", "SetVolume 1 65534"}),
            m_player.Calls());
  m_engine.ClosePort(1);
  EXPECT_FALSE(EntryOf(1)->m_bOpen);
  EXPECT_EQ(-1, m_engine.WindowOfPort(1));
}

TEST_F(EngineTest, AFailedPlayLeavesTheEntryUnopened) {
  MakeTwoChannelDay();
  m_player.FailPlay(true);
  PlayAt(BarTime{10, 2, 0, 0});
  EXPECT_FALSE(EntryOf(0)->m_bOpen);
  // The stream was already open when Play failed, so the failure has to undo it; the file handle
  // of -1 below shows that the record file is not kept either.
  EXPECT_TRUE(m_player.Called("CloseStream 0"));
  EXPECT_TRUE(m_player.Called("RealeseDDraw"));
  EXPECT_EQ(-1, EntryOf(0)->m_hFile);
}
