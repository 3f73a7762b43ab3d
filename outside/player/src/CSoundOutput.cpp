#include "CSoundOutput.h"

#include <algorithm>
#include <vector>

#include "CAudioDecoder.h"
#include "PlayerLog.h"

namespace MP4Play {

namespace {
// Latency asked of the device: enough to ride over a late frame, short enough for live view.
constexpr unsigned kDeviceLatencyUs = 200000;
}  // namespace

CSoundOutput& CSoundOutput::Instance() {
  // Never destroyed: ports may still write while static objects are torn down at exit.
  static CSoundOutput* s_pOutput = new CSoundOutput();
  return *s_pOutput;
}

void CSoundOutput::SetSoundPort(int port) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_iSoundPort.store(port, std::memory_order_relaxed);
  if (port < 0) {
    CloseDevice();
  } else {
    m_bOpenFailed = false;
  }
}

bool CSoundOutput::OpenDevice() {
  if (m_pDevice != nullptr) return true;
  if (m_bOpenFailed) return false;
  snd_pcm_t* pDevice = nullptr;
  int result = snd_pcm_open(&pDevice, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (result >= 0) {
    result = snd_pcm_set_params(pDevice, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                                CAudioDecoder::kOutputChannels, CAudioDecoder::kOutputRate, 1,
                                kDeviceLatencyUs);
    if (result < 0) snd_pcm_close(pDevice);
  }
  if (result < 0) {
    m_bOpenFailed = true;
    PLAYER_LOG("no sound device (%s); sound is dropped", snd_strerror(result));
    return false;
  }
  m_pDevice = pDevice;
  return true;
}

void CSoundOutput::CloseDevice() {
  if (m_pDevice == nullptr) return;
  snd_pcm_drop(m_pDevice);
  snd_pcm_close(m_pDevice);
  m_pDevice = nullptr;
  m_iDevicePort = -1;
}

void CSoundOutput::Write(int port, const int16_t* pSamples, std::size_t frames, uint32_t volume) {
  if (port != SoundPort() || frames == 0) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (port != SoundPort() || !OpenDevice()) return;
  if (m_iDevicePort != port) {
    // Sound of the port heard before must not run on under the new one.
    snd_pcm_drop(m_pDevice);
    snd_pcm_prepare(m_pDevice);
    m_iDevicePort = port;
  }
  const int16_t* pOut = pSamples;
  std::vector<int16_t> scaled;
  if (volume < 0xFFFF) {
    scaled.assign(pSamples, pSamples + frames * CAudioDecoder::kOutputChannels);
    for (int16_t& sample : scaled) {
      sample = static_cast<int16_t>((static_cast<int32_t>(sample) * static_cast<int32_t>(volume)) /
                                    0xFFFF);
    }
    pOut = scaled.data();
  }
  snd_pcm_sframes_t written = snd_pcm_writei(m_pDevice, pOut, frames);
  if (written == -EPIPE || written == -ESTRPIPE) {
    // An underrun after a pause or a gap in the input: start again with this frame.
    if (snd_pcm_recover(m_pDevice, static_cast<int>(written), 1) >= 0) {
      snd_pcm_writei(m_pDevice, pOut, frames);
    }
  }
  // -EAGAIN: the device is full; the frame is dropped rather than blocking the port.
}

}  // namespace MP4Play
