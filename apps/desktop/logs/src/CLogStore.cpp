#include "CLogStore.h"

#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "CSettingsFile.h"
#include "CXmlFile.h"
#include "FolderHelpers.h"
#include "IClock.h"
#include "OrvaneLog.h"

using KestoPlatform::CXmlFile;

namespace Orvane {

namespace {

constexpr const char* kRoot = "LogFileInfo";
// The program's video windows, 0 to 107.
constexpr int32_t kWindows = 108;

// Loads the file with the root, or starts a new document: missing files start empty, damaged ones
// are moved aside first.
TiXmlElement* LoadOrStart(const std::string& strPath, TiXmlDocument& document) {
  if (CXmlFile::Load(strPath, document)) {
    if (TiXmlElement* pRoot = CXmlFile::Root(document, kRoot)) return pRoot;
  }
  if (access(strPath.c_str(), F_OK) == 0) CXmlFile::SetAside(strPath);
  return CXmlFile::Reset(document, kRoot);
}

bool IsDayKey(const char* pszText) {
  if (pszText == nullptr) return false;
  for (int i = 0; i < 8; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(pszText[i]))) return false;
  }
  return pszText[8] == '\0';
}

const char* Text(const TiXmlElement* pElement, const char* pszName) {
  const char* pszValue = pElement->Attribute(pszName);
  return pszValue != nullptr ? pszValue : "";
}

// The decimal number of one to four digits; -1 for any other text.
int32_t SmallNumber(const char* pszText) {
  int32_t nValue = 0;
  int nDigits = 0;
  for (; pszText[nDigits] != '\0'; ++nDigits) {
    if (nDigits == 4 || !std::isdigit(static_cast<unsigned char>(pszText[nDigits]))) return -1;
    nValue = nValue * 10 + (pszText[nDigits] - '0');
  }
  return nDigits == 0 ? -1 : nValue;
}

// The day file's root with its rows: loaded as it is, or as the rows before a cut, or a new root.
// A file that cannot be read as a day file is moved aside, and so is one damaged before its end
// (rows follow the damage), so that no row is dropped unseen; a file whose last row a cut write
// left short holds nothing more to keep.
TiXmlElement* LoadDayFile(const std::string& strPath, TiXmlDocument& document) {
  using eState = CRowFile::eState;
  bool bMoreAfterStop = false;
  switch (CRowFile::Load(strPath, kRoot, document, false, &bMoreAfterStop)) {
    case eState::eWhole:
      return CXmlFile::Root(document, kRoot);
    case eState::eRepaired: {
      TiXmlElement* pRoot = CXmlFile::Root(document, kRoot);
      std::size_t nKept = 0;
      for (const TiXmlElement* pRow = pRoot->FirstChildElement(); pRow != nullptr;
           pRow = pRow->NextSiblingElement()) {
        ++nKept;
      }
      if (bMoreAfterStop) {
        std::string strAside;
        if (!CXmlFile::SetAside(strPath, &strAside)) strAside = "not kept (it cannot be moved)";
        ORVANE_LOG("log day file %s is damaged before its end: its %zu rows before the damage are kept, the file as it was is %s",
                   strPath.c_str(), nKept, strAside.c_str());
      } else {
        ORVANE_LOG("log day file %s ended inside a row (a write cut short): its %zu whole rows are kept",
                   strPath.c_str(), nKept);
      }
      return pRoot;
    }
    case eState::eMissing:
      break;
    case eState::eUnreadable:
      if (access(strPath.c_str(), F_OK) == 0) {
        std::string strAside;
        if (CXmlFile::SetAside(strPath, &strAside)) {
          ORVANE_LOG("log day file %s cannot be read: moved to %s, a new one is started",
                     strPath.c_str(), strAside.c_str());
        }
      }
      break;
  }
  return CXmlFile::Reset(document, kRoot);
}

}  // namespace

CLogStore::FileStamp CLogStore::FileStamp::Of(const std::string& strPath) {
  FileStamp stStamp;
  struct stat st {};
  if (stat(strPath.c_str(), &st) != 0) return stStamp;
  stStamp.bExists = true;
  stStamp.qwDevice = static_cast<uint64_t>(st.st_dev);
  stStamp.qwInode = static_cast<uint64_t>(st.st_ino);
  stStamp.qwSize = static_cast<int64_t>(st.st_size);
  stStamp.qwModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return stStamp;
}

