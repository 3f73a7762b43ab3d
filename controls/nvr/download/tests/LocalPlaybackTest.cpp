// The local record file player over a recording player fake (levels, percent, position, sound,
// snapshots in order), and once over the player library itself: its snapshot is a BMP file that
// ffprobe reads.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "CLocalPlayback.h"
#include "ControlUtilities.h"
#include "IMP4Play.h"
#include "KestoTestEnvironment.h"
#include "LocalSnapshotQueue.h"
#include "PlatformTestFolder.h"
#include "RecordingPlayer.h"
#include "TestRecordFile.h"

namespace {

using NvrDownload::CLocalPlayback;
using NvrDownload::IMP4Play;
using NvrDownload::LocalSnapshotQueue;
using NvrDownloadTest::CRecordingPlayer;

// Collects the notices of written snapshots. The lock is needed because in the player library test
// the notice arrives on another thread while the test thread polls.
class CTestOwner : public NvrDownload::ISnapshotOwner {
 public:
  void PostSnapshotSaved(const std::string& strPath, const std::string& strCaption) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_vecNotices.emplace_back(strPath, strCaption);
  }
  // Hands out a copy made under the lock, so a caller can compare it while further notices come
  // in.
  std::vector<std::pair<std::string, std::string>> Notices() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecNotices;
  }

 private:
  std::mutex m_lock;
  std::vector<std::pair<std::string, std::string>> m_vecNotices;
};

class LocalPlaybackTest : public ::testing::Test {
 protected:
  // The player pointer and the snapshot queue are shared by the whole process, so each test
  // installs its own fake and clears what an earlier test left.
  void SetUp() override {
    NvrDownload::SetPlayer(&m_player);
    LocalSnapshotQueue::Instance().Reset();
    NvrCommon::ResetControlUtilities();
  }
  // The fake is a member of the fixture, so the shared pointer has to let go of it before the
  // fixture is destroyed.
  void TearDown() override {
    NvrDownload::SetPlayer(nullptr);
    LocalSnapshotQueue::Instance().Reset();
  }

  CRecordingPlayer m_player;
  CLocalPlayback m_playback{31};
};

// Three opens: one that works, one whose play fails and one whose file does not open. Each may
// undo only the steps that had succeeded.
TEST_F(LocalPlaybackTest, OpenPlaysTheFileOrClosesItAgain) {
  EXPECT_TRUE(m_playback.Open("/r/a.mp4", 77));
  EXPECT_TRUE(m_playback.IsOpened());
  EXPECT_EQ((std::vector<std::string>{"OpenFile(31,/r/a.mp4)", "Play(31,77)"}), m_player.Calls());
  m_player.ClearCalls();
  EXPECT_TRUE(m_playback.Close());
  EXPECT_FALSE(m_playback.IsOpened());
  EXPECT_EQ((std::vector<std::string>{"Stop(31)", "CloseFile(31)", "RealeseDDraw(-1)"}), m_player.Calls())
      << "the player's drawing goes with the file";

  m_player.ClearCalls();
  // The scripted 0 stays for the rest of the test. The third open is not affected, because it ends
  // at OpenFile and does not reach Play.
  m_player.SetResult("Play", 0);
  EXPECT_FALSE(m_playback.Open("/r/b.mp4", 77));
  EXPECT_FALSE(m_playback.IsOpened());
  // No Stop here, since playing never began, but the opened file is closed and the drawing
  // released. The -1 is what the fake logs for a call without a port.
  EXPECT_EQ((std::vector<std::string>{"OpenFile(31,/r/b.mp4)", "Play(31,77)", "CloseFile(31)", "RealeseDDraw(-1)"}),
            m_player.Calls())
      << "a failed play frees what the player set up for the window";
  EXPECT_EQ("/r/b.mp4", m_playback.GetPath());

  m_player.ClearCalls();
  m_player.SetResult("OpenFile", 0);
  EXPECT_FALSE(m_playback.Open("/r/c.mp4", 77));
  // A file that did not open leaves nothing to undo, so neither CloseFile nor RealeseDDraw may
  // follow.
  EXPECT_EQ((std::vector<std::string>{"OpenFile(31,/r/c.mp4)"}), m_player.Calls());
}

