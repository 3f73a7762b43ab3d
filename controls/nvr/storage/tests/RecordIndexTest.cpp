// The record index: its rebuild from the record folders, the searches of record files and
// pictures, the circular clean-up and the folders it leaves empty.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "CRecordIndex.h"
#include "MediaStreamFormat.h"
#include "StoragePaths.h"
#include "StorageTestSupport.h"

namespace {

using NCL::PlaybackFileItem;
using NCL::QueryTime;
using NvrStorage::CRecordIndex;
using NvrStorage::RecordIndexEntry;
using NvrStorage::StorageManager;
using PlatformTest::Exists;
using StorageTest::CStoreTest;
using StorageTest::FilesUnder;
using StorageTest::UtcSeconds;

// Makes one prefix after another: "/a/b" gives mkdir "/a" at i = 2 and "/a/b" at i = 4. Starting
// at 1 skips the empty name before the leading slash. Results are ignored because most prefixes
// exist already; a real failure shows when the file is opened.
void MakeFolders(const std::string& strFolder) {
  std::string strPath;
  for (std::size_t i = 1; i <= strFolder.size(); ++i) {
    if (i == strFolder.size() || strFolder[i] == '/') mkdir(strFolder.substr(0, i).c_str(), 0700);
  }
}

// A file of that length: written bytes, or a sparse file (no disk space used) when bSparse.
void MakeFile(const std::string& strPath, std::size_t nLength, bool bSparse = false) {
  MakeFolders(strPath.substr(0, strPath.rfind('/')));
  const int hFile = open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(hFile, 0) << strPath;
  if (bSparse) {
    // Only the length is set and no bytes are written, so the clean-up tests can have files of
    // hundreds of megabytes at hardly any cost.
    ASSERT_EQ(0, ftruncate(hFile, static_cast<off_t>(nLength)));
  } else {
    const std::string strBytes(nLength, 'r');
    // One write has to take the whole length; a short write fails the test instead of leaving a
    // file of another size than the case counts on.
    ASSERT_EQ(static_cast<ssize_t>(nLength), write(hFile, strBytes.data(), nLength));
  }
  close(hFile);
}

// The begin time the store should read: the birth time where the file system keeps one.
int64_t ExpectedBegin(const std::string& strPath) {
  // The mask is checked as well as the result, because statx succeeds on file systems without
  // birth times and just leaves the bit out.
  struct statx stInfo {};
  if (statx(AT_FDCWD, strPath.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &stInfo) == 0 &&
      (stInfo.stx_mask & STATX_BTIME) != 0)
    return stInfo.stx_btime.tv_sec;
  int64_t llSeconds = 0;
  NvrStorage::TimeOfFileName(NvrStorage::FileNameOf(strPath), llSeconds);
  return llSeconds;
}

// The size is fixed at 1000, which the first search test expects back as dwSize.
RecordIndexEntry Entry(const std::string& strPath, int64_t llBegin, int64_t llEnd) {
  return RecordIndexEntry{strPath, 1000, llBegin, llEnd};
}

// Keeps the order of the rows, so comparing with a vector checks the sorting too, not just which
// files were found.
std::vector<std::string> Paths(const std::vector<PlaybackFileItem>& vecRows) {
  std::vector<std::string> vecPaths;
  for (const PlaybackFileItem& stRow : vecRows) vecPaths.push_back(stRow.strPath);
  return vecPaths;
}

class RecordSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // UtcSeconds builds the times of the entries while the searches take calendar times; with the
    // local zone at UTC the two agree on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

// Both ends of file and range are inclusive, to the second. The file runs from 10:00:00 to
// 10:30:00 (1800 seconds): a range starting at 10:30:00 still finds it and one starting at
// 10:30:01 does not; a range ending at 10:00:00 finds it and one ending at 9:59:59 does not. The
// last case lies wholly inside the file.
TEST_F(RecordSearchTest, TouchingEndsOverlap) {
  CRecordIndex cIndex;
  const int64_t llTen = UtcSeconds(2025, 6, 1, 10, 0, 0);
  cIndex.Add(Entry("/r/dozerezaz2/videos/20250601/k/channel01/20250601-100000.mp4", llTen, llTen + 1800));
  struct tagCase {
    QueryTime stBegin;
    QueryTime stEnd;
    bool bFound;
  };
  const std::vector<tagCase> cases = {
      {{2025, 6, 1, 10, 30, 0}, {2025, 6, 1, 11, 0, 0}, true},
      {{2025, 6, 1, 9, 0, 0}, {2025, 6, 1, 10, 0, 0}, true},
      {{2025, 6, 1, 10, 30, 1}, {2025, 6, 1, 11, 0, 0}, false},
      {{2025, 6, 1, 9, 0, 0}, {2025, 6, 1, 9, 59, 59}, false},
      {{2025, 6, 1, 10, 10, 0}, {2025, 6, 1, 10, 20, 0}, true},
  };
  for (const tagCase& stCase : cases) {
    std::vector<PlaybackFileItem> vecRows;
    // Channels count from zero here and from one in the folder names, so 0 asks for channel01.
    cIndex.QueryRecordFiles(0, stCase.stBegin, stCase.stEnd, vecRows);
    EXPECT_EQ(stCase.bFound ? 1u : 0u, vecRows.size()) << stCase.stBegin.nHour << ":" << stCase.stBegin.nMinute;
  }
  std::vector<PlaybackFileItem> vecRows;
  cIndex.QueryRecordFiles(0, {2025, 6, 1, 0, 0, 0}, {2025, 6, 1, 23, 59, 59}, vecRows);
  ASSERT_EQ(1u, vecRows.size());
  EXPECT_EQ(0, vecRows[0].nKind);
  EXPECT_EQ(1000u, vecRows[0].dwSize);
  EXPECT_EQ((QueryTime{2025, 6, 1, 10, 0, 0}), vecRows[0].stBegin);
  EXPECT_EQ((QueryTime{2025, 6, 1, 10, 30, 0}), vecRows[0].stEnd);
  EXPECT_EQ(0, vecRows[0].nLock);
}

// Channel 2 means folder number 3, compared as a number: channel03 and channel3 both match, while
// channel13 and chan03 do not. Of the two matches channel3 begins 5 seconds after ten and
// channel03 10 seconds after, so the order of the result differs from the order of adding.
TEST_F(RecordSearchTest, AChannelIsFoundByTheNumberOfItsFolder) {
  CRecordIndex cIndex;
  const int64_t llTen = UtcSeconds(2025, 6, 1, 10, 0, 0);
  // A root whose own path holds "channel" does not confuse the search.
  const std::string strBase = "/srv/channel01/dozerezaz2/videos/20250601/k/";
  cIndex.Add(Entry(strBase + "channel03/b.mp4", llTen + 10, llTen + 20));
  cIndex.Add(Entry(strBase + "channel3/c.mp4", llTen + 5, llTen + 20));
  cIndex.Add(Entry(strBase + "channel13/d.mp4", llTen, llTen + 20));
  cIndex.Add(Entry(strBase + "channel01/a.mp4", llTen, llTen + 20));
  cIndex.Add(Entry(strBase + "chan03/e.mp4", llTen, llTen + 20));
  std::vector<PlaybackFileItem> vecRows;
  cIndex.QueryRecordFiles(2, {2025, 6, 1, 0, 0, 0}, {2025, 6, 1, 23, 0, 0}, vecRows);
  EXPECT_EQ((std::vector<std::string>{strBase + "channel3/c.mp4", strBase + "channel03/b.mp4"}), Paths(vecRows))
      << "in begin order";
  // The search appends to the list, so rows of the first search would mix with those of the
  // second.
  vecRows.clear();
  cIndex.QueryRecordFiles(0, {2025, 6, 1, 0, 0, 0}, {2025, 6, 1, 23, 0, 0}, vecRows);
  EXPECT_EQ((std::vector<std::string>{strBase + "channel01/a.mp4"}), Paths(vecRows));
}

// Entries are added with begins 200, 100 and 200. The one at 100 must move to the front, and the
// two at 200 must come out as they went in, so a sort that reorders equal keys would break this.
TEST_F(RecordSearchTest, EqualBeginsKeepTheirOrderAndTheOldestGoesFirst) {
  CRecordIndex cIndex;
  cIndex.Add(Entry("/r/channel01/second.mp4", 200, 300));
  cIndex.Add(Entry("/r/channel01/first.mp4", 100, 300));
  cIndex.Add(Entry("/r/channel01/third.mp4", 200, 300));
  EXPECT_EQ("/r/channel01/first.mp4", cIndex.Oldest().strPath);
  cIndex.RemoveOldest();
  EXPECT_EQ("/r/channel01/second.mp4", cIndex.Oldest().strPath);
  cIndex.RemoveOldest();
  EXPECT_EQ("/r/channel01/third.mp4", cIndex.Oldest().strPath);
}

// With a birth time the name is not needed: "x.mp4" gives 1234. Without one the time is read from
// the name, and a name with no time in it, or with an impossible date, makes the call return
// false.
TEST_F(RecordSearchTest, BeginTimesComeFromTheBirthTimeElseTheName) {
  int64_t llBegin = 0;
  EXPECT_TRUE(NvrStorage::BeginTimeOf(true, 1234, "/r/x.mp4", llBegin));
  EXPECT_EQ(1234, llBegin);
  EXPECT_TRUE(NvrStorage::BeginTimeOf(false, 0, "/r/channel01/20250601-101112.mp4", llBegin));
  EXPECT_EQ(UtcSeconds(2025, 6, 1, 10, 11, 12), llBegin);
  EXPECT_FALSE(NvrStorage::BeginTimeOf(false, 0, "/r/channel01/snapshot.bmp", llBegin));
  EXPECT_FALSE(NvrStorage::BeginTimeOf(false, 0, "/r/channel01/20251301-101112.mp4", llBegin)) << "month 13";
}

// Works on a store with one root and a bound device whose background work is stopped, so a test
// calls the rebuild, the disk check and the clean-up itself and sees the result of just that call.
class RecordIndexTest : public CStoreTest {
 protected:
  void SetUp() override {
    CStoreTest::SetUp();
    m_strRoot = Root("disk1");
    // The store is told this figure in place of the real free space; the tests of a full disk
    // lower it to 100.
    m_freeSpace.SetFreeMegabytes(m_strRoot, 50000);
    UseRoots({m_strRoot});
    m_pStore->Stop();
    m_pStore->Start(m_pDevice.get());  // binds the device (the key of its folders)
    // The binding to the device outlasts Stop, which is what lets the later rebuilds find the
    // folders under its key.
    m_pStore->Stop();
  }
  std::string Videos() const { return m_strRoot + "/dozerezaz2/videos"; }
  std::string Images() const { return m_strRoot + "/dozerezaz2/images/" + kDeviceKey; }
  // A set hides an entry that is indexed twice, so tests that care about duplicates also check the
  // size of the entry list or count by path.
  std::set<std::string> IndexedPaths() {
    std::set<std::string> setPaths;
    for (const RecordIndexEntry& stEntry : m_pStore->GetIndexEntries()) setPaths.insert(stEntry.strPath);
    return setPaths;
  }

