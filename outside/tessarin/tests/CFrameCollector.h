#pragma once

// Collects what a stream's callbacks deliver, decoded from the media stream format, for the tests
// to wait on and examine. The callbacks run on the library's reader thread.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "MediaStreamFormat.h"
#include "ClientApiTypes.h"

struct CollectedFrame {
  int32_t hStream = -1;
  int32_t nRecordFrameType = 0;  // the frame record's type
  MediaStreamFormat::StreamFrameHeader header;
  std::size_t headerSize = 0;    // 18 or 22
  uint32_t dwRepeatedTimeStamp = 0;
  std::vector<uint8_t> body;
};

struct CollectedEvent {
  int32_t hStream = -1;
  uint32_t dwEvent = 0;
  uint32_t adwParams[3] = {};
  void* pUserData = nullptr;
};

class CFrameCollector {
 public:
  static int32_t OnFrame(int32_t hStream, const MediaFrameInformation* pFrame, void* pUserData);
  static int32_t OnEvent(int32_t hStream, uint32_t dwEvent, uint32_t dwParam1, uint32_t dwParam2,
                         uint32_t dwParam3, void* pUserData);

  // Waits until the predicate holds over the collected frames and events.
  bool WaitUntil(const std::function<bool(const std::vector<CollectedFrame>&,
                                          const std::vector<CollectedEvent>&)>& predicate,
                 int timeoutMs);
  bool WaitForFrames(std::size_t videoFrames, std::size_t audioFrames, int timeoutMs);
  bool WaitForEvent(uint32_t dwEvent, int timeoutMs);

  std::vector<CollectedFrame> Frames();
  std::vector<CollectedEvent> Events();
  std::size_t FrameCount();
  // Frames whose bytes did not form exactly one well-formed frame of the stream format.
  int MalformedFrames();

  // Called once with the frame count, inside the callback, after the frame was stored.
  std::function<void(int32_t hStream, std::size_t count)> onFrame;

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<CollectedFrame> m_frames;
  std::vector<CollectedEvent> m_events;
  int m_nMalformed = 0;
};

std::size_t CountVideo(const std::vector<CollectedFrame>& frames);
std::size_t CountAudio(const std::vector<CollectedFrame>& frames);
