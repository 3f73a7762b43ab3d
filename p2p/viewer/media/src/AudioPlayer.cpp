/*
 * Plays decoded audio through a sound output. push decodes a frame on the caller's thread into
 * m_vecDecode and appends the PCM to m_vecPcm; the thread started by play executes run, which
 * takes chunks off that queue and lets writeChunk scale and write them. m_pcmMutex guards the
 * queue between the two threads. open must come before play and push, which otherwise do nothing;
 * pause keeps the queue, while stop and close empty it. The thread must be joined before m_pOutput
 * or m_format changes, since it uses both without a lock.
 */
#include "AudioPlayer.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "KestoSound.h"
#include "LumiraCodec.h"

namespace LumiraView {

AudioPlayer::AudioPlayer()
    : m_pCodec(AudioCodecFactory(m_iCodecId)), m_vecDecode(kDecodeBufferBytes) {
  m_vecPcm.reserve(kPcmBufferBytes);
}

AudioPlayer::~AudioPlayer() { close(); }

int32_t AudioPlayer::open() {
  if (m_bOpen) return 0;
  KestoSound::SoundFormat format;
  format.dwSampleRate = m_format.nSamplesPerSec;
  format.wChannels = m_format.nChannels;
  format.wBitsPerSample = m_format.wBitsPerSample;
  m_pOutput = KestoSound::Backend()->OpenDefaultOutput(format);
  if (!m_pOutput) {
    std::fprintf(stderr, "audio player: no sound output for %u Hz, %u channels\n", format.dwSampleRate,
                 format.wChannels);
    return -655;
  }
  m_bOpen = true;
  return 0;
}

void AudioPlayer::stopThread() {
  m_bStop = true;
  if (m_thread.joinable()) m_thread.join();
}

void AudioPlayer::close() {
  stopThread();
  m_pOutput.reset();
  clear();
  m_bOpen = false;
}

int32_t AudioPlayer::play() {
  if (!m_bOpen || m_thread.joinable()) return 0;
  // Cleared before the thread starts, or run would see the old stop and end at once.
  m_bStop = false;
  m_thread = std::thread([this] { run(); });
  return 0;
}

int32_t AudioPlayer::pause() {
  if (!m_bOpen) return 0;
  stopThread();
  return 0;
}

int32_t AudioPlayer::stop() {
  if (!m_bOpen) return 0;
  stopThread();
  clear();
  return 0;
}

void AudioPlayer::clear() {
  std::lock_guard<std::mutex> lock(m_pcmMutex);
  m_vecPcm.clear();
}

bool AudioPlayer::isEmpty() const {
  std::lock_guard<std::mutex> lock(m_pcmMutex);
  return m_vecPcm.empty();
}

bool AudioPlayer::isFull() const {
  std::lock_guard<std::mutex> lock(m_pcmMutex);
  return m_vecPcm.size() >= kPcmBufferBytes;
}

std::size_t AudioPlayer::bufferedBytes() const {
  std::lock_guard<std::mutex> lock(m_pcmMutex);
  return m_vecPcm.size();
}

int32_t AudioPlayer::setVolume(int32_t iVolume) {
  if (!m_bOpen) return 0;
  if (iVolume < 0) iVolume = 0;
  if (iVolume > 100) iVolume = 100;
  // Volume 100 gives 0, 50 gives -5000 and 0 gives -10000.
  m_iAttenuation = static_cast<int32_t>((1.0 - iVolume / 100.0) * -10'000);
  return 0;
}

int32_t AudioPlayer::getVolume(int32_t& iVolume) const {
  if (!m_bOpen) return 0;
  // The 1e-9 guards the cut to a whole number: 56.9999999999999 becomes 57, not 56.
  iVolume = static_cast<int32_t>((1.0 - m_iAttenuation / -10'000.0) * 100 + 1e-9);
  return 0;
}

int32_t AudioPlayer::push(const AVData& frame) {
  if (!m_bOpen) return 0;
  if (frame.codecId != m_iCodecId || !m_pCodec) {
    if (frame.codecId != m_iCodecId) std::printf("Now EncoderType:%d\n", frame.codecId);
    m_iCodecId = frame.codecId;
    m_pCodec = AudioCodecFactory(frame.codecId);
  }
  if (!m_pCodec) return -54;
  std::size_t length = m_vecDecode.size();
  if (frame.data() == nullptr || !m_pCodec->decode(frame.data(), frame.length(), m_vecDecode.data(), length)) {
    return -1;
  }
  if (frame.codecId == kCodecAac) {
    // Starts as a copy, so a codec that leaves it untouched causes no restart.
    WaveFormat format = m_format;
    m_pCodec->getFormat(format);
    if (format.nSamplesPerSec != m_format.nSamplesPerSec || format.nChannels != m_format.nChannels) {
      // The stream has a format of its own: the output starts again in it.
      bool bPlaying = m_thread.joinable();
      stopThread();
      m_pOutput.reset();
      m_bOpen = false;
      m_format = format;
      m_format.wFormatTag = 1;
      clear();
      if (open() != 0) return -655;
      if (bPlaying) play();
    }
  }
  // Taken only now, because clear above locks the same non-recursive mutex.
  std::lock_guard<std::mutex> lock(m_pcmMutex);
  // A frame that does not fit is refused whole; nothing of it is queued.
  if (m_vecPcm.size() + length > kPcmBufferBytes) return -63;
  m_vecPcm.insert(m_vecPcm.end(), m_vecDecode.begin(), m_vecDecode.begin() + static_cast<std::ptrdiff_t>(length));
  return 0;
}

void AudioPlayer::writeChunk(const uint8_t* pBytes, std::size_t count) {
  // Works on a copy, because run passes in its silence buffer again and again.
  std::vector<uint8_t> vecChunk(pBytes, pBytes + count);
  int32_t iAttenuation = m_iAttenuation;
  if (iAttenuation != 0 && m_format.wBitsPerSample == 16) {
    double dGain = 1.0 - iAttenuation / -10'000.0;
    for (std::size_t i = 0; i + 1 < vecChunk.size(); i += 2) {
      int16_t sample = static_cast<int16_t>(vecChunk[i] | vecChunk[i + 1] << 8);
      sample = static_cast<int16_t>(sample * dGain);
      vecChunk[i] = static_cast<uint8_t>(sample);
      vecChunk[i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8);
    }
  }
  std::size_t offset = 0;
  // Write may take part of the data; the stop flag is checked between calls so that stopThread
  // need not wait for the whole chunk.
  while (offset < vecChunk.size() && !m_bStop) {
    int written = m_pOutput->Write(vecChunk.data() + offset, vecChunk.size() - offset, 50);
    if (written < 0) return;
    offset += static_cast<std::size_t>(written);
  }
}

void AudioPlayer::run() {
  // Silence in unsigned 8-bit PCM is the midpoint 0x80, in 16-bit it is 0.
  const std::vector<uint8_t> vecSilence(kChunkBytes, m_format.wBitsPerSample == 8 ? 0x80 : 0);
  while (!m_bStop) {
    std::vector<uint8_t> vecChunk;
    {
      // Held for the copy only, so push does not wait while the device takes the chunk.
      std::lock_guard<std::mutex> lock(m_pcmMutex);
      if (m_vecPcm.size() >= kChunkBytes) {
        vecChunk.assign(m_vecPcm.begin(), m_vecPcm.begin() + kChunkBytes);
        m_vecPcm.erase(m_vecPcm.begin(), m_vecPcm.begin() + kChunkBytes);
      }
    }
    // Without a whole chunk the device gets silence, never old sound; its pace bounds the loop.
    if (vecChunk.empty()) {
      writeChunk(vecSilence.data(), vecSilence.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else {
      writeChunk(vecChunk.data(), vecChunk.size());
    }
  }
}

}  // namespace LumiraView
