// The record index: the midnight example of its format as golden files, how items of several
// windows and days are entered, and entries cut short by a power cut.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <filesystem>
#include <map>

#include "CRecordIndex.h"
#include "DesktopTestSupport.h"
#include "FolderHelpers.h"

using namespace Orvane;
using DesktopTest::CTempFolder;
using DesktopTest::ReadFile;
using DesktopTest::Rows;

namespace {

const std::string kGoldenFolder = std::string(ORVANE_TEST_DATA) + "/recordindex-midnight";

class RecordIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { DesktopTest::PinTimeZoneToUtc(); }

  std::string IndexFile(const std::string& strName) const {
    return m_folder.Sub("config/db/record/" + strName);
  }

  CTempFolder m_folder;
  std::atomic<bool> m_bExiting{false};
  CRecordIndexUpkeep m_upkeep{m_folder.Path()};
  CRecordIndex m_index{m_upkeep, m_bExiting};
};

RecordFileItem Item(int64_t qwStart, int64_t qwEnd, const std::string& strChannel, int32_t nType) {
  RecordFileItem stItem;
  stItem.m_qwStart = qwStart;
  stItem.m_qwEnd = qwEnd;
  stItem.m_strDeviceMAC = "00-11-22-33-44-55";
  stItem.m_strDeviceId = "192.168.1.64";
  stItem.m_strChannel = strChannel;
  stItem.m_strRecordDiskName = "/rec";
  stItem.m_strRecordName = "/rec/record/x/" + strChannel + "/f" + std::to_string(qwStart) + ".mp4";
  stItem.m_nRecordType = nType;
  return stItem;
}

}  // namespace

// Window 3 records a manual file from 2024-05-06 23:55:00 to 2024-05-07 00:05:00.
TEST_F(RecordIndexTest, MidnightExampleIsEnteredUnderBothDays) {
  RecordFileItem stItem;
  stItem.m_qwStart = 1715039700;
  stItem.m_qwEnd = 1715040300;
  stItem.m_strDeviceMAC = "00-11-22-33-44-55";
  stItem.m_strDeviceId = "192.168.1.64";
  stItem.m_strChannel = "3";
  stItem.m_strRecordDiskName = "F:\\rec";
  stItem.m_strRecordName = "F:\\rec\\record\\20240506\\3\\3_20240506-235500.mp4";
  stItem.m_nRecordType = 2;
  m_index.PushRecordFileItem(stItem);
  EXPECT_EQ(1u, m_index.Pending());
  EXPECT_EQ(1u, m_index.DrainOnce());
  EXPECT_EQ(0u, m_index.Pending());

  for (const char* pszFile : {"RecordFileInfo.xml", "RecordDirInfo.xml", "20240506/master.xml",
                              "20240507/master.xml", "20240506/3.xml", "20240507/3.xml"}) {
    SCOPED_TRACE(pszFile);
    const std::string strGolden = ReadFile(kGoldenFolder + "/" + pszFile);
    ASSERT_FALSE(strGolden.empty());
    EXPECT_EQ(strGolden, ReadFile(IndexFile(pszFile)));
  }
  // Nothing else is in the index.
  std::size_t nFiles = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(IndexFile("")))
    nFiles += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(6u, nFiles);
}

// The first file of a new day creates its day row, folder, master.xml and window file; two
// windows on one day add two master rows and one row each; a listed day gets no second row.
TEST_F(RecordIndexTest, DaysAndWindowsOfSeveralBatches) {
  const int64_t qwDay = DesktopTest::UtcTime(2024, 5, 6, 10, 0, 0);
  m_index.PushRecordFileItem(Item(qwDay, qwDay + 600, "0", 1));
  m_index.PushRecordFileItem(Item(qwDay + 5, qwDay + 605, "107", 3));
  EXPECT_EQ(2u, m_index.DrainOnce());
  m_index.WriteRecordIndex({Item(qwDay + 600, qwDay + 1200, "0", 1)});
  // A window text that is no window number names no file and is not entered.
  m_index.WriteRecordIndex({Item(qwDay + 700, qwDay + 800, "../../x", 2)});

  const auto vecDays = Rows(IndexFile("RecordFileInfo.xml"));
  ASSERT_EQ(1u, vecDays.size());
  EXPECT_EQ("20240506", vecDays[0][0].second);
  const auto vecMaster = Rows(IndexFile("20240506/master.xml"));
  ASSERT_EQ(3u, vecMaster.size());
  EXPECT_EQ("startTime", vecMaster[0][0].first);
  EXPECT_EQ("deviceMAC", vecMaster[0][1].first);
  EXPECT_EQ(7u, vecMaster[0].size());
  EXPECT_EQ("107", vecMaster[1][3].second);
  const auto vecWindow0 = Rows(IndexFile("20240506/0.xml"));
  ASSERT_EQ(2u, vecWindow0.size());
  EXPECT_EQ("endTime", vecWindow0[1][1].first);
  EXPECT_EQ(std::to_string(qwDay + 1200), vecWindow0[1][1].second);
  EXPECT_EQ(1u, Rows(IndexFile("20240506/107.xml")).size());
  EXPECT_FALSE(DesktopTest::Exists(IndexFile("x.xml")));
}

