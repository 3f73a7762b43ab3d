// The store's settings in the key store, the choice of the record root and the store's start and
// stop.

#include <gtest/gtest.h>

#include <functional>

#include "LocalStorageSettings.h"
#include "StoragePaths.h"
#include "StorageTestSupport.h"

namespace {

using NvrStorage::LocalStorageSettings;
using NvrStorage::StorageManager;
using Settings::CKeyStore;
using StorageTest::CStoreTest;

// Checks how the store's settings are read from and written to the key store, how a disk is chosen
// by free space, and how the store names folders and runs its threads. The first two tests call
// the load and save functions on a bare CKeyStore. The others use the store fixture, which
// supplies free space and time, and read the outcome from the current disk, the full state, the
// queries made and the log. Rebuilds and workers run on their own threads, so Stop has to join
// them before their log lines are counted.
constexpr const char* kKey = "SOFTWARE/Corvix";

// What a stored key reads as, one case per rule of the stored form.
TEST(StorageSettingsFormTest, EachValueReadsByItsRule) {
  // fnStore writes the raw value and fnExpected makes the matching change to a copy of the
  // settings as they were before the load. An empty fnExpected therefore means that the load must
  // leave everything as it was.
  struct tagCase {
    const char* pszName;
    std::function<void(CKeyStore&)> fnStore;
    std::function<void(LocalStorageSettings&)> fnExpected;  // applied to the settings before the load
  };
  const std::string strLong(260, '1');
  // Roots are added behind those already there, hence /keep in front. One carriage return and a
  // closing slash are taken off a line and .. is resolved, so /srv/x/../b becomes /srv/b; rel, the
  // empty line and C: are dropped. A root that still ends in a carriage return is dropped too,
  // which leaves only /srv/c of three. Flags beyond the stored SubStream bytes become 0 and do not
  // keep their preset 9.
  const std::vector<tagCase> cases = {
      {"TRUE", [](CKeyStore& s) { s.SetText(kKey, "CircularRecord", "TRUE"); },
       [](LocalStorageSettings& e) { e.bCircularRecord = true; }},
      {"true in lower case", [](CKeyStore& s) { s.SetText(kKey, "CircularRecord", "true"); },
       [](LocalStorageSettings& e) { e.bCircularRecord = false; }},
      {"no CircularRecord keeps it", [](CKeyStore&) {}, [](LocalStorageSettings&) {}},
      {"minutes with blanks and a tail", [](CKeyStore& s) { s.SetText(kKey, "RecTimeLen", "  30min"); },
       [](LocalStorageSettings& e) { e.nRecTimeLen = 30; }},
      {"negative minutes", [](CKeyStore& s) { s.SetText(kKey, "RecTimeLen", "-5"); },
       [](LocalStorageSettings& e) { e.nRecTimeLen = -5; }},
      {"no digits", [](CKeyStore& s) { s.SetText(kKey, "RecTimeLen", "abc"); },
       [](LocalStorageSettings& e) { e.nRecTimeLen = 0; }},
      {"digits past the range", [](CKeyStore& s) { s.SetText(kKey, "RecTimeLen", "99999999999999999999"); },
       [](LocalStorageSettings& e) { e.nRecTimeLen = 2147483647; }},
      {"a text of 260 characters counts as missing",
       [&](CKeyStore& s) { s.SetText(kKey, "RecTimeLen", strLong); }, [](LocalStorageSettings&) {}},
      {"two roots, one per line", [](CKeyStore& s) { s.SetText(kKey, "Disks", "/srv/a\n/srv/b"); },
       [](LocalStorageSettings& e) { e.vecDisks = {"/keep", "/srv/a", "/srv/b"}; }},
      {"relative, empty and untidy lines",
       [](CKeyStore& s) { s.SetText(kKey, "Disks", "rel\r\n\n/srv/a/\r\n/srv/x/../b\nC:"); },
       [](LocalStorageSettings& e) { e.vecDisks = {"/keep", "/srv/a", "/srv/b"}; }},
      {"roots that end in a carriage return",
       [](CKeyStore& s) { s.SetText(kKey, "Disks", "/srv/a\r\r\n/srv/b\r/\r\n/srv/c\r\n"); },
       [](LocalStorageSettings& e) { e.vecDisks = {"/keep", "/srv/c"}; }},
      {"an empty list adds nothing", [](CKeyStore& s) { s.SetText(kKey, "Disks", ""); },
       [](LocalStorageSettings&) {}},
      {"SubStream of 4 bytes", [](CKeyStore& s) { s.SetBytes(kKey, "SubStream", {1, 0, 1, 0}); },
       [](LocalStorageSettings& e) { e.abySubStream = {1, 0, 1}; }},
      {"SubStream as a text", [](CKeyStore& s) { s.SetText(kKey, "SubStream", "\x01\x02"); },
       [](LocalStorageSettings& e) { e.abySubStream = {1, 2}; }},
      {"SubStream of 261 bytes counts as missing",
       [](CKeyStore& s) { s.SetBytes(kKey, "SubStream", std::vector<uint8_t>(261, 1)); },
       [](LocalStorageSettings&) {}},
  };
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(stCase.pszName);
    CKeyStore store;
    ASSERT_EQ(Settings::eStoreResult::eOk, store.CreateKey(kKey));
    stCase.fnStore(store);
    LocalStorageSettings stRead;
    // The presets tell a kept value from a reset one: a missing RecTimeLen leaves 7, while text
    // without digits gives 0.
    stRead.bCircularRecord = false;
    stRead.nRecTimeLen = 7;
    stRead.vecDisks = {"/keep"};
    stRead.abySubStream.fill(9);
    LocalStorageSettings stExpected = stRead;
    stCase.fnExpected(stExpected);
    ASSERT_TRUE(NvrStorage::LoadStorageSettings(store, stRead));
    EXPECT_EQ(stExpected, stRead);
  }
  CKeyStore empty;
  LocalStorageSettings stUntouched;
  EXPECT_FALSE(NvrStorage::LoadStorageSettings(empty, stUntouched)) << "no key";
}

