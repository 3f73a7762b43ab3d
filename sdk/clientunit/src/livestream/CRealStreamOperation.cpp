/*
 * Carries out the calls that name a live stream by its handle. The handle leads to a media
 * resource record, the record to a client and a slot, and the slot to the stream. Connect builds
 * this chain and Disconnect takes it down, while the other calls walk it through Find. Start, Stop
 * and SetLinkID then run under the stream's control lock.
 */
#include "CRealStreamOperation.h"

#include "CClient.h"
#include "CGlobalObject.h"
#include "CRealStream.h"
#include "SdkLog.h"
#include "tagMediaResource.h"

namespace ApplicationLayer {

namespace {

// The feature index of live streams in the version table.
constexpr uint32_t kFeatureRealStream = 17;

// The control lock of a stream, or on its own media thread only when free at once: a frame
// callback that starts or stops its stream while a control call on another thread waits for
// that media thread must not wait in turn.
class CStreamControl {
 public:
  // The deferred lock leaves the mutex untouched until the thread is known, so the body can choose
  // between trying and waiting. The unique_lock releases only what it owns, which makes a failed
  // try harmless on destruction.
  explicit CStreamControl(CRealStream& cStream) : m_lock(cStream.ControlLock(), std::defer_lock) {
    if (cStream.IsMediaThread()) {
      m_bOwned = m_lock.try_lock();
    } else {
      m_lock.lock();
      m_bOwned = true;
    }
  }
  bool Owned() const { return m_bOwned; }

