/*
 * Records a transport stream file from ready-made packets or from elementary frames, which
 * m_packetizer converts first. push queues the data, and openFile, writeFrame and closeFile handle
 * the file, starting with any header bytes.
 */
#include "Mepg2TSRecorder.h"

namespace LumiraView {

Mepg2TSRecorder::~Mepg2TSRecorder() { stopWriter(); }

int32_t Mepg2TSRecorder::push(const AVData& frame) {
  // Packets need neither conversion nor the wait for a key frame.
  if (frame.payloadKind == kPayloadTransportPackets) return enqueue(frame);
  if (frame.payloadKind != kPayloadElementary) return -58;
  if (int32_t iFailure = failure()) return iFailure;
  const AVData* pFrame = &frame;
  AVData first;
  if (m_bWaitingForKeyFrame) {
    if (frame.mediaType != kMediaVideo || frame.frameKind != kFrameKey) return 0;
    first.assign(frame);
    first.discontinuity = 1;
    pFrame = &first;
  }
  int32_t result = m_packetizer.convert(*pFrame, m_converted);
  if (result != 0) return result;
  // Cleared only after a successful conversion, so if the first key frame fails, recording waits
  // for another one.
  m_bWaitingForKeyFrame = false;
  return enqueue(m_converted);
}

int32_t Mepg2TSRecorder::openFile(const std::string& strName) {
  m_pFile = std::fopen(strName.c_str(), "wb");
  if (m_pFile == nullptr) return -153;
  std::vector<uint8_t> vecHeader = headerBytes();
  if (!vecHeader.empty() && std::fwrite(vecHeader.data(), 1, vecHeader.size(), m_pFile) != vecHeader.size()) {
    return -155;
  }
  return 0;
}

int32_t Mepg2TSRecorder::writeFrame(const AVData& frame) {
  if (m_pFile == nullptr) return -153;
  // An empty frame counts as written.
  if (frame.length() == 0) return 0;
  return std::fwrite(frame.data(), 1, frame.length(), m_pFile) == frame.length() ? 0 : -155;
}

void Mepg2TSRecorder::closeFile() {
  if (m_pFile != nullptr) std::fclose(m_pFile);
  m_pFile = nullptr;
}

}  // namespace LumiraView
