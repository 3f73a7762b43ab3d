/*
 * Separates code that drives playback from the player library, so that a caller holding an
 * IPlaybackPlayer can run against another implementation unchanged. A port can get its recording
 * in two ways: by path through OpenFile, or piecewise, with a header given to OpenStream and the
 * data to InputData. The interface keeps no state and enforces no order of calls, so the caller
 * tracks which way a port was opened. StopSound and RealeseDDraw name no port.
 */
#pragma once

// The player library calls the playback engine makes, one port per channel. CMP4PlaybackPlayer
// calls Kesto_MP4Play; tests put a recording player in its place. Results: nonzero on success.

#include <cstdint>

#include "Kesto_MP4Play.h"

namespace Ostrel {

class IPlaybackPlayer {
 public:
  static constexpr uint32_t kStreamBufferBytes = 8192000;
  // A third of kStreamBufferBytes with the fraction dropped: 8192000 / 3 = 2730666.67, so 2730666.
  // Both are separate literals, so a change to one does not carry over to the other.
  static constexpr uint32_t kLowWaterBytes = 2730666;

  virtual ~IPlaybackPlayer() = default;
  virtual int32_t OpenFile(int32_t nPort, const char* pszPath) = 0;
  // The result is an unsigned count, not a status like the int32_t results of the other calls.
  virtual uint32_t GetFileTotalFrames(int32_t nPort) = 0;
  virtual int32_t CloseFile(int32_t nPort) = 0;
  virtual int32_t SetStreamOpenMode(int32_t nPort, int32_t nMode) = 0;
  virtual int32_t OpenStream(int32_t nPort, const uint8_t* pbyHeader, uint32_t dwSize,
                             uint32_t dwBufferBytes) = 0;
  // nUser is an integer wide enough to carry an object's address, which the caller casts to
  // uintptr_t.
  virtual int32_t SetSourceBufCallBack(int32_t nPort, uint32_t dwThreshold,
                                       MP4PlaySourceBufCallBack pfnCallBack, uintptr_t nUser) = 0;
  virtual int32_t ResetSourceBufFlag(int32_t nPort) = 0;
  virtual int32_t ResetSourceBuffer(int32_t nPort) = 0;
  virtual int32_t InputData(int32_t nPort, const uint8_t* pbyData, uint32_t dwLength) = 0;
  virtual int32_t Play(int32_t nPort, uintptr_t hSurface) = 0;
  virtual int32_t Pause(int32_t nPort, int32_t nPause) = 0;
  virtual int32_t SetPlaySpeed(int32_t nPort, int32_t nSpeed) = 0;
  virtual int32_t OneByOne(int32_t nPort) = 0;
  virtual int32_t RefreshPlay(int32_t nPort) = 0;
  virtual int32_t PlaySound(int32_t nPort) = 0;
  virtual int32_t SetVolume(int32_t nPort, uint32_t dwVolume) = 0;
  virtual int32_t StopSound() = 0;
  virtual int32_t Stop(int32_t nPort) = 0;
  virtual int32_t CloseStream(int32_t nPort) = 0;
  virtual int32_t RealeseDDraw() = 0;
};

// Has no data members, and its calls end in the library's free functions, so two instances given
// the same port number address the same library port.
class CMP4PlaybackPlayer : public IPlaybackPlayer {
 public:
  int32_t OpenFile(int32_t nPort, const char* pszPath) override;
  uint32_t GetFileTotalFrames(int32_t nPort) override;
  int32_t CloseFile(int32_t nPort) override;
  int32_t SetStreamOpenMode(int32_t nPort, int32_t nMode) override;
  int32_t OpenStream(int32_t nPort, const uint8_t* pbyHeader, uint32_t dwSize,
                     uint32_t dwBufferBytes) override;
  int32_t SetSourceBufCallBack(int32_t nPort, uint32_t dwThreshold,
                               MP4PlaySourceBufCallBack pfnCallBack, uintptr_t nUser) override;
  int32_t ResetSourceBufFlag(int32_t nPort) override;
  int32_t ResetSourceBuffer(int32_t nPort) override;
  int32_t InputData(int32_t nPort, const uint8_t* pbyData, uint32_t dwLength) override;
  int32_t Play(int32_t nPort, uintptr_t hSurface) override;
  int32_t Pause(int32_t nPort, int32_t nPause) override;
  int32_t SetPlaySpeed(int32_t nPort, int32_t nSpeed) override;
  int32_t OneByOne(int32_t nPort) override;
  int32_t RefreshPlay(int32_t nPort) override;
  int32_t PlaySound(int32_t nPort) override;
  int32_t SetVolume(int32_t nPort, uint32_t dwVolume) override;
  int32_t StopSound() override;
  int32_t Stop(int32_t nPort) override;
  int32_t CloseStream(int32_t nPort) override;
  int32_t RealeseDDraw() override;
};

}  // namespace Ostrel
