#include "CRecordIndexUpkeep.h"

#include <dirent.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string_view>

#include "CRowFile.h"
#include "CSafePath.h"
#include "CXmlFile.h"
#include "FolderHelpers.h"
#include "OrvaneLog.h"

using KestoPlatform::CSafePath;
using KestoPlatform::CXmlFile;

namespace Orvane {

namespace {

bool IsDigits(const std::string& strText, std::size_t nLength) {
  return strText.size() == nLength &&
         std::all_of(strText.begin(), strText.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool IsDecimal(const std::string& strText) {
  return !strText.empty() && strText.size() <= 9 && IsDigits(strText, strText.size());
}

// Stored paths of files written elsewhere may use backslashes.
std::string WithSlashes(std::string strPath) {
  std::replace(strPath.begin(), strPath.end(), '\\', '/');
  return strPath;
}

std::vector<std::string> Split(const std::string& strPath) {
  std::vector<std::string> vecParts;
  std::size_t start = 0;
  while (start <= strPath.size()) {
    const std::size_t slash = strPath.find('/', start);
    const std::size_t end = slash == std::string::npos ? strPath.size() : slash;
    if (end > start) vecParts.push_back(strPath.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return vecParts;
}

const char* Text(const TiXmlElement* pElement, const char* pszName) {
  const char* pszValue = pElement->Attribute(pszName);
  return pszValue != nullptr ? pszValue : "";
}

using eIndexFileState = CRecordIndexUpkeep::eIndexFileState;

bool IsLoaded(eIndexFileState eState) {
  return eState == eIndexFileState::eWhole || eState == eIndexFileState::eRepaired;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The entries of a folder, links and all (never followed); empty when it cannot be listed.
std::vector<std::string> FolderEntries(const std::string& strFolder) {
  std::vector<std::string> vecNames;
  DIR* pDir = opendir(strFolder.c_str());
  if (pDir == nullptr) return vecNames;
  while (const dirent* pEntry = readdir(pDir)) {
    const std::string strName = pEntry->d_name;
    if (strName != "." && strName != "..") vecNames.push_back(strName);
  }
  closedir(pDir);
  std::sort(vecNames.begin(), vecNames.end());
  return vecNames;
}

bool IsRealFolder(const std::string& strPath) {
  struct stat st {};
  return lstat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRealFile(const std::string& strPath) {
  struct stat st {};
  return lstat(strPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The local start time in a record file name "<n>_<YYYYMMDD>-<HHMMSS>.mp4" (checked by
// IsRecordFilePath); -1 when it names no time.
int64_t StartOfRecordFileName(const std::string& strName) {
  const std::size_t nUnderscore = strName.find('_');
  if (nUnderscore == std::string::npos || strName.size() < nUnderscore + 16) return -1;
  const std::string strDate = strName.substr(nUnderscore + 1, 8);
  const std::string strTime = strName.substr(nUnderscore + 10, 6);
  std::tm stTime{};
  stTime.tm_year = std::atoi(strDate.substr(0, 4).c_str()) - 1900;
  stTime.tm_mon = std::atoi(strDate.substr(4, 2).c_str()) - 1;
  stTime.tm_mday = std::atoi(strDate.substr(6, 2).c_str());
  stTime.tm_hour = std::atoi(strTime.substr(0, 2).c_str());
  stTime.tm_min = std::atoi(strTime.substr(2, 2).c_str());
  stTime.tm_sec = std::atoi(strTime.substr(4, 2).c_str());
  stTime.tm_isdst = -1;
  const time_t qwTime = std::mktime(&stTime);
  return qwTime == static_cast<time_t>(-1) ? -1 : static_cast<int64_t>(qwTime);
}

// A path as deletion compares it: slashes, then lexically normalised.
std::string ComparablePath(const std::string& strPath) {
  std::string strNormalized;
  return KestoPlatform::CSafePath::Normalize(WithSlashes(strPath), strNormalized)
             ? strNormalized
             : WithSlashes(strPath);
}

// The loaded window files of one day, saved once at the end of the day's work.
class CWindowFiles {
 public:
  explicit CWindowFiles(std::string strDayFolder) : m_strDayFolder(std::move(strDayFolder)) {}
  // Removes the first row of the window file whose startTime equals the text.
  void RemoveRow(const std::string& strChannel, const std::string& strStartTime) {
    // Only a window number names a window file; anything else would be a path.
    if (!IsDecimal(strChannel)) return;
    tagFile& stFile = m_mapFiles[strChannel];
    if (!stFile.bLoaded) {
      stFile.bLoaded = true;
      stFile.bUsable = IsLoaded(CRecordIndexUpkeep::LoadIndexFile(
          Path(strChannel), "RecordFileInfo", stFile.document, true));
    }
    if (!stFile.bUsable) return;
    TiXmlElement* pRoot = stFile.document.RootElement();
    for (TiXmlElement* pRow = pRoot->FirstChildElement("RowData"); pRow != nullptr;
         pRow = pRow->NextSiblingElement("RowData")) {
      if (strStartTime == Text(pRow, "startTime")) {
        pRoot->RemoveChild(pRow);
        stFile.bChanged = true;
        return;
      }
    }
  }
  void SaveChanged() {
    for (auto& [strChannel, stFile] : m_mapFiles) {
      if (stFile.bChanged) CXmlFile::Save(Path(strChannel), stFile.document);
      stFile.bChanged = false;
    }
  }

 private:
  struct tagFile {
    bool bLoaded = false;
    bool bUsable = false;
    bool bChanged = false;
    TiXmlDocument document;
  };
  std::string Path(const std::string& strChannel) const {
    return m_strDayFolder + "/" + strChannel + ".xml";
  }
  std::string m_strDayFolder;
  std::map<std::string, tagFile> m_mapFiles;
};

}  // namespace

CRecordIndexUpkeep::CRecordIndexUpkeep(std::string strDataRoot)
    : m_strDataRoot(std::move(strDataRoot)), m_strIndexFolder(m_strDataRoot + "/config/db/record") {}

void CRecordIndexUpkeep::InitRecordIndexFiles(RecordCleanupLimits& limits) const {
  limits.diskReserve = 2048;
  limits.trunFileCount = 100;
  for (const std::string& strFolder :
       {m_strDataRoot + "/config", m_strDataRoot + "/config/db", m_strIndexFolder}) {
    if (!FolderExist(strFolder)) CreateFolder(strFolder);
  }
  CXmlFile::CreateEmptyIfMissing(m_strIndexFolder + "/RecordFileInfo.xml", "RecordFileInfo");
  CXmlFile::CreateEmptyIfMissing(m_strIndexFolder + "/RecordDirInfo.xml", "RecordDirInfo");
}

bool CRecordIndexUpkeep::AddRecordDirEntry(const std::string& strDate,
                                           const std::string& strDirName) const {
  const std::string strPath = m_strIndexFolder + "/RecordDirInfo.xml";
  TiXmlDocument document;
  if (!CXmlFile::Load(strPath, document)) return false;
  TiXmlElement* pRoot = CXmlFile::Root(document, "RecordDirInfo");
  if (pRoot == nullptr) return false;
  auto* pRow = new TiXmlElement("RowData");
  pRow->SetAttribute("date", strDate);
  pRow->SetAttribute("dirName", strDirName);
  pRoot->LinkEndChild(pRow);
  return CXmlFile::Save(strPath, document);
}

bool CRecordIndexUpkeep::HasDiskSpace(const RecordCleanupLimits& limits,
                                      const std::string& strFolder,
                                      KestoPlatform::IFreeSpace& freeSpace) {
  uint64_t qwAvailable = 0;
  uint64_t qwTotal = 0;
  if (!freeSpace.Query(strFolder, qwAvailable, qwTotal)) return false;
  // Whole megabytes; a negative reserve keeps nothing free.
  const int64_t qwFreeMB = static_cast<int64_t>(qwAvailable >> 20);
  return qwFreeMB > static_cast<int64_t>(limits.diskReserve);
}

bool CRecordIndexUpkeep::IsRecordFilePath(const std::string& strRelative) {
  const std::vector<std::string> vecParts = Split(strRelative);
  // record / YYYYMMDD / n / n_YYYYMMDD-HHMMSS.mp4
  if (vecParts.size() != 4 || vecParts[0] != "record" || !IsDigits(vecParts[1], 8) ||
      !IsDecimal(vecParts[2])) {
    return false;
  }
  const std::string strExpectedPrefix = vecParts[2] + "_" + vecParts[1] + "-";
  const std::string& strName = vecParts[3];
  if (strName.size() != strExpectedPrefix.size() + 10 ||
      strName.compare(0, strExpectedPrefix.size(), strExpectedPrefix) != 0 ||
      strName.compare(strName.size() - 4, 4, ".mp4") != 0) {
    return false;
  }
  return IsDigits(strName.substr(strExpectedPrefix.size(), 6), 6);
}

CRecordIndexUpkeep::eIndexFileState CRecordIndexUpkeep::LoadIndexFile(const std::string& strPath,
                                                                      const char* pszRoot,
                                                                      TiXmlDocument& document,
                                                                      bool bSaveRepair) {
  return CRowFile::Load(strPath, pszRoot, document, bSaveRepair);
}

bool CRecordIndexUpkeep::RepairIndexText(const std::string& strText, const char* pszRoot,
                                         TiXmlDocument& document) {
  return CRowFile::Repair(strText, pszRoot, document);
}

std::size_t CRecordIndexUpkeep::EnterUnlistedFiles(const std::string& strDay,
                                                   const std::vector<std::string>& vecRecordRoots,
                                                   bool bWindowRows, TiXmlDocument& master,
                                                   std::size_t& nOpen) const {
  nOpen = 0;
  TiXmlElement* pMasterRoot = master.RootElement();
  if (pMasterRoot == nullptr) pMasterRoot = CXmlFile::Reset(master, "RecordFileInfo");
  std::set<std::string> setListed;
  for (const TiXmlElement* pRow = pMasterRoot->FirstChildElement("RowData"); pRow != nullptr;
       pRow = pRow->NextSiblingElement("RowData")) {
    setListed.insert(ComparablePath(Text(pRow, "recordName")));
  }
  std::vector<std::unique_ptr<TiXmlElement>> vecRows;
  auto enter = [&](const TiXmlElement& row) {
    if (!setListed.insert(ComparablePath(Text(&row, "recordName"))).second) return;
    auto pRow = std::make_unique<TiXmlElement>("RowData");
    for (const char* pszName : {"startTime", "deviceMAC", "deviceid", "channel", "recordDiskName",
                                "recordName", "recordType"}) {
      pRow->SetAttribute(pszName, Text(&row, pszName));
    }
    vecRows.push_back(std::move(pRow));
  };
  // The window files hold every attribute of a master row.
  std::map<std::string, TiXmlElement> mapWindowRows;
  const std::string strDayFolder = m_strIndexFolder + "/" + strDay;
  for (const std::string& strEntry : FolderEntries(strDayFolder)) {
    if (!EndsWith(strEntry, ".xml") || !IsDecimal(strEntry.substr(0, strEntry.size() - 4))) continue;
    TiXmlDocument window;
    if (!IsLoaded(LoadIndexFile(strDayFolder + "/" + strEntry, "RecordFileInfo", window, true))) continue;
    for (const TiXmlElement* pRow = window.RootElement()->FirstChildElement("RowData");
         pRow != nullptr; pRow = pRow->NextSiblingElement("RowData")) {
      if (bWindowRows) enter(*pRow);
      mapWindowRows.try_emplace(ComparablePath(Text(pRow, "recordName")), *pRow);
    }
  }
  // Files still being recorded are entered by their writer when they end.
  std::set<std::string> setOpen;
  TiXmlDocument open;
  if (CXmlFile::Load(m_strIndexFolder + "/OpenRecordFiles.xml", open) &&
      CXmlFile::Root(open, "OpenRecordFiles") != nullptr) {
    for (const TiXmlElement* pRow = open.RootElement()->FirstChildElement("RowData"); pRow != nullptr;
         pRow = pRow->NextSiblingElement("RowData")) {
      setOpen.insert(ComparablePath(Text(pRow, "recordName")));
    }
  }
  // The record files on disk: <root>/record/<day>/<n>/<n>_<day>-<HHMMSS>.mp4, links passed over.
  // A file that no window file names has its start from its name; its device and record type
  // are not known (type 0).
  for (const std::string& strRoot : vecRecordRoots) {
    const std::string strRecordDay = strRoot + "/record/" + strDay;
    if (!IsRealFolder(strRecordDay)) continue;
    for (const std::string& strWindow : FolderEntries(strRecordDay)) {
      const std::string strWindowFolder = strRecordDay + "/" + strWindow;
      if (!IsDecimal(strWindow) || !IsRealFolder(strWindowFolder)) continue;
      for (const std::string& strFile : FolderEntries(strWindowFolder)) {
        const std::string strPath = strWindowFolder + "/" + strFile;
        if (!IsRecordFilePath("record/" + strDay + "/" + strWindow + "/" + strFile) ||
            !IsRealFile(strPath)) {
          continue;
        }
        const std::string strKey = ComparablePath(strPath);
        if (setOpen.count(strKey) != 0) {
          ++nOpen;
          continue;
        }
        const auto it = mapWindowRows.find(strKey);
        if (it != mapWindowRows.end()) {
          enter(it->second);
          continue;
        }
        const int64_t qwStart = StartOfRecordFileName(strFile);
        if (qwStart < 0) continue;
        TiXmlElement row("RowData");
        row.SetAttribute("startTime", std::to_string(qwStart));
        row.SetAttribute("channel", strWindow);
        row.SetAttribute("recordDiskName", strRoot);
        row.SetAttribute("recordName", strPath);
        row.SetAttribute("recordType", 0);
        enter(row);
      }
    }
  }
  std::stable_sort(vecRows.begin(), vecRows.end(), [](const auto& pA, const auto& pB) {
    return std::strtoll(Text(pA.get(), "startTime"), nullptr, 10) <
           std::strtoll(Text(pB.get(), "startTime"), nullptr, 10);
  });
  for (auto& pRow : vecRows) pMasterRoot->LinkEndChild(pRow.release());
  return vecRows.size();
}

int32_t CRecordIndexUpkeep::DeleteOldestRecords(const RecordCleanupLimits& limits,
                                                const std::vector<std::string>& vecRecordRoots,
                                                const std::string& strToday) const {
  const std::string strDaysPath = m_strIndexFolder + "/RecordFileInfo.xml";
  TiXmlDocument days;
  if (!CXmlFile::Load(strDaysPath, days)) return 0;
  TiXmlElement* pDaysRoot = CXmlFile::Root(days, "RecordFileInfo");
  if (pDaysRoot == nullptr) return 0;
  int32_t nRemaining = limits.trunFileCount;
  int32_t nRemoved = 0;
  // Oldest first by the date itself: the list is in the order days were first written, which a
  // file indexed late (or a file across midnight) can put out of date order.
  std::vector<TiXmlElement*> vecDays;
  for (TiXmlElement* pDay = pDaysRoot->FirstChildElement("RowData"); pDay != nullptr;
       pDay = pDay->NextSiblingElement("RowData")) {
    // Only a date names a day folder of the index.
    if (IsDigits(Text(pDay, "date"), 8)) vecDays.push_back(pDay);
  }
  std::stable_sort(vecDays.begin(), vecDays.end(), [](TiXmlElement* pA, TiXmlElement* pB) {
    return std::string(Text(pA, "date")) < Text(pB, "date");
  });
  for (TiXmlElement* pDay : vecDays) {
    const std::string strDay = Text(pDay, "date");
    const std::string strDayFolder = m_strIndexFolder + "/" + strDay;
    const std::string strMasterPath = strDayFolder + "/master.xml";
    TiXmlDocument master;
    const eIndexFileState eMaster = LoadIndexFile(strMasterPath, "RecordFileInfo", master, false);
    std::size_t nOpen = 0;
    if (eMaster != eIndexFileState::eWhole) {
      // The day's list lost rows (its last entry cut short), or all of them (missing or
      // unreadable), not the day's recordings: they are entered again from the window files
      // and the record folders, and then deleted oldest first like any others. The new list is
      // used even when it cannot be saved (a full disk): it names only what the day's files
      // name or what is on disk.
      const std::size_t nRows = EnterUnlistedFiles(strDay, vecRecordRoots, true, master, nOpen);
      if (eMaster == eIndexFileState::eUnreadable) CXmlFile::SetAside(strMasterPath);
      const bool bSaved = (eMaster == eIndexFileState::eMissing && nRows == 0) ||
                          CXmlFile::Save(strMasterPath, master);
      if ((nRows > 0 || eMaster == eIndexFileState::eRepaired) &&
          m_setLoggedDays.insert(strDay).second) {
        const char* pszWhat = eMaster == eIndexFileState::eMissing      ? "missing"
                              : eMaster == eIndexFileState::eUnreadable ? "unreadable"
                                                                        : "cut short";
        ORVANE_LOG("record index of %s: master.xml %s, %zu record files entered again%s",
                   strDay.c_str(), pszWhat, nRows, bSaved ? "" : " (not saved)");
      }
    }
    bool bMasterChanged = false;
    bool bMasterHasRows = false;
    CWindowFiles windowFiles(strDayFolder);
    TiXmlElement* pMasterRoot = master.RootElement();
    // The day's files oldest first, whatever order they were entered in.
    std::vector<TiXmlElement*> vecRows;
    for (TiXmlElement* pRow = pMasterRoot->FirstChildElement("RowData"); pRow != nullptr;
         pRow = pRow->NextSiblingElement("RowData")) {
      vecRows.push_back(pRow);
    }
    std::stable_sort(vecRows.begin(), vecRows.end(), [](TiXmlElement* pA, TiXmlElement* pB) {
      return std::strtoll(Text(pA, "startTime"), nullptr, 10) <
             std::strtoll(Text(pB, "startTime"), nullptr, 10);
    });
    for (TiXmlElement* pRow : vecRows) {
      const std::string strFile = WithSlashes(Text(pRow, "recordName"));
      std::string strRoot;
      std::string strRelative;
      CSafePath::eRemoveResult eResult = CSafePath::eRemoveResult::eRefused;
      if (CSafePath::SplitUnderRoot(vecRecordRoots, strFile, strRoot, strRelative) &&
          IsRecordFilePath(strRelative)) {
        eResult = CSafePath::RemoveFile(vecRecordRoots, strFile);
      }
      if (eResult != CSafePath::eRemoveResult::eRemoved &&
          eResult != CSafePath::eRemoveResult::eMissing) {
        // Undeletable, outside the roots, or not a record file: the row stays.
        bMasterHasRows = true;
        continue;
      }
      windowFiles.RemoveRow(Text(pRow, "channel"), Text(pRow, "startTime"));
      pMasterRoot->RemoveChild(pRow);
      bMasterChanged = true;
      ++nRemoved;
      if (--nRemaining == 0) {
        windowFiles.SaveChanged();
        CXmlFile::Save(strMasterPath, master);
        return nRemoved;
      }
    }
    windowFiles.SaveChanged();
    if (bMasterChanged) CXmlFile::Save(strMasterPath, master);
    if (strDay == strToday || bMasterHasRows) continue;
    // Record files that the day's list did not name (its last entry cut short, or an entry
    // that could not be saved) would go with the day's folders: they are entered instead, and
    // the day stays until they are deleted through their rows. So does a day whose folders
    // hold a file still being recorded.
    const std::size_t nUnlisted = EnterUnlistedFiles(strDay, vecRecordRoots, false, master, nOpen);
    if (nUnlisted > 0) {
      const bool bSaved = CXmlFile::Save(strMasterPath, master);
      if (m_setLoggedDays.insert(strDay).second) {
        ORVANE_LOG("record index of %s: %zu record files were not listed; entered%s",
                   strDay.c_str(), nUnlisted, bSaved ? "" : " (not saved)");
      }
    }
    if (nUnlisted > 0 || nOpen > 0) continue;
    // The day is empty: its index folder, its row, and its day folders on the record roots go.
    CSafePath::RemoveTree({m_strIndexFolder}, strDayFolder);
    pDaysRoot->RemoveChild(pDay);
    CXmlFile::Save(strDaysPath, days);
    const std::string strDirsPath = m_strIndexFolder + "/RecordDirInfo.xml";
    TiXmlDocument dirs;
    if (CXmlFile::Load(strDirsPath, dirs)) {
      if (TiXmlElement* pDirsRoot = CXmlFile::Root(dirs, "RecordDirInfo")) {
        bool bDirsChanged = false;
        TiXmlElement* pDir = pDirsRoot->FirstChildElement("RowData");
        while (pDir != nullptr) {
          TiXmlElement* pNextDir = pDir->NextSiblingElement("RowData");
          // Every row of the day, wherever it stands (the registry is in the order the folders
          // were made).
          if (strDay == Text(pDir, "date")) {
            const std::string strFolder = WithSlashes(Text(pDir, "dirName"));
            std::string strRoot;
            std::string strRelative;
            const bool bDayFolder =
                CSafePath::SplitUnderRoot(vecRecordRoots, strFolder, strRoot, strRelative) &&
                strRelative == "record/" + strDay;
            if (bDayFolder) CSafePath::RemoveTree(vecRecordRoots, strFolder);
            // The row of a folder that is gone (or was never one of ours) is dropped, so the
            // file does not grow by a row a day for ever.
            pDirsRoot->RemoveChild(pDir);
            bDirsChanged = true;
          }
          pDir = pNextDir;
        }
        if (bDirsChanged) CXmlFile::Save(strDirsPath, dirs);
      }
    }
  }
  return nRemoved;
}

}  // namespace Orvane
