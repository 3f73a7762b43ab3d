// Feeds arbitrary bytes to the readers of the desktop program's files (device list, settings,
// record plans, motion linkages, logs, record disks, default device account), to the opening of
// a sealed password and to Base64 decoding. The first byte picks the reader; the rest is the
// file (or the text). Whatever a reader accepts must stay within its bounds: a slot index within
// the 108 windows, a plan grid of 336 bytes, a decoded Base64 text within its buffer.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Base64Text.h"
#include "CDefaultDeviceAccount.h"
#include "CDeviceListFile.h"
#include "CLogStore.h"
#include "CMotionLinkageFile.h"
#include "CRecordDiskMapFile.h"
#include "CRecordPlanFile.h"
#include "CSecretBox.h"
#include "CSettingsFile.h"
#include "IClock.h"
#include "OrvaneLog.h"

namespace {

void Quiet(const char*) {}

struct tagPlace {
  std::string strFolder;
  KestoPlatform::CSecretBox* pSecrets = nullptr;
};

const tagPlace& Place() {
  static const tagPlace s_place = [] {
    tagPlace stPlace;
    char acTemplate[] = "/tmp/fuzz-desktop-XXXXXX";
    stPlace.strFolder = mkdtemp(acTemplate);
    stPlace.pSecrets = new KestoPlatform::CSecretBox(stPlace.strFolder + "/key/secret.key");
    std::string strSealed;
    stPlace.pSecrets->Seal("seed", strSealed);
    Orvane::SetLogSink(&Quiet);
    return stPlace;
  }();
  return s_place;
}

bool Write(const std::string& strPath, const uint8_t* pbyData, std::size_t nSize) {
  FILE* pFile = std::fopen(strPath.c_str(), "wb");
  if (pFile == nullptr) return false;
  const bool bOk = std::fwrite(pbyData, 1, nSize, pFile) == nSize;
  std::fclose(pFile);
  return bOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pbyData, std::size_t nSize) {
  if (nSize < 1) return 0;
  const tagPlace& stPlace = Place();
  // Every input starts from an empty folder: files an earlier input left (a log day, a record
  // folder, a settings file set aside) would make what one input does depend on the ones before.
  const std::string strFolder = stPlace.strFolder + "/input";
  std::error_code error;
  std::filesystem::remove_all(strFolder, error);
  std::filesystem::create_directory(strFolder, error);
  const uint8_t bySelector = pbyData[0];
  ++pbyData;
  --nSize;
  const std::string strText(reinterpret_cast<const char*>(pbyData), nSize);
  switch (bySelector % 9) {
    case 0: {
      const std::string strPath = strFolder + "/DeviceInfo.xml";
      if (!Write(strPath, pbyData, nSize)) return 0;
      Orvane::ChannelRecordTable table;
      const int nRows = Orvane::CDeviceListFile::Load(strPath, table, *stPlace.pSecrets);
      if (nRows < 0) std::abort();
      for (std::size_t i = 0; i < table.size(); ++i) {
        // A loaded slot's channel text names that slot.
        if (!table[i].m_strChannel.empty() &&
            Orvane::CSettingsFile::AtoiText(table[i].m_strChannel.c_str()) != static_cast<int>(i + 1)) {
          std::abort();
        }
      }
      break;
    }
    case 1: {
      const std::string strPath = strFolder + "/Config.xml";
      if (!Write(strPath, pbyData, nSize)) return 0;
      Orvane::CRuntimeSettings settings;
      Orvane::CSettingsFile::ReadControlPanelStart(strPath, strFolder + "/config", settings);
      Orvane::CSettingsFile::ReadMainWindowStart(strPath, settings);
      Orvane::ConfigLogin stLogin;
      Orvane::CSettingsFile::ReadLogin(strPath, stLogin);
      Orvane::CSettingsFile::ReadSnapshotRoot(strPath, strFolder);
      std::vector<Orvane::ConfigValue> vecValues = {{"Path", "snapPath", "/s"}, {"Record", "diskReserve", "5"},
                                                    {"SyncTime", "hour", "1"}};
      Orvane::CSettingsFile::Write(strPath, vecValues);
      break;
    }
    case 2: {
      const std::string strPath = strFolder + "/RecordTimeInfo.xml";
      if (!Write(strPath, pbyData, nSize)) return 0;
      const std::vector<Orvane::RecordPlanEntry> vecPlans = Orvane::CRecordPlanFile::Load(strPath);
      for (const Orvane::RecordPlanEntry& stEntry : vecPlans) {
        if (stEntry.abyGrid.size() != Orvane::RecordPlanEntry::kSlots) std::abort();
      }
      Orvane::CRecordPlanFile::Save(strPath, vecPlans);
      Orvane::CRecordPlanFile::RemoveFirstRow(strPath, "AA", 0);
      break;
    }
    case 3: {
      const std::string strPath = strFolder + "/MotionRecordInfo.xml";
      if (!Write(strPath, pbyData, nSize)) return 0;
      std::vector<Orvane::MotionLinkage> vecRows;
      Orvane::CMotionLinkageFile::Load(strPath, vecRows);
      Orvane::CMotionLinkageFile::EnabledSources(vecRows);
      std::vector<Orvane::LinkageSource> vecChanged;
      Orvane::CMotionLinkageFile::SetEnabled(strPath, {{"AA", 0}}, true, vecChanged);
      Orvane::CMotionLinkageFile::SaveLinkage(strPath, {"BB", 1}, 30, true);
      break;
    }
    case 4: {
      // Half the input is the index, half the day file.
      const std::string strLogFolder = strFolder + "/log";
      mkdir(strLogFolder.c_str(), 0755);
      mkdir((strLogFolder + "/20240506").c_str(), 0755);
      const std::size_t nHalf = nSize / 2;
      if (!Write(strLogFolder + "/LogFileInfo.xml", pbyData, nHalf) ||
          !Write(strLogFolder + "/20240506/log.xml", pbyData + nHalf, nSize - nHalf)) {
        return 0;
      }
      Orvane::CLogStore log(strLogFolder);
      for (const std::string& strDay : log.Days()) {
        std::vector<Orvane::LogRow> vecRows;
        log.ReadDay(strDay, vecRows);
      }
      log.Write("u", 1714996800, 22, "x");
      log.Write("u", 1714996801, 23, "y");
      std::vector<Orvane::LogRow> vecRows;
      log.ReadDay("20240506", vecRows);
      // Whatever the day file held (cut short, damaged, no day file at all), the two rows went
      // in and are its last ones: the first loaded and wrote the file whole, the second went in
      // place.
      if (!log.ReadDay(Orvane::DayKey(1714996800), vecRows) || vecRows.size() < 2 ||
          vecRows[vecRows.size() - 2].strOptionInfo != "x" || vecRows.back().strOptionInfo != "y" ||
          vecRows.back().nOption != 23 || vecRows.back().qwTime != 1714996801) {
        std::abort();
      }
      break;
    }
    case 5: {
      const std::string strPath = strFolder + "/RecordDiskMapInfo.xml";
      if (!Write(strPath, pbyData, nSize)) return 0;
      std::string strRecordPath;
      std::vector<std::string> vecDisks;
      Orvane::CRecordDiskMapFile::Load(strPath, strRecordPath, vecDisks);
      if (!strRecordPath.empty() && strRecordPath[0] != '/') std::abort();
      break;
    }
    case 6: {
      const std::string strPath = strFolder + "/DefaultDeviceAccount.xml";
      if (!Write(strPath, pbyData, nSize)) return 0;
      Orvane::CDefaultDeviceAccount::ReadPassword(strPath, *stPlace.pSecrets);
      break;
    }
    case 7: {
      std::string strPlain;
      const auto eResult = stPlace.pSecrets->Open(strText, strPlain);
      if (eResult != KestoPlatform::CSecretBox::eOpenResult::eOpened && !strPlain.empty()) std::abort();
      KestoPlatform::CSecretBox::IsSealed(strText);
      break;
    }
    case 8: {
      // Zero-terminated as the readers hand their texts over.
      const std::string strBase64(strText.c_str());
      uint8_t abyGrid[Orvane::RecordPlanEntry::kSlots + 1];
      std::memset(abyGrid, 0xEE, sizeof abyGrid);
      const int nDecoded = Orvane::Base64Decode(strBase64.c_str(), abyGrid, Orvane::RecordPlanEntry::kSlots);
      if (nDecoded < 0 || nDecoded > static_cast<int>(Orvane::RecordPlanEntry::kSlots)) std::abort();
      // The byte past the buffer's capacity is never written.
      if (abyGrid[Orvane::RecordPlanEntry::kSlots] != 0xEE) std::abort();
      if (strBase64.size() >= 4) {
        uint8_t abyGroup[3];
        Orvane::Base64DecodeBlock(strBase64.c_str(), abyGroup);
      }
      break;
    }
  }
  return 0;
}
