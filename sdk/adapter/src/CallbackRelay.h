#pragma once

// The seven relay functions that the adapter registers with the protocol libraries in place of
// the caller's callbacks. A library calls them with its own handle first and, as user data, the
// adapter handle the registration was made for; the relay calls the caller's callback with that
// adapter handle first, the library's other arguments unchanged and the caller's own user data
// last. They run on the libraries' threads, several at a time, and answer 0 when they called the
// caller, 1 when they found nothing to relay to.

#include <cstdint>

#include "ClientApiTypes.h"

namespace Adapter_Relay {

int32_t SetUserEventCB(int32_t hLibraryUser, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2,
                       uint32_t dwParam3, void* pUser);
int32_t SetStreamMediaCB(int32_t hLibraryStream, const MediaFrameInformation* pFrame, void* pUser);
int32_t SetStreamMediaRawCB(int32_t hLibraryStream, const MediaFrameInformation* pFrame,
                            void* pUser);
int32_t SetStreamVoiceCB(int32_t hLibraryVoice, uint32_t dwEvent, const VoiceStreamData* pData,
                         void* pUser);
int32_t SetTransparentChannelCB(int32_t hLibraryChannel, const MediaDataBlock* pData, void* pUser);
int32_t SetFileUploadCB(int32_t hLibraryUpload, FileUploadStatus stStatus, void* pUser);
int32_t SetFileDownloadCB(int32_t hLibraryDownload, const uint8_t* pbyData, int32_t nLength,
                          void* pUser);

// The adapter handle as the user data a library is given, and back.
inline void* HandleAsUserData(int32_t hHandle) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(hHandle));
}
inline bool UserDataAsHandle(void* pUser, int32_t& hHandle) {
  intptr_t value = reinterpret_cast<intptr_t>(pUser);
  if (value < 0 || value > INT32_MAX) return false;
  hHandle = static_cast<int32_t>(value);
  return true;
}

}  // namespace Adapter_Relay