TEST(StorageSettingsFormTest, SavedValuesHaveTheirKindsAndReadBack) {
  CKeyStore store;
  LocalStorageSettings stSettings;
  stSettings.bCircularRecord = true;
  stSettings.nRecTimeLen = 45;
  stSettings.vecDisks = {"/srv/a", "/media/usb b"};
  stSettings.abySubStream[3] = 1;
  // No CreateKey comes before this, so the save has to create the key itself.
  ASSERT_TRUE(NvrStorage::SaveStorageSettings(store, stSettings));
  std::string strText;
  ASSERT_EQ(Settings::eStoreResult::eOk, store.GetText(kKey, "CircularRecord", strText));
  EXPECT_EQ("TRUE", strText);
  ASSERT_EQ(Settings::eStoreResult::eOk, store.GetText(kKey, "RecTimeLen", strText));
  EXPECT_EQ("45", strText);
  ASSERT_EQ(Settings::eStoreResult::eOk, store.GetText(kKey, "Disks", strText));
  EXPECT_EQ("/srv/a\n/media/usb b", strText);
  std::vector<uint8_t> vecBytes;
  ASSERT_EQ(Settings::eStoreResult::eOk, store.GetBytes(kKey, "SubStream", vecBytes));
  EXPECT_EQ(16u, vecBytes.size());
  // Read into fresh settings, because the load adds to the root list; one already filled would
  // keep its old roots in front.
  LocalStorageSettings stRead;
  ASSERT_TRUE(NvrStorage::LoadStorageSettings(store, stRead));
  EXPECT_EQ(stSettings, stRead);
}

class StorageSettingsTest : public CStoreTest {};

TEST_F(StorageSettingsTest, WithoutTheKeyNothingCanBeStored) {
  LocalStorageSettings stSettings;
  EXPECT_FALSE(m_pStore->GetSettings(stSettings));
  EXPECT_FALSE(m_pStore->CanStore());
  EXPECT_EQ("", m_pStore->MakeSnapshotPath(m_pDevice.get(), m_pDevice->GetChannel(0)));
  EXPECT_EQ("", m_pStore->MakePlaybackSnapshotPath(m_pDevice.get()));
  m_pStore->UpdateDiskSpace();
  EXPECT_EQ("", m_pStore->GetCurrentDisk());
}

