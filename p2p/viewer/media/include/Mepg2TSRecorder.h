#pragma once

// Records frames as an MPEG-2 transport stream. Elementary frames wait for the first video key
// frame and are packetised on the pushing thread; packets are written by the writer thread.

#include <atomic>
#include <cstdio>

#include "QueuedRecorder.h"
#include "TsPacketizer.h"

namespace LumiraView {

class Mepg2TSRecorder : public QueuedRecorder {
 public:
  Mepg2TSRecorder() = default;
  ~Mepg2TSRecorder() override;

  int32_t push(const AVData& frame) override;

 protected:
  int32_t openFile(const std::string& strName) override;
  int32_t writeFrame(const AVData& frame) override;
  void closeFile() override;
  void onStart() override { m_bWaitingForKeyFrame = true; }

 private:
  TsPacketizer m_packetizer;
  AVData m_converted;
  std::atomic<bool> m_bWaitingForKeyFrame{true};
  std::FILE* m_pFile = nullptr;
};

}  // namespace LumiraView
