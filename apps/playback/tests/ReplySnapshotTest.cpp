// The pane snapshot: the picture file under replysnap/<day>/<MAC>, its name, the player's own
// snapshot index in its three levels, the snapshot root of Config.xml, what a refused or unwritable
// snapshot leaves (nothing), and the viewer's steps over the player's index.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "AviTestSupport.h"
#include "CReplySnapshot.h"
#include "FolderHelpers.h"
#include "KestoTestEnvironment.h"
#include "CSnapViewerModel.h"
#include "OstrelTestSupport.h"
#include "PlatformTestFolder.h"

using namespace Ostrel;
using OstrelTest::At;

namespace {

class CFixedClock : public Orvane::IClock {
 public:
  int64_t Now() override { return m_qwMs / 1000; }
  int64_t NowMs() override { return m_qwMs; }
  int64_t m_qwMs = 0;
};

// A 24-bit BMP of w x h pixels, rows padded to four bytes, a gradient.
std::vector<uint8_t> MakeBmp(int nWidth, int nHeight) {
  const int nRow = (nWidth * 3 + 3) / 4 * 4;
  const uint32_t dwImage = static_cast<uint32_t>(nRow * nHeight);
  std::vector<uint8_t> vecBmp(54 + dwImage, 0);
  auto put32 = [&](std::size_t n, uint32_t v) { std::memcpy(&vecBmp[n], &v, 4); };
  vecBmp[0] = 'B';
  vecBmp[1] = 'M';
  put32(2, static_cast<uint32_t>(vecBmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(nWidth));
  put32(22, static_cast<uint32_t>(nHeight));
  vecBmp[26] = 1;
  vecBmp[28] = 24;
  put32(34, dwImage);
  for (int y = 0; y < nHeight; ++y) {
    for (int x = 0; x < nWidth * 3; ++x) vecBmp[54 + y * nRow + x] = static_cast<uint8_t>(x + y);
  }
  return vecBmp;
}

class ReplySnapshotTest : public ::testing::Test {
 protected:
  ReplySnapshotTest()
      : m_snapshot(m_folder.Path(),
                   [this](int32_t nPort, uint8_t* pbyBuf, uint32_t* pdwSize, int32_t* pnW, int32_t* pnH,
                          int32_t* pnBits) {
                     m_vecPorts.push_back(nPort);
                     m_dwOfferedSize = *pdwSize;
                     if (!m_bPicture) return 0;
                     std::memcpy(pbyBuf, m_vecBmp.data(), m_vecBmp.size());
                     *pdwSize = static_cast<uint32_t>(m_vecBmp.size());
                     *pnW = 64;
                     *pnH = 48;
                     *pnBits = 24;
                     return 1;
                   },
                   m_clock) {
    OstrelTest::PinTimeZone();
    m_clock.m_qwMs = At(10, 30, 5) * 1000 + 7;
  }

  std::string IndexFile(const std::string& strName) const {
    return m_folder.Path() + "/config/db/replysnap/" + strName;
  }

  PlatformTest::CTempFolder m_folder;
  CFixedClock m_clock;
  std::vector<uint8_t> m_vecBmp = MakeBmp(64, 48);
  bool m_bPicture = true;
  std::vector<int32_t> m_vecPorts;
  uint32_t m_dwOfferedSize = 0;
  CReplySnapshot m_snapshot;
};

TEST_F(ReplySnapshotTest, ThePictureIsWrittenUnderItsDayAndMacAndReadsAsBmp) {
  const auto taken = m_snapshot.Take(5, "00-11-22-33-44-55");
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(m_dwOfferedSize, 9437238u);
  EXPECT_EQ(m_vecPorts, std::vector<int32_t>{5});
  EXPECT_EQ(taken->strPath,
            m_folder.Path() + "/config/replysnap/20240710/00-11-22-33-44-55/00-11-22-33-44-55_5-103005-  7.bmp");
  EXPECT_EQ(taken->strChannel, "5");
  const std::string strBytes = PlatformTest::ReadFile(taken->strPath);
  EXPECT_EQ(strBytes, std::string(m_vecBmp.begin(), m_vecBmp.end()));
  const std::string strProbe = CiuTest::RunProgram(
      "ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 '" + taken->strPath + "'");
  EXPECT_EQ(strProbe, "bmp,64,48\n");
  // PIL reads it too (the system's Python, where the package installs it).
  KESTO_NEEDS(std::system("/usr/bin/python3 -c 'import PIL' 2> /dev/null") == 0, "python3-pil");
  const std::string strPil = CiuTest::RunProgram(
      "/usr/bin/python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
      "print(im.format, im.size[0], im.size[1], im.mode, im.getpixel((1, 47)))' '" + taken->strPath + "'");
  EXPECT_EQ(strPil, "BMP 64 48 RGB (5, 4, 3)\n");  // bottom row first, blue green red: bytes 3, 4, 5
}

TEST_F(ReplySnapshotTest, TheIndexGrowsInItsThreeLevels) {
  ASSERT_TRUE(m_snapshot.Take(5, "00-11-22-33-44-55"));
  Orvane::CSnapshotIndex& index = m_snapshot.Index();
  EXPECT_EQ(index.Days(), std::vector<std::string>{"20240710"});
  auto rows = index.ChannelRows("20240710", "5");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].qwStartTime, At(10, 30, 5));
  EXPECT_EQ(rows[0].qwEndTime, At(10, 30, 5) * 1000 + 7);
  EXPECT_EQ(rows[0].strDeviceMAC, "00-11-22-33-44-55");
  EXPECT_EQ(rows[0].strDeviceIp, "00-11-22-33-44-55");
  const std::string strMaster = PlatformTest::ReadFile(IndexFile("20240710/master.xml"));
  EXPECT_EQ(strMaster.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u) << strMaster;
  EXPECT_NE(strMaster.find("<RowData startTime=\"" + std::to_string(At(10, 30, 5)) +
                           "\" deviceMAC=\"00-11-22-33-44-55\" deviceip=\"00-11-22-33-44-55\" channel=\"5\""),
            std::string::npos)
      << strMaster;

