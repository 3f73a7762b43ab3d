#pragma once

// One media connection a classic device's service took from its media port (by the link id of
// the client's create request): a reader thread that hands every received byte to the service,
// and writes of framed packets or raw bytes under one lock, so that the reader's answers and
// other threads' sends never interleave.
//
//   auto pLink = std::make_shared<CClassicMediaLink>(hSocket, dwLinkID);
//   pLink->StartReader([](const uint8_t* pby, uint32_t n) { ... });
//   pLink->WriteFrame(frame.data(), frame.size(), 8192);
//   pLink->Close();                       // never from the reader's own callback
//
// A peer that closes ends the reader; IsOpen turns false.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace DeviceSim {

class CClassicMediaServer;

class CClassicMediaLink {
 public:
  using Receive = std::function<void(const uint8_t*, uint32_t)>;

  // Small writes (fragment heads, acknowledgements) leave at once, as a device's do: no write
  // waits for the acknowledgement of the one before.
  CClassicMediaLink(int hSocket, uint32_t dwLinkID);
  ~CClassicMediaLink() { Close(); }
  CClassicMediaLink(const CClassicMediaLink&) = delete;
  CClassicMediaLink& operator=(const CClassicMediaLink&) = delete;

  // The held connection of a link id from the media port, unless bRefuse (a service that
  // refuses closes it); null when there is none or it was refused.
  static std::shared_ptr<CClassicMediaLink> Take(CClassicMediaServer& cServer, uint32_t dwLinkID,
                                                 bool bRefuse);

  void StartReader(Receive fnReceive);
  // A frame in fragments of at most dwFragmentSize bytes (one empty packet for an empty frame).
  // 0, or 1 when the connection fails.
  int WriteFrame(const uint8_t* pbyFrame, uint32_t dwLength, uint32_t dwFragmentSize);
  int WriteRaw(const uint8_t* pbyBytes, uint32_t dwLength);
  // Shuts the connection, waits for the reader, closes the socket. Any thread but the reader's.
  void Close();
  // Shuts the connection from the device's side; the reader ends by itself. Any thread.
  void Drop();
  bool IsOpen() const { return m_bOpen.load(); }
  uint32_t LinkID() const { return m_dwLinkID; }

 private:
  void ReaderLoop();

  int m_hSocket;
  const uint32_t m_dwLinkID;
  std::atomic<bool> m_bOpen{true};
  std::mutex m_lockWrite;
  std::mutex m_lockClose;
  Receive m_fnReceive;
  std::thread m_threadReader;
};

}  // namespace DeviceSim
