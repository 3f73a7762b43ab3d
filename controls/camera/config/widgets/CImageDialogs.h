/*
 * Each dialog exposes its controls as public pointers, so outside code can drive them directly.
 * Except for the lens level, each is built from a record or block passed by value, and the caller
 * fetches the edited one through Model() after acceptance. The display and time period dialogs
 * override accept so that their model can refuse to close. The motion dialog additionally works on
 * snapshot settings that stay with the caller.
 */
#pragma once

// The modal dialogs of the camera image page: display parameters (364), image-mode time
// periods (6628), lens level (6035), motion detection settings (368) and the user-defined image
// mode (6627). Thin windows over ImageDialogsModel.h.

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

#include "ImageDialogsModel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimeEdit;

namespace NCL {
class Channel;
}

namespace CameraConfig {

class CCameraDisplayParamDlg : public QDialog {
  Q_OBJECT

 public:
  CCameraDisplayParamDlg(CCameraTabModel& tabs, int32_t nChannel, std::vector<uint8_t> vecRecord,
                         QWidget* pParent = nullptr);
  // Valid only while the dialog exists, so the caller copies the record out before the dialog goes
  // out of scope.
  CDisplayParamModel& Model() { return m_model; }
  void accept() override;

  QComboBox* m_pSection = nullptr;                   // 368
  QTimeEdit *m_pBegin = nullptr, *m_pEnd = nullptr;  // 369, 371
  QSlider* m_apBars[4] = {};                         // brightness 372, hue 373, saturation 374, contrast 246
  QLabel* m_apLabels[4] = {};                        // 375 .. 378
  QPushButton *m_pDefaults = nullptr, *m_pApply = nullptr;  // 301, 755

 private:
  void Show();
  CDisplayParamModel m_model;
  QWidget* m_pTimeRow = nullptr;
  // True while Show fills the controls; the time handlers then return without touching the model.
  bool m_bShowing = false;
};

class CCameraImageModeTimeDlg : public QDialog {
  Q_OBJECT

 public:
  CCameraImageModeTimeDlg(IConfigView& view, std::vector<uint8_t> vecBlock, QWidget* pParent = nullptr);
  CImageModeTimeModel& Model() { return m_model; }
  void accept() override;

  // Indexed by period row. The begins are display only, and the last end has no handler.
  std::array<QTimeEdit*, 4> m_apBegins{}, m_apEnds{};
  std::array<QComboBox*, 4> m_apModes{};

 private:
  void Show();
  // Used when OK is pressed, so it must live as long as the dialog.
  IConfigView& m_view;
  CImageModeTimeModel m_model;
  bool m_bShowing = false;
};

// The lens level edits the ISP working copy at once (OK and Cancel both keep it).
class CCameraLensLevel : public QDialog {
  Q_OBJECT

 public:
  CCameraLensLevel(std::vector<uint8_t>& vecIsp, QWidget* pParent = nullptr);
  QComboBox* m_pLevel = nullptr;  // 7304
};

class CCameraMoveSetDlg : public QDialog {
  Q_OBJECT

 public:
  CCameraMoveSetDlg(CCameraTabModel& tabs, NCL::Channel* pChannel, std::vector<uint8_t> vecRecord,
                    tagSnapSettings& stSnap, QWidget* pParent = nullptr);
  CMotionSetModel& Model() { return m_model; }

  QPushButton *m_pArea = nullptr, *m_pSchedule = nullptr, *m_pPtzSet = nullptr, *m_pSnapSet = nullptr,
              *m_pRecordSet = nullptr;  // 416, 418, 425, 426, 427
  QComboBox* m_pArming = nullptr;       // 417
  QCheckBox *m_pSound = nullptr, *m_pCentre = nullptr, *m_pEmail = nullptr, *m_pPtz = nullptr, *m_pSnapshot = nullptr,
            *m_pRecord = nullptr, *m_pOutputs = nullptr;  // 419, 420, 421, 422, 423, 264, 424
  std::array<QCheckBox*, 8> m_apOutputs{};                 // 428 .. 431, 434 .. 437

 private:
  void Show();
  CMotionSetModel m_model;
  // Not owned, and null when the device offers no channel. It is only passed on to the motion area
  // dialog.
  NCL::Channel* m_pChannel;
  // The caller's object, not a copy; it must outlive the dialog.
  tagSnapSettings& m_stSnap;
};

class CCameraUserDefMode : public QDialog {
  Q_OBJECT

 public:
  CCameraUserDefMode(CCameraTabModel& tabs, std::vector<uint8_t> vecRecord, QWidget* pParent = nullptr);
  CUserDefModeModel& Model() { return m_model; }

  QComboBox *m_pExposureMode = nullptr, *m_pExposureTime = nullptr, *m_pWhiteBalance = nullptr;  // 7307, 7306, 7304
  QSlider* m_apBars[7] = {};  // gain 7345, red 7342, blue 7140, 2D 7141, 3D 7143, sharpness 7142, WDR 7349
  QLabel* m_apLabels[7] = {};
  // The texts of these two depend on the view and are set in Show.
  QLabel *m_pGainLabel = nullptr, *m_pShutterLabel = nullptr;  // 7343, 7346
  QPushButton* m_pApply = nullptr;  // 7358

 private:
  void Show();
  CUserDefModeModel m_model;
  bool m_bShowing = false;
};

}  // namespace CameraConfig