  std::string m_strRoot;
};

// Each file here sits on one side of a rule. A file of 20 bytes is taken and one of 19 is not;
// 20991231 is a valid day, 19691231 and 21000101 are not. The name of the channel folder does not
// matter to the rebuild, but the file has to lie inside such a folder, and below the key of this
// device.
TEST_F(RecordIndexTest, TheRebuildTakesTheDevicesFilesOfValidDaysOnly) {
  const std::string strDevice = std::string("/") + kDeviceKey;
  const std::string strGood = Videos() + "/20250601" + strDevice + "/channel01/20250601-100000.mp4";
  const std::string strTwenty = Videos() + "/20250601" + strDevice + "/channel02/20250601-110000.mp4";
  const std::string strLast = Videos() + "/20991231" + strDevice + "/any-name/20991231-235959.mp4";
  MakeFile(strGood, 5000);
  MakeFile(strTwenty, 20);
  MakeFile(Videos() + "/20250601" + strDevice + "/channel02/20250601-120000.mp4", 19);  // header only
  MakeFile(Videos() + "/19691231" + strDevice + "/channel01/19691231-100000.mp4", 500);
  MakeFile(Videos() + "/21000101" + strDevice + "/channel01/21000101-100000.mp4", 500);
  MakeFile(strLast, 500);
  MakeFile(Videos() + "/20250601/00-11-22-33-44-55/channel01/20250601-100000.mp4", 500);  // another device
  MakeFile(Videos() + "/20250601" + strDevice + "/loose.mp4", 500);  // not in a channel folder
  // Links are never followed: neither a linked file nor a linked channel folder.
  ASSERT_EQ(0, symlink(strGood.c_str(), (Videos() + "/20250601" + strDevice + "/channel01/link.mp4").c_str()));
  MakeFile(m_folder.Sub("outside/channel09/20250601-100000.mp4"), 500);
  ASSERT_EQ(0, symlink(m_folder.Sub("outside/channel09").c_str(), (Videos() + "/20250601" + strDevice + "/channel09").c_str()));
  // UTIME_OMIT leaves the access time alone; only the last write moves, to 10:30. That is the end
  // time the index must report.
  const timespec aTimes[2] = {{0, UTIME_OMIT}, {UtcSeconds(2025, 6, 1, 10, 30, 0), 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, strGood.c_str(), aTimes, 0));

  m_pStore->RebuildIndex();
  EXPECT_EQ((std::set<std::string>{strGood, strTwenty, strLast}), IndexedPaths());
  for (const RecordIndexEntry& stEntry : m_pStore->GetIndexEntries()) {
    // The expected begin depends on the file system the test runs on, so it is worked out per file
    // and not written down as a constant.
    EXPECT_EQ(ExpectedBegin(stEntry.strPath), stEntry.llBeginSeconds) << stEntry.strPath;
    if (stEntry.strPath == strGood) {
      EXPECT_EQ(5000u, stEntry.qwSize);
      EXPECT_EQ(UtcSeconds(2025, 6, 1, 10, 30, 0), stEntry.llEndSeconds) << "the last write";
    }
  }
  // A second rebuild replaces the index, it does not add to it.
  m_pStore->RebuildIndex();
  // Counted on the list itself, as the set of paths would look the same if the entries had
  // doubled.
  EXPECT_EQ(3u, m_pStore->GetIndexEntries().size());
}

// A file has a single way into the index: the walk skips it while it is open, and StopRecord adds
// it on closing. If both added it, the search would show it twice; if neither did, it would be
// lost.
TEST_F(RecordIndexTest, FilesBeingWrittenAreLeftToTheirWriter) {
  NCL::Preview& preview = Preview(0);
  m_pStore->StartRecord(&preview);
  FeedFrame(preview, MediaStreamFormat::kFrameKey);
  const std::string strOpen = m_pStore->GetRecordFilePath(&preview);
  ASSERT_FALSE(strOpen.empty());
  m_pStore->RebuildIndex();
  EXPECT_TRUE(m_pStore->GetIndexEntries().empty()) << "the open file is not indexed by the walk";
  m_pStore->StopRecord(&preview);
  EXPECT_EQ((std::set<std::string>{strOpen}), IndexedPaths());
}

// Files closed while a rebuild walks are in the index afterwards, each once.
TEST_F(RecordIndexTest, FilesClosedDuringARebuildAreKeptOnce) {
  // The 300 files, named from 090000 to 090459, give the walk enough to do that recordings can
  // close in the middle of it. They are in channel04, apart from the files recorded on channel 0.
  for (int i = 0; i < 300; ++i) {
    char acName[32];
    std::snprintf(acName, sizeof acName, "20250601-09%02d%02d.mp4", i / 60, i % 60);
    MakeFile(Videos() + "/20250601/" + kDeviceKey + "/channel04/" + acName, 100);
  }
  NCL::Preview& preview = Preview(0);
  m_pStore->StartRecord(&preview);
  std::atomic<bool> bWalking{true};
  // Five rebuilds in a row on a second thread, while this one goes on recording. The flag drops
  // after the last of them and ends the loop below.
  std::thread rebuild([&] {
    for (int i = 0; i < 5; ++i) m_pStore->RebuildIndex();
    bWalking = false;
  });
  std::set<std::string> setClosed;
  while (bWalking.load()) {
    FeedFrame(preview, MediaStreamFormat::kFrameKey);
    setClosed.insert(m_pStore->GetRecordFilePath(&preview));
    // 31 minutes on the test clock make the next key frame close the current file and open
    // another, so each pass of the loop yields one more file.
    m_clock.Advance(31 * 60000);
  }
  rebuild.join();
  // This frame also opens a new file, whose path is not put in setClosed; being open, it must not
  // show up in the count below either.
  FeedFrame(preview, MediaStreamFormat::kFrameKey);  // closes the last one
  std::map<std::string, int> mapCount;
  for (const RecordIndexEntry& stEntry : m_pStore->GetIndexEntries()) ++mapCount[stEntry.strPath];
  for (const std::string& strPath : setClosed) EXPECT_EQ(1, mapCount[strPath]) << strPath;
  // The walked files and the closed ones together, with nothing else. The check per path above
  // catches a file that is missing or doubled, this one catches an entry that should not exist.
  EXPECT_EQ(300u + setClosed.size(), mapCount.size());
}

// The name says June 2025, yet the search runs from an hour before now to an hour after. That
// works with or without birth times: the file was last written just now, so its end falls in the
// range even if its begin was read from the name.
TEST_F(RecordIndexTest, KindsOtherThanPicturesSearchTheRecordFiles) {
  MakeFile(Videos() + "/20250601/" + kDeviceKey + "/channel02/20250601-100000.mp4", 500);
  m_pStore->RebuildIndex();
  const int64_t llNow = time(nullptr);
  const QueryTime stFrom = NvrStorage::LocalTimeOf(llNow - 3600);
  const QueryTime stTo = NvrStorage::LocalTimeOf(llNow + 3600);
  for (int32_t nKind : {0, 1, 2, 3}) {
    std::vector<PlaybackFileItem> vecRows;
    EXPECT_TRUE(m_pStore->QueryFiles(1, nKind, stFrom, stTo, vecRows));
    EXPECT_EQ(1u, vecRows.size()) << nKind;
  }
  // Starts with one blank row; the file found makes two.
  std::vector<PlaybackFileItem> vecRows = {PlaybackFileItem{}};
  EXPECT_TRUE(m_pStore->QueryFiles(1, 0, stFrom, stTo, vecRows));
  EXPECT_EQ(2u, vecRows.size()) << "rows are appended, the list is not cleared";
}

// The search asks for channel 0 but gets pictures of channel03 and playback too, so the channel
// does not narrow it. Left out are the endings .BMP and .jpeg, a file of 19 bytes, a picture
// directly in the key folder and one of another device. A picture is a moment, so its begin equals
// its end.
TEST_F(RecordIndexTest, PicturesOfEveryFolderWithLowerCaseEndingsInTheirTime) {
  const int64_t llNow = time(nullptr);
  // The name carries the same moment as the creation of the file, so it makes no difference here
  // which of the two the store reads.
  const std::string strName = NvrStorage::DateTimeText(llNow);
  MakeFile(Images() + "/channel01/" + strName + ".bmp", 100);
  MakeFile(Images() + "/channel03/" + strName + ".jpg", 100);
  MakeFile(Images() + "/playback/" + strName + ".bmp", 100);
  MakeFile(Images() + "/channel01/" + strName + "-upper.BMP", 100);
  MakeFile(Images() + "/channel01/" + strName + "-long.jpeg", 100);
  MakeFile(Images() + "/channel01/" + strName + "-tiny.bmp", 19);
  MakeFile(Images() + "/" + strName + "-top.bmp", 100);  // not in a folder of the key folder
  MakeFile(m_strRoot + "/dozerezaz2/images/00-11-22-33-44-55/channel01/" + strName + ".bmp", 100);
  std::vector<PlaybackFileItem> vecRows;
  EXPECT_TRUE(m_pStore->QueryFiles(0, StorageManager::kPictureKind, NvrStorage::LocalTimeOf(llNow - 3600),
                                   NvrStorage::LocalTimeOf(llNow + 3600), vecRows));
  std::set<std::string> setFound;
  for (const PlaybackFileItem& stRow : vecRows) {
    setFound.insert(stRow.strPath);
    EXPECT_EQ(5, stRow.nKind);
    EXPECT_EQ(100u, stRow.dwSize);
    EXPECT_EQ(stRow.stBegin, stRow.stEnd);
  }
  EXPECT_EQ((std::set<std::string>{Images() + "/channel01/" + strName + ".bmp", Images() + "/channel03/" + strName + ".jpg",
                                   Images() + "/playback/" + strName + ".bmp"}),
            setFound);
  vecRows.clear();
  // This range ends an hour before the pictures were taken.
  m_pStore->QueryPictureFiles(0, NvrStorage::LocalTimeOf(llNow - 7200), NvrStorage::LocalTimeOf(llNow - 3600), vecRows);
  EXPECT_TRUE(vecRows.empty()) << "taken before the range";
}

// Pictures stay findable on every root a snapshot was taken on: a disk taken out of the settings
// is still searched while it is mounted, and one no longer there is passed over.
TEST_F(RecordIndexTest, PicturesOfARootRemovedFromTheSettingsAreStillFound) {
  const int64_t llNow = time(nullptr);
  const std::string strSecond = Root("disk2");
  const std::string strGone = Root("disk3");
  m_freeSpace.SetFreeMegabytes(strSecond, 50000);
  m_freeSpace.SetFreeMegabytes(strGone, 50000);
  struct SRoot {
    std::string strRoot;
    bool bListedAtTheEnd;
    bool bMountedAtTheEnd;
  };
  // The three roots cover the cases: still in the settings, taken out but present, and taken out
  // and gone.
  const SRoot aRoots[] = {{m_strRoot, true, true}, {strSecond, false, true}, {strGone, false, false}};
  std::map<std::string, std::string> mapPictures;  // root -> the picture taken on it
  for (const SRoot& root : aRoots) {
    // The snapshot goes to the current disk: the only one listed at the time.
    UseRoots({root.strRoot});
    ASSERT_EQ(root.strRoot, m_pStore->GetCurrentDisk());
    std::string strPath = m_pStore->MakeSnapshotPath(m_pDevice.get(), m_pDevice->GetChannel(1));
    ASSERT_FALSE(strPath.empty());
    // The player writes the picture under that name.
    const std::string strName = NvrStorage::DateTimeText(llNow);
    // Keeps the folder the store chose, up to and including the last slash, and puts in a name
    // with a known time so that the search range is sure to cover it.
    strPath = strPath.substr(0, strPath.rfind('/') + 1) + strName + ".bmp";
    MakeFile(strPath, 100);
    mapPictures[root.strRoot] = strPath;
  }
  UseRoots({m_strRoot});
  // Removing the whole tree plays the disk that is no longer mounted. Its picture goes with it, so
  // the search must skip the root without failing.
  std::filesystem::remove_all(strGone);

  std::vector<PlaybackFileItem> vecRows;
  EXPECT_TRUE(m_pStore->QueryFiles(0, StorageManager::kPictureKind, NvrStorage::LocalTimeOf(llNow - 3600),
                                   NvrStorage::LocalTimeOf(llNow + 3600), vecRows));
  std::set<std::string> setFound;
  for (const PlaybackFileItem& stRow : vecRows) setFound.insert(stRow.strPath);
  for (const SRoot& root : aRoots) {
    // Looked up by root, so a failure names the disk whose picture was missed or wrongly found.
    EXPECT_EQ(root.bMountedAtTheEnd ? 1u : 0u, setFound.count(mapPictures[root.strRoot])) << root.strRoot;
  }
  EXPECT_EQ(2u, vecRows.size());
  // The roots searched: the listed one first, then the others in the order they were used.
  EXPECT_EQ((std::vector<std::string>{m_strRoot, strSecond, strGone}), m_pStore->PictureRoots());
}

// The result is 0 when something was cut and -1 when the path had to stay as it was. A trailing
// slash belongs to the last component, so "/a/b/" becomes "/a" and not "/a/b". The leading slash
// is no place to cut: "/a" stays whole, where cutting would leave an empty path.
TEST_F(RecordIndexTest, CutPathToBackTakesOffTheLastComponent) {
  const std::vector<std::tuple<std::string, int32_t, std::string>> cases = {
      {"/a/b/c.mp4", 0, "/a/b"}, {"/a/b/", 0, "/a"}, {"/a", -1, "/a"}, {"/", -1, "/"}, {"", -1, ""}, {"a/b", 0, "a"},
  };
  for (const auto& [strIn, nResult, strOut] : cases) {
    std::string strPath = strIn;
    EXPECT_EQ(nResult, StorageManager::CutPathToBack(strPath)) << strIn;
    EXPECT_EQ(strOut, strPath) << strIn;
  }
}

// DisposeDirectory climbs from the folder of the file and removes folders as long as they are
// empty. For the first day it takes channel01, the key folder and the day, then stops at videos
// and returns false. For the second day it also takes videos and dozerezaz2, five levels in all,
// and returns true.
TEST_F(RecordIndexTest, TheLastFileOfADayTakesItsFoldersButNotTheRoot) {
  const std::string strDay1 = Videos() + "/20250601/" + kDeviceKey + "/channel01/20250601-100000.mp4";
  const std::string strDay2 = Videos() + "/20250602/" + kDeviceKey + "/channel01/20250602-100000.mp4";
  MakeFile(strDay1, 100);
  MakeFile(strDay2, 100);
  // The file has to be gone before the call, as its folder would otherwise not be empty.
  ASSERT_EQ(0, unlink(strDay1.c_str()));
  EXPECT_FALSE(m_pStore->DisposeDirectory(strDay1)) << "stops at videos, which holds the other day";
  EXPECT_FALSE(Exists(Videos() + "/20250601"));
  EXPECT_TRUE(Exists(Videos() + "/20250602/" + kDeviceKey + "/channel01"));
  ASSERT_EQ(0, unlink(strDay2.c_str()));
  EXPECT_TRUE(m_pStore->DisposeDirectory(strDay2)) << "five levels";
  EXPECT_FALSE(Exists(m_strRoot + "/dozerezaz2"));
  EXPECT_TRUE(Exists(m_strRoot));
  // A file right below a root: the root is never removed, whatever the levels.
  MakeFolders(m_strRoot + "/x/y");
  // Two levels are enough for true here: y and x go, and the climb ends at the root.
  EXPECT_TRUE(m_pStore->DisposeDirectory(m_strRoot + "/x/y/gone.mp4"));
  EXPECT_TRUE(Exists(m_strRoot));
  EXPECT_FALSE(Exists(m_strRoot + "/x"));
}

// One clean-up over files of 500 KB: the oldest go until their sizes first reach 1024 MB.
TEST_F(RecordIndexTest, CircularCleanUpFreesOneGigabyteOfTheOldestFiles) {
  constexpr int kDays = 4;
  constexpr int kPerDay = 550;
  for (int d = 0; d < kDays; ++d) {
    for (int i = 0; i < kPerDay; ++i) {
      char acName[96];
      std::snprintf(acName, sizeof acName, "/2025060%d/%s/channel01/2025060%d-%06d.mp4", d + 1, kDeviceKey, d + 1, i);
      // Sparse, as 2200 files of 512000 bytes would otherwise write over a gigabyte to the disk of
      // the test machine.
      MakeFile(Videos() + acName, 512000, true);
    }
  }
  m_pStore->RebuildIndex();
  ASSERT_EQ(static_cast<std::size_t>(kDays * kPerDay), m_pStore->GetIndexEntries().size());
  // A copy taken beforehand, oldest first; its positions tell below which files had to go.
  const std::vector<RecordIndexEntry> vecBefore = m_pStore->GetIndexEntries();
  // False means the mark was reached with entries left over. 2097 files make 1073664000 bytes,
  // just short of 1073741824; the 2098th brings 1074176000, and 102 of the 2200 remain.
  EXPECT_FALSE(m_pStore->CleanUpOldestRecords());
  // 1073741824 / 512000 = 2097.15: the 2098th file passes the mark.
  const std::vector<RecordIndexEntry> vecAfter = m_pStore->GetIndexEntries();
  EXPECT_EQ(static_cast<std::size_t>(kDays * kPerDay - 2098), vecAfter.size());
  // Index and disk must agree: an entry dropped without its file being deleted would show here.
  EXPECT_EQ(vecAfter.size(), FilesUnder(Videos()).size());
  for (std::size_t i = 0; i < vecBefore.size(); ++i)
    EXPECT_EQ(i >= 2098, Exists(vecBefore[i].strPath)) << "the oldest went: " << i;
  EXPECT_TRUE(Exists(Videos()));
}

// Three entries of 600 MB each, of which the clean-up can delete just one. Had the link or the
// missing file counted as freed space, the mark of 1024 MB would be passed by the second entry and
// the third would survive.
TEST_F(RecordIndexTest, OnlyFilesReallyDeletedCountAndLinksAreNeverFollowed) {
  const std::string strFolder = Videos() + "/20250601/" + kDeviceKey + "/channel01/";
  const std::string strVictim = m_folder.Sub("victim.mp4");
  MakeFile(strVictim, 100);
  for (int i = 0; i < 3; ++i) MakeFile(strFolder + "2025060" + std::to_string(i + 1) + "-100000.mp4", 600 * 1048576, true);
  m_pStore->RebuildIndex();
  // The entries are picked by their place in the index, so the test follows the order the clean-up
  // uses and not the names.
  std::vector<RecordIndexEntry> vecEntries = m_pStore->GetIndexEntries();
  ASSERT_EQ(3u, vecEntries.size());
  // The oldest becomes a link to a file outside the roots, the next is gone already.
  ASSERT_EQ(0, unlink(vecEntries[0].strPath.c_str()));
  ASSERT_EQ(0, symlink(strVictim.c_str(), vecEntries[0].strPath.c_str()));
  ASSERT_EQ(0, unlink(vecEntries[1].strPath.c_str()));
  // True means the index ran out before the mark was reached.
  EXPECT_TRUE(m_pStore->CleanUpOldestRecords()) << "600 MB freed by the third only: all entries used up";
  EXPECT_TRUE(Exists(strVictim));
  EXPECT_TRUE(Exists(vecEntries[0].strPath)) << "the link itself stays too";
  EXPECT_FALSE(Exists(vecEntries[2].strPath));
  // The refusal must leave a trace in the log, since the return value does not tell a refused file
  // from one that was already gone.
  EXPECT_TRUE(Logged("[ERROR] Record file not deleted (refused): " + vecEntries[0].strPath));
}

TEST_F(RecordIndexTest, TheStoreFullOfACircularRecordingCleansUpAndPostsWhileRecording) {
  UseRoots({m_strRoot}, true);
  m_pStore->Stop();
  // Lowered after the roots are set, so the store counts as full from here on.
  m_freeSpace.SetFreeMegabytes(m_strRoot, 100);
  for (int i = 0; i < 3; ++i)
    MakeFile(Videos() + "/20250601/" + kDeviceKey + "/channel01/20250601-10000" + std::to_string(i) + ".mp4", 400 * 1048576, true);
  m_pStore->RebuildIndex();
  // The same check as below but with nothing recording: it must neither delete nor post.
  m_pStore->CheckDisk();
  EXPECT_EQ(3u, m_pStore->GetIndexEntries().size()) << "no recorder: nothing is deleted";
  EXPECT_TRUE(m_sink.Messages().empty());

  NCL::Preview& preview = Preview(0);
  m_pStore->StartRecord(&preview);
  m_pStore->CheckDisk();
  // Two files of 400 MB free 800 MB, still under the mark, so the third has to go as well. The
  // free space the store is told stays at 100, which is why it remains full afterwards.
  EXPECT_TRUE(m_pStore->GetIndexEntries().empty()) << "1200 MB went: the index ran empty first";
  EXPECT_TRUE(m_pStore->IsStorageFull()) << "the disk (as the test tells it) is still full";
  m_pStore->CheckDisk();
  // The two checks made while recording gave two messages; the one before StartRecord added none.
  EXPECT_EQ((std::vector<uint32_t>{NvrStorage::WM_DEVMAIN_DISKFULL, NvrStorage::WM_DEVMAIN_DISKFULL}), m_sink.Messages());
  EXPECT_TRUE(Logged("[ALARM]: disk full"));
}

TEST_F(RecordIndexTest, TheMonitorPostsTheFullStoreAndStopDoesNotWaitForTheWindow) {
  m_freeSpace.SetFreeMegabytes(m_strRoot, 100);
  NCL::Preview& preview = Preview(0);
  // Recording has to be on before the monitor starts, because a full disk posts nothing while no
  // recorder runs.
  m_pStore->StartRecord(&preview);
  // The sink's window never handles its messages while Stop waits: posting returns at once.
  m_pStore->Start(m_pDevice.get());
  // Nothing here calls CheckDisk, so a message can come only from the store's own background work.
  // The bound turns a missing message into a failed assertion after a minute instead of an endless
  // wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (m_sink.Messages().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  m_pStore->Stop();
  ASSERT_FALSE(m_sink.Messages().empty());
  // Just the first message is checked, as the monitor may have posted more before it was stopped.
  EXPECT_EQ(NvrStorage::WM_DEVMAIN_DISKFULL, m_sink.Messages()[0]);
}

}  // namespace