// While the program exits, an item is written at once by its caller.
TEST_F(RecordIndexTest, ExitingWritesDirectly) {
  m_bExiting.store(true);
  const int64_t qwDay = DesktopTest::UtcTime(2024, 5, 6, 10, 0, 0);
  m_index.AddRecordFileItem(Item(qwDay, qwDay + 1, "4", 2));
  EXPECT_EQ(0u, m_index.Pending());
  EXPECT_EQ(1u, Rows(IndexFile("20240506/4.xml")).size());
  m_bExiting.store(false);
  m_index.AddRecordFileItem(Item(qwDay + 2, qwDay + 3, "4", 2));
  EXPECT_EQ(1u, m_index.Pending());
}

// Entries added one at a time to files that hold rows already are appended in place: the files
// are byte for byte those that one write of all the rows gives, names that need escaping and
// UTF-8 included; a file whose root closes itself (empty) takes its rows as well.
TEST(RecordIndexAppend, EntriesOneByOneGiveTheFilesOfOneWrite) {
  DesktopTest::PinTimeZoneToUtc();
  const int64_t qwDay = DesktopTest::UtcTime(2024, 5, 6, 10, 0, 0);
  std::vector<RecordFileItem> vecItems;
  for (int i = 0; i < 6; ++i) {
    RecordFileItem stItem = Item(qwDay + i * 600, qwDay + i * 600 + 599, std::to_string(i % 2), 2);
    stItem.m_strRecordName = "/rec/a&b<c>\"d'\xC3\xA9" + std::to_string(i) + ".mp4";
    vecItems.push_back(stItem);
  }
  CTempFolder one;
  CTempFolder each;
  std::atomic<bool> bExiting{false};
  CRecordIndexUpkeep upkeepOne{one.Path()};
  CRecordIndexUpkeep upkeepEach{each.Path()};
  CRecordIndex indexOne{upkeepOne, bExiting};
  CRecordIndex indexEach{upkeepEach, bExiting};
  indexOne.WriteRecordIndex(vecItems);
  // Window 1's file exists with an empty root before its first entry.
  CreateFolders(each.Sub("config/db/record/20240506"));
  ASSERT_TRUE(DesktopTest::WriteFile(each.Sub("config/db/record/20240506/1.xml"),
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<RecordFileInfo />\r\n"));
  for (const RecordFileItem& stItem : vecItems) indexEach.WriteRecordIndex({stItem});
  for (const char* pszFile : {"20240506/master.xml", "20240506/0.xml", "20240506/1.xml"}) {
    SCOPED_TRACE(pszFile);
    const std::string strOne = ReadFile(one.Sub(std::string("config/db/record/") + pszFile));
    EXPECT_EQ(strOne, ReadFile(each.Sub(std::string("config/db/record/") + pszFile)));
    EXPECT_NE(std::string::npos, strOne.find("a&amp;b&lt;c&gt;&quot;d&apos;\xC3\xA9")) << strOne;
  }
  EXPECT_EQ(6u, Rows(each.Sub("config/db/record/20240506/master.xml")).size());
}

namespace {

const char* const kDayFiles[] = {"20240506/master.xml", "20240506/0.xml", "20240506/1.xml"};

// The day files of an index that holds the items (written as one batch into a new folder).
std::map<std::string, std::string> DayFilesOf(const std::vector<RecordFileItem>& vecItems) {
  CTempFolder folder;
  std::atomic<bool> bExiting{false};
  CRecordIndexUpkeep upkeep{folder.Path()};
  CRecordIndex index{upkeep, bExiting};
  index.WriteRecordIndex(vecItems);
  std::map<std::string, std::string> mapFiles;
  for (const char* pszFile : kDayFiles) {
    mapFiles[pszFile] = ReadFile(folder.Sub(std::string("config/db/record/") + pszFile));
  }
  return mapFiles;
}

std::vector<std::string> RecordNamesOf(TiXmlDocument& document) {
  std::vector<std::string> vecNames;
  const TiXmlElement* pRoot = document.RootElement();
  for (const TiXmlElement* pRow = pRoot != nullptr ? pRoot->FirstChildElement("RowData") : nullptr;
       pRow != nullptr; pRow = pRow->NextSiblingElement("RowData")) {
    vecNames.push_back(pRow->Attribute("recordName") != nullptr ? pRow->Attribute("recordName") : "");
  }
  return vecNames;
}

}  // namespace

// A damaged window file whose row holds bytes that are not UTF-8: what a reader gets from it is
// what it gets after the next entry rewrites the file, that row included. (Before, a stray lead
// byte swallowed the character reference the writer made of a control character after it, and
// the row's name changed with each rewrite.)
TEST_F(RecordIndexTest, ARowWithBytesThatAreNotUtf8ReadsTheSameAfterARewrite) {
  const std::string strDay = IndexFile("20240506");
  CreateFolders(strDay);
  ASSERT_TRUE(DesktopTest::WriteFile(
      IndexFile("RecordFileInfo.xml"),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<RecordFileInfo>\r\n"
      "\t<RowData date=\"20240506\" />\r\n</RecordFileInfo>\r\n"));
  const int64_t qwDay = DesktopTest::UtcTime(2024, 5, 6, 10, 0, 0);
  struct {
    const char* pszName;  // the damaged name as it lies in the file
  } const aCases[] = {
      {"a\xdc\x07" "b.mp4"},          // a 2-byte lead, then a control character
      {"a\xe9\x01\x02" "b.mp4"},      // a 3-byte lead, then two
      {"a\x80\xbf" "b.mp4"},          // continuation bytes alone
      {"a\xf0\x90\x07\x07" "b.mp4"},  // a 4-byte lead cut short
  };
  for (const auto& stCase : aCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(stCase.pszName)));
    const std::string strPath = IndexFile("20240506/0.xml");
    ASSERT_TRUE(DesktopTest::WriteFile(
        strPath, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<RecordFileInfo>\r\n"
                             "\t<RowData startTime=\"1714989600\" endTime=\"1714990200\" channel=\"0\" "
                             "recordName=\"") +
                     stCase.pszName + "\" recordType=\"1\" />\r\n</RecordFileInfo>\r\n"));
    TiXmlDocument before;
    ASSERT_EQ(CRecordIndexUpkeep::eIndexFileState::eWhole,
              CRecordIndexUpkeep::LoadIndexFile(strPath, "RecordFileInfo", before, false));
    std::vector<std::string> vecExpected = RecordNamesOf(before);
    ASSERT_EQ(1u, vecExpected.size());

    const RecordFileItem stItem = Item(qwDay + 3600, qwDay + 4200, "0", 2);
    m_index.WriteRecordIndex({stItem});
    vecExpected.push_back(stItem.m_strRecordName);
    TiXmlDocument after;
    ASSERT_EQ(CRecordIndexUpkeep::eIndexFileState::eWhole,
              CRecordIndexUpkeep::LoadIndexFile(strPath, "RecordFileInfo", after, false));
    EXPECT_EQ(vecExpected, RecordNamesOf(after));
  }
}

