// Snapshots: the index's worked example (first snapshot of a day, a second of the channel, the
// first of another channel) as byte-exact files; a window's snapshot on a fake clock through the
// real player, with its name, folder and index row, read back by ffprobe and ImageMagick; the
// snapshot root and the MAC as a path component; the viewer's steps across days; the notice's fade
// and slide.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CSnapNoticeModel.h"
#include "CSnapViewerModel.h"
#include "CSnapshotIndex.h"
#include "CSnapshotTaker.h"
#include "COrvaneCore.h"
#include "DesktopTestSupport.h"
#include "FolderHelpers.h"
#include "KestoTestEnvironment.h"
#include "MediaFrames.h"
#include "MediaStreamFormat.h"

namespace {

using DesktopTest::CTempFolder;
using DesktopTest::ReadFile;
using DesktopTest::UtcTime;
using Orvane::CSnapshotIndex;

// The output of a command and its exit status (-1 when it could not run).
std::string RunCommand(const std::string& strCommand, int& nStatus) {
  // Folding stderr into the pipe puts a tool's error text into the returned string, so failure
  // messages show it. It also means that a stray warning breaks the exact output comparisons
  // below.
  FILE* pPipe = popen((strCommand + " 2>&1").c_str(), "r");
  // A missing program does not end here: popen starts a shell, and the shell then exits with 127.
  // Callers therefore test for -1 and for 127.
  if (pPipe == nullptr) {
    nStatus = -1;
    return {};
  }
  std::string strOutput;
  // fgets takes at most 255 characters at a time, so a longer line arrives in pieces that are
  // simply appended.
  char acBuffer[256];
  while (std::fgets(acBuffer, sizeof acBuffer, pPipe) != nullptr) strOutput += acBuffer;
  const int nRaw = pclose(pPipe);
  nStatus = nRaw == -1 ? -1 : WEXITSTATUS(nRaw);
  return strOutput;
}

// Gives a test an index over a fresh temporary folder. The time zone is pinned because the tests
// build times with UtcTime and then expect fixed day names such as 20240301.
class SnapshotIndex : public ::testing::Test {
 protected:
  void SetUp() override { DesktopTest::PinTimeZoneToUtc(); }
  CTempFolder m_folder;
};

TEST_F(SnapshotIndex, TheWorkedExampleAsByteExactFiles) {
  CSnapshotIndex index(m_folder.Path());
  const std::string strMac = "00-1A-2B-3C-4D-5E";
  const std::string strIp = "VEXO-CAM-000001";
  // These paths are just text for the rows; the test puts no picture there.
  auto path = [&](int64_t qwStart) {
    return "/data/config/snap/20141214/" + strMac + "/" + strMac + "_x" + std::to_string(qwStart) + ".bmp";
  };
  // This is 1418552100 in seconds. The row's second time is in milliseconds, so the first row ends
  // at 1418552100123.
  const int64_t qwFirst = UtcTime(2014, 12, 14, 10, 15, 0);
  index.InitSnapshotIndex();
  index.AddSnapshotIndexRow(qwFirst, qwFirst * 1000 + 123, strMac, strIp, "3", path(qwFirst));
  // The first snapshot of the day made the day row, the day folder, the master row and the channel file.
  EXPECT_TRUE(Orvane::FolderExist(index.Folder() + "/20141214"));
  EXPECT_EQ(DesktopTest::Rows(index.Folder() + "/20141214/master.xml").size(), 1u);
  // Called again on an index that already holds a row, as happens before a further snapshot; it
  // has to keep what is there.
  index.InitSnapshotIndex();
  index.AddSnapshotIndexRow(qwFirst + 60, (qwFirst + 60) * 1000 + 456, strMac, strIp, "3", path(qwFirst + 60));
  // Same day but another channel key, so this row belongs in 5.xml while 3.xml holds the two
  // earlier ones.
  index.AddSnapshotIndexRow(qwFirst + 120, (qwFirst + 120) * 1000 + 789, strMac, strIp, "5", path(qwFirst + 120));
  const std::string strGolden = std::string(SNAPSHOT_TEST_DATA) + "/snapindex-example";
  for (const char* pszFile : {"SnapFileInfo.xml", "20141214/master.xml", "20141214/3.xml", "20141214/5.xml"}) {
    EXPECT_EQ(ReadFile(index.Folder() + "/" + pszFile), ReadFile(strGolden + "/" + pszFile)) << pszFile;
  }
}

// Reads come first, with no index files on disk, and have to give empty results. Then a truncated
// day list is planted and a row is added without calling InitSnapshotIndex, so AddSnapshotIndexRow
// itself has to recover.
TEST_F(SnapshotIndex, MissingOrDamagedFilesReadAsEmptyAndAreMadeAgain) {
  CSnapshotIndex index(m_folder.Path());
  EXPECT_TRUE(index.Days().empty());
  EXPECT_TRUE(index.ChannelRows("20240301", "1").empty());
  EXPECT_FALSE(index.MasterHasChannel("20240301", "1"));
  Orvane::CreateFolders(index.Folder());
  // The text stops inside a tag, so it is not well-formed XML.
  ASSERT_TRUE(DesktopTest::WriteFile(index.Folder() + "/SnapFileInfo.xml", "<SnapFileInfo><RowData"));
  index.AddSnapshotIndexRow(UtcTime(2024, 3, 1, 1, 0, 0), 1, "M", "A", "1", "/p.bmp");
  EXPECT_EQ(index.Days(), std::vector<std::string>{"20240301"});
  EXPECT_EQ(index.ChannelRows("20240301", "1").size(), 1u);
}

// A window streaming 320 x 240 video into the real player, and a core for its slot.
class SnapshotTaker : public ::testing::Test {
 protected:
  // One number serves as slot index, player port and, as text, the channel key: the row of window
  // 7 lands in 7.xml.
  static constexpr int32_t kWindow = 7;

