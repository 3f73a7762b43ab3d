// The record writer fed with synthetic blocks: file names, first bytes, rotation, the closes on a
// disk change, offline and on write errors, and one index entry per close.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "ControlUtilities.h"
#include "MediaStreamFormat.h"
#include "Preview.h"
#include "StorageTestSupport.h"

namespace {

using NvrStorage::RecordIndexEntry;
using StorageTest::CStoreTest;
using StorageTest::FileSize;
using StorageTest::FilesUnder;
using StorageTest::FrameBlock;
using StorageTest::HeaderBlock;

// Feeds synthetic header and frame blocks into the store and checks what reaches the disk, the
// index and the log. The fixture gives the store one record root with room; a test then starts a
// recording, feeds blocks, moves the test clock and asks for the path of the open file, which is
// empty while none is open. An index entry appears only once a file is closed. Time and free space
// are set by the tests, so rotation and disk changes need no real waiting.
constexpr uint8_t kKey = MediaStreamFormat::kFrameKey;
constexpr uint8_t kPredicted = MediaStreamFormat::kFramePredicted;
constexpr uint32_t kHeaderType = 0x80;

std::string Bytes(const std::vector<uint8_t>& vecBytes) { return std::string(vecBytes.begin(), vecBytes.end()); }

class RecordWriterTest : public CStoreTest {
 protected:
  void SetUp() override {
    CStoreTest::SetUp();
    m_strRoot = Root("disk1");
    m_freeSpace.SetFreeMegabytes(m_strRoot, 50000);
    UseRoots({m_strRoot});
    // UseRoots starts an index rebuild on its own thread; Stop joins it, so that it cannot run
    // alongside the test. With no worker running, the offline check happens only when a test calls
    // it.
    m_pStore->Stop();
    ASSERT_TRUE(m_pStore->CanStore());
  }
  // Folder names count channels from 1 while previews are counted from 0, so Preview(1) records
  // into ChannelFolder(2), that is channel02.
  std::string ChannelFolder(int iChannelNumber, const char* pszDay = "20250601") {
    char acChannel[16];
    std::snprintf(acChannel, sizeof acChannel, "channel%02d", iChannelNumber);
    return m_strRoot + "/dozerezaz2/videos/" + pszDay + "/" + kDeviceKey + "/" + acChannel;
  }
  std::string ReadWhole(const std::string& strPath) { return PlatformTest::ReadFile(strPath); }

