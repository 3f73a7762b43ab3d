#include "Preview.h"

#include "Channel.h"
#include "Device.h"
#include "DebugLogMessage.h"
#include "ICiu.h"
#include "PlayerDrawing.h"
#include "StreamPlayerCalls.h"

namespace NCL {

namespace {

std::atomic<StreamMediaCallBack> g_pfnMediaCallback{nullptr};
std::atomic<void (*)(int32_t)> g_pfnStoppedHook{nullptr};
std::atomic<void (*)(Preview*)> g_pfnDestroyedHook{nullptr};

// Registered for every started preview; runs on the client library's media thread and passes the
// block on to the live view's callback, which may be set after streams started.
int32_t PreviewMediaRelay(int32_t hStream, const MediaFrameInformation* pFrame, void* pUser) {
  StreamMediaCallBack pfnCallback = g_pfnMediaCallback.load();
  return pfnCallback != nullptr ? pfnCallback(hStream, pFrame, pUser) : 0;
}

int32_t LoginHandleOf(Channel* pChannel) {
  if (pChannel == nullptr || pChannel->GetDevice() == nullptr) return -1;
  return pChannel->GetDevice()->GetHandle();
}

}  // namespace

void SetPreviewMediaCallback(StreamMediaCallBack pfnCallBack) { g_pfnMediaCallback.store(pfnCallBack); }

void SetPreviewStoppedHook(void (*pfnStopped)(int32_t)) { g_pfnStoppedHook.store(pfnStopped); }

void SetPreviewDestroyedHook(void (*pfnDestroyed)(Preview*)) { g_pfnDestroyedHook.store(pfnDestroyed); }

Preview::Preview(Channel* pChannel) : m_pChannel(pChannel) {}

Preview::~Preview() {
  // First, while the preview can still answer its stream handle and channel.
  if (auto pfnDestroyed = g_pfnDestroyedHook.load()) pfnDestroyed(this);
  if (IsStarted()) {
    NVR_DEBUG_LOG << "Channel " << (m_pChannel ? m_pChannel->GetIndex() + 1 : 0)
                  << " Preview::~Preview() ZO4Zer_ClientStop()";
    const int32_t hStream = m_nStreamHandle.load();
    Ciu().RealStreamDisconnect(hStream);
    Ciu().StreamStop(hStream);
    ReleasePlayerDrawing();
  }
}

bool Preview::Start(const PreviewStartParams& stParams) {
  const int32_t hUser = LoginHandleOf(m_pChannel);
  NVR_DEBUG_LOG << "KestoCIU_RealStreamConnect hUser " << hUser;
  StreamConnectPara stConnect{};
  stConnect.m_nChannel = m_pChannel != nullptr ? m_pChannel->GetIndex() : 0;
  stConnect.m_nTransferMode = stParams.nTransferMode;
  stConnect.m_nMediaType = stParams.nMediaType;
  int32_t hStream = -1;
  int32_t nResult = Ciu().RealStreamConnect(&hStream, static_cast<uint32_t>(hUser), &stConnect);
  NVR_DEBUG_LOG << "KestoCIU_RealStreamConnect " << nResult;
  m_nLastError = nResult;
  if (nResult != 0) return false;
  m_nStreamHandle.store(hStream);
  // Without the frame callback the local recorder would get nothing from this stream: a refused
  // registration fails the start instead of playing a stream that records nothing.
  nResult = Ciu().StreamMediaCB(hStream, &PreviewMediaRelay, nullptr);
  if (nResult != 0) {
    NVR_PLAIN_LOG << "[ERROR] KestoCIU_StreamMediaCB " << hStream << " returned " << nResult;
    m_nLastError = nResult;
    Stop();
    return false;
  }
  nResult = Ciu().StreamOpen(hStream, stParams.nDecodeMode, stParams.nShowMode,
                             stParams.dwColorWord, stParams.nDrawMode, stParams.pfnDraw,
                             stParams.pDrawUser);
  if (nResult == 0) nResult = Ciu().StreamPlay(hStream, stParams.hWindow);
  m_nLastError = nResult;
  if (nResult == 0) {
    m_nContrast = 8;
    m_nBrightness = 8;
    m_bPlaying = true;
    return true;
  }
  Stop();
  return false;
}

bool Preview::Stop() {
  NVR_DEBUG_LOG << "Channel " << (m_pChannel ? m_pChannel->GetIndex() + 1 : 0)
                << " Preview::Stop() KestoCIU_RealStreamDisconnect()";
  const int32_t hStream = m_nStreamHandle.load();
  const int32_t nResult = Ciu().RealStreamDisconnect(hStream);
  // The stream's player and its drawing go in every case, also when the disconnect failed.
  Ciu().StreamStop(hStream);
  ReleasePlayerDrawing();
  if (nResult == 0) {
    m_nStreamHandle.store(-1);
    m_bPlaying = false;
  }
  // After the disconnect has returned, so that no frame of the stream is still on its way.
  if (auto pfnStopped = g_pfnStoppedHook.load()) pfnStopped(hStream);
  return nResult == 0;
}

bool Preview::SetBright(int32_t nLevel) {
  return ChangeStreamLevel(&ICiu::StreamChangeBright, m_nStreamHandle.load(), nLevel, m_nBrightness);
}

bool Preview::SetContrast(int32_t nLevel) {
  return ChangeStreamLevel(&ICiu::StreamChangeContrast, m_nStreamHandle.load(), nLevel, m_nContrast);
}

bool Preview::SnapShot(const char* pszPath) {
  return Ciu().StreamSnapShot(m_nStreamHandle.load(), pszPath) == 0;
}

bool Preview::EnableSound(bool bOn) {
  if (bOn) {
    const int32_t nResult = Ciu().StreamPlaySound(m_nStreamHandle.load());
    NVR_DEBUG_LOG << "KestoCIU_StreamPlaySound returned " << nResult;
    return nResult == 0;
  }
  const int32_t nResult = Ciu().StreamStopSound(m_nStreamHandle.load());
  NVR_DEBUG_LOG << "KestoCIU_StreamStopSound returned " << nResult;
  return nResult == 0;
}

bool Preview::ForceIFrame(int32_t hUser) {
  int32_t nIndex = 0;
  if (!GetChannelIndex(nIndex)) return false;
  return Ciu().ForceIFrame(hUser, static_cast<uint32_t>(nIndex)) == 0;
}

bool Preview::GetChannelIndex(int32_t& nIndex) const {
  if (m_pChannel == nullptr) return false;
  nIndex = m_pChannel->GetIndex();
  return true;
}

}  // namespace NCL