  void SetUp() override {
    DesktopTest::PinTimeZoneToUtc();
    Orvane::CreateFolders(m_folder.Sub("config"));
    Orvane::CoreOptions options =
        DesktopTest::TestCoreOptions(m_folder.Path(), m_clock, Orvane::CMP4PlayLibrary::Instance(),
                                     m_observer, m_secrets);
    // No device is involved: Stream feeds the player directly and marks the window as streaming by
    // hand.
    options.bStartAdapter = false;
    options.bRecordWriters = false;
    m_pCore = std::make_unique<Orvane::COrvaneCore>(options);
    m_pCore->Initialise();
    Bind("M");
  }
  void TearDown() override {
    // The player is one instance for the whole process, so a stream left open on this port would
    // still be there for the next test.
    Orvane::CMP4PlayLibrary::Instance().CloseStream(kWindow);
    m_pCore.reset();
  }

  // Replaces the window's whole slot record. A test may call it again after SetUp to change the
  // MAC, but before it takes the snapshot.
  void Bind(const std::string& strMac) {
    Orvane::ChannelRecord stSlot;
    stSlot.m_strIp = "VEXO-CAM-000001";
    stSlot.m_strMAC = strMac;
    stSlot.m_nPort = 0;
    m_pCore->Slots().Set(kWindow, stSlot);
  }
  // The window's picture: frames into its player port until the player gives a snapshot.
  void Stream() {
    // The order is open mode, open with the file header, play, then data. A failed ASSERT in this
    // helper leaves Stream but not the calling test, which is then stopped by its own check on the
    // result of Take.
    Orvane::IPlayerLibrary& player = Orvane::CMP4PlayLibrary::Instance();
    player.SetStreamOpenMode(kWindow, 0);
    player.OpenStream(kWindow, MediaStreamFormat::kFileHeaderTemplate, MediaStreamFormat::kFileHeaderSize,
                      Orvane::IPlayerLibrary::kStreamBufferBytes);
    ASSERT_NE(player.Play(kWindow, 0), 0);
    for (const auto& stFrame : DesktopTest::MakeFrames(30)) {
      player.InputData(kWindow, stFrame.vecBytes.data(), static_cast<uint32_t>(stFrame.vecBytes.size()));
    }
    std::vector<uint8_t> vecBuffer(Orvane::CSnapshotTaker::kBufferBytes);
    ASSERT_TRUE(DesktopTest::WaitUntil([&] {
      // The size is passed by pointer, so it is set to the full capacity again for each try.
      uint32_t dwSize = static_cast<uint32_t>(vecBuffer.size());
      return player.SnapBMP(kWindow, vecBuffer.data(), &dwSize, nullptr, nullptr, nullptr) != 0;
    }));
    // Take gives nothing for a window outside this list. Adding it last means that a picture is
    // already available by then.
    m_pCore->Slots().StreamingWindows().Append(kWindow);
  }
  // Builds a new taker at each call, so one case's taker carries no state into the next when
  // Config.xml is rewritten between them.
  Orvane::CSnapshotTaker Taker() {
    return Orvane::CSnapshotTaker(Orvane::SnapshotServices{
        m_pCore->Slots(), Orvane::CMP4PlayLibrary::Instance(), m_clock, m_index, m_folder.Path()});
  }

