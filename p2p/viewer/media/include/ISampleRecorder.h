#pragma once

// The recorder interface of a live pane: AVI (type 1), MPEG-2 program stream (2) and MPEG-2
// transport stream (3). Each recorder writes on a thread of its own from a queue, so the thread
// that delivers frames never waits for the disk.

#include <cstdint>
#include <memory>

#include "AVData.h"

namespace LumiraView {

// A settings record that recorders keep a copy of; no writer reads it.
struct StreamSettings {
  uint32_t adwFirst[6] = {50, 50, 1, 100, 50, 50};
  uint16_t awSecond[2] = {50, 50};
  uint32_t adwThird[6] = {50, 50, 50, 50, 50, 50};
  uint32_t dwExtraLength = 0;
  uint8_t abyExtra[512] = {};
};

enum eRecorderType : int32_t { kRecorderAvi = 1, kRecorderProgramStream = 2, kRecorderTransportStream = 3 };

class ISampleRecorder {
 public:
  virtual ~ISampleRecorder() = default;
  // The output file; while recording, the writer continues in the new file on its next pass.
  // Names above 255 bytes are refused (the old name stays).
  virtual void setFileName(const char* pszName) = 0;
  // Bytes written at the start of every file (only the transport stream writes them).
  virtual void setHeader(const uint8_t* pBytes, uint32_t length) = 0;
  // False when the writer already runs or cannot be started.
  virtual bool start() = 0;
  // Stops the writer after it wrote what was queued; true.
  virtual bool stop() = 0;
  virtual void setFormat(const StreamSettings& settings) = 0;
  // 0 when the frame was taken (or dropped while waiting for a key frame); -58 for a frame the
  // recorder cannot store; -63 when the queue is full; once the writer failed, its failure
  // (-153 file not created, -155 write failed, -56 stream not storable).
  virtual int32_t push(const AVData& frame) = 0;
  // True once the writer stopped on a failure.
  virtual bool hasFailed() const = 0;
  // The writer's failure (-153, -155, -56, -58), 0 while it has none.
  virtual int32_t failureCode() const = 0;
  // Waits (at most the bound) until the writer tried to open its first file: the failure of that
  // open, or 0 when it opened or the bound passed first (a later failure shows in failureCode).
  virtual int32_t waitFirstOpen(int iBoundMs) = 0;
};

// 1 AVI, 2 program stream, 3 transport stream; null for any other type.
std::unique_ptr<ISampleRecorder> createRecorder(int32_t type);

}  // namespace LumiraView
