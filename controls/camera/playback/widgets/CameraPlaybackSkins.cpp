/*
 * Dresses controls that the NVR windows have already built in the camera skin: buttons by id,
 * through a lookup the caller supplies, and the legend and calendar marker through static setters
 * that serve the whole process.
 */
#include "CameraPlaybackSkins.h"

#include <QImage>
#include <QPushButton>

#include <array>

#include "CMyCalendarWidget.h"
#include "CameraSkin.h"
#include "PlayerButtonImages.h"

namespace CameraPlayback {

void ShowSkinButtons(CameraCore::ePlaybackWindow eWindow, const std::function<QPushButton*(int32_t)>& fnButton,
                     std::initializer_list<int32_t> listIds) {
  for (const int32_t nId : listIds) {
    if (QPushButton* pButton = fnButton(nId)) {
      CameraShell::ShowSkinButton(*pButton, CameraCore::PlaybackButtonImages(eWindow, nId));
    }
  }
}

void UseSkinLegendAndCalendar() {
  static bool s_bLoaded = false;  // UI thread
  if (s_bLoaded) return;
  // Set before the loading, so a bitmap that could not be read is not tried again.
  s_bLoaded = true;
  // The ten legend bitmaps (off, on per type) are read once and kept for the process.
  std::array<std::array<QImage, 2>, 5> aLegend;
  for (int32_t i = 0; i < 5; ++i) {
    for (const bool bOn : {false, true}) {
      aLegend[static_cast<std::size_t>(i)][bOn ? 1 : 0] =
          CameraShell::LoadSkinBitmap(CameraCore::RecordTypeBitmapKey(i, bOn), false).toImage();
    }
  }
  // The lambda keeps its own copy of the array, which ends with this function. Item 2 checked
  // gives aLegend[2][1]; an item outside 0 to 4 gives a null image.
  NvrPlayback::SetRecordTypeImageSource([aLegend](int32_t iItem, bool bChecked) {
    return iItem >= 0 && iItem < 5 ? aLegend[static_cast<std::size_t>(iItem)][bChecked ? 1 : 0] : QImage();
  });
  NvrCommon::CMyCalendarWidget::SetTodayMarker(CameraShell::LoadSkinBitmap("IDB_BITMAP11"));
}

}  // namespace CameraPlayback