  // Declared first because the secret box and the index below are initialised with its path;
  // members are built in order of declaration.
  CTempFolder m_folder;
  struct CMillisecondClock : public DesktopTest::CFakeClock {
    using CFakeClock::CFakeClock;
    // A fixed 42 ms makes the millisecond part predictable, and with two digits it shows how the
    // file name pads it.
    int64_t NowMs() override { return Now() * 1000 + 42; }
  } m_clock{UtcTime(2024, 3, 1, 9, 5, 7)};
  DesktopTest::CEventObserver m_observer;
  KestoPlatform::CSecretBox m_secrets{m_folder.Sub("key/secret.key")};
  std::unique_ptr<Orvane::COrvaneCore> m_pCore;
  CSnapshotIndex m_index{m_folder.Path()};
};

TEST_F(SnapshotTaker, ABmpNamedByMacDateTimeAndMillisecondsAndItsIndexRow) {
  Stream();
  const auto taken = Taker().Take(kWindow);
  ASSERT_TRUE(taken.has_value());
  // The milliseconds are padded to three characters with a space, not a zero: 42 becomes " 42".
  // That space is why the shell commands below put the path in single quotes.
  const std::string strExpected = m_folder.Sub("config/snap/20240301/M/M_20240301-090507- 42.bmp");
  EXPECT_EQ(taken->strPath, strExpected);
  EXPECT_EQ(taken->strChannelKey, "7");
  const std::string strBmp = ReadFile(strExpected);
  // A BMP file header of 14 bytes and an information header of 40 make 54, so a larger file holds
  // something beyond its headers.
  ASSERT_GT(strBmp.size(), 54u);
  EXPECT_EQ(strBmp.substr(0, 2), "BM");
  const auto vecRows = DesktopTest::Rows(m_folder.Sub("config/db/snap/20240301/7.xml"));
  ASSERT_EQ(vecRows.size(), 1u);
  // The comparison covers attribute order as well as values. startTime is in seconds (1709283907)
  // and endTime in milliseconds (1709283907042).
  const std::vector<std::pair<std::string, std::string>> vecExpected = {
      {"startTime", std::to_string(UtcTime(2024, 3, 1, 9, 5, 7))},
      {"endTime", std::to_string(UtcTime(2024, 3, 1, 9, 5, 7) * 1000 + 42)},
      {"deviceMAC", "M"}, {"deviceip", "VEXO-CAM-000001"}, {"channel", "7"}, {"snapName", strExpected}};
  EXPECT_EQ(vecRows[0], vecExpected);

  int nStatus = 0;
  const std::string strProbe = RunCommand("ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 '" +
                                              strExpected + "'", nStatus);
  // Both values mean that the tool could not be run, which says nothing about the picture, so this
  // comes before the checks on its output.
  KESTO_NEEDS(nStatus != -1 && nStatus != 127, "ffprobe (package ffmpeg)");
  EXPECT_EQ(nStatus, 0) << strProbe;
  EXPECT_EQ(strProbe, "bmp,320,240\n");
  const std::string strIdentify = RunCommand("identify -format '%m %w %h' '" + strExpected + "'", nStatus);
  KESTO_NEEDS(nStatus != -1 && nStatus != 127, "identify (package imagemagick)");
  EXPECT_EQ(nStatus, 0) << strIdentify;
  // BMP3: the Windows form with the 40-byte information header.
  EXPECT_EQ(strIdentify, "BMP3 320 240");
}

TEST_F(SnapshotTaker, TheMacBecomesOnePathComponent) {
  // Taken literally below config/snap/20240301, the three steps up would lead to "outside"
  // directly in the temporary folder, which is the place checked at the end.
  Bind("../../../outside");
  Stream();
  const auto taken = Taker().Take(kWindow);
  ASSERT_TRUE(taken.has_value());
  // rfind with position 0 tests for a prefix. The prefix alone is not enough, since a path can
  // start with the day folder and still climb out of it, hence the next check for "/../".
  EXPECT_EQ(taken->strPath.rfind(m_folder.Sub("config/snap/20240301/"), 0), 0u) << taken->strPath;
  EXPECT_EQ(taken->strPath.find("/../"), std::string::npos) << taken->strPath;
  EXPECT_FALSE(DesktopTest::Exists(m_folder.Sub("outside")));
}

TEST_F(SnapshotTaker, TheRootIsAnAbsoluteSnapPathOfConfigXml) {
  struct Case {
    std::string strSnapPath;
    std::string strRoot;
  };
  const std::string strOwn = m_folder.Sub("pictures");
  Orvane::CreateFolders(strOwn);
  // The root is the folder that holds "snap", not "snap" itself. An empty path falls back to the
  // config folder, and so does the drive-letter path, which is not absolute here because it does
  // not begin with a slash.
  const Case aCases[] = {{strOwn, strOwn}, {"", m_folder.Sub("config")}, {"D:\\snap", m_folder.Sub("config")}};
  for (const Case& c : aCases) {
    ASSERT_TRUE(DesktopTest::WriteFile(m_folder.Sub("config/Config.xml"),
                                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Config>\r\n\t<Path recordPath=\"\" snapPath=\"" +
                                           c.strSnapPath + "\" />\r\n</Config>\r\n"));
    EXPECT_EQ(Taker().SnapshotRoot(), c.strRoot) << c.strSnapPath;
  }
}

TEST_F(SnapshotTaker, NothingForAWindowThatIsNotStreamingOrHasNoPicture) {
  EXPECT_FALSE(Taker().Take(kWindow).has_value()) << "not in the streaming list";
  // Now the window is listed but Stream has not run, so the next refusal comes from the player
  // having no picture.
  m_pCore->Slots().StreamingWindows().Append(kWindow);
  EXPECT_FALSE(Taker().Take(kWindow).has_value()) << "the player has no picture";
  EXPECT_FALSE(Taker().Take(-1).has_value());
  // A refused snapshot must leave no trace: not even the empty day list is created.
  EXPECT_FALSE(DesktopTest::Exists(m_folder.Sub("config/db/snap/SnapFileInfo.xml")));
}

// Days 1 to 4 of March: channel 3 on the 1st (two) and 3rd (one), channel 5 on the 2nd and 4th.
class SnapshotViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopTest::PinTimeZoneToUtc();
    const struct {
      int nDay, nHour;
      const char* pszKey;
    } aShots[] = {{1, 8, "3"}, {1, 9, "3"}, {2, 8, "5"}, {3, 8, "3"}, {4, 8, "5"}};
    // As the snapshot command does before each row.
    m_index.InitSnapshotIndex();
    for (const auto& shot : aShots) {
      const int64_t qwTime = UtcTime(2024, 3, shot.nDay, shot.nHour, 0, 0);
      m_index.AddSnapshotIndexRow(qwTime, qwTime * 1000, "M", "A", shot.pszKey, Name(shot.nDay, shot.nHour));
    }
  }
  // For example, Name(1, 9) is "/p/1-9.bmp", so an expected path tells its day and hour.
  static std::string Name(int nDay, int nHour) { return "/p/" + std::to_string(nDay) + "-" + std::to_string(nHour) + ".bmp"; }

  CTempFolder m_folder;
  CSnapshotIndex m_index{m_folder.Path()};
  // Today is the 3rd, which leaves the rows of the 4th ahead of the clock: Show must open the 3rd
  // although a later day exists.
  DesktopTest::CFakeClock m_clock{UtcTime(2024, 3, 3, 12, 0, 0)};
  Orvane::CSnapViewerModel m_viewer{m_index, m_clock};
};