  std::string m_strRoot;
};

TEST_F(RecordWriterTest, NothingIsWrittenUntilTheFirstKeyFrameWhichFollowsTheDefaultHeader) {
  NCL::Preview& preview = Preview(1);
  m_pStore->StartRecord(&preview);
  ASSERT_EQ(1u, m_fake.CallsOf("KestoCIU_ForceIFrame").size()) << "the device is asked for a key frame";
  EXPECT_EQ((std::vector<int64_t>{0, 1}), m_fake.CallsOf("KestoCIU_ForceIFrame")[0].vecArguments);
  FeedFrame(preview, kPredicted);
  Feed(preview, {0x00, 0x00, 0x01, 0xC7}, kKey);  // four bytes are never a key frame
  EXPECT_TRUE(FilesUnder(m_strRoot).empty());
  // The clock moves between StartRecord and the key frame, so the name 20250601-101112 shows that
  // a file is named after the time it is opened, not the time the recording was started.
  m_clock.Set(StorageTest::UtcSeconds(2025, 6, 1, 10, 11, 12));
  const std::vector<uint8_t> vecKey = FrameBlock(kKey, 300);
  const std::vector<uint8_t> vecP = FrameBlock(kPredicted, 50);
  Feed(preview, vecKey, kKey);
  Feed(preview, vecP, kPredicted);
  const std::string strPath = ChannelFolder(2) + "/20250601-101112.mp4";
  EXPECT_EQ(strPath, m_pStore->GetRecordFilePath(&preview));
  // The length is given because the header holds zero bytes; a string built from the bare pointer
  // would end before the first of them.
  const std::string strDefault(reinterpret_cast<const char*>(MediaStreamFormat::kFileHeaderTemplate), 19);
  EXPECT_EQ(strDefault + Bytes(vecKey) + Bytes(vecP), ReadWhole(strPath));
  // The comparison above takes its header from kFileHeaderTemplate, so a changed template could
  // still pass it. The bytes spelled out here pin the format itself.
  EXPECT_EQ("00 00 01 C6 4D 50 47 34 01 00 19 20 A1 07 00 60 01 20 01", [&] {
    std::string strHex;
    for (std::size_t i = 0; i < 19; ++i) {
      char acByte[4];
      std::snprintf(acByte, sizeof acByte, "%02X", static_cast<unsigned char>(strDefault[i]));
      strHex += (i ? " " : "") + std::string(acByte);
    }
    return strHex;
  }());
}

// The first bytes of a file: the 19 default bytes, a cached header of up to 32 bytes, or a whole
// header block that starts the file.
TEST_F(RecordWriterTest, FilesBeginWithTheDefaultTheCachedOrTheWholeHeader) {
  NCL::Preview& preview = Preview(0);
  const std::vector<uint8_t> vecHeader40 = HeaderBlock(40);
  const std::vector<uint8_t> vecHeader24 = HeaderBlock(24);
  const std::vector<uint8_t> vecKey = FrameBlock(kKey, 100);

  // The header arrives before the recording starts: cached, the first 32 of 40 bytes.
  Feed(preview, vecHeader40, kHeaderType);
  m_pStore->StartRecord(&preview);
  Feed(preview, vecKey, kKey);
  const std::string strFirst = m_pStore->GetRecordFilePath(&preview);
  m_pStore->StopRecord(&preview);
  EXPECT_EQ(Bytes(vecHeader40).substr(0, 32) + Bytes(vecKey), ReadWhole(strFirst));

  // A header while recording closes the file and starts the next with the whole block.
  m_clock.Advance(2000);
  // The cached header outlives StopRecord, so this second recording again begins with the 32 bytes
  // although no new header came.
  m_pStore->StartRecord(&preview);
  Feed(preview, vecKey, kKey);
  const std::string strSecond = m_pStore->GetRecordFilePath(&preview);
  m_clock.Advance(2000);
  // The block ends the second file and goes whole into the third, all 40 bytes; the limit of 32
  // applies to the cached copy only. The key frame after it then follows without another header.
  Feed(preview, vecHeader40, kHeaderType);
  const std::string strThird = m_pStore->GetRecordFilePath(&preview);
  ASSERT_NE(strSecond, strThird);
  Feed(preview, vecKey, kKey);
  EXPECT_EQ(Bytes(vecHeader40).substr(0, 32) + Bytes(vecKey), ReadWhole(strSecond));
  EXPECT_EQ(Bytes(vecHeader40) + Bytes(vecKey), ReadWhole(strThird));

  // A shorter header replaces the cache: the next key-frame start uses its 24 bytes.
  m_clock.Advance(2000);
  Feed(preview, vecHeader24, kHeaderType);
  m_pStore->StopRecord(&preview);
  m_clock.Advance(2000);
  m_pStore->StartRecord(&preview);
  Feed(preview, vecKey, kKey);
  EXPECT_EQ(Bytes(vecHeader24) + Bytes(vecKey), ReadWhole(m_pStore->GetRecordFilePath(&preview)));

  // Once the stream stopped its header is forgotten, and a restarted stream's files begin with
  // the default again.
  m_pStore->StopRecord(&preview);
  const int32_t hOld = preview.GetStreamHandle();
  ASSERT_TRUE(preview.Stop());
  int iCleared = 0;
  for (const std::string& strLine : LogLines()) iCleared += strLine == "StorageManager::ClearPreviewFileHeader\n";
  EXPECT_EQ(1, iCleared);
  EXPECT_TRUE(Logged("[dbg] StorageManager::ClearPreviewFileHeader end " + std::to_string(hOld)));
  NCL::Preview& restarted = Preview(0);
  m_clock.Advance(2000);
  m_pStore->StartRecord(&restarted);
  Feed(restarted, vecKey, kKey);
  const std::string strDefault(reinterpret_cast<const char*>(MediaStreamFormat::kFileHeaderTemplate), 19);
  EXPECT_EQ(strDefault + Bytes(vecKey), ReadWhole(m_pStore->GetRecordFilePath(&restarted)));
}

TEST_F(RecordWriterTest, AFileEndsAtTheFirstKeyFrameAfterItsLength) {
  NCL::Preview& preview = Preview(0);
  m_pStore->StartRecord(&preview);
  FeedFrame(preview, kKey);
  const std::string strFirst = m_pStore->GetRecordFilePath(&preview);
  // 31 minutes are past the length in force, yet a P frame cannot begin a file: the one at
  // 10:31:00 is still appended, and the key frame one second later opens 103101.
  m_clock.Advance(31 * 60000);
  FeedFrame(preview, kPredicted);
  EXPECT_EQ(strFirst, m_pStore->GetRecordFilePath(&preview)) << "a P frame past the length stays";
  m_clock.Advance(1000);
  FeedFrame(preview, kKey);
  EXPECT_EQ(ChannelFolder(1) + "/20250601-103101.mp4", m_pStore->GetRecordFilePath(&preview));
  const std::vector<RecordIndexEntry> vecEntries = m_pStore->GetIndexEntries();
  ASSERT_EQ(1u, vecEntries.size());
  EXPECT_EQ(strFirst, vecEntries[0].strPath);
  // The first file holds the default header and two frames of 118 bytes each, 19 + 236 = 255. The
  // key frame that caused the change is not among them; it goes into the next file.
  EXPECT_EQ(19u + 2 * 118, vecEntries[0].qwSize);
  EXPECT_EQ(FileSize(strFirst), vecEntries[0].qwSize);
  EXPECT_EQ(31 * 60 + 1, vecEntries[0].llEndSeconds - vecEntries[0].llBeginSeconds);
}

// The file length is taken in 64 bits and held to 1 minute .. 24 hours.
TEST_F(RecordWriterTest, TheFileLengthIsHeldToOneMinuteAndOneDay) {
  // Both times count from the key frame that opened the file. For 0, -7 and 1 minutes the length
  // is 60000 ms: a key frame at 59000 stays and one at exactly 60000 opens the next file, so
  // reaching the length is enough. 100000 minutes would be 6,000,000,000 ms and are held to
  // 86,400,000, the same as 1440 minutes.
  struct tagCase {
    int32_t nMinutes;
    uint64_t qwStillSameMs;  // a key frame this long after the start stays in the file
    uint64_t qwRotatesMs;    // one this long after starts the next
  };
  const std::vector<tagCase> cases = {
      {0, 59000, 60000}, {-7, 59000, 60000}, {1, 59000, 60000},
      {1440, 86399000, 86400000}, {100000, 86399000, 86400000},  // 100000 x 60000 passes 32 bits
  };
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(stCase.nMinutes);
    UseRoots({m_strRoot}, false, stCase.nMinutes);
    NCL::Preview& preview = Preview(0);
    m_pStore->StartRecord(&preview);
    FeedFrame(preview, kKey);
    const std::string strFirst = m_pStore->GetRecordFilePath(&preview);
    m_clock.Advance(stCase.qwStillSameMs);
    FeedFrame(preview, kKey);
    EXPECT_EQ(strFirst, m_pStore->GetRecordFilePath(&preview));
    m_clock.Advance(stCase.qwRotatesMs - stCase.qwStillSameMs);
    FeedFrame(preview, kKey);
    EXPECT_NE(strFirst, m_pStore->GetRecordFilePath(&preview));
    m_pStore->StopRecord(&preview);
    m_clock.Advance(5000);
  }
}