TEST_F(StorageSettingsTest, SubStreamFlagsAreOnePerChannelBelowSixteen) {
  ASSERT_EQ(Settings::eStoreResult::eOk, m_keyStore.CreateKey(kKey));
  // The four bytes are the flags of channels 0 to 3. Index 16 is the first past the 16 flags and
  // 255 is far past them; both must give false instead of reading beyond the end.
  m_keyStore.SetBytes(kKey, "SubStream", {1, 0, 1, 0});
  ASSERT_TRUE(m_pStore->LoadSettings());
  EXPECT_TRUE(m_pStore->IsSubStream(0));
  EXPECT_FALSE(m_pStore->IsSubStream(1));
  EXPECT_TRUE(m_pStore->IsSubStream(2));
  EXPECT_FALSE(m_pStore->IsSubStream(3));
  EXPECT_FALSE(m_pStore->IsSubStream(16));
  EXPECT_FALSE(m_pStore->IsSubStream(255));
}

TEST_F(StorageSettingsTest, AFailedSaveChangesNothing) {
  // A store file below a regular file can never be written.
  ASSERT_TRUE(PlatformTest::WriteFile(m_folder.Sub("plain"), "x"));
  CKeyStore unwritable(m_folder.Sub("plain/KeyStore.xml"));
  NvrStorage::tagStorageServices stServices;
  stServices.pKeyStore = &unwritable;
  stServices.pFreeSpace = &m_freeSpace;
  stServices.pClock = &m_clock;
  StorageManager store(stServices);
  LocalStorageSettings stSettings;
  stSettings.vecDisks = {Root("a")};
  // The settings must reach the key store before they take effect: after the failed save the store
  // still has none, and no disk was chosen although the list names one.
  EXPECT_FALSE(store.SetSettings(stSettings));
  EXPECT_FALSE(store.GetSettings(stSettings));
  EXPECT_EQ("", store.GetCurrentDisk());
}

TEST_F(StorageSettingsTest, EqualListsKeepTheDiskAndReorderedOnesRebuild) {
  const std::string strA = Root("a");
  const std::string strB = Root("b");
  m_freeSpace.SetFreeMegabytes(strA, 5000);
  m_freeSpace.SetFreeMegabytes(strB, 5000);
  // Counts the lines the rebuild threads write as they start. The log runs on through the test, so
  // the expected numbers are totals: 1, still 1, then 2.
  auto rebuilds = [this] {
    int iCount = 0;
    for (const std::string& strLine : LogLines()) iCount += strLine.find("++++ rebuild index thread") != std::string::npos;
    return iCount;
  };
  UseRoots({strA, strB});
  ASSERT_EQ(0u, m_pStore->GetCurrentDiskIndex());
  m_pStore->Stop();  // joins the rebuild: its line is written
  EXPECT_EQ(1, rebuilds());

  UseRoots({strA, strB}, true, 10);  // other values, the same list
  m_pStore->Stop();
  EXPECT_EQ(1, rebuilds()) << "an equal list starts no rebuild";
  EXPECT_EQ(0u, m_pStore->GetCurrentDiskIndex());
  LocalStorageSettings stSettings;
  ASSERT_TRUE(m_pStore->GetSettings(stSettings));
  EXPECT_TRUE(stSettings.bCircularRecord);
  EXPECT_EQ(10, stSettings.nRecTimeLen);

  UseRoots({strB, strA});
  m_pStore->Stop();
  EXPECT_EQ(2, rebuilds()) << "the same disks in another order are a change";
  // Both disks have room, so a choice from scratch would take b at index 0. The store instead
  // stays with the root it was using and finds it at its new index 1.
  EXPECT_EQ(1u, m_pStore->GetCurrentDiskIndex()) << "the current disk keeps its root";
  EXPECT_EQ(strA, m_pStore->GetCurrentDisk());
}

