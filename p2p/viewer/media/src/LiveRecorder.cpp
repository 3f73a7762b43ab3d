/*
 * Records live frames to a file through a recorder that createRecorder picks by type. start builds
 * a new recorder and waits for its file to open; only then does push accept frames. For elementary
 * streams, recording begins at a video key frame, after which AVI gets AAC decoded to PCM and the
 * transport stream type gets frames turned into packets by m_packetizer.
 */
#include "LiveRecorder.h"

#include "LumiraCodec.h"
#include "ViewerResult.h"

namespace LumiraView {

LiveRecorder::LiveRecorder(int32_t recorderType) : m_iType(recorderType), m_pRecorder(createRecorder(recorderType)) {}

void LiveRecorder::setFileName(const std::string& strName) {
  // Kept here as well, because start replaces the recorder and must give the new one the same
  // name.
  m_strFileName = strName;
  if (m_pRecorder) m_pRecorder->setFileName(strName.c_str());
}

bool LiveRecorder::start(int32_t* piFailure) {
  int32_t iUnused = 0;
  int32_t& iFailure = piFailure != nullptr ? *piFailure : iUnused;
  // Stays -1 when no recorder exists for the type or its start is refused; a failed open reports
  // its own code instead.
  iFailure = -1;
  m_bFirstFrame = true;
  if (m_pRecorder) m_pRecorder->stop();
  m_pRecorder = createRecorder(m_iType);
  if (!m_pRecorder) return false;
  m_pRecorder->setFileName(m_strFileName.c_str());
  if (!m_pRecorder->start()) return false;
  // A file that cannot be created (no such folder, read-only disk) fails the start itself, so the
  // caller never reports a recording that is not there.
  if (int32_t iOpenFailure = m_pRecorder->waitFirstOpen(kFirstOpenBoundMs)) {
    m_pRecorder->stop();
    iFailure = iOpenFailure;
    return false;
  }
  iFailure = 0;
  // Set only once the file is open, so a first start that fails leaves push refusing frames.
  m_iState = kRecording;
  return true;
}

void LiveRecorder::stop() {
  if (m_pRecorder) m_pRecorder->stop();
  m_iState = kStopped;
}

int32_t LiveRecorder::decodeAac(const AVData& frame) {
  if (!m_pAac) m_pAac = AudioCodecFactory(kCodecAac);
  m_vecPcm.resize(kPcmBufferBytes);
  // Goes in as the buffer's capacity and comes back as the number of PCM bytes decoded.
  std::size_t length = m_vecPcm.size();
  if (frame.data() == nullptr || !m_pAac->decode(frame.data(), frame.length(), m_vecPcm.data(), length) ||
      length == 0) {
    return 0;  // dropped
  }
  WaveFormat format;
  m_pAac->getFormat(format);
  AVData pcm;
  pcm.assign(frame);
  pcm.setData(m_vecPcm.data(), static_cast<uint32_t>(length));
  // Decoded PCM carries the decoder's own sample rate and channel count to the AVI writer.
  pcm.formatRate = format.nSamplesPerSec;
  // The channel count travels in auxC.
  pcm.auxC = format.nChannels;
  return m_pRecorder->push(pcm);
}

int32_t LiveRecorder::push(const AVData& frame) {
  if (m_iState != kRecording || !m_pRecorder) return kResultWrongState;
  // Ready-made packets go straight through, without the key frame wait or m_packetizer.
  if (m_iType == kRecorderTransportStream && frame.payloadKind == kPayloadTransportPackets) {
    return m_pRecorder->push(frame);
  }
  if (m_iType != kRecorderAvi && m_iType != kRecorderTransportStream) return kResultWrongState;
  if (frame.payloadKind != kPayloadElementary) return kResultWrongState;
  const AVData* pFrame = &frame;
  AVData first;
  if (m_bFirstFrame) {
    // Frames before the first video key frame are dropped with 0, so the caller does not see them
    // as failures.
    if (frame.mediaType != kMediaVideo || frame.frameKind != kFrameKey) return 0;
    m_bFirstFrame = false;
    first.assign(frame);
    // The mark goes on a local AVData because the caller's frame is const.
    first.discontinuity = 1;
    pFrame = &first;
  }
  if (m_iType == kRecorderAvi) {
    if (pFrame->mediaType == kMediaAudio && pFrame->codecId == kCodecAac) return decodeAac(*pFrame);
    return m_pRecorder->push(*pFrame);
  }
  if (m_packetizer.convert(*pFrame, m_packets) != 0) return kResultWrongState;
  AVData packets;
  packets.assign(m_packets);
  packets.setSourceId("");
  packets.discontinuity = 0;
  packets.setPrivate(nullptr, 0);
  return m_pRecorder->push(packets);
}

}  // namespace LumiraView