TEST_F(RecordWriterTest, EveryCloseIndexesTheFileOnce) {
  NCL::Preview& preview = Preview(0);
  m_pStore->StartRecord(&preview);
  // Round one opens a file, and the key frames of rounds two to four each close one and open
  // another. The key frame after the loop does the same, and StopRecord closes the last: five
  // files, five closes.
  for (int i = 0; i < 4; ++i) {
    FeedFrame(preview, kKey);
    FeedFrame(preview, kPredicted);
    m_clock.Advance(31 * 60000);
  }
  FeedFrame(preview, kKey);
  m_pStore->StopRecord(&preview);
  EXPECT_FALSE(m_pStore->HasRecorder(&preview));
  const std::vector<RecordIndexEntry> vecEntries = m_pStore->GetIndexEntries();
  EXPECT_EQ(5u, vecEntries.size());
  EXPECT_EQ(5u, FilesUnder(m_strRoot).size());
  for (const RecordIndexEntry& stEntry : vecEntries) EXPECT_EQ(FileSize(stEntry.strPath), stEntry.qwSize);
  EXPECT_TRUE(Logged("[dbg] [NEW RECORD FILE] FROM "));
}

TEST_F(RecordWriterTest, AFileOfTheSameSecondIsNeverReplaced) {
  NCL::Preview& preview = Preview(0);
  m_pStore->StartRecord(&preview);
  FeedFrame(preview, kKey, 500);
  const std::string strFirst = m_pStore->GetRecordFilePath(&preview);
  // A header closes the file and starts the next one within the same second.
  Feed(preview, HeaderBlock(19), kHeaderType);
  const std::string strSecond = m_pStore->GetRecordFilePath(&preview);
  // The clock still stands at 10:00:00 and that name is taken, so the second file gets the name of
  // the next second, 100001, rather than overwriting the first.
  EXPECT_EQ(ChannelFolder(1) + "/20250601-100001.mp4", strSecond);
  EXPECT_EQ(19u + 518, FileSize(strFirst)) << "the closed file keeps its bytes";
}

