// The registrations of stream callbacks: the caller's callback goes into the relay record of the
// adapter stream handle, the library gets the kind's relay function with that handle as user
// data.

#include "Brevan.h"
#include "BrevanRouting.h"
#include "KestoExport.h"

using Adapter_Routing::CClientProtocolBase;
using Adapter_Routing::StreamCallbackRegistration;
using namespace Adapter_Relay;

KESTO_EXPORT int32_t Brevan_HistoryStreamCB(uint32_t hStream, StreamMediaCallBack pfnCallBack,
                                            void* pUser) {
  return StreamCallbackRegistration(__func__, static_cast<int32_t>(hStream), CALLBACK_KIND_MEDIA,
                                    &CClientProtocolBase::HistoryStreamCB, &SetStreamMediaCB,
                                    pfnCallBack, pUser);
}

KESTO_EXPORT int32_t Brevan_VoiceStreamCB(uint32_t hVoice, VoiceStreamCallBack pfnCallBack,
                                          void* pUser) {
  return StreamCallbackRegistration(__func__, static_cast<int32_t>(hVoice), CALLBACK_KIND_VOICE,
                                    &CClientProtocolBase::VoiceStreamCB, &SetStreamVoiceCB,
                                    pfnCallBack, pUser);
}

KESTO_EXPORT int32_t Brevan_StreamMediaCB(uint32_t hStream, StreamMediaCallBack pfnCallBack,
                                          void* pUser) {
  return StreamCallbackRegistration(__func__, static_cast<int32_t>(hStream), CALLBACK_KIND_MEDIA,
                                    &CClientProtocolBase::StreamMediaCB, &SetStreamMediaCB,
                                    pfnCallBack, pUser);
}

KESTO_EXPORT int32_t Brevan_StreamMediaRawCB(uint32_t hStream, StreamMediaRawCallBack pfnCallBack,
                                             void* pUser) {
  return StreamCallbackRegistration(__func__, static_cast<int32_t>(hStream),
                                    CALLBACK_KIND_RAW_MEDIA, &CClientProtocolBase::StreamMediaRawCB,
                                    &SetStreamMediaRawCB, pfnCallBack, pUser);
}

KESTO_EXPORT int32_t Brevan_TransparentChannelCB(uint32_t hChannel,
                                                 TransparentChannelCallBack pfnCallBack,
                                                 void* pUser) {
  return StreamCallbackRegistration(
      __func__, static_cast<int32_t>(hChannel), CALLBACK_KIND_TRANSPARENT,
      &CClientProtocolBase::TransparentChannelCB, &SetTransparentChannelCB, pfnCallBack, pUser);
}

KESTO_EXPORT int32_t Brevan_FileUploadCB(int32_t hStream, FileUploadCallBack pfnCallBack,
                                         void* pUser) {
  return StreamCallbackRegistration(__func__, hStream, CALLBACK_KIND_UPLOAD,
                                    &CClientProtocolBase::FileUploadCB, &SetFileUploadCB,
                                    pfnCallBack, pUser);
}

KESTO_EXPORT int32_t Brevan_FileDownloadCB(int32_t hStream, FileDownloadCallBack pfnCallBack,
                                           void* pUser) {
  return StreamCallbackRegistration(__func__, hStream, CALLBACK_KIND_DOWNLOAD,
                                    &CClientProtocolBase::FileDownloadCB, &SetFileDownloadCB,
                                    pfnCallBack, pUser);
}