// A power cut during an entry leaves any first part of its one write (the rows, then the closing
// tag, over the old closing tag) in the file. For a cut after every byte of the entry into
// master.xml and into a window file: the file reads as every row before it and the cut row whole
// or not at all, and the next entry lands after them in a file that is again the one a single
// write of those rows gives.
TEST(RecordIndexTornAppend, CutAtEveryByteIsRepairedOnLoad) {
  DesktopTest::PinTimeZoneToUtc();
  const int64_t qwDay = DesktopTest::UtcTime(2024, 5, 6, 10, 0, 0);
  const std::vector<RecordFileItem> vecBefore = {Item(qwDay, qwDay + 600, "0", 1),
                                                 Item(qwDay + 600, qwDay + 1200, "1", 2),
                                                 Item(qwDay + 1200, qwDay + 1800, "0", 3)};
  const RecordFileItem stCut = Item(qwDay + 1800, qwDay + 2400, "0", 2);
  const RecordFileItem stNext = Item(qwDay + 2400, qwDay + 3000, "0", 1);
  auto with = [&vecBefore](std::vector<RecordFileItem> vecMore) {
    std::vector<RecordFileItem> vecItems = vecBefore;
    vecItems.insert(vecItems.end(), vecMore.begin(), vecMore.end());
    return vecItems;
  };
  const auto mapBefore = DayFilesOf(vecBefore);
  const auto mapAfter = DayFilesOf(with({stCut}));
  const auto mapNextWithCut = DayFilesOf(with({stCut, stNext}));
  const auto mapNextWithoutCut = DayFilesOf(with({stNext}));
  static const std::string kClosing = "</RecordFileInfo>";

  for (const char* pszCutFile : {"20240506/master.xml", "20240506/0.xml"}) {
    const std::string& strBefore = mapBefore.at(pszCutFile);
    const std::size_t nAt = strBefore.rfind(kClosing);
    ASSERT_NE(std::string::npos, nAt) << pszCutFile;
    // The entry is written from the old closing tag on; everything before it stays.
    const std::string& strAfter = mapAfter.at(pszCutFile);
    ASSERT_EQ(strBefore.substr(0, nAt), strAfter.substr(0, nAt)) << pszCutFile;
    const std::string strWrite = strAfter.substr(nAt);
    // From here on the cut row has its end: it was written whole.
    const std::size_t nRowWhole = strWrite.find("/>") + 2;
    for (std::size_t nCut = 0; nCut <= strWrite.size(); ++nCut) {
      SCOPED_TRACE(std::string(pszCutFile) + " cut after byte " + std::to_string(nCut));
      std::string strTorn = strBefore.substr(0, nAt) + strWrite.substr(0, nCut);
      if (nAt + nCut < strBefore.size()) strTorn += strBefore.substr(nAt + nCut);
      const bool bCutRowWhole = nCut >= nRowWhole;

      CTempFolder folder;
      CreateFolders(folder.Sub("config/db/record/20240506"));
      for (const auto& [strName, strText] : mapBefore) {
        ASSERT_TRUE(DesktopTest::WriteFile(folder.Sub("config/db/record/" + strName), strText));
      }
      ASSERT_TRUE(DesktopTest::WriteFile(
          folder.Sub("config/db/record/RecordFileInfo.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<RecordFileInfo>\r\n"
          "\t<RowData date=\"20240506\" />\r\n</RecordFileInfo>\r\n"));
      const std::string strPath = folder.Sub(std::string("config/db/record/") + pszCutFile);
      ASSERT_TRUE(DesktopTest::WriteFile(strPath, strTorn));

      // Read as it is (the record player's way): the rows before, and the cut row when whole.
      TiXmlDocument document;
      const auto eState = CRecordIndexUpkeep::LoadIndexFile(strPath, "RecordFileInfo", document, false);
      // Nothing written, or all but the last line end: the file is whole as it stands.
      const bool bWhole = nCut == 0 || nCut + 2 >= strWrite.size();
      EXPECT_EQ(bWhole ? CRecordIndexUpkeep::eIndexFileState::eWhole
                           : CRecordIndexUpkeep::eIndexFileState::eRepaired,
                eState);
      std::vector<std::string> vecExpected;
      for (const RecordFileItem& stItem : vecBefore) {
        if (std::string(pszCutFile) == "20240506/master.xml" || stItem.m_strChannel == "0") {
          vecExpected.push_back(stItem.m_strRecordName);
        }
      }
      if (bCutRowWhole) vecExpected.push_back(stCut.m_strRecordName);
      EXPECT_EQ(vecExpected, RecordNamesOf(document));
      EXPECT_EQ(strTorn, ReadFile(strPath)) << "a reader without the file lock changed the file";

      // The next entry: the file is repaired and takes it after the rows it kept.
      std::atomic<bool> bExiting{false};
      CRecordIndexUpkeep upkeep{folder.Path()};
      CRecordIndex index{upkeep, bExiting};
      index.WriteRecordIndex({stNext});
      const auto& mapExpected = bCutRowWhole ? mapNextWithCut : mapNextWithoutCut;
      EXPECT_EQ(mapExpected.at(pszCutFile), ReadFile(strPath));
    }
  }
}
