#pragma once

// Talk-back: captures the last sound input (8 kHz, 16-bit mono) into the capture ring on a capture
// thread, and on the talk thread encodes it in the codec the device named in its talk reply and
// sends each block as an audio information record and an audio data record in one packet.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "CAacEncoder.h"
#include "CQueueBuffer.h"
#include "KestoSound.h"

class VexoNelConn;

// The AAC encoder of talk-back: AAC-LC, 1024 samples per call, ADTS frames.
class TalkAacEncoder {
 public:
  bool open(uint32_t dwSampleRate, uint16_t wChannels, uint16_t wBitsPerSample) {
    return m_encoder.Open(dwSampleRate, wChannels, wBitsPerSample);
  }
  void close() { m_encoder.Close(); }
  std::size_t inputSamples() const { return m_encoder.InputSamples(); }
  std::size_t maxOutputBytes() const { return m_encoder.MaxOutputBytes(); }
  int encode(const int16_t* pSamples, std::size_t count, uint8_t* pOut, std::size_t capacity) {
    return m_encoder.Encode(pSamples, count, pOut, capacity);
  }

 private:
  CAacEncoder m_encoder;
};

class VexoTalkSender {
 public:
  static constexpr uint16_t kCodecAac = 31270;
  static constexpr uint16_t kCodecG711ALaw = 31257;
  static constexpr uint16_t kCodecG711MuLaw = 31269;
  static constexpr uint32_t kSampleRate = 8000;
  // G.711 reads at most this much PCM per pass.
  static constexpr std::size_t kG711ReadBytes = 4096;

  VexoTalkSender(VexoNelConn& conn, uint16_t wCodec) : m_conn(conn), m_wCodec(wCodec) {}
  ~VexoTalkSender() { stop(); }
  VexoTalkSender(const VexoTalkSender&) = delete;
  VexoTalkSender& operator=(const VexoTalkSender&) = delete;

  // 0 when no sound input exists (nothing runs); -1 (logged) when the input or the AAC encoder
  // does not open (nothing runs); 1 when capture and the talk thread run.
  int start();
  // Ends the talk thread (after its current pass) and the capture, and closes the encoder.
  void stop();
  // False once the talk thread has ended (a failed send ends it).
  bool isSending() const { return m_bSending.load(); }

 private:
  void captureLoop();
  void talkLoop();
  // One pass of the talk thread; false when a send failed.
  bool talkPass(std::vector<uint8_t>& vecPcm, std::vector<uint8_t>& vecOut);

  VexoNelConn& m_conn;
  uint16_t m_wCodec;
  std::unique_ptr<KestoSound::ISoundInputStream> m_pInput;
  std::unique_ptr<TalkAacEncoder> m_pEncoder;
  std::mutex m_ringMutex;
  CQueueBuffer m_ring;
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bSending{false};
  std::thread m_captureThread;
  std::thread m_talkThread;
};