// The disk choice of one check, case by case: free megabytes per disk (-1: the query fails), the
// current disk before, and what the check leaves.
TEST_F(StorageSettingsTest, DiskChoiceByFreeSpace) {
  const std::vector<std::string> vecRoots = {Root("d1"), Root("d2"), Root("d3")};
  // One check's input and outcome. nQueries shows how far the search went: it asks the current
  // disk first, goes on in list order past the end to the front, and stops at the first with room.
  struct tagCase {
    const char* pszName;
    std::vector<int64_t> vecFree;
    bool bCircular;
    std::size_t nCurrentBefore;  // npos: none chosen yet
    std::size_t nCurrentAfter;
    bool bFull;
    std::size_t nQueries;  // how many disks were asked
  };
  constexpr std::size_t npos = StorageManager::npos;
  // More than 2048 MB free is room. With disk 2 current and at 100 MB, the search wraps to disk 0:
  // two queries. A failed query ends the search at once, so the third disk is not asked despite
  // its 5000 MB, the index stays as it was and the store counts as full. When all are asked and
  // none has room, npos becomes 0; circular recording then keeps the store from counting as full.
  const std::vector<tagCase> cases = {
      {"2049 MB is room", {2049, 5000, 5000}, false, npos, 0, false, 1},
      {"2048 MB is not", {2048, 5000, 5000}, false, npos, 1, false, 2},
      {"the current disk with room stays", {5000, 5000, 5000}, false, 2, 2, false, 1},
      {"the current disk full moves on in list order", {5000, 5000, 100}, false, 2, 0, false, 2},
      {"an error on the second of three stops the check", {100, -1, 5000}, false, npos, npos, true, 2},
      {"an error on the current disk", {-1, 5000, 5000}, false, 0, 0, true, 1},
      {"all full without circular recording: npos becomes 0", {1, 2, 3}, false, npos, 0, true, 3},
      {"all full, circular, no recorder: npos becomes 0, nothing deleted", {1, 2, 3}, true, npos, 0, false, 3},
  };
  for (const tagCase& stCase : cases) {
    SCOPED_TRACE(stCase.pszName);
    // A new store for each case keeps the disk chosen in the last one from carrying over. The null
    // assignment ends the old store before its successor is built.
    m_pStore = nullptr;
    NvrStorage::tagStorageServices stServices;
    stServices.pKeyStore = &m_keyStore;
    stServices.pFreeSpace = &m_freeSpace;
    stServices.pClock = &m_clock;
    m_pStore = std::make_unique<StorageManager>(stServices);
    for (std::size_t i = 0; i < vecRoots.size(); ++i) m_freeSpace.SetFreeMegabytes(vecRoots[i], 5000);
    UseRoots(vecRoots, stCase.bCircular);
    m_pStore->Stop();
    // Move the current disk where the case wants it: every disk but that one full.
    if (stCase.nCurrentBefore != npos) {
      for (std::size_t i = 0; i < vecRoots.size(); ++i)
        m_freeSpace.SetFreeMegabytes(vecRoots[i], i == stCase.nCurrentBefore ? 5000 : 1);
      m_pStore->UpdateDiskSpace();
      if (stCase.nCurrentBefore != 0) m_pStore->UpdateDiskSpace();
    } else {
      for (const std::string& strRoot : vecRoots) m_freeSpace.SetFreeMegabytes(strRoot, 1);
      // A fresh store with the settings read: no disk chosen yet.
      m_pStore = std::make_unique<StorageManager>(stServices);
      // UseRoots above has left the list in the key store. Loading it back chooses no disk, so the
      // index stays npos until the check under test.
      ASSERT_TRUE(m_pStore->LoadSettings());
    }
    ASSERT_EQ(stCase.nCurrentBefore, m_pStore->GetCurrentDiskIndex());
    for (std::size_t i = 0; i < vecRoots.size(); ++i) {
      if (stCase.vecFree[i] < 0) {
        m_freeSpace.SetFailing(vecRoots[i]);
      } else {
        m_freeSpace.SetFreeMegabytes(vecRoots[i], static_cast<uint64_t>(stCase.vecFree[i]));
      }
    }
    // The preparation may have asked for free space too; only the queries of the one check below
    // count.
    m_freeSpace.ClearQueries();
    m_pStore->UpdateDiskSpace();
    EXPECT_EQ(stCase.nCurrentAfter, m_pStore->GetCurrentDiskIndex());
    EXPECT_EQ(stCase.bFull, m_pStore->IsStorageFull());
    EXPECT_EQ(stCase.nQueries, m_freeSpace.Queries().size());
    if (stCase.nCurrentAfter != npos) {
      EXPECT_EQ(vecRoots[stCase.nCurrentAfter], m_pStore->GetCurrentDisk());
    }
    EXPECT_EQ(!stCase.bFull && stCase.nCurrentAfter != npos, m_pStore->CanStore());
  }
}