std::vector<const char*> LogCodeTextIds(int32_t nOption) {
  switch (nOption) {
    case 0: return {"IDS_USER_LOGIN"};
    case 1: return {"IDS_USER_LOGOUT"};
    case 2: return {"IDS_SET_DEVICE_CONFIG"};
    case 3: return {"IDS_ADD_DEVICE"};
    case 4: return {"IDS_EDIT_DEVICE"};
    case 5: return {"IDS_DELETE_DEVICE"};
    case 6: return {"IDS_DEVICE_CHECK_TIME"};
    case 7: return {"IDS_DEVICE_UPDATE"};
    case 8: return {"IDS_DEVICE_UPDATE_SUCCESS"};
    case 9: return {"IDS_START_OVER", "IDS_RECORD_MANUAL"};
    case 10: return {"IDS_STOP", "IDS_RECORD_MANUAL"};
    case 11: return {"IDS_MODIFY", "IDS_PARAM_SET"};
    case 12: return {"IDS_MODIFY", "IDS_STORAGE_SET"};
    case 13: return {"IDS_ADD", "IDS_RECORD_PLAN"};
    case 14: return {"IDS_MODIFY", "IDS_RECORD_PLAN"};
    case 15: return {"IDS_DELETE", "IDS_RECORD_PLAN"};
    case 16: return {"IDS_START_OVER", "IDS_RECORD_PLAN"};
    case 17: return {"IDS_STOP", "IDS_RECORD_PLAN"};
    case 18: return {"IDS_ADD", "IDS_LINK_PLAN"};
    case 19: return {"IDS_DELETE", "IDS_LINK_PLAN"};
    case 20: return {"IDS_START_OVER", "IDS_LINK_PLAN"};
    case 21: return {"IDS_STOP", "IDS_LINK_PLAN"};
    case 22: return {"IDS_DEVICE_ONLINE"};
    case 23: return {"IDS_DEVICE_OFFLINE"};
    case 24: return {"IDS_DISK_WRITE_FAULT"};
    case 25: return {"IDS_DISK_WRITE_RESTORE"};
    default: return {};
  }
}

CLogStore::CLogStore(std::string strLogFolder) : m_strLogFolder(std::move(strLogFolder)) {}

void CLogStore::InitFiles() const {
  CreateFolders(m_strLogFolder);
  CXmlFile::CreateEmptyIfMissing(m_strLogFolder + "/LogFileInfo.xml", kRoot);
}

