#pragma once

// The gate a playback's receive thread passes before it hands a frame on: closed while the
// playback is paused, so that the media connection stops reading and the device is held back by
// TCP flow control. A manual-reset event with one addition: Release opens it for good, until the
// next Reset, so that a stop can never wait for a receive thread that waits on a closed gate.
//
//   gate.Close();            // pause (caller's thread)
//   gate.Wait();             // receive thread: returns at once while open
//   gate.Release();          // before the media connection is stopped
//
// Any thread.

#include <condition_variable>
#include <mutex>

namespace StreamPacket {

class CPauseGate {
 public:
  void Open() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bOpen = true;
    m_cvChanged.notify_all();
  }
  void Close() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bReleased) m_bOpen = false;
  }
  void Release() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bReleased = true;
    m_bOpen = true;
    m_cvChanged.notify_all();
  }
  // Open and no longer released: a new session starts.
  void Reset() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bReleased = false;
    m_bOpen = true;
  }
  void Wait() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_cvChanged.wait(guard, [this] { return m_bOpen; });
  }
  bool IsOpen() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bOpen;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_cvChanged;
  bool m_bOpen = true;
  bool m_bReleased = false;
};

}  // namespace StreamPacket
