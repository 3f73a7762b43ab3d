#pragma once

// What a pane sees of its live player, in the fixed slot order. The defaults here serve a player
// that supports only part of it: an operation marked "not supported" gives -556, the others give
// 0 or false or do nothing. Getters write their value through the pointer and give 0. The base
// also keeps two 32-bit values for the pane (the owner value and the user value) and the player's
// lock, which the player's UI-side operations share.

#include <cstdint>
#include <functional>

#include "AddressRecord.h"
#include "QxMutex.h"
#include "VideoRenderer.h"

namespace LumiraView {

// Posts (message, wParam, lParam) to the pane; runs on the player's thread.
using PaneNotifyFunction = std::function<void(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

inline constexpr int32_t kResultNotSupported = -556;

class RemoteLivePlayerInterface {
 public:
  RemoteLivePlayerInterface() = default;
  virtual ~RemoteLivePlayerInterface() = default;
  RemoteLivePlayerInterface(const RemoteLivePlayerInterface&) = delete;
  RemoteLivePlayerInterface& operator=(const RemoteLivePlayerInterface&) = delete;

  virtual const Technic::DeviceLoginRecord& loginRecord() const;
  virtual void setChannel(int32_t) {}
  virtual int32_t getChannel() const { return 0; }
  virtual void setOwnerValue(int32_t iValue) { m_iOwnerValue = iValue; }
  virtual void setStretch(bool) {}
  virtual void setNotify(PaneNotifyFunction, uint32_t, intptr_t) {}
  virtual void reserved8() {}
  virtual void reserved9() {}
  virtual void reserved10() {}
  virtual void reserved11() {}
  virtual void attachWindow(uintptr_t) {}
  virtual void setWindowAndRect(uintptr_t, int32_t, int32_t, int32_t, int32_t) {}
  virtual void setDrawCallback(uintptr_t, DrawCallback, int32_t) {}
  virtual void setTimestampPacing(int32_t) {}
  virtual void setVideoOption(int32_t) {}
  virtual int32_t openAndPlay() { return 0; }
  virtual int32_t closeOutput() { return 0; }
  virtual int32_t start() { return 0; }
  virtual int32_t play() { return 0; }
  virtual int32_t pause() { return 0; }
  virtual void stop() {}
  virtual int32_t reserved23() { return 1; }
  virtual void setDisplayRect(int32_t, int32_t, int32_t, int32_t) {}
  virtual int32_t invalidate() { return 0; }
  virtual int32_t snapshot(const char*, const char*) { return 0; }
  virtual int32_t setBrightness(int32_t) { return 0; }
  virtual int32_t getBrightness(int32_t*) { return 0; }
  virtual int32_t setContrast(int32_t) { return 0; }
  virtual int32_t getContrast(int32_t*) { return 0; }
  virtual int32_t setHue(int32_t) { return 0; }
  virtual int32_t getHue(int32_t*) { return 0; }
  virtual int32_t setSaturation(int32_t) { return 0; }
  virtual int32_t getSaturation(int32_t*) { return 0; }
  virtual int32_t reserved35() { return 0; }
  virtual int32_t setStreamType(int32_t) { return 0; }
  virtual int32_t getStreamType(int32_t*) { return 0; }
  virtual int32_t notSupported38() { return kResultNotSupported; }
  virtual int32_t getPictureSize(int32_t*, int32_t*) { return 0; }
  virtual int32_t getVideoValue(int32_t*) { return 0; }
  virtual int32_t notSupported41() { return kResultNotSupported; }
  virtual int32_t zoomIn() { return 0; }
  virtual int32_t zoomToRect(int32_t, int32_t, int32_t, int32_t) { return 0; }
  virtual int32_t zoomOut() { return 0; }
  virtual int32_t zoomReset() { return 0; }
  virtual int32_t notSupported46() { return kResultNotSupported; }
  virtual void reserved47() {}
  virtual void reserved48() {}
  virtual int32_t soundOn() { return 0; }
  virtual int32_t soundOff() { return 0; }
  virtual bool isSoundOn() const { return false; }
  virtual int32_t setAudioLevel(int32_t) { return 0; }
  virtual int32_t getAudioLevel(int32_t*) { return 0; }
  virtual int32_t getOwnerValue() const { return m_iOwnerValue; }
  virtual void setUserValue(int32_t iValue) { m_iUserValue = iValue; }
  virtual int32_t getUserValue() const { return m_iUserValue; }
  virtual void reserved57() {}
  virtual int32_t reserved58() { return 0; }
  virtual bool reserved59() { return true; }

 protected:
  // Serialises the UI thread's play, pause, stop, close and sound changes of one player.
  Technic::QxMutex& playerLock() { return m_lock; }

 private:
  int32_t m_iOwnerValue = 0;
  int32_t m_iUserValue = 0;
  Technic::QxMutex m_lock;
};

}  // namespace LumiraView