void CLogStore::Write(const std::string& strUser, int64_t qwTime, int32_t nOption,
                      const std::string& strOptionInfo, int32_t nWindow, int32_t nDevChannel) {
  std::lock_guard<std::mutex> guard(m_lock);
  const std::string strDay = DayKey(qwTime);
  InitFiles();
  const std::string strIndexPath = m_strLogFolder + "/LogFileInfo.xml";
  // The index is read again only when it is not the file this store last read or wrote.
  if (!(m_stIndex.stamp == FileStamp::Of(strIndexPath)) || m_stIndex.setDays.count(strDay) == 0) {
    TiXmlDocument index;
    TiXmlElement* pIndexRoot = LoadOrStart(strIndexPath, index);
    m_stIndex.setDays.clear();
    for (TiXmlElement* pRow = pIndexRoot->FirstChildElement("RowData"); pRow != nullptr;
         pRow = pRow->NextSiblingElement("RowData")) {
      m_stIndex.setDays.insert(Text(pRow, "date"));
    }
    if (m_stIndex.setDays.count(strDay) == 0) {
      auto* pRow = new TiXmlElement("RowData");
      pRow->SetAttribute("date", strDay);
      pIndexRoot->LinkEndChild(pRow);
      if (CXmlFile::Save(strIndexPath, index)) m_stIndex.setDays.insert(strDay);
    }
    m_stIndex.stamp = FileStamp::Of(strIndexPath);
  }
  const std::string strDayFolder = m_strLogFolder + "/" + strDay;
  if (!FolderExist(strDayFolder)) CreateFolder(strDayFolder);
  const std::string strDayPath = strDayFolder + "/log.xml";
  TiXmlElement stRow("RowData");
  stRow.SetAttribute("user", strUser);
  stRow.SetAttribute("time", std::to_string(qwTime));
  stRow.SetAttribute("option", std::to_string(nOption));
  stRow.SetAttribute("optionInfo", strOptionInfo);
  if (nWindow >= 0) {
    stRow.SetAttribute("window", std::to_string(nWindow));
    stRow.SetAttribute("channel", std::to_string(nDevChannel));
  }
  // The day file this store wrote last takes the row in place (one write, whatever the day's
  // size); any other file (the first row of a run, a file replaced or changed by anyone else) is
  // loaded, which repairs one cut short, and written whole with the row.
  if (!m_stDay.strPath.empty() && m_stDay.strPath == strDayPath &&
      CRowFile::AppendBeforeClosingTag(strDayPath, kRoot, CXmlFile::ElementText(stRow, 1), m_stDay.stKnown)) {
    return;
  }
  m_stDay = tagDayFile();
  TiXmlDocument day;
  const TiXmlElement* pDayRoot = LoadDayFile(strDayPath, day);
  // The root alone is written (anything beside it is not part of the log), so that the file ends
  // with the root's closing tag and takes the next row in place.
  TiXmlDocument whole;
  TiXmlElement* pWholeRoot = whole.InsertEndChild(*pDayRoot)->ToElement();
  pWholeRoot->InsertEndChild(stRow);
  if (!CXmlFile::Save(strDayPath, whole)) return;
  if (CRowFile::KnownFile::Of(strDayPath, m_stDay.stKnown)) m_stDay.strPath = strDayPath;
}

std::vector<std::string> CLogStore::Days() const {
  std::vector<std::string> vecDays;
  TiXmlDocument index;
  if (!CXmlFile::Load(m_strLogFolder + "/LogFileInfo.xml", index)) return vecDays;
  TiXmlElement* pRoot = CXmlFile::Root(index, kRoot);
  if (pRoot == nullptr) return vecDays;
  for (const TiXmlElement* pRow = pRoot->FirstChildElement("RowData"); pRow != nullptr;
       pRow = pRow->NextSiblingElement("RowData")) {
    const char* pszDate = pRow->Attribute("date");
    if (IsDayKey(pszDate)) vecDays.emplace_back(pszDate);
  }
  return vecDays;
}

bool CLogStore::ReadDay(const std::string& strDay, std::vector<LogRow>& vecRows) const {
  vecRows.clear();
  if (!IsDayKey(strDay.c_str())) return false;
  TiXmlDocument day;
  using eState = CRowFile::eState;
  const eState eLoad = CRowFile::Load(m_strLogFolder + "/" + strDay + "/log.xml", kRoot, day, false);
  if (eLoad != eState::eWhole && eLoad != eState::eRepaired) return false;
  TiXmlElement* pRoot = CXmlFile::Root(day, kRoot);
  if (pRoot == nullptr) return false;
  for (const TiXmlElement* pRow = pRoot->FirstChildElement("RowData"); pRow != nullptr;
       pRow = pRow->NextSiblingElement("RowData")) {
    LogRow stRow;
    stRow.strUser = Text(pRow, "user");
    stRow.qwTime = std::strtoll(Text(pRow, "time"), nullptr, 10);
    stRow.nOption = CSettingsFile::AtoiText(Text(pRow, "option"));
    stRow.strOptionInfo = Text(pRow, "optionInfo");
    // A window outside the grid, or anything but a number, names no window.
    const int32_t nWindow = SmallNumber(Text(pRow, "window"));
    const int32_t nDevChannel = SmallNumber(Text(pRow, "channel"));
    if (nWindow >= 0 && nWindow < kWindows && nDevChannel >= 0) {
      stRow.nWindow = nWindow;
      stRow.nDevChannel = nDevChannel;
    }
    vecRows.push_back(std::move(stRow));
  }
  return true;
}

}  // namespace Orvane
