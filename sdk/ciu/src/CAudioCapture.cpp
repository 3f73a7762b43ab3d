#include "CAudioCapture.h"

#include <pthread.h>

#include "CiuLog.h"

namespace CIU {

namespace {

constexpr int kReadTimeoutMs = 100;

}  // namespace

CAudioCapture::~CAudioCapture() { StopCapture(); }

bool CAudioCapture::Open() {
  if (m_pInput != nullptr) {
    if (!m_bInputFailed.load()) return true;
    // The input failed while capturing (a device unplugged): its thread has ended; the input is
    // closed and the default one opened anew, so that capture does not stay dead until unload.
    if (m_thread.joinable()) m_thread.join();
    m_pInput.reset();
  }
  m_bInputFailed.store(false);
  KestoSound::SoundFormat stFormat;
  stFormat.dwSampleRate = 8000;
  stFormat.wChannels = 1;
  stFormat.wBitsPerSample = 16;
  std::unique_ptr<KestoSound::ISoundInputStream> pInput =
      KestoSound::Backend()->OpenDefaultInput(stFormat);
  if (pInput == nullptr) {
    CiuDebugPrint("waveInOpen error:%d.\n", -1);
    return false;
  }
  m_pInput = std::move(pInput);
  m_bStop.store(false);
  try {
    m_thread = std::thread(&CAudioCapture::CaptureLoop, this);
  } catch (const std::system_error&) {
    CiuDebugPrint("Create Audio Capture thread Error\n");
    m_pInput.reset();
    return false;
  }
  return true;
}

void CAudioCapture::StartCapture() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bStarted = true;
  }
  m_cvStart.notify_all();
}

void CAudioCapture::StopCapture() {
  m_bStop.store(true);
  m_cvStart.notify_all();
  if (m_thread.joinable()) m_thread.join();
  m_pInput.reset();
}

void CAudioCapture::CaptureLoop() {
  pthread_setname_np(pthread_self(), "ciucapture");
  {
    std::unique_lock<std::mutex> lock(m_lock);
    m_cvStart.wait(lock, [&] { return m_bStarted || m_bStop.load(); });
  }
  // The block being filled; a read of any size adds to it, so that every byte reaches a block.
  uint8_t abyBlock[kBlockBytes];
  uint32_t dwFilled = 0;
  while (!m_bStop.load()) {
    const int nRead = m_pInput->Read(abyBlock + dwFilled, kBlockBytes - dwFilled, kReadTimeoutMs);
    if (nRead < 0) {
      if (dwFilled != 0) CiuDebugPrint("Drop Data  len %d\n", static_cast<int>(dwFilled));
      CiuDebugPrint("sound input failed, capture ends until the next start opens it again\n");
      m_bInputFailed.store(true);
      return;
    }
    dwFilled += static_cast<uint32_t>(nRead);
    if (dwFilled < kBlockBytes) continue;
    OnAudioData(abyBlock, kBlockBytes);
    dwFilled = 0;
  }
}

}  // namespace CIU