TEST_F(SnapshotViewer, ShowMakesTodaysNewestRowCurrentAndSetsTheLink) {
  // The path given here differs from the one in the index row (/p/3-8.bmp). The checks show that
  // the day and end time come from the row, while the path and link come from the caller.
  m_viewer.Show("/p/new.bmp", "3");
  EXPECT_EQ(m_viewer.CurrentDay(), "20240303");
  EXPECT_EQ(m_viewer.CurrentEndTime(), UtcTime(2024, 3, 3, 8, 0, 0) * 1000);
  EXPECT_EQ(m_viewer.CurrentPath(), "/p/new.bmp");
  EXPECT_EQ(m_viewer.LinkText(), "<a>/p/new.bmp</a>");
}

// From the sole row of the 3rd, Previous passes over the 2nd and lands on the newest row of the
// 1st, 9 o'clock before 8. When no earlier row is left it returns false and keeps the current
// picture.
TEST_F(SnapshotViewer, PreviousStepsBackOverDaysWithoutTheChannel) {
  m_viewer.Show(Name(3, 8), "3");
  ASSERT_TRUE(m_viewer.Previous());
  EXPECT_EQ(m_viewer.CurrentDay(), "20240301") << "the 2nd has no snapshot of channel 3";
  EXPECT_EQ(m_viewer.CurrentPath(), Name(1, 9));
  ASSERT_TRUE(m_viewer.Previous());
  EXPECT_EQ(m_viewer.CurrentPath(), Name(1, 8));
  EXPECT_FALSE(m_viewer.Previous()) << "no earlier day";
  EXPECT_EQ(m_viewer.CurrentPath(), Name(1, 8));
}

