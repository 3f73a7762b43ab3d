// Feeds arbitrary bytes to the readers of the record and snapshot indexes on disk (the XML files
// under config/db that the desktop program writes and the record player reads). The first byte
// picks the index: the record index as the record player reads it (days, a day's channels, a
// channel's files and the day's spans on the time bar) or the snapshot index (days, a channel's
// snapshots, the day's master rows, then one snapshot entered). The rest is cut into the three
// files of one day by two-byte lengths: the day list, the day's master.xml and a channel's file.
// Whatever a reader accepts stays within its bounds: a channel names its file only as decimal
// digits, a file's rows come sorted with their start before their end, a span lies within the day,
// and an entered snapshot reads back as the last row of its channel.
//
// Each input gets a new folder (removed afterwards); times are read as UTC.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "CSnapshotIndex.h"
#include "DaySpans.h"
#include "RecordIndexReader.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

constexpr const char* kDay = "20240506";
constexpr const char* kChannel = "1";

void Write(const std::string& strPath, const uint8_t* pData, std::size_t size) {
  FILE* pFile = std::fopen(strPath.c_str(), "wb");
  Check(pFile != nullptr);
  Check(std::fwrite(pData, 1, size, pFile) == size);
  std::fclose(pFile);
}

// The next part of the input: two bytes of length, then that many bytes (or what is left).
std::vector<uint8_t> Part(const uint8_t*& pData, std::size_t& size) {
  if (size < 2) {
    size = 0;
    return {};
  }
  const std::size_t nWanted = pData[0] | (pData[1] << 8);
  pData += 2;
  size -= 2;
  const std::size_t n = nWanted < size ? nWanted : size;
  std::vector<uint8_t> vecPart(pData, pData + n);
  pData += n;
  size -= n;
  return vecPart;
}

bool IsDigits(const std::string& strText) {
  if (strText.empty()) return false;
  for (char c : strText) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void CheckSpan(const Ostrel::RecordSpan& stSpan) {
  for (int nHour : {stSpan.m_nStartHour, stSpan.m_nEndHour}) Check(nHour >= 0 && nHour <= 23);
  for (int nMinute : {stSpan.m_nStartMinute, stSpan.m_nEndMinute, stSpan.m_nStartSecond, stSpan.m_nEndSecond}) {
    Check(nMinute >= 0 && nMinute <= 59);
  }
  const int nStart = stSpan.m_nStartHour * 3600 + stSpan.m_nStartMinute * 60 + stSpan.m_nStartSecond;
  const int nEnd = stSpan.m_nEndHour * 3600 + stSpan.m_nEndMinute * 60 + stSpan.m_nEndSecond;
  Check(nStart <= nEnd);
}

void ReadRecordIndex(const std::string& strFolder) {
  const Ostrel::CRecordIndexReader reader(strFolder);
  std::vector<std::string> vecDays = reader.Days();
  vecDays.push_back(kDay);
  for (const std::string& strDay : vecDays) {
    const std::vector<std::string> vecChannels = reader.Channels(strDay);
    for (std::size_t i = 0; i < vecChannels.size(); ++i) {
      Check(IsDigits(vecChannels[i]));
      for (std::size_t j = 0; j < i; ++j) Check(vecChannels[j] != vecChannels[i]);
    }
    int64_t qwStart = 0;
    reader.FirstStart(strDay, &qwStart);
  }
  const std::vector<Ostrel::IndexRow> vecRows = reader.ChannelRows(kDay, kChannel);
  for (std::size_t i = 0; i < vecRows.size(); ++i) {
    Check(vecRows[i].m_qwStart <= vecRows[i].m_qwEnd);
    if (i > 0) Check(vecRows[i - 1].m_qwStart <= vecRows[i].m_qwStart);
  }
  const Ostrel::DaySpans stSpans = Ostrel::LoadDaySpans(reader, Ostrel::CalendarDate{2024, 5, 6});
  for (const std::vector<Ostrel::RecordSpan>& vecSpans : stSpans.m_arrByType) {
    for (const Ostrel::RecordSpan& stSpan : vecSpans) CheckSpan(stSpan);
  }
}

void ReadSnapshotIndex(const std::string& strRoot) {
  Orvane::CSnapshotIndex index(strRoot);
  std::vector<std::string> vecDays = index.Days();
  vecDays.push_back(kDay);
  for (const std::string& strDay : vecDays) {
    index.ChannelRows(strDay, kChannel);
    index.MasterHasChannel(strDay, kChannel);
  }
  // 2024-05-06 12:00:00 UTC.
  const int64_t qwTaken = 1714996800;
  index.InitSnapshotIndex();
  index.AddSnapshotIndexRow(qwTaken, qwTaken * 1000, "AA:BB", "127.0.0.1", kChannel, "snap.bmp");
  const std::vector<Orvane::SnapshotRow> vecRows = index.ChannelRows(kDay, kChannel);
  Check(!vecRows.empty());
  const Orvane::SnapshotRow& stLast = vecRows.back();
  Check(stLast.qwStartTime == qwTaken && stLast.strSnapName == "snap.bmp" && stLast.strChannel == kChannel);
  const std::vector<std::string> vecAfter = index.Days();
  bool bListed = false;
  for (const std::string& strDay : vecAfter) bListed = bListed || strDay == kDay;
  Check(bListed);
}

const std::string& Base() {
  static const std::string s_strBase = [] {
    setenv("TZ", "UTC", 1);
    tzset();
    char acTemplate[] = "/tmp/fuzz-indexes-XXXXXX";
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
  const bool bSnapshots = (pData[0] & 1) != 0;
  ++pData;
  --size;
  // The record index lies in config/db/record, the snapshot index in config/db/snap of the root.
  const std::string strFolder = strRoot + (bSnapshots ? "/config/db/snap" : "/config/db/record");
  std::filesystem::create_directories(strFolder + "/" + kDay);
  const std::vector<uint8_t> vecDays = Part(pData, size);
  const std::vector<uint8_t> vecMaster = Part(pData, size);
  const std::vector<uint8_t> vecChannel(pData, pData + size);
  Write(strFolder + (bSnapshots ? "/SnapFileInfo.xml" : "/RecordFileInfo.xml"), vecDays.data(), vecDays.size());
  Write(strFolder + "/" + kDay + "/master.xml", vecMaster.data(), vecMaster.size());
  Write(strFolder + "/" + kDay + "/" + kChannel + ".xml", vecChannel.data(), vecChannel.size());
  if (bSnapshots) {
    ReadSnapshotIndex(strRoot);
  } else {
    ReadRecordIndex(strFolder);
  }
  std::error_code error;
  std::filesystem::remove_all(strRoot, error);
  return 0;
}