 private:
  std::unique_lock<std::recursive_mutex> m_lock;
  bool m_bOwned = false;
};

}  // namespace

// Resolves a handle without keeping any lock, so the pointers are bare. They are meant for use
// only after a result of 0, since pClient may already be set when the stream lookup fails. pdwSlot
// may be null.
int CRealStreamOperation::Find(uint32_t hStream, CClient*& pClient, CRealStream*& pStream,
                               uint32_t* pdwSlot) {
  tagMediaResource stEntry{};
  CGlobalObject& cGlobal = CGlobalObject::Instance();
  // The session index is used below as a slot of the live stream table. A handle of another media
  // kind must stop here, or its index would pick an unrelated stream.
  if (!cGlobal.MediaResources().IsInUse(hStream) ||
      cGlobal.MediaResources().GetMediaResource(hStream, stEntry) != 0 ||
      stEntry.m_dwKind != eMediaResourceRealStream) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (cGlobal.ClientManager().Client(stEntry.m_dwUserHandle, pClient) != 0 || pClient == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (pClient->GetRealStreamManager().GetStream(stEntry.m_dwSessionIndex, pStream) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (pdwSlot != nullptr) *pdwSlot = stEntry.m_dwSessionIndex;
  return 0;
}

// Takes a slot, then a record, then the connection, and each failure gives back what was taken
// before it. Returns 4 for a null argument, 3 for an unknown user, 8 when no slot or record can be
// had and 6 when the slot cannot be fetched. Codes from the version check and the connection pass
// through unchanged. *phStream is written only on success.
int CRealStreamOperation::Connect(int32_t* phStream, uint32_t hUser,
                                  const StreamConnectPara* pPara) {
  if (phStream == nullptr || pPara == nullptr) {
    SDK_LOG_FAILED();
    return 4;
  }
  CGlobalObject& cGlobal = CGlobalObject::Instance();
  CClient* pClient = nullptr;
  if (cGlobal.ClientManager().Client(hUser, pClient) != 0 || pClient == nullptr) {
    SDK_LOG_FAILED();
    return 3;
  }
  if (int iResult = pClient->GetUserSession().VersionCheck(kFeatureRealStream)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  CRealStreamManager& cTable = pClient->GetRealStreamManager();
  uint32_t dwSlot = 0;
  if (cTable.CreateStream(dwSlot) != 0) {
    SDK_LOG_FAILED();
    return 8;
  }
  CRealStream* pStream = nullptr;
  if (cTable.GetStream(dwSlot, pStream) != 0) {
    SDK_LOG_FAILED();
    cTable.DestroyStream(dwSlot);
    return 6;
  }
  // The user handle and the slot are the two keys by which Find gets from the handle back to the
  // stream.
  tagMediaResource stRecord{eMediaResourceRealStream, hUser, dwSlot, 0, {0, 0, 0}, 0};
  uint32_t hStream = 0;
  if (cGlobal.MediaResources().CreateMedia(hStream, stRecord) != 0) {
    SDK_LOG_FAILED();
    cTable.DestroyStream(dwSlot);
    return 8;
  }
  // Set before connecting, so that the handle is in place for whatever the connection sets off.
  pStream->SetStreamHandle(hStream);
  if (int iResult = pStream->Connect(pClient, pPara)) {
    SDK_LOG_FAILED();
    cGlobal.MediaResources().DestroyMedia(hStream);
    cTable.DestroyStream(dwSlot);
    return iResult;
  }
  // The client learns of the resource only once the stream is connected, which is why the failure
  // paths above need no DelMediaResource.
  pClient->AddMediaResource(hStream, stRecord);
  *phStream = static_cast<int32_t>(hStream);
  return 0;
}

// Looks the handle up itself because Find gives 1 for each failure. Here 3 means no live stream
// handle, 0 also covers a client or stream that is already gone, and 1 means the disconnect was
// refused.
int CRealStreamOperation::Disconnect(uint32_t hStream) {
  CGlobalObject& cGlobal = CGlobalObject::Instance();
  tagMediaResource stEntry{};
  if (!cGlobal.MediaResources().IsInUse(hStream) ||
      cGlobal.MediaResources().GetMediaResource(hStream, stEntry) != 0 ||
      stEntry.m_dwKind != eMediaResourceRealStream) {
    SDK_LOG_FAILED();
    return 3;
  }
  CClient* pClient = nullptr;
  CRealStream* pStream = nullptr;
  if (cGlobal.ClientManager().Client(stEntry.m_dwUserHandle, pClient) != 0 || pClient == nullptr ||
      pClient->GetRealStreamManager().GetStream(stEntry.m_dwSessionIndex, pStream) != 0) {
    SDK_LOG_FAILED();
    return 0;
  }
  if (pStream->Disconnect(pClient, true) != 0) {
    // Refused (a frame callback of this stream): the stream and its handle stay.
    SDK_LOG_FAILED();
    return 1;
  }
  // The slot is freed only after the disconnect, since a new Connect may take it at once. Failures
  // from here on are only logged: the stream is already closed.
  if (pClient->GetRealStreamManager().DestroyStream(stEntry.m_dwSessionIndex) != 0)
    SDK_LOG_FAILED();
  if (cGlobal.MediaResources().DestroyMedia(hStream) != 0) SDK_LOG_FAILED();
  if (pClient->DelMediaResource(hStream) != 0) SDK_LOG_FAILED();
  return 0;
}

int CRealStreamOperation::Start(uint32_t hStream) {
  CClient* pClient = nullptr;
  CRealStream* pStream = nullptr;
  if (Find(hStream, pClient, pStream) != 0) return 1;
  CStreamControl control(*pStream);
  // Without the lock the stream is not touched: a frame callback that finds it busy gets 1 at once
  // instead of waiting. The lock is held until the function returns.
  if (!control.Owned() || pStream->Start(pClient) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CRealStreamOperation::Stop(uint32_t hStream) {
  CClient* pClient = nullptr;
  CRealStream* pStream = nullptr;
  if (Find(hStream, pClient, pStream) != 0) return 1;
  CStreamControl control(*pStream);
  if (!control.Owned() || pStream->Stop(pClient) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CRealStreamOperation::SetLinkID(uint32_t hStream, int32_t iLinkID) {
  CClient* pClient = nullptr;
  CRealStream* pStream = nullptr;
  if (Find(hStream, pClient, pStream) != 0) return 1;
  CStreamControl control(*pStream);
  if (!control.Owned() || pStream->SetLinkID(pClient, iLinkID) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

// Takes no control lock here, so setting a callback does not wait for a control call in progress.
// The pointers are passed on unchecked.
int CRealStreamOperation::CaptureStream(uint32_t hStream, StreamMediaCallBack pfnCallBack,
                                        void* pUser) {
  CClient* pClient = nullptr;
  CRealStream* pStream = nullptr;
  if (Find(hStream, pClient, pStream) != 0) return 1;
  pStream->SetFrameCallBack(pfnCallBack, pUser);
  return 0;
}

int CRealStreamOperation::CaptureStreamRaw(uint32_t hStream, StreamMediaRawCallBack pfnCallBack,
                                           void* pUser) {
  CClient* pClient = nullptr;
  CRealStream* pStream = nullptr;
  if (Find(hStream, pClient, pStream) != 0) return 1;
  pStream->SetRawCallBack(pfnCallBack, pUser);
  return 0;
}

}  // namespace ApplicationLayer