TEST_F(RecordWriterTest, OfflineFilesCloseAndTheNextKeyFrameStartsANewOne) {
  NCL::Preview& preview = Preview(0);
  m_pStore->StartRecord(&preview);
  FeedFrame(preview, kKey);
  NvrCommon::SetDeviceOnline(true);
  m_pStore->SendDummyData();
  EXPECT_FALSE(m_pStore->GetRecordFilePath(&preview).empty()) << "online: the empty block is not sent";
  NvrCommon::SetDeviceOnline(false);
  // The empty block that SendDummyData gives to the recorder while offline is what closes the
  // file.
  m_pStore->SendDummyData();
  EXPECT_TRUE(m_pStore->GetRecordFilePath(&preview).empty());
  EXPECT_EQ(1u, m_pStore->GetIndexEntries().size());
  m_pStore->SendDummyData();
  FeedFrame(preview, kPredicted);
  EXPECT_EQ(1u, FilesUnder(m_strRoot).size()) << "no file starts at an empty block or a P frame";
  m_clock.Advance(3000);
  FeedFrame(preview, kKey);
  EXPECT_EQ(2u, FilesUnder(m_strRoot).size());
  EXPECT_EQ(1u, m_pStore->GetIndexEntries().size());
}

TEST_F(RecordWriterTest, TheOfflineWorkerClosesWithinAboutASecond) {
  NCL::Preview& preview = Preview(0);
  m_pStore->StartRecord(&preview);
  FeedFrame(preview, kKey);
  m_pStore->Start(m_pDevice.get());
  NvrCommon::SetDeviceOnline(false);
  // The wait goes by real time, not by the test clock. The 60 seconds only keep a hang from
  // lasting forever; the loop ends as soon as the path is empty.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!m_pStore->GetRecordFilePath(&preview).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(m_pStore->GetRecordFilePath(&preview).empty());
  m_pStore->Stop();
  // Start also rebuilds the index, so the test asks only whether a channel01 entry is there and
  // not how many entries there are.
  bool bIndexed = false;
  for (const RecordIndexEntry& stEntry : m_pStore->GetIndexEntries())
    bIndexed |= stEntry.strPath.find("/channel01/") != std::string::npos;
  EXPECT_TRUE(bIndexed);
}

