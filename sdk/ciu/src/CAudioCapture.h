#pragma once

// The microphone of talk-back: the PC's default sound input as 16-bit PCM, one channel, 8,000
// samples a second, handed on in blocks of 640 bytes (320 samples, 40 ms) on the capture thread.
// Whatever sizes the device delivers, every byte ends up in a block: no buffer is ever lost, so
// capture goes on for as long as the device does.
//
// The capture thread runs from the opening until StopCapture; it hands blocks on only once
// StartCapture was called.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "KestoSound.h"

namespace CIU {

class CAudioCapture {
 public:
  static constexpr uint32_t kBlockBytes = 640;

  CAudioCapture() = default;
  // The derived class stops the capture in its own destructor, before its handler goes.
  virtual ~CAudioCapture();
  CAudioCapture(const CAudioCapture&) = delete;
  CAudioCapture& operator=(const CAudioCapture&) = delete;

  // Opens the default input and starts the capture thread: true when both worked. Once open, a
  // further call does nothing and answers true, unless the input failed since: then it is closed
  // and the default input opened again.
  bool Open();
  // Open, and not failed since.
  bool IsOpen() const { return m_pInput != nullptr && !m_bInputFailed.load(); }
  // Blocks captured from now on reach the handler.
  void StartCapture();
  // Ends the capture thread (waiting for it) and closes the device.
  void StopCapture();

 protected:
  // One block of 640 bytes, on the capture thread.
  virtual void OnAudioData(const uint8_t* pbyPcm, uint32_t dwLength) = 0;

 private:
  void CaptureLoop();

  std::unique_ptr<KestoSound::ISoundInputStream> m_pInput;
  std::thread m_thread;
  std::mutex m_lock;
  std::condition_variable m_cvStart;
  bool m_bStarted = false;
  std::atomic<bool> m_bStop{false};
  // Set by the capture thread when a read failed; its loop has ended then.
  std::atomic<bool> m_bInputFailed{false};
};

}  // namespace CIU