  // A second snapshot of the channel the same second: one more channel row only.
  m_clock.m_qwMs += 300;
  ASSERT_TRUE(m_snapshot.Take(5, "00-11-22-33-44-55"));
  rows = index.ChannelRows("20240710", "5");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].qwEndTime, rows[1].qwEndTime);
  EXPECT_EQ(PlatformTest::ReadFile(IndexFile("20240710/master.xml")), strMaster);

  // The first of another channel: a master row and a channel file of its own.
  ASSERT_TRUE(m_snapshot.Take(9, "00-11-22-33-44-66"));
  EXPECT_TRUE(index.MasterHasChannel("20240710", "9"));
  EXPECT_EQ(index.ChannelRows("20240710", "9").size(), 1u);
  EXPECT_EQ(index.ChannelRows("20240710", "5").size(), 2u);
  EXPECT_EQ(index.Days().size(), 1u);

  // The next day: a second day row.
  m_clock.m_qwMs = At(8, 0, 0, 11) * 1000;
  ASSERT_TRUE(m_snapshot.Take(5, "00-11-22-33-44-55"));
  EXPECT_EQ(index.Days(), (std::vector<std::string>{"20240710", "20240711"}));
}

TEST_F(ReplySnapshotTest, NothingIsLeftWhenNoPictureOrNoFileCanBeMade) {
  m_bPicture = false;
  EXPECT_FALSE(m_snapshot.Take(5, "00-11-22-33-44-55"));
  EXPECT_FALSE(PlatformTest::Exists(m_folder.Path() + "/config/replysnap"));
  EXPECT_FALSE(PlatformTest::Exists(IndexFile("SnapFileInfo.xml")));

  // A plain file where the MAC folder belongs: the picture cannot be written, no row is made.
  m_bPicture = true;
  const std::string strDay = m_folder.Path() + "/config/replysnap/20240710";
  ASSERT_TRUE(Orvane::CreateFolders(strDay));
  ASSERT_TRUE(PlatformTest::WriteFile(strDay + "/00-11-22-33-44-55", "not a folder"));
  EXPECT_FALSE(m_snapshot.Take(5, "00-11-22-33-44-55"));
  EXPECT_TRUE(m_snapshot.Index().ChannelRows("20240710", "5").empty());
  EXPECT_FALSE(PlatformTest::Exists(IndexFile("20240710/5.xml")));
}

TEST_F(ReplySnapshotTest, AMacIsOnePathComponentAndConfigNamesTheRoot) {
  PlatformTest::CTempFolder snapRoot;
  ::mkdir((m_folder.Path() + "/config").c_str(), 0755);
  ASSERT_TRUE(PlatformTest::WriteFile(m_folder.Path() + "/config/Config.xml",
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Config><Path snapPath=\"" +
                                          snapRoot.Path() + "\" /></Config>"));
  const auto taken = m_snapshot.Take(3, "../../evil");
  ASSERT_TRUE(taken.has_value());
  const std::string strFolder = snapRoot.Path() + "/replysnap/20240710/";
  ASSERT_EQ(taken->strPath.rfind(strFolder, 0), 0u) << taken->strPath;
  // The MAC is one folder under the day, and not a step out of it.
  const std::size_t nSlash = taken->strPath.find('/', strFolder.size());
  EXPECT_EQ(nSlash, taken->strPath.rfind('/')) << taken->strPath;
  EXPECT_EQ(taken->strPath.substr(strFolder.size(), nSlash - strFolder.size()), ".._.._evil");
  EXPECT_TRUE(PlatformTest::Exists(taken->strPath));
  // The index stays in the program folder, with the MAC text as it came.
  const auto rows = m_snapshot.Index().ChannelRows("20240710", "3");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].strDeviceMAC, "../../evil");
  EXPECT_EQ(rows[0].strSnapName, taken->strPath);
}

