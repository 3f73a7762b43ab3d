#pragma once

// The camera control's remote playback window: the NVR control's window with the camera's
// changes. The channel tree holds the one channel of the camera, the calendar's day marks are the
// device's answer for channel 0 (major and minor type 0) and its texts come from the language
// file, the time bar hides its disk-group and zoom buttons (the wheel zooms), the download dialog
// starts only after a positive size, and the sound button (240) does nothing while a talk-back
// runs; message 1170 of the tool bar turns the playback sound off around a talk-back.

#include "CRemotePlaybackDialog.h"
#include "CameraPlaybackRules.h"

namespace CameraPlayback {

class CCameraRemotePlaybackDialog : public NvrPlayback::CRemotePlaybackDialog {
  Q_OBJECT

 public:
  CCameraRemotePlaybackDialog(NCL::DVSADevice& device, NvrPlayback::CRemotePlaybackController::RightCheck hasRight,
                              NvrCommon::CCalendarModel::TodayFunction today = {}, QWidget* pParent = nullptr);

  // The sound button: toggles the playback's sound while playing or paused, unless talking.
  void OnSoundButton() override;
  // Message 1170 (wParam 1 before a talk-back starts, 0 after it ended).
  Q_INVOKABLE void OnTalkStateChanged(int wParam);
  bool IsTalkMuted() const { return m_mute.IsMuted(); }
  bool IsSoundOn() const;

 private:
  tagPlaybackSound Sound();

  NCL::DVSADevice& m_device;
  NvrCommon::LanguageDoc m_cameraLanguage;
  CTalkSoundMute m_mute;
};

}  // namespace CameraPlayback
