// The record index of StorageManager: its rebuild from the record folders, the searches, the
// storage monitor's check and the circular clean-up.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "CControlLogger.h"
#include "CSafePath.h"
#include "DebugLogMessage.h"
#include "StorageManager.h"
#include "StoragePaths.h"

namespace NvrStorage {

namespace {

// Day folders from 19700101 up to, not including, 21000101 (compared as texts).
constexpr const char* kFirstDay = "19700101";
constexpr const char* kEndDay = "21000101";
// A record file of the header alone holds nothing to play.
constexpr uint64_t kHeaderOnlyBytes = 19;
constexpr int kDisposeLevels = 5;

enum class eEntryKind { eFolder, eFile, eOther };

struct tagFolderEntry {
  std::string strName;
  eEntryKind eKind = eEntryKind::eOther;
};

// The entries of a folder in the order the file system lists them, without following links: a
// link is neither a folder nor a file here. Empty when the folder cannot be listed.
std::vector<tagFolderEntry> ListFolder(const std::string& strFolder) {
  std::vector<tagFolderEntry> vecEntries;
  const int hFolder = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (hFolder < 0) return vecEntries;
  DIR* pDir = fdopendir(hFolder);
  if (pDir == nullptr) {
    close(hFolder);
    return vecEntries;
  }
  while (dirent* pEntry = readdir(pDir)) {
    if (std::strcmp(pEntry->d_name, ".") == 0 || std::strcmp(pEntry->d_name, "..") == 0) continue;
    struct stat st {};
    tagFolderEntry stEntry;
    stEntry.strName = pEntry->d_name;
    if (fstatat(dirfd(pDir), pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      stEntry.eKind = S_ISDIR(st.st_mode) ? eEntryKind::eFolder
                      : S_ISREG(st.st_mode) ? eEntryKind::eFile
                                            : eEntryKind::eOther;
    }
    vecEntries.push_back(std::move(stEntry));
  }
  closedir(pDir);
  return vecEntries;
}

bool IsFolder(const std::string& strPath) {
  struct stat st {};
  return lstat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsPictureName(const std::string& strPath) {
  // Exactly these lower-case endings: the snapshots are written so.
  if (strPath.size() < 3) return false;
  const std::string strEnd = strPath.substr(strPath.size() - 3);
  return strEnd == "bmp" || strEnd == "jpg";
}

// Files in the folder and its sub-folders (but those whose names begin with '.'); the count of a
// folder ends at its first file, read no further. Anything that is not a folder counts as a file;
// links are not followed.
void CountFiles(const std::string& strFolder, uint32_t& dwCount) {
  const int hFolder = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (hFolder < 0) return;
  DIR* pDir = fdopendir(hFolder);
  if (pDir == nullptr) {
    close(hFolder);
    return;
  }
  while (dirent* pEntry = readdir(pDir)) {
    if (std::strcmp(pEntry->d_name, ".") == 0 || std::strcmp(pEntry->d_name, "..") == 0) continue;
    struct stat st {};
    const bool bFolder = fstatat(dirfd(pDir), pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    if (!bFolder) {
      ++dwCount;
      break;
    }
    if (pEntry->d_name[0] != '.') CountFiles(strFolder + "/" + pEntry->d_name, dwCount);
  }
  closedir(pDir);
}

}  // namespace

// ----- Rebuild ------------------------------------------------------------------------------

void StorageManager::RebuildIndex() {
  const std::string strKey = DeviceKey();
  const std::vector<std::string> vecRoots = DisksCopy();
  {
    std::unique_lock<std::shared_mutex> lock(m_lockIndex);
    m_bRebuilding = true;
    m_vecAddedDuringRebuild.clear();
  }
  // The walk runs without the index lock: writers and searches go on meanwhile, and the new index
  // takes the old one's place in one step.
  CRecordIndex cFresh;
  bool bCancelled = false;
  for (const std::string& strRoot : vecRoots) {
    const std::string strVideos = VideosFolderOf(strRoot);
    for (const tagFolderEntry& stDay : ListFolder(strVideos)) {
      if (stDay.eKind != eEntryKind::eFolder || stDay.strName.compare(kFirstDay) < 0 ||
          stDay.strName.compare(kEndDay) >= 0)
        continue;
      const std::string strDevice = strVideos + "/" + stDay.strName + "/" + strKey;
      if (!IsFolder(strDevice)) continue;
      for (const tagFolderEntry& stChannel : ListFolder(strDevice)) {
        if (stChannel.eKind != eEntryKind::eFolder) continue;
        const std::string strChannel = strDevice + "/" + stChannel.strName;
        for (const tagFolderEntry& stFile : ListFolder(strChannel)) {
          if (m_bCancelRebuild.load()) {
            bCancelled = true;
            break;
          }
          if (stFile.eKind != eEntryKind::eFile) continue;
          const std::string strPath = strChannel + "/" + stFile.strName;
          // A file being written enters the index when its writer closes it.
          if (IsFileOpen(strPath)) continue;
          tagFileFacts stFacts;
          if (!ReadFileFacts(strPath, stFacts) || !stFacts.bRegular || stFacts.qwSize <= kHeaderOnlyBytes)
            continue;
          cFresh.Add(RecordIndexEntry{strPath, stFacts.qwSize, stFacts.llBeginSeconds, stFacts.llModifiedSeconds});
        }
        if (bCancelled) break;
      }
      if (bCancelled) break;
    }
    if (bCancelled) break;
  }
  std::unique_lock<std::shared_mutex> lock(m_lockIndex);
  if (!bCancelled) {
    for (RecordIndexEntry& stEntry : m_vecAddedDuringRebuild) {
      if (!cFresh.HasPath(stEntry.strPath)) cFresh.Add(std::move(stEntry));
    }
    m_cIndex.Swap(cFresh);
  }
  m_bRebuilding = false;
  m_vecAddedDuringRebuild.clear();
}

std::vector<RecordIndexEntry> StorageManager::GetIndexEntries() const {
  std::shared_lock<std::shared_mutex> lock(m_lockIndex);
  return m_cIndex.Entries();
}

// ----- Searches -------------------------------------------------------------------------------

bool StorageManager::QueryFiles(int32_t nChannel, int32_t nKind, const NCL::QueryTime& stBegin,
                                const NCL::QueryTime& stEnd, std::vector<NCL::PlaybackFileItem>& vecRows) {
  if (nKind == kPictureKind) return QueryPictureFiles(nChannel, stBegin, stEnd, vecRows);
  return QueryRecordFiles(nChannel, stBegin, stEnd, vecRows);
}

bool StorageManager::QueryRecordFiles(int32_t nChannel, const NCL::QueryTime& stBegin,
                                      const NCL::QueryTime& stEnd, std::vector<NCL::PlaybackFileItem>& vecRows) {
  std::shared_lock<std::shared_mutex> lock(m_lockIndex);
  m_cIndex.QueryRecordFiles(nChannel, stBegin, stEnd, vecRows);
  return true;
}

bool StorageManager::QueryPictureFiles(int32_t, const NCL::QueryTime& stBegin, const NCL::QueryTime& stEnd,
                                       std::vector<NCL::PlaybackFileItem>& vecRows) {
  // Every channel's pictures and the playback pictures: the channel does not narrow the search.
  // Every root that holds pictures is walked, listed or no longer listed; one that is not
  // mounted has no images folder and is passed over.
  const std::string strKey = DeviceKey();
  const int64_t llBegin = SecondsOfLocalTime(stBegin);
  const int64_t llEnd = SecondsOfLocalTime(stEnd);
  for (const std::string& strRoot : PictureRoots()) {
    const std::string strImages = ImagesFolderOf(strRoot, strKey);
    if (!IsFolder(strImages)) continue;
    for (const tagFolderEntry& stFolder : ListFolder(strImages)) {
      if (stFolder.eKind != eEntryKind::eFolder) continue;
      const std::string strFolder = strImages + "/" + stFolder.strName;
      for (const tagFolderEntry& stFile : ListFolder(strFolder)) {
        if (stFile.eKind != eEntryKind::eFile) continue;
        const std::string strPath = strFolder + "/" + stFile.strName;
        tagFileFacts stFacts;
        if (!ReadFileFacts(strPath, stFacts) || stFacts.qwSize <= kHeaderOnlyBytes || !IsPictureName(strPath))
          continue;
        if (stFacts.llBeginSeconds < llBegin || stFacts.llBeginSeconds > llEnd) continue;
        vecRows.push_back(RowOf(strPath, kPictureKind, stFacts.qwSize, stFacts.llBeginSeconds, stFacts.llBeginSeconds));
      }
    }
  }
  return true;
}

// ----- Monitor and clean-up -------------------------------------------------------------------

void StorageManager::CheckDisk() {
  UpdateDiskSpace();
  if (m_bStorageFull.load() && RecorderCount() > 0) {
    NVR_PLAIN_LOG << "[ALARM]: disk full";
    PostDiskFull();
  }
}

bool StorageManager::CleanUpOldestRecords() {
  const std::vector<std::string> vecRoots = DisksCopy();
  std::unique_lock<std::shared_mutex> lock(m_lockIndex);
  uint64_t qwFreed = 0;
  while (qwFreed < kCleanUpBytes && !m_cIndex.Empty()) {
    const RecordIndexEntry stEntry = m_cIndex.Oldest();
    m_cIndex.RemoveOldest();
    // A file a recorder writes is never deleted under it; its writer indexes it again.
    if (IsFileOpen(stEntry.strPath)) continue;
    // Inside the record roots only, and never through a link. Only what really went counts as
    // freed: a file that cannot be deleted frees nothing.
    using eRemove = KestoPlatform::CSafePath::eRemoveResult;
    const eRemove eResult = KestoPlatform::CSafePath::RemoveFile(vecRoots, stEntry.strPath);
    if (eResult == eRemove::eRemoved) {
      qwFreed += stEntry.qwSize;
      DisposeDirectoryIn(stEntry.strPath, vecRoots);
    } else if (eResult != eRemove::eMissing) {
      NVR_PLAIN_LOG << "[ERROR] Record file not deleted (" << (eResult == eRemove::eRefused ? "refused" : "failed")
                    << "): " << stEntry.strPath;
    }
    NVR_DEBUG_LOG << "----- " << stEntry.strPath;
  }
  return m_cIndex.Empty();
}

bool StorageManager::DisposeDirectory(const std::string& strFilePath) {
  return DisposeDirectoryIn(strFilePath, DisksCopy());
}

bool StorageManager::DisposeDirectoryIn(const std::string& strFilePath, const std::vector<std::string>& vecRoots) {
  std::string strFolder = strFilePath;
  for (int i = 0; i < kDisposeLevels; ++i) {
    NVR_DEBUG_LOG << "StorageManager::DisposeDirectory: " << strFilePath;
    if (CutPathToBack(strFolder) != 0) return false;
    // At a record root the clean-up ends: the root and what lies above it are never touched.
    if (!IsUnderRoot(strFolder, vecRoots)) return true;
    if (CheckDirectoryHaveFile(strFolder) != 0) return false;
    RemoveDirectoryIn(strFolder, vecRoots);
  }
  return true;
}

int32_t StorageManager::CutPathToBack(std::string& strFolder) {
  std::size_t nEnd = strFolder.size();
  if (nEnd > 0 && strFolder[nEnd - 1] == '/') --nEnd;
  const std::size_t nSlash = nEnd == 0 ? std::string::npos : strFolder.rfind('/', nEnd - 1);
  if (nSlash != std::string::npos && nSlash > 0) {
    strFolder.resize(nSlash);
    return 0;
  }
  NVR_DEBUG_LOG << "StorageManager::CutPathToBack Directory Failed: " << strFolder;
  return -1;
}

uint32_t StorageManager::CheckDirectoryHaveFile(const std::string& strFolder) {
  NVR_DEBUG_LOG << "StorageManager::CheckDirectoryHaveFile Directory: " << strFolder;
  uint32_t dwCount = 0;
  CountFiles(strFolder, dwCount);
  NVR_DEBUG_LOG << "StorageManager::CheckDirectoryHaveFile Directory: " << strFolder << " File Number:" << dwCount;
  return dwCount;
}

int32_t StorageManager::RemoveDirectory(const std::string& strFolder) {
  return RemoveDirectoryIn(strFolder, DisksCopy());
}

int32_t StorageManager::RemoveDirectoryIn(const std::string& strFolder, const std::vector<std::string>& vecRoots) {
  errno = 0;
  // Below a record root only (a root itself is refused), never through a link.
  if (KestoPlatform::CSafePath::RemoveEmptyFolder(vecRoots, strFolder) ==
      KestoPlatform::CSafePath::eRemoveResult::eRemoved) {
    NVR_DEBUG_LOG << "StorageManager::RemoveDirectory Success: " << strFolder;
    return 0;
  }
  NVR_DEBUG_LOG << "StorageManager::RemoveDirectory Failed: " << strFolder << " Error:" << errno;
  return 1;
}

}  // namespace NvrStorage
