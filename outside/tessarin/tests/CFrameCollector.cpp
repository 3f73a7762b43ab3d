/*
 * Turns a stream's frame and event callbacks into two vectors that a test thread can wait on and
 * copy. The static callbacks find their collector through the user data pointer, build the record
 * without the lock, append it under m_lock and then signal m_changed. WaitUntil sleeps on that
 * signal, and the two narrower waits are predicates passed to it. Frames that fail the format
 * checks are stored as well and counted separately.
 */
#include "CFrameCollector.h"

#include <chrono>

int32_t CFrameCollector::OnFrame(int32_t hStream, const MediaFrameInformation* pFrame,
                                 void* pUserData) {
  auto* pCollector = static_cast<CFrameCollector*>(pUserData);
  CollectedFrame frame;
  frame.hStream = hStream;
  bool bWellFormed = false;
  if (pFrame != nullptr && pFrame->m_pbyData != nullptr && pFrame->m_dwLength > 0) {
    const uint8_t* pData = pFrame->m_pbyData;
    const std::size_t size = static_cast<std::size_t>(pFrame->m_dwLength);
    frame.nRecordFrameType = static_cast<int32_t>(pFrame->m_dwFrameType);
    // The header's length counts what follows its first 18 bytes, and the sum is made in 64 bits
    // so that a huge length cannot wrap. An extended frame with a 100-byte body has length 104 and
    // size 122.
    if (MediaStreamFormat::DecodeFrameHeader(pData, size, frame.header) &&
        static_cast<uint64_t>(frame.header.dwLength) + MediaStreamFormat::kFrameHeaderSize ==
            size) {
      bool bExtended = frame.header.byCodec == 4 || frame.header.byCodec == 5;
      frame.headerSize =
          bExtended ? MediaStreamFormat::kFrameHeaderExSize : MediaStreamFormat::kFrameHeaderSize;
      // An extended codec value in a buffer of 18 to 21 bytes passes the length check but has no
      // room for the repeated time stamp at offset 18.
      if (size >= frame.headerSize) {
        if (bExtended) frame.dwRepeatedTimeStamp = MediaStreamFormat::GetLE32(pData + 18);
        frame.body.assign(pData + frame.headerSize, pData + size);
        bWellFormed = frame.nRecordFrameType == frame.header.byFrameType;
      }
    }
  }
  // Taken under the lock together with the append, so the hook gets the count that belongs to this
  // frame even if another callback appends right after.
  std::size_t count;
  {
    std::lock_guard<std::mutex> guard(pCollector->m_lock);
    if (!bWellFormed) ++pCollector->m_nMalformed;
    pCollector->m_frames.push_back(std::move(frame));
    count = pCollector->m_frames.size();
  }
  pCollector->m_changed.notify_all();
  // Runs after m_lock is released, so the hook may call Frames or FrameCount without deadlock. The
  // hook itself is read without the lock and has to be set before callbacks arrive.
  if (pCollector->onFrame) pCollector->onFrame(hStream, count);
  return 0;
}

int32_t CFrameCollector::OnEvent(int32_t hStream, uint32_t dwEvent, uint32_t dwParam1,
                                 uint32_t dwParam2, uint32_t dwParam3, void* pUserData) {
  auto* pCollector = static_cast<CFrameCollector*>(pUserData);
  {
    std::lock_guard<std::mutex> guard(pCollector->m_lock);
    pCollector->m_events.push_back({hStream, dwEvent, {dwParam1, dwParam2, dwParam3}, pUserData});
  }
  pCollector->m_changed.notify_all();
  return 0;
}

bool CFrameCollector::WaitUntil(
    const std::function<bool(const std::vector<CollectedFrame>&,
                             const std::vector<CollectedEvent>&)>& predicate,
    int timeoutMs) {
  // The predicate runs with m_lock held and must not call the collector's locking methods. A
  // condition that already holds returns at once, and at the time-out the predicate is tried one
  // last time.
  std::unique_lock<std::mutex> lock(m_lock);
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return predicate(m_frames, m_events); });
}

bool CFrameCollector::WaitForFrames(std::size_t videoFrames, std::size_t audioFrames,
                                    int timeoutMs) {
  return WaitUntil(
      [&](const std::vector<CollectedFrame>& frames, const std::vector<CollectedEvent>&) {
        return CountVideo(frames) >= videoFrames && CountAudio(frames) >= audioFrames;
      },
      timeoutMs);
}

bool CFrameCollector::WaitForEvent(uint32_t dwEvent, int timeoutMs) {
  return WaitUntil(
      [&](const std::vector<CollectedFrame>&, const std::vector<CollectedEvent>& events) {
        for (const auto& event : events) {
          if (event.dwEvent == dwEvent) return true;
        }
        return false;
      },
      timeoutMs);
}

std::vector<CollectedFrame> CFrameCollector::Frames() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_frames;
}

std::vector<CollectedEvent> CFrameCollector::Events() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_events;
}

std::size_t CFrameCollector::FrameCount() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_frames.size();
}

int CFrameCollector::MalformedFrames() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_nMalformed;
}

// Goes by the decoded header's type alone, so a frame counted as malformed can be included here
// too.
std::size_t CountVideo(const std::vector<CollectedFrame>& frames) {
  std::size_t count = 0;
  for (const auto& frame : frames) count += MediaStreamFormat::IsVideoFrame(frame.header.byFrameType);
  return count;
}

std::size_t CountAudio(const std::vector<CollectedFrame>& frames) {
  std::size_t count = 0;
  for (const auto& frame : frames) {
    count += frame.header.byFrameType == MediaStreamFormat::kFrameAudio;
  }
  return count;
}