TEST_F(RecordWriterTest, ADiskChangeClosesAtTheNextBlockAndKeyFramesGoToTheNewDisk) {
  const std::string strOther = Root("disk2");
  m_freeSpace.SetFreeMegabytes(strOther, 50000);
  NCL::Preview& first = Preview(0);
  NCL::Preview& second = Preview(1);
  m_pStore->StartRecord(&first);
  m_pStore->StartRecord(&second);
  FeedFrame(first, kKey);
  FeedFrame(second, kKey);
  // The current disk leaves the list; the other has room and is chosen at once.
  UseRoots({strOther});
  m_pStore->Stop();
  EXPECT_EQ(strOther, m_pStore->GetCurrentDisk());
  FeedFrame(first, kPredicted);
  EXPECT_TRUE(m_pStore->GetRecordFilePath(&first).empty()) << "closed at its next block";
  m_clock.Advance(1000);
  FeedFrame(second, kKey);
  EXPECT_EQ(0u, m_pStore->GetRecordFilePath(&second).rfind(strOther + "/", 0)) << "a key frame opens on the new disk";
  EXPECT_TRUE(m_pStore->GetIndexEntries().empty()) << "files of a root no longer listed stay out of the index";

  // The store fills up: each file closes at its next block, and is indexed.
  m_freeSpace.SetFreeMegabytes(strOther, 100);
  m_pStore->CheckDisk();
  EXPECT_TRUE(m_pStore->IsStorageFull());
  EXPECT_EQ((std::vector<uint32_t>{NvrStorage::WM_DEVMAIN_DISKFULL}), m_sink.Messages());
  FeedFrame(second, kPredicted);
  EXPECT_TRUE(m_pStore->GetRecordFilePath(&second).empty());
  EXPECT_EQ(1u, m_pStore->GetIndexEntries().size());
  FeedFrame(second, kKey);
  EXPECT_TRUE(m_pStore->GetRecordFilePath(&second).empty()) << "nothing starts while full";
  // 3000 MB is above that limit, so the next check ends the full state. The recorder was kept
  // meanwhile and opens a file at its next key frame without another StartRecord.
  m_freeSpace.SetFreeMegabytes(strOther, 3000);
  m_pStore->CheckDisk();
  FeedFrame(second, kKey);
  EXPECT_FALSE(m_pStore->GetRecordFilePath(&second).empty());
}

