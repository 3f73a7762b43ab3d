#include "ControlUtilities.h"

#include <dirent.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "DebugLogMessage.h"
#include "LanguageDoc.h"
#include "CSafePath.h"
#include "CStatvfsFreeSpace.h"
#include "CUserFolders.h"
#include "ResourceStrings.h"

namespace NvrCommon {

namespace {

constexpr const char* kImagesFolder = "/DozErezaz2/Images";
constexpr const char* kTempFolder = "/DozErezaz2/Temp";

std::mutex g_lockFolders;
std::string g_strImagesFolder;
std::string g_strTempFolder;

std::atomic<bool> g_bDeviceOnline{false};
std::atomic<bool> g_bPlaybackActive{false};
std::atomic<int32_t> g_iResourceLanguage{0};

std::mutex g_lockMainView;
QPointer<QObject> g_pMainView;

}  // namespace

std::string GetImagesFolder() {
  std::lock_guard<std::mutex> guard(g_lockFolders);
  if (g_strImagesFolder.empty()) {
    std::string strData = KestoPlatform::CUserFolders::DataHome();
    if (!strData.empty()) g_strImagesFolder = strData + kImagesFolder;
  }
  return g_strImagesFolder;
}

std::string GetTempFolder() {
  std::lock_guard<std::mutex> guard(g_lockFolders);
  if (!g_strTempFolder.empty()) return g_strTempFolder;
  std::string strCache = KestoPlatform::CUserFolders::CacheHome();
  if (strCache.empty()) return {};
  g_strTempFolder = strCache + kTempFolder;
  // Errors are left to the users of the folder, which find it missing.
  KestoPlatform::CUserFolders::CreateLevels(g_strTempFolder, 0700);
  return g_strTempFolder;
}

void DeleteTempJpegs() {
  const std::string strFolder = GetTempFolder();
  if (strFolder.empty()) return;
  DIR* pFolder = opendir(strFolder.c_str());
  if (pFolder == nullptr) return;
  std::vector<std::string> vecNames;
  while (dirent* pEntry = readdir(pFolder)) {
    const std::size_t length = std::strlen(pEntry->d_name);
    if (length >= 4 && std::strcmp(pEntry->d_name + length - 4, ".jpg") == 0) vecNames.emplace_back(pEntry->d_name);
  }
  closedir(pFolder);
  // Files inside the folder only, never through a link; a failed deletion is skipped.
  for (const std::string& strName : vecNames)
    KestoPlatform::CSafePath::RemoveFile({strFolder}, strFolder + "/" + strName);
}

bool GetDiskSpace(const std::string& strRoot, uint64_t& qwTotal, uint64_t& qwFree) {
  // The bytes free to an ordinary user: the reserve kept for the root user is not free space
  // this control can fill.
  uint64_t qwAvailable = 0;
  uint64_t qwSize = 0;
  KestoPlatform::CStatvfsFreeSpace freeSpace;
  if (strRoot.empty() || !freeSpace.Query(strRoot, qwAvailable, qwSize)) return false;
  qwTotal = qwSize;
  qwFree = qwAvailable;
  return true;
}

bool IsValidIPAddress(const char* pszText) {
  if (pszText == nullptr) return false;
  int iDots = 0;
  int iDigits = 0;
  char acPart[3] = {};
  for (const char* p = pszText; *p != '\0'; ++p) {
    const char c = *p;
    if (c == '.') {
      if (iDigits == 0 || ++iDots > 3) return false;
      iDigits = 0;
      continue;
    }
    if (c < '0' || c > '9') return false;
    if (iDigits == 3) return false;
    // A part that starts with 0 is that 0 alone.
    if (iDigits == 1 && acPart[0] == '0') return false;
    acPart[iDigits++] = c;
    if (iDigits == 3 && std::memcmp(acPart, "255", 3) > 0) return false;
  }
  return iDots == 3 && iDigits > 0;
}

std::string LoadResString(uint32_t dwId) {
  // The built-in table holds Chinese, English and traditional Chinese only; the session's
  // language file may carry the text of its own language as the row "RES_<id>", which wins.
  std::string strRow = LanguageDoc().GetString("RES_" + std::to_string(dwId), kNvrTextModule);
  if (!strRow.empty()) return strRow;
  const char* pszText = FindResourceString(dwId, g_iResourceLanguage.load());
  if (pszText == nullptr) {
    // A missing id is a slip of the code: it shows as an empty text, never as a crash.
    NVR_PLAIN_LOG << "[ERROR] LoadResString: no text with id " << dwId;
    return {};
  }
  return pszText;
}

void SetResourceLanguage(int32_t iLanguageIndex) {
  if (iLanguageIndex >= 0 && iLanguageIndex < kResourceLanguageCount)
    g_iResourceLanguage.store(iLanguageIndex);
}

int32_t GetResourceLanguage() { return g_iResourceLanguage.load(); }

void SetDeviceOnline(bool bOnline) { g_bDeviceOnline.store(bOnline); }
bool IsDeviceOnline() { return g_bDeviceOnline.load(); }
void SetPlaybackActive(bool bActive) { g_bPlaybackActive.store(bActive); }
bool IsPlaybackActive() { return g_bPlaybackActive.load(); }

void SetMainViewWindow(QObject* pWindow) {
  std::lock_guard<std::mutex> guard(g_lockMainView);
  g_pMainView = pWindow;
}

QPointer<QObject> GetMainViewWindow() {
  std::lock_guard<std::mutex> guard(g_lockMainView);
  return g_pMainView;
}

void ResetControlUtilities() {
  {
    std::lock_guard<std::mutex> guard(g_lockFolders);
    g_strImagesFolder.clear();
    g_strTempFolder.clear();
  }
  g_bDeviceOnline.store(false);
  g_bPlaybackActive.store(false);
  g_iResourceLanguage.store(0);
  SetMainViewWindow(nullptr);
}

}  // namespace NvrCommon
