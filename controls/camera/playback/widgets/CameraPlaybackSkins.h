#pragma once

// The camera's playback windows in the camera skin: their buttons' pictures by control id, the
// record-type legend's bitmaps and the calendar's today marker, all from the skin table. A name the
// table lacks leaves the NVR control's drawn picture in its place.

#include <QWidget>

#include <functional>
#include <initializer_list>

#include "CameraRules.h"

class QPushButton;

namespace CameraPlayback {

// Gives each button of the list (found by fnButton) its pictures for the window.
void ShowSkinButtons(CameraCore::ePlaybackWindow eWindow, const std::function<QPushButton*(int32_t)>& fnButton,
                     std::initializer_list<int32_t> listIds);

// The legend of the time bar and of the download dialog takes the skin's record-type bitmaps,
// and every calendar the skin's today marker ("IDB_BITMAP11"); loaded once per process.
void UseSkinLegendAndCalendar();

}  // namespace CameraPlayback