TEST_F(RecordWriterTest, AWriteErrorEndsTheFileWithItsRealSizeAndTheNextKeyFrameRetries) {
  NCL::Preview& preview = Preview(0);
  m_pStore->StartRecord(&preview);
  // The file size limit makes writes past 1000 bytes fail (EFBIG instead of the signal).
  struct rlimit stOld {};
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &stOld));
  const auto pfnOld = signal(SIGXFSZ, SIG_IGN);
  struct rlimit stSmall = stOld;
  // Only the soft limit is lowered, since a process without privileges could not raise the hard
  // one again afterwards.
  stSmall.rlim_cur = 1000;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &stSmall));
  FeedFrame(preview, kKey, 600);
  const std::string strFirst = m_pStore->GetRecordFilePath(&preview);
  // The first file holds 19 + 618 = 637 bytes. This block of 618 would bring it to 1255, so 363
  // bytes still fit and the rest fails at 1000.
  FeedFrame(preview, kPredicted, 600);
  const std::string strAfter = m_pStore->GetRecordFilePath(&preview);
  m_clock.Advance(1000);
  FeedFrame(preview, kPredicted, 10);
  const std::string strWaiting = m_pStore->GetRecordFilePath(&preview);
  FeedFrame(preview, kKey, 10);
  const std::string strRetried = m_pStore->GetRecordFilePath(&preview);
  // The limit binds the whole process, so the paths are only collected above and checked after it
  // is restored; an early return from a failed check would otherwise leave it in force for later
  // tests.
  setrlimit(RLIMIT_FSIZE, &stOld);
  signal(SIGXFSZ, pfnOld);

  EXPECT_FALSE(strFirst.empty());
  EXPECT_TRUE(strAfter.empty()) << "the failed write closed the file";
  EXPECT_TRUE(strWaiting.empty()) << "a P frame opens nothing";
  EXPECT_FALSE(strRetried.empty()) << "the next key frame opens a new file";
  EXPECT_NE(strFirst, strRetried);
  const std::vector<RecordIndexEntry> vecEntries = m_pStore->GetIndexEntries();
  ASSERT_EQ(1u, vecEntries.size());
  EXPECT_EQ(1000u, vecEntries[0].qwSize);
  EXPECT_EQ(1000u, FileSize(strFirst));
  EXPECT_TRUE(Logged("[ERROR] Record file write failed"));
}

TEST_F(RecordWriterTest, AFileThatCannotBeCreatedIsTriedAgainAtTheNextKeyFrame) {
  NCL::Preview& preview = Preview(0);
  m_pStore->StartRecord(&preview);
  // A plain file where the videos folder belongs.
  ASSERT_TRUE(PlatformTest::WriteFile(m_strRoot + "/dozerezaz2", "in the way"));
  // Creating the folders below dozerezaz2 fails because that name is a file. The recorder survives
  // this without an open file and tries again below.
  FeedFrame(preview, kKey);
  EXPECT_TRUE(m_pStore->GetRecordFilePath(&preview).empty());
  EXPECT_TRUE(Logged("[ERROR] Record file cannot be created"));
  ASSERT_EQ(0, unlink((m_strRoot + "/dozerezaz2").c_str()));
  FeedFrame(preview, kKey);
  EXPECT_FALSE(m_pStore->GetRecordFilePath(&preview).empty());
  EXPECT_TRUE(m_pStore->GetIndexEntries().empty());
}

TEST_F(RecordWriterTest, ADeletedChannelsRecorderClosesAndIndexesItsFileFirst) {
  NCL::Preview& preview = Preview(3);
  m_pStore->StartRecord(&preview);
  FeedFrame(preview, kKey);
  // The path is read now, since preview is a dangling reference once the device is gone.
  const std::string strPath = m_pStore->GetRecordFilePath(&preview);
  ASSERT_FALSE(strPath.empty());
  m_pDevice.reset();  // its channels and their previews go
  const std::vector<RecordIndexEntry> vecEntries = m_pStore->GetIndexEntries();
  ASSERT_EQ(1u, vecEntries.size());
  EXPECT_EQ(strPath, vecEntries[0].strPath);
  // A block of the old stream handle finds no recorder (none keyed by the deleted preview).
  m_pStore->InsertPreviewFileHeader({100, nullptr, 0, 0});
  m_pStore->SendDummyData();
}

TEST_F(RecordWriterTest, BlocksOfStreamsWithoutARecorderAreDropped) {
  NCL::Preview& recorded = Preview(0);
  NCL::Preview& other = Preview(1);
  m_pStore->StartRecord(&recorded);
  // No StartRecord was called for this preview, so even a key frame opens no file; the one file
  // counted below is that of the recorded channel.
  FeedFrame(other, kKey);
  FeedFrame(recorded, kKey);
  EXPECT_EQ(1u, FilesUnder(m_strRoot).size());
  EXPECT_EQ(std::string::npos, m_pStore->GetRecordFilePath(&recorded).find("channel02"));
}

}  // namespace
