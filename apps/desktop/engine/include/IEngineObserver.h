#pragma once

// What the engine tells the windows, and the one thing it asks of them. The engine runs without
// windows; the shell implements this interface over its video windows and bars. Every call may
// come from any thread (the adapter's media and event threads, the reconnect, worker and
// listener threads) and never with an engine lock held; an implementation hands the work to its
// UI thread (a queued call) and returns at once. Each method does nothing by default, so an
// implementation overrides what it shows.

#include <cstdint>
#include <string>

namespace Orvane {

// What a streaming window's picture is, as the engine knows it from the frames it receives.
enum ePicture : int32_t {
  ePictureNone = 0,      // no streams are open for the window
  ePictureAwaiting = 1,  // streams open (a connect, or the link came back), no frame since
  ePictureLive = 2,      // frames arrive
  ePictureNoSignal = 3,  // no frame for the frame watch's quiet time while the streams are open
  ePictureLinkLost = 4,  // the device's link was lost
};

class IEngineObserver {
 public:
  virtual ~IEngineObserver() = default;

  // A slot's link status (eLinkStatus) or link text ("on", "off", empty) changed.
  virtual void OnLinkStatus(int32_t /*nWindow*/, int32_t /*nStatus*/) {}
  virtual void OnLinkText(int32_t /*nWindow*/, const std::string& /*strText*/) {}
  // The window holds a device: mark it and hide its no-device hint.
  virtual void OnWindowHoldsDevice(int32_t /*nWindow*/) {}
  // The window's connected mark was cleared (its streams are closed). Adapter windows never get
  // "set": their video shows from their first frame on (OnPicture); P2P windows get both.
  virtual void OnConnectedMark(int32_t /*nWindow*/, bool /*bConnected*/) {}
  // An adapter window's picture (ePicture) changed: live from a frame on, awaiting after a
  // connect or a link back, no signal after the frame watch's quiet time, link lost. Never
  // live without a frame. Changes made on different threads may be told out of order: a window
  // shows the picture state CChannelEngine::Picture has when the call is carried out (and the
  // reconnect countdown without a picture, except while awaiting the first frame).
  virtual void OnPicture(int32_t /*nWindow*/, int32_t /*nPicture*/) {}
  // Show the window's reconnect tip (a connect failed and the window holds a device; the tip
  // counts the reconnect delay down and then calls CChannelEngine::StartReconnect), or hide it
  // and refill its text (an attempt starts, the streams came up).
  virtual void OnReconnectTip(int32_t /*nWindow*/, bool /*bShow*/) {}
  // Repaint the video window (its streams were closed).
  virtual void OnRepaint(int32_t /*nWindow*/) {}
  // The window started (type 1 plan, 2 manual, 3 alarm) or stopped recording.
  virtual void OnRecordState(int32_t /*nWindow*/, bool /*bRecording*/, int32_t /*nType*/) {}
  // The start-up online check is over: hide the first-show prompt.
  virtual void OnStartupCheckDone() {}
  // A wake-up datagram came: show the main window (also from the tray).
  virtual void OnShowMainWindow() {}
  // A device was added to the discovery list: the open device dialogs refresh their lists
  // (timer 35326, 50 ms).
  virtual void OnDiscoveryListChanged() {}

  // The video surface that window's player port draws into (0: decode without drawing).
  virtual uintptr_t VideoSurfaceOf(int32_t /*nWindow*/) { return 0; }
};

}  // namespace Orvane
