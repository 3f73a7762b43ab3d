#pragma once

// The live stream of one channel, shown in a player window of the live view: connected through
// the client interface unit, bound to one of its players in a window, with its frames passed to
// the control's frame callback (the local recorder takes them there). UI thread; the frame
// callback runs on the client library's media thread.

#include <atomic>
#include <cstdint>

#include "ClientApiTypes.h"
#include "CiuFunctions.h"

namespace NCL {

class Channel;

// What the live-view cell asks of a start.
struct PreviewStartParams {
  int32_t nTransferMode = 1;   // 1 TCP
  int32_t nMediaType = 1;      // 1 main stream, 5 sub stream
  int32_t nDecodeMode = 1;
  int32_t nShowMode = 1;
  uint32_t dwColorWord = 0xFFFFFF;
  int32_t nDrawMode = 0;
  StreamDrawCallBack pfnDraw = nullptr;
  uintptr_t hWindow = 0;       // the video surface of the cell's player window
  void* pDrawUser = nullptr;
};

// The live view's frame callback: every block of every started preview reaches it, with the
// stream handle and user value 0. Set once by the live view; none set: the blocks go nowhere.
void SetPreviewMediaCallback(StreamMediaCallBack pfnCallBack);
// Told the stream handle after every stop (the recorder forgets the stream's file header).
void SetPreviewStoppedHook(void (*pfnStopped)(int32_t hStream));
class Preview;
// Told of a preview as its destruction begins, while it is still whole (the recorder closes and
// indexes the preview's file and forgets it before the pointer goes stale).
void SetPreviewDestroyedHook(void (*pfnDestroyed)(Preview* pPreview));

class Preview {
 public:
  explicit Preview(Channel* pChannel);
  // Disconnects and stops a started stream and frees the player's drawing.
  ~Preview();
  Preview(const Preview&) = delete;
  Preview& operator=(const Preview&) = delete;

  // Connects the channel's stream, registers the frame callback, binds a player and plays it in
  // the window. False, with everything undone, when any step fails; GetLastError then answers
  // the unit's result of the step that failed.
  bool Start(const PreviewStartParams& stParams);
  // The result of the last Start: 0 after a start that succeeded, else the unit's refusal (8:
  // the stream table is full; 17: the device refused the stream; 10101..: the unit's own).
  int32_t GetLastError() const { return m_nLastError; }
  // Disconnects, stops the stream's player and frees its drawing; the handle goes when the
  // disconnect succeeded. The stopped hook is told in every case.
  bool Stop();
  bool IsStarted() const { return m_nStreamHandle.load() != -1; }
  bool IsPlaying() const { return m_bPlaying; }
  int32_t GetStreamHandle() const { return m_nStreamHandle.load(); }
  static int32_t MaxLevel() { return 15; }

  // Each passes the stream handle to the unit: true when it answered 0, and then the level is
  // kept; on a stopped preview the unit refuses the handle -1.
  bool SetBright(int32_t nLevel);
  bool SetContrast(int32_t nLevel);
  int32_t GetBright() const { return m_nBrightness; }
  int32_t GetContrast() const { return m_nContrast; }
  bool SnapShot(const char* pszPath);
  bool EnableSound(bool bOn);
  bool ForceIFrame(int32_t hUser);
  bool GetChannelIndex(int32_t& nIndex) const;
  // The channel whose stream this is (lives as long as the preview).
  Channel* GetChannel() const { return m_pChannel; }

 private:
  Channel* m_pChannel;
  bool m_bPlaying = false;
  int32_t m_nContrast = 8;
  int32_t m_nBrightness = 8;
  int32_t m_nLastError = 0;
  // Also read by the frame path's users: atomic.
  std::atomic<int32_t> m_nStreamHandle{-1};
};

}  // namespace NCL