TEST_F(StorageSettingsTest, AFullStoreStillNamesSnapshotsOnTheFirstDisk) {
  const std::string strRoot = Root("d1");
  m_freeSpace.SetFreeMegabytes(strRoot, 10);
  UseRoots({strRoot});
  // 10 MB is no room, yet the only disk becomes the current one. Storing is refused, but the
  // snapshot names need just a current disk and so are still made.
  EXPECT_TRUE(m_pStore->IsStorageFull());
  EXPECT_FALSE(m_pStore->CanStore());
  EXPECT_EQ(strRoot, m_pStore->GetCurrentDisk());
  m_clock.Set(StorageTest::UtcSeconds(2025, 6, 1, 9, 8, 7));
  EXPECT_EQ(strRoot + "/dozerezaz2/images/00-11-22-AA-BB-CC/channel03/20250601-090807.bmp",
            m_pStore->MakeSnapshotPath(m_pDevice.get(), m_pDevice->GetChannel(2)));
  EXPECT_EQ(strRoot + "/dozerezaz2/images/00-11-22-AA-BB-CC/playback/20250601-090807.bmp",
            m_pStore->MakePlaybackSnapshotPath(m_pDevice.get()));
}

TEST_F(StorageSettingsTest, MacTextsBecomeFolderNamesOfHexDigitsOnly) {
  // Hex digits keep their case, colons become dashes and the other characters shown become
  // underscores, so no slash or dot can lead out of the folder: ../../etc gives six underscores
  // for its dots and slashes, then e, an underscore for t, and c. An empty text gives one
  // underscore, so the folder name is not empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"00:1a:2B:3c:4d:5e", "00-1a-2B-3c-4d-5e"},
      {"../../etc", "______e_c"},
      {"a/b\\c d", "a_b_c_d"},
      {"", "_"},
  };
  for (const auto& [strMac, strKey] : cases) EXPECT_EQ(strKey, NvrStorage::DeviceKeyOf(strMac)) << strMac;
}

TEST_F(StorageSettingsTest, StartRunsTheWorkersAndStopJoinsThem) {
  const std::string strRoot = Root("d1");
  m_freeSpace.SetFreeMegabytes(strRoot, 5000);
  UseRoots({strRoot});
  m_pStore->Stop();
  m_pStore->Start(m_pDevice.get());
  m_pStore->Start(m_pDevice.get());  // a second start rebinds and rebuilds; the workers stay
  m_pStore->Stop();
  // The lines with ---- are written as a thread ends, so they are counted only after Stop has
  // joined the threads. Three rebuilds are expected, one from UseRoots and one from each Start,
  // but a single monitor.
  int iMonitorStarts = 0;
  int iMonitorEnds = 0;
  int iSenderEnds = 0;
  int iRebuildEnds = 0;
  for (const std::string& strLine : LogLines()) {
    iMonitorStarts += strLine.find("[dbg] ++++ storage monitor thread") != std::string::npos;
    iMonitorEnds += strLine.find("[dbg] ---- storage monitor thread") != std::string::npos;
    iSenderEnds += strLine.find("[dbg] ---- dummy data send thread") != std::string::npos;
    iRebuildEnds += strLine.find("[dbg] ---- rebuild index thread") != std::string::npos;
  }
  EXPECT_EQ(1, iMonitorStarts);
  EXPECT_EQ(1, iMonitorEnds) << "joined at Stop";
  EXPECT_EQ(1, iSenderEnds);
  EXPECT_EQ(3, iRebuildEnds) << "the settings' and both starts' rebuilds, each joined";
}

}  // namespace
