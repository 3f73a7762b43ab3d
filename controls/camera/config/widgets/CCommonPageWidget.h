#pragma once

// The system common page (dialog 398): a thin window over CCommonPageModel. The clock ticks
// once a second while the page is shown.

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "CommonPageModel.h"
#include "WidgetHelpers.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;
class QTimer;

namespace CameraConfig {

// The camera model whose video standard change asks first: the control's setting
// (kWarnedModelKey, kWarnedModelValue), else kDefaultWarnedModel.
constexpr const char* kWarnedModelKey = "SOFTWARE/Corvix/Quillon";
constexpr const char* kWarnedModelValue = "VideoStandardWarnedModel";
constexpr const char* kDefaultWarnedModel = "IPC-D1CIF";
std::string WarnedVideoStandardModel();

class CCommonPageWidget : public QWidget {
  Q_OBJECT

 public:
  CCommonPageWidget(CCameraTabModel& tabs, CCommonPageModel::FnNow fnNow, QWidget* pParent = nullptr);
  ~CCommonPageWidget() override;

  void Refresh();
  // The font chooser of the set button (the font dialog by default; tests answer themselves).
  using FnChooseFont = std::function<std::optional<LatticeFont>(const std::string& strName, const LatticeFont& stFont)>;
  void SetFontChooser(FnChooseFont fnChoose) { m_fnChooseFont = std::move(fnChoose); }
  // The warning of the video standard change (a question box by default).
  void SetConfirm(CCommonPageModel::FnConfirm fnConfirm) { m_fnConfirm = std::move(fnConfirm); }
  // The daylight-saving dialog is run by this (modal by default).
  void SetDialogRunner(FnRunDialog fnRun) { m_fnRunDialog = std::move(fnRun); }
  void Tick();

  CCommonPageModel& Model() { return *m_pModel; }
  QLineEdit* m_pName = nullptr;        // 569
  QPushButton* m_pSetName = nullptr;   // 579
  QLineEdit* m_pClock = nullptr;       // 247
  QPushButton* m_pSync = nullptr;      // 577
  QPushButton* m_pDaylightSet = nullptr;  // 578
  QLineEdit* m_pNtpServer = nullptr;   // 248
  QLineEdit* m_pDeviceNumber = nullptr;  // 570, hidden
  QLineEdit* m_pLockMinutes = nullptr;   // 571, hidden
  QComboBox* Combo(int32_t nControl) const;

 protected:
  void showEvent(QShowEvent* pEvent) override;
  void hideEvent(QHideEvent* pEvent) override;

 private:
  void ShowModel();
  void OnSetName();
  void OnDaylightSet();

  std::unique_ptr<CCommonPageModel> m_pModel;
  CCameraTabModel& m_tabs;
  FnRunDialog m_fnRunDialog = &RunModal;
  QComboBox* m_apCombos[9] = {};
  QLabel* m_pProfileLabel = nullptr;
  QLabel* m_apNtpLabels[3] = {};
  QTimer* m_pTimer = nullptr;
  bool m_bFilling = false;
  FnChooseFont m_fnChooseFont;
  CCommonPageModel::FnConfirm m_fnConfirm;
};

// The camera's general settings page elsewhere in the suite.
using CSysCommonParamDlg = CCommonPageWidget;

}  // namespace CameraConfig
