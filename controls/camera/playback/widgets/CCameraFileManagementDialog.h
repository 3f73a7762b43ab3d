#pragma once

// The camera control's file management window: the NVR control's window with the camera's
// changes. No channel choice (the camera's channel 0); device picture rows of three cells
// (number, time, KB) and the lock state shown only as the lock button's text, which follows the
// picture last viewed and the last lock or unlock; a fetch already under way answers its own busy
// code and message; a finished picture batch ends with a message (the success text, or the
// failure text when a transfer failed); the sound button (1104) does nothing while a talk-back
// runs and message 1170 mutes the local player around a talk-back.

#include "CFileManagementDialog.h"
#include "CameraPlaybackRules.h"

namespace CameraPlayback {

class CCameraFileManagementDialog : public NvrPlayback::CFileManagementDialog {
  Q_OBJECT

 public:
  // The device may be null (local files only).
  CCameraFileManagementDialog(NCL::DVSADevice* pDevice, NvrPlayback::tagLocalStore store,
                              NvrCommon::CCalendarModel::TodayFunction today = {}, QWidget* pParent = nullptr);

  void OnSoundButton();
  // Message 1170 (wParam 1 before a talk-back starts, 0 after it ended).
  Q_INVOKABLE void OnTalkStateChanged(int wParam);
  bool IsTalkMuted() const { return m_mute.IsMuted(); }
  QString NumberText() const;

  // IFileManagementView.
  void ShowMessage(const std::string& strTextId, const std::string& strCaptionId) override;
  void ShowResults() override;
  void UpdateRow(int32_t nRow) override;
  // The picture list waits only for a batch or for a picture being fetched to be viewed.
  void UpdateButtons() override;
  // The number of the batch's picture being fetched follows the progress.
  void SetFetchProgress(int32_t nFilePercent, int32_t nBatchPercent) override;

 private:
  std::string CameraText(const std::string& strKey) const;
  // After a viewing request: the lock text of the picture viewed and its number while fetched.
  void AfterViewRequest();
  // Gives the list's buttons the room their captions need in the session's language.
  void LayOutListButtons();
  tagPlaybackSound Sound();

  NCL::DVSADevice* m_pCameraDevice;
  NvrCommon::LanguageDoc m_cameraLanguage;
  CTalkSoundMute m_mute;
};

}  // namespace CameraPlayback
