#pragma once

// What a pane sees of its video player: the operations in their fixed order. The pane's
// DecodingPlayer drives one through it, and the live player forwards the control's picture, zoom
// and snapshot commands to it. Getters give their value as the result; integer results are
// ViewerResult codes. The reserved slots keep the order and do nothing.

#include <cstdint>

#include "AVData.h"
#include "VideoRenderer.h"

namespace LumiraView {

// What the decode callback is told about a picture: five 32-bit ints in this order.
struct DecodedPictureInfo {
  int32_t width;
  int32_t height;
  int32_t time;    // the frame's time stamp / 90
  int32_t format;  // 5 planar YUV 4:2:0 (Y, U, V), 8 packed RGB rows top-down
  int32_t frameRate;
};
static_assert(sizeof(DecodedPictureInfo) == 20);

using DecodeCallback = void (*)(uintptr_t userValue, const uint8_t* pData, uint32_t size,
                                const DecodedPictureInfo* pInfo, int32_t context);

class IVideoPlayer {
 public:
  virtual ~IVideoPlayer() = default;
  virtual void setDrawFuncForRender(uintptr_t userValue, DrawCallback callback, int32_t value, bool bScaled) = 0;
  virtual void setDecodeCallBack(uintptr_t userValue, DecodeCallback callback, const int32_t* pContext) = 0;
  virtual void setStretch(bool bOn) = 0;
  virtual void reserved4() {}
  virtual void reserved5() {}
  virtual void setTimestampPacing(bool bOn) = 0;
  virtual void reserved7(int32_t) {}
  virtual void reserved8() {}
  virtual void reserved9(int32_t) {}
  virtual void setQueueCapacity(int32_t iCount) = 0;
  virtual void setWindowAndRect(uintptr_t window, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void setWindow(uintptr_t window) = 0;
  virtual void setDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void invalidateBackground() = 0;
  virtual void setRenderEnabled(bool bOn) = 0;
  virtual void setAutoFit(bool bOn) = 0;
  virtual void setRealTime(bool bOn) = 0;
  virtual bool getRealTime() const = 0;
  virtual void setMaxDelay(int32_t iMilliseconds) = 0;
  virtual int32_t getMaxDelay() const = 0;
  virtual void setReverse(bool bOn) = 0;
  virtual int32_t open() = 0;
  virtual void close() = 0;
  virtual int32_t play() = 0;
  virtual int32_t pause() = 0;
  virtual int32_t stop() = 0;
  virtual int32_t stepFrame() = 0;
  virtual void setWaitKeyFrameOnOverflow(bool bOn) = 0;
  virtual void resetQueue() = 0;
  virtual int32_t inputFrame(const AVData& frame) = 0;
  virtual bool isQueueEmpty() const = 0;
  virtual bool isQueueFull() const = 0;
  virtual void setSpeed(float fSpeed) = 0;
  virtual float getSpeed() const = 0;
  virtual void setBrightness(int32_t iValue) = 0;
  virtual int32_t getBrightness() const = 0;
  virtual void setContrast(int32_t iValue) = 0;
  virtual int32_t getContrast() const = 0;
  virtual void setHue(int32_t iValue) = 0;
  virtual int32_t getHue() const = 0;
  virtual void setSaturation(int32_t iValue) = 0;
  virtual int32_t getSaturation() const = 0;
  virtual void resetPicture() = 0;
  virtual int64_t getLastFrameSequence() const = 0;
  virtual int64_t getLastFrameTime() const = 0;
  virtual void getPictureSize(int32_t& iWidth, int32_t& iHeight) const = 0;
  virtual int32_t snapshot(const char* pszPath, const char* pszFormat) = 0;
  virtual int32_t reserved48(int32_t, int32_t, int32_t) { return 0; }
  virtual int32_t zoomIn() = 0;
  virtual int32_t zoomToRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual int32_t zoomOut() = 0;
  virtual void zoomReset() = 0;
  virtual int32_t pan(int32_t direction, int32_t pixels) = 0;
  virtual void setZoomRect(const PaneRect& rect) = 0;
  virtual void reserved55() {}
  virtual int32_t reserved56() { return 0; }
  virtual PaneRect getZoomRect() const = 0;
};

}  // namespace LumiraView
