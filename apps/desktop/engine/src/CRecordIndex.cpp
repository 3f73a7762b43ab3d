#include "CRecordIndex.h"

#include <tinyxml.h>
#include <sys/stat.h>

#include <set>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "CXmlFile.h"
#include "FolderHelpers.h"
#include "IClock.h"
#include "MediaStreamFormat.h"
#include "OrvaneLog.h"

using KestoPlatform::CXmlFile;

namespace Orvane {

namespace {

// Appends a RowData of the item's attributes in the index's order (endTime only in window files).
void AppendItemRow(TiXmlElement* pRoot, const RecordFileItem& stItem, bool bWithEnd) {
  auto* pRow = new TiXmlElement("RowData");
  pRow->SetAttribute("startTime", std::to_string(stItem.m_qwStart));
  if (bWithEnd) pRow->SetAttribute("endTime", std::to_string(stItem.m_qwEnd));
  pRow->SetAttribute("deviceMAC", stItem.m_strDeviceMAC);
  pRow->SetAttribute("deviceid", stItem.m_strDeviceId);
  pRow->SetAttribute("channel", stItem.m_strChannel);
  pRow->SetAttribute("recordDiskName", stItem.m_strRecordDiskName);
  pRow->SetAttribute("recordName", stItem.m_strRecordName);
  pRow->SetAttribute("recordType", stItem.m_nRecordType);
  pRoot->LinkEndChild(pRow);
}

// The seconds between the first and the last frame of a record file (rounded up), from the
// frames' 90 kHz time stamps; false when the file holds no whole frame. Each frame's length is
// checked against what the file holds; the walk ends at the first frame that does not fit.
bool MediaSecondsOfFile(const std::string& strPath, int64_t& qwSeconds) {
  std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
  if (pFile == nullptr) return false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> guard(pFile, std::fclose);
  if (std::fseek(pFile, 0, SEEK_END) != 0) return false;
  const int64_t qwSize = std::ftell(pFile);
  int64_t qwOffset = static_cast<int64_t>(MediaStreamFormat::kFileHeaderSize);
  bool bAny = false;
  uint32_t dwFirst = 0;
  int64_t qwTicks = 0;
  uint8_t abyHeader[MediaStreamFormat::kFrameHeaderSize];
  while (qwOffset + static_cast<int64_t>(sizeof abyHeader) <= qwSize) {
    if (std::fseek(pFile, static_cast<long>(qwOffset), SEEK_SET) != 0 ||
        std::fread(abyHeader, 1, sizeof abyHeader, pFile) != sizeof abyHeader) {
      break;
    }
    MediaStreamFormat::StreamFrameHeader stHeader{};
    if (!MediaStreamFormat::DecodeFrameHeader(abyHeader, sizeof abyHeader, stHeader)) break;
    const int64_t qwNext = qwOffset + static_cast<int64_t>(sizeof abyHeader) + stHeader.dwLength;
    if (qwNext > qwSize) break;
    if (!bAny) {
      bAny = true;
      dwFirst = stHeader.dwTimeStamp90kHz;
    }
    // The distance from the first frame as a signed 32-bit step: a time stamp that wrapped past
    // 2^32 still counts forward, a sound frame a little behind the picture counts as none.
    const int64_t qwDistance =
        static_cast<int32_t>(static_cast<uint32_t>(stHeader.dwTimeStamp90kHz - dwFirst));
    qwTicks = std::max(qwTicks, qwDistance);
    qwOffset = qwNext;
  }
  if (!bAny) return false;
  qwSeconds = static_cast<int64_t>((qwTicks + 89999) / 90000);
  return true;
}

// Notes the file as this index wrote it; forgets it when it is not there.
void NoteWritten(const std::string& strPath, std::map<std::string, KnownIndexFile>& mapKnown) {
  KnownIndexFile stKnown;
  if (KnownIndexFile::Of(strPath, stKnown)) {
    mapKnown[strPath] = stKnown;
  } else {
    mapKnown.erase(strPath);
  }
}

// The files of the index that one batch touches, with the rows each gets; each file is written
// once per batch.
class CIndexBatch {
 public:
  CIndexBatch(std::string strFolder, std::map<std::string, KnownIndexFile>& mapKnown,
              std::set<std::string>& setUnusableLogged)
      : m_strFolder(std::move(strFolder)), m_mapKnown(mapKnown), m_setUnusableLogged(setUnusableLogged) {}

