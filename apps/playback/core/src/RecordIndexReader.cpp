/*
 * Reads the XML index of the recordings: a top file lists the days, a master.xml per day lists its
 * entries, and one file per channel holds that channel's rows. All reads go through ForEachRow,
 * which opens and parses the file anew each time, so nothing is cached. Day and channel texts
 * become parts of paths and are checked before they are used; a refused text or an unreadable file
 * looks the same to callers as an empty index.
 */
#include "RecordIndexReader.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "CRecordIndexUpkeep.h"
#include "CXmlFile.h"

namespace Ostrel {

namespace {

// One to three digits, so a channel text such as "../3" can never become part of a path. The form
// alone counts: "007" passes.
bool IsDecimal(const std::string& strText) {
  return !strText.empty() && strText.size() <= 3 &&
         std::all_of(strText.begin(), strText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Checks the form, not the calendar: "20241399" passes and simply leads to a folder that is not
// there.
bool IsDayKey(const std::string& strText) {
  return strText.size() == 8 &&
         std::all_of(strText.begin(), strText.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Attribute(const TiXmlElement* pRow, const char* pszName) {
  const char* pszValue = pRow->Attribute(pszName);
  return pszValue ? pszValue : "";
}

// Calls fnRow for every RowData of a RecordFileInfo file. A day file whose last entry the
// desktop program is writing (or was writing when the power went) is read as the rows before
// that entry; the file is left as it is for the desktop program to repair.
template <typename TFunction>
void ForEachRow(const std::string& strPath, TFunction fnRow) {
  using eState = Orvane::CRecordIndexUpkeep::eIndexFileState;
  // The rows handed to fnRow belong to this document and die with it, so the callbacks copy what
  // they need.
  TiXmlDocument document;
  const eState eLoad =
      Orvane::CRecordIndexUpkeep::LoadIndexFile(strPath, "RecordFileInfo", document, false);
  // A repaired load counts as readable; in any other state fnRow is never called.
  if (eLoad != eState::eWhole && eLoad != eState::eRepaired) return;
  TiXmlElement* pRoot = KestoPlatform::CXmlFile::Root(document, "RecordFileInfo");
  if (!pRoot) return;
  for (TiXmlElement* pRow = pRoot->FirstChildElement("RowData"); pRow;
       pRow = pRow->NextSiblingElement("RowData")) {
    fnRow(pRow);
  }
}

}  // namespace

// 5 July 2024 becomes "20240705". The zeros matter, because IsDayKey accepts exactly eight digits.
std::string DayKey(int nYear, int nMonth, int nDay) {
  char szText[32];
  std::snprintf(szText, sizeof(szText), "%d%02d%02d", nYear, nMonth, nDay);
  return szText;
}

CRecordIndexReader::CRecordIndexReader(std::string strIndexFolder)
    : m_strFolder(std::move(strIndexFolder)) {}

std::vector<std::string> CRecordIndexReader::Days() const {
  std::vector<std::string> vecDays;
  ForEachRow(m_strFolder + "/RecordFileInfo.xml",
             [&](const TiXmlElement* pRow) { vecDays.push_back(Attribute(pRow, "date")); });
  return vecDays;
}

// Parses the top index on each call; for many days it is cheaper to call Days once and search the
// result.
bool CRecordIndexReader::HasDay(const std::string& strDay) const {
  const std::vector<std::string> vecDays = Days();
  return std::find(vecDays.begin(), vecDays.end(), strDay) != vecDays.end();
}

std::vector<std::string> CRecordIndexReader::Channels(const std::string& strDay) const {
  std::vector<std::string> vecChannels;
  if (!IsDayKey(strDay)) return vecChannels;
  ForEachRow(m_strFolder + "/" + strDay + "/master.xml", [&](const TiXmlElement* pRow) {
    const std::string strChannel = Attribute(pRow, "channel");
    if (IsDecimal(strChannel) &&
        std::find(vecChannels.begin(), vecChannels.end(), strChannel) == vecChannels.end()) {
      vecChannels.push_back(strChannel);
    }
  });
  return vecChannels;
}

// Takes the first row in file order, which need not be the earliest start. Without any row
// *pqwStart is left untouched.
bool CRecordIndexReader::FirstStart(const std::string& strDay, int64_t* pqwStart) const {
  bool bFound = false;
  if (!IsDayKey(strDay)) return false;
  ForEachRow(m_strFolder + "/" + strDay + "/master.xml", [&](const TiXmlElement* pRow) {
    // ForEachRow cannot be stopped early, so later rows are skipped here.
    if (bFound) return;
    *pqwStart = std::strtoll(Attribute(pRow, "startTime").c_str(), nullptr, 10);
    bFound = true;
  });
  return bFound;
}

std::vector<IndexRow> CRecordIndexReader::ChannelRows(const std::string& strDay,
                                                      const std::string& strChannel) const {
  std::vector<IndexRow> vecRows;
  if (!IsDayKey(strDay) || !IsDecimal(strChannel)) return vecRows;
  ForEachRow(m_strFolder + "/" + strDay + "/" + strChannel + ".xml", [&](const TiXmlElement* pRow) {
    IndexRow stRow;
    stRow.m_qwStart = std::strtoll(Attribute(pRow, "startTime").c_str(), nullptr, 10);
    stRow.m_qwEnd = std::strtoll(Attribute(pRow, "endTime").c_str(), nullptr, 10);
    // From here on callers can rely on start <= end. A missing time attribute reads as 0.
    if (stRow.m_qwStart > stRow.m_qwEnd) std::swap(stRow.m_qwStart, stRow.m_qwEnd);
    stRow.m_strDeviceMAC = Attribute(pRow, "deviceMAC");
    stRow.m_strChannel = Attribute(pRow, "channel");
    stRow.m_strRecordName = Attribute(pRow, "recordName");
    stRow.m_nRecordType = std::atoi(Attribute(pRow, "recordType").c_str());
    vecRows.push_back(std::move(stRow));
  });
  // Files are listed in the order they finished, not started; the stable sort leaves rows with
  // equal starts in file order.
  std::stable_sort(vecRows.begin(), vecRows.end(), [](const IndexRow& a, const IndexRow& b) {
    return a.m_qwStart < b.m_qwStart;
  });
  return vecRows;
}

}  // namespace Ostrel
