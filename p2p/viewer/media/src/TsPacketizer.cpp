/*
 * Turns one elementary frame into MPEG transport stream packets, creating the muxer on the first
 * call and reusing it and the packet buffer for later frames.
 */
#include "TsPacketizer.h"

namespace LumiraView {

int32_t TsPacketizer::convert(const AVData& frame, AVData& out) {
  if (!m_pMuxer) {
    m_pMuxer = std::make_unique<TSMuxer>(kTransportStreamId);
    m_pMuxer->setProgram(kProgramNumber, m_strServiceText);
    m_vecPackets.resize(kPacketBufferBytes);
  }
  // The 90 kHz time and the key frame's private record go on a copy, since the caller's frame is
  // const.
  AVData copy;
  copy.assign(frame);
  copy.timestamp = toNinetyKilohertz(frame.timestamp);
  if (copy.mediaType == kMediaVideo && copy.frameKind == kFrameKey) {
    writeFrameInfoRecord(copy, m_abyFrameInfo);
    copy.setPrivate(m_abyFrameInfo, 28);
  }
  uint16_t pid = m_pMuxer->streamFor(copy.codecId);
  if (pid == kNoStreamPid) return -58;
  std::size_t packets = m_pMuxer->muxFrame(pid, m_vecPackets.data(), kPacketBufferBytes / kTsPacketBytes, copy);
  if (packets == 0) return -58;
  out.assign(frame);
  out.timestamp = copy.timestamp;
  out.payloadKind = kPayloadTransportPackets;
  out.setData(m_vecPackets.data(), static_cast<uint32_t>(packets * kTsPacketBytes));
  return 0;
}

}  // namespace LumiraView