  void Add(const std::string& strDay, const RecordFileItem& stItem) {
    EnsureDay(strDay);
    AppendRow(strDay + "/master.xml", stItem, false);
    AppendRow(strDay + "/" + stItem.m_strChannel + ".xml", stItem, true);
  }

  // The day list first, so that a reader that finds a day finds its folder.
  void Save() {
    if (m_bDaysChanged) CXmlFile::Save(m_strFolder + "/RecordFileInfo.xml", m_days);
    for (auto& [strName, rows] : m_mapFiles) {
      const std::string strPath = m_strFolder + "/" + strName;
      std::string strRows;
      for (const TiXmlElement* pRow = rows.FirstChildElement(); pRow != nullptr;
           pRow = pRow->NextSiblingElement()) {
        strRows += CXmlFile::ElementText(*pRow, 1);
      }
      // An entry costs the same in a day of 15,000 rows as in an empty one: a file this index
      // wrote last in this run takes the rows in place (CRowFile).
      const auto itKnown = m_mapKnown.find(strPath);
      if (itKnown != m_mapKnown.end()) {
        if (CRowFile::AppendBeforeClosingTag(strPath, "RecordFileInfo", strRows, itKnown->second)) continue;
        m_mapKnown.erase(itKnown);
      }
      // A file not written by this index yet in this run (or changed since), a new or empty one
      // (its root closes itself), or one that does not end as written here: loaded, with the
      // rows before a cut when its last append was cut short, and written whole.
      TiXmlDocument document;
      TiXmlElement* pRoot = nullptr;
      using eState = CRecordIndexUpkeep::eIndexFileState;
      const eState eLoad = CRecordIndexUpkeep::LoadIndexFile(strPath, "RecordFileInfo", document, false);
      if (eLoad == eState::eWhole || eLoad == eState::eRepaired) {
        pRoot = document.RootElement();
        if (eLoad == eState::eRepaired) {
          ORVANE_LOG("record index file %s ended inside an entry (a write cut short): repaired",
                     strPath.c_str());
        }
      } else if (eLoad == eState::eMissing) {
        pRoot = CXmlFile::Reset(document, "RecordFileInfo");
      }
      if (pRoot == nullptr) {
        // Kept as it is for the deletion of old recordings, which enters a day's files again
        // from its record folders; logged once until the file takes rows again.
        if (m_setUnusableLogged.insert(strPath).second) {
          ORVANE_LOG("record index file %s cannot be read: its new entries are not written",
                     strPath.c_str());
        }
        continue;
      }
      m_setUnusableLogged.erase(strPath);
      // The root alone is written (anything beside it in a file written elsewhere is not part of
      // the index), so that the file ends with the root's closing tag once it has rows.
      TiXmlDocument whole;
      TiXmlElement* pWholeRoot = whole.InsertEndChild(*pRoot)->ToElement();
      for (const TiXmlElement* pRow = rows.FirstChildElement(); pRow != nullptr;
           pRow = pRow->NextSiblingElement()) {
        pWholeRoot->InsertEndChild(*pRow);
      }
      if (CXmlFile::Save(strPath, whole)) {
        NoteWritten(strPath, m_mapKnown);
      } else {
        m_mapKnown.erase(strPath);
      }
    }
  }

 private:
  void EnsureDay(const std::string& strDay) {
    if (!m_bDaysLoaded) {
      m_bDaysLoaded = true;
      if (CXmlFile::Load(m_strFolder + "/RecordFileInfo.xml", m_days)) {
        m_pDaysRoot = CXmlFile::Root(m_days, "RecordFileInfo");
      }
    }
    if (m_pDaysRoot == nullptr) return;
    for (TiXmlElement* pRow = m_pDaysRoot->FirstChildElement("RowData"); pRow != nullptr;
         pRow = pRow->NextSiblingElement("RowData")) {
      const char* pszDate = pRow->Attribute("date");
      if (pszDate != nullptr && strDay == pszDate) return;
    }
    auto* pRow = new TiXmlElement("RowData");
    pRow->SetAttribute("date", strDay);
    m_pDaysRoot->LinkEndChild(pRow);
    m_bDaysChanged = true;
    const std::string strDayFolder = m_strFolder + "/" + strDay;
    if (!FolderExist(strDayFolder)) CreateFolder(strDayFolder);
  }

