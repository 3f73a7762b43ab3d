/*
 * Keeps the snapshot index in XML files through TinyXML. Adding a snapshot loads a file, appends a
 * row in memory and saves the whole document, while the readers load their file anew at each call.
 * A channel's file also serves as the sign that its day's master file has been given the channel's
 * row. InitSnapshotIndex makes the tree's folder, so it belongs before the first added row.
 */
#include "CSnapshotIndex.h"

#include <tinyxml.h>
#include <unistd.h>

#include <cstdlib>

#include "CSafePath.h"
#include "CXmlFile.h"
#include "FolderHelpers.h"
#include "IClock.h"

using KestoPlatform::CXmlFile;

namespace Orvane {

namespace {

constexpr const char* kRoot = "SnapFileInfo";

bool FileExists(const std::string& strPath) { return ::access(strPath.c_str(), F_OK) == 0; }

// TinyXML gives null for an attribute that is not there, and a std::string must not be built from
// null, so a missing one reads as empty.
std::string Attribute(const TiXmlElement* pRow, const char* pszName) {
  const char* pszValue = pRow->Attribute(pszName);
  return pszValue != nullptr ? pszValue : "";
}

// The root of a file, or null when it is missing or not the index's.
TiXmlElement* LoadRoot(const std::string& strPath, TiXmlDocument& document) {
  // The element belongs to the document passed in, so callers keep that document alive as long as
  // they use the pointer.
  return CXmlFile::Load(strPath, document) ? CXmlFile::Root(document, kRoot) : nullptr;
}

// The end time is a pointer so that master rows can leave the attribute out by passing null.
void AppendRow(TiXmlElement* pRoot, int64_t qwStartTime, const int64_t* pqwEndTime,
               const std::string& strMac, const std::string& strIp, const std::string& strChannel,
               const std::string& strSnapName) {
  auto* pRow = new TiXmlElement("RowData");
  pRow->SetAttribute("startTime", std::to_string(qwStartTime));
  if (pqwEndTime != nullptr) pRow->SetAttribute("endTime", std::to_string(*pqwEndTime));
  pRow->SetAttribute("deviceMAC", strMac);
  pRow->SetAttribute("deviceip", strIp);
  pRow->SetAttribute("channel", strChannel);
  pRow->SetAttribute("snapName", strSnapName);
  // LinkEndChild hands the element to its parent, which deletes it with the document, so there is
  // no delete here.
  pRoot->LinkEndChild(pRow);
}

}  // namespace

CSnapshotIndex::CSnapshotIndex(const std::string& strDataRoot, const std::string& strTree)
    : m_strFolder(strDataRoot + "/config/db/" + strTree) {}

std::string CSnapshotIndex::DayPath(const std::string& strDay, const std::string& strName) const {
  // The channel key names a file: one path component, whatever it holds.
  return m_strFolder + "/" + KestoPlatform::CSafePath::SafeComponent(strDay) + "/" +
         KestoPlatform::CSafePath::SafeComponent(strName);
}

void CSnapshotIndex::InitSnapshotIndex() {
  CreateFolders(m_strFolder);
  CXmlFile::CreateEmptyIfMissing(m_strFolder + "/SnapFileInfo.xml", kRoot);
}

// Touches up to three files: the day list on a day's first snapshot, the master on a channel's
// first of that day, and the channel's file each time. A snapshot taken at 1700000000123 ms comes
// with start time 1700000000 and end time 1700000000123.
void CSnapshotIndex::AddSnapshotIndexRow(int64_t qwStartTime, int64_t qwEndTime,
                                         const std::string& strDeviceMAC, const std::string& strDeviceIp,
                                         const std::string& strChannelKey, const std::string& strSnapName) {
  const std::string strDay = DayKey(qwStartTime);
  const std::string strDaysPath = m_strFolder + "/SnapFileInfo.xml";
  TiXmlDocument days;
  TiXmlElement* pDays = LoadRoot(strDaysPath, days);
  // A day list that cannot be read is begun again, with this day as its first row.
  if (pDays == nullptr) pDays = CXmlFile::Reset(days, kRoot);
  bool bListed = false;
  for (const TiXmlElement* pRow = pDays->FirstChildElement("RowData"); pRow != nullptr && !bListed;
       pRow = pRow->NextSiblingElement("RowData")) {
    bListed = Attribute(pRow, "date") == strDay;
  }
  if (!bListed) {
    auto* pRow = new TiXmlElement("RowData");
    pRow->SetAttribute("date", strDay);
    pDays->LinkEndChild(pRow);
    const std::string strDayFolder = m_strFolder + "/" + strDay;
    // The folder is made before the master and channel files below, which are created inside it.
    if (!FolderExist(strDayFolder)) CreateFolder(strDayFolder);
    CXmlFile::Save(strDaysPath, days);
  }
  const std::string strMasterPath = DayPath(strDay, "master.xml");
  CXmlFile::CreateEmptyIfMissing(strMasterPath, kRoot);
  const std::string strChannelPath = DayPath(strDay, strChannelKey + ".xml");
  // This test must come before the file is created. Once the file exists the channel counts as
  // entered in the master, so later snapshots of the day skip this block and the master keeps one
  // row for the channel.
  if (!FileExists(strChannelPath)) {
    CXmlFile::CreateEmptyIfMissing(strChannelPath, kRoot);
    TiXmlDocument master;
    if (TiXmlElement* pMaster = LoadRoot(strMasterPath, master)) {
      // The master row carries the start time and name of the channel's first snapshot that day.
      AppendRow(pMaster, qwStartTime, nullptr, strDeviceMAC, strDeviceIp, strChannelKey, strSnapName);
      CXmlFile::Save(strMasterPath, master);
    }
  }
  TiXmlDocument channel;
  TiXmlElement* pChannel = LoadRoot(strChannelPath, channel);
  // A channel file that no longer reads (left empty or cut short by a write that did not finish)
  // is started anew, as the day list is: the snapshot is entered instead of lost from the index.
  if (pChannel == nullptr) pChannel = CXmlFile::Reset(channel, kRoot);
  AppendRow(pChannel, qwStartTime, &qwEndTime, strDeviceMAC, strDeviceIp, strChannelKey, strSnapName);
  CXmlFile::Save(strChannelPath, channel);
}

std::vector<std::string> CSnapshotIndex::Days() const {
  std::vector<std::string> vecDays;
  TiXmlDocument days;
  if (const TiXmlElement* pDays = LoadRoot(m_strFolder + "/SnapFileInfo.xml", days)) {
    for (const TiXmlElement* pRow = pDays->FirstChildElement("RowData"); pRow != nullptr;
         pRow = pRow->NextSiblingElement("RowData")) {
      // A row without a date still gives an entry, an empty string.
      vecDays.push_back(Attribute(pRow, "date"));
    }
  }
  return vecDays;
}

std::vector<SnapshotRow> CSnapshotIndex::ChannelRows(const std::string& strDay,
                                                     const std::string& strChannelKey) const {
  std::vector<SnapshotRow> vecRows;
  TiXmlDocument channel;
  if (const TiXmlElement* pRoot = LoadRoot(DayPath(strDay, strChannelKey + ".xml"), channel)) {
    for (const TiXmlElement* pRow = pRoot->FirstChildElement("RowData"); pRow != nullptr;
         pRow = pRow->NextSiblingElement("RowData")) {
      SnapshotRow stRow;
      // strtoll gives 0 for a missing or non-numeric value, so a damaged row stays in the list and
      // the rows after it keep their positions.
      stRow.qwStartTime = std::strtoll(Attribute(pRow, "startTime").c_str(), nullptr, 10);
      stRow.qwEndTime = std::strtoll(Attribute(pRow, "endTime").c_str(), nullptr, 10);
      stRow.strDeviceMAC = Attribute(pRow, "deviceMAC");
      stRow.strDeviceIp = Attribute(pRow, "deviceip");
      stRow.strChannel = Attribute(pRow, "channel");
      stRow.strSnapName = Attribute(pRow, "snapName");
      vecRows.push_back(std::move(stRow));
    }
  }
  return vecRows;
}

bool CSnapshotIndex::MasterHasChannel(const std::string& strDay, const std::string& strChannelKey) const {
  TiXmlDocument master;
  if (const TiXmlElement* pRoot = LoadRoot(DayPath(strDay, "master.xml"), master)) {
    for (const TiXmlElement* pRow = pRoot->FirstChildElement("RowData"); pRow != nullptr;
         pRow = pRow->NextSiblingElement("RowData")) {
      // The key is compared as it was stored, not in the form DayPath gives it for a file name.
      if (Attribute(pRow, "channel") == strChannelKey) return true;
    }
  }
  return false;
}

}  // namespace Orvane