// Unlike Previous, Next does not skip a day without the channel: it returns false, yet the current
// day has moved on while the path stays. A false result therefore does not mean that nothing
// changed.
TEST_F(SnapshotViewer, NextGoesToTheFollowingDayWhateverItHolds) {
  m_viewer.Show(Name(3, 8), "3");
  ASSERT_TRUE(m_viewer.Previous());
  ASSERT_TRUE(m_viewer.Previous());
  ASSERT_TRUE(m_viewer.Next());
  EXPECT_EQ(m_viewer.CurrentPath(), Name(1, 9));
  // The last of the 1st: the 2nd, which has no file of channel 3, shows nothing.
  EXPECT_FALSE(m_viewer.Next());
  EXPECT_EQ(m_viewer.CurrentDay(), "20240302");
  EXPECT_EQ(m_viewer.CurrentPath(), Name(1, 9));
  // The step after it goes on from the 2nd.
  ASSERT_TRUE(m_viewer.Next());
  EXPECT_EQ(m_viewer.CurrentDay(), "20240303");
  EXPECT_EQ(m_viewer.CurrentPath(), Name(3, 8));
  // The 4th holds channel 5 alone, so the day advances again without a picture; the call after
  // that fails because no day follows.
  EXPECT_FALSE(m_viewer.Next());
  EXPECT_EQ(m_viewer.CurrentDay(), "20240304");
  EXPECT_FALSE(m_viewer.Next()) << "no following day";
}

