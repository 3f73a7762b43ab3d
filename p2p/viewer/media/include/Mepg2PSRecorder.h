#pragma once

// Records frames as an MPEG-2 program stream. Frames pass a reorder buffer sorted by time (at most
// 180 frames or 3 seconds), then the packer and the muxer on the writer thread.

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "PsPacker.h"
#include "QueuedRecorder.h"

namespace LumiraView {

class Mepg2PSRecorder : public QueuedRecorder {
 public:
  static constexpr std::size_t kMaxReorderFrames = 179;
  static constexpr int64_t kFlushIntervalUs = 3'000'000;

  Mepg2PSRecorder() = default;
  ~Mepg2PSRecorder() override;

  // The name is used from the next start on.
  void setFileName(const char* pszName) override;
  void setHeader(const uint8_t*, uint32_t) override {}
  bool start() override;
  // Writes what the reorder buffer still holds, then ends the file; false when not recording.
  bool stop() override;
  int32_t push(const AVData& frame) override;

 protected:
  int32_t openFile(const std::string& strName) override;
  int32_t writeFrame(const AVData& frame) override;
  int32_t endBatch() override;
  void closeFile() override;

 private:
  void flushLocked();

  std::mutex m_pushMutex;
  std::string m_strNextName;
  std::multimap<uint64_t, std::unique_ptr<AVData>> m_mapReorder;
  uint64_t m_qwLastPassed = 0;
  bool m_bPassedAny = false;
  int64_t m_llLastFlushUs = 0;
  PsPacker m_packer;
  std::FILE* m_pFile = nullptr;
};

}  // namespace LumiraView