TEST_F(LocalPlaybackTest, LevelsStepBetweenZeroAndSixteen) {
  // Levels start at 8, so the first step sends 9 and the seven below end at 9 + 7 = 16.
  EXPECT_TRUE(m_playback.ContrastUp());
  EXPECT_EQ((std::vector<std::string>{"ChangeContrast(31,9)"}), m_player.Calls());
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(m_playback.ContrastUp());
  EXPECT_EQ(16, m_playback.GetContrast());
  m_player.ClearCalls();
  EXPECT_FALSE(m_playback.ContrastUp()) << "refused at 16";
  EXPECT_TRUE(m_player.Calls().empty()) << "without a player call";
  EXPECT_EQ(8, m_playback.GetBrightness()) << "brightness steps on its own";
  // Eight steps go from 8 down to 0, and the ninth is refused without reaching the player.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(m_playback.BrightDown());
  m_player.ClearCalls();
  EXPECT_FALSE(m_playback.BrightDown());
  EXPECT_TRUE(m_player.Calls().empty());
  // A player that refuses: the step is kept.
  m_player.SetResult("ChangeBright", 0);
  // The answer is the player's 0, yet the level has moved from 0 to 1.
  EXPECT_FALSE(m_playback.BrightUp());
  EXPECT_EQ(1, m_playback.GetBrightness());
  // A new file starts at 8 again.
  m_playback.Open("/r/a.mp4", 0);
  EXPECT_EQ(8, m_playback.GetContrast());
  EXPECT_EQ(8, m_playback.GetBrightness());
}

TEST_F(LocalPlaybackTest, TheProgressIsAPercentThatReachesHundredAtTheEndOnly) {
  // File time, played time, expected percent. The division rounds down: 995 of 1000 is 99.5 and
  // gives 99, where rounding to nearest would show 100 too early. A file time of 0 gives 0 instead
  // of a division by zero, 61 of 60 is held at 100, and the last case needs more than 32 bits once
  // multiplied by 100.
  const std::vector<std::tuple<uint32_t, uint32_t, int32_t>> cases = {
      {0, 0, 0}, {60, 0, 0}, {60, 59, 98}, {60, 60, 100}, {600, 599, 99}, {1000, 995, 99}, {60, 61, 100},
      {4000000000u, 3999999999u, 99},
  };
  for (const auto& [dwFile, dwPlayed, nPercent] : cases) {
    m_player.m_dwFileTime = dwFile;
    m_player.m_dwPlayedTime = dwPlayed;
    EXPECT_EQ(nPercent, m_playback.GetProgress()) << dwPlayed << " of " << dwFile;
  }
  // A percent goes to the player as a fraction, 50 as 0.5. The fake does not log the time queries
  // above, so the two position calls are the whole log.
  EXPECT_TRUE(m_playback.SetProgress(50));
  EXPECT_TRUE(m_playback.SetProgress(100));
  EXPECT_EQ((std::vector<std::string>{"SetPlayPos(31,0.500000)", "SetPlayPos(31,1.000000)"}), m_player.Calls());
}

TEST_F(LocalPlaybackTest, ControlsAndSoundAreThePlayersAnswers) {
  m_playback.Pause();
  m_playback.Resume();
  m_playback.Fast();
  m_playback.Slow();
  m_playback.OneByOne();
  m_playback.Play(5);
  // Pause and Resume are the same player call with 1 and 0, and Play passes its window on without
  // opening a file.
  EXPECT_EQ((std::vector<std::string>{"Pause(31,1)", "Pause(31,0)", "Fast(31)", "Slow(31)", "OneByOne(31)", "Play(31,5)"}),
            m_player.Calls());
  EXPECT_TRUE(m_playback.EnableSound(true));
  EXPECT_TRUE(m_playback.IsSoundOn());
  m_player.SetResult("StopSound", 0);
  EXPECT_FALSE(m_playback.EnableSound(false));
  EXPECT_TRUE(m_playback.IsSoundOn()) << "a failed change keeps the flag";
  m_player.SetResult("Fast", 0);
  EXPECT_FALSE(m_playback.Fast());
}