// Channel 9 has no rows, so there is no current row to step back from, even though earlier days
// exist.
TEST_F(SnapshotViewer, AnUnknownCurrentRowStepsNowhereBack) {
  m_viewer.Show("/p/x.bmp", "9");
  EXPECT_FALSE(m_viewer.Previous());
  EXPECT_EQ(m_viewer.CurrentPath(), "/p/x.bmp");
}

// Follows one notice through its life on a 1080-pixel screen, with the test handing the top
// position returned by one tick to the next.
TEST(SnapNotice, FadesInStaysFiveSecondsThenSlidesDownAndHides) {
  Orvane::CSnapNoticeModel notice;
  EXPECT_EQ(notice.InitialWindowOpacity(), 31);
  EXPECT_EQ(notice.Opacity(), 1);
  EXPECT_TRUE(notice.OnShown(false));
  EXPECT_FALSE(notice.OnShown(true)) << "already visible: no new fade";
  EXPECT_EQ(notice.Opacity(), 31);
  const int32_t nHeight = 240, nScreen = 1080;
  int32_t nTop = nScreen - nHeight;
  std::vector<int32_t> vecOpacity;
  while (notice.Opacity() < 255) {
    const auto step = notice.Tick(false, nTop, nHeight, nScreen);
    EXPECT_EQ(step.nTop, nTop);
    vecOpacity.push_back(notice.Opacity());
  }
  // Opacity rises by 30 a tick from 31 and is capped: 241 + 30 would be 271, so the last step
  // stops at 255.
  EXPECT_EQ(vecOpacity, (std::vector<int32_t>{61, 91, 121, 151, 181, 211, 241, 255}));
  EXPECT_EQ(notice.ShownMs(), 100) << "the tick that reached 255 counts";
  // 5 s at full opacity: the 49 ticks that follow reach 5,000 ms and stay put.
  for (int i = 0; i < 49; ++i) ASSERT_EQ(notice.Tick(false, nTop, nHeight, nScreen).nTop, nTop) << i;
  // One tick counts as 100 ms: 100 from the last fade tick plus 49 times 100. The slide starts
  // with the tick after this.
  EXPECT_EQ(notice.ShownMs(), 5000);
  int32_t nTicks = 0;
  for (;;) {
    const auto step = notice.Tick(false, nTop, nHeight, nScreen);
    ++nTicks;
    ASSERT_EQ(step.nTop, nTop + 20);
    nTop = step.nTop;
    if (step.bHide) break;
    if (nTicks == 5) {
      // The cursor over it: back up to the screen's edge and another 5 s.
      const auto back = notice.Tick(true, nTop, nHeight, nScreen);
      // Five slides moved the top from 840 to 940; the cursor puts it back to 1080 - 240 = 840.
      // That tick already counts as the first 100 ms of the new stay, so 49 more complete it.
      EXPECT_EQ(back.nTop, nScreen - nHeight);
      EXPECT_FALSE(back.bHide);
      EXPECT_EQ(notice.ShownMs(), 100);
      nTop = back.nTop;
      for (int i = 0; i < 49; ++i) ASSERT_EQ(notice.Tick(false, nTop, nHeight, nScreen).nTop, nTop);
    }
  }
  // Thirteen slides of 20 take the top from 840 to 1100. At 1080, after twelve, it is level with
  // the screen's edge and not yet hidden.
  EXPECT_EQ(nTop, nScreen + 20) << "hidden once its top is below the screen";
  // Counts slide ticks alone: five before the cursor came and thirteen after, without the cursor
  // tick or the waiting ones.
  EXPECT_EQ(nTicks, 5 + 13);
  // Hiding resets opacity and elapsed time, so the next showing begins with a full fade.
  notice.OnHidden();
  EXPECT_EQ(notice.Opacity(), 1);
  EXPECT_EQ(notice.ShownMs(), 0);
}

}  // namespace
