/*
 * Plays one window's live picture on a player port of its own. Start opens the port, then connects
 * a stream over the window's existing login, and FrameCallBack passes the frames on to the player.
 * Stop takes down whatever Start had reached, judged by m_hStream and m_bPortOpen, so it also
 * serves restarts, failed starts and the destructor.
 */
#include "CLinkPreview.h"

#include "Brevan.h"
#include "MediaStreamFormat.h"

namespace OrvaneSetup {

namespace {
constexpr int32_t kLiveStreamMode = 0;
constexpr int32_t kTransferTcp = 1;
constexpr int32_t kMediaTypeMain = 1;
}  // namespace

CLinkPreview::CLinkPreview(Orvane::CWindowSlotTable& slots, Orvane::IPlayerLibrary& player)
    : m_slots(slots), m_player(player) {}

CLinkPreview::~CLinkPreview() { Stop(); }

bool CLinkPreview::Start(int32_t nWindow, QWidget* pFrame) {
  Stop();
  const int32_t hLogin = m_slots.LoginHandle(nWindow).load();
  if (hLogin < 0 || pFrame == nullptr) return false;
  m_pSurface = new Platform::CVideoSurface(pFrame);
  m_pSurface->setGeometry(0, 0, pFrame->width(), pFrame->height());
  m_pSurface->show();
  m_player.SetStreamOpenMode(kPreviewPort, kLiveStreamMode);
  m_player.OpenStream(kPreviewPort, MediaStreamFormat::kFileHeaderTemplate,
                      MediaStreamFormat::kFileHeaderSize, Orvane::IPlayerLibrary::kStreamBufferBytes);
  m_bPortOpen = true;
  // The port has to be open and playing before the stream is started, because FrameCallBack feeds
  // it without checking its state.
  if (m_player.Play(kPreviewPort, m_pSurface->handle()) == 0) {
    Stop();
    return false;
  }
  StreamConnectPara stPara{};
  stPara.m_nChannel = m_slots.Get(nWindow).m_nDevChannel;
  stPara.m_nTransferMode = kTransferTcp;
  stPara.m_nMediaType = kMediaTypeMain;
  const int32_t nResult = Brevan_RealStreamConnect(&m_hStream, static_cast<uint32_t>(hLogin), &stPara);
  if (nResult != 0 ||
      Brevan_StreamMediaCB(static_cast<uint32_t>(m_hStream), &CLinkPreview::FrameCallBack, this) != 0 ||
      Brevan_StreamMediaControl(static_cast<uint32_t>(m_hStream), 1) != 0) {
    Stop();
    return false;
  }
  return true;
}

// Goes from the source to the screen: the stream first, then the port, last the surface the player
// draws on. With the handle back at -1 and the port flag cleared, a second call skips both steps.
void CLinkPreview::Stop() {
  // After the disconnect returned no frame callback runs any more.
  if (m_hStream >= 0) Brevan_RealStreamDisconnect(static_cast<uint32_t>(m_hStream));
  m_hStream = -1;
  if (m_bPortOpen) m_player.CloseStream(kPreviewPort);
  m_bPortOpen = false;
  delete m_pSurface.data();
}

int32_t CLinkPreview::FrameCallBack(int32_t, const MediaFrameInformation* pFrame, void* pUser) {
  auto* pPreview = static_cast<CLinkPreview*>(pUser);
  if (pPreview != nullptr && pFrame != nullptr && pFrame->m_pbyData != nullptr) {
    pPreview->m_player.InputData(kPreviewPort, pFrame->m_pbyData, pFrame->m_dwLength);
  }
  return 1;
}

}  // namespace OrvaneSetup
