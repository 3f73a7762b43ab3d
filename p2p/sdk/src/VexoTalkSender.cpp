#include "VexoTalkSender.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "G711Codec.h"
#include "VexoLog.h"
#include "VexoNelConn.h"
#include "VexoTLVRecords.h"

int VexoTalkSender::start() {
  std::shared_ptr<KestoSound::ISoundBackend> pBackend = KestoSound::Backend();
  const std::vector<std::string> vecInputs = pBackend->ListInputs();
  if (vecInputs.empty()) return 0;
  KestoSound::SoundFormat format;
  format.dwSampleRate = kSampleRate;
  format.wChannels = 1;
  format.wBitsPerSample = 16;
  // The last input in name order, as the SDK has always chosen.
  m_pInput = pBackend->OpenInput(vecInputs.back(), format);
  if (!m_pInput) {
    // Without capture nothing would ever be sent: the talk start fails instead of pretending.
    VEXO_LOG("VexoTalkSender::start", "sound input %s does not open", vecInputs.back().c_str());
    return -1;
  }
  if (m_wCodec == kCodecAac) {
    m_pEncoder = std::make_unique<TalkAacEncoder>();
    if (!m_pEncoder->open(kSampleRate, 1, 16)) {
      VEXO_LOG("VexoTalkSender::start", "AAC encoder does not open");
      m_pEncoder.reset();
      m_pInput.reset();
      return -1;
    }
  }
  m_bStop.store(false);
  m_bSending.store(true);
  m_captureThread = std::thread(&VexoTalkSender::captureLoop, this);
  m_talkThread = std::thread(&VexoTalkSender::talkLoop, this);
  return 1;
}

void VexoTalkSender::stop() {
  m_bStop.store(true);
  if (m_talkThread.joinable()) m_talkThread.join();
  if (m_captureThread.joinable()) m_captureThread.join();
  m_pInput.reset();
  if (m_pEncoder) m_pEncoder->close();
  m_pEncoder.reset();
  m_bSending.store(false);
}

void VexoTalkSender::captureLoop() {
  std::vector<uint8_t> vecBuffer(8192);
  while (!m_bStop.load()) {
    const int n = m_pInput->Read(vecBuffer.data(), vecBuffer.size(), 50);
    if (n < 0) {
      VEXO_LOG("VexoTalkSender::captureLoop", "sound input failed; capture ends");
      return;
    }
    if (n > 0) {
      std::lock_guard<std::mutex> lock(m_ringMutex);
      m_ring.write(vecBuffer.data(), static_cast<std::size_t>(n));
    }
  }
}

void VexoTalkSender::talkLoop() {
  const std::size_t outBytes =
      m_pEncoder ? m_pEncoder->maxOutputBytes() : std::max<std::size_t>(kG711ReadBytes / 2, 2048);
  std::vector<uint8_t> vecOut(outBytes);
  std::vector<uint8_t> vecPcm(kG711ReadBytes);
  while (!m_bStop.load()) {
    if (!talkPass(vecPcm, vecOut)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  m_bSending.store(false);
}

bool VexoTalkSender::talkPass(std::vector<uint8_t>& vecPcm, std::vector<uint8_t>& vecOut) {
  std::size_t pcmBytes = 0;
  const bool bAac = m_wCodec == kCodecAac;
  {
    std::lock_guard<std::mutex> lock(m_ringMutex);
    if (bAac) {
      // AAC takes whole frames of 1024 samples: a short read would be padded with silence and
      // stretch the sound.
      const std::size_t frameBytes = CAacEncoder::kFrameSamples * 2;
      if (m_pEncoder && m_ring.stored() >= frameBytes) pcmBytes = m_ring.read(vecPcm.data(), frameBytes);
    } else {
      pcmBytes = m_ring.read(vecPcm.data(), kG711ReadBytes);
    }
  }
  if (pcmBytes == 0) return true;
  const std::size_t samples = pcmBytes / 2;
  std::vector<int16_t> vecSamples(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    vecSamples[i] = static_cast<int16_t>(vecPcm[2 * i] | (vecPcm[2 * i + 1] << 8));
  }
  int encoded = 0;
  if (bAac) {
    encoded = m_pEncoder->encode(vecSamples.data(), samples, vecOut.data(), vecOut.size());
  } else if (m_wCodec == kCodecG711ALaw) {
    KestoAudio::EncodeALaw(vecSamples.data(), samples, vecOut.data());
    encoded = static_cast<int>(samples);
  } else if (m_wCodec == kCodecG711MuLaw) {
    KestoAudio::EncodeMuLaw(vecSamples.data(), samples, vecOut.data());
    encoded = static_cast<int>(samples);
  }
  // The encoder's first calls only fill its delay: nothing is sent for them.
  if (encoded <= 0) return true;
  VexoTLVAudioInfo info;
  VexoTLVAudioFrame data;
  if (!data.setData(vecOut.data(), static_cast<std::size_t>(encoded))) return true;
  if (m_conn.sendUnasked({&info, &data}) != 0) {
    VEXO_LOG("VexoTalkSender::talkPass", "talk audio send failed; the talk thread ends");
    return false;
  }
  return true;
}