// Two requests for port 31 with one for port 7 between them: a frame may take only the oldest
// request of its own port.
TEST_F(LocalPlaybackTest, SnapshotsOfAPortAreWrittenFromSuccessiveFramesInOrder) {
  CTestOwner owner;
  LocalSnapshotQueue& queue = LocalSnapshotQueue::Instance();
  queue.SetPointerMember(&owner);
  queue.Add(31, "/p/first.bmp");
  queue.Add(7, "/p/other.bmp");
  queue.Add(31, "/p/second.bmp");
  // The fake logs the first byte of the picture where other calls have the port, hence the leading
  // 1 in the expected lines, followed by the size 6.
  const uint8_t abyPicture[6] = {1, 2, 3, 4, 5, 6};
  // Each frame serves one request, so two requests need two frames. The third finds only the one
  // of port 7 and must write nothing.
  NvrDownload::LocalSnapshotDisplayCallback(31, abyPicture, 6, 2, 2, 0, 1, 0);
  NvrDownload::LocalSnapshotDisplayCallback(31, abyPicture, 6, 2, 2, 40, 1, 0);
  NvrDownload::LocalSnapshotDisplayCallback(31, abyPicture, 6, 2, 2, 80, 1, 0);  // no request left
  EXPECT_EQ((std::vector<std::string>{"ConvertToBmpFile(1,6,2x2,/p/first.bmp)", "ConvertToBmpFile(1,6,2x2,/p/second.bmp)"}),
            m_player.Calls());
  const std::string strCaption = NvrCommon::LoadResString(4004);
  EXPECT_EQ("提示", strCaption);
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"/p/first.bmp", strCaption}, {"/p/second.bmp", strCaption}}),
            owner.Notices());
  // A picture that could not be written uses its request up and tells nobody.
  m_player.SetResult("ConvertToBmpFile", 0);
  NvrDownload::LocalSnapshotDisplayCallback(7, abyPicture, 6, 2, 2, 0, 1, 0);
  std::string strLeft;
  // The request is gone although its write failed, so later frames do not try it again.
  EXPECT_FALSE(queue.Take(7, strLeft));
  EXPECT_EQ(2u, owner.Notices().size());
}

// The player library itself plays a record file and writes the snapshot, which ffprobe reads.
TEST(LocalPlaybackPlayerTest, TheSnapshotOfARecordFileIsABmpThatFfprobeReads) {
  // Without a fake set, the calls go to the player library, so this test does without the fixture.
  NvrDownload::SetPlayer(nullptr);
  LocalSnapshotQueue::Instance().Reset();
  PlatformTest::CTempFolder folder;
  // Two seconds of the virtual device's small H.264 pictures behind the 19-byte file header.
  const std::string strRecord = folder.Sub("20250601-100000.mp4");
  // The start time is 2025-06-01 10:00:00 UTC in milliseconds, the same moment as in the file
  // name.
  ASSERT_TRUE(NvrDownloadTest::WriteTestRecord(strRecord, 176, 144, 200000, 1748772000000ull));

  CTestOwner owner;
  LocalSnapshotQueue::Instance().SetPointerMember(&owner);
  const std::string strBmp = folder.Sub("snapshot.bmp");
  // The request and the callback are in place before Open, because playing starts there and the
  // file lasts only two seconds.
  LocalSnapshotQueue::Instance().Add(31, strBmp);
  CLocalPlayback playback(31);
  ASSERT_EQ(1, NvrDownload::Player().SetDisplayCallBack(31, &NvrDownload::LocalSnapshotDisplayCallback));
  ASSERT_TRUE(playback.Open(strRecord, 0));
  EXPECT_GE(playback.GetFileTime(), 1u);
  // The frames come from the player's own thread. The loop ends at the first notice, and the 60
  // seconds only bound a run in which none comes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (owner.Notices().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  playback.Close();
  LocalSnapshotQueue::Instance().Reset();
  // Exactly one notice, although many frames were shown: one request gives one picture.
  ASSERT_EQ(1u, owner.Notices().size());
  EXPECT_EQ(strBmp, owner.Notices()[0].first);

  // Error output joins the pipe, so the line read below can explain a failed run in the test's
  // message.
  FILE* pPipe = popen(("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 " + strBmp + " 2>&1").c_str(), "r");
  ASSERT_NE(nullptr, pPipe);
  char acLine[256] = {};
  const bool bRead = std::fgets(acLine, sizeof acLine, pPipe) != nullptr;
  const int nStatus = pclose(pPipe);
  // The shell exits with 127 when it cannot find the command. This is checked before the output,
  // so that a missing ffprobe is not taken for a bad picture.
  KESTO_NEEDS(nStatus != -1 && WEXITSTATUS(nStatus) != 127, "ffprobe (package ffmpeg)");
  ASSERT_TRUE(bRead);
  EXPECT_EQ(0, WEXITSTATUS(nStatus)) << acLine;
  // The size has to be that of the record written above, 176 by 144.
  EXPECT_EQ("bmp,176,144\n", std::string(acLine));
}

}  // namespace
