#pragma once

// Plays the audio of one pane: frames are decoded to 16-bit PCM by the codec of their id, kept in
// a 120,000-byte buffer and fed to the sound output in 1,000-byte chunks by a playback thread.
// The output is the default device of the suite's sound layer (silence without a device).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "AVData.h"
#include "AudioCodec.h"

namespace KestoSound {
class ISoundOutputStream;
}

namespace LumiraView {

class AudioPlayer {
 public:
  static constexpr std::size_t kDecodeBufferBytes = 102'400;
  static constexpr std::size_t kPcmBufferBytes = 120'000;
  static constexpr std::size_t kChunkBytes = 1'000;

  AudioPlayer();
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // 0, or -655 when no output opens.
  int32_t open();
  void close();
  int32_t play();
  int32_t pause();
  // As pause, and the buffered PCM is dropped.
  int32_t stop();
  // 0; -1 the frame does not decode; -54 no codec for its id; -63 the PCM buffer is full.
  int32_t push(const AVData& frame);
  void clear();
  bool isEmpty() const;
  bool isFull() const;
  // 0..100; the samples are scaled by (1 - attenuation / -10,000).
  int32_t setVolume(int32_t iVolume);
  int32_t getVolume(int32_t& iVolume) const;
  void setFormat(const WaveFormat& format) { m_format = format; }
  const WaveFormat& format() const { return m_format; }
  int32_t codecId() const { return m_iCodecId; }
  bool isOpen() const { return m_bOpen; }
  std::size_t bufferedBytes() const;

 private:
  void run();
  void stopThread();
  void writeChunk(const uint8_t* pBytes, std::size_t count);

  int32_t m_iCodecId = 101;
  std::unique_ptr<AudioCodec> m_pCodec;
  std::vector<uint8_t> m_vecDecode;
  mutable std::mutex m_pcmMutex;
  std::vector<uint8_t> m_vecPcm;
  WaveFormat m_format;
  std::atomic<bool> m_bOpen{false};
  std::unique_ptr<KestoSound::ISoundOutputStream> m_pOutput;
  std::thread m_thread;
  std::atomic<bool> m_bStop{false};
  std::atomic<int32_t> m_iAttenuation{0};  // hundredths of a decibel, 0 .. -10,000
};

}  // namespace LumiraView
