// The record writer of StorageManager: recorders, the header cache, and the files.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "CControlLogger.h"
#include "CUserFolders.h"
#include "Channel.h"
#include "ControlUtilities.h"
#include "DVSADevice.h"
#include "DebugLogMessage.h"
#include "Preview.h"
#include "StorageManager.h"
#include "StoragePaths.h"

namespace NvrStorage {

namespace {

// Seconds tried after the start time when a file of that name exists (a file closed and a new one
// begun in the same second).
constexpr int kNameAttempts = 60;

bool HasData(const uint8_t* pbyData, uint32_t dwLength) { return pbyData != nullptr && dwLength > 0; }

const char* MonthName(int32_t nMonth) {
  static const char* const s_apszMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return nMonth >= 1 && nMonth <= 12 ? s_apszMonths[nMonth - 1] : "???";
}

std::string LogTime(int64_t llSeconds) {
  const NCL::QueryTime stTime = LocalTimeOf(llSeconds);
  return std::to_string(stTime.nYear) + "-" + MonthName(stTime.nMonth) + "-" + std::to_string(stTime.nDay) +
         " " + std::to_string(stTime.nHour) + ":" + std::to_string(stTime.nMinute) + ":" +
         std::to_string(stTime.nSecond);
}

}  // namespace

void StorageManager::StartRecord(NCL::Preview* pPreview) {
  if (pPreview == nullptr) return;
  NCL::Channel* pChannel = pPreview->GetChannel();
  NCL::Device* pDevice = pChannel != nullptr ? pChannel->GetDevice() : nullptr;
  {
    std::unique_lock<std::shared_mutex> lock(m_lockRecorders);
    if (m_mapRecorders.count(pPreview) == 0) {
      const auto* pNvr = dynamic_cast<const NCL::DVSADevice*>(pDevice);
      m_mapRecorders.emplace(
          pPreview, std::make_unique<PreviewRecorder>(DeviceKeyOf(pNvr != nullptr ? pNvr->GetMacAddress() : ""),
                                                      pChannel != nullptr ? pChannel->GetIndex() + 1 : 0));
    }
  }
  // The file opens at the next key frame; asked for outside the recorder lock, so that the
  // device's answer never holds up the media threads.
  if (pDevice != nullptr) pPreview->ForceIFrame(pDevice->GetHandle());
}

void StorageManager::StopRecord(NCL::Preview* pPreview) {
  std::unique_lock<std::shared_mutex> lock(m_lockRecorders);
  const auto it = m_mapRecorders.find(pPreview);
  if (it == m_mapRecorders.end()) return;
  if (it->second->HasFile()) FinishFile(*it->second);
  m_mapRecorders.erase(it);
}

bool StorageManager::HasRecorder(NCL::Preview* pPreview) const {
  std::shared_lock<std::shared_mutex> lock(m_lockRecorders);
  return m_mapRecorders.count(pPreview) != 0;
}

std::string StorageManager::GetRecordFilePath(NCL::Preview* pPreview) const {
  std::shared_lock<std::shared_mutex> lock(m_lockRecorders);
  const auto it = m_mapRecorders.find(pPreview);
  if (it == m_mapRecorders.end()) return {};
  std::lock_guard<std::mutex> write(it->second->m_lockWrite);
  return it->second->HasFile() ? it->second->m_strFilePath : std::string();
}

PreviewRecorder* StorageManager::FindRecorderLocked(NCL::Preview* pPreview) const {
  const auto it = m_mapRecorders.find(pPreview);
  return it != m_mapRecorders.end() ? it->second.get() : nullptr;
}

void StorageManager::InsertPreviewFileHeader(const MediaBlock& stBlock) {
  // The first recorder of the block's stream (a stopped preview's handle -1 names none).
  auto recorderOfStream = [&]() -> std::pair<PreviewRecorder*, int32_t> {
    if (stBlock.hStream == -1) return {nullptr, -1};
    for (const auto& [pPreview, pRecorder] : m_mapRecorders) {
      if (pPreview->GetStreamHandle() == stBlock.hStream) return {pRecorder.get(), stBlock.hStream};
    }
    return {nullptr, -1};
  };
  if (IsFileHeaderBlock(stBlock.dwFrameType)) {
    std::unique_lock<std::shared_mutex> lock(m_lockRecorders);
    NvrCommon::DebugTrace("StorageManager::Insert PreviewFileHeader");
    auto it = m_mapHeaders.find(stBlock.hStream);
    const bool bData = HasData(stBlock.pbyData, stBlock.dwLength);
    if (it == m_mapHeaders.end()) it = m_mapHeaders.emplace(stBlock.hStream, DefaultPreviewFileHeader()).first;
    if (bData) {
      // A longer header keeps its first 32 bytes here; a file it starts holds all of it.
      const std::size_t nCount = std::min<std::size_t>(stBlock.dwLength, it->second.abyBytes.size());
      std::memcpy(it->second.abyBytes.data(), stBlock.pbyData, nCount);
      it->second.nCount = static_cast<int32_t>(nCount);
    }
    const auto [pRecorder, hStream] = recorderOfStream();
    if (pRecorder == nullptr) return;
    std::lock_guard<std::mutex> write(pRecorder->m_lockWrite);
    WriteDataLocked(*pRecorder, hStream, stBlock.pbyData, stBlock.dwLength, stBlock.dwFrameType);
    return;
  }
  std::shared_lock<std::shared_mutex> lock(m_lockRecorders);
  const auto [pRecorder, hStream] = recorderOfStream();
  if (pRecorder == nullptr) return;
  std::lock_guard<std::mutex> write(pRecorder->m_lockWrite);
  WriteDataLocked(*pRecorder, hStream, stBlock.pbyData, stBlock.dwLength, stBlock.dwFrameType);
}

void StorageManager::ClearPreviewFileHeader(int32_t hStream) {
  {
    std::unique_lock<std::shared_mutex> lock(m_lockRecorders);
    if (m_mapHeaders.erase(hStream) != 0) NvrCommon::DebugTrace("StorageManager::ClearPreviewFileHeader");
  }
  NVR_DEBUG_LOG << "StorageManager::ClearPreviewFileHeader end " << hStream;
}

void StorageManager::WriteData(NCL::Preview* pPreview, const uint8_t* pbyData, uint32_t dwLength,
                               uint32_t dwFrameType) {
  std::shared_lock<std::shared_mutex> lock(m_lockRecorders);
  PreviewRecorder* pRecorder = FindRecorderLocked(pPreview);
  if (pRecorder == nullptr) return;
  std::lock_guard<std::mutex> write(pRecorder->m_lockWrite);
  WriteDataLocked(*pRecorder, pPreview->GetStreamHandle(), pbyData, dwLength, dwFrameType);
}

void StorageManager::SendDummyData() {
  if (NvrCommon::IsDeviceOnline()) return;
  std::shared_lock<std::shared_mutex> lock(m_lockRecorders);
  for (const auto& [pPreview, pRecorder] : m_mapRecorders) {
    std::lock_guard<std::mutex> write(pRecorder->m_lockWrite);
    WriteDataLocked(*pRecorder, -1, nullptr, 0, 0);
  }
}

void StorageManager::WriteDataLocked(PreviewRecorder& recorder, int32_t hStream, const uint8_t* pbyData,
                                     uint32_t dwLength, uint32_t dwFrameType) {
  const bool bKey = IsKeyFrameBlock(pbyData, dwLength);
  const bool bHeader = IsFileHeaderBlock(dwFrameType);
  const bool bData = HasData(pbyData, dwLength);
  if (!recorder.HasFile() && !bKey && !bHeader) return;
  if (bHeader) {
    recorder.m_bHeaderChanged = true;
    NvrCommon::DebugTrace("FileHeader Modify!");
  }
  if (recorder.HasFile() && recorder.m_bDiskChanged) {
    recorder.m_bDiskChanged = false;
    // A file on a root no longer listed stays out of the index, which covers the listed roots.
    FinishFile(recorder, IsUnderRoot(recorder.m_strFilePath, DisksCopy()));
    if (!bKey && !bHeader) return;
  }
  if (recorder.m_bHeaderChanged) {
    if (recorder.HasFile()) {
      NvrCommon::DebugTrace("FileHeader Modify--------");
      FinishFile(recorder);
      if (!bData) return;
    }
    if (!CanStore()) return;
    NvrCommon::DebugTrace("FileHeader Modify 1--------");
    if (bHeader) {
      StartFile(recorder, pbyData, dwLength);
      return;
    }
    // A key frame after a header that could not start a file: the file still begins with the
    // stream's header, never with a bare frame that no reader could place.
  } else if (recorder.HasFile()) {
    // The length of a file in 64-bit milliseconds, held to 1 minute .. 24 hours: 0 minutes would
    // start a file at every key frame, and minutes x 60000 overflow 32 bits.
    const int64_t llMinutes = std::clamp<int64_t>(RecordMinutes(), kMinRecordMinutes, kMaxRecordMinutes);
    const uint64_t qwElapsedMs = m_stServices.pClock->TickMs() - recorder.m_qwOpenTickMs;
    const bool bDue = qwElapsedMs >= static_cast<uint64_t>(llMinutes) * 60000u;
    if (!bData || (bDue && bKey)) {
      FinishFile(recorder);
      if (!(bData && CanStore() && bKey)) return;
    }
  }
  if (!CanStore()) return;
  if (!recorder.HasFile()) {
    CachedFileHeader stHeader = DefaultPreviewFileHeader();
    const auto it = m_mapHeaders.find(hStream);
    if (it != m_mapHeaders.end()) {
      stHeader = it->second;
      NvrCommon::DebugTrace("find fileheader! ");
    } else {
      NvrCommon::DebugTrace("No find fileheader! ");
    }
    if (!StartFile(recorder, stHeader.abyBytes.data(), static_cast<std::size_t>(stHeader.nCount))) return;
  }
  if (bData && recorder.HasFile() && !recorder.Append(pbyData, dwLength)) {
    // A write the disk refused: the file ends with what it holds, and the next key frame tries a
    // new one.
    NVR_PLAIN_LOG << "[ERROR] Record file write failed (" << std::strerror(errno) << "): "
                  << recorder.m_strFilePath;
    FinishFile(recorder);
  }
}

bool StorageManager::StartFile(PreviewRecorder& recorder, const uint8_t* pbyFirst, std::size_t nFirst) {
  const std::string strRoot = GetCurrentDisk();
  if (strRoot.empty()) return false;
  const int64_t llNow = m_stServices.pClock->NowSeconds();
  const uint64_t qwTick = m_stServices.pClock->TickMs();
  std::string strPath = RecordFilePath(strRoot, llNow, recorder.m_strDeviceKey, recorder.m_nChannelNumber);
  // Folder errors show as the file's: it cannot be created then.
  KestoPlatform::CUserFolders::CreateLevels(KestoPlatform::CUserFolders::FolderOf(strPath), 0700);
  bool bCreated = false;
  for (int i = 0; i < kNameAttempts && !bCreated; ++i) {
    strPath = RecordFilePath(strRoot, llNow + i, recorder.m_strDeviceKey, recorder.m_nChannelNumber);
    bCreated = recorder.Create(strPath, qwTick);
    if (!bCreated && errno != EEXIST) break;
  }
  if (!bCreated) {
    NVR_PLAIN_LOG << "[ERROR] Record file cannot be created (" << std::strerror(errno) << "): " << strPath;
    return false;
  }
  NoteFileOpen(strPath, true);
  if (nFirst > 0 && !recorder.Append(pbyFirst, nFirst)) {
    NVR_PLAIN_LOG << "[ERROR] Record file write failed (" << std::strerror(errno) << "): " << strPath;
    FinishFile(recorder);
    return false;
  }
  NVR_DEBUG_LOG << "+++++ " << strPath;
  return true;
}

void StorageManager::FinishFile(PreviewRecorder& recorder, bool bIndex) {
  // Closed and no longer counted as being written before it enters the index, so that the
  // clean-up never finds an indexed file still marked as open.
  recorder.Close();
  NoteFileOpen(recorder.m_strFilePath, false);
  if (bIndex) AddRecordIndex(recorder);
  recorder.m_qwBytesWritten = 0;
  recorder.m_qwOpenTickMs = 0;
  recorder.m_bDiskChanged = false;
  recorder.m_bHeaderChanged = false;
}

int32_t StorageManager::RecordMinutes() const {
  std::shared_lock<std::shared_mutex> lock(m_lockSettings);
  return m_stSettings.nRecTimeLen;
}

void StorageManager::NoteFileOpen(const std::string& strPath, bool bOpen) {
  std::lock_guard<std::mutex> guard(m_lockOpenFiles);
  if (bOpen) {
    m_setOpenFiles.insert(strPath);
  } else if (const auto it = m_setOpenFiles.find(strPath); it != m_setOpenFiles.end()) {
    m_setOpenFiles.erase(it);
  }
}

bool StorageManager::IsFileOpen(const std::string& strPath) const {
  std::lock_guard<std::mutex> guard(m_lockOpenFiles);
  return m_setOpenFiles.count(strPath) != 0;
}

void StorageManager::AddRecordIndex(PreviewRecorder& recorder) {
  try {
    if (recorder.m_strFilePath.empty()) return;
    tagFileFacts stFacts;
    if (!ReadFileFacts(recorder.m_strFilePath, stFacts)) return;
    RecordIndexEntry stEntry;
    stEntry.strPath = recorder.m_strFilePath;
    // What the writer put there: a write that failed counts only the bytes the file took.
    stEntry.qwSize = recorder.m_qwBytesWritten;
    stEntry.llBeginSeconds = stFacts.llBeginSeconds;
    stEntry.llEndSeconds =
        stFacts.llBeginSeconds +
        static_cast<int64_t>((m_stServices.pClock->TickMs() - recorder.m_qwOpenTickMs) / 1000u);
    NVR_DEBUG_LOG << "[NEW RECORD FILE] " << "FROM " << LogTime(stEntry.llBeginSeconds) << " TO "
                  << LogTime(stEntry.llEndSeconds);
    std::unique_lock<std::shared_mutex> lock(m_lockIndex);
    if (m_bRebuilding) m_vecAddedDuringRebuild.push_back(stEntry);
    // A rebuild that walked past the file after it was closed has it already.
    if (!m_cIndex.HasPath(stEntry.strPath)) m_cIndex.Add(std::move(stEntry));
  } catch (const std::exception& error) {
    NVR_DEBUG_LOG << "[std::exception] While AddRecordIndex: " << error.what();
  } catch (...) {
    NVR_DEBUG_LOG << "[UNKNOWN EXCEPTION] While AddRecordIndex";
  }
}

}  // namespace NvrStorage
