/*
 * Runs the life of the streams: Create claims a slot and opens the stream, Find looks it up for
 * the exports, and Destroy or Stop takes it out and shuts it down. Slots and the started flag
 * change only under m_lock, while the slow work happens after the lock is released. A stream may
 * therefore vanish from the table while another thread still uses it; shared ownership keeps the
 * object alive until the last user lets go.
 */
#include "CTessarinLibrary.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <vector>

#include "CRtspStream.h"
#include "TessarinLog.h"

CTessarinLibrary& CTessarinLibrary::Instance() {
  static CTessarinLibrary library;
  return library;
}

int32_t CTessarinLibrary::Start() {
  std::lock_guard<std::mutex> guard(m_lock);
  // Starts are not counted: a repeated Start changes nothing, and a single Stop ends the library.
  if (m_bStarted) return Tessarin::kResultOk;
  avformat_network_init();
  m_bStarted = true;
  TESSARIN_LOG("started.");
  return Tessarin::kResultOk;
}

int32_t CTessarinLibrary::Stop() {
  std::vector<std::shared_ptr<CRtspStream>> streams;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bStarted) return Tessarin::kResultNotStarted;
    // Cleared in the same locked section that empties the table, so no Create can add a stream
    // that this Stop would miss.
    m_bStarted = false;
    for (auto& pStream : m_apStreams) {
      if (pStream) streams.push_back(std::move(pStream));
    }
  }
  // Shut every stream down without the lock: each waits for its reader thread, whose callbacks may
  // call the exports.
  for (auto& pStream : streams) pStream->Shutdown();
  // Drops these references before the network layer is shut down, so streams held by nobody else
  // are destroyed while it is still up.
  streams.clear();
  avformat_network_deinit();
  TESSARIN_LOG("stopped.");
  return Tessarin::kResultOk;
}

int32_t CTessarinLibrary::Create(int32_t* phStream, const RTSPConnectPara& para) {
  bool bUdp = para.mode == Tessarin::kModeUdp;
  int32_t hStream = -1;
  std::shared_ptr<CRtspStream> pStream;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bStarted) return Tessarin::kResultNotStarted;
    // The lowest free slot wins, so the handle of a destroyed stream is soon given out again.
    for (int32_t i = 0; i < Tessarin::kMaxStreams; ++i) {
      if (!m_apStreams[static_cast<std::size_t>(i)]) {
        hStream = i;
        break;
      }
    }
    if (hStream < 0) {
      TESSARIN_LOG("no free stream slot.");
      return Tessarin::kResultNoFreeSlot;
    }
    pStream = std::make_shared<CRtspStream>(hStream, bUdp);
    // Checked before the slot is taken: a bad address leaves the table as it was.
    if (!pStream->Url().Build(para)) {
      TESSARIN_LOG("the address is no RTSP address.");
      return Tessarin::kResultBadArgument;
    }
    // Taken before the open, so that a stop during the open reaches this stream too.
    m_apStreams[static_cast<std::size_t>(hStream)] = pStream;
  }
  TESSARIN_LOG("stream %d create %s over %s.", hStream, pStream->Url().LoggedUrl().c_str(),
               bUdp ? "UDP" : "TCP");

  int32_t nResult = pStream->Open();
  if (nResult != Tessarin::kResultOk) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      auto& slot = m_apStreams[static_cast<std::size_t>(hStream)];
      // A Destroy or Stop during the open may have emptied the slot, and another Create may have
      // filled it since. Only this call's own stream is removed. In that case the Shutdown below
      // is the stream's second, so Shutdown has to bear being called twice.
      if (slot == pStream) slot.reset();
    }
    pStream->Shutdown();
    return nResult;
  }
  *phStream = hStream;
  return Tessarin::kResultOk;
}

int32_t CTessarinLibrary::Destroy(int32_t hStream) {
  std::shared_ptr<CRtspStream> pStream;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bStarted) return Tessarin::kResultNotStarted;
    if (hStream < 0 || hStream >= Tessarin::kMaxStreams) return Tessarin::kResultBadHandle;
    // The move leaves the slot empty, so of two Destroy calls for one handle only one gets the
    // stream; the other returns kResultBadHandle.
    pStream = std::move(m_apStreams[static_cast<std::size_t>(hStream)]);
  }
  if (!pStream) return Tessarin::kResultBadHandle;
  pStream->Shutdown();
  TESSARIN_LOG("stream %d destroyed.", hStream);
  return Tessarin::kResultOk;
}

std::shared_ptr<CRtspStream> CTessarinLibrary::Find(int32_t hStream, int32_t& result) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_bStarted) {
    result = Tessarin::kResultNotStarted;
    return nullptr;
  }
  // The range is tested first because the handle comes from the caller and is used as the index.
  if (hStream < 0 || hStream >= Tessarin::kMaxStreams ||
      !m_apStreams[static_cast<std::size_t>(hStream)]) {
    result = Tessarin::kResultBadHandle;
    return nullptr;
  }
  result = Tessarin::kResultOk;
  return m_apStreams[static_cast<std::size_t>(hStream)];
}

void CTessarinLibrary::SetProtocolInterface(IProtocol* pProtocol) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_pProtocol = pProtocol;
}

uint32_t CTessarinLibrary::OpenStreams() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t count = 0;
  for (const auto& pStream : m_apStreams) {
    if (pStream) ++count;
  }
  return count;
}
