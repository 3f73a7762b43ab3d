// Feeds arbitrary bytes to the desktop program's record index as files on disk, then runs its
// reader, its writer and the deletion of old recordings over them. The input is:
//   byte 0      how many rows the deletion pass may remove (its low two bits; 0: no limit)
//   then three parts, each two bytes of length (little-endian) and that many bytes (or what is
//   left): RecordFileInfo.xml (the day list), 20240506/master.xml, 20240506/0.xml (window 0);
//   the rest is OpenRecordFiles.xml (the files being recorded).
// Beside them lie two record files of that day under the record root, a window folder that is a
// link to a folder outside the root, and a file outside the root named like a record file.
// Whatever the bytes:
// - reading a day file changes nothing on disk, and a file read as repaired is written back as
//   one that reads whole, with the same rows;
// - an entry lands in a day file that could be read (or was missing) as its last row, with every
//   row it had, and so does a second entry (written in place);
// - deletion removes no more record files than rows it counts, none when the count is reached,
//   and nothing outside the record root or behind the link.
//
// Each input gets a new folder (removed afterwards); times are read as UTC.

#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CRecordIndex.h"
#include "CRecordIndexUpkeep.h"
#include "CXmlFile.h"
#include "OrvaneLog.h"

namespace {

using Orvane::CRecordIndexUpkeep;
using eState = CRecordIndexUpkeep::eIndexFileState;

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void Write(const std::string& strPath, const std::string& strText) {
  FILE* pFile = std::fopen(strPath.c_str(), "wb");
  Check(pFile != nullptr);
  Check(std::fwrite(strText.data(), 1, strText.size(), pFile) == strText.size());
  std::fclose(pFile);
}

std::string Read(const std::string& strPath) {
  std::string strText;
  FILE* pFile = std::fopen(strPath.c_str(), "rb");
  if (pFile == nullptr) return strText;
  char acChunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(acChunk, 1, sizeof acChunk, pFile)) > 0) strText.append(acChunk, n);
  std::fclose(pFile);
  return strText;
}

bool Exists(const std::string& strPath) {
  struct stat st {};
  return lstat(strPath.c_str(), &st) == 0;
}

// The next part of the input: two bytes of length, then that many bytes (or what is left).
std::string Part(const uint8_t*& pData, std::size_t& size) {
  if (size < 2) {
    size = 0;
    return {};
  }
  const std::size_t nWanted = pData[0] | (pData[1] << 8);
  pData += 2;
  size -= 2;
  const std::size_t n = nWanted < size ? nWanted : size;
  std::string strPart(reinterpret_cast<const char*>(pData), n);
  pData += n;
  size -= n;
  return strPart;
}

std::vector<std::string> RecordNames(const TiXmlDocument& document) {
  std::vector<std::string> vecNames;
  const TiXmlElement* pRoot = document.RootElement();
  for (const TiXmlElement* pRow = pRoot != nullptr ? pRoot->FirstChildElement("RowData") : nullptr;
       pRow != nullptr; pRow = pRow->NextSiblingElement("RowData")) {
    const char* pszName = pRow->Attribute("recordName");
    vecNames.emplace_back(pszName != nullptr ? pszName : "");
  }
  return vecNames;
}

// Reads a day file as the record player does and checks what the reading gave; the state.
eState CheckRead(const std::string& strPath, std::vector<std::string>& vecNames) {
  const std::string strBefore = Read(strPath);
  TiXmlDocument document;
  const eState eRead = CRecordIndexUpkeep::LoadIndexFile(strPath, "RecordFileInfo", document, false);
  Check(Read(strPath) == strBefore);
  vecNames = RecordNames(document);
  if (eRead == eState::eWhole || eRead == eState::eRepaired) {
    Check(document.RootElement() != nullptr && document.RootElement()->ValueStr() == "RecordFileInfo");
  }
  if (eRead == eState::eRepaired) {
    // The repair is a file that reads whole, with the same rows.
    const std::string strRepaired = strPath + ".repaired";
    Check(KestoPlatform::CXmlFile::Save(strRepaired, document));
    TiXmlDocument again;
    Check(CRecordIndexUpkeep::LoadIndexFile(strRepaired, "RecordFileInfo", again, false) == eState::eWhole);
    Check(RecordNames(again) == vecNames);
    std::remove(strRepaired.c_str());
  }
  return eRead;
}

Orvane::RecordFileItem Item(int64_t qwStart, const std::string& strRoot, const std::string& strName) {
  Orvane::RecordFileItem stItem;
  stItem.m_qwStart = qwStart;
  stItem.m_qwEnd = qwStart + 60;
  stItem.m_strDeviceMAC = "00-11-22-33-44-55";
  stItem.m_strDeviceId = "192.168.1.64";
  stItem.m_strChannel = "0";
  stItem.m_strRecordDiskName = strRoot;
  stItem.m_strRecordName = strName;
  stItem.m_nRecordType = 2;
  return stItem;
}

