#pragma once

// One channel of the client: a live stream (mode 0: the preview login, then the stream format,
// video and audio) or the recordings of a device channel (mode 2: the record login, then search,
// file requests and playback control), over one connection of the P2P device protocol.
//
// Start connects and logs in on the caller's thread, then a receive thread takes the device's
// packets apart and calls the listener table. The client's thread watches the link on the
// client's clock: a keep-alive when it has been quiet, and the link closed (reported down by the
// receive thread) when nothing at all came for kLinkLostMs. Stop closes the link (a receive under
// way returns), joins the receive thread and reports nothing. Sends may come from any thread, also from inside a
// listener call; the stream's send lock keeps packets whole.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "VexoCClient.h"
#include "VexoPayloads.h"
#include "VexoSockStream.h"

namespace VexoC {

class CClient;

class CChannel {
 public:
  // The login's reply must come within about four of these.
  static constexpr uint32_t kLoginReadTimeoutMs = 1250;
  // A link that received nothing for this long is sent a keep-alive (again each time as long).
  static constexpr uint32_t kQuietMs = 2000;
  // A link that received nothing for this long, keep-alive answers included, is lost.
  static constexpr uint32_t kLinkLostMs = 8000;
  // The stream's own time-out of a receive, which gives up after about four of these in a row:
  // only a channel whose client's thread does not run depends on it.
  static constexpr uint32_t kReceiveTimeoutMs = 30000;

  CChannel(std::shared_ptr<CClient> pClient, const VexoCChannelListenerTable* pTable, void* pListener);
  ~CChannel();
  CChannel(const CChannel&) = delete;
  CChannel& operator=(const CChannel&) = delete;

  int32_t SetMetaData(const char* pszDeviceId, const char* pszUserName, const char* pszPassword,
                      int32_t nChannel, int32_t nMode);
  int32_t Start();
  int32_t Stop();
  int32_t SendPtz(int32_t nCommand, int32_t nSpeed);
  int32_t SearchFiles(uint32_t dwMask, int32_t nType, const VexoRecordTime& stStart,
                      const VexoRecordTime& stEnd);
  int32_t RequestFile(const char* pszName);
  int32_t ControlFile(int32_t nCode, int32_t a, int32_t c);
  // Called by the client's thread at the clock's time: a keep-alive when the link has been quiet,
  // the link closed when it has been quiet for kLinkLostMs.
  void WatchLink(uint64_t qwNowMs);
  // The clock's time when the last packet came (or the link started).
  uint64_t LastReceiveMs() const { return m_qwLastReceiveMs.load(); }

 private:
  struct Meta {
    std::string strDeviceId;
    std::string strUserName;
    std::string strPassword;
    int32_t nChannel = 0;
    int32_t nMode = VEXOC_MODE_LIVE;
  };

  // Connects, logs in and waits for the login's answer. The stream, or null with the reason.
  std::shared_ptr<VexoTLVCmdSockStream> Open(const Meta& stMeta, int32_t& nReason);
  int32_t Send(const std::vector<const VexoTLVCmd*>& vecRecords);
  void ReceiveLoop(std::shared_ptr<VexoTLVCmdSockStream> pStream, std::string strDeviceId);
  void Deliver(VexoTLVCmdList& list);
  void StopLocked();

  const std::shared_ptr<CClient> m_pClient;
  VexoCChannelListenerTable m_table{};
  void* const m_pListener;

  std::mutex m_controlMutex;  // start, stop
  std::mutex m_dataMutex;     // the meta data, the stream pointer, the file state
  Meta m_meta;
  bool m_bHasMeta = false;
  std::shared_ptr<VexoTLVCmdSockStream> m_pStream;
  std::string m_strFile;
  int32_t m_nToken = 0;
  bool m_bReplyPending = false;

  std::thread m_receiver;
  std::atomic<bool> m_bStopping{false};
  std::atomic<uint64_t> m_qwLastReceiveMs{0};
  std::atomic<uint64_t> m_qwLastKeepAliveMs{0};
  // The watch closed the link because nothing came (the receive thread says so once).
  std::atomic<bool> m_bLinkLost{false};
  // The extended frame information of fragmented frames (receive thread only).
  std::optional<_TLV_V_VideoFrameInfoEx> m_keptInfoEx;
};

}  // namespace VexoC
