#pragma once

// The linkage editor's live preview: the main stream of the window's own device channel, fed to
// a player port of its own (not the port of the window's live view, whose decoder would then
// mix two streams) and drawn into a video surface that fills the preview frame.

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstdint>

#include "CVideoSurface.h"
#include "ClientApiTypes.h"
#include "CWindowSlotTable.h"
#include "IPlayerLibrary.h"

namespace OrvaneSetup {

class CLinkPreview {
 public:
  // Beyond the 108 window ports of the live view.
  static constexpr int32_t kPreviewPort = Orvane::kWindowCount;
  CLinkPreview(Orvane::CWindowSlotTable& slots, Orvane::IPlayerLibrary& player);
  ~CLinkPreview();
  CLinkPreview(const CLinkPreview&) = delete;
  CLinkPreview& operator=(const CLinkPreview&) = delete;

  // False (and nothing left open) when the window has no login or the stream does not start.
  bool Start(int32_t nWindow, QWidget* pFrame);
  void Stop();

 private:
  static int32_t FrameCallBack(int32_t hStream, const MediaFrameInformation* pFrame, void* pUser);

  Orvane::CWindowSlotTable& m_slots;
  Orvane::IPlayerLibrary& m_player;
  QPointer<Platform::CVideoSurface> m_pSurface;
  int32_t m_hStream = -1;
  bool m_bPortOpen = false;
};

}  // namespace OrvaneSetup
