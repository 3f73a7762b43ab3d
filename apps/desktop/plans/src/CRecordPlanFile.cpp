/*
 * Converts between the plan rows of an XML file and RecordPlanEntry values, and edits single rows
 * in place. Load and Save translate the week grid through Base64, swapping 0 and 2 on the way.
 * RemoveFirstRow and RenameDevice instead work on the loaded document itself, so the other rows
 * and their time texts are not decoded and encoded again.
 */
#include "CRecordPlanFile.h"

#include <sys/stat.h>
#include <tinyxml.h>

#include <cerrno>

#include "Base64Text.h"
#include "CSettingsFile.h"
#include "CXmlFile.h"

using KestoPlatform::CXmlFile;

namespace Orvane {

namespace {

const char* Text(const TiXmlElement* pElement, const char* pszName) {
  const char* pszValue = pElement->Attribute(pszName);
  return pszValue != nullptr ? pszValue : "";
}

}  // namespace

// Wednesday 14:45 gives 3 x 48 + 14 x 2 + 1 = 173; the last slot, Saturday 23:30, is 6 x 48 + 47 =
// 335. The arguments are not checked, so callers keep to days 0-6 and hours 0-23 to stay inside
// the grid.
std::size_t RecordPlanEntry::SlotOf(int nDayOfWeek, int nHour, int nMinute) {
  return static_cast<std::size_t>(nDayOfWeek * 48 + nHour * 2 + (nMinute >= 30 ? 1 : 0));
}

std::vector<RecordPlanEntry> CRecordPlanFile::Load(const std::string& strPath) {
  std::vector<RecordPlanEntry> vecPlans;
  TiXmlDocument document;
  if (!CXmlFile::Load(strPath, document)) return vecPlans;
  TiXmlElement* pRoot = CXmlFile::Root(document, "RecordTimeInfo");
  if (pRoot == nullptr) return vecPlans;
  for (TiXmlElement* pRow = pRoot->FirstChildElement("RecordTime"); pRow != nullptr;
       pRow = pRow->NextSiblingElement("RecordTime")) {
    // A fresh entry for each row starts with a zero grid, so a time text that decodes nothing
    // means no recording.
    RecordPlanEntry stEntry;
    stEntry.strMAC = Text(pRow, "MAC");
    stEntry.strName = Text(pRow, "name");
    stEntry.nDevChannel = CSettingsFile::AtoiText(Text(pRow, "nDevChannel"));
    stEntry.strEnable = Text(pRow, "enable");
    Base64Decode(Text(pRow, "time"), stEntry.abyGrid.data(), stEntry.abyGrid.size());
    for (uint8_t& byValue : stEntry.abyGrid) {
      if (byValue == 2) byValue = 0;
    }
    vecPlans.push_back(stEntry);
  }
  return vecPlans;
}

bool CRecordPlanFile::Save(const std::string& strPath,
                           const std::vector<RecordPlanEntry>& vecPlans) {
  TiXmlDocument document;
  // Starts from an empty document, so anything in the old file beyond the five attributes set
  // below is dropped.
  TiXmlElement* pRoot = CXmlFile::Reset(document, "RecordTimeInfo");
  for (const RecordPlanEntry& stEntry : vecPlans) {
    // One byte more than the grid, for the zero that ends the encoder's input.
    uint8_t abyStored[RecordPlanEntry::kSlots + 1];
    for (std::size_t i = 0; i < RecordPlanEntry::kSlots; ++i) {
      abyStored[i] = stEntry.abyGrid[i] == 0 ? 2 : stEntry.abyGrid[i];
    }
    abyStored[RecordPlanEntry::kSlots] = 0;
    // 336 / 3 x 4 = 448 characters and the terminator; 336 divides by 3, so no padding arises.
    char acTime[RecordPlanEntry::kSlots / 3 * 4 + 1];
    Base64Encode(abyStored, acTime);
    auto* pRow = new TiXmlElement("RecordTime");
    pRow->SetAttribute("MAC", stEntry.strMAC);
    pRow->SetAttribute("name", stEntry.strName);
    pRow->SetAttribute("nDevChannel", stEntry.nDevChannel);
    pRow->SetAttribute("enable", stEntry.IsEnabled() ? 1 : 0);
    pRow->SetAttribute("time", acTime);
    pRoot->LinkEndChild(pRow);
  }
  return CXmlFile::Save(strPath, document);
}

bool CRecordPlanFile::RemoveFirstRow(const std::string& strPath, const std::string& strMAC,
                                     int32_t nDevChannel) {
  TiXmlDocument document;
  if (!CXmlFile::Load(strPath, document)) return false;
  TiXmlElement* pRoot = CXmlFile::Root(document, "RecordTimeInfo");
  if (pRoot == nullptr) return false;
  for (TiXmlElement* pRow = pRoot->FirstChildElement("RecordTime"); pRow != nullptr;
       pRow = pRow->NextSiblingElement("RecordTime")) {
    if (strMAC == Text(pRow, "MAC") &&
        nDevChannel == CSettingsFile::AtoiText(Text(pRow, "nDevChannel"))) {
      // Returning at once matters: the element is deleted here, and the loop's step would read its
      // sibling.
      pRoot->RemoveChild(pRow);
      return CXmlFile::Save(strPath, document);
    }
  }
  return false;
}

bool CRecordPlanFile::RenameDevice(const std::string& strPath, const std::string& strOldMAC,
                                   const std::string& strNewMAC, std::size_t& nChanged) {
  nChanged = 0;
  TiXmlDocument document;
  if (!CXmlFile::Load(strPath, document)) {
    // No file: no plan to carry over.
    struct stat st {};
    // lstat looks at a link itself, so a link to a missing target counts as present and gives
    // false. errno is read only after lstat has failed, when it holds that call's reason.
    return lstat(strPath.c_str(), &st) != 0 && errno == ENOENT;
  }
  TiXmlElement* pRoot = CXmlFile::Root(document, "RecordTimeInfo");
  if (pRoot == nullptr) return false;
  for (TiXmlElement* pRow = pRoot->FirstChildElement("RecordTime"); pRow != nullptr;
       pRow = pRow->NextSiblingElement("RecordTime")) {
    if (strOldMAC != Text(pRow, "MAC")) continue;
    pRow->SetAttribute("MAC", strNewMAC);
    ++nChanged;
  }
  // Saved once after all rows are renamed; without a match the file is not rewritten.
  return nChanged == 0 || CXmlFile::Save(strPath, document);
}

}  // namespace Orvane