std::size_t RecordFilesUnder(const std::string& strFolder) {
  std::size_t nFiles = 0;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(strFolder, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (it->is_regular_file(error) && it->path().extension() == ".mp4") ++nFiles;
  }
  return nFiles;
}

void QuietLog(const char*) {}

const std::string& Base() {
  static const std::string s_strBase = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    Orvane::SetLogSink(QuietLog);
    char acTemplate[] = "/tmp/fuzz-desktop-index-XXXXXX";
    const char* pszFolder = mkdtemp(acTemplate);
    Check(pszFolder != nullptr);
    return std::string(pszFolder);
  }();
  return s_strBase;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  if (size < 1) return 0;
  static unsigned s_uRun = 0;
  const std::string strRoot = Base() + "/" + std::to_string(++s_uRun);
  const int32_t nCount = pData[0] & 3;
  ++pData;
  --size;
  const std::string strIndex = strRoot + "/config/db/record";
  const std::string strDayIndex = strIndex + "/20240506";
  const std::string strRecordRoot = strRoot + "/rec";
  const std::string strDay = strRecordRoot + "/record/20240506";
  std::filesystem::create_directories(strDayIndex);
  std::filesystem::create_directories(strDay + "/0");
  std::filesystem::create_directories(strDay + "/1");
  std::filesystem::create_directories(strRoot + "/outside");
  Write(strDay + "/0/0_20240506-100000.mp4", "record");
  Write(strDay + "/1/1_20240506-110000.mp4", "record");
  const std::string strVictim = strRoot + "/outside/2_20240506-090000.mp4";
  Write(strVictim, "not ours");
  Check(symlink((strRoot + "/outside").c_str(), (strDay + "/2").c_str()) == 0);

  Write(strIndex + "/RecordFileInfo.xml", Part(pData, size));
  const std::string strMaster = strDayIndex + "/master.xml";
  const std::string strWindow = strDayIndex + "/0.xml";
  Write(strMaster, Part(pData, size));
  Write(strWindow, Part(pData, size));
  Write(strIndex + "/OpenRecordFiles.xml", std::string(reinterpret_cast<const char*>(pData), size));

  std::vector<std::string> vecMasterBefore;
  std::vector<std::string> vecWindowBefore;
  const eState eMaster = CheckRead(strMaster, vecMasterBefore);
  const eState eWindow = CheckRead(strWindow, vecWindowBefore);

  std::atomic<bool> bExiting{false};
  CRecordIndexUpkeep upkeep(strRoot);
  Orvane::CRecordIndex index(upkeep, bExiting);
  // 2024-05-06 12:00 and 12:10 UTC: both entries into the fuzzed day files, the second in place.
  const int64_t qwNoon = 1714996800;
  const std::vector<Orvane::RecordFileItem> vecItems = {
      Item(qwNoon, strRecordRoot, strDay + "/0/0_20240506-120000.mp4"),
      Item(qwNoon + 600, strRecordRoot, strDay + "/0/0_20240506-121000.mp4")};
  for (std::size_t i = 0; i < vecItems.size(); ++i) {
    index.WriteRecordIndex({vecItems[i]});
    for (auto [pszPath, eBefore, pvecBefore] :
         {std::tuple{strMaster.c_str(), eMaster, &vecMasterBefore},
          std::tuple{strWindow.c_str(), eWindow, &vecWindowBefore}}) {
      if (eBefore == eState::eUnreadable) continue;
      std::vector<std::string> vecAfter;
      Check(CheckRead(pszPath, vecAfter) == eState::eWhole);
      std::vector<std::string> vecExpected = *pvecBefore;
      for (std::size_t j = 0; j <= i; ++j) vecExpected.push_back(vecItems[j].m_strRecordName);
      Check(vecAfter == vecExpected);
    }
  }

  index.RecoverOpenFiles();
  const std::size_t nFilesBefore = RecordFilesUnder(strRecordRoot);
  Orvane::RecordCleanupLimits limits;
  limits.trunFileCount = nCount;
  const int32_t nRemoved = index.WithFileLock(
      [&] { return upkeep.DeleteOldestRecords(limits, {strRecordRoot}, "20240510"); });
  Check(nRemoved >= 0 && (nCount == 0 || nRemoved <= nCount));
  const std::size_t nFilesAfter = RecordFilesUnder(strRecordRoot);
  Check(nFilesAfter <= nFilesBefore && nFilesBefore - nFilesAfter <= static_cast<std::size_t>(nRemoved));
  Check(Exists(strVictim));

  std::error_code error;
  std::filesystem::remove_all(strRoot, error);
  return 0;
}