  void AppendRow(const std::string& strName, const RecordFileItem& stItem, bool bWithEnd) {
    // The rows wait under a root of their own until the file is written.
    TiXmlElement& rows = m_mapFiles.try_emplace(strName, "RecordFileInfo").first->second;
    AppendItemRow(&rows, stItem, bWithEnd);
  }

  const std::string m_strFolder;
  std::map<std::string, KnownIndexFile>& m_mapKnown;
  std::set<std::string>& m_setUnusableLogged;
  bool m_bDaysLoaded = false;
  bool m_bDaysChanged = false;
  TiXmlDocument m_days;
  TiXmlElement* m_pDaysRoot = nullptr;
  std::map<std::string, TiXmlElement> m_mapFiles;
};

}  // namespace

CRecordIndex::CRecordIndex(CRecordIndexUpkeep& upkeep, const std::atomic<bool>& bAppExiting)
    : m_upkeep(upkeep), m_bAppExiting(bAppExiting) {}

void CRecordIndex::AddRecordFileItem(const RecordFileItem& stItem) {
  if (m_bAppExiting.load()) {
    WriteRecordIndex({stItem});
  } else {
    PushRecordFileItem(stItem);
  }
}

void CRecordIndex::PushRecordFileItem(const RecordFileItem& stItem) {
  std::lock_guard<std::mutex> guard(m_lockQueue);
  m_vecQueue.push_back(stItem);
}

void CRecordIndex::WriteRecordIndex(const std::vector<RecordFileItem>& vecItems) {
  std::lock_guard<std::mutex> guard(m_lockFiles);
  WriteLocked(vecItems);
}

void CRecordIndex::WriteLocked(const std::vector<RecordFileItem>& vecItems) {
  if (vecItems.empty()) return;
  RecordCleanupLimits limits;
  m_upkeep.InitRecordIndexFiles(limits);
  CIndexBatch batch(m_upkeep.IndexFolder(), m_mapKnownFiles, m_setUnusableLogged);
  for (const RecordFileItem& stItem : vecItems) {
    // The window number names a file of the index: anything else is not entered.
    if (stItem.m_strChannel.empty() ||
        stItem.m_strChannel.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const std::string strStartDay = DayKey(stItem.m_qwStart);
    const std::string strEndDay = DayKey(stItem.m_qwEnd);
    batch.Add(strStartDay, stItem);
    if (strEndDay != strStartDay) batch.Add(strEndDay, stItem);
  }
  batch.Save();
  // The files just entered are no longer open.
  std::set<std::string> setWritten;
  for (const RecordFileItem& stItem : vecItems) setWritten.insert(stItem.m_strRecordName);
  RemoveOpenRowsLocked(setWritten);
}

void CRecordIndex::RemoveOpenRowsLocked(const std::set<std::string>& setNames) {
  TiXmlDocument open;
  if (!CXmlFile::Load(OpenListPath(), open)) return;
  TiXmlElement* pRoot = CXmlFile::Root(open, "OpenRecordFiles");
  if (pRoot == nullptr) return;
  bool bChanged = false;
  for (TiXmlElement* pRow = pRoot->FirstChildElement("RowData"); pRow != nullptr;) {
    TiXmlElement* pNext = pRow->NextSiblingElement("RowData");
    const char* pszName = pRow->Attribute("recordName");
    if (pszName != nullptr && setNames.count(pszName) != 0) {
      pRoot->RemoveChild(pRow);
      bChanged = true;
    }
    pRow = pNext;
  }
  if (bChanged) CXmlFile::Save(OpenListPath(), open);
}

void CRecordIndex::ForgetOpenFile(const std::string& strRecordName) {
  std::lock_guard<std::mutex> guard(m_lockFiles);
  RemoveOpenRowsLocked({strRecordName});
}

std::string CRecordIndex::OpenListPath() const {
  return m_upkeep.IndexFolder() + "/OpenRecordFiles.xml";
}

void CRecordIndex::NoteFileOpened(const RecordFileItem& stItem) {
  std::lock_guard<std::mutex> guard(m_lockFiles);
  RecordCleanupLimits limits;
  m_upkeep.InitRecordIndexFiles(limits);
  TiXmlDocument open;
  TiXmlElement* pRoot = nullptr;
  if (CXmlFile::Load(OpenListPath(), open)) pRoot = CXmlFile::Root(open, "OpenRecordFiles");
  if (pRoot == nullptr) pRoot = CXmlFile::Reset(open, "OpenRecordFiles");
  AppendItemRow(pRoot, stItem, false);
  CXmlFile::Save(OpenListPath(), open);
}

std::size_t CRecordIndex::RecoverOpenFiles() {
  std::lock_guard<std::mutex> guard(m_lockFiles);
  TiXmlDocument open;
  if (!CXmlFile::Load(OpenListPath(), open)) return 0;
  TiXmlElement* pRoot = CXmlFile::Root(open, "OpenRecordFiles");
  if (pRoot == nullptr) return 0;
  std::vector<RecordFileItem> vecItems;
  for (const TiXmlElement* pRow = pRoot->FirstChildElement("RowData"); pRow != nullptr;
       pRow = pRow->NextSiblingElement("RowData")) {
    auto text = [pRow](const char* pszName) {
      const char* pszValue = pRow->Attribute(pszName);
      return std::string(pszValue != nullptr ? pszValue : "");
    };
    RecordFileItem stItem;
    stItem.m_qwStart = std::strtoll(text("startTime").c_str(), nullptr, 10);
    stItem.m_strDeviceMAC = text("deviceMAC");
    stItem.m_strDeviceId = text("deviceid");
    stItem.m_strChannel = text("channel");
    stItem.m_strRecordDiskName = text("recordDiskName");
    stItem.m_strRecordName = text("recordName");
    stItem.m_nRecordType = static_cast<int32_t>(std::strtol(text("recordType").c_str(), nullptr, 10));
    struct stat st {};
    if (stat(stItem.m_strRecordName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // The media's own length: the time of the last write says when the program last touched the
    // file (a full disk, a stalled stream), not how much was recorded.
    int64_t qwMediaSeconds = 0;
    if (MediaSecondsOfFile(stItem.m_strRecordName, qwMediaSeconds)) {
      stItem.m_qwEnd = stItem.m_qwStart + qwMediaSeconds;
    } else {
      stItem.m_qwEnd = std::max<int64_t>(stItem.m_qwStart, static_cast<int64_t>(st.st_mtime));
    }
    // Entered already (the run ended between the entry and this list's update)?
    bool bEntered = false;
    TiXmlDocument window;
    const std::string strWindowFile = m_upkeep.IndexFolder() + "/" + DayKey(stItem.m_qwStart) + "/" +
                                      stItem.m_strChannel + ".xml";
    const CRecordIndexUpkeep::eIndexFileState eWindow =
        CRecordIndexUpkeep::LoadIndexFile(strWindowFile, "RecordFileInfo", window, false);
    if (eWindow == CRecordIndexUpkeep::eIndexFileState::eWhole ||
        eWindow == CRecordIndexUpkeep::eIndexFileState::eRepaired) {
      for (const TiXmlElement* pEntry = window.RootElement()->FirstChildElement("RowData");
           pEntry != nullptr && !bEntered; pEntry = pEntry->NextSiblingElement("RowData")) {
        const char* pszName = pEntry->Attribute("recordName");
        bEntered = pszName != nullptr && stItem.m_strRecordName == pszName;
      }
    }
    if (!bEntered) vecItems.push_back(stItem);
  }
  WriteLocked(vecItems);
  CXmlFile::Reset(open, "OpenRecordFiles");
  CXmlFile::Save(OpenListPath(), open);
  return vecItems.size();
}

std::size_t CRecordIndex::DrainOnce() {
  std::vector<RecordFileItem> vecItems;
  {
    std::lock_guard<std::mutex> guard(m_lockQueue);
    vecItems.swap(m_vecQueue);
  }
  WriteRecordIndex(vecItems);
  return vecItems.size();
}

std::size_t CRecordIndex::Pending() const {
  std::lock_guard<std::mutex> guard(m_lockQueue);
  return m_vecQueue.size();
}

void CRecordIndex::EnsureFiles() {
  std::lock_guard<std::mutex> guard(m_lockFiles);
  RecordCleanupLimits limits;
  m_upkeep.InitRecordIndexFiles(limits);
}

void CRecordIndex::AddRecordDirEntry(const std::string& strDate, const std::string& strDirName) {
  std::lock_guard<std::mutex> guard(m_lockFiles);
  RecordCleanupLimits limits;
  m_upkeep.InitRecordIndexFiles(limits);
  m_upkeep.AddRecordDirEntry(strDate, strDirName);
}

}  // namespace Orvane
