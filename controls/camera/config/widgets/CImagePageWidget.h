#pragma once

// The camera image page (dialog 365) and the image-mode page of the PTZ camera (6624): thin
// windows over ImagePageModel.h and CImageModePageModel. The page's "Set" buttons open the
// modal dialogs of CImageDialogs.h and CAreaDialogs.h and the OSD and font dialogs.

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "CAlarmPagesWidgets.h"
#include "ImagePageModel.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace CameraConfig {

class CImagePageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CImagePageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh();
  CImagePageModel& Model() { return *m_pModel; }
  // How a modal dialog runs (exec by default; tests work the dialog and answer for it).
  void SetDialogRunner(std::function<int(QDialog&)> fn) { m_fnRun = std::move(fn); }
  void SetNameChooser(FnChooseName fn) { m_fnChoose = std::move(fn); }
  // The custom-text step: the lines and font, or nothing on cancel.
  using FnChooseLines = std::function<std::optional<std::pair<std::vector<std::string>, LatticeFont>>(
      const std::string& strText, const LatticeFont& stFont)>;
  void SetLinesChooser(FnChooseLines fn) { m_fnLines = std::move(fn); }

  QLineEdit* m_pName = nullptr;        // 382
  QPushButton* m_pNameSet = nullptr;   // 389
  QComboBox* m_pCover = nullptr;       // 383
  QPushButton* m_pCoverSet = nullptr;  // 390
  QComboBox* m_pMotion = nullptr;      // 385
  QPushButton* m_pMotionSet = nullptr;  // 392
  QPushButton* m_pDisplaySet = nullptr;  // 388
  QCheckBox *m_pOsdName = nullptr, *m_pOsdTime = nullptr, *m_pOsdDome = nullptr, *m_pOsdAdditional = nullptr,
            *m_pOsdAdditional2 = nullptr;  // 7262, 305, 7263, 7264, 7265
  QComboBox* m_pAdditional = nullptr;      // 401
  QPushButton* m_pOsdSet = nullptr;        // 393
  QPlainTextEdit *m_pText1 = nullptr, *m_pText2 = nullptr;  // 402, 405
  QPushButton *m_pText1Set = nullptr, *m_pText2Set = nullptr;  // 403, 404
  QComboBox *m_pDirection = nullptr, *m_pIris = nullptr, *m_pImageMode = nullptr, *m_pModeTime = nullptr,
            *m_pEptz = nullptr, *m_pIcr = nullptr;  // 395, 396, 397, 407, 398, 400
  QPushButton *m_pLensSet = nullptr, *m_pUserModeSet = nullptr, *m_pModeTimeSet = nullptr;  // 399, 406, 408
  QWidget *m_pSensorRows = nullptr, *m_pIrisRow = nullptr, *m_pEptzRow = nullptr, *m_pModeTimeRow = nullptr;
  QWidget *m_pText1Row = nullptr, *m_pText2Row = nullptr, *m_pAdditionalRow = nullptr;

 private:
  void Show();
  int Run(QDialog& dialog);
  NCL::Channel* Channel() const;
  void OpenCover();

  CCameraTabModel& m_tabs;
  std::unique_ptr<CImagePageModel> m_pModel;
  std::function<int(QDialog&)> m_fnRun;
  FnChooseName m_fnChoose;
  FnChooseLines m_fnLines;
};

class CImageModePageWidget : public QWidget {
  Q_OBJECT

 public:
  explicit CImageModePageWidget(CCameraTabModel& tabs, QWidget* pParent = nullptr);
  void Refresh() { Show(); }
  CImageModePageModel& Model() { return m_model; }

  QComboBox* m_pMode = nullptr;       // 7296
  QCheckBox* m_pEnable = nullptr;     // 7297
  QComboBox* m_apTimes[4] = {};       // 7298, 389, 7299, 390

 private:
  void Show();
  CImageModePageModel m_model;
};

// The image mode page elsewhere in the suite.
using CCamerImageModePage = CImageModePageWidget;

}  // namespace CameraConfig