TEST_F(ReplySnapshotTest, TheViewerStepsThroughThePlayersIndex) {
  // Channel 5: two pictures on the 10th, one on the 11th; the viewer opens on the newest of today.
  ASSERT_TRUE(m_snapshot.Take(5, "m"));
  m_clock.m_qwMs += 1000;
  const auto second = m_snapshot.Take(5, "m");
  m_clock.m_qwMs = At(9, 0, 0, 11) * 1000;
  const auto third = m_snapshot.Take(5, "m");
  ASSERT_TRUE(second && third);
  Orvane::CSnapViewerModel viewer(m_snapshot.Index(), m_clock);
  viewer.Show(third->strPath, "5");
  EXPECT_EQ(viewer.CurrentDay(), "20240711");
  ASSERT_TRUE(viewer.Previous());
  EXPECT_EQ(viewer.CurrentPath(), second->strPath);
  EXPECT_EQ(viewer.CurrentDay(), "20240710");
  ASSERT_TRUE(viewer.Next());
  EXPECT_EQ(viewer.CurrentPath(), third->strPath);
  EXPECT_FALSE(viewer.Next());
}

// The engine playing channel 0 from 10:00 and channel 1 waiting: only the pane of channel 0 has
// something to snap.
TEST(SnapshotTargetTest, OnlyAPaneWithAnOpenActiveEntryIsSnapped) {
  OstrelTest::PinTimeZone();
  OstrelTest::CTestDay day;
  OstrelTest::CRecordingPlayer player;
  OstrelTest::CRecordingView view;
  CPlaybackEngine engine(player, view, day.IndexFolder(), {{"0", "Gate"}, {"1", "Yard"}});
  engine.SetDay(CalendarDate{2024, 7, 10});
  day.AddFile(0, At(10, 0, 0), At(10, 10, 0));
  day.AddFile(1, At(10, 5, 0), At(10, 15, 0));
  EXPECT_FALSE(SnapshotTargetOf(engine, 0));
  engine.SetClock(BarTime{10, 2, 0, 0}, true);
  engine.OnPlay();
  const int nWindow = engine.WindowOfPort(0);
  ASSERT_GE(nWindow, 0);
  const auto target = SnapshotTargetOf(engine, nWindow);
  ASSERT_TRUE(target.has_value());
  EXPECT_EQ(target->nPort, 0);
  EXPECT_EQ(target->strDeviceMAC, "00-11-22-33-44-50");
  for (int nOther = 0; nOther < 36; ++nOther) {
    if (nOther != nWindow) EXPECT_FALSE(SnapshotTargetOf(engine, nOther)) << nOther;
  }
  EXPECT_FALSE(SnapshotTargetOf(engine, -1));
  engine.StopAll();
  EXPECT_FALSE(SnapshotTargetOf(engine, nWindow));
}

}  // namespace

namespace {

// A channel file of the day that no longer reads (left empty or cut short by a write that did not
// finish) is started anew: the snapshot is entered, not lost from the index while its picture stays.
TEST_F(ReplySnapshotTest, ADamagedChannelFileIsStartedAnew) {
  for (const char* pszDamage : {"", "<?xml version=\"1.0\"?>\r\n<SnapFileInfo><RowData startTime="}) {
    ASSERT_TRUE(m_snapshot.Take(5, "00-11-22-33-44-55"));
    ASSERT_TRUE(PlatformTest::WriteFile(IndexFile("20240710/5.xml"), pszDamage));
    m_clock.m_qwMs += 1000;
    ASSERT_TRUE(m_snapshot.Take(5, "00-11-22-33-44-55"));
    const auto rows = m_snapshot.Index().ChannelRows("20240710", "5");
    ASSERT_EQ(rows.size(), 1u) << "damage: " << pszDamage;
    EXPECT_EQ(rows[0].qwStartTime, m_clock.m_qwMs / 1000);
  }
}

// The index files byte for byte against golden files (the data root's path written as @ROOT@):
// the first snapshot of a day, a second of that channel, then the first of another channel.
TEST_F(ReplySnapshotTest, TheIndexFilesMatchTheGoldenFiles) {
  ASSERT_TRUE(m_snapshot.Take(5, "00-11-22-33-44-55"));
  m_clock.m_qwMs += 300;
  ASSERT_TRUE(m_snapshot.Take(5, "00-11-22-33-44-55"));
  m_clock.m_qwMs += 61000;
  ASSERT_TRUE(m_snapshot.Take(9, "00-11-22-33-44-66"));
  auto Golden = [this](const std::string& strName) {
    std::string strText = PlatformTest::ReadFile(std::string(OSTREL_GOLDEN_DIR) + "/replysnap/" + strName);
    for (std::size_t n; (n = strText.find("@ROOT@")) != std::string::npos;) strText.replace(n, 6, m_folder.Path());
    return strText;
  };
  for (const char* pszName : {"SnapFileInfo.xml", "20240710/master.xml", "20240710/5.xml", "20240710/9.xml"}) {
    const std::string strGolden = Golden(pszName);
    ASSERT_FALSE(strGolden.empty()) << pszName;
    EXPECT_EQ(PlatformTest::ReadFile(IndexFile(pszName)), strGolden) << pszName;
  }
}

}  // namespace
