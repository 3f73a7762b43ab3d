/*
 * Reads and edits an XML list of rows, each tying a source (srcMAC and nSrcDevChannel) to an end
 * time and an on/off flag. Every call loads the document afresh and keeps nothing between calls.
 * SetEnabled, Remove and RenameDevice pass a per-row function to ChangeRows, which does the
 * loading, walking and saving; SaveLinkage has its own path because it may have to create the file
 * or the row. The writers refuse a path that is not absolute, while Load does not check it.
 */
#include "CMotionLinkageFile.h"

#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "CSettingsFile.h"
#include "CXmlFile.h"

using KestoPlatform::CXmlFile;

namespace Orvane {

namespace {

constexpr const char* kRoot = "MotionRecordInfo";
constexpr const char* kRow = "MotionRecord";

bool IsAbsolute(const std::string& strPath) { return !strPath.empty() && strPath[0] == '/'; }

// TinyXML gives null for an absent attribute; the empty text lets callers build or compare a
// std::string without a test. The pointer belongs to the element, so use it before that attribute
// is set again or the row is removed.
const char* Text(const TiXmlElement* pElement, const char* pszName) {
  const char* pszValue = pElement->Attribute(pszName);
  return pszValue != nullptr ? pszValue : "";
}

// A missing or non-numeric channel reads as 0, so such a row matches a source with the same srcMAC
// and channel 0.
LinkageSource SourceOf(const TiXmlElement* pRow) {
  return {Text(pRow, "srcMAC"), CSettingsFile::AtoiText(Text(pRow, "nSrcDevChannel"))};
}

bool IsOneOf(const LinkageSource& stSource, const std::vector<LinkageSource>& vecSources) {
  return std::find(vecSources.begin(), vecSources.end(), stSource) != vecSources.end();
}

// Loads the file, lets the function change the rows and saves it when anything changed.
bool ChangeRows(const std::string& strPath,
                const std::function<bool(TiXmlElement* pRoot, TiXmlElement* pRow)>& fnChange) {
  if (!IsAbsolute(strPath)) return false;
  TiXmlDocument document;
  if (!CXmlFile::Load(strPath, document)) return false;
  TiXmlElement* pRoot = CXmlFile::Root(document, kRoot);
  if (pRoot == nullptr) return false;
  bool bChanged = false;
  TiXmlElement* pRow = pRoot->FirstChildElement(kRow);
  while (pRow != nullptr) {
    // Taken before the callback runs, because Remove deletes the row and its sibling link with it.
    TiXmlElement* pNext = pRow->NextSiblingElement(kRow);
    // The call stands left of || so that it runs for each row; the other way round, the walk would
    // stop changing rows after the first change.
    bChanged = fnChange(pRoot, pRow) || bChanged;
    pRow = pNext;
  }
  // No matching row is a success and leaves the file unwritten.
  return !bChanged || CXmlFile::Save(strPath, document);
}

}  // namespace

bool CMotionLinkageFile::Load(const std::string& strPath, std::vector<MotionLinkage>& vecRows) {
  // Cleared before anything can fail, so a false return leaves no rows of an earlier call.
  vecRows.clear();
  TiXmlDocument document;
  if (!CXmlFile::Load(strPath, document)) return false;
  TiXmlElement* pRoot = CXmlFile::Root(document, kRoot);
  if (pRoot == nullptr) return false;
  for (TiXmlElement* pRow = pRoot->FirstChildElement(kRow); pRow != nullptr;
       pRow = pRow->NextSiblingElement(kRow)) {
    MotionLinkage stRow;
    stRow.strSrcMAC = Text(pRow, "srcMAC");
    stRow.nSrcDevChannel = CSettingsFile::AtoiText(Text(pRow, "nSrcDevChannel"));
    stRow.strEndTime = Text(pRow, "endTime");
    // Both forms are kept: "90" gives the text "90" and the number 90, an absent endTime gives ""
    // and 0.
    stRow.nEndTimeSeconds = CSettingsFile::AtoiText(stRow.strEndTime.c_str());
    stRow.bEnabled = std::string(Text(pRow, "enable")) == "1";
    vecRows.push_back(stRow);
  }
  return true;
}

// Keeps file order and drops repeats: rows A/0 on, B/1 off, A/0 on give just A/0. One enabled row
// is enough to list a source, even when another row of it is off.
std::vector<std::pair<std::string, int32_t>> CMotionLinkageFile::EnabledSources(
    const std::vector<MotionLinkage>& vecRows) {
  std::vector<std::pair<std::string, int32_t>> vecSources;
  for (const MotionLinkage& stRow : vecRows) {
    if (!stRow.bEnabled) continue;
    const std::pair<std::string, int32_t> stSource(stRow.strSrcMAC, stRow.nSrcDevChannel);
    if (std::find(vecSources.begin(), vecSources.end(), stSource) == vecSources.end()) {
      vecSources.push_back(stSource);
    }
  }
  return vecSources;
}

LinkageSaveResult CMotionLinkageFile::SaveLinkage(const std::string& strPath,
                                                  const LinkageSource& stSource,
                                                  int32_t nEndTimeSeconds, bool bEnabled) {
  LinkageSaveResult stResult;
  if (!IsAbsolute(strPath)) return stResult;
  TiXmlDocument document;
  // Stays null both when loading fails and when the root has another name; either way the list is
  // started anew below.
  TiXmlElement* pRoot = nullptr;
  if (CXmlFile::Load(strPath, document)) pRoot = CXmlFile::Root(document, kRoot);
  if (pRoot == nullptr) {
    // A file that is there but cannot be read keeps its content aside; the linkages start anew.
    if (access(strPath.c_str(), F_OK) == 0 && !CXmlFile::SetAside(strPath)) return stResult;
    pRoot = CXmlFile::Reset(document, kRoot);
  }
  TiXmlElement* pFound = nullptr;
  for (TiXmlElement* pRow = pRoot->FirstChildElement(kRow); pRow != nullptr && pFound == nullptr;
       pRow = pRow->NextSiblingElement(kRow)) {
    // The first matching row wins and ends the loop; later duplicates of the source keep their
    // values.
    if (SourceOf(pRow) == stSource) pFound = pRow;
  }
  if (pFound == nullptr) {
    pFound = new TiXmlElement(kRow);
    pFound->SetAttribute("srcMAC", stSource.strSrcMAC);
    pFound->SetAttribute("nSrcDevChannel", stSource.nSrcDevChannel);
    // The document owns the new element from here on, so it is not deleted in this function.
    pRoot->LinkEndChild(pFound);
    stResult.bNewRow = true;
  } else {
    // Must be read before enable is overwritten below.
    stResult.strPreviousEnable = Text(pFound, "enable");
  }
  pFound->SetAttribute("endTime", nEndTimeSeconds);
  pFound->SetAttribute("enable", bEnabled ? 1 : 0);
  // bNewRow and strPreviousEnable are filled before this, so they describe the file only when
  // bSaved is true.
  stResult.bSaved = CXmlFile::Save(strPath, document);
  return stResult;
}

bool CMotionLinkageFile::SetEnabled(const std::string& strPath,
                                    const std::vector<LinkageSource>& vecSources, bool bEnabled,
                                    std::vector<LinkageSource>& vecChanged) {
  vecChanged.clear();
  return ChangeRows(strPath, [&](TiXmlElement*, TiXmlElement* pRow) {
    const LinkageSource stSource = SourceOf(pRow);
    const bool bOn = std::string(Text(pRow, "enable")) == "1";
    // Anything but "1" counts as off, so switching off a row with an empty enable changes nothing
    // and does not report it.
    if (!IsOneOf(stSource, vecSources) || bOn == bEnabled) return false;
    pRow->SetAttribute("enable", bEnabled ? 1 : 0);
    // Noted before the save: after a false return the list can still name sources whose change
    // never reached the file. Two changed rows of one source give two entries.
    vecChanged.push_back(stSource);
    return true;
  });
}

bool CMotionLinkageFile::Remove(const std::string& strPath,
                                const std::vector<LinkageSource>& vecSources,
                                std::vector<LinkageSource>& vecRemoved) {
  vecRemoved.clear();
  return ChangeRows(strPath, [&](TiXmlElement* pRoot, TiXmlElement* pRow) {
    const LinkageSource stSource = SourceOf(pRow);
    if (!IsOneOf(stSource, vecSources)) return false;
    vecRemoved.push_back(stSource);
    // RemoveChild deletes the element, so pRow must not be used after this.
    pRoot->RemoveChild(pRow);
    return true;
  });
}

bool CMotionLinkageFile::RenameDevice(const std::string& strPath, const std::string& strOldMAC,
                                      const std::string& strNewMAC, std::size_t& nChanged) {
  nChanged = 0;
  // No file: no linkage to carry over.
  if (IsAbsolute(strPath) && access(strPath.c_str(), F_OK) != 0 && errno == ENOENT) return true;
  // nChanged counts rows changed in memory, so it can be above 0 when the save fails and the
  // result is false.
  return ChangeRows(strPath, [&](TiXmlElement*, TiXmlElement* pRow) {
    if (strOldMAC != Text(pRow, "srcMAC")) return false;
    pRow->SetAttribute("srcMAC", strNewMAC);
    ++nChanged;
    return true;
  });
}

}  // namespace Orvane
