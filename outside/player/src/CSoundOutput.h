#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace MP4Play {

// The library's one sound output: the sound of at most one port at a time goes to the default
// ALSA device, as 16-bit stereo at 48 kHz. Without a device (no sound card, a server machine)
// every write is dropped silently after one log line, so playing never depends on sound.
// Writes never block the port's thread: what the device cannot take now is dropped.
class CSoundOutput {
 public:
  static CSoundOutput& Instance();

  // The port whose sound is heard, -1 for none. Choosing a port also allows one new attempt to
  // open the device.
  void SetSoundPort(int port);
  int SoundPort() const { return m_iSoundPort.load(std::memory_order_relaxed); }

  // Plays interleaved stereo frames of `port` at `volume` (0 .. 0xFFFF) when it is the sound port.
  void Write(int port, const int16_t* pSamples, std::size_t frames, uint32_t volume);

 private:
  CSoundOutput() = default;
  bool OpenDevice();
  void CloseDevice();

  std::atomic<int> m_iSoundPort{-1};
  std::mutex m_mutex;  // guards the device
  snd_pcm_t* m_pDevice = nullptr;
  bool m_bOpenFailed = false;
  int m_iDevicePort = -1;  // the port the device last played, to drop its queue on a switch
};

}  // namespace MP4Play
