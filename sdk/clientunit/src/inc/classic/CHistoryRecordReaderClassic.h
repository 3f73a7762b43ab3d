#pragma once

// The records of a classic playback's raw media connection: a 16-byte head (marker 51 11 01 05,
// code, value, length) and length payload bytes each. The device's bytes are gathered in a
// buffer of 2 MiB (allocated by Allocate, freed by Release); every whole record is dispatched in
// place with its payload right behind its head, bytes before a marker are dropped ("Track"), and
// an incomplete record waits at the buffer's start for its rest. While a play command is out,
// only a record with a zero value word counts as one. A record head that announces more than the
// buffer could ever hold is no record: its marker is skipped.
//
// Used on the media thread only.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace ApplicationLayer {

class CHistoryRecordReaderClassic {
 public:
  static constexpr uint32_t kBufferSize = 2097152;
  static constexpr uint32_t kHeadSize = 16;
  // fnDispatch(code, payload, payload length).
  using Dispatch = std::function<void(uint32_t, const uint8_t*, uint32_t)>;

  // 0; 1 when the memory cannot be had.
  int Allocate();
  void Release();
  bool IsAllocated() const { return m_vecBuffer.size() == kBufferSize; }
  uint32_t Held() const { return m_dwHeld; }
  void Reset() { m_dwHeld = 0; }

  // Takes a delivery of the connection: 0 when the bytes are taken; 1 when they do not fit even
  // after the garbage went (the session keeps them for the next turn; what is held is parsed
  // first). Nothing happens without a buffer.
  int Receive(const uint8_t* pbyData, uint32_t dwLength, const std::atomic<bool>& bPlayFlag,
              const Dispatch& fnDispatch);

 private:
  void Parse(const std::atomic<bool>& bPlayFlag, const Dispatch& fnDispatch);

  std::vector<uint8_t> m_vecBuffer;
  uint32_t m_dwHeld = 0;
};

}  // namespace ApplicationLayer
