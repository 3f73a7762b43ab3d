// Writes a recorded day for the record player into a data root: per channel, record files of the
// virtual device's media and the record index entries the desktop program's writer makes.
//   OstrelTestDay <data root> <YYYYMMDD> <channels> [minutes per file]
// Channel c records from 10:00:00 + 10 c seconds for the given length, pauses 3 minutes and records
// the same length again (local time), so the day has gaps and channels starting at different times.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "CRecordIndex.h"
#include "CRecordIndexUpkeep.h"
#include "CRecordingGenerator.h"
#include "PlayClock.h"
#include "RecordFileWriter.h"

// Longer than any file: each file is one segment (segments otherwise end at multiples of their
// length counted from 1970).
constexpr uint64_t kOneSegmentMs = 24ull * 3600 * 1000;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <data root> <YYYYMMDD> <channels> [minutes per file]\n", argv[0]);
    return 2;
  }
  const std::string strRoot = argv[1];
  const std::string strDay = argv[2];
  const int nChannels = std::atoi(argv[3]);
  const int nMinutes = argc > 4 ? std::atoi(argv[4]) : 2;
  const int nYear = std::atoi(strDay.substr(0, 4).c_str());
  const int nMonth = std::atoi(strDay.substr(4, 2).c_str());
  const int nDayOfMonth = std::atoi(strDay.substr(6, 2).c_str());
  Orvane::CRecordIndexUpkeep upkeep(strRoot);
  Orvane::RecordCleanupLimits limits;
  upkeep.InitRecordIndexFiles(limits);
  std::atomic<bool> bExiting{false};
  Orvane::CRecordIndex index(upkeep, bExiting);
  const std::string strFolder = strRoot + "/record";
  mkdir(strFolder.c_str(), 0755);
  for (int nChannel = 0; nChannel < nChannels; ++nChannel) {
    for (int nPiece = 0; nPiece < 2; ++nPiece) {
      const int64_t qwStart =
          Ostrel::ClockTime(nYear, nMonth, nDayOfMonth, Ostrel::BarTime{10, 0, 0, 0}) +
          nChannel * 10 + nPiece * (nMinutes + 3) * 60;
      auto settings = DeviceSimMedia::MediaSourceSettings::SubStream(static_cast<uint32_t>(nChannel));
      const auto vecSegments = DeviceSimMedia::CRecordingGenerator::Generate(
          settings, static_cast<uint64_t>(qwStart) * 1000,
          static_cast<uint64_t>(qwStart + nMinutes * 60) * 1000, kOneSegmentMs);
      if (vecSegments.empty()) return 1;
      const auto& segment = *vecSegments.front();
      const std::string strPath = strFolder + "/" + segment.Info().strName;
      std::string strError;
      if (!DeviceSimMedia::WriteRecordFile(segment, strPath, &strError)) {
        std::fprintf(stderr, "%s\n", strError.c_str());
        return 1;
      }
      Orvane::RecordFileItem stItem;
      stItem.m_qwStart = static_cast<int64_t>(segment.StartMs() / 1000);
      stItem.m_qwEnd = static_cast<int64_t>(segment.EndMs() / 1000);
      stItem.m_strDeviceMAC = "00-11-22-33-44-55";
      stItem.m_strDeviceId = "127.0.0.1";
      stItem.m_strChannel = std::to_string(nChannel);
      stItem.m_strRecordDiskName = strRoot;
      stItem.m_strRecordName = strPath;
      stItem.m_nRecordType = 1 + (nChannel + nPiece) % 3;
      index.WriteRecordIndex({stItem});
    }
  }
  return 0;
}
