#include "CallbackRelay.h"

#include <type_traits>

#include "AdapterLog.h"
#include "CAdapterTables.h"
#include "CLineLimiter.h"

namespace Adapter_Relay {

static_assert(std::is_same_v<decltype(&SetUserEventCB), EventCallBack>);
static_assert(std::is_same_v<decltype(&SetStreamMediaCB), StreamMediaCallBack>);
static_assert(std::is_same_v<decltype(&SetStreamMediaRawCB), StreamMediaRawCallBack>);
static_assert(std::is_same_v<decltype(&SetStreamVoiceCB), VoiceStreamCallBack>);
static_assert(std::is_same_v<decltype(&SetTransparentChannelCB), TransparentChannelCallBack>);
static_assert(std::is_same_v<decltype(&SetFileUploadCB), FileUploadCallBack>);
static_assert(std::is_same_v<decltype(&SetFileDownloadCB), FileDownloadCallBack>);

namespace {

using Adapter_Handle::CAdapterTables;

// A relay that finds nothing may be called for every frame of a stream: one line a second.
void LogNothingToRelay(const char* pszRelay, Adapter_System::CLineLimiter& limiter) {
  if (limiter.Allow()) ADAPTER_LOG_FAILED_AS(pszRelay);
}

// Steps 1 to 3 of every stream relay: the caller's entry of the kind for the adapter handle.
bool FindEntry(void* pUser, eCallbackKind eKind, CallbackEntry& stEntry) {
  int32_t hHandle = -1;
  if (!UserDataAsHandle(pUser, hHandle)) return false;
  return CAdapterTables::Instance().ReadStreamCallback(hHandle, eKind, stEntry);
}

template <typename TCallBack>
TCallBack As(const CallbackEntry& stEntry) {
  return reinterpret_cast<TCallBack>(stEntry.pfnCallBack);
}

}  // namespace

int32_t SetUserEventCB(int32_t, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2,
                       uint32_t dwParam3, void* pUser) {
  static Adapter_System::CLineLimiter s_limiter;
  int32_t hUser = -1;
  EventSubscriber astSubscriber[kEventSubscriberCount];
  bool bRegistered = false;
  int nCount = 0;
  if (UserDataAsHandle(pUser, hUser)) {
    nCount =
        CAdapterTables::Instance().CopyEventSubscribers(hUser, dwEvent, astSubscriber, bRegistered);
  }
  if (!bRegistered) {
    LogNothingToRelay(__func__, s_limiter);
    return 1;
  }
  // Called after the lock was released: a subscriber may call any export, also for this login.
  for (int i = 0; i < nCount; ++i) {
    astSubscriber[i].pfnCallBack(hUser, dwEvent, dwParam1, dwParam2, dwParam3,
                                 astSubscriber[i].pUser);
  }
  return nCount > 0 ? 0 : 1;
}

int32_t SetStreamMediaCB(int32_t, const MediaFrameInformation* pFrame, void* pUser) {
  static Adapter_System::CLineLimiter s_limiter;
  CallbackEntry stEntry;
  if (!FindEntry(pUser, CALLBACK_KIND_MEDIA, stEntry)) {
    LogNothingToRelay(__func__, s_limiter);
    return 1;
  }
  As<StreamMediaCallBack>(stEntry)(stEntry.hHandle, pFrame, stEntry.pUser);
  return 0;
}

int32_t SetStreamMediaRawCB(int32_t, const MediaFrameInformation* pFrame, void* pUser) {
  static Adapter_System::CLineLimiter s_limiter;
  CallbackEntry stEntry;
  if (!FindEntry(pUser, CALLBACK_KIND_RAW_MEDIA, stEntry)) {
    LogNothingToRelay(__func__, s_limiter);
    return 1;
  }
  As<StreamMediaRawCallBack>(stEntry)(stEntry.hHandle, pFrame, stEntry.pUser);
  return 0;
}

int32_t SetStreamVoiceCB(int32_t, uint32_t dwEvent, const VoiceStreamData* pData, void* pUser) {
  static Adapter_System::CLineLimiter s_limiter;
  CallbackEntry stEntry;
  if (!FindEntry(pUser, CALLBACK_KIND_VOICE, stEntry)) {
    LogNothingToRelay(__func__, s_limiter);
    return 1;
  }
  As<VoiceStreamCallBack>(stEntry)(stEntry.hHandle, dwEvent, pData, stEntry.pUser);
  return 0;
}

int32_t SetTransparentChannelCB(int32_t, const MediaDataBlock* pData, void* pUser) {
  static Adapter_System::CLineLimiter s_limiter;
  CallbackEntry stEntry;
  if (!FindEntry(pUser, CALLBACK_KIND_TRANSPARENT, stEntry)) {
    LogNothingToRelay(__func__, s_limiter);
    return 1;
  }
  As<TransparentChannelCallBack>(stEntry)(stEntry.hHandle, pData, stEntry.pUser);
  return 0;
}

int32_t SetFileUploadCB(int32_t, FileUploadStatus stStatus, void* pUser) {
  static Adapter_System::CLineLimiter s_limiter;
  CallbackEntry stEntry;
  if (!FindEntry(pUser, CALLBACK_KIND_UPLOAD, stEntry)) {
    LogNothingToRelay(__func__, s_limiter);
    return 1;
  }
  As<FileUploadCallBack>(stEntry)(stEntry.hHandle, stStatus, stEntry.pUser);
  return 0;
}

int32_t SetFileDownloadCB(int32_t, const uint8_t* pbyData, int32_t nLength, void* pUser) {
  static Adapter_System::CLineLimiter s_limiter;
  CallbackEntry stEntry;
  if (!FindEntry(pUser, CALLBACK_KIND_DOWNLOAD, stEntry)) {
    LogNothingToRelay(__func__, s_limiter);
    return 1;
  }
  As<FileDownloadCallBack>(stEntry)(stEntry.hHandle, pbyData, nLength, stEntry.pUser);
  return 0;
}

}  // namespace Adapter_Relay
